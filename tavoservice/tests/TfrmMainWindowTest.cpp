// The main window offscreen, with the scripted dialog seam and the
// stand-in data window.

#include "tavoservice/CLanguage.h"
#include "tavoservice/TfrmMainWindow.h"
#include "tavoservice/tests/TDataWindowStandIn.h"

#include "recording/TfrmLicense.h"
#include "recording/TitleInterface.h"
#include "recording/tests/RecorderTesting.h"

#include "platform/Dialogs.h"
#include "spr/Spr.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace tavoservice;

// Each private slot is a test; the two temporary folders live for the whole run, and init()
// removes the settings file before every slot.
class TfrmMainWindowTest : public QObject {
    Q_OBJECT

private:
    // Exported as TAVO_TEMP in initTestCase, so every main window made later keeps its settings
    // file here.
    QTemporaryDir m_temp;      // the private temporary folder (TAVO_TEMP)
    QTemporaryDir m_launcher;  // the launcher's folder with series.xml

    QString launcherFolder() const { return m_launcher.path() + u'/'; }
    // The settings file path inside TAVO_TEMP that writeIni fills and init() removes.
    QString iniPath() const { return m_temp.filePath(QStringLiteral("002.ini")); }

    std::unique_ptr<TfrmMainWindow> makeMain(const QString& word = QStringLiteral("record"),
                                             const QString& locale = QStringLiteral("en_US.UTF-8"))
    {
        // LC_ALL is set before construction because the main window picks its language from the
        // locale at start, as languageAtStart checks.
        qputenv("LC_ALL", locale.toLatin1());
        // Arguments: program name, command word, launcher folder with series.xml, and the version
        // text that begins the caption.
        auto main = std::make_unique<TfrmMainWindow>(
            QStringList{QStringLiteral("source002"), word, launcherFolder(), QStringLiteral("V2.0 Test")});
        useStandIns(*main);
        return main;
    }

    static void useStandIns(TfrmMainWindow& main)
    {
        main.SetDataWindowFactory([](TfrmMainWindow& m, int number) -> tavo::RecorderWindow* {
            return new TDataWindowStandIn(m, number);
        });
    }

    static TDataWindowStandIn* standIn(TfrmMainWindow& main, int n)
    {
        return dynamic_cast<TDataWindowStandIn*>(main.DataWindow(n));
    }

    static void flushDeletes()
    {
        // Objects given to deleteLater are deleted only when DeferredDelete events are sent;
        // processEvents then handles what their deletion posts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    void writeIni(const QByteArray& text)
    {
        QFile f(iniPath());
        // Truncate so a shorter text leaves nothing of an earlier file behind.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_temp.isValid());
        qputenv("TAVO_TEMP", m_temp.path().toLocal8Bit());
        QFile series(m_launcher.filePath(QStringLiteral("series.xml")));
        QVERIFY(series.open(QIODevice::WriteOnly));
        // A well-formed but empty series document, so start-up finds one in the launcher folder.
        series.write("<?xml version=\"1.0\"?><Series/>");
    }

    // Every slot starts without settings, so defaults apply unless writeIni runs first.
    void init() { QFile::remove(iniPath()); }

    void commandWord_data() { tavo::testing::CommandWordRows(); }

    // Rows come from CommandWordRows; the word must decide termination, the number of data windows
    // and of open dialogs, and no message may appear.
    void commandWord()
    {
        QFETCH(QString, word);
        QFETCH(bool, terminated);
        QFETCH(int, windows);
        QFETCH(int, openDialogs);
        tavo::ScriptedDialogs dialogs;
        auto main = makeMain(word);
        main->show();
        main->FormShow();
        QCOMPARE(main->Terminated(), terminated);
        QCOMPARE(main->DataWindowCount(), windows);
        int opens = 0;
        for (const auto& a : dialogs.asked) {
            QVERIFY2(a.kind != u"message", qPrintable(a.text));
            opens += a.kind == u"open" ? 1 : 0;
        }
        QCOMPARE(opens, openDialogs);
        // A terminated start leaves the main window hidden even though it was shown.
        QCOMPARE(main->isVisible(), !terminated);
    }

    void viewWithChosenFileOpensViewWindow()
    {
        tavo::ScriptedDialogs dialogs;
        // Queued before construction, since the view word asks for the file during FormShow.
        dialogs.AnswerFile(QStringLiteral("/tmp/recording.csv"));
        auto main = makeMain(QStringLiteral("view"));
        QString opened;
        // The opener only captures the path, so no file is read.
        main->SetFileOpener([&opened](TfrmMainWindow&, const QString& path, int) { opened = path; });
        main->show();
        main->FormShow();
        QCOMPARE(opened, QStringLiteral("/tmp/recording.csv"));
        QCOMPARE(dialogs.asked.at(0).caption, QStringLiteral("Open data file"));
    }

    void captionFromVersionText()
    {
        auto main = makeMain();
        QCOMPARE(main->windowTitle(), QStringLiteral("V2.0 Test complex analysis"));
        // Without the version argument the caption starts with an empty version, leaving a leading
        // space.
        TfrmMainWindow bare(QStringList{QStringLiteral("source002"), QStringLiteral("record")});
        QCOMPARE(bare.windowTitle(), QStringLiteral(" complex analysis"));
        QCOMPARE(main->VersionBuffer(), QStringLiteral("V106.12.11.0"));
        QCOMPARE(main->LauncherFolder(), launcherFolder());
    }

    void unusableTemporaryFolderStopsStartUp()
    {
        QTemporaryDir shared;
        QFile::setPermissions(shared.path(), QFileDevice::Permissions(0x7777));
        qputenv("TAVO_TEMP", shared.path().toLocal8Bit());
        bool thrown = false;
        // A temporary folder that cannot be used must stop construction with an SprError carrying
        // a non-empty message.
        try {
            TfrmMainWindow main(QStringList{QStringLiteral("p"), QStringLiteral("record"), launcherFolder()});
        } catch (const Spr::SprError& e) {
            thrown = !e.message().isEmpty();
        }
        // TAVO_TEMP is restored before QVERIFY, which returns early on failure, so later slots
        // keep the private folder.
        qputenv("TAVO_TEMP", m_temp.path().toLocal8Bit());
        QVERIFY(thrown);
    }

    void missingOrMalformedSeriesDocumentIsReported_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("write");
        QTest::addColumn<int>("key");
        // No file is written for "missing"; key is the CLanguage text the error message must start
        // with.
        QTest::newRow("missing") << QByteArray() << false << 152;
        QTest::newRow("malformed") << QByteArray("<Series><Signal></Series>") << true << 153;
    }

    void missingOrMalformedSeriesDocumentIsReported()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, write);
        QFETCH(int, key);
        QTemporaryDir folder;
        // The series file is written into a fresh folder so the shared launcher folder stays valid
        // for other slots.
        if (write) {
            QFile f(folder.filePath(QStringLiteral("series.xml")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        tavo::ScriptedDialogs dialogs;
        qputenv("LC_ALL", "en_US.UTF-8");
        TfrmMainWindow main(QStringList{QStringLiteral("p"), QStringLiteral("record"), folder.path() + u'/'});
        useStandIns(main);
        main.show();
        main.FormShow();
        QVERIFY(!main.Installation().SeriesLoaded());
        QVERIFY(!main.Terminated());
        QCOMPARE(main.DataWindowCount(), 1);  // the program goes on
        QVERIFY(!dialogs.asked.empty());
        QCOMPARE(dialogs.asked[0].caption, QStringLiteral("Error"));
        QVERIFY(dialogs.asked[0].text.startsWith(CLanguage::GetText(CLanguage::kEnglish, key)));
    }

    void languageAtStart_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("language");
        // Both German locales give German; en_US and the plain C locale give English.
        QTest::newRow("de_DE") << "de_DE.UTF-8" << CLanguage::kGerman;
        QTest::newRow("de_CH") << "de_CH.UTF-8" << CLanguage::kGerman;
        QTest::newRow("en_US") << "en_US.UTF-8" << CLanguage::kEnglish;
        QTest::newRow("C") << "C" << CLanguage::kEnglish;
    }

    void languageAtStart()
    {
        QFETCH(QString, locale);
        QFETCH(int, language);
        auto main = makeMain(QStringLiteral("record"), locale);
        QCOMPARE(main->Language(), language);
        // The main window and the global CLanguage instance must agree on the language.
        QCOMPARE(CLanguage::Instance()->Language(), language);
        QCOMPARE(main->mnuFile->title(), CLanguage::GetText(language, 0));
        QCOMPARE(main->mnuGerman->isChecked(), language == CLanguage::kGerman);
        QCOMPARE(main->mnuEnglish->isChecked(), language == CLanguage::kEnglish);
    }

    void languageSwitch()
    {
        tavo::ScriptedDialogs dialogs;
        auto main = makeMain();
        main->show();
        main->FormShow();
        TDataWindowStandIn* window = standIn(*main, 1);
        QVERIFY(window);
        // German, English, German, so each click switches from the other language and the last one
        // goes back.
        const struct { int language; void (TfrmMainWindow::*click)(); } steps[] = {
            {CLanguage::kGerman, &TfrmMainWindow::mnuGermanClick},
            {CLanguage::kEnglish, &TfrmMainWindow::mnuEnglishClick},
            {CLanguage::kGerman, &TfrmMainWindow::mnuGermanClick},
        };
        for (const auto& step : steps) {
            (main.get()->*step.click)();
            const int l = step.language;
            auto text = [l](int key) { return CLanguage::GetText(l, key); };
            QCOMPARE(main->Language(), l);
            QCOMPARE(CLanguage::Instance()->Language(), l);
            QCOMPARE(main->mnuFile->title(), text(0));
            // The language menu's title is the same in both languages.
            QCOMPARE(main->mnuLanguage->title(), QStringLiteral("S&prache / &Language"));
            QCOMPARE(main->mnuDatenaufzeichnung->text(), text(7));
            QCOMPARE(main->mnuDatenaufzeichnung->statusTip(), text(40));
            QCOMPARE(main->mnuSeriesShowRight->text(), text(324));
            // "Open|Open file": short part as tool tip, long part in the status bar.
            QCOMPARE(main->mnuOpenFile->toolTip(), text(43).section(u'|', 0, 0));
            QCOMPARE(main->mnuOpenFile->statusTip(), text(43).section(u'|', 1));
            QCOMPARE(main->btnFileOpen->statusTip(), text(43).section(u'|', 1));
            QCOMPARE(main->cmdSeriesShowRight->statusTip(), text(323));
            QCOMPARE(main->mnuPrintProtocol->text(), text(69));
            // The Memo entry keeps its fixed text in every language.
            QCOMPARE(main->mnuPrintMemo->text(), QStringLiteral("Memo"));
            QCOMPARE(main->OpenDialogTitle, text(349));
            QCOMPARE(main->mnuGerman->isChecked(), l == CLanguage::kGerman);
            // The open data window follows.
            QCOMPARE(window->cmdEstablishConnection->text(), text(83));
            QCOMPARE(window->tabDataControl->tabText(0), text(65));
        }
        // The title window reads the language when shown.
        main->mnuEnglishClick();
        main->Title()->ShowTitle();
        QCOMPARE(dynamic_cast<QWidget*>(main->Title())->windowTitle(), QStringLiteral("Welcome to"));
        main->Title()->CloseTitle();
    }

    void askYesNo_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << 0 << true;
        QTest::newRow("no") << 1 << false;
        // A dialog closed without a button (-1) counts as No.
        QTest::newRow("closed") << -1 << false;
    }

    void askYesNo()
    {
        QFETCH(int, button);
        QFETCH(bool, yes);
        tavo::ScriptedDialogs dialogs;
        auto main = makeMain(QStringLiteral("record"), QStringLiteral("de_DE.UTF-8"));
        dialogs.AnswerButton(button);
        QCOMPARE(main->AskYesNo(QStringLiteral("Frage?")), yes);
        QCOMPARE(dialogs.asked.size(), size_t(1));
        QCOMPARE(dialogs.asked[0].caption, QStringLiteral("Warnung"));
        QCOMPARE(dialogs.asked[0].text, QStringLiteral("Frage?"));
        // Caption and buttons follow the German locale given to makeMain.
        QCOMPARE(dialogs.asked[0].buttons, (QStringList{QStringLiteral("&Ja"), QStringLiteral("&Nein")}));
    }

    void failedWindowConstructionLeavesNoWindow()
    {
        tavo::ScriptedDialogs dialogs;
        auto main = makeMain();
        main->show();
        // The factory is replaced after the window is shown, so the throw comes from the menu
        // click itself.
        main->SetDataWindowFactory([](TfrmMainWindow&, int) -> tavo::RecorderWindow* {
            throw std::runtime_error("library missing");
        });
        main->mnuDatenaufzeichnungClick();
        // The failed construction must leave the main window as before: no data window, cover
        // panel hidden, record and open menus on, save off.
        QCOMPARE(main->DataWindowCount(), 0);
        QVERIFY(!main->IsWindowOpen(1));
        QVERIFY(!main->CoverPanel()->isVisible());
        QVERIFY(main->mnuDatenaufzeichnung->isEnabled());
        QVERIFY(main->mnuOpenFile->isEnabled());
        QVERIFY(!main->mnuFileSaveItem->isEnabled());
    }

    void cascade()
    {
        tavo::ScriptedDialogs dialogs;
        auto main = makeMain();
        main->resize(1200, 900);
        main->show();
        main->mnuDatenaufzeichnungClick();
        main->mnuDatenaufzeichnungClick();
        // Window 1 is made active so the cascade can be checked to keep the active channel.
        main->MdiArea()->setActiveSubWindow(main->SubWindow(1));
        QCOMPARE(main->ActiveChannelNumber(), 1);
        main->actWindowCascadeExecute();
        // In a 1200 by 900 main window, the cascade places window 2 at the origin and the active
        // window 1 one step of 20 further, both 850 by 503.
        QCOMPARE(main->SubWindow(2)->geometry(), QRect(0, 0, 850, 503));
        QCOMPARE(main->SubWindow(1)->geometry(), QRect(20, 20, 850, 503));
        QCOMPARE(main->ActiveChannelNumber(), 1);
    }

    void startRangesSpanOneMinute()
    {
        tavo::ScriptedDialogs dialogs;
        auto main = makeMain();
        main->show();
        main->mnuDatenaufzeichnungClick();
        const tavo::AxisRanges r = standIn(*main, 1)->StartRanges();
        // The bottom axis span, multiplied by 86400 seconds per day, must round to 60 seconds.
        QCOMPARE(qRound((r.Bottom.Maximum - r.Bottom.Minimum) * 86400.0), 60);
        QCOMPARE(r.Left.Minimum, -61.0);
        QCOMPARE(r.Right.Maximum, 1000.0);
    }

    void settingsWithoutFileGiveDefaults()
    {
        tavo::ScriptedDialogs dialogs;
        auto main = makeMain();
        main->show();
        main->mnuDatenaufzeichnungClick();
        TDataWindowStandIn* w = standIn(*main, 1);
        // With no settings file every list and field shows its default.
        QCOMPARE(w->cmbInterface->currentText(), QStringLiteral("RS232"));
        QCOMPARE(w->cmbBaudrate->currentText(), QStringLiteral("9600"));
        QCOMPARE(w->cmbDataBits->currentText(), QStringLiteral("8"));
        QCOMPARE(w->cmbStopBits->currentText(), QStringLiteral("1"));
        QCOMPARE(w->cmbParity->currentText(), QStringLiteral("NO"));
        QCOMPARE(w->cmbActual->currentText(), QStringLiteral("3"));
        QCOMPARE(w->cmbTimeAxisStyle->currentText(), QStringLiteral("absolut"));
        QCOMPARE(w->cmbSlave->currentText(), QStringLiteral("1"));
        QCOMPARE(w->edIPAddress->text(), QStringLiteral("192.168.010.120"));
        QCOMPARE(w->edPort->text(), QStringLiteral("8101"));
        QVERIFY(!w->edIPAddress->isEnabled());
        QVERIFY(w->cmbBaudrate->isEnabled());
        // Serial fields are on and address fields off for RS232; the slave list is off from
        // SetUpNewWindow.
        QVERIFY(!w->cmbSlave->isEnabled());
    }

    void settingsRoundTrip()
    {
        tavo::ScriptedDialogs dialogs;
        auto main = makeMain();
        main->show();
        main->mnuDatenaufzeichnungClick();
        TDataWindowStandIn* first = standIn(*main, 1);
        // Indices set on the first window are written by the connect click and read back by the
        // second window from the file.
        first->cmbInterface->setCurrentIndex(1);
        first->cmbBaudrate->setCurrentIndex(5);
        first->cmbDataBits->setCurrentIndex(1);
        first->cmbStopBits->setCurrentIndex(2);
        first->cmbParity->setCurrentIndex(3);
        first->cmbActual->setCurrentIndex(2);
        first->cmbTimeAxisStyle->setCurrentIndex(0);
        // Index 29 shows "30"; StoredSettings keeps the index, 29, as SlaveNumber.
        first->cmbSlave->setCurrentIndex(29);
        first->edIPAddress->setText(QStringLiteral("010.001.002.003"));
        first->edPort->setText(QStringLiteral("4711"));
        // Called directly; writing the settings must ask nothing.
        first->cmdEstablishConnectionClick();
        QVERIFY(QFile::exists(iniPath()));
        QVERIFY(dialogs.asked.empty());

        main->mnuDatenaufzeichnungClick();
        TDataWindowStandIn* second = standIn(*main, 2);
        QVERIFY(second);
        QCOMPARE(second->cmbInterface->currentText(), QStringLiteral("TCP/IP"));
        QCOMPARE(second->cmbBaudrate->currentText(), QStringLiteral("1200"));
        QCOMPARE(second->cmbDataBits->currentText(), QStringLiteral("7"));
        QCOMPARE(second->cmbStopBits->currentText(), QStringLiteral("2"));
        QCOMPARE(second->cmbParity->currentText(), QStringLiteral("MARK"));
        QCOMPARE(second->cmbActual->currentText(), QStringLiteral("10"));
        QCOMPARE(second->cmbTimeAxisStyle->currentText(), QStringLiteral("relativ"));
        QCOMPARE(second->cmbSlave->currentText(), QStringLiteral("30"));
        QCOMPARE(second->edIPAddress->text(), QStringLiteral("010.001.002.003"));
        QCOMPARE(second->edPort->text(), QStringLiteral("4711"));
        // TCP/IP: the address fields on, the serial lists off.
        QVERIFY(second->edIPAddress->isEnabled());
        QVERIFY(!second->cmbBaudrate->isEnabled());
        QCOMPARE(main->StoredSettings().SlaveNumber, 29);
    }

    void settingsFromBadFile_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("baudrate");
        QTest::addColumn<QString>("parity");
        QTest::addColumn<int>("dataBitsIndex");
        QTest::addColumn<QString>("timeAxis");
        // Text that is no number falls back to the defaults.
        QTest::newRow("not numbers")
            << QByteArray("[Communication Parameters]\nBaudrate=fast\nParity=x1\nDatabits=\n") << "9600" << "NO" << 0
            << "absolut";
        // Indices past the list ends fall back to the defaults as well.
        QTest::newRow("past the end")
            << QByteArray("[Communication Parameters]\nBaudrate=9\nParity=4\nDatabits=4\nTimeAxis=2\nPort=50\n")
            << "9600" << "NO" << 0 << "absolut";
        // Baudrate=3 picks the fourth entry, 4800, and Databits=-1 stays as no selection.
        QTest::newRow("no selection written as -1")
            << QByteArray("[Communication Parameters]\nBaudrate=3\nDatabits=-1\n") << "4800" << "NO" << -1
            << "absolut";
    }

    void settingsFromBadFile()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, baudrate);
        QFETCH(QString, parity);
        QFETCH(int, dataBitsIndex);
        QFETCH(QString, timeAxis);
        writeIni(ini);
        tavo::ScriptedDialogs dialogs;
        auto main = makeMain();
        main->show();
        main->mnuDatenaufzeichnungClick();
        TDataWindowStandIn* w = standIn(*main, 1);
        QCOMPARE(w->cmbBaudrate->currentText(), baudrate);
        QCOMPARE(w->cmbParity->currentText(), parity);
        QCOMPARE(w->cmbDataBits->currentIndex(), dataBitsIndex);
        QCOMPARE(w->cmbTimeAxisStyle->currentText(), timeAxis);
        // Whatever Port says, the port list is either empty or has its first entry selected.
        QVERIFY(w->cmbPort->count() == 0 || w->cmbPort->currentIndex() == 0);
        QVERIFY(dialogs.asked.empty());
    }

    void informationShowsLicences()
    {
        auto main = makeMain();
        main->show();
        main->mnuInformationClick();
        using tavo::frmLicense;
        QVERIFY(frmLicense);
        QVERIFY(frmLicense->isVisible());
        QVERIFY(frmLicense->isModal());
        QVERIFY(frmLicense->Memo1->isReadOnly());
        // Shown at its designed size, the notices readable without a
        // scroll bar across.
        QCOMPARE(frmLicense->size(), QSize(571, 504));
        const QString text = frmLicense->Memo1->toPlainText();
        // Each named library must appear in the licence text.
        for (const char* name : {"Qt", "QCustomPlot", "SQLite", "zlib", "libjpeg-turbo", "giflib", "libarchive"})
            QVERIFY2(text.contains(QLatin1String(name)), name);
        frmLicense->close();
        // Deleted and the global reset to null, so no later slot reaches a destroyed window
        // through it.
        delete frmLicense;
        frmLicense = nullptr;
    }
};

// The moc include is needed because the Q_OBJECT test class is defined in this .cpp.
QTEST_MAIN(TfrmMainWindowTest)
#include "TfrmMainWindowTest.moc"
