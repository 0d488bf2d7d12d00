// The default names TavoService's recordings take when the save dialog was
// cancelled, put together as main.cpp does it and driven against the
// simulated unit: a name of their own from the start, files left behind
// by recorders that are gone, and documents folders where no name can be
// made or no lock be taken.

#include "RecordingNamesFixture.h"

#include "recording/RecordingFileName.h"
#include "recording/tests/NoLocks.h"
#include "recording/tests/RenameSeam.h"

using namespace tavoservice;
using namespace tavoservice::test;

class RecordingNamesDefaultTest : public RecordingNamesFixture {
    Q_OBJECT

private slots:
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
};

int main(int argc, char** argv)
{
    return RecordingNamesMain<RecordingNamesDefaultTest>(argc, argv);
}

#include "RecordingNamesDefaultTest.moc"
