#pragma once
// The thread of the about command: while its flag is set the title window
// is shown, and when the flag is cleared (by the frame's timer, three
// seconds later) the title window goes and the thread ends. All window
// work runs on the GUI thread; the thread only watches the flag.

#include <QThread>
#include <atomic>

namespace tavolight {

class TfrmMainWindow;

class CLogoThread : public QThread {
    Q_OBJECT
public:
    explicit CLogoThread(TfrmMainWindow& frame) : m_frame(frame) {}
    ~CLogoThread() override;

    std::atomic<bool> ShowFlag{false};

    // On the GUI thread.
    void ShowLogo();
    void HideLogo();

protected:
    void run() override;

private:
    TfrmMainWindow& m_frame;
};

// The title window is on screen through the logo thread.
extern std::atomic<bool> g_LogoShown;

}  // namespace tavolight
