#pragma once
// TavoLight as main.cpp puts it together, for the tests: the frame with its
// control panel and title window, started with a command word.

#include "tavolight/TfrmMainWindow.h"
#include "tavolight/TfrmPanelLight.h"
#include "tavolight/TmdiSubWindow.h"

#include "recording/TfrmTitleLight.h"

#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QPointer>
#include <memory>

namespace tavolight::test {

struct LightProgram {
    std::unique_ptr<TfrmMainWindow> frame;
    TfrmPanelLight* panel = nullptr;
    tavo::TfrmTitleLight* title = nullptr;
    std::unique_ptr<tavo::TerminationSignals> termination;

    explicit LightProgram(const QString& word = QStringLiteral("record"),
                          const QString& locale = QStringLiteral("en_US.UTF-8"),
                          const QString& launcherFolder = QString(),
                          const QString& version = QStringLiteral("V2.0"))
    {
        qputenv("LC_ALL", locale.toLatin1());
        frame = std::make_unique<TfrmMainWindow>(
            QStringList{QStringLiteral("source001"), word, launcherFolder, version});
        title = NewTitleWindow(*frame);
        panel = new TfrmPanelLight(*frame);
        frame->resize(1200, 800);
        termination = std::make_unique<tavo::TerminationSignals>([f = QPointer<TfrmMainWindow>(frame.get())] {
            if (f)
                f->EndWithoutAsking();
        });
    }

    // Shows the frame and runs the command word.
    void Start()
    {
        frame->show();
        frame->FormShow();
    }

    TmdiSubWindow* Window(int n = 1) const { return frame->ChannelWindow(n); }

    static void FlushDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

}  // namespace tavolight::test
