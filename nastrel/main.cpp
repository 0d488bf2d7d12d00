// Nastrel: fetches service packages from a unit through a small HTTP/SOAP
// server. Started with four words (controller address, PC address, port,
// folder) it runs one upload without a window and ends with exit code 0
// when the package was stored, 1 otherwise.

#include "TfrmNastrel.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The unattended run shows no window: it needs no display.
    if (argc == 5 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    nastrel::HttpServer::RaiseOpenFileLimit();
    QApplication app(argc, argv);
    nastrel::TfrmNastrel frmNastrel(nastrel::TfrmNastrel::IniFileFor(QCoreApplication::applicationFilePath()));
    QObject::connect(&frmNastrel, &nastrel::TfrmNastrel::Terminate, &app, &QApplication::exit);
    if (!frmNastrel.FormCreate(app.arguments().mid(1)))
        frmNastrel.show();
    return app.exec();
}
