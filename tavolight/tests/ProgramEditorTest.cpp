// TavoLight's temperature programs in the channel window, offscreen, as a
// user drives them: the programmer command behind its setting, the program
// tree and editor with their limits, the program files through the dialog
// seam, start and stop, hold, the analogue output and contact switches,
// the calendar-start list and the language switch.

#include "tavolight/CLanguage.h"
#include "tavolight/TfrmDateTimePicker.h"
#include "tavolight/program/CProgrammer.h"
#include "tavolight/program/ProgramFiles.h"
#include "tavolight/TfrmPanelLight.h"
#include "tavolight/tests/LightProgram.h"

#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartSeries.h"
#include "platform/tests/DialogDriver.h"
#include "platform/tests/NoRegularFile.h"
#include "recording/tests/SaveCaseTesting.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QAbstractButton>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace tavolight;
using tavolight::test::LightProgram;

namespace {

// Looks up text key in the English table; the language switch below shows that table 0 is German.
QString En(int key)
{
    return CLanguage::GetText(1, key);
}

// The programmer window as a user opens it: the frame shown, File > New >
// Programmer, and the link up (which shows the program pages).
struct ProgrammerWindow {
    // Every programmer window runs the "record" command word under an English locale, so dialog
    // texts can be compared with En().
    LightProgram program{QStringLiteral("record"), QStringLiteral("en_US.UTF-8")};
    TmdiSubWindow* w = nullptr;

    // An invalid size, the default, leaves the frame at the 1200 × 800 that LightProgram gives it.
    explicit ProgrammerWindow(const QSize& frameSize = QSize())
    {
        if (frameSize.isValid())
            program.frame->resize(frameSize);
        program.frame->show();
        // Triggering the menu action goes through the same path as a user's click. Without
        // programmer mode no window opens and w stays null.
        program.frame->mnuProgrammgeber->trigger();
        w = program.Window(1);
        if (w)
            w->ShowProgrammerPages();
    }
    // Requires a window in programmer mode; the other helpers dereference w and its store without
    // checking.
    CProgrammer& store() const { return *w->Store(); }
    QTreeWidget& tree() const { return *w->treeTProgram; }
    QTreeWidgetItem* program0() const { return tree().topLevelItem(0); }
};

// The shown controls below root whose texts do not fit them: a label,
// button or check box narrower than its text, or any field lower or
// narrower than it can be drawn.
QStringList CutOff(QWidget* root)
{
    QStringList cut;
    for (QWidget* c : root->findChildren<QWidget*>()) {
        // Hidden controls cannot be cut off on screen, and only controls with an object name are
        // checked, so that each finding can be named.
        if (!c->isVisible() || c->objectName().isEmpty())
            continue;
        const bool text = qobject_cast<QLabel*>(c) || qobject_cast<QAbstractButton*>(c);
        const bool field = qobject_cast<QComboBox*>(c) || qobject_cast<QLineEdit*>(c);
        if (!text && !field)
            continue;
        // Labels and buttons must show their whole text, so they are held to sizeHint. Combo boxes
        // and line edits only need room to be drawn, so minimumSizeHint is enough. For example, a
        // label 80 px wide whose text needs 96 is listed as "name 80x20 < 96x20".
        const QSize need = text ? c->sizeHint() : c->minimumSizeHint();
        if (c->width() < need.width() || c->height() < need.height())
            cut << QStringLiteral("%1 %2x%3 < %4x%5")
                       .arg(c->objectName())
                       .arg(c->width())
                       .arg(c->height())
                       .arg(need.width())
                       .arg(need.height());
    }
    return cut;
}

}  // namespace

class ProgramEditorTest : public QObject {
    Q_OBJECT

private:
    // One temporary folder for the whole run. initTestCase exports its path as TAVO_TEMP, and
    // program files that must outlive a single window are written into it.
    QTemporaryDir m_temp;

private slots:
    // The environment is set before any window is built, so every LightProgram sees the temporary
    // folder and a single serial port name.
    void initTestCase()
    {
        QVERIFY(m_temp.isValid());
        qputenv("TAVO_TEMP", m_temp.path().toLocal8Bit());
        qputenv("TAVO_SERIAL_PORTS", "/dev/ttyTEST0");
    }
    // Each test starts with programmer mode on; the first test removes it again to check the
    // default.
    void init() { qputenv("TAVO_PROGRAMMER_MODE", "1"); }
    // Deferred deletes are flushed so that windows closed in one test are gone before the next
    // test builds its own.
    void cleanup()
    {
        qunsetenv("TAVO_PROGRAMMER_MODE");
        LightProgram::FlushDeletes();
    }

    // Off by default: the commands stay hidden and do nothing, the
    // recording window keeps its program pages and download button hidden.
    void programmerModeIsOffWithoutItsSetting()
    {
        // Removed before the program is built, so that the frame starts without programmer mode.
        qunsetenv("TAVO_PROGRAMMER_MODE");
        tavo::ScriptedDialogs dialogs;
        LightProgram program;
        program.frame->show();
        QVERIFY(!program.frame->mnuProgrammgeber->isVisible());
        QVERIFY(!program.frame->cmdAutomaticStart->isVisible());
        QVERIFY(!program.frame->mnuTPVentrix->isVisible());
        // The click handlers are called directly, because the hidden actions cannot be clicked;
        // they must still do nothing.
        program.frame->mnuProgrammgeberClick();
        program.frame->mnuTPVentrixClick();
        program.frame->cmdAutomaticStartClick();
        QVERIFY(!program.Window(1));
        QVERIFY(!program.frame->DatePicker());
        // Start runs the "record" word, which opens a recording window in place of a programmer
        // window.
        program.Start();
        TmdiSubWindow* w = program.Window(1);
        QVERIFY(w);
        QVERIFY(!w->ProgrammerMode);
        QVERIFY(!w->Store());
        // Asking for the program pages does not reveal them while the mode is off.
        w->ShowProgrammerPages();
        QVERIFY(!w->tabDataControl->isTabVisible(w->tabDataControl->indexOf(w->tabVentrix)));
        QVERIFY(!w->cmdTemp->isVisible());
    }

    void programmerCommandOpensTheProgrammerWindow()
    {
        tavo::ScriptedDialogs dialogs;
        ProgrammerWindow p;
        QVERIFY(p.program.frame->mnuProgrammgeber->isVisible());
        QVERIFY(p.program.frame->cmdAutomaticStart->isVisible());
        QVERIFY(p.w);
        // The menu command opens the channel's window in programmer mode, with an empty store
        // bound to channel 1.
        QCOMPARE(p.w->WindowMode, int(TmdiSubWindow::ProgrammerWindowMode));
        QVERIFY(p.w->ProgrammerMode);
        QCOMPARE(p.store().Channel, 1);
        QCOMPARE(p.store().FirstFreeSlot(), 0);
        // The title is text 203 followed by the channel number.
        QCOMPARE(p.w->windowTitle(), En(203) + QStringLiteral("1"));
        QVERIFY(p.w->cmdTemp->isVisibleTo(p.w));
        const int ventrix = p.w->tabDataControl->indexOf(p.w->tabVentrix);
        QVERIFY(p.w->tabDataControl->isTabVisible(ventrix));
        QVERIFY(p.w->tabDataControl->isTabVisible(p.w->tabDataControl->indexOf(p.w->tabProgrammerGraph)));
        QCOMPARE(p.w->tabDataControl->tabText(ventrix), En(9));
        QVERIFY(p.tree().topLevelItemCount() == 0);
    }

    void createProgramsUntilTheStoreIsFull()
    {
        tavo::ScriptedDialogs dialogs;
        ProgrammerWindow p;
        // Ten creates fill the store. FirstFreeSlot then gives -1, which is what stops an eleventh
        // program.
        for (int i = 1; i <= 10; ++i)
            p.w->btnCreateTP->click();
        QCOMPARE(p.tree().topLevelItemCount(), 10);
        QCOMPARE(p.store().FirstFreeSlot(), -1);
        for (int i = 0; i < 10; ++i) {
            QTreeWidgetItem* node = p.tree().topLevelItem(i);
            QCOMPARE(node->text(0), QStringLiteral("Temperature program %1").arg(i + 1));
            QCOMPARE(node->childCount(), 1);
            QCOMPARE(node->child(0)->text(0), QStringLiteral("New segment (1)"));
            // A new segment lasts three minutes whatever the duration field shows.
            QCOMPARE(p.store().FindSegmentEndTime(node->child(0)), 180);
            QVERIFY(!p.store().Saved[i]);
        }
        QVERIFY(dialogs.Messages().isEmpty());
        // The eleventh create shows message 347 and adds no node.
        p.w->btnCreateTP->click();
        QCOMPARE(dialogs.Messages(), QStringList{En(347)});
        QCOMPARE(p.tree().topLevelItemCount(), 10);
    }

    void aProgramHoldsTwoHundredSegments()
    {
        tavo::ScriptedDialogs dialogs;
        ProgrammerWindow p;
        p.w->btnCreateTP->click();
        // The program starts with one segment, so 198 clicks (i = 2 to 199) bring it to 199.
        for (int i = 2; i <= 199; ++i)
            p.w->btnAddSegment->click();
        QCOMPARE(p.program0()->childCount(), 199);
        p.tree().setCurrentItem(p.program0()->child(5));
        // The add button appends behind the last segment even with an earlier one selected, and
        // the new name carries the running count, 200.
        p.w->btnAddSegment->click();  // the 200th, behind the last
        QCOMPARE(p.program0()->childCount(), 200);
        QCOMPARE(p.program0()->child(199)->text(0), QStringLiteral("New segment (200)"));
        QVERIFY(dialogs.Messages().isEmpty());
        // The 201st segment is refused twice, once by the add button and once by the paste
        // command. Each refusal shows message 264, and tree and store both stay at 200.
        p.w->btnAddSegment->click();
        p.tree().setCurrentItem(p.program0()->child(3));
        p.w->mnuPasteSegment->trigger();
        QCOMPARE(dialogs.Messages(), (QStringList{En(264), En(264)}));
        QCOMPARE(p.program0()->childCount(), 200);
        QCOMPARE(int(p.store().Segments(0).size()), 200);
    }

    // The tree and the store stay in step through insert and delete.
    void insertAndDeleteKeepTreeAndStoreInStep()
    {
        tavo::ScriptedDialogs dialogs;
        ProgrammerWindow p;
        p.w->btnCreateTP->click();
        p.w->btnAddSegment->click();
        QTreeWidgetItem* second = p.program0()->child(1);
        p.tree().setCurrentItem(second);
        // Paste puts the new segment in front of the selected one, so the second segment moves to
        // index 2. The new name counts on from the highest so far, giving 3.
        p.w->mnuPasteSegment->trigger();
        QCOMPARE(p.program0()->childCount(), 3);
        QCOMPARE(p.program0()->child(1)->text(0), QStringLiteral("New segment (3)"));
        QCOMPARE(p.program0()->child(2), second);
        // On a program node the new segment goes first.
        p.tree().setCurrentItem(p.program0());
        p.w->mnuPasteSegment->trigger();
        QCOMPARE(p.program0()->child(0)->text(0), QStringLiteral("New segment (4)"));
        // Lists the store's segments with their Index fields, which are renumbered 1 to n after
        // each insert or delete.
        const auto order = [&] {
            QStringList names;
            for (const CTemperatureProgram* s : p.store().Segments(0))
                names << s->Caption + u'/' + QString::number(s->Index);
            return names;
        };
        QCOMPARE(order(), (QStringList{"New segment (4)/1", "New segment (1)/2", "New segment (3)/3",
                                       "New segment (2)/4"}));
        p.tree().setCurrentItem(p.program0()->child(1));
        p.w->btnDeleteSegment->click();
        QCOMPARE(order(), (QStringList{"New segment (4)/1", "New segment (3)/2", "New segment (2)/3"}));
        QCOMPARE(p.program0()->childCount(), 3);
        // The only segment's deletion keeps the program.
        while (p.program0()->childCount() > 0) {
            p.tree().setCurrentItem(p.program0()->child(0));
            p.w->btnDeleteSegment->click();
        }
        QCOMPARE(p.tree().topLevelItemCount(), 1);
        QVERIFY(!p.store().IsSlotFree(0));
        QVERIFY(p.store().Segments(0).empty());
        // With no segment left there is nothing to delete, so the button is disabled.
        QVERIFY(!p.w->btnDeleteSegment->isEnabled());
    }

    void segmentValueEntry_data()
    {
        QTest::addColumn<QString>("temperature");
        QTest::addColumn<QString>("analog");
        QTest::addColumn<double>("storedTemperature");
        QTest::addColumn<int>("storedAnalog");
        QTest::addColumn<int>("message");  // 0: none
        // Accepted temperatures run from -327,27 to 655,35, and analogue values from -1 to 1000.
        // The text for "unchanged" is stored as -1. A refused row keeps the new segment's defaults
        // of 20 and -1, with message 270 for a value out of range and 124 for text that is no
        // number.
        QTest::newRow("highest") << "655,35" << "1000" << 655.35 << 1000 << 0;
        QTest::newRow("above the highest") << "655,36" << "0" << 20.0 << -1 << 270;
        QTest::newRow("lowest") << "-327,27" << "-1" << -327.27 << -1 << 0;
        QTest::newRow("below the lowest") << "-327,28" << "5" << 20.0 << -1 << 270;
        QTest::newRow("unchanged analogue output") << "37,5" << "unchanged" << 37.5 << -1 << 0;
        QTest::newRow("analogue output too high") << "30" << "1001" << 20.0 << -1 << 270;
        // 30,126 is kept to two decimals, 30,13.
        QTest::newRow("rounded to two decimals") << "30,126" << "500" << 30.13 << 500 << 0;
        QTest::newRow("no number") << "warm" << "500" << 20.0 << -1 << 124;
        QTest::newRow("decimal point") << "30.5" << "500" << 20.0 << -1 << 124;
        QTest::newRow("analogue output no number") << "30" << "viel" << 20.0 << -1 << 124;
    }

    // The same entry rules when a segment is appended and when values are applied.
    void segmentValueEntry()
    {
        QFETCH(QString, temperature);
        QFETCH(QString, analog);
        QFETCH(double, storedTemperature);
        QFETCH(int, storedAnalog);
        QFETCH(int, message);
        tavo::ScriptedDialogs dialogs;
        ProgrammerWindow p;
        p.w->btnCreateTP->click();
        QVERIFY(dialogs.Messages().isEmpty());
        const QStringList expected = message ? QStringList{En(message)} : QStringList{};

        // First the append path: the new segment takes the typed values when they are accepted.
        p.w->edTemperature->setText(temperature);
        p.w->edStirrer->setText(analog);
        p.w->btnAddSegment->click();
        QTreeWidgetItem* appended = p.program0()->child(1);
        QCOMPARE(dialogs.Messages(), expected);
        QCOMPARE(p.store().FindSegmentEndTemperature(appended), storedTemperature);
        QCOMPARE(p.store().FindSegmentAnalogOut(appended), storedAnalog);
        QCOMPARE(p.store().FindSegmentEndTime(appended), 180);

        dialogs.asked.clear();
        QTreeWidgetItem* first = p.program0()->child(0);
        p.tree().setCurrentItem(first);
        // Then the apply path on the first segment. "01:30" is read as hours and minutes, 5400
        // seconds, and every row expects that duration.
        p.w->edDuration->setText(QStringLiteral("01:30"));
        p.w->edTemperature->setText(temperature);
        p.w->edStirrer->setText(analog);
        p.w->btnApplyValues->click();
        QCOMPARE(dialogs.Messages(), expected);
        QCOMPARE(p.store().FindSegmentEndTemperature(first), storedTemperature);
        QCOMPARE(p.store().FindSegmentAnalogOut(first), storedAnalog);
        QCOMPARE(p.store().FindSegmentEndTime(first), 5400);
        // After apply, refused or not, the typed values no longer count as pending.
        QVERIFY(!p.w->SegmentValuesEdited);
    }

    // Typed values are offered for applying before the selection moves,
    // whatever moves it: the mouse, the arrow, Home, End and page keys, or
    // a letter that finds a node. Yes applies them and keeps the selection;
    // No lets it move and drops them.
    void typingMarksTheApplyButtonAndLeavingAsks_data()
    {
        // Key 0 stands for a mouse click on the third segment; any other value is sent to the tree
        // as a key press.
        QTest::addColumn<int>("key");     // 0: a click on the third segment
        QTest::addColumn<int>("target");  // the node reached: a segment's index, -1 the program
        QTest::newRow("mouse") << 0 << 2;
        QTest::newRow("down") << int(Qt::Key_Down) << 2;
        QTest::newRow("up") << int(Qt::Key_Up) << 0;
        // Home and Page Up reach the program node; End and Page Down reach the last segment. Left
        // goes from a segment to its program, and T finds the node "Temperature program 1".
        QTest::newRow("home") << int(Qt::Key_Home) << -1;
        QTest::newRow("end") << int(Qt::Key_End) << 2;
        QTest::newRow("page up") << int(Qt::Key_PageUp) << -1;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << 2;
        QTest::newRow("left to the program") << int(Qt::Key_Left) << -1;
        QTest::newRow("letter finds the program") << int(Qt::Key_T) << -1;
    }

    void typingMarksTheApplyButtonAndLeavingAsks()
    {
        QFETCH(int, key);
        QFETCH(int, target);
        tavo::ScriptedDialogs dialogs;
        ProgrammerWindow p;
        p.w->btnCreateTP->click();
        p.w->btnAddSegment->click();
        p.w->btnAddSegment->click();
        QTreeWidgetItem* second = p.program0()->child(1);
        QTreeWidgetItem* reached = target < 0 ? p.program0() : p.program0()->child(target);
        p.tree().setCurrentItem(second);
        auto move = [&] {
            if (key == 0)
                QTest::mouseClick(p.tree().viewport(), Qt::LeftButton, {},
                                  p.tree().visualItemRect(p.program0()->child(2)).center());
            else
                QTest::keyClick(&p.tree(), Qt::Key(key));
        };
        // setText alone does not mark the field as edited. The key presses after it do, turning
        // "42" into "43" through Backspace and 3.
        p.w->edTemperature->setText(QStringLiteral("42"));
        QTest::keyClick(p.w->edTemperature, Qt::Key_Backspace);
        QTest::keyClick(p.w->edTemperature, Qt::Key_3);
        QVERIFY(p.w->SegmentValuesEdited);
        QVERIFY(p.w->btnApplyValues->font().bold());

        // Answers are queued before the move that asks. Button 0 is Yes: the 43 is applied and the
        // selection stays on the second segment.
        dialogs.AnswerButton(0);
        move();
        QCOMPARE(dialogs.Messages(), QStringList{En(269)});
        QCOMPARE(p.tree().currentItem(), second);
        QCOMPARE(p.tree().selectedItems(), QList<QTreeWidgetItem*>{second});
        QCOMPARE(p.store().FindSegmentEndTemperature(second), 43.0);
        QCOMPARE(p.w->edTemperature->text(), QStringLiteral("43"));
        QVERIFY(!p.w->SegmentValuesEdited);
        QVERIFY(!p.w->btnApplyValues->font().bold());

        // Typing 9 makes the field "439". Button 1 is No, so the selection moves, the stored 43
        // stays, and the field shows the reached segment's own 20.
        QTest::keyClick(p.w->edTemperature, Qt::Key_9);
        dialogs.AnswerButton(1);
        move();
        QCOMPARE(dialogs.Messages(), (QStringList{En(269), En(269)}));
        QCOMPARE(p.tree().currentItem(), reached);
        QCOMPARE(p.store().FindSegmentEndTemperature(second), 43.0);
        // The program node has no segment temperature to show, so the field is checked only when a
        // segment was reached.
        if (target >= 0)
            QCOMPARE(p.w->edTemperature->text(), QStringLiteral("20"));  // the node reached
        QVERIFY(!p.w->SegmentValuesEdited);
        QVERIFY(!p.w->btnApplyValues->font().bold());

        // Nothing typed: the selection moves without a question.
        p.tree().setCurrentItem(second);
        // With nothing typed, the move asks nothing and the message count stays at 2.
        move();
        QCOMPARE(p.tree().currentItem(), reached);
        QCOMPARE(dialogs.Messages().size(), 2);
    }

    void renamingInPlace_data()
    {
        QTest::addColumn<bool>("segment");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("refused");
        // Forty characters: ten letters repeated four times.
        const QString forty = QStringLiteral("Abcdefghij").repeated(4);
        // Segment names are cut to 27 characters; program names are not cut. A semicolon is
        // refused with one message, and the old name comes back in both the tree and the store.
        QTest::newRow("segment cut to 27 characters") << true << forty << forty.left(27) << false;
        QTest::newRow("program keeps every character") << false << forty << forty << false;
        QTest::newRow("segment with a semicolon") << true << "a;b" << "New segment (1)" << true;
        QTest::newRow("program with a semicolon") << false << "a;b" << "Temperature program 1" << true;
    }

    void renamingInPlace()
    {
        QFETCH(bool, segment);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(bool, refused);
        tavo::ScriptedDialogs dialogs;
        ProgrammerWindow p;
        p.w->btnCreateTP->click();
        QTreeWidgetItem* node = segment ? p.program0()->child(0) : p.program0();
        // Setting the item's text directly goes through the same change handling as the tree's
        // in-place editor.
        node->setText(0, typed);  // as the in-place editor commits it
        QCOMPARE(node->text(0), kept);
        QCOMPARE(segment ? p.store().FindSegmentCaption(node) : p.store().GetProgramName(0), kept);
        QCOMPARE(dialogs.Messages().size(), refused ? 1 : 0);
    }

    void deletingTheLastProgram()
    {
        tavo::ScriptedDialogs dialogs;
        ProgrammerWindow p;
        p.w->btnCreateTP->click();
        p.w->btnCreateTP->click();
        p.w->ProgramFileName = QStringLiteral("ramp.tp");
        p.tree().setCurrentItem(p.program0());
        // No keeps both programs; the Yes queued next deletes the first one, leaving "Temperature
        // program 2" at index 0.
        dialogs.AnswerButton(1);  // No
        p.w->btnDeleteTP->click();
        QCOMPARE(p.tree().topLevelItemCount(), 2);
        dialogs.AnswerButton(0);
        p.w->btnDeleteTP->click();
        QCOMPARE(p.tree().topLevelItemCount(), 1);
        QCOMPARE(p.store().GetProgramName(0), QStringLiteral("Temperature program 2"));
        // The file name survives while any program remains, and is cleared only with the last one.
        QCOMPARE(p.w->ProgramFileName, QStringLiteral("ramp.tp"));
        p.tree().setCurrentItem(p.program0());
        dialogs.AnswerButton(0);
        p.w->btnDeleteTP->click();
        QCOMPARE(p.tree().topLevelItemCount(), 0);
        QCOMPARE(p.store().FirstFreeSlot(), 0);
        QVERIFY(p.w->ProgramFileName.isEmpty());
        // With no program left, only the create and load buttons stay enabled, and the frame's
        // save button is disabled too.
        for (QPushButton* b : {p.w->btnDeleteTP, p.w->btnAddSegment, p.w->btnSaveTP, p.w->btnDeleteSegment,
                               p.w->btnApplyValues})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY(p.w->btnCreateTP->isEnabled());
        QVERIFY(p.w->btnLoadTP->isEnabled());
        QVERIFY(!p.program.frame->btnFileSave->isEnabled());
    }

    // Saved in both formats through the dialog and loaded back into the
    // window; the second load of one file is refused.
    void saveAndLoadBothFormats()
    {
        tavo::ScriptedDialogs dialogs;
        const QString folder = m_temp.filePath(QStringLiteral("Progs"));
        QVERIFY(QDir().mkpath(folder));
        ProgrammerWindow p;
        p.w->btnCreateTP->click();
        p.w->edTemperature->setText(QStringLiteral("37,5"));
        p.w->btnAddSegment->click();
        QVERIFY(!p.store().Saved[0]);

        // Filter 1 is .tp and filter 2 is .xml. "Ramp" gets ".tp" added, while "Ramp.tp" under the
        // .xml filter becomes "Ramp.xml".
        dialogs.AnswerFile(folder + QStringLiteral("/Ramp"), 1);
        p.w->btnSaveTP->click();
        QVERIFY(QFile::exists(folder + QStringLiteral("/Ramp.tp")));
        QVERIFY(p.store().Saved[0]);
        dialogs.AnswerFile(folder + QStringLiteral("/Ramp.tp"), 2);
        p.w->btnSaveTP->click();
        QVERIFY(QFile::exists(folder + QStringLiteral("/Ramp.xml")));
        QVERIFY(dialogs.Messages().isEmpty());

        for (const QString& file : {QStringLiteral("Ramp.tp"), QStringLiteral("Ramp.xml")}) {
            dialogs.asked.clear();
            // Each load first asks question 266 about replacing the tree's program; Yes is queued
            // for it.
            dialogs.AnswerButton(0);  // replace the program in the tree
            dialogs.AnswerFile(folder + u'/' + file, file.endsWith(u".xml") ? 2 : 1);
            p.w->btnLoadTP->click();
            QCOMPARE(dialogs.Messages(), QStringList{En(266)});
            QCOMPARE(p.tree().topLevelItemCount(), 1);
            // ProgramFileName holds the bare file name, without its folder.
            QCOMPARE(p.w->ProgramFileName, file);
            QCOMPARE(p.program0()->childCount(), 2);
            QCOMPARE(p.store().FindSegmentEndTemperature(p.program0()->child(1)), 37.5);
            QCOMPARE(p.store().FindSegmentAnalogOut(p.program0()->child(1)), -1);
        }
        // The .tp name gives RAMP, the .xml file its ProgramName.
        QCOMPARE(p.program0()->text(0), QStringLiteral("Temperature program 1"));
        dialogs.AnswerButton(0);
        dialogs.AnswerFile(folder + QStringLiteral("/Ramp.tp"), 1);
        p.w->btnLoadTP->click();
        // A .tp load names the program after its file in capitals; "Ramp.tp" gives "RAMP".
        QCOMPARE(p.program0()->text(0), QStringLiteral("RAMP"));
        // In the list of programs a second load of ramp.tp is refused.
        p.w->ProgramListMode = true;
        dialogs.asked.clear();
        dialogs.AnswerFile(folder + QStringLiteral("/Ramp.tp"), 1);
        p.w->mnuLoadProgram->trigger();
        QCOMPARE(dialogs.Messages(), QStringList{En(408)});
        QCOMPARE(p.tree().topLevelItemCount(), 1);
    }

    // Save temperature program writes the name the chosen type gives the
    // name typed (".tp" added to a name without it, ".xml" in place of its
    // extension); an existing file of that name is replaced only after the
    // question, asked once and about that file whatever else exists, and No
    // shows the dialog again.
    void programSaveAsksAboutTheFileItWrites_data()
    {
        // SaveCaseColumns sets up the columns named in the comment below. The typed list gives the
        // name for each showing of the dialog, so after a No the next entry is used, and an empty
        // entry cancels. Existing files are separated by commas. The start column holds the first
        // bytes each written format is expected to begin with.
        tavo::testing::SaveCaseColumns();
        const QList<int> none, no{1}, yes{0};
        const QStringList noQuestion, aboutTp{"ramp.tp"}, aboutXml{"ramp.xml"};
        const QByteArray tp("\xA7;"), xml("<?xml");
        // typed, filter, existing, answers, written, starts, questions
        QTest::newRow(".tp over an existing file, No")
            << QStringList{"ramp", ""} << 1 << "ramp.tp" << no << "" << QByteArray() << aboutTp;
        QTest::newRow(".tp over an existing file, Yes")
            << QStringList{"ramp"} << 1 << "ramp.tp" << yes << "ramp.tp" << tp << aboutTp;
        QTest::newRow(".xml chosen beside a .tp of the name")
            << QStringList{"ramp"} << 2 << "ramp.tp" << none << "ramp.xml" << xml << noQuestion;
        QTest::newRow(".xml chosen, typed .tp, beside it over an existing .xml: No, then another name")
            << QStringList{"ramp.tp", "other"} << 2 << "ramp.tp,ramp.xml" << no << "other.xml" << xml << aboutXml;
        QTest::newRow(".xml chosen, typed .tp, beside it over an existing .xml: Yes")
            << QStringList{"ramp.tp"} << 2 << "ramp.tp,ramp.xml" << yes << "ramp.xml" << xml << aboutXml;
        QTest::newRow(".tp added to another extension, over an existing file, Yes")
            << QStringList{"ramp.txt"} << 1 << "ramp.txt.tp" << yes << "ramp.txt.tp" << tp
            << QStringList{"ramp.txt.tp"};
        QTest::newRow(".tp typed over an existing file, Yes")
            << QStringList{"ramp.tp"} << 1 << "ramp.tp" << yes << "ramp.tp" << tp << aboutTp;
        QTest::newRow("cancelled") << QStringList{""} << 1 << "ramp.tp" << none << "" << QByteArray() << noQuestion;
    }

    void programSaveAsksAboutTheFileItWrites()
    {
        tavo::ScriptedDialogs dialogs;
        ProgrammerWindow p;
        p.w->btnCreateTP->click();
        p.w->btnAddSegment->click();
        QTemporaryDir folder;
        // SaveCase creates the existing files in the folder and queues the scripted answers;
        // Verify then checks what was asked and which file was written.
        const tavo::testing::SaveCase save(dialogs, folder.path(), En(333));
        p.w->btnSaveTP->click();
        save.Verify();
    }

    // A program file name that is no regular file cannot be opened, and
    // says so at once (a pipe would wait for a writer, /dev/zero fill the
    // memory); the tree stays empty.
    void programFileThatIsNoRegularFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("filter");
        QTest::newRow("pipe .tp") << "fifo.tp" << 1;
        QTest::newRow("pipe .xml") << "fifo.xml" << 2;
        QTest::newRow("folder .tp") << "folder.tp" << 1;
        QTest::newRow("/dev/zero .xml") << "zero.xml" << 2;
    }

    void programFileThatIsNoRegularFile()
    {
        QFETCH(QString, name);
        QFETCH(int, filter);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        using tavo::test::NoRegularFile;
        QVERIFY(tavo::test::MakeNoRegularFile(path, name.startsWith(u"fifo")     ? NoRegularFile::Pipe
                                                    : name.startsWith(u"folder") ? NoRegularFile::Folder
                                                                                 : NoRegularFile::DevZero));
        tavo::ScriptedDialogs dialogs;
        ProgrammerWindow p;
        dialogs.AnswerFile(path, filter);
        p.w->btnLoadTP->click();
        // The load is refused with message 152 before anything reaches the store, so no slot is
        // used.
        QCOMPARE(dialogs.Messages(), QStringList{En(152)});
        QCOMPARE(p.tree().topLevelItemCount(), 0);
        QCOMPARE(p.store().UsedSlots(), 0);
    }

    // The start temperature of a saved program loads back from both
    // formats, as each text the field takes for a number; both saves refuse
    // any other text and write nothing, the .tp save naming the text.
    void startTemperatureSavedAndLoadedBack_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filter");
        QTest::addColumn<bool>("accepted");
        for (const int filter : {1, 2}) {
            const char* format = filter == 1 ? ".tp" : ".xml";
            // The field takes a decimal comma, surrounding spaces and an exponent, so " 7 " and
            // "1E2" are both numbers. A point, letters or an empty field are refused.
            for (const char* typed : {"20", "20,5", "-3,25", " 7 ", "1E2"})
                QTest::addRow("%s %s", format, typed) << QString::fromLatin1(typed) << filter << true;
            for (const char* typed : {"20.5", "abc", ""})
                QTest::addRow("%s refuses '%s'", format, typed) << QString::fromLatin1(typed) << filter << false;
            // Line 3 of a .tp file holds 489 characters of it at most: the
            // field reads both as 20, the .xml file holds both.
            const QString twenty = QStringLiteral("20");
            // 487 zeros and "20" make 489 characters, which still fit the .tp line. 490 zeros make
            // 492 and are refused for .tp, but the .xml file takes them.
            QTest::addRow("%s 487 zeros and 20", format) << QString(487, u'0') + twenty << filter << true;
            QTest::addRow("%s 490 zeros and 20", format) << QString(490, u'0') + twenty << filter << (filter == 2);
            // The field reads it as 20; the .tp file has no byte for the em space.
            QTest::addRow("%s 20 and an em space", format) << twenty + u'\u2003' << filter << (filter == 2);
        }
    }

    void startTemperatureSavedAndLoadedBack()
    {
        QFETCH(QString, typed);
        QFETCH(int, filter);
        QFETCH(bool, accepted);
        tavo::ScriptedDialogs dialogs;
        QTemporaryDir dir;
        const QString path = dir.filePath(filter == 1 ? QStringLiteral("start.tp") : QStringLiteral("start.xml"));
        ProgrammerWindow p;
        p.w->btnCreateTP->click();
        p.w->edStartTemperature->setText(typed);
        dialogs.AnswerFile(path, filter);
        p.w->btnSaveTP->click();
        if (!accepted) {
            // Texts longer than 61 characters are shown by their first and last 30 with an
            // ellipsis between; a 492-character text is shown as 61. Only the .tp refusal quotes
            // the text.
            const QString shown = typed.size() > 61 ? typed.left(30) + u'\u2026' + typed.right(30) : typed;
            QCOMPARE(dialogs.Messages(),
                     QStringList{filter == 1 ? En(151) + QStringLiteral("\n\"") + shown + u'"' : En(151)});
            QVERIFY(!QFile::exists(path));
            QVERIFY(!p.store().Saved[0]);
            return;
        }
        QVERIFY(dialogs.Messages().isEmpty());
        QVERIFY(p.store().Saved[0]);

        // The value expected back is the field's own parse of the typed text, so "1E2" must load
        // as 100.
        const double start = tavo::ParseFloat(typed, false).value();
        // Setting the field to 0 before loading means the loaded start temperature has to
        // overwrite it.
        p.w->edStartTemperature->setText(QStringLiteral("0"));
        dialogs.AnswerButton(0);  // replace the program in the tree
        dialogs.AnswerFile(path, filter);
        p.w->btnLoadTP->click();
        QCOMPARE(dialogs.Messages(), QStringList{En(266)});
        QCOMPARE(p.program0()->childCount(), 1);
        QCOMPARE(p.store().StartTemperature[0], start);
        QCOMPARE(tavo::ParseFloat(p.w->edStartTemperature->text(), false), std::optional<double>(start));
    }

    // A program from an .xml file (which sets no limit) is saved as .tp
    // only when the .tp file loads back whole: each segment name goes into
    // its line as it is, within what the reader reads of a line and with
    // the characters Windows-1252 holds, and the reader reads 200 segments.
    // Any other program is refused, the message naming what cannot be
    // held (a long name by its start and end), nothing is written and the
    // program stays unsaved, while the .xml save still takes it.
    void xmlProgramSavedAsTp_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("refused");  // empty: accepted
        // A segment's line is its name and 21 characters.
        const QString longest = QStringLiteral("begin") + QString(477 - 8, u'n') + QStringLiteral("end");
        // 495 characters give a line of 516, which is too long, so the refusal quotes the name by
        // its first and last 30 characters.
        const QString pasted = QStringLiteral("begin") + QString(495 - 8, u'n') + QStringLiteral("end");
        QTest::newRow("the longest name, a line of 498") << QStringList{longest, QStringLiteral("after")} << QString();
        QTest::newRow("a pasted name of 495 characters")
            << QStringList{pasted, QStringLiteral("after")}
            << QStringLiteral("\"") + pasted.left(30) + u'\u2026' + pasted.right(30) + u'"';
        const QString omega = QStringLiteral("\u03a9-Rampe \u2192 37,5 \u00b0C");
        QTest::newRow("a name outside Windows-1252")
            << QStringList{QStringLiteral("before"), omega} << QStringLiteral("\"") + omega + u'"';
        auto numbered = [](int count) {
            QStringList captions;
            for (int i = 1; i <= count; ++i)
                captions << QStringLiteral("S%1").arg(i);
            return captions;
        };
        QTest::newRow("200 segments") << numbered(200) << QString();
        QTest::newRow("300 segments") << numbered(300) << QStringLiteral("300 segments (at most 200)");
    }

    void xmlProgramSavedAsTp()
    {
        QFETCH(QStringList, captions);
        QFETCH(QString, refused);
        QTemporaryDir dir;
        ProgramFileData data;
        data.ProgramName = QStringLiteral("From xml");
        for (const QString& caption : captions) {
            data.Segments.append(ProgramSegmentData());
            data.Segments.back().Caption = caption;
        }
        const QString xml = dir.filePath(QStringLiteral("program.xml"));
        // The .xml file is written directly, bypassing the editor's 27-character and 200-segment
        // limits, so that the .tp save has to enforce them itself.
        QVERIFY(tavo::test::WriteBytes(xml, XmlFileBytes(data)));
        tavo::ScriptedDialogs dialogs;
        ProgrammerWindow p;
        dialogs.AnswerFile(xml, 2);
        p.w->btnLoadTP->click();
        // The .xml load keeps every caption whole and leaves the program unsaved.
        QCOMPARE(p.program0()->childCount(), captions.size());
        QCOMPARE(p.store().FindSegmentCaption(p.program0()->child(1)), captions[1]);
        QVERIFY(!p.store().Saved[0]);

        const QString tp = dir.filePath(QStringLiteral("program.tp"));
        dialogs.asked.clear();
        dialogs.AnswerFile(tp, 1);
        p.w->btnSaveTP->click();
        // When refused, nothing is written and the program stays unsaved. A later .xml save of the
        // same program still succeeds and holds every segment.
        if (!refused.isEmpty()) {
            QCOMPARE(dialogs.Messages(), QStringList{En(151) + u'\n' + refused});
            QVERIFY(!QFile::exists(tp));
            QVERIFY(!p.store().Saved[0]);
            dialogs.asked.clear();
            const QString again = dir.filePath(QStringLiteral("again.xml"));
            dialogs.AnswerFile(again, 2);
            p.w->btnSaveTP->click();
            QVERIFY(dialogs.Messages().isEmpty());
            QVERIFY(p.store().Saved[0]);
            QCOMPARE(ReadXmlBytes(tavo::test::ReadBytes(again)).Data.Segments.size(), captions.size());
            return;
        }
        QVERIFY(dialogs.Messages().isEmpty());
        QVERIFY(p.store().Saved[0]);
        dialogs.AnswerButton(0);  // replace the program in the tree
        dialogs.AnswerFile(tp, 1);
        p.w->btnLoadTP->click();
        QCOMPARE(dialogs.Messages(), QStringList{En(266)});
        QCOMPARE(p.program0()->text(0), QStringLiteral("PROGRAM"));  // the .tp file's name
        QStringList loaded;
        for (int i = 0; i < p.program0()->childCount(); ++i)
            loaded << p.store().FindSegmentCaption(p.program0()->child(i));
        // A .tp file that was accepted must load back with every caption unchanged and in order.
        QCOMPARE(loaded, captions);
    }

    // The tree shows one program, but create can add more; replacing by a
    // load must clear them all from the store as from the tree.
    void loadReplacesEveryProgramOfTheTree()
    {
        tavo::ScriptedDialogs dialogs;
        const QString path = m_temp.filePath(QStringLiteral("three.tp"));
        ProgrammerWindow p;
        p.w->btnCreateTP->click();
        p.w->btnAddSegment->click();
        p.w->btnAddSegment->click();
        dialogs.AnswerFile(path, 1);
        p.w->btnSaveTP->click();
        QVERIFY(QFile::exists(path));
        // The first round loads with the button, the second with the menu command. Before each
        // round three programs are built up, and the load must leave exactly one, in the store as
        // in the tree.
        for (QAction* load : {static_cast<QAction*>(nullptr), p.w->mnuLoadProgram}) {
            while (p.tree().topLevelItemCount() < 3)
                p.w->btnCreateTP->click();
            dialogs.AnswerButton(0);
            dialogs.AnswerFile(path, 1);
            if (load)
                load->trigger();
            else
                p.w->btnLoadTP->click();
            QCOMPARE(p.tree().topLevelItemCount(), 1);
            QCOMPARE(p.store().UsedSlots(), 1);
            // The store's slot 0 must point to the tree's only node, not to a deleted one.
            QCOMPARE(p.store().ProgramNode(0), p.program0());
            QCOMPARE(p.store().GetProgramName(0), QStringLiteral("THREE"));
            QCOMPARE(int(p.store().Segments(0).size()), 3);
            QCOMPARE(p.store().FindSegmentCaption(p.program0()->child(2)), QStringLiteral("New segment (3)"));
            // Rename it so that the next round may load the file again.
            p.program0()->setText(0, QStringLiteral("loaded"));
        }
    }

    void savingAProgramWithoutSegments()
    {
        tavo::ScriptedDialogs dialogs;
        ProgrammerWindow p;
        p.w->btnCreateTP->click();
        p.tree().setCurrentItem(p.program0()->child(0));
        p.w->btnDeleteSegment->click();
        p.tree().setCurrentItem(p.program0());
        p.w->btnSaveTP->click();
        // A program without segments is refused with message 272 before any save dialog opens.
        QCOMPARE(dialogs.Messages(), QStringList{En(272)});
        QVERIFY(std::none_of(dialogs.asked.begin(), dialogs.asked.end(),
                             [](const auto& a) { return a.kind == u"save"; }));
    }

    void startAndStop()
    {
        tavo::ScriptedDialogs dialogs;
        ProgrammerWindow p;
        p.w->btnTPStartStop->click();
        // With no program in the tree, start shows message 274.
        QCOMPARE(dialogs.Messages(), QStringList{En(274)});

        // Not recording: the program is taken silently, a second start refused.
        p.w->btnCreateTP->click();
        dialogs.asked.clear();
        // When the unit is not recording, start only remembers the program. A second start is
        // refused with message 273, and the running program is then cleared by hand.
        p.w->btnTPStartStop->click();
        QVERIFY(dialogs.Messages().isEmpty());
        QCOMPARE(p.w->RunningProgramNode, p.program0());
        p.w->btnTPStartStop->click();
        QCOMPARE(dialogs.Messages(), QStringList{En(273)});
        p.w->RunningProgramNode = nullptr;

        // Recording, a program without segments.
        p.w->Recording = true;
        p.w->btnCreateTP->click();
        QTreeWidgetItem* empty = p.tree().topLevelItem(1);
        p.tree().setCurrentItem(empty->child(0));
        p.w->btnDeleteSegment->click();
        p.tree().setCurrentItem(empty);
        dialogs.asked.clear();
        // With the program node of the empty second program selected, start is refused with 272.
        p.w->btnTPStartStop->click();
        QCOMPARE(dialogs.Messages(), QStringList{En(272)});
        QVERIFY(!p.w->RunningProgramNode);

        // A start that takes: limits, button, protocol line.
        p.tree().setCurrentItem(p.program0()->child(0));
        dialogs.asked.clear();
        p.w->btnTPStartStop->click();
        QVERIFY(dialogs.Messages().isEmpty());
        QCOMPARE(p.w->RunningProgramNode, p.program0());
        QVERIFY(p.w->StartRequested);
        QVERIFY(p.w->ProgramStarted);
        QVERIFY(p.store().RampFromGraph);
        // A start that takes sets the limits to ±999.9, disables editing and loading, enables
        // hold, and writes one protocol line built from texts 284 and 311 around the program name.
        QCOMPARE(p.w->btnTPStartStop->property("tag").toInt(), 0);
        QCOMPARE(p.w->UpperLimit(), 999.9);
        QCOMPARE(p.w->LowerLimit(), -999.9);
        QVERIFY(!p.w->btnApplyValues->isEnabled());
        QVERIFY(!p.w->btnDeleteTP->isEnabled());
        QVERIFY(!p.w->btnLoadTP->isEnabled());
        QVERIFY(p.w->btnPauseSegment->isEnabled());
        QVERIFY(!p.program.frame->btnFileOpen->isEnabled());
        const QStringList lines = p.w->memProtocol->toPlainText().split(u'\n');
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].endsWith(En(284) + QStringLiteral("Temperature program 1") + En(311)));
        // A segment of the running program cannot be changed.
        p.w->btnApplyValuesClick();
        QCOMPARE(dialogs.Messages(), QStringList{En(286)});

        // Stop right after the start does nothing after Yes.
        dialogs.asked.clear();
        // While the start request is still pending, stop asks question 276 and, even after Yes,
        // neither logs a line nor requests a stop.
        dialogs.AnswerButton(0);
        p.w->btnTPStartStop->click();
        QCOMPARE(dialogs.Messages(), QStringList{En(276)});
        QCOMPARE(p.w->memProtocol->toPlainText().split(u'\n').size(), 1);
        QVERIFY(!p.w->StopRequested);
        // Once the start request is taken, stop ends it.
        p.w->StartRequested = false;
        p.w->ProgramRunning = true;
        dialogs.AnswerButton(0);
        p.w->btnTPStartStop->click();
        QVERIFY(p.w->StopRequested);
        QVERIFY(!p.w->ProgramRunning);
        QVERIFY(p.w->memProtocol->toPlainText().split(u'\n').last().endsWith(En(285)));
    }

    void holdCutsThePlannedCurveAndContinueRedrawsIt()
    {
        tavo::ScriptedDialogs dialogs;
        ProgrammerWindow p;
        p.w->Recording = true;
        p.w->btnCreateTP->click();
        p.w->btnTPStartStop->click();
        // The running segment is set by hand, since no unit advances the program.
        p.store().RunningSegmentNode = p.program0()->child(0);
        tavo::ChartSeries* setpoint = p.w->graDataGraph->Series(2);
        tavo::ChartSeries* plan = p.w->graDataGraph->Series(TmdiSubWindow::kProgramSeries);
        setpoint->SetPoints({1, 2}, {20, 21});
        plan->SetPoints({1, 2, 3, 4}, {20, 21, 22, 23});
        dialogs.AnswerButton(0);
        // Hold cuts the planned curve from four points back to the two the setpoint series
        // reaches. It also stops the ramp from the graph, disables cancel, and shows text 422 as
        // the remaining time.
        p.w->btnPauseSegment->click();
        QVERIFY(p.w->SegmentHeld);
        QVERIFY(!p.w->ProgramRunning);
        QVERIFY(!p.store().RampFromGraph);
        QCOMPARE(plan->Count(), 2);
        QVERIFY(!p.w->btnCancelSegment->isEnabled());
        QCOMPARE(p.w->RemainingTimeLines(), QStringList{En(422)});
        dialogs.AnswerButton(0);
        p.w->btnPauseSegment->click();
        QVERIFY(!p.w->SegmentHeld);
        QVERIFY(p.w->ProgramRunning);
        // Continuing resumes from the last setpoint, 21, toward the segment's end temperature, the
        // default 20, and redraws the plan. The two questions are 430 and 431.
        QCOMPARE(p.store().ResumeValue, 21.0);
        QCOMPARE(p.store().ResumeTarget, 20.0);
        QVERIFY(p.w->btnCancelSegment->isEnabled());
        QCOMPARE(dialogs.Messages(), (QStringList{En(430), En(431)}));
    }

    void analogueOutputAndContactSwitches()
    {
        tavo::ScriptedDialogs dialogs;
        ProgrammerWindow p;
        // Index 1 switches the analogue output to "used", so a new program takes 250 for its first
        // segment.
        p.w->cmbStirrer->setCurrentIndex(1);
        p.w->edStirrer->setText(QStringLiteral("250"));
        p.w->btnCreateTP->click();
        QCOMPARE(p.store().FindSegmentAnalogOut(p.program0()->child(0)), 250);
        QVERIFY(p.store().AIFEnabled[0]);
        // "not used", No: the combo box stays on "used", the segments keep their values.
        p.store().SetSaved(0);
        p.w->cmbStirrer->setCurrentIndex(0);
        // No keeps the combo box on "used" and leaves both the values and the saved state alone.
        dialogs.AnswerButton(1);
        p.w->cmbStirrerSelect();
        QCOMPARE(p.w->cmbStirrer->currentIndex(), 1);
        QCOMPARE(p.store().FindSegmentAnalogOut(p.program0()->child(0)), 250);
        QVERIFY(p.store().Saved[0]);
        // Yes: every segment unchanged, the field shows "unchanged"; the
        // program is no longer the one saved.
        p.w->cmbStirrer->setCurrentIndex(0);
        // Yes sets every segment to -1 and locks the field on text 367; the program counts as
        // unsaved.
        dialogs.AnswerButton(0);
        p.w->cmbStirrerSelect();
        QCOMPARE(p.store().FindSegmentAnalogOut(p.program0()->child(0)), -1);
        QVERIFY(!p.store().AIFEnabled[0]);
        QCOMPARE(p.w->edStirrer->text(), En(367));
        QVERIFY(!p.w->edStirrer->isEnabled());
        QVERIFY(!p.store().Saved[0]);
        // The contact likewise.
        p.store().SetSaved(0);
        p.w->cmbPoko->setCurrentIndex(1);
        // Switching the contact on asks nothing and only makes the program unsaved.
        p.w->cmbPokoSelect();
        QVERIFY(p.store().PokoEnabled[0]);
        QVERIFY(!p.store().Saved[0]);
        p.store().SetSegmentValues(p.program0()->child(0), 180, 0, 0, 1, -1, 20);
        p.store().SetSaved(0);
        p.w->cmbPoko->setCurrentIndex(0);
        // Switching the contact off, after Yes to message 365, stores 2 in each segment and locks
        // cmbPoko2 on index 2.
        dialogs.AnswerButton(0);
        p.w->cmbPokoSelect();
        QCOMPARE(p.store().FindSegmentPoko(p.program0()->child(0)), 2);
        QVERIFY(!p.store().Saved[0]);
        QCOMPARE(p.w->cmbPoko2->currentIndex(), 2);
        QVERIFY(!p.w->cmbPoko2->isEnabled());
        // Two stirrer questions, the No and the Yes, come before the one contact question.
        QCOMPARE(dialogs.Messages(), (QStringList{En(366), En(366), En(365)}));
    }

    void segmentLabelsFollowTheirBox()
    {
        tavo::ScriptedDialogs dialogs;
        ProgrammerWindow p;
        QVERIFY(!p.w->chkLabel->isHidden());
        tavo::ChartSeries* setpoint = p.w->graDataGraph->Series(2);
        for (bool on : {false, true}) {
            // The box is first set to the opposite of on, so that the click brings it to on and
            // the series' marks must follow.
            if (p.w->chkLabel->isChecked() == on)
                p.w->chkLabel->setChecked(!on);
            p.w->chkLabel->click();
            QCOMPARE(setpoint->MarksVisible(), on);
        }
    }

    void profileOfTheSelectedProgram()
    {
        tavo::ScriptedDialogs dialogs;
        ProgrammerWindow p;
        p.w->edStartTemperature->setText(QStringLiteral("15"));
        p.w->btnCreateTP->click();
        p.w->edTemperature->setText(QStringLiteral("60"));
        p.w->btnAddSegment->click();
        p.w->tabDataControl->setCurrentWidget(p.w->tabProgrammerGraph);
        const QStringList legend = p.w->memLegend->toPlainText().split(u'\n');
        // The first two legend lines are empty; the segments follow, numbered from 1.
        QCOMPARE(legend, (QStringList{"", "", "1 - New segment (1)", "2 - New segment (2)"}));
        tavo::ChartSeries* profile = p.w->graProgrammerGraph->Series(0);
        // Three points: the start temperature, 15, then the end of each segment, 20 and 60.
        QCOMPARE(profile->Count(), 3);
        QCOMPARE(profile->YValue(0), 15.0);
        QCOMPARE(profile->YValue(2), 60.0);
    }

    void remainingTimeBelowTheLegend_data()
    {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("fromGraph");
        QTest::addColumn<bool>("calendar");
        QTest::addColumn<QStringList>("lines");
        const QString none = En(340) + QStringLiteral("--:--");
        // With TimeStep 5, 3 ticks are 15 seconds, shown as "<1 min" only when the ramp comes from
        // the graph. 736 ticks are 3680 seconds, 61 minutes, shown as "01:01". Negative ticks or a
        // stopped program show "--:--". A pending calendar start shows text 397 and its date, and
        // a held segment shows 422.
        QTest::newRow("idle") << -2 << false << false << false << false << QStringList{none};
        QTest::newRow("calendar start pending")
            << -2 << false << false << false << true << QStringList{En(397), "01.02.2025 10:30:00"};
        QTest::newRow("held") << 100 << false << true << false << false << QStringList{En(422)};
        QTest::newRow("last minute, ramp from the graph")
            << 3 << true << false << true << false << QStringList{En(340) + "<1 min"};
        QTest::newRow("last minute, without ramp") << 3 << true << false << false << false << QStringList{none};
        QTest::newRow("an hour and a minute")
            << 736 << true << false << true << false << QStringList{En(340) + "01:01"};
        QTest::newRow("negative") << -100 << true << false << true << false << QStringList{none};
    }

    void remainingTimeBelowTheLegend()
    {
        QFETCH(int, ticks);
        QFETCH(bool, running);
        QFETCH(bool, held);
        QFETCH(bool, fromGraph);
        QFETCH(bool, calendar);
        QFETCH(QStringList, lines);
        tavo::ScriptedDialogs dialogs;
        ProgrammerWindow p;
        p.w->TimeStep = 5;
        p.w->RemainingTicks = ticks;
        p.w->ProgramRunning = running;
        p.w->SegmentHeld = held;
        p.store().RampFromGraph = fromGraph;
        p.w->CalendarStartPending = calendar;
        // The calendar time is kept in days, so the date is converted through ToDays.
        p.w->CalendarStartTime = tavo::ToDays(QDateTime(QDate(2025, 2, 1), QTime(10, 30)));
        QCOMPARE(p.w->RemainingTimeLines(), lines);
        // Drawn below the channel graph's legend, not while printing.
        p.w->tabDataControl->setCurrentWidget(p.w->tabDataGraph);
        // The label is placed during the chart's repaint, so a repaint is forced before its
        // geometry is read.
        p.w->graDataGraph->RepaintNow();
        QVERIFY(p.w->txtRemainingTime->isVisibleTo(p.w));
        QCOMPARE(p.w->txtRemainingTime->text(), lines.join(u'\n'));
        // Right below the legend's frame, inside the chart.
        const QRect legend = p.w->graDataGraph->LegendRect();
        const QRect label = p.w->txtRemainingTime->geometry();
        // The top of the label must lie within 8 pixels below the legend, and the whole label
        // inside the chart.
        QVERIFY(label.top() > legend.bottom() && label.top() <= legend.bottom() + 8);
        QVERIFY(label.bottom() < p.w->graDataGraph->height());
        // While printing, the repaint hides the label.
        p.w->PrintBusy = true;
        p.w->graDataGraph->RepaintNow();
        QVERIFY(!p.w->txtRemainingTime->isVisibleTo(p.w));
    }

    void undoZoomFitsTheLeftAxis_data()
    {
        QTest::addColumn<QList<double>>("first");   // series 0
        QTest::addColumn<QList<double>>("other");   // series 3, or the program series
        QTest::addColumn<int>("otherIndex");
        QTest::addColumn<bool>("otherActive");
        QTest::addColumn<bool>("otherLeft");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        using L = QList<double>;
        // The margin is a twentieth of the span. For 10 to 20 it is 0.5, giving 9.5 to 20.5. For 5
        // to 30 it is 1.25, and the limits 3.75 and 31.25 are rounded outward to 3.7 and 31.3. A
        // flat nonzero series or an empty series 0 leaves the range at 1 to 2.
        QTest::newRow("series 0 alone") << L{10, 20} << L{} << 3 << true << true << 9.5 << 20.5;
        QTest::newRow("widened by a left series, margin rounded")
            << L{10, 20} << L{5, 30} << 3 << true << true << 3.7 << 31.3;
        QTest::newRow("a right series does not count") << L{10, 20} << L{5, 30} << 3 << true << false << 9.5 << 20.5;
        QTest::newRow("an inactive series does not count")
            << L{10, 20} << L{5, 30} << 3 << false << true << 9.5 << 20.5;
        QTest::newRow("the program series counts") << L{10, 20} << L{80} << 24 << true << true << 6.5 << 83.5;
        QTest::newRow("all zero") << L{0, 0} << L{} << 3 << true << true << -61.0 << 41.0;
        QTest::newRow("flat, not zero: unchanged") << L{7, 7} << L{} << 3 << true << true << 1.0 << 2.0;
        QTest::newRow("no points: unchanged") << L{} << L{5, 30} << 3 << true << true << 1.0 << 2.0;
    }

    void undoZoomFitsTheLeftAxis()
    {
        QFETCH(QList<double>, first);
        QFETCH(QList<double>, other);
        QFETCH(int, otherIndex);
        QFETCH(bool, otherActive);
        QFETCH(bool, otherLeft);
        QFETCH(double, lower);
        QFETCH(double, upper);
        tavo::ScriptedDialogs dialogs;
        ProgrammerWindow p;
        tavo::Chart& graph = *p.w->graDataGraph;
        // Every series is cleared first, so that only the two filled here can widen the axis.
        for (int i = 0; i < graph.SeriesCount(); ++i)
            graph.Series(i)->Clear();
        const auto fill = [](tavo::ChartSeries* s, const QList<double>& ys) {
            std::vector<double> xs;
            for (int i = 0; i < ys.size(); ++i)
                xs.push_back(i);
            s->SetPoints(xs, std::vector<double>(ys.begin(), ys.end()));
        };
        fill(graph.Series(0), first);
        tavo::ChartSeries* s = graph.Series(otherIndex);
        fill(s, other);
        s->SetActive(otherActive);
        s->SetVerticalAxis(otherLeft ? tavo::ChartSeries::VerticalAxis::Left : tavo::ChartSeries::VerticalAxis::Right);
        // A known range is set first, so the "unchanged" rows can be told apart from a fit.
        QVERIFY(TmdiSubWindow::SetAxisRange(graph.LeftAxis(), 1, 2));
        p.w->FitLeftAxis(1);
        QCOMPARE(graph.LeftAxis().Minimum(), lower);
        QCOMPARE(graph.LeftAxis().Maximum(), upper);
    }

    // The program tool edits programs without a unit; closing it offers to
    // save each unsaved program, in slot order.
    void programToolAsksToSaveOnClose()
    {
        tavo::ScriptedDialogs dialogs;
        LightProgram program;
        program.frame->show();
        // The program tool opens a window without a unit: the connection tab is hidden and the
        // channel button reads "TPVentrix".
        program.frame->mnuTPVentrix->trigger();
        TmdiSubWindow* w = program.Window(1);
        QVERIFY(w);
        QCOMPARE(w->WindowMode, int(TmdiSubWindow::ProgramToolMode));
        QCOMPARE(w->windowTitle(), En(206) + QStringLiteral("1"));
        QCOMPARE(w->tabDataControl->currentWidget(), w->tabVentrix);
        QCOMPARE(w->tabDataControl->tabText(w->tabDataControl->indexOf(w->tabVentrix)), En(207));
        QVERIFY(!w->tabDataControl->isTabVisible(w->tabDataControl->indexOf(w->tabDataConnection)));
        QCOMPARE(program.panel->ChannelButton(1)->text(), QStringLiteral("TPVentrix"));
        for (int i = 0; i < 3; ++i)
            w->btnCreateTP->click();
        // The second program is saved already, with its own properties.
        const QString saved = m_temp.filePath(QStringLiteral("second.tp"));
        w->treeTProgram->setCurrentItem(w->treeTProgram->topLevelItem(1));
        w->cmbRepeat->setCurrentIndex(1);
        w->btnApplyValues->click();
        dialogs.AnswerFile(saved, 1);
        w->btnSaveTP->click();
        QVERIFY(w->Store()->Saved[1]);
        const QString third = m_temp.filePath(QStringLiteral("third.tp"));
        // Removing the third program's file first means its presence later proves that the close
        // wrote it.
        QFile::remove(third);
        dialogs.asked.clear();
        // Queued in the order asked: close Yes, then No for the first program and Yes for the
        // third. The saved second program is not asked about.
        dialogs.AnswerButton(0);  // close: yes
        dialogs.AnswerButton(1);  // first program: do not save
        dialogs.AnswerButton(0);  // third: save
        dialogs.AnswerFile(third, 1);
        program.frame->SubWindow(1)->close();
        LightProgram::FlushDeletes();
        QVERIFY(!program.frame->ChannelWindow(1));
        QStringList asked;
        for (const auto& a : dialogs.asked)
            asked << a.kind + u':' + (a.kind == u"message" ? a.text : QString());
        // The close question is text 122 with its $ replaced by the channel number, followed by
        // one 261 question per unsaved program and one save dialog.
        QCOMPARE(asked, (QStringList{"message:" + En(122).replace(u'$', u'1'), "message:" + En(261),
                                     "message:" + En(261), "save:"}));
        QVERIFY(QFile::exists(third));
        // Once the window is gone, the channel button goes back to text 139.
        QCOMPARE(program.panel->ChannelButton(1)->text(), En(139));
    }

    void calendarStartListShowsTheProgrammerWindow()
    {
        tavo::ScriptedDialogs dialogs;
        ProgrammerWindow p;
        p.w->btnCreateTP->click();
        // A program file name and a connected state give channel 1 its row in the list.
        p.w->ProgramFileName = QStringLiteral("ramp.tp");
        p.w->NotConnected = false;
        QStringList rows;
        // The driver runs this once the picker is shown. Each returned text names what is still
        // awaited, and anything it cannot reach comes back as its Failure.
        tavo::test::DialogDriver<TfrmDateTimePicker> user([&](TfrmDateTimePicker*) {
            TfrmDateTimePicker* picker = p.program.frame->DatePicker();
            if (!picker)
                return QStringLiteral("the window to hold the list it shows");
            rows.clear();
            for (int i = 0; i < picker->lstOverview->topLevelItemCount(); ++i) {
                QTreeWidgetItem* row = picker->lstOverview->topLevelItem(i);
                rows << row->text(0) + u'|' + row->text(2) + u'|' + row->text(3);
            }
            picker->reject();
            return QStringLiteral("the list to close on Cancel");
        });
        p.program.frame->cmdAutomaticStartClick();
        QVERIFY2(user.Failure().isEmpty(), qPrintable(user.Failure()));
        // Ten rows, one per channel. Channel 1 shows its file and "standby"; channel 2, which has
        // no window, shows text 386 and dashes.
        QCOMPARE(rows.size(), 10);
        QCOMPARE(rows[0], En(374) + QStringLiteral("1 - ") + En(9) + QStringLiteral("|ramp.tp|standby"));
        QCOMPARE(rows[1], En(374) + QStringLiteral("2 - ") + En(386) + QStringLiteral("|---|---"));
        // Cancel closes the picker, and the frame no longer holds it.
        QVERIFY(!p.program.frame->DatePicker());
    }

    // Every page of the programmer window in both languages, in the new
    // window's size and maximised: each control shows its whole text, and
    // the control panel, kept on top at the frame's lower right corner,
    // covers no button of the program page.
    void textsFitTheirControls()
    {
        tavo::ScriptedDialogs dialogs;
        // The frame is sized like a laptop screen; the programmer window then opens at 850 × 503
        // within it.
        ProgrammerWindow p(QSize(1366, 768));  // a laptop's screen
        TfrmMainWindow& frame = *p.program.frame;
        QMdiSubWindow* sub = frame.SubWindow(1);
        QTabWidget* tabs = p.w->tabDataControl;
        TfrmPanelLight& panel = *p.program.panel;
        for (int language : {0, 1}) {
            (language == 0 ? frame.mnuGerman : frame.mnuEnglish)->trigger();
            for (bool maximised : {false, true}) {
                maximised ? sub->showMaximized() : sub->showNormal();
                QCoreApplication::processEvents();
                const QString where = QStringLiteral("%1, %2: ").arg(language == 0 ? "German" : "English",
                                                                     maximised ? "maximised" : "850 x 503");
                QVERIFY2(maximised || sub->size() == QSize(850, 503), qPrintable(where));
                // Each visible tab is made current before checking, so that its controls are laid
                // out and shown.
                for (int i = 0; i < tabs->count(); ++i) {
                    if (!tabs->isTabVisible(i))
                        continue;
                    tabs->setCurrentIndex(i);
                    QCoreApplication::processEvents();
                    const QStringList cut = CutOff(tabs->currentWidget());
                    QVERIFY2(cut.isEmpty(), qPrintable(where + tabs->tabText(i) + QStringLiteral(": ") + cut.join(QStringLiteral(", "))));
                }
                tabs->setCurrentWidget(p.w->tabVentrix);
                QCoreApplication::processEvents();
                // The panel stays on top at the frame's lower right, so no button of the program
                // page may lie under it on screen.
                for (QPushButton* b : p.w->tabVentrix->findChildren<QPushButton*>()) {
                    const QRect onScreen(b->mapToGlobal(QPoint(0, 0)), b->size());
                    QVERIFY2(!panel.frameGeometry().intersects(onScreen), qPrintable(where + b->objectName()));
                }
                const QStringList cut = CutOff(&panel);
                QVERIFY2(cut.isEmpty(), qPrintable(where + QStringLiteral("panel: ") + cut.join(QStringLiteral(", "))));
                // The panel must also be wide enough for its whole title.
                QVERIFY2(panel.width() >= panel.CaptionWidth(), qPrintable(where + panel.windowTitle()));
            }
        }
    }

    void languageSwitchKeepsATypedAnalogueValue()
    {
        tavo::ScriptedDialogs dialogs;
        ProgrammerWindow p;
        // The untouched field shows the "unchanged" text and follows the language: German
        // "unverändert", then English text 367 again.
        QCOMPARE(p.w->edStirrer->text(), En(367));
        p.program.frame->mnuGerman->trigger();
        QCOMPARE(p.w->edStirrer->text(), QStringLiteral("unverändert"));
        QCOMPARE(p.w->btnCreateTP->text(), CLanguage::GetText(0, 406));
        QCOMPARE(p.w->tabDataControl->tabText(p.w->tabDataControl->indexOf(p.w->tabVentrix)),
                 CLanguage::GetText(0, 9));
        p.w->edStirrer->setText(QStringLiteral("250"));
        p.program.frame->mnuEnglish->trigger();
        // A typed value is not replaced when the language changes, while cmbPoko2 still shows the
        // "unchanged" text.
        QCOMPARE(p.w->edStirrer->text(), QStringLiteral("250"));
        QCOMPARE(p.w->cmbPoko2->currentText(), En(367));
    }
};

// QTEST_MAIN builds the application and runs each private slot as a test; the moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(ProgramEditorTest)
#include "ProgramEditorTest.moc"
