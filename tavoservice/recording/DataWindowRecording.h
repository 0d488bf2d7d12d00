#pragma once
// The recordings of TavoService's data windows: the writer behind the data
// window's recording seam, and the reading of a .csv recording into a view
// window. The main window owns one DataWindowRecording, registers it with
// SetRecordingWriter and calls ReadCsvRecording from its open command.

#include "tavoservice/datawindow/IRecordingWriter.h"
#include "tavoservice/recording/RecordingSaver.h"

#include <QString>
#include <array>
#include <functional>

class QWidget;

namespace tavoservice {

class IDataWindowHost;
class TmdiSubWindow;

class DataWindowRecording : public IRecordingWriter {
public:
    DataWindowRecording(IDataWindowHost& host, const tavo::TextSource& texts, QWidget* dialogParent = nullptr);

    RecordingSaver& Saver() { return m_saver; }
    // g_FileNameChosen: the save dialog has supplied window n's name.
    std::array<bool, 11> FileNameChosen{};

    // FileSave1Execute / FileSave2Execute of window n (nothing without it),
    // silently, as the seam saves.
    void SaveQlmRecording(int windowNumber) override;
    void SaveCsvRecording(int windowNumber) override;

    // What the writers read of a data window.
    static RecordingWindowState StateOf(const TmdiSubWindow& window);

    // ReadCsvRecording(path, n): reads the file into view window n. True
    // when the file was read (also when its data ended at a field that is
    // no number); false when nothing was read, after its message if any.
    // wait: shows (true) and hides (false) the wait window.
    bool ReadCsvRecording(const QString& path, int windowNumber, const std::function<void(bool)>& wait = {});

private:
    IDataWindowHost& m_host;
    const tavo::TextSource& m_texts;
    QWidget* m_parent;
    RecordingSaver m_saver;
};

}  // namespace tavoservice
