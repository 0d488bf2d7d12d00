#pragma once
// The main window's commands on the active data window: save, print,
// picture export, overview and the two arrange commands. The main window
// forwards its handlers here with the active window's number.

#include "platform/TextSource.h"
#include "recording/RecordingPrinter.h"

#include <functional>

class QPrinter;
class QWidget;

namespace tavoservice {

class DataWindowRecording;
class IDataWindowHost;

class DataWindowCommands {
public:
    DataWindowCommands(IDataWindowHost& host, DataWindowRecording& recording, const tavo::TextSource& texts,
                       QWidget* parent = nullptr)
        : m_host(host), m_recording(recording), m_texts(texts), m_parent(parent), m_printer(texts, parent) {}

    // A started recording window (not in the view layout) saves its .qlm and
    // .csv recordings silently under its chosen path; a view window exports
    // its info grid (exportGrid, the service-data browser's). Errors are
    // ignored.
    void btnFileSaveClick(int windowNumber, const std::function<void()>& exportGrid = {});

    void mnuPrintGraphClick(int windowNumber, QPrinter& printer);
    void mnuPrintProtocolClick(int windowNumber, QPrinter& printer);
    void mnuPrintMemoClick(int windowNumber, QPrinter& printer);
    void mnuExportClick(int windowNumber);
    void cmdTotalFocusClick(int windowNumber);
    void cmdSeriesShowLeftClick(int windowNumber);
    void cmdSeriesShowRightClick(int windowNumber);

    tavo::RecordingPrinter& Printer() { return m_printer; }

private:
    IDataWindowHost& m_host;
    DataWindowRecording& m_recording;
    const tavo::TextSource& m_texts;
    QWidget* m_parent;
    tavo::RecordingPrinter m_printer;
};

}  // namespace tavoservice
