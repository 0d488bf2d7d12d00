// The typed names of TavoService's recordings at their start, put together
// as main.cpp does it and driven against the simulated unit: the question
// before an earlier recording's first files are written over, the refusal
// where its saves could not replace them, and a name whose first file
// cannot be made.

#include "RecordingNamesFixture.h"

#include <cerrno>

using namespace tavoservice;
using namespace tavoservice::test;

class RecordingNamesTypedTest : public RecordingNamesFixture {
    Q_OBJECT

private slots:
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
};

int main(int argc, char** argv)
{
    return RecordingNamesMain<RecordingNamesTypedTest>(argc, argv);
}

#include "RecordingNamesTypedTest.moc"
