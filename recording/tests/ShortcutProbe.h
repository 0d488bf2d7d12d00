#pragma once
// The frame's keyboard shortcuts pressed as a user presses them, through
// Qt's shortcut map: which object each key reaches, and whether Qt found
// it ambiguous. The frame's own commands are caught before they run, so a
// key press checks the way to the command without its consequences.

#include "recording/RecorderFrame.h"
#include "recording/RecorderWindow.h"

#include "platform/chart/Chart.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QShortcutEvent>
#include <QTabWidget>
#include <QTest>

#include <set>

namespace tavo::testing {

// The shortcut of every entry of the frame's menus, sub-menus included.
inline QList<QAction*> MenuShortcutActions(RecorderFrame& frame)
{
    QList<QAction*> found;
    QList<QAction*> pending = frame.menuBar()->actions();
    while (!pending.isEmpty()) {
        QAction* a = pending.takeFirst();
        if (QMenu* menu = a->menu())
            pending += menu->actions();
        if (!a->shortcut().isEmpty() && !found.contains(a))
            found << a;
    }
    return found;
}

inline std::set<QString> ShortcutTexts(const QList<QAction*>& actions)
{
    std::set<QString> texts;
    for (const QAction* a : actions)
        for (const QKeySequence& k : a->shortcuts())
            texts.insert(k.toString(QKeySequence::PortableText));
    return texts;
}

class ShortcutProbe : public QObject {
public:
    struct Delivery {
        QObject* receiver;
        bool ambiguous;
    };

    // caught: the actions whose shortcut is taken here instead of running.
    explicit ShortcutProbe(QList<QAction*> caught) : m_caught(std::move(caught))
    {
        s_current = this;
        m_previousHandler = qInstallMessageHandler(&ShortcutProbe::message);
        qApp->installEventFilter(this);
    }
    ~ShortcutProbe() override
    {
        qApp->removeEventFilter(this);
        qInstallMessageHandler(m_previousHandler);
        s_current = nullptr;
    }
    ShortcutProbe(const ShortcutProbe&) = delete;
    ShortcutProbe& operator=(const ShortcutProbe&) = delete;

    QList<Delivery> deliveries;
    QStringList ambiguityWarnings;

    void Clear()
    {
        deliveries.clear();
        ambiguityWarnings.clear();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        const auto* se = static_cast<QShortcutEvent*>(event);
        deliveries.push_back({watched, se->isAmbiguous()});
        return m_caught.contains(watched);
    }

private:
    static void message(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (s_current && text.contains(QLatin1String("Ambiguous shortcut overload")))
            s_current->ambiguityWarnings << text;
        if (s_current && s_current->m_previousHandler)
            s_current->m_previousHandler(type, context, text);
    }

    QList<QAction*> m_caught;
    QtMessageHandler m_previousHandler = nullptr;
    static inline ShortcutProbe* s_current = nullptr;
};

// An object as a message names it: a menu entry by its name or text.
inline QString Name(const QObject* o)
{
    if (!o->objectName().isEmpty())
        return o->objectName();
    if (const auto* a = qobject_cast<const QAction*>(o); a && a->parent())
        return QStringLiteral("entry \"%1\" of %2").arg(a->text(), Name(a->parent()));
    return QString::fromLatin1(o->metaObject()->className());
}

// Whether the user can reach the entry now: it and the menus it sits in
// are shown and enabled.
inline bool EntryLive(const QAction* a)
{
    if (!a->isEnabled() || !a->isVisible())
        return false;
    for (const QObject* o : a->associatedObjects()) {
        const auto* menu = qobject_cast<const QMenu*>(o);
        if (menu && menu->menuAction() != a && !EntryLive(menu->menuAction()))
            return false;
    }
    return true;
}

// Each of the frame's menu shortcuts pressed in focus (the place named for
// the messages): an entry the user can reach gets its key, nothing else
// does, and Qt never finds a key ambiguous. Entries whose keys stay with
// the focused field (the clipboard keys) get nothing through the shortcut map.
inline void PressEveryShortcut(RecorderFrame& frame, QWidget* focus, const char* place)
{
    QVERIFY2(focus && focus->hasFocus(), place);
    const QList<QAction*> entries = MenuShortcutActions(frame);
    ShortcutProbe probe(entries);
    for (QAction* a : entries) {
        const QKeySequence key = a->shortcut();
        const QString what = QStringLiteral("%1 (%2) in %3")
                                 .arg(a->objectName(), key.toString(QKeySequence::PortableText),
                                      QLatin1String(place));
        const bool fieldKey = a->shortcutContext() == Qt::WidgetShortcut;
        const bool expected = EntryLive(a) && !fieldKey;
        probe.Clear();
        QTest::keySequence(focus, key);
        QVERIFY2(probe.ambiguityWarnings.isEmpty(),
                 qPrintable(what + QStringLiteral(": ") + probe.ambiguityWarnings.join(u' ')));
        for (const auto& d : probe.deliveries)
            QVERIFY2(d.receiver == a && !d.ambiguous,
                     qPrintable(QStringLiteral("%1 went to %2%3")
                                    .arg(what, Name(d.receiver),
                                         d.ambiguous ? QStringLiteral(" (ambiguous)") : QString())));
        QVERIFY2(probe.deliveries.size() == (expected ? 1 : 0),
                 qPrintable(QStringLiteral("%1 reached its entry %2 times").arg(what).arg(probe.deliveries.size())));
    }
}

// Window w activated as a click on it activates it. Its own activity
// counts, not that of a window it owns (a wait window gone offscreen may
// still hold the activation).
inline bool Activate(QWidget& w)
{
    w.activateWindow();
    return QTest::qWaitFor([&w] { return QApplication::activeWindow() == &w; });
}

// The page of window w that holds widget.
inline void ShowPageOf(RecorderWindow& w, QWidget* widget)
{
    for (int i = 0; i < w.tabDataControl->count(); ++i)
        if (w.tabDataControl->widget(i)->isAncestorOf(widget))
            w.tabDataControl->setCurrentIndex(i);
}

// A click into the graph of window w, where the user's click lands; the
// widget that has the focus after it.
inline QWidget* ClickIntoGraph(RecorderWindow& w)
{
    w.tabDataControl->setCurrentWidget(w.tabDataGraph);
    const QPoint centre = w.graDataGraph->rect().center();
    QWidget* target = w.graDataGraph->childAt(centre);
    if (!target)
        target = w.graDataGraph;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(w.graDataGraph, centre));
    return QApplication::focusWidget();
}

// The frame's shortcuts pressed with the focus in window w's graph (after
// a click into it), in a text field and in a memo: each reaches its
// command, the window stays open, and the text fields keep their own
// clipboard keys.
inline void PressEveryShortcutAround(RecorderFrame& frame, RecorderWindow& w)
{
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget());
    QVERIFY(sub);
    QWidget* graphFocus = ClickIntoGraph(w);
    QVERIFY2(graphFocus && sub->isAncestorOf(graphFocus), "a click into the graph leaves the focus outside the window");
    PressEveryShortcut(frame, graphFocus, "the graph");
    if (QTest::currentTestFailed())
        return;

    const QString typed = w.edTempMin->text();
    ShowPageOf(w, w.edTempMin);
    QTest::mouseClick(w.edTempMin, Qt::LeftButton);
    PressEveryShortcut(frame, w.edTempMin, "a text field");
    if (QTest::currentTestFailed())
        return;
    w.edTempMin->setText(QStringLiteral("12,5"));
    w.edTempMin->selectAll();
    QTest::keySequence(w.edTempMin, frame.mnuCut->shortcut());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("12,5"));
    QCOMPARE(w.edTempMin->text(), QString());
    QTest::keySequence(w.edTempMin, frame.mnuPaste->shortcut());
    QTest::keySequence(w.edTempMin, frame.mnuPaste->shortcut());
    QCOMPARE(w.edTempMin->text(), QStringLiteral("12,512,5"));
    w.edTempMin->selectAll();
    QApplication::clipboard()->clear();
    QTest::keySequence(w.edTempMin, frame.mnuCopy->shortcut());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("12,512,5"));
    w.edTempMin->setText(typed);

    ShowPageOf(w, w.memMemo);
    QTest::mouseClick(w.memMemo->viewport(), Qt::LeftButton);
    PressEveryShortcut(frame, w.memMemo, "a memo");
    QVERIFY(sub->isVisible());
}

}  // namespace tavo::testing
