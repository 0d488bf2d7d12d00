#pragma once
// The recordings of TavoService's data windows: the writer behind the data
// window's recording seam, and the reading of a .csv recording into a view
// window. The main window owns one DataWindowRecording, registers it with
// SetRecordingWriter and calls ReadCsvRecording from its open command.

#include "tavoservice/datawindow/IRecordingWriter.h"
#include "tavoservice/recording/RecordingSaver.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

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
    // silently. The graph is copied at once; the file is built and written
    // on the saving thread, in the order of the saves, and its failure told
    // when it is done: the window's tick never waits for a disk or for a
    // large recording.
    void SaveQlmRecording(int windowNumber) { SaveQlm(windowNumber, {}, nullptr); }
    void SaveCsvRecording(int windowNumber) { SaveCsv(windowNumber, {}, nullptr); }
    // Both, as the seam saves; save.done hears of them after both were
    // written or told. A .qlm file left out for want of the recording key
    // (told once) counts as written: the .csv file decides.
    void SaveRecording(int windowNumber, Save save) override;
    // Where the recording key is set.
    bool WritesQlm() const override;
    // Makes the room for a window's copies ready on the saving thread.
    void ReserveRecording(int windowNumber, int seriesCount, int pointsPerSeries) override;
    // Until every save handed over is written and told.
    void WaitForSaves();
    bool WaitForSaves(int ms) override;
    void KeepCloseFailures(int windowNumber) override { m_saver.KeepCloseFailures(windowNumber); }
    QString TakeCloseFailures(int windowNumber) override { return m_saver.TakeCloseFailures(windowNumber); }
    // Runs work on the saving thread, in turn with the saves (a test holds
    // the thread with it to see what meets a save in flight).
    void OnSavingThread(std::function<void()> work) { m_saving.start(std::move(work)); }
    // The program ends: from now on a save's failure, also one found
    // before its file is handed over (no recording key), is kept for the
    // one box of FinishSaves.
    void BeginEnding() { m_saver.Ending = true; }
    // The program ends: waits for the saves, then tells every failure in
    // one box that waits (a box beside the work would go with the program).
    void FinishSaves();
    // The failures kept since BeginEnding, in one box that waits; from now
    // on each save tells its own again.
    void TellEndFailures();

    // What the writers read of a data window.
    static RecordingWindowState StateOf(const TmdiSubWindow& window);

    // ReadCsvRecording(path, n): reads the file into view window n. True
    // when the file was read (also when its data ended at a field that is
    // no number); false when nothing was read, after its message if any.
    // wait: shows (true) and hides (false) the wait window.
    bool ReadCsvRecording(const QString& path, int windowNumber, const std::function<void(bool)>& wait = {});

    ~DataWindowRecording() override;

private:
    // written, when given, is cleared on the GUI thread once the file
    // turned out not to be written (also when there was nothing to write).
    void SaveQlm(int windowNumber, const QString& unsaved, const std::shared_ptr<bool>& written);
    void SaveCsv(int windowNumber, const QString& unsaved, const std::shared_ptr<bool>& written);
    void Write(std::optional<RecordingSaveJob> job, std::shared_ptr<bool> written);
    // A copy of a window's graph in room made ready before; the copy taken
    // for the .qlm file serves the .csv file that follows it.
    RecordingSaver::GraphCopy TakeGraph(const tavo::Chart& graph);

    IDataWindowHost& m_host;
    const tavo::TextSource& m_texts;
    QWidget* m_parent;
    RecordingSaver m_saver;
    // Copies of graphs whose point lists have their room (and its memory)
    // ready; a copy comes back here when its files are written.
    std::mutex m_roomLock;
    std::vector<std::unique_ptr<tavo::ChartStream::Snapshot>> m_room;
    // The copy taken last, with what it was taken of.
    struct LastCopy {
        const tavo::Chart* graph = nullptr;
        int series = 0;
        long long points = 0;
        RecordingSaver::GraphCopy copy;
    } m_lastCopy;
    QObject m_finished;    // takes the finished saves back on the GUI thread
    QThreadPool m_saving;  // one thread: files are written in the order of the saves
};

}  // namespace tavoservice
