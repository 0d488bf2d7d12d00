#pragma once
// The program's end asked for from outside (logout, shutdown, kill, Ctrl+C
// in a terminal): SIGTERM, SIGHUP and SIGINT are turned into a call on the
// GUI thread, so the program can close the way its own Exit command does
// instead of being cut off. The handler itself only writes one byte (the
// signal's number) into a socket pair; the call is made by a notifier on
// the thread that installs. A signal that the program was started to ignore
// (nohup ignores SIGHUP) stays ignored.

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace tavo {

class TerminationSignals : public QObject {
public:
    // onRequest runs on this thread, once per burst of signals. Only one
    // instance is installed at a time; while none is, the signals end the
    // program as before.
    explicit TerminationSignals(std::function<void()> onRequest, QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the socket pair or the handlers could not be set up (the
    // signals then keep their default action).
    bool Installed() const { return m_installed; }

    // The first signal that asked for the end; 0 while none came.
    int Signal() const { return m_signal; }

    // From now on the first signal ends the program by that signal at the
    // latest graceMs after it came, whatever the program is doing then (a
    // write to an output nobody reads, for one), and a second signal ends
    // it at once, by the first. A signal that came since the handlers were
    // installed counts as the first, its grace starting now. The grace is
    // kept by a thread of its own and the second signal's end happens in
    // the handler, so neither needs this thread; no other signal is used
    // for it, so a SIGALRM the program was started to ignore stays ignored.
    // Once a signal came, this holds until the program has ended, past this
    // object's end too. False when that thread could not be started or the
    // handlers are not installed.
    bool EndWithin(int graceMs);

private:
    void Drain();

    std::function<void()> m_onRequest;
    QSocketNotifier* m_notifier = nullptr;
    bool m_installed = false;
    int m_signal = 0;
};

// Ends the program by signal as it would have ended without a handler, so
// that its caller sees the signal (a shell's 143 for SIGTERM). Call it once
// the program has done what its own end does. Async-signal-safe.
[[noreturn]] void EndBySignal(int signal);

}  // namespace tavo
