#pragma once
// The recorders' tests' scripted dialog seam, with a look at the program as
// its dialogs open.

#include "platform/Dialogs.h"

#include <QEventLoop>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace tavo::testing {

// The scripted seam, with a look at the program when a file dialog opens.
// With modalMs set, a message box keeps the program waiting as a real one
// does while the user reads it: its own event loop runs that long (a box
// opened inside another answers at once, so nothing piles up without end).
class HookedDialogs : public ScriptedDialogs {
public:
    std::function<void()> onOpenDialog;
    std::function<void()> onSaveDialog;                  // as the save dialog gives its answer
    std::function<void(const QString& text)> onMessage;  // a box that waits, as it opens
    int modalMs = 0;

    int Message(QWidget* parent, const QString& caption, const QString& text, MsgIcon icon,
                const QStringList& buttons) override
    {
        if (onMessage)
            onMessage(text);
        int answer = ScriptedDialogs::Message(parent, caption, text, icon, buttons);
        if (modalMs > 0 && !m_loop) {
            QEventLoop loop;
            m_loop = &loop;
            m_closedWaiting = false;
            QTimer::singleShot(modalMs, &loop, &QEventLoop::quit);
            loop.exec();
            m_loop = nullptr;
            // Closed by the program's end: no button chosen.
            if (m_closedWaiting)
                answer = -1;
        }
        return answer;
    }
    void CloseWaitingBoxes() override
    {
        ++closedWaiting;
        if (m_loop) {
            m_closedWaiting = true;
            m_loop->quit();
        }
    }
    // How often the program's end closed the waiting boxes.
    int closedWaiting = 0;
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                         int* filterIndex) override
    {
        if (onOpenDialog)
            onOpenDialog();
        return ScriptedDialogs::OpenFileName(parent, caption, dir, filter, filterIndex);
    }
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& fileName, const QString& filter,
                         int* filterIndex) override
    {
        const QString answer = ScriptedDialogs::SaveFileName(parent, caption, fileName, filter, filterIndex);
        if (onSaveDialog)
            onSaveDialog();
        return answer;
    }

private:
    QEventLoop* m_loop = nullptr;
    bool m_closedWaiting = false;
};

}  // namespace tavo::testing
