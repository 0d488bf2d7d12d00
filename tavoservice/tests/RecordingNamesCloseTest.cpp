// The names TavoService's recordings give back at their window's close,
// put together as main.cpp does it and driven against the simulated unit:
// where the last save wrote nothing (the disk is full), only the file the
// recording made goes, and nothing else.

#include "RecordingNamesFixture.h"

#include "platform/tests/FullDisk.h"
#include "recording/tests/RenameSeam.h"

using namespace tavoservice;
using namespace tavoservice::test;

class RecordingNamesCloseTest : public RecordingNamesFixture {
    Q_OBJECT

private slots:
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
        closeWindow(h, w, true);
        QVERIFY(h.Asked(disk.Reason(), QStringLiteral("notice")) + h.Asked(disk.Reason()) > 0);
        disk.Free();
        QCOMPARE(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("run_11.csv")});
        QCOMPARE(tavo::testing::InodeOf(taken), otherInode);
        QCOMPARE(bytesOf(taken), bytes);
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
        closeWindow(h, w, true);
        QVERIFY(h.Asked(disk.Reason(), QStringLiteral("notice")) + h.Asked(disk.Reason()) > 0);
        QCOMPARE(disk.Files(), QStringList());
    }
};

int main(int argc, char** argv)
{
    return RecordingNamesMain<RecordingNamesCloseTest>(argc, argv);
}

#include "RecordingNamesCloseTest.moc"
