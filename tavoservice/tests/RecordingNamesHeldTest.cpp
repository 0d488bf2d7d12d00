// The names of TavoService's recordings against other recorders, put
// together as main.cpp does it and driven against the simulated unit: a
// typed name another recorder holds (TavoLight, or this program started as
// a recorder) and a default name whose recorder was killed. Started with
// kRecordAs, the program is that other recorder, for these tests and for
// TavoLight's.

#include "RecordingNamesFixture.h"

#include "recording/RecordingFileName.h"

using namespace tavoservice;
using namespace tavoservice::test;

class RecordingNamesHeldTest : public RecordingNamesFixture {
    Q_OBJECT

private slots:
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
    return RecordingNamesMain<RecordingNamesHeldTest>(argc, argv, RecordAs);
}

#include "RecordingNamesHeldTest.moc"
