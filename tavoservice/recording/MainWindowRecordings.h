#pragma once
// Puts the recordings into TavoService's main window: the writer behind the
// data windows' recording seam, the open command's file opener and the
// handlers of the save, print, export, overview and arrange commands, all
// on the active data window.
//
// host is the main window as the data windows see it (their window tables
// and the silent-save flag); views gives the service-data part of window n
// for packages (nullptr while a window has none).

#include "tavoservice/recording/DataWindowCommands.h"
#include "tavoservice/recording/DataWindowRecording.h"
#include "tavoservice/recording/FileOpenCommand.h"

#include <QObject>
#include <functional>

namespace tavoservice {

class IDataWindowHost;
class TfrmMainWindow;

class MainWindowRecordings : public QObject {
public:
    MainWindowRecordings(TfrmMainWindow& main, IDataWindowHost& host, FileOpenCommand::ViewOf views = {});
    ~MainWindowRecordings() override;

    DataWindowRecording& Recording() { return m_recording; }
    DataWindowCommands& Commands() { return m_commands; }
    FileOpenCommand& Opener() { return m_opener; }

    // The open command's file, chosen in its dialog, into view window n.
    void OpenChosenFile(const QString& path, int n);

    // What the save command does for a view window n (its info grid's export).
    void SetGridExport(std::function<void(int windowNumber)> exportGrid) { m_exportGrid = std::move(exportGrid); }

private:
    int Active() const;

    TfrmMainWindow& m_main;
    IDataWindowHost& m_host;
    DataWindowRecording m_recording;
    DataWindowCommands m_commands;
    FileOpenCommand m_opener;
    std::function<void(int)> m_exportGrid;
};

}  // namespace tavoservice
