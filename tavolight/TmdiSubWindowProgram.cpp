// The channel window's temperature programs (programmer mode): the program
// tree and its editor, the program files, start and stop, hold, continue
// and cancel, the profile, and the download over the serial line.

#include "tavolight/TmdiSubWindow.h"

#include "tavolight/CLanguage.h"
#include "tavolight/TfrmPanelLight.h"
#include "tavolight/program/CProgrammer.h"
#include "tavolight/program/ProgramDownload.h"
#include "tavolight/program/ProgramFiles.h"

#include "recording/RecordingFile.h"
#include "recording/SaveFileDialog.h"
#include "recording/TfrmWait.h"

#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/RegularFile.h"
#include "platform/Formats.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartSeries.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tavolight {

namespace {

// Node kinds kept in column 0's UserRole data: 0 marks a program node, 1 a segment node.
constexpr int kProgramImage = 0;
constexpr int kSegmentImage = 1;
// A renamed segment's name is cut to this many characters.
constexpr int kSegmentNameLength = 27;
// Slot value used when no program is running.
constexpr int kNoSlot = -1;

// A null node gives −1, which matches neither kind.
int ImageOf(const QTreeWidgetItem* node)
{
    return node ? node->data(0, Qt::UserRole).toInt() : -1;
}

// A node with a parent resolves to that parent; a top-level node is its own program.
QTreeWidgetItem* ProgramNodeOf(QTreeWidgetItem* node)
{
    if (!node)
        return nullptr;
    return node->parent() ? node->parent() : node;
}

// A new node of the program tree, editable, showing a program (a folder)
// or a segment (a file).
QTreeWidgetItem* NewTreeNode(const QString& name, int image, const QStyle& style)
{
    // The kind goes into UserRole for ImageOf. Editable nodes can be renamed with the edit key,
    // and user renames reach treeTProgramEdited.
    auto* node = new QTreeWidgetItem(QStringList{name});
    node->setData(0, Qt::UserRole, image);
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    node->setIcon(0, style.standardIcon(image == kProgramImage ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
    return node;
}

// The program tree, asking the window before the user's keys move its
// current node: the arrow, Home, End and page keys, and a letter that finds
// a node. mayLeave answers false to keep the node where it is.
class ProgramTree : public QTreeWidget {
public:
    ProgramTree(QWidget* parent, std::function<bool()> mayLeave) : QTreeWidget(parent), m_mayLeave(std::move(mayLeave))
    {
    }

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        // Asks the base class where the key would move. If that is a different valid index and
        // mayLeave refuses, the current index is returned and the view stays put.
        const QModelIndex next = QTreeWidget::moveCursor(action, modifiers);
        if (next.isValid() && next != currentIndex() && !m_mayLeave())
            return currentIndex();
        return next;
    }

    // The search moves the current node itself: the node it finds is
    // looked for with the selection's signals held back, and then reached
    // as any other move once the window lets the current one go.
    void keyboardSearch(const QString& search) override
    {
        // Signals are blocked while the base search runs, so currentItemChanged does not fire for
        // the found node. The old current index is restored before the blocker ends.
        const QModelIndex before = currentIndex();
        QModelIndex found;
        {
            const QSignalBlocker quiet(selectionModel());
            QTreeWidget::keyboardSearch(search);
            found = currentIndex();
            if (found != before)
                selectionModel()->setCurrentIndex(before, QItemSelectionModel::ClearAndSelect);
        }
        // Only after mayLeave agrees does the tree move to the found node, this time with signals
        // on.
        if (found.isValid() && found != before && m_mayLeave())
            setCurrentIndex(found);
    }

private:
    std::function<bool()> m_mayLeave;
};

// The tree's mouse presses go to the window's handler first; a press that
// must not move the selection is consumed.
class TreeMouseFilter : public QObject {
public:
    // The filter is parented to the tree, so it is deleted with it.
    TreeMouseFilter(TmdiSubWindow& window, QTreeWidget& tree) : QObject(&tree), m_window(window), m_tree(tree) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only button presses are filtered; moves, releases and other events pass on.
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        QTreeWidgetItem* node = m_tree.itemAt(mouse->position().toPoint());
        // A press on another node is swallowed when treeTProgramChanging refuses, which happens
        // after the user chose to apply pending edits. The selection then stays where it is.
        if (node && node != m_tree.currentItem() && !m_window.treeTProgramChanging())
            return true;
        m_window.treeTProgramMouseDown(node, mouse->button(), mouse->position().toPoint());
        // A right press, which opened the popup in the handler, is consumed so the view does not
        // act on it too. Left presses continue to the view.
        return mouse->button() == Qt::RightButton;
    }

private:
    TmdiSubWindow& m_window;
    QTreeWidget& m_tree;
};

// Adapts a chart series to the ProgramSeries interface that CProgrammer draws into. It holds a
// reference, so the chart series must outlive it.
class StoreSeries : public ProgramSeries {
public:
    explicit StoreSeries(tavo::ChartSeries& s) : m_s(s) {}
    int Count() const override { return m_s.Count(); }
    double X(int i) const override { return m_s.XValue(i); }
    double Y(int i) const override { return m_s.YValue(i); }
    void Add(double x, double y) override { m_s.Add(x, y); }

private:
    tavo::ChartSeries& m_s;
};

// Shows pending edits on the apply button: bold, underlined dark-red text when edited, plain black
// otherwise.
void SetButtonFont(QPushButton* button, bool edited)
{
    QFont font = button->font();
    font.setBold(edited);
    font.setUnderline(edited);
    button->setFont(font);
    QPalette p = button->palette();
    p.setColor(QPalette::ButtonText, edited ? QColor(0x80, 0, 0) : QColor(Qt::black));
    button->setPalette(p);
}

}  // namespace

// ---------------------------------------------------------------- setting and state

bool TmdiSubWindow::ProgrammerModeSetting()
{
    // Programmer mode is on only when the environment variable equals "1" exactly.
    return qEnvironmentVariable("TAVO_PROGRAMMER_MODE") == u"1";
}

CProgrammer* TmdiSubWindow::Store() const
{
    // Only window numbers 1 to 10 own a store. Any other number gives null, and the handlers below
    // that need a store return early.
    return (m_tag >= 1 && m_tag <= 10) ? ProgramStores[static_cast<size_t>(m_tag)].get() : nullptr;
}

void TmdiSubWindow::ResetProgramStatus()
{
    // Drops a pending calendar start and stamps the current time.
    CalendarStartPending = false;
    CalendarStartTime = tavo::NowDays();
}

void TmdiSubWindow::SetUpProgrammerLayout()
{
    // The recording layout is built first. Then the window switches to programmer mode with a new
    // store, replacing any store this window held.
    SetUpRecordLayout();
    WindowMode = ProgrammerWindowMode;
    ProgrammerMode = true;
    ProgramStores[static_cast<size_t>(m_tag)] = std::make_unique<CProgrammer>(m_tag);
    treeTProgram->setProperty("windowNumber", m_tag);
    tmrProgrammer->setProperty("windowNumber", m_tag);
    cmdTemp->setVisible(true);
    chkLabel->setVisible(true);
}

// Same store setup as the programmer layout, but the window becomes an editor only. The recording
// pages are hidden, and the tree and profile pages are shown, with the tree page selected.
void TmdiSubWindow::SetUpProgramToolLayout()
{
    SetUpRecordLayout();
    WindowMode = ProgramToolMode;
    ProgrammerMode = true;
    ProgramStores[static_cast<size_t>(m_tag)] = std::make_unique<CProgrammer>(m_tag);
    for (QWidget* page : {tabDataConnection, tabDataGraph, tabDataOptions, tabDataInfo, tabDataStatus, tabFunctions})
        tabDataControl->setTabVisible(tabDataControl->indexOf(page), false);
    for (QWidget* page : {tabVentrix, tabProgrammerGraph})
        tabDataControl->setTabVisible(tabDataControl->indexOf(page), true);
    tabDataControl->setTabText(tabDataControl->indexOf(tabVentrix), Text(TextId::TabVentrixEditor));
    tabDataControl->setCurrentWidget(tabVentrix);
}

// Before the store is freed, each occupied slot with unsaved changes is offered for saving. The
// window is activated and the tree page shown first, so the question refers to what is visible.
void TmdiSubWindow::CloseProgramTool()
{
    CProgrammer* store = Store();
    if (!store)
        return;
    if (treeTProgram->topLevelItemCount() > 0) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->mdiArea()->setActiveSubWindow(sub);
        tabDataControl->setCurrentWidget(tabVentrix);
        // self becomes null if the window is deleted while a question is open. The loop and the
        // method then stop without touching members.
        QPointer<TmdiSubWindow> self(this);
        for (int slot = 0; slot < CProgrammer::kSlots && self; ++slot) {
            // Slots beyond the tree's node count are skipped, because topLevelItem would return
            // null for them.
            if (store->IsSlotFree(slot) || slot >= treeTProgram->topLevelItemCount())
                continue;
            // Selecting the program shows its properties, which the save writes.
            treeTProgram->setCurrentItem(treeTProgram->topLevelItem(slot));
            if (!store->Saved[slot] && m_host.AskYesNo(Text(TextId::AskSaveProgram)) && self)
                mnuSaveProgramClick();
        }
        if (!self)
            return;
    }
    // After the store frees its programs its owner is reset, so Store returns null from here on.
    store->FreeAllPrograms();
    ProgramStores[static_cast<size_t>(m_tag)].reset();
}

// Only in programmer mode: shows both program pages and titles the tree page with the programmer
// menu text.
void TmdiSubWindow::ShowProgrammerPages()
{
    if (!ProgrammerMode)
        return;
    tabDataControl->setTabVisible(tabDataControl->indexOf(tabVentrix), true);
    tabDataControl->setTabVisible(tabDataControl->indexOf(tabProgrammerGraph), true);
    tabDataControl->setTabText(tabDataControl->indexOf(tabVentrix), Text(TextId::MenuProgrammer));
}

void TmdiSubWindow::StartProgrammer()
{
    // The programmer timer runs at the same interval as the data update timer.
    ShowProgrammerPages();
    tmrProgrammer->setInterval(tmrDataUpdate->interval());
    tmrProgrammer->start();
}

// ---------------------------------------------------------------- the pages

void TmdiSubWindow::BuildProgramPages()
{
    // Creates the widgets of the program pages, the popup menu, the timers and the download, and
    // connects their handlers. The methods below use these widgets, so this must run before any of
    // them. The helper lambdas give each widget its object name.
    auto label = [](QWidget* parent, const char* name, const QString& text) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto combo = [](QWidget* parent, const char* name, const QStringList& items, int index) {
        auto* c = new QComboBox(parent);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(items);
        c->setCurrentIndex(index);
        return c;
    };
    auto edit = [](QWidget* parent, const char* name, const QString& text) {
        auto* e = new QLineEdit(text, parent);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto button = [](QWidget* parent, const char* name, const QString& text) {
        auto* b = new QPushButton(text, parent);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };

    // ---- tabVentrix: the tree and the editor ----
    auto* ventrix = new QHBoxLayout(tabVentrix);
    grpVentrix = new QGroupBox(QStringLiteral("Ventrix"), tabVentrix);
    grpVentrix->setObjectName(QStringLiteral("grpVentrix"));
    auto* treeBox = new QVBoxLayout(grpVentrix);
    // Before a keyboard move, the tree asks treeTProgramChanging, so pending edits are offered for
    // applying first.
    treeTProgram = new ProgramTree(grpVentrix, [this] { return treeTProgramChanging(); });
    treeTProgram->setObjectName(QStringLiteral("treeTProgram"));
    treeTProgram->setHeaderHidden(true);
    treeTProgram->setColumnCount(1);
    treeTProgram->setToolTip(QStringLiteral("Mit Rechtsklick ins erweiterte Menü!"));
    treeTProgram->setMouseTracking(true);  // hot tracking
    // Only the edit key starts renaming; double clicks do not open an editor.
    treeTProgram->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // The view gets no context menu of its own: treeTProgramMouseDown opens the popup from the
    // mouse filter.
    treeTProgram->setContextMenuPolicy(Qt::NoContextMenu);
    // Mouse events arrive at the viewport, so the filter is installed there.
    treeTProgram->viewport()->installEventFilter(new TreeMouseFilter(*this, *treeTProgram));
    treeBox->addWidget(treeTProgram);

    grpProgrammeditor = new QGroupBox(QStringLiteral("Programmeditor"), tabVentrix);
    grpProgrammeditor->setObjectName(QStringLiteral("grpProgrammeditor"));
    auto* editor = new QGridLayout(grpProgrammeditor);
    QWidget* g = grpProgrammeditor;
    txtProgramProperties = label(g, "txtProgramProperties", QStringLiteral("Programmeigenschaften"));
    txtSegmentProperties = label(g, "txtSegmentProperties", QStringLiteral("Segmenteigenschaften"));
    for (QLabel* l : {txtProgramProperties, txtSegmentProperties}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    txtRepeat = label(g, "txtRepeat", QStringLiteral("Programmwiederholung"));
    cmbRepeat = combo(g, "cmbRepeat", {QStringLiteral("keine"), QStringLiteral("endlos")}, 0);
    txtEndofProgram = label(g, "txtEndofProgram", QStringLiteral("Programmende"));
    cmbEndofProgram = combo(g, "cmbEndofProgram", {QStringLiteral("Temp. ausschalten"), QStringLiteral("Temp. fortsetzen")}, 1);
    txtStartTemperature = label(g, "txtStartTemperature", QStringLiteral("Starttemperatur [°C]"));
    edStartTemperature = edit(g, "edStartTemperature", QStringLiteral("20"));
    txtStirrer = label(g, "txtStirrer", QStringLiteral("Analogausgang 1"));
    cmbStirrer = combo(g, "cmbStirrer", {QStringLiteral("keine Ausgabe"), QStringLiteral("Analogausgang 1")}, 0);
    txtPoko = label(g, "txtPoko", QStringLiteral("Potenzialfreier Kontakt"));
    cmbPoko = combo(g, "cmbPoko", {QStringLiteral("keine Ausgabe"), QStringLiteral("Potenz. Kontakt")}, 0);
    txtSegmentLabel = label(g, "txtSegmentLabel", QStringLiteral("Segmentname:"));
    txtCurrentSegment = label(g, "txtCurrentSegment", QString());
    txtInterval = label(g, "txtInterval", QStringLiteral("Dauer [hh:mm]"));
    edDuration = edit(g, "edDuration", QStringLiteral("00:03"));
    // The mask holds hours and minutes. btnApplyValuesClick reads them by position, characters 0–1
    // and 3–4.
    edDuration->setInputMask(QStringLiteral("99:99"));
    txtEndTemperature = label(g, "txtEndTemperature", QStringLiteral("Endtemperatur [°C]"));
    edTemperature = edit(g, "edTemperature", QStringLiteral("20"));
    txtPoko2 = label(g, "txtPoko2", QStringLiteral("Potenzialfreier Kontakt"));
    // Index 2 is the "unchanged" entry that cmbPokoSelect resets to.
    cmbPoko2 = combo(g, "cmbPoko2", {QStringLiteral("aus"), QStringLiteral("an"), QStringLiteral("unverändert")}, 2);
    txtPoko3 = label(g, "txtPoko3", QString());
    txtTemperatureControl = label(g, "txtTemperatureControl", QStringLiteral("Temperierungsmethode"));
    cmbTemperatureControl = combo(g, "cmbTemperatureControl", {QStringLiteral("intern"), QStringLiteral("extern")}, 0);
    txtStirrer1 = label(g, "txtStirrer1", QString());
    txtStirrer2 = label(g, "txtStirrer2", QStringLiteral("Analogausgang 1 [‰]"));
    edStirrer = edit(g, "edStirrer", QStringLiteral("unverändert"));
    txtSegmentExecution = label(g, "txtSegmentExecution", QStringLiteral("Segmentausführung"));
    cmbExecution = combo(g, "cmbExecution", {QStringLiteral("zeitstabil"), QStringLiteral("temperaturstabil")}, 0);
    txtHint1 = label(g, "txtHint1", QString());
    txtHint2 = label(g, "txtHint2", QString());
    // These labels stay hidden; SetProgramLanguageTexts still sets their texts.
    txtHint1->hide();
    txtHint2->hide();
    txtStirrer1->hide();
    txtPoko3->hide();

    // The segment's fields on the left, the program's fewer ones on the
    // right: the lower right corner, where the control panel stands when
    // the window is maximised, stays empty.
    int row = 0;
    editor->addWidget(txtSegmentProperties, row, 0, 1, 2);
    editor->addWidget(txtProgramProperties, row++, 2, 1, 2);
    // Each pair stacks a label over its field: pair i takes rows row+2i and row+2i+1. Segment
    // fields go in column 0, program fields in column 2, and column 1 is a gap. For example, the
    // third segment pair (i = 2) fills rows 5 and 6.
    const std::pair<QLabel*, QWidget*> programSide[] = {{txtRepeat, cmbRepeat},
                                                        {txtEndofProgram, cmbEndofProgram},
                                                        {txtStartTemperature, edStartTemperature},
                                                        {txtStirrer, cmbStirrer},
                                                        {txtPoko, cmbPoko}};
    const std::pair<QLabel*, QWidget*> segmentSide[] = {{txtSegmentLabel, txtCurrentSegment},
                                                        {txtInterval, edDuration},
                                                        {txtEndTemperature, edTemperature},
                                                        {txtPoko2, cmbPoko2},
                                                        {txtTemperatureControl, cmbTemperatureControl},
                                                        {txtStirrer2, edStirrer},
                                                        {txtSegmentExecution, cmbExecution}};
    // Seven segment pairs and five program pairs share one loop; the program side stops after i =
    // 4.
    for (int i = 0; i < 7; ++i) {
        if (i < 5) {
            editor->addWidget(programSide[i].first, row + 2 * i, 2);
            editor->addWidget(programSide[i].second, row + 2 * i + 1, 2);
        }
        editor->addWidget(segmentSide[i].first, row + 2 * i, 0);
        editor->addWidget(segmentSide[i].second, row + 2 * i + 1, 0);
    }
    // Fourteen rows hold the seven pairs, so the apply button comes directly below them.
    row += 14;
    editor->setColumnMinimumWidth(1, 16);
    btnApplyValues = button(g, "btnApplyValues", QStringLiteral("Werte übernehmen"));
    editor->addWidget(btnApplyValues, row++, 0);
    editor->setRowStretch(row, 1);

    auto* buttons = new QGridLayout;
    btnCreateTP = button(tabVentrix, "btnCreateTP", QStringLiteral("Temp.prog. erstellen"));
    btnDeleteTP = button(tabVentrix, "btnDeleteTP", QStringLiteral("Temp.prog. löschen"));
    btnLoadTP = button(tabVentrix, "btnLoadTP", QStringLiteral("Temp.prog. laden"));
    btnSaveTP = button(tabVentrix, "btnSaveTP", QStringLiteral("Temp.prog. speichern"));
    btnTPStartStop = button(tabVentrix, "btnTPStartStop", QStringLiteral("Temp.prog. starten / beenden"));
    // Tag 1 means the button will start a program. btnStartTPClick sets it to 0, and
    // btnTPStartStopClick dispatches on it.
    btnTPStartStop->setProperty("tag", 1);
    btnAddSegment = button(tabVentrix, "btnAddSegment", QStringLiteral("Segment anhängen"));
    btnDeleteSegment = button(tabVentrix, "btnDeleteSegment", QStringLiteral("Segment löschen"));
    btnCancelSegment = button(tabVentrix, "btnCancelSegment", QStringLiteral("Segment abbrechen"));
    btnPauseSegment = button(tabVentrix, "btnPauseSegment", QStringLiteral("Segment halten / fortsetzen"));
    // Nine buttons in two columns: button i goes to row i/2, column i%2. For example,
    // btnTPStartStop (i = 8) sits alone in row 4, column 0.
    QPushButton* grid[] = {btnCreateTP, btnAddSegment, btnDeleteTP, btnDeleteSegment, btnLoadTP,
                           btnCancelSegment, btnSaveTP, btnPauseSegment, btnTPStartStop};
    for (int i = 0; i < 9; ++i)
        buttons->addWidget(grid[i], i / 2, i % 2);
    // The buttons go under the tree, where the control panel, kept on top
    // at the frame's lower right corner, does not cover them; the editor
    // keeps its fields' heights and scrolls where the window is too low.
    auto* left = new QVBoxLayout;
    left->addWidget(grpVentrix, 1);
    left->addLayout(buttons);
    ventrix->addLayout(left, 2);
    auto* editorArea = new QScrollArea(tabVentrix);
    editorArea->setObjectName(QStringLiteral("scrProgrammeditor"));
    editorArea->setFrameShape(QFrame::NoFrame);
    editorArea->setWidgetResizable(true);
    editorArea->setWidget(grpProgrammeditor);
    grpProgrammeditor->setAutoFillBackground(false);  // the page's own background
    editorArea->viewport()->setAutoFillBackground(false);
    ventrix->addWidget(editorArea, 3);
    // Until a program is chosen, only create, load and start/stop are enabled.
    for (QPushButton* b : {btnDeleteTP, btnSaveTP, btnAddSegment, btnDeleteSegment, btnCancelSegment,
                           btnPauseSegment, btnApplyValues})
        b->setEnabled(false);

    PopupProgrammer = new QMenu(this);
    PopupProgrammer->setObjectName(QStringLiteral("PopupProgrammer"));
    auto entry = [this](const char* name, const QString& text) {
        QAction* a = PopupProgrammer->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    mnuCreateProgram = entry("mnuCreateProgram", QStringLiteral("Temperierprogramm erstellen"));
    mnuDeleteProgram = entry("mnuDeleteProgram", QStringLiteral("Temperierprogramm löschen"));
    mnuLoadProgram = entry("mnuLoadProgram", QStringLiteral("Temperierprogramm laden"));
    mnuSaveProgram = entry("mnuSaveProgram", QStringLiteral("Temperierprogramm speichern"));
    mnuStartStopProgram = entry("mnuStartStopProgram", QStringLiteral("Temperierprogramm starten / beenden"));
    PopupProgrammer->addSeparator();
    mnuPasteSegment = entry("mnuPasteSegment", QStringLiteral("Segment einfügen"));
    mnuAddSegment = entry("mnuAddSegment", QStringLiteral("Segment anhängen"));
    mnuDeleteSegment = entry("mnuDeleteSegment", QStringLiteral("Segment löschen"));
    mnuCancelSegment = entry("mnuCancelSegment", QStringLiteral("Segment abbrechen"));
    mnuPauseSegment = entry("mnuPauseSegment", QStringLiteral("Segment halten / fortsetzen"));

    // ---- tabProgrammerGraph: the profile, its legend and the protocol ----
    auto* graphPage = new QVBoxLayout(tabProgrammerGraph);
    auto* split = new QSplitter(Qt::Vertical, tabProgrammerGraph);
    split->setObjectName(QStringLiteral("splProgrammer"));
    auto* top = new QWidget(split);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    grpProgrammerGraph = new QGroupBox(QStringLiteral("Temperierprogrammverlauf"), top);
    grpProgrammerGraph->setObjectName(QStringLiteral("grpProgrammerGraph"));
    auto* graphBox = new QVBoxLayout(grpProgrammerGraph);
    graProgrammerGraph = new tavo::Chart(grpProgrammerGraph);
    graProgrammerGraph->setObjectName(QStringLiteral("graProgrammerGraph"));
    graProgrammerGraph->SetLegendVisible(false);
    // x counts the profile's points: 1 the start, then one per segment.
    graProgrammerGraph->BottomAxis().SetDateTime(false);
    // The bottom axis counts profile points rather than time; increment 1 gives one tick per
    // point.
    graProgrammerGraph->BottomAxis().SetIncrement(1);
    graProgrammerGraph->RightAxis().SetVisible(false);
    const struct {
        const char* title;
        int colour;
    } profileSeries[] = {{"Series1", 0xFF0000}, {"Series2", 0x00FFFF}, {"Series3", 0x0000FF}};  // BGR: blue, yellow, red
    // DrawProfile puts every point in series 0 and copies points of the other two shades into
    // series 1 and 2.
    for (const auto& s : profileSeries) {
        tavo::ChartSeries* series = graProgrammerGraph->AddSeries();
        series->SetTitle(QString::fromLatin1(s.title));
        series->SetColor(s.colour);
        series->SetActive(true);
    }
    graphBox->addWidget(graProgrammerGraph);
    grpProgrammerLegend = new QGroupBox(QStringLiteral("Legende"), top);
    grpProgrammerLegend->setObjectName(QStringLiteral("grpProgrammerLegend"));
    auto* legendBox = new QVBoxLayout(grpProgrammerLegend);
    memLegend = new QPlainTextEdit(grpProgrammerLegend);
    memLegend->setObjectName(QStringLiteral("memLegend"));
    memLegend->setReadOnly(true);
    legendBox->addWidget(memLegend);
    topRow->addWidget(grpProgrammerGraph, 3);
    topRow->addWidget(grpProgrammerLegend, 1);
    grpProgrammerProtocol = new QGroupBox(QStringLiteral("Programmgeber Protokoll"), split);
    grpProgrammerProtocol->setObjectName(QStringLiteral("grpProgrammerProtocol"));
    auto* protocolBox = new QVBoxLayout(grpProgrammerProtocol);
    memProtocol = new QPlainTextEdit(grpProgrammerProtocol);
    memProtocol->setObjectName(QStringLiteral("memProtocol"));
    memProtocol->setReadOnly(true);
    protocolBox->addWidget(memProtocol);
    graphPage->addWidget(split);

    // ---- tabFunctions: external program control (no action) ----
    {
        auto* page = new QVBoxLayout(tabFunctions);
        auto* radio3 = new QRadioButton(QStringLiteral("kein Steuersignal"), tabFunctions);
        radio3->setObjectName(QStringLiteral("RadioButton3"));
        radio3->setChecked(true);
        auto* radio1 = new QRadioButton(QStringLiteral("externes Freigabesignal"), tabFunctions);
        radio1->setObjectName(QStringLiteral("RadioButton1"));
        auto* combo1 = combo(tabFunctions, "ComboBox1", {QStringLiteral("High active"), QStringLiteral("Low active")}, 0);
        auto* combo2 = combo(tabFunctions, "ComboBox2",
                             {QStringLiteral("Segment verzögern"), QStringLiteral("Segment überspringen")}, 0);
        combo1->setEnabled(false);
        combo2->setEnabled(false);
        // The two combos follow the second radio button's state. The apply button here has no
        // handler.
        connect(radio1, &QRadioButton::toggled, this, [combo1, combo2](bool on) {
            combo1->setEnabled(on);
            combo2->setEnabled(on);
        });
        auto* apply = button(tabFunctions, "Button1", QStringLiteral("Werte übernehmen"));
        for (QWidget* w : std::initializer_list<QWidget*>{radio3, radio1, combo1, combo2, apply})
            page->addWidget(w);
        page->addStretch(1);
    }

    tmrProgrammer = new QTimer(this);
    tmrProgrammer->setObjectName(QStringLiteral("tmrProgrammer"));
    tmrProgrammer->setProperty("windowNumber", m_tag);
    tmrLAI = new QTimer(this);
    tmrLAI->setObjectName(QStringLiteral("tmrLAI"));
    treeTProgram->setProperty("windowNumber", m_tag);

    // The download drives its own timer (tmrLAI's one-second tick).
    m_download = new ProgramDownload(this);
    // The download pulls its program when it starts: the current node's program name, an end mode
    // from the two combos, and each stored segment's values. With no current node or no store it
    // gets nullopt.
    m_download->SetProgramSource([this]() -> std::optional<DownloadProgram> {
        QTreeWidgetItem* program = ProgramNodeOf(treeTProgram->currentItem());
        CProgrammer* store = Store();
        if (!program || !store)
            return std::nullopt;
        DownloadProgram p;
        p.Name = program->text(0);
        p.EndMode = DownloadEndMode(cmbRepeat->currentIndex() == 1, cmbEndofProgram->currentIndex() == 1);
        for (const CTemperatureProgram* s : store->Segments(treeTProgram->indexOfTopLevelItem(program)))
            p.Segments.append({s->EndTemperature, s->EndTime, s->AnalogOut, s->SetpointMode, s->SpStability, s->Poko});
        return p;
    });
    // cmdTemp, disabled when a download starts, is enabled again for every outcome. Success and
    // transfer-error texts are fixed German; the other two follow the window's language.
    connect(m_download, &ProgramDownload::Finished, this, [this](ProgramDownload::Outcome outcome) {
        cmdTemp->setEnabled(true);
        switch (outcome) {
        case ProgramDownload::Outcome::Success:
            tavo::Dialogs().Info(this, CLanguage::GetText(CLanguage::kGerman, TextId::CaptionNotice),
                                 QStringLiteral("Temperierprogramm erfolgreich übertragen!"));
            break;
        case ProgramDownload::Outcome::TransferError:
            tavo::Dialogs().Error(this, CLanguage::GetText(CLanguage::kGerman, TextId::CaptionError),
                                  QStringLiteral("Fehler bei der Übertragung!"));
            break;
        case ProgramDownload::Outcome::NoProgram:
            tavo::Dialogs().Warning(this, Text(TextId::CaptionWarning), Text(TextId::MsgProgramWithoutSegments));
            break;
        case ProgramDownload::Outcome::FieldRefused:
            tavo::Dialogs().Warning(this, Text(TextId::CaptionWarning), Text(TextId::MsgValueOutOfBounds));
            break;
        }
    });

    // The remaining time below the channel graph's legend (programmer mode).
    txtRemainingTime = new QLabel(graDataGraph);
    txtRemainingTime->setObjectName(QStringLiteral("txtRemainingTime"));
    {
        QFont f = txtRemainingTime->font();
        f.setPointSize(10);
        txtRemainingTime->setFont(f);
    }
    txtRemainingTime->setStyleSheet(QStringLiteral("color: black; background: transparent"));
    // Mouse events pass through the label to the chart below.
    txtRemainingTime->setAttribute(Qt::WA_TransparentForMouseEvents);
    txtRemainingTime->hide();
    // The label is repositioned after every chart draw, because the legend's size and place can
    // change.
    connect(graDataGraph, &tavo::Chart::afterDraw, this, &TmdiSubWindow::DrawRemainingTime);

    // ---- handlers ----
    connect(treeTProgram, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { treeTProgramChange(node); });
    // Node texts changed by code happen under m_programUpdate and are ignored here; only user
    // renames reach treeTProgramEdited.
    connect(treeTProgram, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) {
        if (!m_programUpdate)
            treeTProgramEdited(node, node->text(0));
    });
    connect(btnCreateTP, &QPushButton::clicked, this, &TmdiSubWindow::mnuCreateProgramClick);
    connect(mnuCreateProgram, &QAction::triggered, this, &TmdiSubWindow::mnuCreateProgramClick);
    connect(btnAddSegment, &QPushButton::clicked, this, &TmdiSubWindow::mnuAddSegmentClick);
    connect(mnuAddSegment, &QAction::triggered, this, &TmdiSubWindow::mnuAddSegmentClick);
    connect(mnuPasteSegment, &QAction::triggered, this, &TmdiSubWindow::mnuPasteSegmentClick);
    connect(btnDeleteSegment, &QPushButton::clicked, this, &TmdiSubWindow::mnuDeleteSegmentClick);
    connect(mnuDeleteSegment, &QAction::triggered, this, &TmdiSubWindow::mnuDeleteSegmentClick);
    connect(btnDeleteTP, &QPushButton::clicked, this, &TmdiSubWindow::mnuDeleteProgramClick);
    connect(mnuDeleteProgram, &QAction::triggered, this, &TmdiSubWindow::mnuDeleteProgramClick);
    connect(btnSaveTP, &QPushButton::clicked, this, &TmdiSubWindow::mnuSaveProgramClick);
    connect(mnuSaveProgram, &QAction::triggered, this, &TmdiSubWindow::mnuSaveProgramClick);
    // The button and the menu entry load through different handlers. The button always replaces
    // the programs; the menu entry follows ProgramListMode.
    connect(btnLoadTP, &QPushButton::clicked, this, &TmdiSubWindow::btnLoadTP2Click);
    connect(mnuLoadProgram, &QAction::triggered, this, &TmdiSubWindow::mnuLoadProgramClick);
    connect(btnTPStartStop, &QPushButton::clicked, this, &TmdiSubWindow::btnTPStartStopClick);
    connect(mnuStartStopProgram, &QAction::triggered, this, &TmdiSubWindow::btnTPStartStopClick);
    connect(btnApplyValues, &QPushButton::clicked, this, &TmdiSubWindow::btnApplyValuesClick);
    connect(btnPauseSegment, &QPushButton::clicked, this, &TmdiSubWindow::btnPauseSegmentClick);
    connect(mnuPauseSegment, &QAction::triggered, this, &TmdiSubWindow::btnPauseSegmentClick);
    connect(btnCancelSegment, &QPushButton::clicked, this, &TmdiSubWindow::btnCancelSegmentClick);
    connect(mnuCancelSegment, &QAction::triggered, this, &TmdiSubWindow::btnCancelSegmentClick);
    // Repeat first marks the values edited, then enables or disables the end-of-program choice.
    connect(cmbRepeat, &QComboBox::activated, this, [this] {
        MarkValuesEdited();
        cmbRepeatSelect();
    });
    connect(cmbStirrer, &QComboBox::activated, this, &TmdiSubWindow::cmbStirrerSelect);
    connect(cmbPoko, &QComboBox::activated, this, &TmdiSubWindow::cmbPokoSelect);
    for (QComboBox* c : {cmbPoko2, cmbTemperatureControl, cmbExecution, cmbEndofProgram})
        connect(c, &QComboBox::activated, this, &TmdiSubWindow::MarkValuesEdited);
    for (QLineEdit* e : {edDuration, edTemperature, edStirrer, edStartTemperature})
        connect(e, &QLineEdit::textEdited, this, &TmdiSubWindow::MarkValuesEdited);
    connect(cmdTemp, &QPushButton::clicked, this, &TmdiSubWindow::cmdTempClick);
    // Switching pages refreshes the new page: the tree jumps to the running segment, and the
    // profile page redraws.
    connect(tabDataControl, &QTabWidget::currentChanged, this, [this] {
        if (tabDataControl->currentWidget() == tabVentrix)
            tabVentrixShow();
        else if (tabDataControl->currentWidget() == tabProgrammerGraph)
            tabProgrammerGraphShow();
    });
}

// ---------------------------------------------------------------- field display

void TmdiSubWindow::ShowSegmentValues(QTreeWidgetItem* node)
{
    // Fills the segment fields from the store for this node. m_programUpdate is held true and
    // restored on return, so tree handlers ignore changes made meanwhile.
    CProgrammer* store = Store();
    if (!store)
        return;
    const QScopedValueRollback<bool> quiet(m_programUpdate, true);
    txtCurrentSegment->setText(store->FindSegmentCaption(node));
    // Duration is kept in seconds and shown as hh:mm with the seconds dropped: 5430 s shows as
    // 01:30.
    const int seconds = store->FindSegmentEndTime(node);
    edDuration->setText(QStringLiteral("%1:%2")
                            .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                            .arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0')));
    edTemperature->setText(tavo::FloatToStr(store->FindSegmentEndTemperature(node)));
    const int analog = store->FindSegmentAnalogOut(node);
    // −1 shows the localized "unchanged" text; any other value shows as a number.
    edStirrer->setText(analog == -1 ? Text(TextId::ItemUnchanged) : QString::number(analog));
    cmbPoko2->setCurrentIndex(store->FindSegmentPoko(node));
    cmbTemperatureControl->setCurrentIndex(store->FindSegmentSetpointMode(node));
    cmbExecution->setCurrentIndex(store->FindSegmentSpStability(node));
}

void TmdiSubWindow::ShowProgramValues(QTreeWidgetItem* node)
{
    CProgrammer* store = Store();
    QTreeWidgetItem* program = ProgramNodeOf(node);
    if (!store || !program)
        return;
    // The slot is the program's position among the top-level nodes. Positions outside the store's
    // slots are ignored.
    const int slot = treeTProgram->indexOfTopLevelItem(program);
    if (slot < 0 || slot >= CProgrammer::kSlots)
        return;
    cmbRepeat->setCurrentIndex(store->Repeat[slot] ? 1 : 0);
    cmbEndofProgram->setCurrentIndex(store->EndOfProgram[slot] ? 1 : 0);
    cmbStirrer->setCurrentIndex(store->AIFEnabled[slot] ? 1 : 0);
    cmbPoko->setCurrentIndex(store->PokoEnabled[slot] ? 1 : 0);
    edStartTemperature->setText(tavo::FloatToStr(store->StartTemperature[slot]));
}

// Disables only the segment fields and blanks the caption; the program fields keep their state.
void TmdiSubWindow::LockSegmentFields()
{
    for (QWidget* w : std::initializer_list<QWidget*>{edDuration, edTemperature, edStirrer, cmbPoko2,
                                                      cmbTemperatureControl, cmbExecution})
        w->setEnabled(false);
    txtCurrentSegment->clear();
}

// Disables every editor field and the apply button, as done while a program runs.
void TmdiSubWindow::LockEditorFields()
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmbRepeat, cmbEndofProgram, edStartTemperature, cmbStirrer,
                                                      cmbPoko, edDuration, edTemperature, edStirrer, cmbPoko2,
                                                      cmbTemperatureControl, cmbExecution, btnApplyValues})
        w->setEnabled(false);
}

// Enables the fields, then the three dependent ones follow their combos: the analogue field needs
// stirrer index 1, the contact field needs poko index 1, and end-of-program needs repeat index 0.
void TmdiSubWindow::UnlockEditorFields()
{
    for (QWidget* w : std::initializer_list<QWidget*>{edDuration, edTemperature, cmbRepeat, edStartTemperature,
                                                      cmbTemperatureControl, cmbExecution, cmbStirrer, cmbPoko})
        w->setEnabled(true);
    // By position: the items' texts change with the language.
    edStirrer->setEnabled(cmbStirrer->currentIndex() == 1);
    cmbPoko2->setEnabled(cmbPoko->currentIndex() == 1);
    cmbEndofProgram->setEnabled(cmbRepeat->currentIndex() == 0);
}

// ---------------------------------------------------------------- tree

namespace {

// Idle means the start/stop button would start (tag 1) and no calendar start is pending.
bool IsIdle(const TmdiSubWindow& w)
{
    return w.btnTPStartStop->property("tag").toInt() == 1 && !w.CalendarStartPending;
}

}  // namespace

// Called by the mouse filter before the view handles the press. A left press selects the node and
// refreshes the editor. A right press selects it and opens the popup with entries set for the
// current state.
void TmdiSubWindow::treeTProgramMouseDown(QTreeWidgetItem* node, Qt::MouseButton button, const QPoint& pos)
{
    if (!node)
        return;
    CProgrammer* store = Store();
    if (!store)
        return;
    if (button == Qt::LeftButton) {
        treeTProgram->setCurrentItem(node);
        CurrentNodes[static_cast<size_t>(m_tag)] = node;
        // Buttons and fields are unlocked only when nothing runs and no calendar start waits;
        // otherwise the values are only shown.
        if (!RunningProgramNode && !CalendarStartPending) {
            const bool segment = ImageOf(node) == kSegmentImage;
            SetButtonFont(btnApplyValues, false);
            for (QPushButton* b : {btnApplyValues, btnAddSegment, btnSaveTP, btnDeleteTP, btnCreateTP})
                b->setEnabled(true);
            btnDeleteSegment->setEnabled(segment);
            EnableSaveCommand(true);
            if (segment) {
                UnlockEditorFields();
            } else {
                LockSegmentFields();
            }
            SegmentValuesEdited = false;
        }
        // Program values are shown for both node kinds, segment values only for a segment.
        if (ImageOf(node) == kSegmentImage)
            ShowSegmentValues(node);
        ShowProgramValues(node);
        return;
    }
    if (button != Qt::RightButton)
        return;
    treeTProgram->setCurrentItem(node);
    CurrentNodes[static_cast<size_t>(m_tag)] = node;
    const bool idle = IsIdle(*this);
    if (idle)
        btnApplyValues->setEnabled(true);
    if (ImageOf(node) == kProgramImage)
        LockSegmentFields();
    ShowSegmentValues(node);
    // Outside list mode the menu follows the run state. Delete and load work only when idle,
    // cancel only while running and not held, hold/continue only while running.
    if (!ProgramListMode) {
        mnuDeleteProgram->setEnabled(idle);
        mnuLoadProgram->setEnabled(idle);
        mnuStartStopProgram->setEnabled(true);
        mnuCancelSegment->setEnabled(!idle && !SegmentHeld);
        mnuPauseSegment->setEnabled(!idle);
    } else {
        // In list mode the editing entries are all enabled; paste and delete segment also need a
        // segment node.
        for (QAction* a : {mnuDeleteProgram, mnuLoadProgram, mnuSaveProgram, mnuCreateProgram, mnuAddSegment})
            a->setEnabled(true);
        const bool segment = ImageOf(node) == kSegmentImage;
        mnuPasteSegment->setEnabled(segment);
        mnuDeleteSegment->setEnabled(segment);
        EnableSaveCommand(true);
        if (!segment)
            btnDeleteSegment->setEnabled(false);
        ShowProgramValues(node);
    }
    // The popup opens 25 pixels right of the press, in screen coordinates.
    PopupProgrammer->popup(treeTProgram->viewport()->mapToGlobal(pos) + QPoint(25, 0));
}

// Current-item handler; it does nothing while code updates the tree. The node is recorded as this
// window's current one before the null check, so a cleared selection records null.
void TmdiSubWindow::treeTProgramChange(QTreeWidgetItem* node)
{
    if (m_programUpdate || !Store())
        return;
    CurrentNodes[static_cast<size_t>(m_tag)] = node;
    if (!node)
        return;
    // This path uses IsIdle, while the left-click path tests RunningProgramNode instead.
    if (IsIdle(*this)) {
        SetButtonFont(btnApplyValues, false);
        for (QPushButton* b : {btnApplyValues, btnAddSegment, btnSaveTP, btnDeleteSegment, btnCreateTP})
            b->setEnabled(true);
        EnableSaveCommand(true);
        if (ImageOf(node) == kProgramImage) {
            LockSegmentFields();
        } else {
            UnlockEditorFields();
            ShowSegmentValues(node);
        }
        ShowProgramValues(node);
        SegmentValuesEdited = false;
    } else {
        ShowSegmentValues(node);
        ShowProgramValues(node);
    }
}

// Decides whether the current node may change. With no pending edits it returns true. Otherwise
// the flag is cleared first, so the question is asked once. Yes applies the values and keeps the
// node (false); no removes the highlight and lets the move go on.
bool TmdiSubWindow::treeTProgramChanging()
{
    if (!SegmentValuesEdited || !treeTProgram->currentItem())
        return true;
    SegmentValuesEdited = false;
    if (m_host.AskYesNo(Text(TextId::AskApplyValues))) {
        btnApplyValues->setEnabled(true);
        btnApplyValuesClick();
        UnlockEditorFields();
        ShowSegmentValues(treeTProgram->currentItem());
        ShowProgramValues(treeTProgram->currentItem());
        return false;
    }
    SetButtonFont(btnApplyValues, false);
    return true;
}

// Checks a user rename. Its own setText calls run under m_programUpdate, so they do not trigger
// this method again through itemChanged.
void TmdiSubWindow::treeTProgramEdited(QTreeWidgetItem* node, const QString& text)
{
    CProgrammer* store = Store();
    if (!store || !node)
        return;
    const QScopedValueRollback<bool> quiet(m_programUpdate, true);
    if (ImageOf(node) == kProgramImage) {
        const int slot = treeTProgram->indexOfTopLevelItem(node);
        if (text.contains(u';')) {
            // The program files separate their fields with ";".
            node->setText(0, store->GetProgramName(slot));
            tavo::Dialogs().Warning(this, Text(TextId::CaptionWarning), Text(TextId::MsgInputMaskError));
            return;
        }
        store->SetProgramName(slot, text);
    } else {
        // The name is cut first, so a 30-character name keeps its first 27. An empty result or one
        // containing ';' restores the stored caption.
        const QString cut = text.left(kSegmentNameLength);
        if (cut.contains(u';') || cut.isEmpty()) {
            node->setText(0, store->FindSegmentCaption(node));
            tavo::Dialogs().Warning(this, Text(TextId::CaptionWarning), Text(TextId::MsgInputMaskError));
            return;
        }
        node->setText(0, cut);
        store->SetSegmentName(node, cut);
    }
    ShowSegmentValues(node);
}

// ---------------------------------------------------------------- create, append, insert, delete

namespace {

// Default members make {} a ready-made failure value.
struct SegmentEntry {
    double temperature = 20.0;
    int analog = -1;
};

// The editor's program properties, with that start temperature, into the slot.
void StoreProgramProperties(const TmdiSubWindow& w, CProgrammer& store, int slot, double start)
{
    // Any combo index other than 0 becomes true. The graph start temperature is set to the same
    // value.
    store.SetProgramProperties(slot, w.cmbRepeat->currentIndex() != 0, w.cmbPoko->currentIndex() != 0,
                               w.cmbStirrer->currentIndex() != 0, start, w.cmbEndofProgram->currentIndex() != 0);
    store.SetGraphStartTemperature(slot, start);
}

}  // namespace

// Takes the first free slot, adds a top-level node, registers it in the store, stores the editor's
// properties and appends a first segment.
void TmdiSubWindow::mnuCreateProgramClick()
{
    CProgrammer* store = Store();
    if (!store)
        return;
    const int slot = store->FirstFreeSlot();
    if (slot < 0) {
        tavo::Dialogs().Warning(this, Text(TextId::CaptionWarning), Text(TextId::MsgMaxPrograms));
        return;
    }
    const QString name = store->NextProgramName();
    QTreeWidgetItem* node;
    {
        const QScopedValueRollback<bool> quiet(m_programUpdate, true);
        node = NewTreeNode(name, kProgramImage, *style());
        treeTProgram->addTopLevelItem(node);
    }
    store->CreateProgram(slot, node, name);
    const std::optional<double> start = tavo::ParseFloat(edStartTemperature->text(), false);
    if (!start)
        return;  // the program stays, without properties and segment
    StoreProgramProperties(*this, *store, slot, *start);
    treeTProgram->setCurrentItem(node);
    // CurrentNodes is cleared; mnuAddSegmentClick then works from the tree's current item, set
    // just above.
    CurrentNodes[static_cast<size_t>(m_tag)] = nullptr;
    mnuAddSegmentClick();
}

namespace {

// The editor's segment values; false (with the message shown) when they
// are out of range or no numbers, and then 20.0 and -1.
SegmentEntry ReadSegmentEntry(TmdiSubWindow& w, const std::function<QString(int)>& text)
{
    // The analogue field holds either the localized "unchanged" text, read as −1, or an integer.
    const std::optional<double> temperature = tavo::ParseFloat(w.edTemperature->text(), false);
    std::optional<int> analog;
    if (w.edStirrer->text() == text(TextId::ItemUnchanged))
        analog = -1;
    else
        analog = tavo::TryStrToInt(w.edStirrer->text());
    if (!temperature || !analog) {
        tavo::Dialogs().Warning(&w, text(TextId::CaptionWarning), text(TextId::MsgInputMaskError));
        return {};
    }
    // The temperature is rounded to hundredths before the range check, so 20.456 becomes 20.46.
    // Accepted: −327.27 to 655.35 for the temperature, −1 to 1000 for the analogue value.
    const double rounded = std::round(*temperature * 100) / 100;
    if (rounded > 655.35 || rounded < -327.27 || *analog > 1000 || *analog < -1) {
        tavo::Dialogs().Warning(&w, text(TextId::CaptionWarning), text(TextId::MsgValueOutOfBounds));
        return {};
    }
    return {rounded, *analog};
}

}  // namespace

// Adds a segment node to the program: at the end when before is null, in front of before
// otherwise, or first when before is the program node itself. The store receives the matching
// append or insert.
QTreeWidgetItem* TmdiSubWindow::NewSegment(CProgrammer& store, QTreeWidgetItem* program, QTreeWidgetItem* before)
{
    // With kMaxSegments children already present, the warning shows and null is returned.
    if (program->childCount() > CProgrammer::kMaxSegments - 1) {
        tavo::Dialogs().Warning(this, Text(TextId::CaptionWarning), Text(TextId::MsgMaxSegments));
        return nullptr;
    }
    const int slot = treeTProgram->indexOfTopLevelItem(program);
    const QString name = store.NextSegmentName(slot);
    const SegmentEntry entry = ReadSegmentEntry(*this, [this](int n) { return Text(n); });
    QTreeWidgetItem* node;
    {
        const QScopedValueRollback<bool> quiet(m_programUpdate, true);
        node = NewTreeNode(name, kSegmentImage, *style());
        if (before) {
            program->insertChild(before == program ? 0 : program->indexOfChild(before), node);
        } else {
            program->addChild(node);
            program->setExpanded(true);
        }
    }
    if (before)
        store.InsertSegment(before, node, slot, name);
    else
        store.AppendSegment(node, name, slot);
    // A new segment always gets 180 seconds (00:03), not the duration field's value. The execution
    // and control combos become 0 or 1.
    store.SetSegmentValues(node, 180, cmbExecution->currentIndex() != 0 ? 1 : 0,
                           cmbTemperatureControl->currentIndex() != 0 ? 1 : 0, cmbPoko2->currentIndex(), entry.analog,
                           entry.temperature);
    // Selecting the node fires treeTProgramChange; the highlight and edit flag are reset
    // afterwards.
    treeTProgram->setCurrentItem(node);
    SetButtonFont(btnApplyValues, false);
    SegmentValuesEdited = false;
    return node;
}

// The editing buttons are enabled even when no program is current; the segment then goes to the
// current node's program.
void TmdiSubWindow::mnuAddSegmentClick()
{
    CProgrammer* store = Store();
    QTreeWidgetItem* selected = treeTProgram->currentItem();
    if (!store)
        return;
    for (QPushButton* b : {btnAddSegment, btnSaveTP, btnDeleteSegment, btnDeleteTP, btnCreateTP})
        b->setEnabled(true);
    EnableSaveCommand(true);
    QTreeWidgetItem* program = ProgramNodeOf(selected);
    if (!program)
        return;
    QTreeWidgetItem* node = NewSegment(*store, program, nullptr);
    if (!node)
        return;
    btnApplyValues->setEnabled(true);
    UnlockEditorFields();
    ShowSegmentValues(node);
}

void TmdiSubWindow::mnuPasteSegmentClick()
{
    CProgrammer* store = Store();
    QTreeWidgetItem* selected = treeTProgram->currentItem();
    // Needs a current node; its program receives the new segment in front of it.
    if (!store || !selected)
        return;
    // On a program node the new segment goes first.
    if (QTreeWidgetItem* node = NewSegment(*store, ProgramNodeOf(selected), selected))
        ShowSegmentValues(node);
}

// The store is told about the segment while its node still exists, and only then is the node
// deleted.
void TmdiSubWindow::mnuDeleteSegmentClick()
{
    CProgrammer* store = Store();
    QTreeWidgetItem* selected = treeTProgram->currentItem();
    if (!store || ImageOf(selected) != kSegmentImage)
        return;
    store->DeleteSegment(selected);
    delete selected;
    SetButtonFont(btnApplyValues, false);
    SegmentValuesEdited = false;
    // The editor follows whatever node the tree made current after the deletion.
    QTreeWidgetItem* now = treeTProgram->currentItem();
    if (ImageOf(now) == kProgramImage) {
        LockSegmentFields();
        for (QPushButton* b : {btnAddSegment, btnSaveTP, btnCreateTP})
            b->setEnabled(true);
        btnDeleteSegment->setEnabled(false);
        EnableSaveCommand(true);
    } else if (now) {
        btnApplyValues->setEnabled(true);
        UnlockEditorFields();
    }
    ShowSegmentValues(now);
}

// Asks first. Frees the slot and compacts the slots, clears node pointers that name this program,
// then deletes the node with change handlers silenced.
void TmdiSubWindow::mnuDeleteProgramClick()
{
    CProgrammer* store = Store();
    if (!store || treeTProgram->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* program = ProgramNodeOf(treeTProgram->currentItem());
    if (!program)
        return;
    if (!m_host.AskYesNo(Text(TextId::AskDiscardProgram)))
        return;
    const int slot = treeTProgram->indexOfTopLevelItem(program);
    store->FreeProgram(slot);
    store->CompactSlots(slot);
    if (RunningProgramNode == program)
        RunningProgramNode = nullptr;
    if (LoadedProgramNode == program)
        LoadedProgramNode = nullptr;
    {
        const QScopedValueRollback<bool> quiet(m_programUpdate, true);
        delete program;
    }
    CurrentNodes[static_cast<size_t>(m_tag)] = nullptr;
    // Once the last program is gone, only create stays enabled and the program file name is
    // forgotten.
    if (treeTProgram->topLevelItemCount() == 0) {
        LockEditorFields();
        for (QPushButton* b : {btnDeleteTP, btnAddSegment, btnSaveTP, btnDeleteSegment})
            b->setEnabled(false);
        btnCreateTP->setEnabled(true);
        ProgramFileName.clear();
        EnableSaveCommand(false);
    }
}

// ---------------------------------------------------------------- files

bool TmdiSubWindow::SaveProgram(const QString& fileName, int filterIndex, int slot)
{
    // Writes the slot's program to fileName: filter 2 writes XML, any other index the tp format.
    // The program properties come from the editor's combos, not from the store.
    CProgrammer* store = Store();
    if (!store || store->IsSlotFree(slot))
        return false;
    ProgramFileData data;
    data.Repeat = cmbRepeat->currentIndex() == 1 ? 1 : 0;
    data.EndOfProgram = cmbEndofProgram->currentIndex() == 1 ? 1 : 0;
    data.StartTemperatureText = edStartTemperature->text();
    data.AnalogOutUsed = cmbStirrer->currentIndex() == 1 ? 1 : 0;
    data.PokoUsed = cmbPoko->currentIndex() == 1 ? 1 : 0;
    data.ProgramName = store->GetProgramName(slot);
    for (const CTemperatureProgram* s : store->Segments(slot))
        data.Segments.append({s->Caption, s->EndTime, s->EndTemperature, s->AnalogOut, s->Poko, s->Function,
                              s->SetpointMode, s->SpStability});
    ProgramWriteResult result;
    if (filterIndex == 2) {
        // XML needs the start temperature as a number; the tp writer takes the field's text.
        const std::optional<double> start = tavo::ParseFloat(edStartTemperature->text(), false);
        if (!start) {
            tavo::Dialogs().Warning(this, Text(TextId::CaptionWarning), Text(TextId::MsgCannotSaveFile));
            return false;
        }
        data.StartTemperature = *start;
        result = WriteXmlFile(fileName, data);
    } else {
        result = WriteTpFile(fileName, data, tavo::NowDays());
    }
    // Only a written file marks the slot saved. Every refusal shows a warning with its reason and
    // returns false.
    switch (result.status) {
    case ProgramWriteResult::Written:
        store->SetSaved(slot);
        return true;
    case ProgramWriteResult::CannotCreate:
        tavo::Dialogs().Warning(this, Text(TextId::CaptionWarning),
                                Text(TextId::MsgCannotCreateFile) + QStringLiteral("\n") + result.Reason);
        return false;
    case ProgramWriteResult::NameRefused:
    case ProgramWriteResult::StartTemperatureRefused:
    case ProgramWriteResult::PathRefused:
        tavo::Dialogs().Warning(this, Text(TextId::CaptionWarning),
                                Text(TextId::MsgCannotSaveFile) + QStringLiteral("\n\"") +
                                    tavo::ShortenedForMessage(result.Reason) + u'"');
        return false;
    // The segment-count message takes the reason and kTpMaxSegments as its two arguments.
    case ProgramWriteResult::SegmentsRefused:
        tavo::Dialogs().Warning(this, Text(TextId::CaptionWarning),
                                Text(TextId::MsgCannotSaveFile) + QStringLiteral("\n") +
                                    Text(TextId::MsgSegmentCount).arg(result.Reason).arg(kTpMaxSegments));
        return false;
    case ProgramWriteResult::WriteFailed:
        tavo::Dialogs().Warning(this, Text(TextId::CaptionWarning),
                                Text(TextId::MsgCannotSaveFile) + QStringLiteral("\n") + result.Reason);
        return false;
    }
    return false;
}

// Needs a program with at least one segment.
void TmdiSubWindow::mnuSaveProgramClick()
{
    CProgrammer* store = Store();
    QTreeWidgetItem* program = ProgramNodeOf(treeTProgram->currentItem());
    if (!store || !program)
        return;
    if (program->childCount() == 0) {
        tavo::Dialogs().Warning(this, Text(TextId::CaptionWarning), Text(TextId::MsgProgramWithoutSegments));
        return;
    }
    // Asked about the name the file writers make of the name typed.
    int filter = 1;
    // filter receives the chosen filter index, 1 by default. The lambda gives the path each writer
    // would make of the typed name, so the overwrite question names that file.
    const QString name = tavo::AskSaveFileName(
        this, *m_language, ProgramSaveTitle, QString(), ProgramSaveFilter,
        [](const QString& typed, int index) { return index == 2 ? XmlFilePath(typed) : TpFilePath(typed); }, &filter);
    if (name.isEmpty())
        return;
    SaveProgram(name, filter, treeTProgram->indexOfTopLevelItem(program));
}

// Returns false when the dialog is cancelled; filter 2 reads XML.
bool TmdiSubWindow::LoadProgramFile(int slot)
{
    int filter = 1;
    const QString path = tavo::Dialogs().OpenFileName(this, ProgramOpenTitle, QString(), ProgramOpenFilter, &filter);
    if (path.isEmpty())
        return false;
    return filter == 2 ? ReadXmlFile(path, slot) : ReadTpFile(path, slot);
}

bool TmdiSubWindow::ReadTpFile(const QString& path, int slot)
{
    return ReadProgramFile(path, slot, false);
}

bool TmdiSubWindow::ReadXmlFile(const QString& path, int slot)
{
    return ReadProgramFile(path, slot, true);
}

// A file already loaded is refused. A read that is not XML stops before any node exists. Otherwise
// a program node is created and registered before the content is checked.
bool TmdiSubWindow::ReadProgramFile(const QString& path, int slot, bool xml)
{
    CProgrammer* store = Store();
    if (!store)
        return false;
    if (!store->IsNewProgramFile(path)) {
        tavo::Dialogs().Warning(this, Text(TextId::CaptionWarning), Text(TextId::MsgProgramAlreadyLoaded));
        return false;
    }
    QFile file;
    if (!tavo::OpenRegularFile(file, path)) {
        tavo::Dialogs().Warning(this, Text(TextId::CaptionWarning), Text(TextId::MsgCannotOpenFile));
        return false;
    }
    const QByteArray bytes = file.readAll();
    const ProgramReadResult read = xml ? ReadXmlBytes(bytes) : ReadTpBytes(bytes);
    if (read.status == ProgramReadResult::NotXml) {
        tavo::Dialogs().Warning(this, Text(TextId::CaptionWarning), Text(TextId::MsgCannotOpenFile));
        return false;
    }
    ProgramFileName = QFileInfo(path).fileName();
    const QString defaultName = store->NextProgramName();
    QTreeWidgetItem* node;
    {
        const QScopedValueRollback<bool> quiet(m_programUpdate, true);
        node = NewTreeNode(defaultName, kProgramImage, *style());
        treeTProgram->addTopLevelItem(node);
    }
    LoadedProgramNode = node;
    store->CreateProgram(slot, node, defaultName);
    // From here on the slot is the new node's tree position.
    slot = treeTProgram->indexOfTopLevelItem(node);
    // With neither properties nor a program the read ends here. With properties only, they are
    // stored first and the read ends after that.
    if (read.status == ProgramReadResult::NotProgram && !read.PropertiesRead)
        return false;
    if (read.PropertiesRead) {
        cmbRepeat->setCurrentIndex(read.Data.Repeat);
        cmbEndofProgram->setCurrentIndex(read.Data.EndOfProgram);
        edStartTemperature->setText(read.Data.StartTemperatureText);
        cmbStirrer->setCurrentIndex(read.Data.AnalogOutUsed);
        cmbPoko->setCurrentIndex(read.Data.PokoUsed);
        // The properties go to the editor first; StoreProgramProperties then reads them from the
        // combos into the store.
        StoreProgramProperties(*this, *store, slot, read.Data.StartTemperature);
    }
    if (read.status == ProgramReadResult::NotProgram)
        return false;
    QTreeWidgetItem* last = nullptr;
    {
        const QScopedValueRollback<bool> quiet(m_programUpdate, true);
        // Segments are added with handlers silenced. A faulty read keeps the segments read so far,
        // then shows the warning.
        for (const ProgramSegmentData& s : read.Data.Segments) {
            QTreeWidgetItem* child = NewTreeNode(s.Caption, kSegmentImage, *style());
            node->addChild(child);
            store->AppendSegment(child, s.Caption, slot);
            store->SetSegmentValues(child, s.EndTime, s.SpStability, s.SetpointMode, s.Poko, s.AnalogOut,
                                    s.EndTemperature);
            last = child;
        }
        node->setExpanded(true);
    }
    if (read.status == ProgramReadResult::Faulty) {
        tavo::Dialogs().Warning(this, Text(TextId::CaptionWarning), Text(TextId::MsgFaultyFileData));
        return false;
    }
    if (last)
        treeTProgram->setCurrentItem(last);
    ShowSegmentValues(treeTProgram->currentItem());
    // XML files carry the program name inside; tp files take it from the path.
    const QString name = xml ? read.Data.ProgramName : ProgramNameFromTpFile(path);
    {
        const QScopedValueRollback<bool> quiet(m_programUpdate, true);
        node->setText(0, name);
    }
    store->SetProgramName(slot, name);
    UnlockEditorFields();
    btnApplyValues->setEnabled(true);
    CurrentNodes[static_cast<size_t>(m_tag)] = nullptr;
    for (QPushButton* b : {btnLoadTP, btnDeleteTP, btnDeleteSegment})
        b->setEnabled(true);
    mnuLoadProgram->setEnabled(true);
    mnuCancelSegment->setEnabled(false);
    mnuPauseSegment->setEnabled(false);
    return true;
}

// Frees every slot, then empties the tree with handlers silenced. All node pointers are dropped,
// because clear() deletes the nodes they point to.
void TmdiSubWindow::ClearPrograms(CProgrammer& store)
{
    store.FreeAllPrograms();
    const QScopedValueRollback<bool> quiet(m_programUpdate, true);
    treeTProgram->clear();
    RunningProgramNode = LoadedProgramNode = nullptr;
    CurrentNodes[static_cast<size_t>(m_tag)] = nullptr;
}

// In list mode the file goes into the first free slot beside the others. Otherwise it replaces: an
// occupied slot 0 leads to a question and then clears all programs.
void TmdiSubWindow::mnuLoadProgramClick()
{
    CProgrammer* store = Store();
    if (!store)
        return;
    // Recorded before loading, because the load may fill slot 0.
    const bool slot0WasFree = store->IsSlotFree(0);
    if (ProgramListMode) {
        const int slot = store->FirstFreeSlot();
        if (slot < 0) {
            tavo::Dialogs().Warning(this, Text(TextId::CaptionWarning), Text(TextId::MsgMaxPrograms));
            return;
        }
        if (!LoadProgramFile(slot))
            return;
    } else {
        if (!slot0WasFree) {
            if (!m_host.AskYesNo(Text(TextId::AskReplaceProgram)))
                return;
            // The tree may hold more programs than the one it shows first.
            ClearPrograms(*store);
        }
        if (!LoadProgramFile(store->FirstFreeSlot()))
            return;
    }
    for (QAction* a : {mnuLoadProgram, mnuSaveProgram, mnuCreateProgram, mnuDeleteProgram, mnuAddSegment,
                       mnuPasteSegment, mnuDeleteSegment})
        a->setEnabled(true);
    EnableSaveCommand(true);
    // In list mode the cancel and hold entries are hidden from the menu.
    if (ProgramListMode) {
        mnuCancelSegment->setVisible(false);
        mnuPauseSegment->setVisible(false);
        btnAddSegment->setEnabled(true);
        btnCreateTP->setEnabled(true);
    } else if (slot0WasFree) {
        btnDeleteTP->setEnabled(true);
    }
}

// The button always replaces. With any slot used it asks, clears and loads into the first free
// slot; with none it loads into slot 0.
void TmdiSubWindow::btnLoadTP2Click()
{
    CProgrammer* store = Store();
    if (!store)
        return;
    if (store->UsedSlots() > 0) {
        if (!m_host.AskYesNo(Text(TextId::AskReplaceProgram)))
            return;
        ClearPrograms(*store);
        LoadProgramFile(store->FirstFreeSlot());
        if (treeTProgram->topLevelItemCount() == 0)
            btnDeleteTP->setEnabled(false);
        return;
    }
    LoadProgramFile(0);
}

// ---------------------------------------------------------------- start and stop

namespace {

// Date and time of now, used as the protocol line prefix.
QString ProtocolStamp()
{
    const double now = tavo::NowDays();
    return tavo::DateToStr(now) + u' ' + tavo::TimeToStr(now);
}

}  // namespace

void TmdiSubWindow::btnTPStartStopClick()
{
    if (btnTPStartStop->property("tag").toInt() == 1)
        btnStartTPClick();
    else
        btnStopTPClick();
}

// Checks in order: a program exists and no start is pending, no program is already running, then
// recording is on and a node is selected. Only the full path locks the editor and sets
// RampFromGraph, ProgramStarted and StartRequested.
void TmdiSubWindow::btnStartTPClick()
{
    CProgrammer* store = Store();
    if (!store)
        return;
    if (treeTProgram->topLevelItemCount() == 0 || StartRequested) {
        tavo::Dialogs().Warning(this, Text(TextId::CaptionWarning), Text(TextId::MsgLoadProgram));
        return;
    }
    if (RunningProgramNode) {
        tavo::Dialogs().Warning(this, Text(TextId::CaptionWarning), Text(TextId::MsgProgramAlreadyStarted));
        return;
    }
    QTreeWidgetItem* selected = treeTProgram->currentItem();
    RunningProgramNode = selected;
    if (ProgramRunning) {
        tavo::Dialogs().Warning(this, Text(TextId::CaptionWarning), Text(TextId::MsgProgramAlreadyStarted));
        RunningProgramNode = nullptr;
        return;
    }
    if (!Recording || !selected) {
        RunningProgramNode = ProgramNodeOf(selected);
        return;
    }
    QTreeWidgetItem* program = ProgramNodeOf(selected);
    if (program->childCount() == 0) {
        tavo::Dialogs().Warning(this, Text(TextId::CaptionWarning), Text(TextId::MsgProgramWithoutSegments));
        RunningProgramNode = nullptr;
        return;
    }
    RunningProgramNode = program;
    store->RampFromGraph = true;
    ProgramStarted = true;
    StartRequested = true;

    LockEditorFields();
    if (TfrmPanelLight* panel = m_host.Panel())
        panel->DisableDeviceControls();
    EnableOpenCommand(false);
    btnDeleteTP->setEnabled(false);
    btnLoadTP->setEnabled(false);
    // Tag 0 turns the button into stop.
    btnTPStartStop->setProperty("tag", 0);
    btnTPStartStop->setEnabled(true);
    btnCancelSegment->setEnabled(true);
    btnPauseSegment->setEnabled(true);
    mnuDeleteProgram->setEnabled(false);
    mnuLoadProgram->setEnabled(false);
    for (QAction* a : {mnuStartStopProgram, mnuPauseSegment, mnuCancelSegment})
        a->setEnabled(true);
    SetLimits(-999.9, 999.9);
    memProtocol->appendPlainText(ProtocolStamp() + Text(TextId::LogTheProgram)
                                 + store->GetProgramName(treeTProgram->indexOfTopLevelItem(program))
                                 + Text(TextId::LogWasStarted));
    if (!tavo::ParseFloat(edStartTemperature->text(), false))
        tavo::Dialogs().Warning(this, Text(TextId::CaptionWarning), Text(TextId::MsgInputMaskError));
}

// Asks first; a stop or start already pending then ignores the answer. Logs the stop, shows the
// wait window, clears run and hold and sets StopRequested. The profile is redrawn when a program
// was running.
void TmdiSubWindow::btnStopTPClick()
{
    CProgrammer* store = Store();
    if (!store)
        return;
    if (!m_host.AskYesNo(Text(TextId::AskStopProgram)) || StopRequested || StartRequested)
        return;
    // kNoSlot when no program node is running.
    const int slot = RunningProgramNode ? treeTProgram->indexOfTopLevelItem(RunningProgramNode) : kNoSlot;
    memProtocol->appendPlainText(ProtocolStamp() + Text(TextId::LogTheProgram) + store->GetProgramName(slot)
                                 + Text(TextId::LogCanceledByUser));
    if (frmWait) {
        frmWait->txtWait->setText(Text(TextId::WaitStoppingProgram));
        frmWait->show();
    }
    ProgramRunning = false;
    SegmentHeld = false;
    StopRequested = true;
    if (slot != kNoSlot)
        DrawProfile(slot);
    ResetProgramStatus();
}

// ---------------------------------------------------------------- apply, hold, cancel

void TmdiSubWindow::MarkValuesEdited()
{
    // Highlights apply and sets the flag that treeTProgramChanging checks.
    SetButtonFont(btnApplyValues, true);
    SegmentValuesEdited = true;
}

// Applies the editor to the current node. A segment gets its segment values plus the program
// properties; a program node only the properties. Segments of the running program are refused.
void TmdiSubWindow::btnApplyValuesClick()
{
    CProgrammer* store = Store();
    QTreeWidgetItem* node = treeTProgram->currentItem();
    if (!store || !node)
        return;
    QTreeWidgetItem* program = ProgramNodeOf(node);
    const int slot = treeTProgram->indexOfTopLevelItem(program);
    auto programProperties = [&] {
        const std::optional<double> start = tavo::ParseFloat(edStartTemperature->text(), false);
        if (!start) {
            tavo::Dialogs().Warning(this, Text(TextId::CaptionWarning), Text(TextId::MsgInputMaskError));
            return false;
        }
        StoreProgramProperties(*this, *store, slot, *start);
        return true;
    };
    if (ImageOf(node) == kSegmentImage) {
        if (program == RunningProgramNode) {
            tavo::Dialogs().Warning(this, Text(TextId::CaptionWarning), Text(TextId::MsgNoChangeNow));
        } else {
            const QString duration = edDuration->text();
            // For example, "01:30" gives 1·3600 + 30·60 = 5400 seconds.
            const int seconds = duration.mid(0, 2).toInt() * 3600 + duration.mid(3, 2).toInt() * 60;
            const SegmentEntry entry = ReadSegmentEntry(*this, [this](int n) { return Text(n); });
            store->SetSegmentValues(node, seconds, cmbExecution->currentIndex(), cmbTemperatureControl->currentIndex(),
                                    cmbPoko2->currentIndex(), entry.analog, entry.temperature);
            if (!programProperties())
                return;
        }
    } else if (ImageOf(node) == kProgramImage) {
        if (!programProperties())
            return;
    } else {
        tavo::Dialogs().Warning(this, Text(TextId::CaptionWarning), Text(TextId::MsgNoSegmentSelected));
    }
    SetButtonFont(btnApplyValues, false);
    SegmentValuesEdited = false;
}

// Repeat index 0 (none) enables the end-of-program choice; endless disables it.
void TmdiSubWindow::cmbRepeatSelect()
{
    cmbEndofProgram->setEnabled(cmbRepeat->currentIndex() == 0);
}

// Shared by the analogue and contact combos. Index 1 enables the output in the store and, unless a
// program runs without being marked started, the segment field. Index 0 asks first: yes disables
// it in the store and resets and locks the field; no sets the combo back to 1.
void TmdiSubWindow::SelectProgramOutput(QComboBox* output, QWidget* segmentField, int question,
                                        void (CProgrammer::*enable)(int), void (CProgrammer::*disable)(int),
                                        const std::function<void()>& resetSegmentField)
{
    CProgrammer* store = Store();
    QTreeWidgetItem* program = ProgramNodeOf(treeTProgram->currentItem());
    const int slot = program ? treeTProgram->indexOfTopLevelItem(program) : kNoSlot;
    if (!store)
        return;
    if (output->currentIndex() == 1) {
        if (!(ProgramRunning && !ProgramStarted))
            segmentField->setEnabled(true);
        (store->*enable)(slot);
        return;
    }
    if (m_host.AskYesNo(Text(question))) {
        (store->*disable)(slot);
        output->setCurrentIndex(0);
        resetSegmentField();
        segmentField->setEnabled(false);
    } else {
        output->setCurrentIndex(1);
    }
}

void TmdiSubWindow::cmbStirrerSelect()
{
    SelectProgramOutput(cmbStirrer, edStirrer, TextId::AskNoAnalogueValues, &CProgrammer::EnableAnalogOut,
                        &CProgrammer::DisableAnalogOut, [this] { edStirrer->setText(Text(TextId::ItemUnchanged)); });
}

void TmdiSubWindow::cmbPokoSelect()
{
    SelectProgramOutput(cmbPoko, cmbPoko2, TextId::AskNoPokoValues, &CProgrammer::EnablePoko, &CProgrammer::DisablePoko,
                        [this] { cmbPoko2->setCurrentIndex(2); });
}

namespace {

// Deletes the program series' planned points beyond the setpoint series' last one.
void CutPlannedCurve(tavo::Chart& graph)
{
    // Points are copied and set back, dropping the tail. For example, a program series of 10
    // points against 6 setpoint points keeps points 0–5.
    tavo::ChartSeries* program = graph.Series(TmdiSubWindow::kProgramSeries);
    tavo::ChartSeries* setpoint = graph.Series(2);
    if (!program || !setpoint)
        return;
    const int last = program->Count() - 1;
    const int setpointLast = setpoint->Count() - 1;
    if (setpointLast >= last)
        return;
    std::vector<double> xs, ys;
    for (int i = 0; i <= setpointLast; ++i) {
        xs.push_back(program->XValue(i));
        ys.push_back(program->YValue(i));
    }
    program->SetPoints(xs, ys);
}

}  // namespace

// Toggles hold after asking, setting SegmentHeld, RampFromGraph and ProgramRunning together.
// Holding cuts the planned curve. Continuing draws a new ramp from the last setpoint value to the
// running segment's end temperature and keeps those values in the store.
void TmdiSubWindow::btnPauseSegmentClick()
{
    CProgrammer* store = Store();
    if (!store)
        return;
    const bool hold = !SegmentHeld;
    if (!m_host.AskYesNo(Text(hold ? TextId::AskHoldSegment : TextId::AskContinueSegment)))
        return;
    btnLoadTP->setEnabled(false);
    btnPauseSegment->setEnabled(true);
    btnCancelSegment->setEnabled(!hold);
    btnApplyValues->setEnabled(false);
    mnuCancelSegment->setEnabled(!hold);
    mnuPauseSegment->setEnabled(!hold);
    SegmentHeld = hold;
    store->RampFromGraph = !hold;
    ProgramRunning = !hold;
    if (hold) {
        CutPlannedCurve(*graDataGraph);
    } else {
        tavo::ChartSeries* setpoint = graDataGraph->Series(2);
        // With no setpoint points the ramp resumes from 0.
        const double resume = setpoint && setpoint->Count() > 0 ? setpoint->YValue(setpoint->Count() - 1) : 0.0;
        const double target = store->FindSegmentEndTemperature(store->RunningSegmentNode);
        // The step count of a continued ramp is not kept anywhere: none.
        const int steps = 0;
        if (tavo::ChartSeries* series = graDataGraph->Series(kProgramSeries)) {
            StoreSeries plan(*series);
            store->DrawRamp(plan, steps, TimeStep, target, resume);
        }
        store->HeldSteps = steps;
        store->ResumeValue = resume;
        store->ResumeTarget = target;
    }
    if (RunningProgramNode)
        DrawProfile(treeTProgram->indexOfTopLevelItem(RunningProgramNode));
}

void TmdiSubWindow::btnCancelSegmentClick()
{
    if (!m_host.AskYesNo(Text(TextId::AskCancelSegment)))
        return;
    CutPlannedCurve(*graDataGraph);
    CancelRequested = true;
}

// ---------------------------------------------------------------- pages shown

void TmdiSubWindow::tabVentrixShow()
{
    // While a program runs, selects the store's running segment. The search starts after the first
    // node, which is a program node.
    CProgrammer* store = Store();
    if (!store || !ProgramRunning || treeTProgram->topLevelItemCount() == 0)
        return;
    QTreeWidgetItemIterator it(treeTProgram);
    ++it;  // from the node after the first
    for (; *it; ++it) {
        if (*it == store->RunningSegmentNode) {
            treeTProgram->setCurrentItem(*it);
            return;
        }
    }
}

// Redraws the current program only while nothing runs, then scrolls the protocol to its end.
void TmdiSubWindow::tabProgrammerGraphShow()
{
    if (!ProgrammerMode || ViewOnly)
        return;
    QTreeWidgetItem* node = treeTProgram->currentItem();
    if (node && !ProgramRunning)
        DrawProfile(treeTProgram->indexOfTopLevelItem(ProgramNodeOf(node)));
    memProtocol->verticalScrollBar()->setValue(memProtocol->verticalScrollBar()->maximum());
}

// Takes legend lines and points from the store. Every point goes into series 0; yellow points are
// copied to series 1 and red ones to series 2.
void TmdiSubWindow::DrawProfile(int slot)
{
    CProgrammer* store = Store();
    if (!store)
        return;
    const ProfileDrawing drawing = store->Profile(slot, ProgramRunning, SegmentHeld);
    memLegend->setPlainText(drawing.Legend.join(u'\n'));
    for (int i = 0; i < 3; ++i)
        graProgrammerGraph->Series(i)->Clear();
    std::vector<double> xs[3], ys[3];
    for (const ProfileDrawing::Point& p : drawing.Points) {
        xs[0].push_back(p.X);
        ys[0].push_back(p.Y);
        if (p.Shade != ProfileDrawing::Blue) {
            const int s = p.Shade == ProfileDrawing::Yellow ? 1 : 2;
            xs[s].push_back(p.X);
            ys[s].push_back(p.Y);
        }
    }
    for (int i = 0; i < 3; ++i)
        graProgrammerGraph->Series(i)->SetPoints(xs[i], ys[i]);
    if (drawing.HasRange)
        SetAxisRange(graProgrammerGraph->LeftAxis(), drawing.AxisMinimum, drawing.AxisMaximum);
    // The bottom axis spans 0.5 to the last x + 0.5, so the end points sit half a step from the
    // edges; a last x of 5 gives 0.5..5.5.
    if (!drawing.Points.empty())
        SetAxisRange(graProgrammerGraph->BottomAxis(), 0.5, drawing.Points.back().X + 0.5);
    graProgrammerGraph->Repaint();
}

// ---------------------------------------------------------------- legend text

QStringList TmdiSubWindow::RemainingTimeLines() const
{
    // s = (RemainingTicks + 2) · TimeStep; for example, 10 ticks of 30 s give 360 s, shown as
    // 00:06.
    const int s = (RemainingTicks + 2) * TimeStep;
    const int h = s / 3600;
    const int m = (s % 3600) / 60;
    const QString clock = QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
    // Negative parts, or a zero clock with nothing running or held, show --:--, or the pending
    // calendar start and its time.
    if ((h == 0 && m == 0 && !ProgramRunning && !SegmentHeld) || h < 0 || m < 0) {
        if (CalendarStartPending)
            return {Text(TextId::StatusCalendarStartActive), tavo::DateTimeToStr(CalendarStartTime)};
        return {Text(TextId::StatusRemainingTime) + QStringLiteral("--:--")};
    }
    if (SegmentHeld && !ProgramRunning)
        return {Text(TextId::StatusSegmentStopped)};
    // A zero clock while running shows "<1 min" only when the ramp follows the graph.
    if (h == 0 && m == 0 && ProgramRunning) {
        const CProgrammer* store = Store();
        return {Text(TextId::StatusRemainingTime)
                + (store && store->RampFromGraph ? QStringLiteral("<1 min") : QStringLiteral("--:--"))};
    }
    return {Text(TextId::StatusRemainingTime) + clock};
}

void TmdiSubWindow::DrawRemainingTime()
{
    if (!txtRemainingTime)
        return;
    if (!ProgrammerMode || PrintBusy || !graDataGraph->LegendVisible()) {
        txtRemainingTime->hide();
        return;
    }
    txtRemainingTime->setText(RemainingTimeLines().join(u'\n'));
    txtRemainingTime->adjustSize();
    // Below the legend's frame; a legend that fills its column leaves the
    // lines at the chart's bottom edge.
    const QRect legend = graDataGraph->LegendRect();
    // For example, with the legend's bottom at 120, a chart 300 high and a label 30 high: y =
    // min(124, 268) = 124.
    const int y = std::min(legend.bottom() + 4, graDataGraph->height() - txtRemainingTime->height() - 2);
    txtRemainingTime->move(legend.left() + 3, y);
    txtRemainingTime->show();
    txtRemainingTime->raise();
}

// ---------------------------------------------------------------- undo zoom

void TmdiSubWindow::FitLeftAxis(int windowNumber)
{
    // Series 0 always takes part. Series 1 up to counted − 1 count only when they have points, are
    // active and sit on the left axis.
    TmdiSubWindow* w = windowNumber == m_tag ? this : m_host.ChannelWindow(windowNumber);
    if (!w)
        return;
    tavo::Chart& graph = *w->graDataGraph;
    // Programmer mode includes one more series; view-only windows use SeriesCount − 1 instead.
    int counted = w->ProgrammerMode ? kSeriesCount + 1 : kSeriesCount;
    if (w->ViewOnly && w->SeriesCount > 0)
        counted = w->SeriesCount - 1;
    const tavo::ChartSeries* first = graph.Series(0);
    if (!first || first->Count() == 0)
        return;
    double highest = first->MaxY();
    double lowest = first->MinY();
    for (int i = 1; i < counted; ++i) {
        const tavo::ChartSeries* s = graph.Series(i);
        if (!s || s->Count() == 0 || !s->Active() || s->GetVerticalAxis() != tavo::ChartSeries::VerticalAxis::Left)
            continue;
        highest = std::max(highest, s->MaxY());
        lowest = std::min(lowest, s->MinY());
    }
    // The margin is 5 % of the span, rounded to tenths: data from 20 to 80 gives 3.0 and an axis
    // of 17 to 83.
    const double margin = std::round((highest - lowest) * 0.05 * 10) / 10;
    const double upper = highest + margin;
    const double lower = lowest - margin;
    // A flat nonzero curve leaves the axis unchanged; a flat curve at zero gets −61..41.
    if (upper != lower)
        SetAxisRange(graph.LeftAxis(), lower, upper);
    else if (upper == 0)
        SetAxisRange(graph.LeftAxis(), -61, 41);
}

// ---------------------------------------------------------------- download

void TmdiSubWindow::cmdTempClick()
{
    // Builds serial settings from the connection combos. A baud rate or data-bit count that is not
    // an integer, or a refused start, shows the error plus any reason. On success cmdTemp stays
    // disabled until Finished.
    tavo::SerialLineSettings line;
    line.Port = cmbPort->currentText();
    bool baud = false;
    bool bits = false;
    line.BaudRate = cmbBaudrate->currentText().toInt(&baud);
    line.DataBits = cmbDataBits->currentText().toInt(&bits);
    line.ParityIndex = cmbParity->currentIndex();
    line.StopBitsIndex = cmbStopBits->currentIndex();
    QString why;
    if (!baud || !bits || !m_download->Start(line, &why)) {
        tavo::Dialogs().Error(
            this, Text(TextId::CaptionError),
            Text(TextId::MsgSerialPortNotAccessible) + (why.isEmpty() ? QString() : QStringLiteral("\n") + why));
        return;
    }
    cmdTemp->setEnabled(false);
}

// ---------------------------------------------------------------- texts

void TmdiSubWindow::SetProgramLanguageTexts()
{
    // qobject_cast tells labels from group boxes; a widget that is neither is skipped.
    const std::pair<QWidget*, int> captions[] = {
        {grpVentrix, TextId::GroupVentrix},
        {grpProgrammeditor, TextId::GroupProgramEditor},
        {txtProgramProperties, TextId::LabelProgramProperties},
        {txtSegmentProperties, TextId::LabelSegmentProperties},
        {txtSegmentLabel, TextId::LabelSegmentLabel},
        {txtRepeat, TextId::LabelProgramCycle},
        {txtEndofProgram, TextId::LabelEndOfProgram},
        {txtStartTemperature, TextId::LabelStartTemperature},
        {txtStirrer, TextId::LabelAnalogueValue},
        {txtPoko, TextId::LabelPoko},
        {txtHint1, TextId::LabelTemporaryOnly1},
        {txtHint2, TextId::LabelTemporaryOnly2},
        {txtInterval, TextId::LabelPeriod},
        {txtEndTemperature, TextId::LabelEndTemperature},
        {txtStirrer1, TextId::LabelAnalogueOutput1},
        {txtStirrer2, TextId::LabelAnalogueOutput1PerMille},
        {txtPoko2, TextId::LabelFloatingContact},
        {txtPoko3, TextId::LabelFloatingContact2},
        {txtTemperatureControl, TextId::LabelTemperatureControl},
        {txtSegmentExecution, TextId::LabelSegmentType},
    };
    for (const auto& [w, n] : captions) {
        if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(Text(n));
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            g->setTitle(Text(n));
    }
    // A number typed into the analogue field stays.
    if (edStirrer->text() == u"unverändert" || edStirrer->text() == u"unchanged")
        edStirrer->setText(Text(TextId::ItemUnchanged));

    // The combos are refilled in the new language and reset to the listed index, so current
    // choices are lost; for example, cmbPoko2 returns to "unchanged".
    const struct {
        QComboBox* box;
        std::vector<int> items;
        int selection;
    } combos[] = {
        {cmbRepeat, {TextId::ItemNone, TextId::ItemEndless}, 0},
        {cmbEndofProgram, {TextId::ItemStopTemperatureControl, TextId::ItemContinueTemperatureControl}, 0},
        {cmbStirrer, {TextId::ItemUnaffected, TextId::ItemAffected}, 0},
        {cmbPoko, {TextId::ItemUnaffected, TextId::ItemPokoAffected}, 0},
        {cmbPoko2, {TextId::ItemOff, TextId::ItemOn, TextId::ItemUnchanged}, 2},
        {cmbTemperatureControl, {TextId::ItemInternal, TextId::ItemProcess}, 0},
        {cmbExecution, {TextId::ItemTimeStable, TextId::ItemTemperatureStable}, 0},
    };
    for (const auto& c : combos) {
        c.box->clear();
        for (int n : c.items)
            c.box->addItem(Text(n));
        c.box->setCurrentIndex(c.selection);
    }

    const std::pair<QPushButton*, int> buttons[] = {
        {btnDeleteTP, TextId::ButtonDeleteProgram},
        {btnCancelSegment, TextId::ButtonCancelSegment},
        {btnApplyValues, TextId::ButtonApplyValues},
        {btnCreateTP, TextId::ButtonCreateProgram},
        {btnLoadTP, TextId::ButtonLoadProgram},
        {btnSaveTP, TextId::ButtonSaveProgram},
        {btnAddSegment, TextId::MenuAttachSegment},
        {btnTPStartStop, TextId::ButtonStartStopProgram},
        {btnDeleteSegment, TextId::MenuDeleteSegment},
        {btnPauseSegment, TextId::MenuPauseSegment},
    };
    for (const auto& [b, n] : buttons)
        b->setText(Text(n));
    const std::pair<QAction*, int> entries[] = {
        {mnuLoadProgram, TextId::MenuLoadProgram},
        {mnuSaveProgram, TextId::MenuSaveProgram},
        {mnuCreateProgram, TextId::MenuCreateProgram},
        {mnuDeleteProgram, TextId::MenuDeleteProgram},
        {mnuStartStopProgram, TextId::MenuStartStopProgram},
        {mnuPasteSegment, TextId::MenuPasteSegment},
        {mnuDeleteSegment, TextId::MenuDeleteSegment},
        {mnuAddSegment, TextId::MenuAttachSegment},
        {mnuCancelSegment, TextId::MenuCancelSegment},
        {mnuPauseSegment, TextId::MenuPauseSegment},
    };
    for (const auto& [a, n] : entries)
        a->setText(Text(n));
    grpProgrammerGraph->setTitle(Text(TextId::GroupProgramProfile));
    grpProgrammerLegend->setTitle(Text(TextId::GroupLegend));
    grpProgrammerProtocol->setTitle(Text(TextId::GroupProgrammerProtocol));
    graProgrammerGraph->LeftAxis().SetTitle(Text(TextId::AxisProgramTemperature));
    graProgrammerGraph->BottomAxis().SetTitle(Text(TextId::AxisSegmentNumber));
}

}  // namespace tavolight
