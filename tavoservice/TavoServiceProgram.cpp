#include "tavoservice/TavoServiceProgram.h"

#include "tavoservice/TfrmIdentification.h"
#include "tavoservice/TfrmMainWindow.h"
#include "tavoservice/datawindow/CMainWindowLink.h"
#include "tavoservice/datawindow/SerialPortCache.h"
#include "tavoservice/datawindow/TmdiSubWindow.h"
#include "tavoservice/recording/MainWindowRecordings.h"
#include "tavoservice/servicedata/TServiceDataBrowser.h"

#include "recording/TfrmLicense.h"

#include "platform/TerminationSignals.h"
#include "platform/chart/Chart.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace tavoservice {

TavoServiceProgram::TavoServiceProgram(const QStringList& arguments)
    : m_main(std::make_unique<TfrmMainWindow>(arguments))
{
    TfrmMainWindow* main = m_main.get();
    // The first data window's port list is then ready when it opens.
    SerialPortCache::Instance().Refresh();
    frmIdentification = new TfrmIdentification(main);
    frmWait = NewWaitWindow(main);
    frmTitleLight = NewTitleWindow(main);
    main->LicenceWindow();
    m_link = &InstallDataWindows(*main);
    // A window's service-data browser is made when the first file opens in it.
    m_recordings = new MainWindowRecordings(*main, *m_link, ServiceDataViews(*m_link));
    InstallServiceDataBrowser(*m_recordings, *m_link);
    m_termination = std::make_unique<tavo::TerminationSignals>([main] { main->EndWithoutAsking(); });
}

TavoServiceProgram::~TavoServiceProgram()
{
    m_termination.reset();
    // The globals point into the main window, which goes now.
    m_main.reset();
    frmIdentification = nullptr;
    frmWait = nullptr;
    frmTitleLight = nullptr;
    tavo::frmLicense = nullptr;
}

void TavoServiceProgram::Show()
{
    // Maximised also where no window manager honours the request.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        m_main->setGeometry(screen->availableGeometry());
    m_main->showMaximized();
    QMetaObject::invokeMethod(m_main.get(), &TfrmMainWindow::FormShow, Qt::QueuedConnection);
}

}  // namespace tavoservice
