// Nastrel: fetches service packages from a unit through a small HTTP/SOAP
// server. Started with four words (controller address, PC address, port,
// folder) it runs one upload without a window and ends with exit code 0
// when the package was stored, 1 otherwise. SIGTERM, SIGHUP or SIGINT end
// that run as its other ends do, with every progress line it held back
// printed, and then by the signal, as if it had not been caught. An output
// that takes nothing (a paused terminal, a pipe nobody reads) holds that
// end up for a few seconds at most, a second signal not at all.

#include "TfrmNastrel.h"

#include "platform/Clock.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv)
{
    // The unattended run shows no window: it needs no display.
    if (argc == 5 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    nastrel::HttpServer::RaiseOpenFileLimit();
    int exitCode = 0;
    int endingSignal = 0;
    {
        QApplication app(argc, argv);
        nastrel::TfrmNastrel frmNastrel(nastrel::TfrmNastrel::IniFileFor(QCoreApplication::applicationFilePath()));
        QObject::connect(&frmNastrel, &nastrel::TfrmNastrel::Terminate, &app, &QApplication::exit);
        std::unique_ptr<tavo::TerminationSignals> termination;
        if (frmNastrel.FormCreate(app.arguments().mid(1))) {
            termination = std::make_unique<tavo::TerminationSignals>([&frmNastrel] { frmNastrel.EndRunBySignal(); });
            termination->EndWithin(tavo::ScaledMs(nastrel::TfrmNastrel::SignalGraceMs));
        } else {
            frmNastrel.show();
        }
        exitCode = app.exec();
        if (termination)
            endingSignal = termination->Signal();
    }
    if (endingSignal != 0)
        tavo::EndBySignal(endingSignal);
    return exitCode;
}
