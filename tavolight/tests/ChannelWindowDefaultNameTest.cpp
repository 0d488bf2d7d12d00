// The recording's default name (the save dialog cancelled) and the name
// given back at the end: where nothing can be written, without locks,
// over files left behind by a recorder that is gone.

#include "tavolight/tests/ChannelWindowFixture.h"

#include "platform/tests/FullDisk.h"
#include "recording/tests/NoLocks.h"
#include "recording/tests/RecordingNameTesting.h"
#include "recording/tests/RenameSeam.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

using namespace tavolight;
using namespace tavolight::test;

class ChannelWindowDefaultNameTest : public ChannelWindowFixture {
    Q_OBJECT

private slots:
    void serialNumberAskedAndDefaultName()
    {
        tavo::SimUnit unit;
        unit.Unanswered = {"F"};
        tavo::UnitSimulatorThread& sim = startSim(true, unit);
        QTemporaryDir home;
        qputenv("HOME", home.path().toLocal8Bit());
        // The dialog cancelled twice: each recording gets a name of its own.
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        QVERIFY2(user->Failure().isEmpty(), qPrintable(user->Failure()));
        QCOMPARE(user->serialDialogs, 1);
        QCOMPARE(w->SerialNumber, 42);
        // An unanswered identification frame over TCP asks for a notice the
        // table has no text for: no empty box is shown.
        QCOMPARE(dialogs->asked.at(0).kind, QStringLiteral("save"));
        QVERIFY(dialogs->asked.at(0).text.endsWith(QStringLiteral("/42")));
        QVERIFY(w->FilePath.endsWith(QStringLiteral("/default")));
        // The name is the recording's from its start: its first file is
        // there before any save, so no other recorder takes it meanwhile.
        const QFileInfo reserved(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                     .filePath(QStringLiteral("default_11.csv")));
        QVERIFY(reserved.isFile());
        QCOMPARE(reserved.size(), 0);
        dialogs->AnswerButton(0);
        program->frame->SubWindow(1)->close();
        LightProgram::FlushDeletes();
        QVERIFY(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).exists(QStringLiteral("default_11.csv")));
        cleanup();
        init();
        tavo::UnitSimulatorThread& sim2 = startSim(true, unit);
        w = connectTo(sim2, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        QVERIFY(w->FilePath.endsWith(QStringLiteral("/default2")));
    }

    // A recording under the default name that never saved (the disk is
    // full) leaves no empty file of that name behind.
    void defaultNameGivenBackWhenNothingWasSaved()
    {
        tavo::testing_disk::FullDisk disk;
        QTemporaryDir home;
        QVERIFY(QFile::link(disk.Path(), home.filePath(QStringLiteral("Documents"))));
        const QByteArray homeBefore = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        const auto restoreHome = qScopeGuard([homeBefore] { qputenv("HOME", homeBefore); });
        tavo::UnitSimulatorThread& sim = startSim(true);
        TmdiSubWindow* w = connectTo(sim, true);  // the save dialog cancelled
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        QCOMPARE(w->FilePath, QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                  .filePath(QStringLiteral("default")));
        QCOMPARE(disk.Files(), QStringList{QStringLiteral("default_11.csv")});

        disk.Fill();
        dialogs->AnswerButton(0);  // yes, close
        dialogs->AnswerButton(0);  // OK to the failure
        dialogs->AnswerButton(0);  // close all the same
        program->frame->SubWindow(1)->close();
        LightProgram::FlushDeletes();
        QVERIFY(!program->frame->ChannelWindow(1));
        QVERIFY2(messages().join(u'\n').contains(disk.Reason()), qPrintable(messages().join(u'\n')));
        QCOMPARE(disk.Files(), QStringList());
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
        const tavo::testing::NobodyFromAnswerToMessage nobody(*dialogs, !documents.Mounted());
        tavo::UnitSimulatorThread& sim = startSim(true);
        const QString given = recordingPath(cancelledAgain ? QStringLiteral("connected-again")
                                                           : QStringLiteral("given-after-refused-default"));
        dialogs->AnswerFile(QString());  // cancelled
        if (!cancelledAgain)
            dialogs->AnswerFile(given);
        TmdiSubWindow* w = connectTo(sim, true);
        const auto saveDialogs = [this] {
            return std::count_if(dialogs->asked.begin(), dialogs->asked.end(),
                                 [](const auto& a) { return a.kind == u"save"; });
        };
        if (cancelledAgain) {
            QTRY_VERIFY_WITH_TIMEOUT(w->ChannelStopped, kBound);
            QCOMPARE(saveDialogs(), 2);
            QVERIFY(!w->Recording);
            QVERIFY(w->cmdEstablishConnection->isEnabled());
            QVERIFY(QDir(home.Documents()).isEmpty());
            // The window connects again.
            dialogs->AnswerFile(given);
            w->cmdEstablishConnection->click();
        }
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        QCOMPARE(dialogs->Messages(true),
                 QStringList{tavo::testing::NameRefusedMessage(
                     QDir(home.Documents()).filePath(QStringLiteral("default_11.csv")), documents.Reason())});
        QCOMPARE(saveDialogs(), cancelledAgain ? 3 : 2);
        QCOMPARE(w->RecordingFileName, given + QStringLiteral("_11.csv"));
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);
        closeWindow();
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
        const QDir documents(home.Documents());
        QVERIFY(documents.mkpath(QStringLiteral(".")));
        const tavo::testing::NoLocks noLocks;
        tavo::UnitSimulatorThread& sim = startSim(true);
        if (typed)
            dialogs->AnswerFile(documents.filePath(QStringLiteral("typed")));
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        QCOMPARE(messages(), QStringList());
        const QString name = (typed ? QStringLiteral("typed") : QStringLiteral("default")) + QStringLiteral("_11.csv");
        QCOMPARE(w->RecordingFileName, documents.filePath(name));
        QCOMPARE(documents.entryList(QDir::Files), QStringList{name});
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);
        closeWindow();
        QVERIFY(isRecording(documents.filePath(name)));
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
        tavo::UnitSimulatorThread& sim = startSim(true);
        TmdiSubWindow* w = connectTo(sim, true);  // the dialog cancelled
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        QCOMPARE(tavo::testing::ReplacedBeforeRename(), before + (movedOverIt ? 1 : 0));
        const QString name = movedOverIt ? QStringLiteral("default2") : QStringLiteral("default");
        QCOMPARE(w->FilePath, documents.filePath(name));
        if (movedOverIt)
            QCOMPARE(bytesOf(left.File()), recording);
        else
            QCOMPARE(tavo::testing::InodeOf(left.File()), left.Inode());
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);
        closeWindow();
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
        tavo::UnitSimulatorThread& sim = startSim(true);
        {
            tavo::testing::ProcessAsNobody nobody;
            QVERIFY(nobody.Changed());
            TmdiSubWindow* w = connectTo(sim, true);  // the dialog cancelled
            QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
            QCOMPARE(w->FilePath, documents.filePath(taken));
            QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);
            closeWindow();
        }
        // The question to close the window; no save refused.
        QCOMPARE(messages(), QStringList{QStringLiteral("Really close data channel 1?")});
        const QString recorded = documents.filePath(taken + QStringLiteral("_11.csv"));
        QVERIFY(isRecording(recorded));
        QCOMPARE(left.Unexpected(taken), QString());
    }

    // A name given back at the end removes only the file it created: when
    // another file took its place meanwhile (nothing was saved, the disk
    // is full), that file stays, at its name, whatever the file system.
    void nameGivenBackKeepsAFileThatTookItsPlace_data() { tavo::testing::FileInPlaceOfAHeldNameRows(); }

    void nameGivenBackKeepsAFileThatTookItsPlace()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, renameFlags);
        std::optional<tavo::testing::NoRenameFlagsNorLinks> plain;
        if (!renameFlags)
            plain.emplace();
        tavo::testing_disk::FullDisk disk;
        tavo::UnitSimulatorThread& sim = startSim(true);
        dialogs->AnswerFile(disk.FilePath(QStringLiteral("run")));
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        const QString taken = disk.FilePath(QStringLiteral("run_11.csv"));
        QCOMPARE(disk.Files(), QStringList{QStringLiteral("run_11.csv")});
        const ino_t otherInode = tavo::testing::PutFileInPlaceOf(taken, bytes);
        QVERIFY(otherInode != 0);
        disk.Fill();
        dialogs->AnswerButton(0);  // yes, close
        dialogs->AnswerButton(0);  // OK to the failure
        dialogs->AnswerButton(0);  // close all the same
        program->frame->SubWindow(1)->close();
        LightProgram::FlushDeletes();
        QVERIFY(!program->frame->ChannelWindow(1));
        QVERIFY2(messages().join(u'\n').contains(disk.Reason()), qPrintable(messages().join(u'\n')));
        disk.Free();
        QCOMPARE(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("run_11.csv")});
        QCOMPARE(tavo::testing::InodeOf(taken), otherInode);
        QCOMPARE(bytesOf(taken), bytes);
    }
};

int main(int argc, char** argv)
{
    return RunChannelWindowTest<ChannelWindowDefaultNameTest>(argc, argv);
}

#include "ChannelWindowDefaultNameTest.moc"
