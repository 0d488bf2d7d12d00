// TavoService: started by the launcher as
//   source.002 record|view <launcher folder>/ <version text>

#include "TfrmIdentification.h"
#include "TfrmLicense.h"
#include "TfrmMainWindow.h"
#include "TfrmTitleLight.h"
#include "TfrmWait.h"

#include "tavoservice/datawindow/CMainWindowLink.h"
#include "tavoservice/datawindow/TmdiSubWindow.h"
#include "tavoservice/recording/MainWindowRecordings.h"
#include "tavoservice/servicedata/TServiceDataBrowser.h"

#include "platform/chart/Chart.h"
#include "spr/Spr.h"

#include "platform/Dialogs.h"

#include <QApplication>
#include <QScreen>
#include <exception>
#include <memory>

using namespace tavoservice;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TavoService"));
    try {
        auto main = std::make_unique<TfrmMainWindow>(QApplication::arguments());
        frmIdentification = new TfrmIdentification(main.get());
        frmWait = new TfrmWait(main.get());
        frmTitleLight = new TfrmTitleLight(main.get());
        frmTitleLight->setWindowFlag(Qt::Window);
        frmLicense = new TfrmLicense(main.get());
        CMainWindowLink& link = InstallDataWindows(*main);
        // A window's service-data browser is made when the first file opens in it.
        MainWindowRecordings recordings(*main, link, ServiceDataViews(link));
        InstallServiceDataBrowser(recordings, link);
        // Maximised also where no window manager honours the request.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            main->setGeometry(screen->availableGeometry());
        main->showMaximized();
        QMetaObject::invokeMethod(main.get(), &TfrmMainWindow::FormShow, Qt::QueuedConnection);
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
