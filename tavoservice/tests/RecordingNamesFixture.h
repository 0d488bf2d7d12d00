#pragma once
// What TavoService's recording-name tests share: the program put together
// as main.cpp does it (ProgramHarness.h), a simulated unit to record, a
// folder for the recordings, and the steps a user takes to record under a
// name and to close the window.

#include "ProgramHarness.h"

#include "tavoservice/CLanguage.h"

#include "platform/Clock.h"
#include "recording/CsvRecordingReader.h"
#include "recording/tests/RecordingNameTesting.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiSubWindow>

#include <cstring>
#include <optional>

namespace tavoservice::test {

inline QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A simulated unit over TCP, one unit answering as slave 1.
inline bool startUnit(tavo::UnitSimulatorThread& sim)
{
    if (!sim.Start(tavo::UnitSimulatorThread::Transport::Tcp))
        return false;
    sim.Sim().SetUnit(1, tavo::SimUnit());
    return true;
}

// The fixture of the recording-name test programs: each program's test
// class derives from it.
class RecordingNamesFixture : public QObject {
    Q_OBJECT

protected:
    QTemporaryDir m_files;  // where the recordings go

    QString file(const QString& name) const { return m_files.filePath(name); }

    // Window w of the program connects to the unit; the save dialog takes
    // the answers given before.
    static void startRecording(TmdiSubWindow* w, tavo::UnitSimulatorThread& sim)
    {
        tavo::testing::ChooseTcp(*w, sim.TcpPort());
        w->cmdEstablishConnection->click();
    }

    // The window closes (Yes to its question) and its last save is written;
    // where it fails, its window closes all the same (OK to the failure,
    // Yes to the question).
    static void closeWindow(ProgramHarness& h, TmdiSubWindow* w, bool lastSaveFails = false)
    {
        h.dialogs.AnswerButton(0);
        if (lastSaveFails) {
            h.dialogs.AnswerButton(0);
            h.dialogs.AnswerButton(0);
        }
        QVERIFY(h.Main().SubWindow(w->Tag())->close());
        ProgramHarness::FlushDeletes();
        h.WaitForSaves();
    }

    // The program started as installed (its folder readable by every user)
    // and its record command given; its data window.
    static TmdiSubWindow* recordDataForAnyUser(ProgramHarness& h)
    {
        if (!QFile::setPermissions(h.LauncherFolder(),
                                   QFile::permissions(h.LauncherFolder()) | QFile::ReadOther | QFile::ExeOther))
            return nullptr;
        h.Start();
        return h.RecordData();
    }

    // Window w records under the earlier recording's name as typed, as the
    // user nobody unless asRoot: where the start refuses it, under the name
    // given instead; else the user says Yes to the question. The recording
    // runs a while, then its window closes.
    template <typename Earlier>
    static void recordOverEarlier(ProgramHarness& h, TmdiSubWindow* w, tavo::UnitSimulatorThread& sim,
                                  const Earlier& earlier, int refused, bool asRoot)
    {
        std::optional<tavo::testing::ProcessAsNobody> nobody;
        if (!asRoot) {
            nobody.emplace();
            QVERIFY(nobody->Changed());
        }
        h.dialogs.AnswerFile(earlier.Name());
        if (refused != 0)
            h.dialogs.AnswerFile(earlier.Instead());
        else
            h.dialogs.AnswerButton(0);  // Yes, written over
        startRecording(w, sim);
        QVERIFY(h.WaitRecording(w));
        QCOMPARE(w->SavePath, refused != 0 ? earlier.Instead() : earlier.Name());
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w) > 1, kBound);
        closeWindow(h, w);
    }

    // The start's message for a typed name over an earlier recording: the
    // refusal naming file and the reason, else the question.
    static QString toldAtTheStart(const QString& file, int refused)
    {
        return refused != 0 ? tavo::testing::NameRefusedMessage(file, QString::fromLocal8Bit(std::strerror(refused)))
                                  .section(u'|', 1)
                            : CLanguage::GetText(CLanguage::kEnglish, 333);
    }

    static bool isRecording(const QString& path)
    {
        return tavo::CsvRecordingReader(59).Read(path).status == tavo::CsvRecording::Status::Read;
    }

private slots:
    void initTestCase()
    {
        tavo::SetTimeScale(0.25);
        QVERIFY(m_files.isValid());
    }
};

// A recording-name test program's main: its Test run in a test environment
// of its own; with the argument kRecordAs, recordAs runs instead where the
// program has it.
template <typename Test>
int RecordingNamesMain(int argc, char** argv, int (*recordAs)(int, char**) = nullptr)
{
    const ProgramTestEnvironment environment;
    QApplication app(argc, argv);
    if (recordAs && argc > 1 && qstrcmp(argv[1], tavo::testing::kRecordAs) == 0)
        return recordAs(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace tavoservice::test
