// The suite's launcher.

#include "TfrmTavo.h"
#include "ToolboxTexts.h"

#include "platform/Dialogs.h"

#include <QApplication>

#include <exception>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(toolbox::texts::ApplicationTitle);
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
    try {
        // The folder of the executable is where version.ini and the programs are looked for.
        TfrmTavo frmTavo(QCoreApplication::applicationDirPath());
        // The user has already been told of the bad installation, so the window is not shown.
        if (frmTavo.Terminated())
            return 1;
        frmTavo.show();
        return QApplication::exec();
    } catch (const std::exception& e) {
        // There is no parent window here, since building the window may be what failed.
        tavo::Dialogs().Message(nullptr, toolbox::texts::ApplicationTitle, QString::fromLocal8Bit(e.what()),
                                tavo::MsgIcon::Error, {toolbox::texts::Ok});
    } catch (...) {
        // An exception of unknown type carries no text, so the message is left empty.
        tavo::Dialogs().Message(nullptr, toolbox::texts::ApplicationTitle, QString(), tavo::MsgIcon::Error,
                                {toolbox::texts::Ok});
    }
    return 1;
}
