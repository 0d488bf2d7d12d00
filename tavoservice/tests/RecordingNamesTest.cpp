// The names TavoService's recordings take at their start, put together as
// main.cpp does it and driven against the simulated unit: the question
// before an earlier recording's files are written over, and the default
// name a recording takes when the save dialog was cancelled.

#include "ProgramHarness.h"

#include "tavoservice/CLanguage.h"

#include "platform/Clock.h"
#include "platform/tests/FullDisk.h"
#include "recording/CsvRecordingReader.h"
#include "recording/RecordingFileName.h"
#include "recording/tests/NoLocks.h"
#include "recording/tests/RecordingNameTesting.h"
#include "recording/tests/RenameSeam.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <optional>

using namespace tavoservice;
using namespace tavoservice::test;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A simulated unit over TCP, one unit answering as slave 1.
bool startUnit(tavo::UnitSimulatorThread& sim)
{
    if (!sim.Start(tavo::UnitSimulatorThread::Transport::Tcp))
        return false;
    sim.Sim().SetUnit(1, tavo::SimUnit());
    return true;
}

}  // namespace

class RecordingNamesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_files;  // where the recordings go

    QString file(const QString& name) const { return m_files.filePath(name); }

    // Window w of the program connects to the unit; the save dialog takes
    // the answers given before.
    static void startRecording(TmdiSubWindow* w, tavo::UnitSimulatorThread& sim)
    {
        tavo::testing::ChooseTcp(*w, sim.TcpPort());
        w->cmdEstablishConnection->click();
    }

    // The window closes (Yes to its question) and its last save is written.
    static void closeWindow(ProgramHarness& h, TmdiSubWindow* w)
    {
        h.dialogs.AnswerButton(0);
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

    // typedNameOverLaterParts for its row, with the recording key or
    // without; *done once it went through.
    void startOverLaterParts(bool key, bool* done)
    {
        QFETCH(bool, folderIsUsers);
        QFETCH(int, folderMode);
        QFETCH(QStringList, files);
        QFETCH(bool, asRoot);
        QFETCH(int, refused);
        QFETCH(QString, refusedFile);
        // A .qlm is no obstacle to a recording that writes none.
        if (!key && refusedFile.endsWith(QStringLiteral(".qlm")))
            refused = 0;
        std::optional<NoRecordingKey> noKey;
        if (!key)
            noKey.emplace();
        const tavo::testing::EarlierPartsOfAUser earlier(folderIsUsers, folderMode, files);
        if (!earlier.Made())
            QSKIP(qPrintable(earlier.WhyNotMade()));
        const QStringList before = earlier.Entries();
        tavo::UnitSimulatorThread sim;
        QVERIFY(startUnit(sim));
        ProgramHarness h;
        TmdiSubWindow* w = recordDataForAnyUser(h);
        QVERIFY(w);
        const QString recorded = refused != 0 ? earlier.Instead() : earlier.Name();
        recordOverEarlier(h, w, sim, earlier, refused, asRoot);
        if (QTest::currentTestFailed())
            return;
        const QString told = toldAtTheStart(earlier.File(refusedFile), refused);
        QCOMPARE(h.dialogs.Messages(), (QStringList{told, QStringLiteral("Really close data channel 1?")}));
        QCOMPARE(h.Asked(QString(), QStringLiteral("save")), refused != 0 ? 2 : 1);
        QVERIFY(isRecording(recorded + QStringLiteral("_11.csv")));
        QCOMPARE(QFileInfo(recorded + QStringLiteral("_11.qlm")).size() > 0, key);
        // Written over or made: the first files the recording writes, where
        // it was asked; nothing else of the earlier recording.
        QStringList written;
        if (refused == 0) {
            written << QStringLiteral("mine_11.csv");
            if (key)
                written << QStringLiteral("mine_11.qlm");
        }
        QCOMPARE(earlier.Changed(written), QString());
        QStringList entries = before + written;
        entries.removeDuplicates();
        entries.sort();
        QCOMPARE(earlier.Entries(), entries);
        *done = true;
    }

private slots:
    void initTestCase()
    {
        tavo::SetTimeScale(0.25);
        QVERIFY(m_files.isValid());
    }

    // The start asks before the recording is written over any file of an
    // earlier recording under the same name in this window: its first or a
    // later part, .qlm or .csv, whether the earlier recording had a key or
    // came from TavoLight (a .csv alone). No shows the dialog again and
    // leaves the earlier files as they were; Yes keeps the name.
    void existingRecordingIsAskedAbout_data()
    {
        QTest::addColumn<QStringList>("earlier");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("key");
        QTest::addColumn<int>("answer");  // -1: not asked; 0 Yes, 1 No
        QTest::addColumn<QStringList>("written");
        QTest::newRow("first .csv, no key") << QStringList{"plain_11.csv"} << "plain" << false << 1
                                            << QStringList{"plain-new_11.csv"};
        QTest::newRow("first .csv, key") << QStringList{"keyed_11.csv"} << "keyed" << true << 1
                                         << QStringList{"keyed-new_11.qlm", "keyed-new_11.csv"};
        QTest::newRow("first .qlm") << QStringList{"qlm_11.qlm"} << "qlm" << true << 1
                                    << QStringList{"qlm-new_11.qlm", "qlm-new_11.csv"};
        QTest::newRow("later .csv part") << QStringList{"later_12.csv"} << "later" << false << 1
                                         << QStringList{"later-new_11.csv"};
        QTest::newRow("later .qlm part") << QStringList{"long_110.qlm"} << "long" << true << 1
                                         << QStringList{"long-new_11.qlm", "long-new_11.csv"};
        QTest::newRow("typed with .csv") << QStringList{"run_11.csv"} << "run.csv" << true << 1
                                         << QStringList{"run-new_11.qlm", "run-new_11.csv"};
        QTest::newRow("later part, Yes") << QStringList{"yes_12.qlm"} << "yes" << true << 0
                                         << QStringList{"yes_11.qlm", "yes_11.csv"};
        QTest::newRow("other window and other names")
            << QStringList{"apart_21.csv", "apart_21.qlm", "apart_10.csv", "apart2_11.csv", "apart_11.csv.qlm"}
            << "apart" << true << -1 << QStringList{"apart_11.qlm", "apart_11.csv"};
        QTest::newRow("nothing there") << QStringList{} << "fresh" << false << -1 << QStringList{"fresh_11.csv"};
    }

    void existingRecordingIsAskedAbout()
    {
        QFETCH(QStringList, earlier);
        QFETCH(QString, chosen);
        QFETCH(bool, key);
        QFETCH(int, answer);
        QFETCH(QStringList, written);
        std::optional<NoRecordingKey> noKey;
        if (!key)
            noKey.emplace();
        const QByteArray earlierBytes = "$;earlier recording\r\n";
        for (const QString& name : earlier) {
            QFile f(file(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(earlierBytes);
        }
        tavo::UnitSimulatorThread sim;
        QVERIFY(startUnit(sim));
        ProgramHarness h;
        h.Start();
        TmdiSubWindow* w = h.RecordData();
        QVERIFY(w);
        h.dialogs.AnswerFile(file(chosen));
        if (answer >= 0)
            h.dialogs.AnswerButton(answer);
        const QString instead = QFileInfo(chosen).baseName() + QStringLiteral("-new");
        if (answer == 1)
            h.dialogs.AnswerFile(file(instead));
        startRecording(w, sim);
        QVERIFY(h.WaitRecording(w));

        const QString question = CLanguage::GetText(CLanguage::kEnglish, 333);
        QCOMPARE(h.Asked(question), answer >= 0 ? 1 : 0);
        QCOMPARE(h.Asked(QString(), QStringLiteral("save")), answer == 1 ? 2 : 1);
        QCOMPARE(w->SavePath, file(answer == 1 ? instead : QFileInfo(chosen).baseName()));
        // A name with nothing there is taken at the start: its first .csv
        // is there before any save.
        if (answer != 0) {
            const QFileInfo taken(file(written.constLast()));
            QVERIFY2(taken.isFile() && taken.size() == 0, qPrintable(taken.filePath()));
        }
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w) > 1, kBound);
        closeWindow(h, w);

        for (const QString& name : written)
            if (name.endsWith(QStringLiteral(".csv")))
                QVERIFY2(isRecording(file(name)), qPrintable(name));
            else
                QVERIFY2(QFileInfo(file(name)).size() > 0, qPrintable(name));
        for (const QString& name : earlier)
            if (!written.contains(name))
                QVERIFY2(bytesOf(file(name)) == earlierBytes, qPrintable(name));
    }

    // A recording whose save dialog was cancelled takes a default name in
    // the documents folder that is its own from the start: neither another
    // window nor another program recording there meanwhile gets it, and a
    // name another program holds is left to it.
    void defaultNamesAfterACancel()
    {
        const tavo::testing::OtherHome home;
        QVERIFY(QDir().mkpath(home.Documents()));
        const QDir documents(home.Documents());
        // Another program's recording under the first default name, not
        // saved yet: its recorder holds the name.
        const QString others = documents.filePath(QStringLiteral("default_11.csv"));
        tavo::RecordingNameReservation othersName;
        QCOMPARE(othersName.Take(others), 0);
        tavo::UnitSimulatorThread simA, simB;
        QVERIFY(startUnit(simA));
        QVERIFY(startUnit(simB));
        ProgramHarness h;
        h.Start();
        TmdiSubWindow* w1 = h.RecordData();
        QVERIFY(w1);
        startRecording(w1, simA);
        QVERIFY(h.WaitRecording(w1));
        TmdiSubWindow* w2 = h.RecordData();
        QVERIFY(w2);
        startRecording(w2, simB);
        QVERIFY(h.WaitRecording(w2));
        QCOMPARE(h.Asked(QString(), QStringLiteral("save")), 2);

        QCOMPARE(w1->SavePath, documents.filePath(QStringLiteral("default2")));
        QCOMPARE(w2->SavePath, documents.filePath(QStringLiteral("default3")));
        // Each name is taken before any save: its first file is there.
        for (const char* name : {"default2_11.csv", "default3_21.csv"}) {
            const QFileInfo reserved(documents.filePath(QLatin1String(name)));
            QVERIFY2(reserved.isFile() && reserved.size() == 0, name);
        }

        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w1) > 1 && ProgramHarness::Points(w2) > 1, kBound);
        closeWindow(h, w1);
        closeWindow(h, w2);
        for (const char* name : {"default2_11.csv", "default3_21.csv"})
            QVERIFY2(isRecording(documents.filePath(QLatin1String(name))), name);
        for (const char* name : {"default2_11.qlm", "default3_21.qlm"})
            QVERIFY2(QFileInfo(documents.filePath(QLatin1String(name))).size() > 0, name);
        const QFileInfo left(others);
        QVERIFY(left.isFile() && left.size() == 0);
    }

    // A typed name is the recording's from its start to its end: another
    // recorder, TavoLight or another TavoService, recording under it in the
    // same window number, before or after its saves, and whether it took a
    // free name or one whose earlier files the user agreed to write over,
    // is never offered for writing over. The start tells that another
    // recording writes the file and shows the dialog again; both recordings
    // are whole at their end, the earlier files as they were.
    void typedNameHeldByAnotherRecorder_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("seriesInFile");
        QTest::addColumn<bool>("timeAsNumber");
        QTest::addColumn<bool>("earlierFiles");  // the other recorder was asked, and said Yes
        QTest::addColumn<bool>("savedFirst");
        const QString light = QStringLiteral(TAVOLIGHT_RECORDER);
        const QString service = QCoreApplication::applicationFilePath();
        QTest::newRow("TavoLight records first") << light << 24 << true << false << false;
        QTest::newRow("TavoService records first") << service << 59 << false << false << false;
        QTest::newRow("TavoLight has saved") << light << 24 << true << false << true;
        QTest::newRow("TavoLight after Yes over earlier parts") << light << 24 << true << true << true;
        QTest::newRow("TavoService after Yes over earlier parts") << service << 59 << false << true << false;
        QTest::newRow("TavoService after Yes, saved") << service << 59 << false << true << true;
    }

    void typedNameHeldByAnotherRecorder()
    {
        QFETCH(QString, program);
        QFETCH(int, seriesInFile);
        QFETCH(bool, timeAsNumber);
        QFETCH(bool, earlierFiles);
        QFETCH(bool, savedFirst);
        const NoRecordingKey noKey;
        const tavo::testing::OtherHome home;
        const QString shared = file(QStringLiteral("shared-%1-%2").arg(QTest::currentDataTag()).replace(u' ', u'-'));
        std::optional<tavo::testing::EarlierParts> earlier;
        if (earlierFiles)
            earlier.emplace(shared);
        tavo::testing::OtherRecorder first;
        QVERIFY2(first.Start(program, shared, home.Home()), qPrintable(program));
        QCOMPARE(first.Name(), shared);
        const QString firstFile = shared + QStringLiteral("_11.csv");
        QVERIFY(QFileInfo(firstFile).isFile());
        if (savedFirst) {
            QVERIFY(first.Save());
            QVERIFY(QFileInfo(firstFile).size() > 0);
        }

        tavo::UnitSimulatorThread sim;
        QVERIFY(startUnit(sim));
        ProgramHarness h;
        h.Start();
        TmdiSubWindow* w = h.RecordData();
        QVERIFY(w);
        h.dialogs.AnswerFile(shared);
        h.dialogs.AnswerFile(shared + QStringLiteral("2"));
        startRecording(w, sim);
        QVERIFY(h.WaitRecording(w));
        QCOMPARE(h.Asked(CLanguage::GetText(CLanguage::kEnglish, 333)), 0);
        QCOMPARE(h.dialogs.Messages(true),
                 QStringList{tavo::testing::NameRefusedMessage(firstFile, tavo::testing::kHeldByAnotherRecording)});
        QCOMPARE(h.Asked(QString(), QStringLiteral("save")), 2);
        QCOMPARE(w->SavePath, shared + QStringLiteral("2"));
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w) > 1, kBound);
        closeWindow(h, w);

        QVERIFY(first.Finish());
        tavo::CsvRecordingReader reader(seriesInFile);
        reader.SetTimeAsNumber(timeAsNumber);
        QCOMPARE(reader.Read(firstFile).status, tavo::CsvRecording::Status::Read);
        QVERIFY(isRecording(shared + QStringLiteral("2_11.csv")));
        if (earlier)
            QCOMPARE(earlier->Changed(), QString());
    }

    // A name whose first file cannot be made, or that stands taken by
    // something no recording can be written over, is told at the start,
    // with the system's reason, before anything is recorded (a long name
    // by its start and end); the dialog comes again, and the recording
    // takes the name given then.
    void nameThatCannotBeCreated_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("name too long") << QStringLiteral("long");
        QTest::newRow("folder without write permission") << QStringLiteral("locked");
        QTest::newRow("folder at the first file's name") << QStringLiteral("folder");
    }

    void nameThatCannotBeCreated()
    {
        QFETCH(QString, kind);
        const tavo::testing::ReadOnlyFolder locked;
        const QString chosen = kind == u"long"     ? file(QString(250, u'n'))
                               : kind == u"locked" ? locked.FilePath(QStringLiteral("run"))
                                                   : file(QStringLiteral("dir"));
        const QString firstFile = chosen + QStringLiteral("_11.csv");
        if (kind == u"folder")
            QVERIFY(QDir().mkpath(firstFile));
        const QString instead = QStringLiteral("instead-") + kind;
        const int error = kind == u"long" ? ENAMETOOLONG : kind == u"locked" ? EACCES : EISDIR;
        tavo::UnitSimulatorThread sim;
        QVERIFY(startUnit(sim));
        ProgramHarness h;
        h.Start();
        // Root may write anywhere: the window's file access is another
        // user's from the answer of the dialog to the message.
        const tavo::testing::NobodyFromAnswerToMessage nobody(h.dialogs, kind == u"locked");
        TmdiSubWindow* w = h.RecordData();
        QVERIFY(w);
        h.dialogs.AnswerFile(chosen);
        h.dialogs.AnswerFile(file(instead));
        startRecording(w, sim);
        QVERIFY(h.WaitRecording(w));

        QStringList asked;
        for (const auto& a : h.dialogs.asked)
            asked << a.kind + u':' + (a.kind == u"save" ? QString() : a.caption + u'|' + a.text);
        const QStringList expected{QStringLiteral("save:"),
                                   QStringLiteral("message:")
                                       + tavo::testing::NameRefusedMessage(
                                           firstFile, QString::fromLocal8Bit(std::strerror(error))),
                                   QStringLiteral("save:")};
        QCOMPARE(asked, expected);
        QCOMPARE(w->SavePath, file(instead));
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w) > 1, kBound);
        closeWindow(h, w);
        QVERIFY(isRecording(file(instead + QStringLiteral("_11.csv"))));
        QVERIFY(QDir(locked.Path()).isEmpty());
        if (kind == u"folder")
            QVERIFY(QDir(firstFile).isEmpty());
    }

    // A documents folder where no default name can be made (a read-only
    // file system): the cancelled dialog's default name is told at the
    // start with the system's reason and the dialog comes again; a name
    // given then records, a second cancel records nothing and the
    // connection ends as a failed one does, the window ready to connect
    // again.
    void defaultNameWhereNothingCanBeWritten_data()
    {
        QTest::addColumn<bool>("cancelledAgain");
        QTest::newRow("a name given then") << false;
        QTest::newRow("cancelled again") << true;
    }

    void defaultNameWhereNothingCanBeWritten()
    {
        QFETCH(bool, cancelledAgain);
        const tavo::testing::OtherHome home;
        const tavo::testing::ReadOnlyMount documents(home.Documents());
        tavo::UnitSimulatorThread sim;
        QVERIFY(startUnit(sim));
        ProgramHarness h;
        h.Start();
        const tavo::testing::NobodyFromAnswerToMessage nobody(h.dialogs, !documents.Mounted());
        TmdiSubWindow* w = h.RecordData();
        QVERIFY(w);
        const QString given = file(cancelledAgain ? QStringLiteral("connected-again")
                                                  : QStringLiteral("given-after-refused-default"));
        h.dialogs.AnswerFile(QString());  // cancelled
        if (!cancelledAgain)
            h.dialogs.AnswerFile(given);
        startRecording(w, sim);
        if (cancelledAgain) {
            QVERIFY(QTest::qWaitFor(
                [&] {
                    h.ConfirmIdentifications();
                    return w->ChannelLeftOver;
                },
                kBound));
            QCOMPARE(h.Asked(QString(), QStringLiteral("save")), 2);
            QVERIFY(!w->RecordingRunning);
            QVERIFY(w->cmdEstablishConnection->isEnabled());
            QVERIFY(QDir(home.Documents()).isEmpty());
            // The window connects again.
            h.dialogs.AnswerFile(given);
            startRecording(w, sim);
        }
        QVERIFY(h.WaitRecording(w));
        QCOMPARE(h.dialogs.Messages(true),
                 QStringList{tavo::testing::NameRefusedMessage(
                     QDir(home.Documents()).filePath(QStringLiteral("default_11.csv")), documents.Reason())});
        QCOMPARE(h.Asked(QString(), QStringLiteral("save")), cancelledAgain ? 3 : 2);
        QCOMPARE(w->SavePath, given);
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w) > 1, kBound);
        closeWindow(h, w);
        QVERIFY(isRecording(given + QStringLiteral("_11.csv")));
        QVERIFY(QDir(home.Documents()).isEmpty());
    }

    // A file system without locks (a network file system without its lock
    // service): the start takes its name by making its first file alone,
    // at once; a cancelled dialog's default name is found at once with one
    // file made, and a typed name with nothing there is not asked about.
    void nameTakenWhereTheFileSystemHasNoLocks_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::newRow("dialog cancelled") << false;
        QTest::newRow("name typed") << true;
    }

    void nameTakenWhereTheFileSystemHasNoLocks()
    {
        QFETCH(bool, typed);
        const tavo::testing::OtherHome home;
        QVERIFY(QDir().mkpath(home.Documents()));
        const QDir documents(home.Documents());
        const tavo::testing::NoLocks noLocks;
        tavo::UnitSimulatorThread sim;
        QVERIFY(startUnit(sim));
        ProgramHarness h;
        h.Start();
        TmdiSubWindow* w = h.RecordData();
        QVERIFY(w);
        if (typed)
            h.dialogs.AnswerFile(documents.filePath(QStringLiteral("typed")));
        startRecording(w, sim);
        QVERIFY(h.WaitRecording(w));
        QCOMPARE(h.dialogs.Messages(), QStringList());
        QCOMPARE(h.Asked(QString(), QStringLiteral("save")), 1);
        const QString name = typed ? QStringLiteral("typed") : QStringLiteral("default");
        QCOMPARE(w->SavePath, documents.filePath(name));
        QCOMPARE(documents.entryList(QDir::Files), QStringList{name + QStringLiteral("_11.csv")});
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w) > 1, kBound);
        closeWindow(h, w);
        QVERIFY(isRecording(documents.filePath(name + QStringLiteral("_11.csv"))));
    }

    // A default name's first files left behind by a recorder that is gone:
    // this window's is held as it is and records; another window's is
    // removed only while it is that very file, so a recording moved into
    // its place at that moment stays whole, and the start takes the next
    // name.
    void fileLeftBehindAtTheStart_data() { tavo::testing::LeftBehindAtTheStartRows(); }

    void fileLeftBehindAtTheStart()
    {
        QFETCH(QString, leftBehindName);
        QFETCH(bool, movedOverIt);
        const tavo::testing::OtherHome home;
        const QDir documents(home.Documents());
        const tavo::testing::LeftBehindFile left(home, leftBehindName);
        QVERIFY(left.Made());
        const QByteArray recording = left.Recording();
        if (movedOverIt)
            tavo::testing::ReplaceBeforeRename(left.File(), left.Moved());
        const int before = tavo::testing::ReplacedBeforeRename();
        tavo::UnitSimulatorThread sim;
        QVERIFY(startUnit(sim));
        ProgramHarness h;
        h.Start();
        TmdiSubWindow* w = h.RecordData();
        QVERIFY(w);
        startRecording(w, sim);  // the dialog cancelled
        QVERIFY(h.WaitRecording(w));
        QCOMPARE(tavo::testing::ReplacedBeforeRename(), before + (movedOverIt ? 1 : 0));
        const QString name = movedOverIt ? QStringLiteral("default2") : QStringLiteral("default");
        QCOMPARE(w->SavePath, documents.filePath(name));
        if (movedOverIt)
            QCOMPARE(bytesOf(left.File()), recording);
        else
            QCOMPARE(tavo::testing::InodeOf(left.File()), left.Inode());
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w) > 1, kBound);
        closeWindow(h, w);
        const QString recorded = documents.filePath(name + QStringLiteral("_11.csv"));
        QVERIFY(isRecording(recorded));
        if (movedOverIt)
            QCOMPARE(bytesOf(left.File()), recording);
        // Beside the recording's own files, nothing: no file hidden.
        QCOMPARE(tavo::testing::EntriesBesideRecording(documents, name),
                 movedOverIt ? QStringList{leftBehindName} : QStringList());
    }

    // A default name's first file left behind by a recorder of another
    // user (root's) is never taken over: where the user may, it is
    // removed and the name taken anew; where the folder does not let the
    // user (the sticky bit), it stays and the next name is taken. Either
    // way the recording saves whole.
    void fileOfAnotherUserLeftBehindAtTheStart_data() { tavo::testing::AnotherUsersFileLeftBehind::Rows(); }

    void fileOfAnotherUserLeftBehindAtTheStart()
    {
        QFETCH(bool, sticky);
        QFETCH(QString, taken);
        const tavo::testing::OtherHome home;
        const QDir documents(home.Documents());
        const tavo::testing::AnotherUsersFileLeftBehind left(home, sticky);
        if (!left.Made())
            QSKIP(qPrintable(left.WhyNotMade()));
        tavo::UnitSimulatorThread sim;
        QVERIFY(startUnit(sim));
        ProgramHarness h;
        TmdiSubWindow* w = recordDataForAnyUser(h);
        QVERIFY(w);
        {
            tavo::testing::ProcessAsNobody nobody;
            QVERIFY(nobody.Changed());
            startRecording(w, sim);  // the dialog cancelled
            QVERIFY(h.WaitRecording(w));
            QCOMPARE(w->SavePath, documents.filePath(taken));
            QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w) > 1, kBound);
            closeWindow(h, w);
        }
        // The question to close the window; no save refused.
        QCOMPARE(h.dialogs.Messages(), QStringList{QStringLiteral("Really close data channel 1?")});
        const QString recorded = documents.filePath(taken + QStringLiteral("_11.csv"));
        QVERIFY(isRecording(recorded));
        QCOMPARE(left.Unexpected(taken), QString());
    }

    // A typed name over an earlier recording is asked about only where the
    // recording's saves could replace its files: its first .csv, and its
    // first .qlm where the recording key is set (without it no .qlm is
    // written, and one there is left alone). Where the user may not write
    // into the folder, or the sticky bit keeps another user's file, the
    // start tells the file and the reason at once, no question asked, the
    // earlier files as they were, and the dialog comes again. Elsewhere the
    // user is asked and the recording saved over the earlier one whole.
    void typedNameOverFilesTheSavesCannotReplace_data()
    {
        using Earlier = tavo::testing::EarlierRecordingOfAUser;
        Earlier::Columns();
        QTest::addColumn<bool>("key");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("refusedFile");
        const QStringList csv{QStringLiteral("mine_11.csv")}, qlm{QStringLiteral("mine_11.qlm")}, both = csv + qlm;
        Earlier::Row("no key, the user's own, in another user's folder", false, 0755, true, 0644, EACCES)
            << false << csv << csv[0];
        Earlier::Row("no key, another user's, in a shared folder with the sticky bit", false, 01777, false, 0666, EPERM)
            << false << csv << csv[0];
        Earlier::Row("no key, the user's own, in the user's own folder", true, 0755, true, 0644, 0) << false << csv
                                                                                                 << QString();
        Earlier::Row("no key, another user's, in a shared folder", false, 0777, false, 0666, 0) << false << csv
                                                                                             << QString();
        Earlier::Row("no key, the user's own, in a shared folder with the sticky bit", false, 01777, true, 0644, 0)
            << false << csv << QString();
        Earlier::Row("no key, another user's .qlm alone, in a shared folder with the sticky bit", false, 01777, false,
                     0666, 0)
            << false << qlm << QString();
        Earlier::Row("key, the user's own .qlm alone, in another user's folder", false, 0755, true, 0644, EACCES)
            << true << qlm << qlm[0];
        Earlier::Row("key, another user's .qlm alone, in a shared folder with the sticky bit", false, 01777, false,
                     0666, EPERM)
            << true << qlm << qlm[0];
        Earlier::Row("key, another user's, in a shared folder with the sticky bit", false, 01777, false, 0666, EPERM)
            << true << both << csv[0];
        Earlier::Row("key, another user's, in a shared folder", false, 0777, false, 0666, 0) << true << both
                                                                                          << QString();
        Earlier::Row("key, the user's own, in a shared folder with the sticky bit", false, 01777, true, 0644, 0)
            << true << both << QString();
    }

    void typedNameOverFilesTheSavesCannotReplace()
    {
        QFETCH(bool, folderIsUsers);
        QFETCH(int, folderMode);
        QFETCH(bool, fileIsUsers);
        QFETCH(int, fileMode);
        QFETCH(int, refused);
        QFETCH(bool, key);
        QFETCH(QStringList, files);
        QFETCH(QString, refusedFile);
        std::optional<NoRecordingKey> noKey;
        if (!key)
            noKey.emplace();
        const tavo::testing::EarlierRecordingOfAUser earlier(folderIsUsers, folderMode, fileIsUsers, fileMode, files);
        if (!earlier.Made())
            QSKIP(qPrintable(earlier.WhyNotMade()));
        tavo::UnitSimulatorThread sim;
        QVERIFY(startUnit(sim));
        ProgramHarness h;
        TmdiSubWindow* w = recordDataForAnyUser(h);
        QVERIFY(w);
        const QString recorded = refused != 0 ? earlier.Instead() : earlier.Name();
        recordOverEarlier(h, w, sim, earlier, refused, false);
        if (QTest::currentTestFailed())
            return;
        const QString told = toldAtTheStart(earlier.File(refusedFile), refused);
        QCOMPARE(h.dialogs.Messages(), (QStringList{told, QStringLiteral("Really close data channel 1?")}));
        QVERIFY(isRecording(recorded + QStringLiteral("_11.csv")));
        if (key)
            QVERIFY(QFileInfo(recorded + QStringLiteral("_11.qlm")).size() > 0);
        // Written over: the files the recording writes, where it was asked.
        QStringList writtenOver;
        if (refused == 0)
            writtenOver << QStringLiteral("mine_11.csv") << (key ? QStringLiteral("mine_11.qlm") : QString());
        for (const QString& name : files)
            QCOMPARE(earlier.Changed({name}), writtenOver.contains(name) ? name : QString());
        QStringList entries = files;
        if (refused == 0)
            entries << writtenOver;
        entries.removeDuplicates();
        entries.removeAll(QString());
        entries.sort();
        QCOMPARE(earlier.Entries(), entries);
    }

    // A typed name is checked over every file the recording would write,
    // not only its first ones: each part of an earlier recording under the
    // name in this window (the later ones are written after 12 hours
    // without a question), its .csv, and its .qlm where the recording key
    // is set (without the key no .qlm is written, and one there is left
    // alone), and a first file that could not be made. One the saves could
    // not replace (another user's under the sticky bit, one in a folder the
    // user may not write into, a symbolic link, which not even root's saves
    // write through) is told at once with the file and the reason, no
    // question asked, the earlier files and a link's target as they were,
    // and the dialog comes again. Elsewhere the user is asked and the
    // recording saved over the earlier one whole, its later parts as they
    // were. Every row is started with the key and without.
    void typedNameOverLaterParts_data()
    {
        tavo::testing::EarlierPartsOfAUser::Rows();
        QTest::newRow("another user's later .qlm part in a shared folder with the sticky bit")
            << false << 01777 << QStringList{"mine_12.qlm root 0666"} << false << EPERM << "mine_12.qlm";
        QTest::newRow("a later .qlm part that is a link, as root")
            << false << 0755 << QStringList{"mine_12.qlm link"} << true << ELOOP << "mine_12.qlm";
    }

    void typedNameOverLaterParts()
    {
        for (const bool key : {true, false}) {
            qInfo(key ? "with the recording key" : "without the recording key");
            bool done = false;
            startOverLaterParts(key, &done);
            if (!done)
                return;
        }
    }

    // A name given back after its last save removes only the file it
    // created: when another file took its place meanwhile (nothing was
    // saved, the disk is full), that file stays.
    void nameGivenBackKeepsAFileThatTookItsPlace_data() { tavo::testing::FileInPlaceOfAHeldNameRows(); }

    void nameGivenBackKeepsAFileThatTookItsPlace()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, renameFlags);
        std::optional<tavo::testing::NoRenameFlagsNorLinks> plain;
        if (!renameFlags)
            plain.emplace();
        tavo::testing_disk::FullDisk disk;
        tavo::UnitSimulatorThread sim;
        QVERIFY(startUnit(sim));
        ProgramHarness h;
        h.Start();
        TmdiSubWindow* w = h.RecordData();
        QVERIFY(w);
        h.dialogs.AnswerFile(disk.FilePath(QStringLiteral("run")));
        startRecording(w, sim);
        QVERIFY(h.WaitRecording(w));
        const QString taken = disk.FilePath(QStringLiteral("run_11.csv"));
        QCOMPARE(disk.Files(), QStringList{QStringLiteral("run_11.csv")});
        const ino_t otherInode = tavo::testing::PutFileInPlaceOf(taken, bytes);
        QVERIFY(otherInode != 0);
        disk.Fill();
        closeWindow(h, w);
        QVERIFY(h.Asked(disk.Reason(), QStringLiteral("notice")) + h.Asked(disk.Reason()) > 0);
        disk.Free();
        QCOMPARE(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("run_11.csv")});
        QCOMPARE(tavo::testing::InodeOf(taken), otherInode);
        QCOMPARE(bytesOf(taken), bytes);
    }

    // A default name whose recorder was killed before it gave the name
    // back is free again; while that recorder lives, it is not.
    void defaultNameOfAKilledRecorderIsTakenAgain()
    {
        const tavo::testing::OtherHome home;
        QVERIFY(QDir().mkpath(home.Documents()));
        const QDir documents(home.Documents());
        tavo::testing::OtherRecorder other;
        QVERIFY(other.Start(QCoreApplication::applicationFilePath(), QString(), home.Home()));
        QCOMPARE(other.Name(), documents.filePath(QStringLiteral("default")));

        tavo::UnitSimulatorThread simA, simB;
        QVERIFY(startUnit(simA));
        QVERIFY(startUnit(simB));
        ProgramHarness h;
        h.Start();
        TmdiSubWindow* w1 = h.RecordData();
        QVERIFY(w1);
        startRecording(w1, simA);  // the dialog cancelled
        QVERIFY(h.WaitRecording(w1));
        QCOMPARE(w1->SavePath, documents.filePath(QStringLiteral("default2")));

        other.Kill();
        QVERIFY(QFileInfo(documents.filePath(QStringLiteral("default_11.csv"))).isFile());
        TmdiSubWindow* w2 = h.RecordData();
        QVERIFY(w2);
        startRecording(w2, simB);
        QVERIFY(h.WaitRecording(w2));
        QCOMPARE(w2->SavePath, documents.filePath(QStringLiteral("default")));
        QVERIFY(!QFileInfo::exists(documents.filePath(QStringLiteral("default_11.csv"))));
        QVERIFY(QFileInfo(documents.filePath(QStringLiteral("default_21.csv"))).isFile());
    }

    // A recording under the default name that never saved (the disk is
    // full) leaves no empty file of that name behind.
    void defaultNameGivenBackWhenNothingWasSaved()
    {
        tavo::testing_disk::FullDisk disk;
        const tavo::testing::OtherHome home;
        QVERIFY(QFile::link(disk.Path(), home.Path(QStringLiteral("Documents"))));
        tavo::UnitSimulatorThread sim;
        QVERIFY(startUnit(sim));
        ProgramHarness h;
        h.Start();
        TmdiSubWindow* w = h.RecordData();
        QVERIFY(w);
        startRecording(w, sim);
        QVERIFY(h.WaitRecording(w));
        QCOMPARE(w->SavePath, QDir(home.Documents()).filePath(QStringLiteral("default")));
        QCOMPARE(disk.Files(), QStringList{QStringLiteral("default_11.csv")});

        disk.Fill();
        closeWindow(h, w);
        QVERIFY(h.Asked(disk.Reason(), QStringLiteral("notice")) + h.Asked(disk.Reason()) > 0);
        QCOMPARE(disk.Files(), QStringList());
    }
};

// Started as another recorder: TavoService records the unit under name
// (none: the dialog cancelled), and ends its recording as the user does.
int RecordAs(int argc, char** argv)
{
    tavo::SetTimeScale(0.25);
    const NoRecordingKey noKey;
    tavo::UnitSimulatorThread sim;
    ProgramHarness h;
    TmdiSubWindow* w = nullptr;
    return tavo::testing::RunAsOtherRecorder(
        argc, argv,
        [&](const QString& name) {
            if (!startUnit(sim))
                return QString();
            h.Start();
            w = h.RecordData();
            if (!w)
                return QString();
            if (!name.isEmpty())
                h.dialogs.AnswerFile(name);
            tavo::testing::ChooseTcp(*w, sim.TcpPort());
            w->cmdEstablishConnection->click();
            return h.WaitRecording(w) ? w->SavePath : QString();
        },
        [&] {
            // The save command, and the saves it hands over written.
            h.Main().mnuFileSaveItem->trigger();
            h.WaitForSaves();
            return QFileInfo(tavo::RecordingFileName(w->SavePath, QStringLiteral(".csv"), w->Tag(), 1)).size() > 0;
        },
        [&] {
            if (!QTest::qWaitFor([&] { return ProgramHarness::Points(w) > 1; }, kBound))
                return false;
            h.dialogs.AnswerButton(0);
            const bool closed = h.Main().SubWindow(w->Tag())->close();
            ProgramHarness::FlushDeletes();
            h.WaitForSaves();
            return closed;
        });
}

int main(int argc, char** argv)
{
    const ProgramTestEnvironment environment;
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], tavo::testing::kRecordAs) == 0)
        return RecordAs(argc, argv);
    RecordingNamesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "RecordingNamesTest.moc"
