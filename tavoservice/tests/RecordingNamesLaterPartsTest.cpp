// A typed name of a TavoService recording over the later parts of an
// earlier recording, put together as main.cpp does it and driven against
// the simulated unit: each part the recording would write is checked at
// its start, with the recording key and without.

#include "RecordingNamesFixture.h"

#include <cerrno>

using namespace tavoservice;
using namespace tavoservice::test;

class RecordingNamesLaterPartsTest : public RecordingNamesFixture {
    Q_OBJECT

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
};

int main(int argc, char** argv)
{
    return RecordingNamesMain<RecordingNamesLaterPartsTest>(argc, argv);
}

#include "RecordingNamesLaterPartsTest.moc"
