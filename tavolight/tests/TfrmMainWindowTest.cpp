// TavoLight's frame offscreen with the scripted dialog seam: command words,
// language, the one-window rule, 001.ini, arrangement, the close query.

#include "tavolight/CLanguage.h"
#include "tavolight/tests/LightProgram.h"

#include "recording/tests/RecorderTesting.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/chart/Chart.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "tavolight/CLogoThread.h"

#include <cmath>

using namespace tavolight;
using tavolight::test::LightProgram;

// Each private slot builds its own LightProgram (the frame, its panel and title) under the
// environment that initTestCase sets. The ScriptedDialogs objects record every dialog that is
// asked and give back the scripted button answers, so no test ever blocks on a real dialog.
class TfrmMainWindowTest : public QObject {
    Q_OBJECT

private:
    // QTemporaryDir deletes the folder and its contents when the test object is destroyed, so
    // nothing written here outlives the run.
    QTemporaryDir m_temp;  // the private temporary folder (TAVO_TEMP)

    // This is the settings file that the program under test reads from the TAVO_TEMP folder; the
    // settings tests write it here and then read it back.
    QString iniPath() const { return m_temp.filePath(QStringLiteral("001.ini")); }

    // A failed QVERIFY here only returns from this helper. The calling test goes on, but QTest has
    // already recorded the failure.
    void writeIni(const QByteArray& text)
    {
        QFile f(iniPath());
        // Truncate replaces any earlier content, so each row starts from exactly the bytes it
        // passes.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    // Language 0 is German and 1 is English, as the languageFromLocale rows show.
    static QString text(int language, int key) { return CLanguage::GetText(language, key); }

private slots:
    // This runs once before any test. The variables must be set before the first LightProgram
    // exists. The serial port list is separated by colons, and connectionLists expects
    // /dev/ttyTEST1 from it in the port list.
    void initTestCase()
    {
        QVERIFY(m_temp.isValid());
        qputenv("TAVO_TEMP", m_temp.path().toLocal8Bit());
        qputenv("TAVO_SERIAL_PORTS", "/dev/ttyTEST0:/dev/ttyTEST1");
    }

    // This runs before every test function and every data row. Unless a test writes 001.ini
    // itself, it starts with no settings file, which is the "no file" case.
    void init() { QFile::remove(iniPath()); }

    // The rows come from the shared recording helper and fill the four columns that commandWord
    // fetches: word, terminated, windows, openDialogs.
    void commandWord_data() { tavo::testing::CommandWordRows(); }

    // The program starts with a single command word. The test checks whether the frame terminated,
    // how many data windows exist, and how many file-open dialogs were asked. The frame must be
    // visible exactly when it did not terminate.
    void commandWord()
    {
        QFETCH(QString, word);
        QFETCH(bool, terminated);
        QFETCH(int, windows);
        QFETCH(int, openDialogs);
        // The dialogs object is declared before the program, so it is already in place for every
        // dialog that Start asks.
        tavo::ScriptedDialogs dialogs;
        LightProgram program(word);
        program.Start();
        QCOMPARE(program.frame->Terminated(), terminated);
        QCOMPARE(program.frame->DataWindowCount(), windows);
        int opens = 0;
        for (const auto& a : dialogs.asked) {
            // Any message dialog fails the row, and its text is printed with the failure. Only
            // "open" dialogs are counted.
            QVERIFY2(a.kind != u"message", qPrintable(a.text));
            opens += a.kind == u"open" ? 1 : 0;
        }
        QCOMPARE(opens, openDialogs);
        QCOMPARE(program.frame->isVisible(), !terminated);
        // "view" must first ask for a data file and then open a view-only window whose caption
        // names channel 1.
        if (word == u"view") {
            QCOMPARE(dialogs.asked.at(0).caption, QStringLiteral("Open data file"));
            QVERIFY(program.Window()->ViewOnly);
            QCOMPARE(program.Window()->windowTitle(), QStringLiteral("View / Channel 1"));
        }
    }

    void captionFromVersionText()
    {
        // The fourth argument is the version text, and the caption is that text followed by "
        // simple analysis".
        LightProgram program(QStringLiteral("record"), QStringLiteral("en_US"), QString(), QStringLiteral("2.0"));
        QCOMPARE(program.frame->windowTitle(), QStringLiteral("2.0 simple analysis"));
        // A frame built straight from an argument list, with no version text, gets a caption that
        // starts with the bare space.
        TfrmMainWindow bare(QStringList{QStringLiteral("source001"), QStringLiteral("record")});
        QCOMPARE(bare.windowTitle(), QStringLiteral(" simple analysis"));
        // The short version stays the same whatever version text was given.
        QCOMPARE(program.frame->ShortVersion(), QStringLiteral("TL1.4.4"));
    }

    // Both German locales map to language 0. Every other locale tried, including "C", falls back
    // to English (1).
    void languageFromLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("language");
        QTest::newRow("de_DE") << "de_DE.UTF-8" << 0;
        QTest::newRow("de_CH") << "de_CH.UTF-8" << 0;
        QTest::newRow("en_US") << "en_US.UTF-8" << 1;
        QTest::newRow("C") << "C" << 1;
    }

    // The chosen language shows image 4, the check mark, on its own menu entry, and the other
    // entry has no image (-1).
    void languageFromLocale()
    {
        QFETCH(QString, locale);
        QFETCH(int, language);
        LightProgram program(QStringLiteral("record"), locale);
        TfrmMainWindow& f = *program.frame;
        QCOMPARE(f.Language(), language);
        QCOMPARE(f.mnuFile->title(), text(language, 0));
        QCOMPARE(TfrmMainWindow::ImageIndex(f.mnuGerman), language == 0 ? 4 : -1);
        QCOMPARE(TfrmMainWindow::ImageIndex(f.mnuEnglish), language == 1 ? 4 : -1);
    }

    // German is started and then switched in the order English, German, German, twice over. The
    // repeated German switch checks that choosing the current language again leaves every text
    // correct.
    void languageSwitchesFrameWindowAndPanel()
    {
        tavo::ScriptedDialogs dialogs;
        LightProgram program(QStringLiteral("record"), QStringLiteral("de_DE.UTF-8"));
        program.Start();
        TfrmMainWindow& f = *program.frame;
        TmdiSubWindow* w = program.Window();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Datenaufzeichnung / Kanal 1"));
        // The index is set to 0 before the switches, yet after each switch the list holds index 1.
        // The switch refills the time-axis list and selects entry 1.
        w->cmbTimeAxisStyle->setCurrentIndex(0);
        // The user's own channel label is set through the panel's change command, so the switches
        // must keep it.
        program.panel->edChannelLabel->setText(QStringLiteral("Reactor 4"));
        program.panel->cmdChangeChannelLabelClick();
        QCOMPARE(program.panel->ChannelButton(1)->text(), QStringLiteral("Reactor 4"));

        for (int round = 0; round < 2; ++round) {
            for (int language : {1, 0, 0}) {
                language == 1 ? f.mnuEnglishClick() : f.mnuGermanClick();
                QCOMPARE(f.Language(), language);
                // Frame: menus, entries, hints with their status-bar half, dialogs.
                QCOMPARE(f.mnuFile->title(), text(language, 0));
                QCOMPARE(f.mnuZoom->title(), text(language, 3));
                QCOMPARE(f.mnuOpenFile->text(), text(language, 10));
                // Text 43 holds the hint and its status-bar half separated by '|'. The tooltip is
                // the part before the first bar and the status tip is everything after it. For
                // example, "Open|Opens a file" gives the tooltip "Open" and the status tip "Opens
                // a file".
                QCOMPARE(f.mnuOpenFile->toolTip(), text(language, 43).section(u'|', 0, 0));
                QCOMPARE(f.mnuOpenFile->statusTip(), text(language, 43).section(u'|', 1));
                QCOMPARE(f.mnuSeriesShowRight->text(), text(language, 324));
                QCOMPARE(f.mnuControlPanel->text(), text(language, 186));
                QCOMPARE(f.mnuPrintProtocol->text(), text(language, 69));
                // The Memo entry keeps the same text in both languages.
                QCOMPARE(f.mnuPrintMemo->text(), QStringLiteral("Memo"));
                QCOMPARE(f.cmdSaveZoom->toolTip(), text(language, 64));
                QCOMPARE(f.OpenDialogTitle, text(language, 349));
                QCOMPARE(f.OpenDialogFilter, language == 1 ? QStringLiteral("Data files (*.csv *.xlu)")
                                                           : QStringLiteral("Datendateien (*.csv *.xlu)"));
                QCOMPARE(f.SaveDialogTitle, text(language, 362));
                QCOMPARE(TfrmMainWindow::ImageIndex(f.mnuGerman), language == 0 ? 4 : -1);
                // The channel window: caption by its role, pages, lists.
                QCOMPARE(w->windowTitle(), text(language, 135) + u'1');
                QCOMPARE(w->tabDataControl->tabText(w->tabDataControl->indexOf(w->tabDataConnection)),
                         text(language, 65));
                QCOMPARE(w->cmdEstablishConnection->text(), text(language, 83));
                QCOMPARE(w->cmbTimeAxisStyle->itemText(0), text(language, 84));
                QCOMPARE(w->cmbTimeAxisStyle->currentIndex(), 1);
                QCOMPARE(w->graDataGraph->LeftAxis().Title(), text(language, 88));
                QCOMPARE(w->graDataGraph->TitleLines(), QStringList{text(language, 90)});
                // The panel: its texts, and the user's label stays.
                QCOMPARE(program.panel->windowTitle(), text(language, 186));
                QCOMPARE(program.panel->cmbTempMethod->itemText(0), text(language, 184));
                QCOMPARE(program.panel->ChannelButton(1)->text(), QStringLiteral("Reactor 4"));
                // Channel button 2 has no label of its own, so it follows the language.
                QCOMPARE(program.panel->ChannelButton(2)->text(), text(language, 140));
            }
        }
    }

    // After Start there is exactly one data window, and both menu entries that open another are
    // disabled.
    void oneChannelWindowOnly()
    {
        tavo::ScriptedDialogs dialogs;
        LightProgram program(QStringLiteral("record"));
        program.Start();
        TfrmMainWindow& f = *program.frame;
        QCOMPARE(f.DataWindowCount(), 1);
        QVERIFY(!f.mnuDatenaufzeichnung->isEnabled());
        QVERIFY(!f.mnuVisualisierung->isEnabled());
        // The list is cleared so that only the two refused requests are counted.
        dialogs.asked.clear();
        // The handlers are called directly even though the entries are disabled. Each one refuses
        // with an "Attention" message and adds no window.
        f.mnuDatenaufzeichnungClick();
        f.mnuVisualisierungClick();
        QCOMPARE(f.DataWindowCount(), 1);
        QCOMPARE(dialogs.asked.size(), size_t(2));
        for (const auto& a : dialogs.asked) {
            QCOMPARE(a.caption, QStringLiteral("Attention"));
            QCOMPARE(a.text, QStringLiteral("The TavoLight program supports one data channel!"));
        }
        // After the window closes, the next one takes number 1 again.
        dialogs.AnswerButton(0);
        f.SubWindow(1)->close();
        // Pending deletions must run before the window count and the menu states are checked.
        LightProgram::FlushDeletes();
        QCOMPARE(f.DataWindowCount(), 0);
        QVERIFY(!f.IsWindowOpen(1));
        QVERIFY(f.mnuDatenaufzeichnung->isEnabled());
        QVERIFY(f.mnuVisualisierung->isEnabled());
        QVERIFY(!f.mnuControlPanel->isEnabled());
        // Once no window is open, the panel entry is disabled and shows image 40.
        QCOMPARE(TfrmMainWindow::ImageIndex(f.mnuControlPanel), 40);
        f.mnuDatenaufzeichnungClick();
        // Numbering restarts, so the new window is channel 1 again.
        QVERIFY(f.ChannelWindow(1));
    }

    void newRecordingWindow()
    {
        tavo::ScriptedDialogs dialogs;
        LightProgram program(QStringLiteral("record"));
        // The time is taken before Start, in days, so its floor is midnight of the day on which
        // the window was made.
        const double now = tavo::NowDays();
        program.Start();
        TfrmMainWindow& f = *program.frame;
        TmdiSubWindow* w = program.Window();
        QVERIFY(w);
        QCOMPARE(w->Tag(), 1);
        QCOMPARE(w->WindowMode, int(TmdiSubWindow::RecordingMode));
        // The window has 24 series, but the graph holds 25. Only the first 24 are checked for tag
        // 0.
        QCOMPARE(w->SeriesCount, 24);
        QCOMPARE(w->FilePart, 1);
        QVERIFY(f.IsWindowOpen(1));
        QVERIFY(g_WindowActive[1]);
        QCOMPARE(w->graDataGraph->SeriesCount(), 25);
        for (int i = 0; i < 24; ++i)
            QCOMPARE(w->graDataGraph->Series(i)->Tag(), 0);
        // Only the connection page.
        QCOMPARE(w->tabDataControl->currentWidget(), w->tabDataConnection);
        // Every page except the connection page is hidden until a connection exists.
        for (QWidget* page : {w->tabDataGraph, w->tabDataOptions, w->tabDataInfo, w->tabDataStatus, w->tabVentrix,
                              w->tabFunctions, w->tabProgrammerGraph})
            QVERIFY(!w->tabDataControl->isTabVisible(w->tabDataControl->indexOf(page)));
        // Axes: today 00:00:00 to 00:01:00, left -61 to 41, right -110 to 1000.
        const double today = std::floor(now);
        QCOMPARE(w->graDataGraph->BottomAxis().Minimum(), today);
        // 60 / 86400 is one minute as a fraction of a day. For a day value of 45000, the axis runs
        // from 45000 to about 45000.000694.
        QCOMPARE(w->graDataGraph->BottomAxis().Maximum(), today + 60.0 / 86400.0);
        QCOMPARE(w->graDataGraph->LeftAxis().Minimum(), -61.0);
        QCOMPARE(w->graDataGraph->LeftAxis().Maximum(), 41.0);
        QCOMPARE(w->graDataGraph->RightAxis().Minimum(), -110.0);
        QCOMPARE(w->graDataGraph->RightAxis().Maximum(), 1000.0);
        // The cascade puts the one window at 0, 0 in 850 x 503.
        QCOMPARE(f.SubWindow(1)->geometry(), QRect(0, 0, 850, 503));
        // The panel is shown with the channel's mode; the device controls stay off.
        QVERIFY(program.panel->isVisible());
        // The channel button shows the window's mode, and its Tag carries channel number 1.
        QCOMPARE(program.panel->ChannelButton(1)->text(), QStringLiteral("Record data"));
        QCOMPARE(program.panel->ChannelButton(1)->Tag, 1);
        QVERIFY(!program.panel->cmdKryostelStart->isEnabled());
        QVERIFY(!program.panel->edSetPoint->isEnabled());
        QVERIFY(f.mnuControlPanel->isEnabled());
        // Not connected: open, save and the graph commands off.
        for (QAction* a : {f.btnFileOpen, f.btnFileSave, f.mnuPrint, f.cmdTotalFocus, f.mnuSaveZoom})
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
    }

    // This runs without Start, so it checks only the menus as the constructor leaves them.
    void deviceMenuAndHiddenEntries()
    {
        LightProgram program(QStringLiteral("record"));
        TfrmMainWindow& f = *program.frame;
        // The device-related entries are both hidden and disabled.
        for (QAction* a : {f.mnuDeviceItem, f.mnuProgrammgeber, f.mnuTPVentrix}) {
            QVERIFY2(!a->isVisible(), qPrintable(a->objectName()));
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        }
        // For these entries only visibility is checked. The logo test still calls mnuUeberClick
        // directly.
        for (QAction* a : {f.cmdAutomaticStart, f.cmdRamp, f.mnuUeber, f.mnuUsage})
            QVERIFY2(!a->isVisible(), qPrintable(a->objectName()));
        QVERIFY(f.mnuDatenaufzeichnung->isVisible() && f.mnuDatenaufzeichnung->isEnabled());
        QVERIFY(f.mnuVisualisierung->isVisible() && f.mnuVisualisierung->isEnabled());
    }

    // The expected baud, update and port values are list indexes. A baud of 1 is a marker that
    // settingsFile turns into the window's own default index.
    void settingsFile_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("update");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("address");
        // With no file, the window keeps its own choices: baud index 2, update index 0, port index
        // 0 and the default address.
        QTest::newRow("no file") << QByteArray() << 2 << 0 << 0 << "192.168.010.120";
        // Once the section exists, a missing Update gives index 1 rather than the no-file value of
        // 0.
        QTest::newRow("section only") << QByteArray("[Communication Parameters]\r\n") << 2 << 1 << 0
                                      << "192.168.010.120";
        // Baudrate=9 points past the six-entry baud list, while Update=4 and Port=1 are taken as
        // they are.
        QTest::newRow("baud rate beyond the list")
            << QByteArray("[Communication Parameters]\r\nBaudrate=9\r\nUpdate=4\r\nPort=1\r\n") << 1 << 4 << 1
            << "192.168.010.120";
        // Port=-1 leaves the port list with no selection (index -1). The text "x" for Update gives
        // index 1, the same as a missing key. The address is kept exactly as written, leading
        // zeros included.
        QTest::newRow("port -1 and a text update")
            << QByteArray("[Communication Parameters]\r\nPort=-1\r\nUpdate=x\r\nIPAddress=010.000.000.007\r\n") << 2
            << 1 << -1 << "010.000.000.007";
    }

    void settingsFile()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, baud);
        QFETCH(int, update);
        QFETCH(int, port);
        QFETCH(QString, address);
        // An empty ini column means no file at all, which init has already ensured.
        if (!ini.isEmpty())
            writeIni(ini);
        tavo::ScriptedDialogs dialogs;
        LightProgram program(QStringLiteral("record"));
        TfrmMainWindow& f = *program.frame;
        program.Start();
        TmdiSubWindow* w = program.Window();
        // The window's own choice stays where the file asks for more than the list has.
        if (baud == 1)
            QCOMPARE(w->cmbBaudrate->currentIndex(), 2);
        else
            QCOMPARE(w->cmbBaudrate->currentIndex(), baud);
        QCOMPARE(w->cmbActual->currentIndex(), update);
        QCOMPARE(w->cmbPort->currentIndex(), port);
        QCOMPARE(w->cmbInterface->currentText(), QStringLiteral("RS232"));
        QCOMPARE(w->cmbDataBits->currentText(), QStringLiteral("8"));
        QCOMPARE(w->cmbStopBits->currentText(), QStringLiteral("1"));
        QCOMPARE(w->cmbParity->currentText(), QStringLiteral("NO"));
        QCOMPARE(w->cmbTimeAxisStyle->currentIndex(), 1);
        QCOMPARE(w->cmbSlave->currentText(), QStringLiteral("1"));
        QCOMPARE(w->edIPAddress->text(), address);
        QCOMPARE(w->edPort->text(), QStringLiteral("8101"));

        // Writing takes every list's position and both texts.
        w->cmbInterface->setCurrentIndex(1);
        w->cmbParity->setCurrentIndex(2);
        f.WriteSettings(*w);
        // The file is read back with the same Light rules that the program applies.
        const tavo::ConnectionSettings written = tavo::ConnectionSettings::Read(iniPath(), tavo::SettingsRules::Light);
        QCOMPARE(written.Interface, 1);
        QCOMPARE(written.Parity, 2);
        QCOMPARE(written.Update, update);
        QCOMPARE(written.IPAddress, address);
        QCOMPARE(written.IPPort, QStringLiteral("8101"));
    }

    // A 001.ini that cannot be read is said under "Fehler" with the system's
    // reason; the new window keeps the settings the frame read before.
    void unreadableSettingsFileIsReported()
    {
        // This file is readable: Baudrate=0 selects "19200" and Update=4 selects index 4 ("30"),
        // with no dialog.
        writeIni("[Communication Parameters]\r\nBaudrate=0\r\nUpdate=4\r\n");
        tavo::ScriptedDialogs dialogs;
        LightProgram program(QStringLiteral("record"));
        TfrmMainWindow& f = *program.frame;
        program.Start();
        QCOMPARE(program.Window()->cmbBaudrate->currentText(), QStringLiteral("19200"));
        QVERIFY(dialogs.asked.empty());
        // "Yes" to the close question frees channel 1 for the second window.
        dialogs.AnswerButton(0);
        f.SubWindow(1)->close();
        LightProgram::FlushDeletes();

        QVERIFY(QFile::remove(iniPath()));
        // mkpath creates a folder named 001.ini, so the next read of the settings fails.
        QVERIFY(QDir().mkpath(iniPath()));  // a folder where the file should be
        dialogs.asked.clear();
        f.mnuDatenaufzeichnungClick();
        TmdiSubWindow* w = program.Window();
        QVERIFY(w);
        // The failure is reported exactly once, as a message captioned "Fehler" whose text names
        // the file.
        QCOMPARE(dialogs.asked.size(), size_t(1));
        QCOMPARE(dialogs.asked[0].kind, QStringLiteral("message"));
        QCOMPARE(dialogs.asked[0].caption, QStringLiteral("Fehler"));
        QVERIFY2(dialogs.asked[0].text.contains(QStringLiteral("001.ini")), qPrintable(dialogs.asked[0].text));
        // The second window still shows the values from the earlier successful read.
        QCOMPARE(w->cmbBaudrate->currentText(), QStringLiteral("19200"));
        QCOMPARE(w->cmbActual->currentIndex(), 4);
        // The folder must go, because init's QFile::remove cannot delete a folder and later tests
        // would then fail to read 001.ini.
        QVERIFY(QDir(iniPath()).removeRecursively());
    }

    void storedRs485SettingsKeepPortAndSlave()
    {
        // Interface=2 is the third list entry, RS485.
        writeIni("[Communication Parameters]\r\nInterface=2\r\nPort=1\r\nSlaveNumber=6\r\n");
        tavo::ScriptedDialogs dialogs;
        LightProgram program(QStringLiteral("record"));
        program.Start();
        TmdiSubWindow* w = program.Window();
        QCOMPARE(w->cmbInterface->currentText(), QStringLiteral("RS485"));
        QCOMPARE(w->cmbPort->currentIndex(), 1);
        // The slave number is a list index. The list starts at "1", so index 6 shows "7".
        QCOMPARE(w->cmbSlave->currentText(), QStringLiteral("7"));
        // RS485 keeps both the serial port and the slave list enabled and turns the IP address
        // off.
        QVERIFY(w->cmbSlave->isEnabled() && w->cmbPort->isEnabled());
        QVERIFY(!w->edIPAddress->isEnabled());
    }

    void connectionLists()
    {
        LightProgram program(QStringLiteral("record"));
        // The window is built straight on the frame with channel number 1, outside Start, so its
        // lists can be inspected as constructed.
        TmdiSubWindow w(*program.frame, 1);
        auto items = [](QComboBox* c) {
            QStringList list;
            for (int i = 0; i < c->count(); ++i)
                list << c->itemText(i);
            return list;
        };
        QCOMPARE(items(w.cmbInterface), (QStringList{"RS232", "TCP/IP", "RS485"}));
        QCOMPARE(items(w.cmbBaudrate), (QStringList{"19200", "14400", "9600", "4800", "2400", "1200"}));
        QCOMPARE(items(w.cmbDataBits), (QStringList{"8", "7", "6", "5"}));
        QCOMPARE(items(w.cmbStopBits), (QStringList{"1", "1.5", "2"}));
        QCOMPARE(items(w.cmbParity), (QStringList{"NO", "ODD", "EVEN", "MARK"}));
        QCOMPARE(items(w.cmbActual), (QStringList{"3", "5", "10", "20", "30", "60"}));
        // The slave list runs from "1" to "30", so item i shows i + 1.
        QCOMPARE(w.cmbSlave->count(), 30);
        QCOMPARE(w.cmbSlave->itemText(29), QStringLiteral("30"));
        // The port list is filled from TAVO_SERIAL_PORTS.
        QVERIFY(items(w.cmbPort).contains(QStringLiteral("/dev/ttyTEST1")));
        QVERIFY(!w.cmbInterface->isEditable());
        // The interface enables its own controls.
        w.cmbInterface->setCurrentIndex(1);
        // The change handler is called by hand after setCurrentIndex. The test then relies on that
        // call to set which controls are enabled.
        w.cmbInterfaceChange();
        QVERIFY(w.edIPAddress->isEnabled() && w.edPort->isEnabled());
        QVERIFY(!w.cmbPort->isEnabled() && !w.cmbBaudrate->isEnabled() && !w.cmbSlave->isEnabled());
        w.cmbInterface->setCurrentIndex(0);
        w.cmbInterfaceChange();
        // RS232 enables the serial controls but never the slave number.
        QVERIFY(!w.edIPAddress->isEnabled() && w.cmbPort->isEnabled() && w.cmbParity->isEnabled());
        QVERIFY(!w.cmbSlave->isEnabled());
        // RS485: the serial controls and the slave number; the port list
        // is refilled and the slave list starts at 1.
        w.cmbSlave->setCurrentIndex(4);
        // The port list is emptied first, so the RS485 switch has to refill it.
        w.cmbPort->clear();
        w.cmbInterface->setCurrentIndex(2);
        w.cmbInterfaceChange();
        QVERIFY(w.cmbPort->isEnabled() && w.cmbBaudrate->isEnabled() && w.cmbSlave->isEnabled());
        QVERIFY(!w.edIPAddress->isEnabled() && !w.edPort->isEnabled());
        QVERIFY(items(w.cmbPort).contains(QStringLiteral("/dev/ttyTEST1")));
        QCOMPARE(w.cmbSlave->count(), 30);
        // Index 4 ("5") was chosen before the switch, but RS485 resets the slave list to its first
        // entry.
        QCOMPARE(w.cmbSlave->currentText(), QStringLiteral("1"));
        // While connecting (or while the frame applies stored settings) the
        // lists keep what they hold.
        w.cmbSlave->setCurrentIndex(4);
        w.cmbPort->setCurrentIndex(w.cmbPort->count() - 1);
        const QString chosen = w.cmbPort->currentText();
        // NotConnected = false makes both handlers leave the port and slave choices as they are.
        w.NotConnected = false;
        w.cmbInterfaceChange();
        w.cmbPortDropDown();
        QCOMPARE(w.cmbPort->currentText(), chosen);
        QCOMPARE(w.cmbSlave->currentText(), QStringLiteral("5"));
        w.NotConnected = true;
        // Once NotConnected is true again, dropping the port list down resets the slave list to
        // "1" ("5" becomes "1").
        w.cmbPortDropDown();
        QCOMPARE(w.cmbSlave->currentText(), QStringLiteral("1"));
    }

    // German is used, so the question texts and buttons are checked in that language. Button 0 is
    // "&Ja" and button 1 is "&Nein".
    void closeQuestions()
    {
        tavo::ScriptedDialogs dialogs;
        LightProgram program(QStringLiteral("record"), QStringLiteral("de_DE.UTF-8"));
        program.Start();
        TfrmMainWindow& f = *program.frame;
        // "No" keeps the window; the question names its number.
        dialogs.AnswerButton(1);
        // The window's close event asks first. "No" cancels it, so the window survives even after
        // pending deletions run.
        f.SubWindow(1)->close();
        LightProgram::FlushDeletes();
        QVERIFY(f.ChannelWindow(1));
        QCOMPARE(dialogs.asked.back().text, QStringLiteral("Datenkanal 1 WIRKLICH schließen?"));
        QCOMPARE(dialogs.asked.back().caption, QStringLiteral("Warnung"));
        QCOMPARE(dialogs.asked.back().buttons, (QStringList{"&Ja", "&Nein"}));

        // Closing the frame asks once for all; "No" keeps everything.
        dialogs.asked.clear();
        dialogs.AnswerButton(1);
        // QWidget::close returns false when the close is refused. The frame asks a single
        // question, text 123, and keeps every window.
        QVERIFY(!f.close());
        QCOMPARE(dialogs.asked.size(), size_t(1));
        QCOMPARE(dialogs.asked.back().text, text(0, 123));
        QVERIFY(f.ChannelWindow(1));

        // "Yes" closes the window without its own question.
        dialogs.asked.clear();
        dialogs.AnswerButton(0);
        // After "Yes" to the frame's question, the window closes without asking its own close
        // question, so only one question is recorded.
        QVERIFY(f.close());
        LightProgram::FlushDeletes();
        QCOMPARE(dialogs.asked.size(), size_t(1));
        QVERIFY(!f.ChannelWindow(1));
        QVERIFY(!f.IsWindowOpen(1));
    }

    // Cascading puts the one window back at 0, 0 with size 850 x 503, wherever it was moved and
    // however it was sized before.
    void cascadeAfterMoving()
    {
        tavo::ScriptedDialogs dialogs;
        LightProgram program(QStringLiteral("record"));
        program.Start();
        TfrmMainWindow& f = *program.frame;
        f.SubWindow(1)->setGeometry(120, 80, 400, 300);
        f.actWindowCascadeExecute();
        QCOMPARE(f.SubWindow(1)->geometry(), QRect(0, 0, 850, 503));
    }

    // The menu entry switches the panel between shown and hidden. Image 40 marks the hidden state
    // and -1 the shown one.
    void controlPanelToggle()
    {
        tavo::ScriptedDialogs dialogs;
        LightProgram program(QStringLiteral("record"));
        program.Start();
        TfrmMainWindow& f = *program.frame;
        QVERIFY(program.panel->isVisible());
        f.mnuControlPanelClick();
        QVERIFY(!program.panel->isVisible());
        QCOMPARE(TfrmMainWindow::ImageIndex(f.mnuControlPanel), 40);
        f.mnuControlPanelClick();
        QVERIFY(program.panel->isVisible());
        QCOMPARE(TfrmMainWindow::ImageIndex(f.mnuControlPanel), -1);
        // Closing the panel only hides it.
        program.panel->close();
        QVERIFY(!program.panel->isVisible());
        QCOMPARE(TfrmMainWindow::ImageIndex(f.mnuControlPanel), 40);
    }

    // The panel grows with its texts on a language switch (German ones are
    // longer). Placed inside the main window, it stays inside, growing away
    // from the window's nearer edges; placed outside by the user, it is
    // left there.
    void panelStaysWithinTheFrameAcrossLanguages_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<int>("anchor");  // 1 right and lower edges stay, -1 left and upper ones, 0 either
        QTest::addColumn<bool>("inside");
        // Without a move, the panel stays where FormShow and the new channel window placed it, and
        // it keeps its right and lower edges.
        QTest::newRow("where the channel window puts it") << "new window" << 1 << true;
        QTest::newRow("moved to the upper left") << "upper left" << -1 << true;
        QTest::newRow("moved out beside the main window") << "beside" << 1 << false;
        // In a 240-pixel frame, the panel moved 20 pixels from the left must only stay inside.
        // Which edges are kept is left open.
        QTest::newRow("left of the middle of a narrow main window") << "narrow" << 0 << true;
    }

    void panelStaysWithinTheFrameAcrossLanguages()
    {
        QFETCH(QString, place);
        QFETCH(int, anchor);
        QFETCH(bool, inside);
        tavo::ScriptedDialogs dialogs;
        LightProgram program(QStringLiteral("record"), QStringLiteral("en_US.UTF-8"));
        TfrmMainWindow& f = *program.frame;
        // Shown as main.cpp shows it: maximised on the whole screen.
        f.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        f.showMaximized();
        // FormShow is called by hand, and this is what shows and places the panel.
        f.FormShow();
        TfrmPanelLight& panel = *program.panel;
        QVERIFY(panel.isVisible());
        const QRect screen = f.geometry();
        if (place == u"upper left") {
            panel.move(screen.topLeft() + QPoint(10, 10));
        } else if (place == u"beside") {
            panel.move(screen.right() - 20, screen.top() + 100);
        } else if (place == u"narrow") {
            // A maximised window would not take the 240-pixel width, so it is restored first, and
            // the QCOMPARE confirms the width took effect.
            f.showNormal();
            f.setGeometry(screen.left(), screen.top(), 240, screen.height());
            QCOMPARE(f.geometry().width(), 240);
            panel.move(f.geometry().left() + 20, f.geometry().top() + 100);
        }
        // Events are processed so that moves and resizes are applied before any frame geometry is
        // read.
        QCoreApplication::processEvents();
        // frameGeometry includes the window frame, so this is the rectangle compared with the
        // frame on every switch.
        const QRect placed = panel.frameGeometry();
        QCOMPARE(f.geometry().contains(placed), inside);
        // This formats the panel's and the frame's edges into the failure text of each check.
        auto shown = [&](const QRect& r) {
            return QStringLiteral("panel %1..%2 x %3..%4 in %5..%6 x %7..%8")
                .arg(r.left()).arg(r.right()).arg(r.top()).arg(r.bottom())
                .arg(f.geometry().left()).arg(f.geometry().right()).arg(f.geometry().top()).arg(f.geometry().bottom());
        };
        // Starting from English, the sequence German, English, German, English is applied. Each
        // German switch must make the panel wider than the English start.
        for (int language : {0, 1, 0, 1}) {
            language == 1 ? f.mnuEnglishClick() : f.mnuGermanClick();
            QCoreApplication::processEvents();
            const QRect now = panel.frameGeometry();
            if (language == 0)
                QVERIFY2(now.width() > placed.width(), qPrintable(shown(now)));
            QVERIFY2(f.geometry().contains(now) == inside, qPrintable(shown(now)));
            if (anchor > 0) {
                QCOMPARE(now.right(), placed.right());
                QCOMPARE(now.bottom(), placed.bottom());
            } else if (anchor < 0) {
                QCOMPARE(now.topLeft(), placed.topLeft());
            }
        }
        // The loop ends in English, so an anchored panel must return exactly to its starting
        // rectangle.
        if (anchor != 0)
            QCOMPARE(panel.frameGeometry(), placed);
    }

    void logoThreadShowsAndHidesTheTitle()
    {
        // The kill timer after 3 s x 0.2, long enough to see the title.
        tavo::SetTimeScale(0.2);
        LightProgram program(QStringLiteral("record"));
        TfrmMainWindow& f = *program.frame;
        f.show();
        // The About entry is hidden, but its handler starts the logo thread at once.
        f.mnuUeberClick();
        QVERIFY(f.LogoRunning);
        QCOMPARE(program.title->PanelBorder(), 1);
        // QTRY_VERIFY retries until the condition holds or its timeout of a few seconds runs out.
        QTRY_VERIFY(program.title->isVisible());
        // While the logo runs, the frame may not resize freely.
        QVERIFY(!f.ResizeFree);
        // The kill timer clears the flag; the thread hides the title and ends.
        QTRY_VERIFY(!program.title->isVisible());
        QTRY_VERIFY(!f.LogoRunning);
        // The thread has to finish within 2000 ms of the title hiding, and the kill timer must be
        // stopped by then.
        QVERIFY(f.LogoThread()->wait(2000));
        QVERIFY(!f.tmrKillThread->isActive());
        // The scale is restored so that the tests after this one run their timers at full length.
        tavo::SetTimeScale(1.0);
    }

    void resizeRuleAfterTheLogo()
    {
        LightProgram program(QStringLiteral("record"));
        TfrmMainWindow& f = *program.frame;
        // With ResizeFree true, any new width is allowed, even 200 pixels more.
        QVERIFY(f.FormCanResize(f.width() + 200));
        f.ResizeFree = false;
        // Once ResizeFree is false, the tried widths show the rule. For a width of 850, the values
        // 869 and 849 pass while 850 and 870 fail.
        QVERIFY(f.FormCanResize(f.width() + 19));
        QVERIFY(f.FormCanResize(f.width() - 1));
        QVERIFY(!f.FormCanResize(f.width()));
        QVERIFY(!f.FormCanResize(f.width() + 20));
    }
};

// QTEST_MAIN creates the application and runs every private slot, with init called before each
// one. The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TfrmMainWindowTest)
#include "TfrmMainWindowTest.moc"
