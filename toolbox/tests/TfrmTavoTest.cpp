// The launcher window with real program starts: stub programs stand in the
// launcher's folder as source.001 to source.003 and write the words they
// are started with beside themselves.

#include "TfrmTavo.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <sys/stat.h>

namespace {

// The window title must equal this text, and every started program that takes arguments gets it as
// its last one.
constexpr char VersionText[] = "TavoService V 1.0";  // blanks: still one word
constexpr int VersionKey = 144;

// The stub writes its arguments to a file named after itself plus .args, each followed by a NUL
// byte so blanks and empty arguments survive; it fills a .part file first and renames it, so a
// test polling for .args never reads it half-written.
const QByteArray Stub = "#!/bin/sh\n"
                        "out=\"$0.args\"\n"
                        ": > \"$out.part\"\n"
                        "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$out.part\"; done\n"
                        "mv \"$out.part\" \"$out\"\n";

bool writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions perms = {})
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    // Empty perms leaves the mode the file was created with; otherwise a failed permission change
    // counts as a failed write.
    return perms == QFile::Permissions() || f.setPermissions(perms);
}

QStringList readWords(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<unreadable>")};
    QStringList words;
    const QByteArray all = f.readAll();
    for (const QByteArray& w : all.split('\0'))
        words << QString::fromUtf8(w);
    // Splitting "a\0b\0" gives a, b and a final empty entry, which is dropped; a stub started
    // without arguments leaves an empty file, whose single empty entry is dropped to give an empty
    // list.
    words.removeLast();  // after the last terminator
    return words;
}

}  // namespace

// Qt Test runs the slots in declaration order, each between init and cleanup; the fixture holds
// the suite folder with version.ini and the stubs, the temp folder the launcher copies into, and
// the dialogs object whose asked list the tests read.
class TfrmTavoTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void badInstallationEndsBeforeAnyChoice_data();
    void badInstallationEndsBeforeAnyChoice();
    void windowAtStart();
    void choicesAreExclusive();
    void goStartsTheChosenProgram_data();
    void goStartsTheChosenProgram();
    void launcherEndsAfterGo();
    void failedCopyOrStartIsReported_data();
    void failedCopyOrStartIsReported();
    void unsafeTempFolderIsReported();

private:
    void installSuite(const QByteArray& versionIni);
    std::unique_ptr<TfrmTavo> makeWindow();
    QString copyPath(const char* name) const { return temp->filePath(QString::fromLatin1(name)); }
    void expectShutAfterGo(TfrmTavo& w);

    std::unique_ptr<QTemporaryDir> suite;
    std::unique_ptr<QTemporaryDir> temp;
    std::unique_ptr<tavo::ScriptedDialogs> dialogs;
};

void TfrmTavoTest::init()
{
    // Expected intervals are compared through ScaledMs rather than as plain milliseconds, so they
    // follow this scale and the tests wait a fraction of the real delays.
    tavo::SetTimeScale(0.05);
    suite = std::make_unique<QTemporaryDir>();
    temp = std::make_unique<QTemporaryDir>();
    QVERIFY(suite->isValid() && temp->isValid());
    // TAVO_TEMP points the launcher at this test's own temp folder, which is where the tests look
    // for the copies.
    qputenv("TAVO_TEMP", QFile::encodeName(temp->path()));
    dialogs = std::make_unique<tavo::ScriptedDialogs>();
    // A version.ini with CRLF lines that the window accepts, as windowAtStart shows; the
    // bad-installation cases overwrite it.
    installSuite(QByteArray("[General]\r\nversion=") + VersionText + "\r\nkey=" + QByteArray::number(VersionKey)
                 + "\r\ninstallation=0\r\n");
}

void TfrmTavoTest::cleanup()
{
    dialogs.reset();
    temp.reset();
    suite.reset();
}

void TfrmTavoTest::installSuite(const QByteArray& versionIni)
{
    QVERIFY(writeFile(suite->filePath(QStringLiteral("version.ini")), versionIni));
    // All three stubs are executable by the owner, so any choice can be started.
    for (const char* name : {"source.001", "source.002", "source.003"})
        QVERIFY(writeFile(suite->filePath(QString::fromLatin1(name)), Stub,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

std::unique_ptr<TfrmTavo> TfrmTavoTest::makeWindow()
{
    return std::make_unique<TfrmTavo>(suite->path());
}

void TfrmTavoTest::expectShutAfterGo(TfrmTavo& w)
{
    // After GO the button is disabled and the shut timer runs for one scaled second, whether the
    // start worked or failed.
    QVERIFY(!w.btnGO->isEnabled());
    QVERIFY(w.tmrShut->isActive());
    QCOMPARE(w.tmrShut->interval(), tavo::ScaledMs(1000));
}

void TfrmTavoTest::badInstallationEndsBeforeAnyChoice_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<QByteArray>("versionIni");
    QTest::addColumn<QString>("caption");
    // Without version.ini the title falls back to a fixed text; with one, its version value
    // becomes the title even when the installation is rejected.
    QTest::newRow("missing file") << false << QByteArray() << QStringLiteral("TavoService no version");
    QTest::newRow("wrong key") << true << QByteArray("[General]\nversion=abc\nkey=39\n") << QStringLiteral("abc");
    QTest::newRow("key not a number") << true << QByteArray("[General]\nversion=abc\nkey=x\n")
                                      << QStringLiteral("abc");
}

void TfrmTavoTest::badInstallationEndsBeforeAnyChoice()
{
    QFETCH(bool, withFile);
    QFETCH(QByteArray, versionIni);
    QFETCH(QString, caption);
    if (withFile)
        installSuite(versionIni);
    else
        QVERIFY(QFile::remove(suite->filePath(QStringLiteral("version.ini"))));

    auto w = makeWindow();
    // The window ends itself during construction, after exactly one error dialog and before any
    // choice can be made.
    QVERIFY(w->Terminated());
    QCOMPARE(dialogs->asked.size(), std::size_t(1));
    QCOMPARE(dialogs->asked[0].caption, QStringLiteral("error"));
    QCOMPARE(dialogs->asked[0].text, QStringLiteral("bad installation!"));
    QCOMPARE(w->windowTitle(), caption);
}

void TfrmTavoTest::windowAtStart()
{
    auto w = makeWindow();
    QVERIFY(!w->Terminated());
    QVERIFY(dialogs->asked.empty());
    QCOMPARE(w->windowTitle(), QString::fromLatin1(VersionText));
    QCOMPARE(w->size(), QSize(513, 253));
    QVERIFY(w->rdbCAnalysis->isChecked());
    QVERIFY(w->btnGO->isEnabled());
    QCOMPARE(w->btnGO->text(), QStringLiteral("GO!"));
    QVERIFY(!w->tmrShut->isActive());
    QCOMPARE(w->RadioGroup1->title(), QStringLiteral("Please make a selection"));
    QVERIFY(w->RadioGroup1->font().bold());
    QVERIFY(!w->Image1->pixmap().isNull());
}

void TfrmTavoTest::choicesAreExclusive()
{
    auto w = makeWindow();
    w->show();
    const QList<QRadioButton*> buttons = {w->rdbSAnalysis, w->rdbCAnalysis, w->rdbLoadData,
                                          w->rdbUploadServicePackage};
    for (QRadioButton* chosen : buttons) {
        // Each click must leave only the clicked button checked, so the four behave as one
        // exclusive group.
        QTest::mouseClick(chosen, Qt::LeftButton);
        for (QRadioButton* b : buttons)
            QCOMPARE(b->isChecked(), b == chosen);
    }
}

void TfrmTavoTest::goStartsTheChosenProgram_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QStringList>("firstWords");  // without the folder and the version text
    QTest::newRow("simple analysis") << "rdbSAnalysis" << "source001.exe" << QStringList{"record"};
    QTest::newRow("complex analysis") << "rdbCAnalysis" << "source002.exe" << QStringList{"record"};
    QTest::newRow("load data") << "rdbLoadData" << "source002.exe" << QStringList{"view"};
    QTest::newRow("service tools") << "rdbUploadServicePackage" << "source003.exe" << QStringList{};
}

void TfrmTavoTest::goStartsTheChosenProgram()
{
    QFETCH(QString, button);
    QFETCH(QString, copy);
    QFETCH(QStringList, firstWords);
    auto w = makeWindow();
    // Shown, so that the simulated clicks reach the buttons.
    w->show();
    QRadioButton* choice = w->findChild<QRadioButton*>(button);
    QVERIFY(choice);
    QTest::mouseClick(choice, Qt::LeftButton);
    QTest::mouseClick(w->btnGO, Qt::LeftButton);
    expectShutAfterGo(*w);
    QVERIFY(dialogs->asked.empty());

    const QString copied = temp->filePath(copy);
    // The stub runs apart from the launcher; waiting for the .args file, which appears only when
    // complete, avoids reading partial output.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copied + QStringLiteral(".args")), 30000);
    QStringList expected = firstWords;
    // Rows without a first word get no folder or version text either, as with service tools; the
    // folder arrives with a trailing slash.
    if (!expected.isEmpty())
        expected << suite->path() + QLatin1Char('/') << QString::fromLatin1(VersionText);
    QCOMPARE(readWords(copied + QStringLiteral(".args")), expected);

    struct stat st {};
    QCOMPARE(::lstat(QFile::encodeName(copied).constData(), &st), 0);
    QVERIFY(S_ISREG(st.st_mode));
    // The started copy must be a regular file readable, writable and runnable by its owner only.
    QCOMPARE(st.st_mode & 07777, mode_t(0700));
}

// The launcher as ./run starts it: GO, then its own event loop ends by itself.
void TfrmTavoTest::launcherEndsAfterGo()
{
    auto w = makeWindow();
    w->show();
    // Counts timeouts of the shut timer, which must fire exactly once.
    QSignalSpy shut(w->tmrShut, &QTimer::timeout);
    // Queued so the click happens inside exec below, as a user would press GO on the running
    // launcher.
    QTimer::singleShot(0, w.get(), [&] { QTest::mouseClick(w->btnGO, Qt::LeftButton); });
    // Should the press not take, nothing would end the loop: a bound far
    // past the launcher's pause before it ends does, and the test fails.
    bool bounded = false;
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, [&bounded] {
        bounded = true;
        QCoreApplication::exit(1);
    });
    bound.start(20000);
    // exec returns 0 when the launcher ends the loop itself; the bound's exit(1) marks a timeout.
    const int exitCode = QApplication::exec();
    QVERIFY2(!bounded, "GO did not end the launcher's event loop within 20 s");
    QCOMPARE(exitCode, 0);
    QCOMPARE(shut.count(), 1);
    // The started copy may still be running after the launcher's loop has ended, so its output is
    // awaited separately.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copyPath("source002.exe.args")), 30000);
    QCOMPARE(readWords(copyPath("source002.exe.args")),
             (QStringList{"record", suite->path() + QLatin1Char('/'), QString::fromLatin1(VersionText)}));
}

void TfrmTavoTest::failedCopyOrStartIsReported_data()
{
    QTest::addColumn<QString>("occupant");  // what lies under the copy's name, or what is wrong with the program
    QTest::addColumn<QString>("reason");
    QTest::newRow("link to a program") << "link" << "is a link";
    QTest::newRow("folder") << "folder" << "not a regular file";
    QTest::newRow("program not built") << "no source" << "source.002";
    QTest::newRow("program that cannot run") << "not a program" << "cannot start";
}

void TfrmTavoTest::failedCopyOrStartIsReported()
{
    QFETCH(QString, occupant);
    QFETCH(QString, reason);
    const QString copied = copyPath("source002.exe");
    const QString elsewhere = copyPath("elsewhere");
    // The link points at a runnable stub, so starting through it would leave elsewhere.args
    // behind.
    if (occupant == QLatin1String("link")) {
        QVERIFY(writeFile(elsewhere, Stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QFile::link(elsewhere, copied));
    } else if (occupant == QLatin1String("folder")) {
        QVERIFY(QDir(temp->path()).mkdir(QStringLiteral("source002.exe")));
    } else if (occupant == QLatin1String("no source")) {
        QVERIFY(QFile::remove(suite->filePath(QStringLiteral("source.002"))));
    } else {
        // A source the system cannot execute makes the start, not the copy, fail.
        QVERIFY(writeFile(suite->filePath(QStringLiteral("source.002")), QByteArray("\x7f\x01\x02 no program")));
    }

    auto w = makeWindow();
    // The default choice is complex analysis, so every case concerns source002.exe.
    QTest::mouseClick(w->btnGO, Qt::LeftButton);
    expectShutAfterGo(*w);
    QCOMPARE(dialogs->asked.size(), std::size_t(1));
    QCOMPARE(dialogs->asked[0].caption, QStringLiteral("error"));
    QVERIFY2(dialogs->asked[0].text.contains(reason), qPrintable(dialogs->asked[0].text));
    // The link must still point where it did.
    if (occupant == QLatin1String("link"))
        QCOMPARE(QFile::symLinkTarget(copied), elsewhere);
    // Neither the copy nor the link's target was started.
    QVERIFY(!QFile::exists(copied + QStringLiteral(".args")));
    QVERIFY(!QFile::exists(elsewhere + QStringLiteral(".args")));
}

void TfrmTavoTest::unsafeTempFolderIsReported()
{
    // With the temp folder's permissions changed this way, GO must report a temp directory error
    // and copy nothing into it.
    QVERIFY(QFile::setPermissions(temp->path(), QFile::Permissions(0x7777)));
    auto w = makeWindow();
    QTest::mouseClick(w->btnGO, Qt::LeftButton);
    expectShutAfterGo(*w);
    QCOMPARE(dialogs->asked.size(), std::size_t(1));
    QCOMPARE(dialogs->asked[0].caption, QStringLiteral("error"));
    QVERIFY2(dialogs->asked[0].text.startsWith(QStringLiteral("error reading temp directory!")),
             qPrintable(dialogs->asked[0].text));
    QVERIFY(!QFile::exists(copyPath("source002.exe")));
}

QTEST_MAIN(TfrmTavoTest)
#include "TfrmTavoTest.moc"
