#pragma once
// Plays the user at a real modal dialog that the code under test opens and
// waits in, for tests that must end even when a step at the dialog did not
// take.
//
// Every few milliseconds the step is called with the visible window of the
// type asked for, as long as one is open; it acts once what it waits for is
// there and returns what it waits for next ("the dialog to close on OK").
// So a step that did not take is simply tried again. A window that stays
// open past the bound is rejected, with every modal dialog opened above it,
// so that the call waiting in it returns; Failure() then says which window
// stayed open and what it waited for. Once it has failed the driver rejects
// every such window at once, so the test reaches its checks.
//
// The bound is watched by a timer of its own: a step that ends up in a
// nested event loop of its own (a box the dialog opens in its accept())
// does not stop it.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

namespace tavo::test {

template <class Window>
class DialogDriver {
public:
    // Far longer than any step takes on a loaded machine, far shorter than
    // the test runner's bound on a whole test program.
    static constexpr int kBoundMs = 20000;

    using Step = std::function<QString(Window*)>;

    explicit DialogDriver(Step step, int boundMs = kBoundMs) : m_step(std::move(step)), m_boundMs(boundMs)
    {
        QObject::connect(&m_steps, &QTimer::timeout, [this] { takeStep(); });
        QObject::connect(&m_watch, &QTimer::timeout, [this] { watch(); });
        m_steps.start(10);
        m_watch.start(50);
    }
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // Empty while every window was closed within the bound.
    QString Failure() const { return m_failure; }

private:
    // The visible window of the type asked for (the one driven so far while
    // it stays open), and since when it is open.
    Window* open()
    {
        if (m_open && m_open->isVisible())
            return m_open.data();
        Window* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<Window*>(w); window && window->isVisible())
                found = window;
        if (found != m_open.data()) {
            m_open = found;
            m_since.start();
        }
        return found;
    }

    void takeStep()
    {
        Window* window = open();
        if (!window || !m_failure.isEmpty())
            return;
        m_inStep = true;
        const QString awaited = m_step(window);
        m_inStep = false;
        m_awaited = awaited;
    }

    static QString describe(const QWidget* w)
    {
        const auto* box = qobject_cast<const QMessageBox*>(w);
        return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()),
                                               box ? box->text().simplified() : w->windowTitle());
    }

    void watch()
    {
        Window* window = open();
        if (!window)
            return;
        const bool failsNow = m_failure.isEmpty();
        if (failsNow && m_since.elapsed() < m_boundMs)
            return;
        QStringList above;
        // The boxes above it first: each waits in a loop of its own.
        while (auto* top = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            if (top == static_cast<QWidget*>(window))
                break;
            above << describe(top);
            top->reject();
            if (top->isVisible())
                break;
        }
        if (failsNow) {
            m_failure = QStringLiteral("%1 still open after %2 s, waiting for %3")
                            .arg(describe(window))
                            .arg(m_boundMs / 1000)
                            .arg(m_inStep ? QStringLiteral("its step to return")
                                 : m_awaited.isEmpty() ? QStringLiteral("its first step")
                                                       : m_awaited);
            if (!above.isEmpty())
                m_failure += QStringLiteral("; open above it: ") + above.join(QStringLiteral(", "));
        }
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
    }

    Step m_step;
    const int m_boundMs;
    QTimer m_steps;
    QTimer m_watch;
    QPointer<Window> m_open;
    QElapsedTimer m_since;
    bool m_inStep = false;
    QString m_awaited;
    QString m_failure;
};

}  // namespace tavo::test
