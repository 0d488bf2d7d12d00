#pragma once
// The data windows' view of TavoService's main window, and the main window
// as the device link sees it: window tables, settings, questions, commands,
// the series definitions from the launcher's folder, the series set-up of a
// window being identified and its identification window.
//
// InstallDataWindows makes the main window build TmdiSubWindow data
// windows; the link lives as long as the main window.

#include "tavoservice/datawindow/IDataWindowHost.h"
#include "tavoservice/datawindow/SeriesDefinitions.h"

#include "devlink/IMainWindow.h"

#include <QObject>

#include <map>
#include <memory>

namespace tavoservice {

class TfrmMainWindow;
class CIdentificationWindowLink;

class CMainWindowLink : public QObject, public IDataWindowHost, public tavo::IMainWindow {
    Q_OBJECT
public:
    explicit CMainWindowLink(TfrmMainWindow& main);
    ~CMainWindowLink() override;

    // IDataWindowHost
    int ActiveChannelNumber() const override;
    tavo::RecorderWindow* DataWindow(int windowNumber) const override;
    TmdiSubWindow* SubWindow(int windowNumber) const override;
    bool IsWindowOpen(int windowNumber) const override;
    void DataWindowClosed(int windowNumber) override;
    int LastActivated() const override;
    void SetLastActivated(int windowNumber) override;
    int Language() const override;
    void WriteSettings(tavo::RecorderWindow& window) override;
    bool AskYesNo(const QString& question) override;
    bool AskYesNoDefaultNo(const QString& question) override;
    void CloseBegins() override;
    void CloseEnds() override;
    bool EndRequested() const override;
    bool CloseUnderWay() const override;
    void SetSilentSave(bool on) override;
    void EnableCommand(MainCommand command, bool enable) override;
    void ShowCommand(MainCommand command, bool show) override;
    void SetCommandImageIndex(MainCommand, int) override {}
    void TotalFocus() override;
    bool GradientFlag() const override;
    void SetGradientFlag(bool on) override;
    const CSeriesDefinitions* SeriesDefinitions() const override;
    tavo::IMainWindow* LinkMainWindow() override { return this; }

    // tavo::IMainWindow
    bool PrepareSeriesGroup(int windowNumber, const QString& serialNumber) override;
    void LoadSignalIds(int windowNumber) override;
    bool NextSignalListChunk(int windowNumber, int count) override;
    void SetSignalList(int windowNumber, const QByteArray& list) override;
    void SetupSeries(int windowNumber, bool create) override;
    tavo::IIdentificationWindow* CreateIdentificationWindow(int windowNumber) override;
    void DestroyIdentificationWindow(tavo::IIdentificationWindow* window) override;
    void ShowMessage(const QString& text, const QString& caption) override;

    // The folder libVeltrano is loaded from (the running program's when empty).
    QString LibraryFolder;

private:
    void ReportSeriesError(const QString& error);

    TfrmMainWindow& m_main;
    mutable CSeriesDefinitions m_definitions;
    mutable bool m_definitionsRead = false;
    std::map<tavo::IIdentificationWindow*, std::unique_ptr<CIdentificationWindowLink>> m_identWindows;
};

// Makes the main window build TmdiSubWindow data windows from now on.
CMainWindowLink& InstallDataWindows(TfrmMainWindow& main);

}  // namespace tavoservice
