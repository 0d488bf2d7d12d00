// TavoService: started by the launcher as
//   source.002 record|view <launcher folder>/ <version text>

#include "TavoServiceProgram.h"

#include "spr/Spr.h"

#include "platform/Dialogs.h"

#include <QApplication>
#include <exception>

using namespace tavoservice;

// Any exception thrown while building, showing or running the program ends the event loop and is
// shown in an error dialog without a parent window; for an unknown exception the message is empty.
// The exit code is 0 in every case.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TavoService"));
    try {
        TavoServiceProgram program(QApplication::arguments());
        program.Show();
        QApplication::exec();
    } catch (const Spr::SprError& e) {
        tavo::Dialogs().Error(nullptr, QStringLiteral("TavoService"), e.message());
    } catch (const std::exception& e) {
        tavo::Dialogs().Error(nullptr, QStringLiteral("TavoService"), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        tavo::Dialogs().Error(nullptr, QStringLiteral("TavoService"), QString());
    }
    return 0;
}
