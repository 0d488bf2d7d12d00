#pragma once
// The main window's two recording writers as commands: FileSave1Execute
// (the .qlm recording) and FileSave2Execute (the .csv recording) of one data
// window, with the save dialog, the file names and the messages.
//
// The main window owns one RecordingSaver, keeps SilentSave, the version,
// the special ids and the installation number in it, and hands over the
// window's state and its entry of g_FileNameChosen at each call.
//
// A save goes in three steps, so that the writing can leave the GUI
// thread: Prepare (GUI thread: the name, the key, a copy of the graph),
// Run (any thread: the file built and written) and Finish (GUI thread:
// the messages). FileSave1Execute and FileSave2Execute run all three.

#include "platform/TextSource.h"
#include "platform/chart/ChartStream.h"
#include "tavoservice/TextId.h"
#include "tavoservice/recording/CsvRecordingWriter.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tavo {
class Chart;
class RecordingNameReservation;
}

namespace tavoservice {

// What the writers read of data window n.
struct RecordingWindowState {
    int WindowNumber = 0;
    bool RecordingRunning = false;  // a device was identified and is recorded
    QString SavePath;               // the recording path without extension
    int FileNumber = 1;
    const tavo::Chart* Graph = nullptr;
    QString DeviceName;
    int UpdateSeconds = 0;
    QStringList Protocol;  // memSerialData
    QStringList Memo;      // memMemo
    QStringList Info;      // memInfo
    QString Unsaved;       // what stays unsaved in the window when the save fails (told with it)
    // The recording's name, which holds the part each save writes.
    std::shared_ptr<tavo::RecordingNameReservation> Name;
};

// One file to write, taken from a window on the GUI thread.
struct RecordingSaveJob {
    enum class Kind { Qlm, Csv };
    Kind kind = Kind::Qlm;
    int WindowNumber = 0;
    bool Silent = false;              // as SilentSave was when it was made
    QString FileName;
    std::shared_ptr<const tavo::ChartStream::Snapshot> Graph;
    QByteArray Key, IV;               // .qlm
    std::uint32_t InstallationNumber = 0;
    CsvRecordingSource Csv;           // .csv, without its series (taken from Graph)
    QString Unsaved;                  // as the window's state said
    // .csv of the recording's own name: holds the part written (taken
    // for it at the part's first save).
    std::shared_ptr<tavo::RecordingNameReservation> Part;
    int Language = 1;                 // for the reason a part cannot be taken
};

// How a job ended: ok, or the text (MsgCannotCreateFile: the file could
// not be made, MsgCannotSaveFile: it could not be written) and the reason.
struct RecordingSaveResult {
    bool ok = false;
    int text = TextId::MsgCannotSaveFile;
    QString detail;
};

class RecordingSaver {
public:
    explicit RecordingSaver(const tavo::TextSource& texts, QWidget* dialogParent = nullptr)
        : m_texts(texts), m_parent(dialogParent) {}

    bool SilentSave = false;
    // The program ends: failures are gathered and told by TellEndFailures
    // in one box that waits (a box beside the work would go with the
    // program), once every file was tried.
    bool Ending = false;
    QString Version = QStringLiteral("V106.12.11.0");
    std::array<bool, 4> SpecialIdPresent{};  // channel ids 23, 33, 43, 303
    std::uint32_t InstallationNumber = 0;
    int Language = 1;  // 0 German, 1 English: for the texts outside the table

    // fileNameChosen: the window's entry of g_FileNameChosen.
    void FileSave1Execute(const RecordingWindowState& window, bool& fileNameChosen);
    void FileSave2Execute(const RecordingWindowState& window, bool& fileNameChosen);

    // A copy of a window's graph for the jobs.
    using GraphCopy = std::shared_ptr<const tavo::ChartStream::Snapshot>;
    using TakeGraph = std::function<GraphCopy(const tavo::Chart&)>;

    // The three steps of each writer. Prepare gives no job when there is
    // nothing to write (after its message, if any); takeGraph copies the
    // graph (ChartStream::Take when none is given). keyMissing, when given,
    // says whether the .qlm file was left out only because no usable
    // recording key is set: no save can write it until the user sets one.
    std::optional<RecordingSaveJob> PrepareQlm(const RecordingWindowState& window, bool& fileNameChosen,
                                               const TakeGraph& takeGraph = {}, bool* keyMissing = nullptr);
    std::optional<RecordingSaveJob> PrepareCsv(const RecordingWindowState& window, bool& fileNameChosen,
                                               const TakeGraph& takeGraph = {});
    static RecordingSaveResult Run(const RecordingSaveJob& job);
    void Finish(const RecordingSaveJob& job, const RecordingSaveResult& result, bool& fileNameChosen);

    // The file each writer saved last (empty before the first save).
    QString LastQlmFile() const { return m_lastQlm; }
    QString LastCsvFile() const { return m_lastCsv; }

    // A silent save (the tick's autosave, a closing window, the save
    // command) reports its failure in a box that nobody waits for, so the
    // recording goes on; each cause of a window once, until that writer
    // saves again. Forgets the causes already told for window n, so the
    // next failure is told again (the user asked for the save).
    void ForgetReportedFailures(int windowNumber);
    // The failures gathered while ending, in one box; then none.
    void TellEndFailures();
    // Window n closes and saves a last time: from now on its failed saves
    // are kept (not told beside the work), for the close to tell them before
    // it asks what becomes of the recording; a missing key is told as
    // before. TakeCloseFailures gives them in one text (empty where none)
    // and ends the keeping: later failures are told as before.
    void KeepCloseFailures(int windowNumber);
    QString TakeCloseFailures(int windowNumber);

    // The dialog's filter from the language table's "text|pattern" form.
    static QString DialogFilter(const QString& pairs);

private:
    // Steps 2 and 3 of both writers: the name to write under, or empty.
    QString ChooseName(const RecordingWindowState& window, bool& fileNameChosen);
    // detail: the reason, told with the file's name when one is given.
    void Fail(int windowNumber, const char* writer, int text, bool& fileNameChosen, const QString& detail = QString(),
              const QString& fileName = QString(), const QString& unsaved = QString());
    // cause: what makes two failures one (the message when empty);
    // unsaved: what stays in the window, told after the message while the
    // program goes on.
    void Report(int windowNumber, const char* writer, const QString& message, const QString& cause = QString(),
                const QString& unsaved = QString());
    void Succeeded(int windowNumber, const char* writer);

    const tavo::TextSource& m_texts;
    QWidget* m_parent;
    QString m_dialogFileName;  // kept from one dialog to the next, as the dialog does
    QString m_lastQlm, m_lastCsv;
    // "<window>|<writer>|<message>" of the failures told by silent saves.
    QSet<QString> m_reported;
    QStringList m_endFailures;
    // The closing windows' failures kept, by window.
    QMap<int, QStringList> m_closeFailures;
};

}  // namespace tavoservice
