// The recording's typed name at the channel window's start: files of an
// earlier recording asked about, a name another recorder holds, a name
// that cannot be made. Started with the other-recorder argument, the
// program is that other recorder: TavoLight recording a unit under a name.

#include "tavolight/tests/ChannelWindowFixture.h"

#include "recording/tests/RecordingNameTesting.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <optional>

using namespace tavolight;
using namespace tavolight::test;

class ChannelWindowNamesTest : public ChannelWindowFixture {
    Q_OBJECT

private slots:
    // The start asks before a recording is written over any file of an
    // earlier one under the same name in this window: its first part, a
    // later part, the name as the saves write it (".csv" typed twice
    // included). No shows the dialog again and leaves the earlier files
    // as they were; Yes keeps the name, and the question, the title and
    // the saves use the same one.
    void existingRecordingIsAskedAbout_data()
    {
        QTest::addColumn<QStringList>("earlier");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("answer");  // -1: not asked; 0 Yes, 1 No
        QTest::addColumn<QString>("written");
        QTest::newRow("first part") << QStringList{"kept_11.csv"} << "kept.csv" << 1 << "kept-new_11.csv";
        QTest::newRow("later part") << QStringList{"later_12.csv"} << "later" << 1 << "later-new_11.csv";
        QTest::newRow("tenth part") << QStringList{"tenth_110.csv"} << "tenth" << 1 << "tenth-new_11.csv";
        QTest::newRow("typed as x.csv.csv") << QStringList{"twice_11.csv.csv"} << "twice.csv.csv" << 1
                                            << "twice-new_11.csv";
        QTest::newRow("typed as x.csv.csv, Yes") << QStringList{"yes_12.csv.csv"} << "yes.csv.csv" << 0
                                                 << "yes_11.csv.csv";
        QTest::newRow("other window and other names")
            << QStringList{"apart_21.csv", "apart_10.csv", "apart_1.csv", "apart_11.csv.csv", "apart2_11.csv"}
            << "apart" << -1 << "apart_11.csv";
        QTest::newRow("nothing there") << QStringList{} << "fresh" << -1 << "fresh_11.csv";
    }

    void existingRecordingIsAskedAbout()
    {
        QFETCH(QStringList, earlier);
        QFETCH(QString, chosen);
        QFETCH(int, answer);
        QFETCH(QString, written);
        const QByteArray earlierBytes = "$;earlier recording\r\n";
        for (const QString& name : earlier) {
            QFile f(recordingPath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(earlierBytes);
        }
        tavo::UnitSimulatorThread& sim = startSim(true);
        dialogs->AnswerFile(recordingPath(chosen));
        if (answer >= 0)
            dialogs->AnswerButton(answer);
        if (answer == 1)
            dialogs->AnswerFile(recordingPath(QFileInfo(chosen).baseName() + QStringLiteral("-new")));
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        QStringList asked;
        for (const auto& a : dialogs->asked)
            asked << a.kind + u':' + (a.kind == u"save" ? QString() : a.text);
        QStringList expected{QStringLiteral("save:")};
        if (answer >= 0)
            expected << QStringLiteral("message:The file already exists. Do you want to overwrite it?");
        if (answer == 1)
            expected << QStringLiteral("save:");
        QCOMPARE(asked, expected);
        QCOMPARE(w->RecordingFileName, recordingPath(written));
        QCOMPARE(w->graDataGraph->TitleLines().value(1), QStringLiteral("Current file name: ") + written);
        QVERIFY(lines(w->memInfo).contains(recordingPath(written)));
        // A name with nothing there is taken at the start: its first file
        // is there before any save.
        if (answer != 0) {
            const QFileInfo taken(recordingPath(written));
            QVERIFY2(taken.isFile() && taken.size() == 0, qPrintable(taken.filePath()));
        }

        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);
        dialogs->AnswerButton(0);
        program->frame->SubWindow(1)->close();
        LightProgram::FlushDeletes();
        QVERIFY(!program->frame->ChannelWindow(1));
        tavo::CsvRecordingReader reader(24);
        reader.SetTimeAsNumber(true);
        QCOMPARE(reader.Read(recordingPath(written)).status, tavo::CsvRecording::Status::Read);
        for (const QString& name : earlier)
            if (name != written)
                QVERIFY2(bytesOf(recordingPath(name)) == earlierBytes, qPrintable(name));
    }

    // A typed name is the recording's from its start to its end: another
    // recorder, TavoService or another TavoLight, recording under it in the
    // same window number, before or after its saves, and whether it took a
    // free name or one whose earlier files the user agreed to write over,
    // is never offered for writing over. The start tells that another
    // recording writes the file and shows the dialog again; both recordings
    // are whole at their end, the earlier files as they were.
    void typedNameHeldByAnotherRecorder_data()
    {
        QTest::addColumn<QString>("recorder");
        QTest::addColumn<int>("seriesInFile");
        QTest::addColumn<bool>("timeAsNumber");
        QTest::addColumn<bool>("earlierFiles");  // the other recorder was asked, and said Yes
        QTest::addColumn<bool>("savedFirst");
        const QString service = QStringLiteral(TAVOSERVICE_RECORDER);
        const QString light = QCoreApplication::applicationFilePath();
        QTest::newRow("TavoService records first") << service << 59 << false << false << false;
        QTest::newRow("TavoLight records first") << light << 24 << true << false << false;
        QTest::newRow("TavoService has saved") << service << 59 << false << false << true;
        QTest::newRow("TavoService after Yes over earlier parts") << service << 59 << false << true << true;
        QTest::newRow("TavoLight after Yes over earlier parts") << light << 24 << true << true << false;
        QTest::newRow("TavoLight after Yes, saved") << light << 24 << true << true << true;
    }

    void typedNameHeldByAnotherRecorder()
    {
        QFETCH(QString, recorder);
        QFETCH(int, seriesInFile);
        QFETCH(bool, timeAsNumber);
        QFETCH(bool, earlierFiles);
        QFETCH(bool, savedFirst);
        QTemporaryDir home;
        const QString shared =
            recordingPath(QStringLiteral("shared-%1").arg(QString::fromLatin1(QTest::currentDataTag())).replace(u' ', u'-'));
        std::optional<tavo::testing::EarlierParts> earlier;
        if (earlierFiles)
            earlier.emplace(shared);
        tavo::testing::OtherRecorder first;
        QVERIFY2(first.Start(recorder, shared, home.path()), qPrintable(recorder));
        QCOMPARE(first.Name(), shared);
        const QString firstFile = shared + QStringLiteral("_11.csv");
        QVERIFY(QFileInfo(firstFile).isFile());
        if (savedFirst) {
            QVERIFY(first.Save());
            QVERIFY(QFileInfo(firstFile).size() > 0);
        }

        tavo::UnitSimulatorThread& sim = startSim(true);
        dialogs->AnswerFile(shared);
        dialogs->AnswerFile(shared + QStringLiteral("2"));
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        QStringList asked;
        for (const auto& a : dialogs->asked)
            asked << a.kind + u':' + (a.kind == u"save" ? QString() : a.caption + u'|' + a.text);
        QCOMPARE(asked, (QStringList{QStringLiteral("save:"),
                                     QStringLiteral("message:")
                                         + tavo::testing::NameRefusedMessage(
                                             firstFile, tavo::testing::kHeldByAnotherRecording),
                                     QStringLiteral("save:")}));
        QCOMPARE(w->RecordingFileName, shared + QStringLiteral("2_11.csv"));
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);
        closeWindow();
        QVERIFY(!program->frame->ChannelWindow(1));

        QVERIFY(first.Finish());
        tavo::CsvRecordingReader others(seriesInFile);
        others.SetTimeAsNumber(timeAsNumber);
        QCOMPARE(others.Read(firstFile).status, tavo::CsvRecording::Status::Read);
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
        const QString chosen = kind == u"long"     ? recordingPath(QString(250, u'n'))
                               : kind == u"locked" ? locked.FilePath(QStringLiteral("run"))
                                                   : recordingPath(QStringLiteral("dir"));
        const QString firstFile = chosen + QStringLiteral("_11.csv");
        if (kind == u"folder")
            QVERIFY(QDir().mkpath(firstFile));
        const QString instead = QStringLiteral("instead-") + kind;
        const int error = kind == u"long" ? ENAMETOOLONG : kind == u"locked" ? EACCES : EISDIR;
        // Root may write anywhere: the window's file access is another
        // user's from the answer of the dialog to the message.
        const tavo::testing::NobodyFromAnswerToMessage nobody(*dialogs, kind == u"locked");
        tavo::UnitSimulatorThread& sim = startSim(true);
        dialogs->AnswerFile(chosen);
        dialogs->AnswerFile(recordingPath(instead));
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        QStringList asked;
        for (const auto& a : dialogs->asked)
            asked << a.kind + u':' + (a.kind == u"save" ? QString() : a.caption + u'|' + a.text);
        QCOMPARE(asked, (QStringList{QStringLiteral("save:"),
                                     QStringLiteral("message:")
                                         + tavo::testing::NameRefusedMessage(
                                             firstFile, QString::fromLocal8Bit(std::strerror(error))),
                                     QStringLiteral("save:")}));
        QCOMPARE(w->RecordingFileName, recordingPath(instead + QStringLiteral("_11.csv")));
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);
        closeWindow();
        QVERIFY(isRecording(recordingPath(instead + QStringLiteral("_11.csv"))));
        QVERIFY(QDir(locked.Path()).isEmpty());
        if (kind == u"folder")
            QVERIFY(QDir(firstFile).isEmpty());
    }
};

// Started as another recorder: TavoLight records the unit under name
// (none: the dialog cancelled), and ends its recording as the user does.
int RecordAs(int argc, char** argv)
{
    tavo::SetTimeScale(0.25);
    tavo::ScriptedDialogs dialogs;
    tavo::UnitSimulatorThread sim;
    std::unique_ptr<LightProgram> program;
    std::unique_ptr<UserAtTheWindows> user;
    TmdiSubWindow* w = nullptr;
    QTemporaryDir launcher;
    return tavo::testing::RunAsOtherRecorder(
        argc, argv,
        [&](const QString& name) {
            if (!sim.Start(tavo::UnitSimulatorThread::Transport::Tcp))
                return QString();
            sim.Sim().SetUnit(1, tavo::SimUnit());
            program = std::make_unique<LightProgram>(QStringLiteral("record"), QStringLiteral("en_US"),
                                                     launcher.path() + u'/');
            program->Start();
            user = std::make_unique<UserAtTheWindows>(program->frame.get());
            w = program->Window();
            if (!name.isEmpty())
                dialogs.AnswerFile(name);
            tavo::testing::ChooseTcp(*w, sim.TcpPort());
            w->cmbActual->setCurrentIndex(0);  // 3 s
            w->cmdEstablishConnection->click();
            return QTest::qWaitFor([&] { return w->Recording; }, kBound) ? w->FilePath : QString();
        },
        [&] {
            // The save command.
            program->frame->mnuFileSaveItem->trigger();
            return QFileInfo(w->RecordingFileName).size() > 0;
        },
        [&] {
            if (!QTest::qWaitFor([&] { return w->graDataGraph->Series(0)->Count() > 1; }, kBound))
                return false;
            dialogs.AnswerButton(0);
            const bool closed = program->frame->SubWindow(1)->close();
            LightProgram::FlushDeletes();
            return closed && !program->frame->ChannelWindow(1);
        });
}

int main(int argc, char** argv)
{
    return RunChannelWindowTest<ChannelWindowNamesTest>(argc, argv, RecordAs);
}

#include "ChannelWindowNamesTest.moc"
