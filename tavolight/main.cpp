// TavoLight: started by the launcher as
//   source.001 record|view <launcher folder>/ <version text>

#include "tavolight/TfrmMainWindow.h"
#include "tavolight/TfrmPanelLight.h"
#include "tavolight/TfrmSerialNumber.h"

#include "platform/Dialogs.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QScreen>
#include <exception>
#include <memory>

using namespace tavolight;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(TfrmMainWindow::kApplicationTitle));
    try {
        auto frame = std::make_unique<TfrmMainWindow>(QApplication::arguments());
        frmSerialNumber = new TfrmSerialNumber(frame.get());
        frmTitleLight = NewTitleWindow(*frame);
        frmPanelLight = new TfrmPanelLight(*frame);
        frame->LicenceWindow();
        // Maximised also where no window manager honours the request.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            frame->setGeometry(screen->availableGeometry());
        frame->showMaximized();
        QMetaObject::invokeMethod(frame.get(), &TfrmMainWindow::FormShow, Qt::QueuedConnection);
        // Logout, shutdown or kill: closed as File > Exit closes, without
        // the question, the recordings saved; then the program quits.
        const tavo::TerminationSignals termination([f = frame.get()] { f->EndWithoutAsking(); });
        QApplication::exec();
    } catch (const std::exception& e) {
        tavo::Dialogs().Error(nullptr, QString::fromLatin1(TfrmMainWindow::kApplicationTitle),
                              QString::fromLocal8Bit(e.what()));
    } catch (...) {
        tavo::Dialogs().Error(nullptr, QString::fromLatin1(TfrmMainWindow::kApplicationTitle), QString());
    }
    return 0;
}
