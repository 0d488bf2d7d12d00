#pragma once
// TavoService as the program is put together: the main window, the data
// windows with their device link, the recordings and the package part of
// view windows, and the small windows the program keeps. main.cpp builds
// exactly this; tests build it too, so they drive the real composition.

#include <QStringList>
#include <memory>

namespace tavo {
class TerminationSignals;
}

namespace tavoservice {

class CMainWindowLink;
class MainWindowRecordings;
class TfrmMainWindow;

class TavoServiceProgram {
public:
    // arguments as the program got them (program, word, launcher folder,
    // version text). Throws what the main window throws (an unusable
    // temporary folder).
    explicit TavoServiceProgram(const QStringList& arguments);
    ~TavoServiceProgram();
    TavoServiceProgram(const TavoServiceProgram&) = delete;
    TavoServiceProgram& operator=(const TavoServiceProgram&) = delete;

    TfrmMainWindow& Main() { return *m_main; }
    CMainWindowLink& Link() { return *m_link; }
    MainWindowRecordings& Recordings() { return *m_recordings; }

    // Maximised on the primary screen; the command word is read once the
    // event loop runs.
    void Show();

private:
    std::unique_ptr<TfrmMainWindow> m_main;
    // Logout, shutdown or kill: the windows close as File > Exit closes
    // them, without the question, their recordings saved; then the program
    // quits.
    std::unique_ptr<tavo::TerminationSignals> m_termination;
    CMainWindowLink* m_link = nullptr;            // owned by the main window
    MainWindowRecordings* m_recordings = nullptr;  // owned by the main window
};

}  // namespace tavoservice
