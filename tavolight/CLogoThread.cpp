/*
 * Polls ShowFlag every 10 ms on a worker thread and queues all window work onto the frame's GUI
 * thread: the show once, when the flag is first seen set, and the hide when it is clear, which
 * also ends the thread, even on its first pass.
 */
#include "tavolight/CLogoThread.h"

#include "tavolight/TfrmMainWindow.h"


#include <QCoreApplication>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace tavolight {

std::atomic<bool> g_LogoShown{false};

CLogoThread::~CLogoThread()
{
    requestInterruption();
    // Joins the thread so no flag poll or queued call is made after the frame reference goes.
    wait();
}

void CLogoThread::run()
{
    for (;;) {
        if (isInterruptionRequested())
            return;
        if (ShowFlag && !g_LogoShown) {
            QMetaObject::invokeMethod(&m_frame, [this] { ShowLogo(); }, Qt::QueuedConnection);
            // Set right after queuing, so later passes with the flag still set queue nothing more.
            g_LogoShown = true;
        } else if (!ShowFlag) {
            QMetaObject::invokeMethod(&m_frame, [this] { HideLogo(); }, Qt::QueuedConnection);
            g_LogoShown = false;
            return;
        }
        msleep(10);
    }
}

void CLogoThread::ShowLogo()
{
    m_frame.ShowTitleWindow();
    const int width = m_frame.width();
    // Pins the toolbar, status bar and frame to the current width so showing the title window
    // cannot shrink them.
    for (QWidget* w : std::initializer_list<QWidget*>{m_frame.tlbMain, m_frame.statusBar(), &m_frame})
        w->setMinimumSize(width, w->height());
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_frame.ResizeFree = false;
    m_frame.FrameSize[0] = m_frame.width();
    m_frame.FrameSize[1] = m_frame.height();
}

void CLogoThread::HideLogo()
{
    m_frame.HideTitleWindow();
    m_frame.tmrPopUp->setProperty("Tag", 0);
    m_frame.LogoRunning = false;
}

}  // namespace tavolight
