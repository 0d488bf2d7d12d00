/*
 * Puts a group box in place of a data window's graph, showing the parts of a service package or a
 * service-data file. The left panel holds the package identity and the parts tree; the right holds
 * a tab widget with the graph, machine-data table and diagram, text, G-Info and X-Info pages. A
 * part that is double-clicked or dropped from the tree goes through OpenPart, which picks the view
 * by the part's folder and reads it through PartFiles. The signal header, gx records and machine
 * table stay in the browser between parts, and the grid models read them through cell adaptors.
 */
#include "tavoservice/servicedata/TServiceDataBrowser.h"

#include "tavoservice/CLanguage.h"
#include "tavoservice/datawindow/IDataWindowHost.h"
#include "tavoservice/datawindow/TmdiSubWindow.h"
#include "tavoservice/recording/MainWindowRecordings.h"
#include "tavoservice/recording/PackageTreeView.h"
#include "tavoservice/recording/QlmFileOpener.h"
#include "tavoservice/servicedata/GridCellsModel.h"

#include "devlink/ErrorTable.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartError.h"
#include "recording/SaveFileDialog.h"
#include "spr/Spr.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDrag>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontDatabase>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QStyleOptionHeader>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

namespace tavoservice {
namespace {

// A QColor made from a QRgb ignores its alpha byte, so this gives opaque navy.
constexpr QRgb kNavy = 0x000080;

QTableView* grid(QWidget* parent)
{
    // Every grid is read-only and selects one cell at a time; its rows have a fixed height of the
    // font's line height plus 6 pixels.
    auto* view = new QTableView(parent);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->setWordWrap(false);
    return view;
}

// Packs the colour as 0x00BBGGRR: pure red gives 255, pure blue gives 0xFF0000.
int colourNumber(const SignalColour& c) { return c.red | (c.green << 8) | (c.blue << 16); }

}  // namespace

const char* const TServiceDataBrowser::kPartMimeType = "application/x-tavo-package-part";

// Null until Ensure has made a browser for the window; the browser is found among the window's
// descendants, not kept in a field.
TServiceDataBrowser* TServiceDataBrowser::Of(const TmdiSubWindow& window)
{
    return window.findChild<TServiceDataBrowser*>();
}

TServiceDataBrowser* TServiceDataBrowser::Ensure(TmdiSubWindow& window, IDataWindowHost& host)
{
    // One browser per window: a later call returns the first. A new one gets the graph page as its
    // parent, which then owns it.
    if (TServiceDataBrowser* browser = Of(window))
        return browser;
    return new TServiceDataBrowser(window, host);
}

TServiceDataBrowser::TServiceDataBrowser(TmdiSubWindow& window, IDataWindowHost& host)
    : QGroupBox(window.tabDataGraph), m_window(window), m_host(host)
{
    // The cell adaptors hold references to m_gx and m_table, so the grids show whatever those
    // members hold after each read.
    m_gCells = std::make_unique<GxGridCells>(m_gx, GxGridCells::Log::G);
    m_xCells = std::make_unique<GxGridCells>(m_gx, GxGridCells::Log::X);
    m_tableCells = std::make_unique<MachineTableCells>(m_table);
    // The process id and this object's address make the token that AcceptsDrag demands, so a part
    // dragged from another window or another running program is refused.
    m_dragToken = QStringLiteral("%1:%2").arg(QApplication::applicationPid()).arg(quintptr(this));
    // Starts in graph-only mode; ShowPackage or ShowServiceDataView switches the pages on.
    BuildForm();
    ShowServiceDataPages(false);
    show();
}

void TServiceDataBrowser::BuildForm()
{
    // Take the graph's place on the graph page. Moving a widget to another
    // parent hides it: what was shown is shown again.
    tavo::Chart* graph = m_window.graDataGraph;
    // Taken before the graph is moved, since the move hides it.
    const bool graphShown = !graph->isHidden();
    // This box takes the graph's slot on the page; Panel5 leaves the page's layout because it is
    // added to this box's row below.
    if (auto* page = qobject_cast<QBoxLayout*>(m_window.tabDataGraph->layout())) {
        page->replaceWidget(graph, this);
        page->setStretchFactor(this, 1);
        page->removeWidget(m_window.Panel5);
    }
    auto* row = new QHBoxLayout(this);

    // Left: the window's Panel5 with the identity (Panel7) and the tree.
    Panel5 = m_window.Panel5;
    row->addWidget(Panel5);
    Panel7 = new QWidget(Panel5);
    auto* identity = new QVBoxLayout(Panel7);
    identity->setContentsMargins(0, 0, 0, 0);
    txtType = new QLabel(Panel7);
    txtSerial = new QLabel(Panel7);
    txtDate = new QLabel(Panel7);
    for (QLabel* l : {txtType, txtSerial, txtDate})
        identity->addWidget(l);
    GroupBox1 = new QGroupBox(Panel5);
    auto* treeBox = new QVBoxLayout(GroupBox1);
    m_tree = new QTreeWidget(GroupBox1);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->viewport()->installEventFilter(this);
    treeBox->addWidget(m_tree);
    // Identity and tree go into Panel5's own layout when it has one, and the tree box takes the
    // spare height.
    if (QLayout* left = Panel5->layout()) {
        left->addWidget(Panel7);
        left->addWidget(GroupBox1);
        if (auto* box = qobject_cast<QBoxLayout*>(left))
            box->setStretchFactor(GroupBox1, 1);
    }

    // Right: the views and the error-number memo under them.
    auto* views = new QVBoxLayout;
    row->addLayout(views, 1);
    tabDataControl2 = new QTabWidget(this);
    tabDataControl2->setDocumentMode(true);
    views->addWidget(tabDataControl2, 1);

    tabVisualization = new QWidget;
    auto* visual = new QVBoxLayout(tabVisualization);
    visual->setContentsMargins(0, 0, 0, 0);
    visual->addWidget(graph);
    graph->setVisible(graphShown);
    tabDataControl2->addTab(tabVisualization, QStringLiteral("Grafik"));

    tabSQLite = new QWidget;
    auto* sqlite = new QVBoxLayout(tabSQLite);
    GroupBox2 = new QGroupBox(QStringLiteral("Simfiledaten"), tabSQLite);
    auto* inner = new QVBoxLayout(GroupBox2);
    lblTableCut = new QLabel(GroupBox2);
    lblTableCut->setWordWrap(true);
    lblTableCut->setStyleSheet(QStringLiteral("color: #c00000;"));
    lblTableCut->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    lblTableCut->hide();
    inner->addWidget(lblTableCut);
    Splitter5 = new QSplitter(Qt::Horizontal, GroupBox2);
    // The table and the diagram share the group side by side at 2:3; the diagram stays hidden
    // until an eeprom table is shown.
    SimGrid = grid(Splitter5);
    SimGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableModel = new GridCellsModel(SimGrid);
    SimGrid->setModel(m_tableModel);
    SimTree = new QTreeWidget(Splitter5);
    SimTree->setHeaderHidden(true);
    SimTree->setColumnCount(1);
    // The diagram and the text page both use the 8-point fixed-width system font.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(8);
    SimTree->setFont(mono);
    Splitter5->addWidget(SimGrid);
    Splitter5->addWidget(SimTree);
    Splitter5->setStretchFactor(0, 2);
    Splitter5->setStretchFactor(1, 3);
    SimTree->hide();
    inner->addWidget(Splitter5, 1);
    sqlite->addWidget(GroupBox2);
    tabDataControl2->addTab(tabSQLite, QStringLiteral("SQLite DB"));

    tabText = new QWidget;
    auto* text = new QVBoxLayout(tabText);
    RichEdit1 = new QPlainTextEdit(tabText);
    RichEdit1->setReadOnly(true);
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEdit1->setFont(mono);
    text->addWidget(RichEdit1);
    tabDataControl2->addTab(tabText, QStringLiteral("Textdatei"));

    // Builds the G-Info or X-Info page: the vertical header carries the record captions,
    // left-aligned and at least 100 pixels wide. The first QAbstractButton child is taken as the
    // corner, whose caption eventFilter paints.
    auto gridPage = [this](QWidget*& page, QTableView*& view, GridCellsModel*& model, const QString& title) {
        page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        view = grid(page);
        // The captions' column: at least 100 pixels, wide enough for each.
        view->verticalHeader()->setMinimumWidth(100);
        view->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The corner holds the caption of the record numbers.
        if (auto* corner = view->findChild<QAbstractButton*>())
            corner->installEventFilter(this);
        model = new GridCellsModel(view);
        view->setModel(model);
        layout->addWidget(view);
        tabDataControl2->addTab(page, title);
    };
    gridPage(tabGInfo, sgGInfo, m_gModel, QStringLiteral("G-Info"));
    gridPage(tabXInfo, sgXInfo, m_xModel, QStringLiteral("X-Info"));
    // Bound once all models exist, so each view starts on the records and table the browser
    // currently holds.
    m_gModel->SetGrid(m_gCells.get());
    m_xModel->SetGrid(m_xCells.get());
    m_tableModel->SetGrid(m_tableCells.get());
    // The model index is turned into grid column and row, in the order the select handlers take
    // them.
    connect(sgGInfo->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        if (i.isValid())
            sgGInfoSelectCell(GridCellsModel::GridColumn(i), GridCellsModel::GridRow(i));
    });
    connect(sgXInfo->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        if (i.isValid())
            sgXInfoSelectCell(GridCellsModel::GridColumn(i), GridCellsModel::GridRow(i));
    });
    // Only turning to a grid page enables saving; leaving one does not disable it here.
    connect(tabDataControl2, &QTabWidget::currentChanged, this, [this](int page) {
        // tabGInfoShow, tabXInfoShow: the grids can be saved.
        if (page == kGInfo || page == kXInfo)
            m_host.EnableCommand(MainCommand::btnFileSave, true);
    });

    memErrorTexts = new QPlainTextEdit(this);
    memErrorTexts->setReadOnly(true);
    // About five lines of text high.
    memErrorTexts->setMaximumHeight(memErrorTexts->fontMetrics().height() * 5 + 12);
    memErrorTexts->setPlainText(QStringLiteral(
        "Hinweis: Zur Anzeige einer Datei aus dem Servicepaket die Datei per drag & drop in das Fenster der "
        "Servicepaketdaten ziehen."));
    views->addWidget(memErrorTexts);

    // The five views take parts dragged from the tree.
    for (QWidget* target : std::initializer_list<QWidget*>{graph, sgGInfo->viewport(), sgXInfo->viewport(),
                                                           RichEdit1->viewport(), SimTree->viewport()}) {
        // Item views receive drag events on their viewports, so those are filtered; the graph is
        // filtered itself.
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }
}

void TServiceDataBrowser::ShowServiceDataPages(bool on)
{
    // Before a package or a service-data file the browser shows the graph
    // alone, framed as a recording's view window frames it.
    setFlat(!on);
    if (!on)
        setTitle(QString());
    // Margins of 6 only in the framed mode with pages.
    layout()->setContentsMargins(on ? 6 : 0, on ? 6 : 0, on ? 6 : 0, on ? 6 : 0);
    tabDataControl2->tabBar()->setVisible(on);
    // The pages from kSQLite to kXInfo are hidden along with the tab bar, so only the graph page
    // remains.
    for (int page = kSQLite; page <= kXInfo; ++page)
        tabDataControl2->setTabVisible(page, on);
    memErrorTexts->setVisible(on);
    // Panel5 is only hidden here; ShowPackage shows it again.
    if (!on)
        Panel5->hide();
}

void TServiceDataBrowser::ShowPage(int page)
{
    if (tabDataControl2->currentIndex() != page)
        tabDataControl2->setCurrentIndex(page);
}

// ---------------------------------------------------------------- open command

void TServiceDataBrowser::ShowPackage(const PackageIdentity& identity, int panelWidth)
{
    setTitle(QStringLiteral("Servicepaketdaten"));
    ShowServiceDataPages(true);
    txtType->setText(identity.Type);
    txtSerial->setText(identity.Serial);
    txtDate->setText(identity.Date);
    Panel7->show();
    GroupBox1->show();
    m_tree->show();
    m_window.graDataGraph->show();
    // The tree's widest node (measured again: the tree was not laid out yet
    // when the width was first taken) plus the frames around it.
    m_tree->resizeColumnToContents(0);
    // Example: panel width 150 and a widest node of 200 give 225; margins of 9 and a frame of 1
    // add 44, so Panel5 becomes 269 pixels wide, and never less than 180.
    const int tree = qMax(panelWidth, m_tree->columnWidth(0) + 25);
    const int frames = 2 * GroupBox1->contentsMargins().left() + 2 * m_tree->frameWidth() + 24;
    Panel5->setFixedWidth(qMax(tree + frames, 180));
    Panel5->show();
}

void TServiceDataBrowser::ShowServiceDataView(const QByteArray& qlmFile)
{
    // The file is read before the pages are switched on, so a failure dialog comes up first.
    ShowServiceData(qlmFile);
    m_tree->clear();
    setTitle(QStringLiteral("Servicedaten"));
    ShowServiceDataPages(true);
    Panel5->hide();
    Panel7->hide();
    GroupBox1->hide();
    m_window.graDataGraph->show();
}

void TServiceDataBrowser::HideGraph() { m_window.graDataGraph->hide(); }

void TServiceDataBrowser::ClearPackage()
{
    m_tree->clear();
    Panel5->hide();
}

// ---------------------------------------------------------------- parts tree

QString TServiceDataBrowser::PartFolderPath(const QTreeWidgetItem* node) const
{
    // Relative to the temporary folder: for window 2 the path starts with "spr2/", then the
    // extract folder of window 2, then "spr/" and the node's path in the package.
    const int n = m_window.Tag();
    QString path = QStringLiteral("spr") + QString::number(n) + u'/' + Spr::getExtractDir(n) + QStringLiteral("/spr/");
    return node ? path + PackageTreeView::PackageNodePath(*node) : path;
}

QString TServiceDataBrowser::PartPath(const QTreeWidgetItem* node) const
{
    // node must not be null here: its text names the file, to which ".qlm" is added.
    return Spr::getTempDir() + PartFolderPath(node) + node->text(0) + QStringLiteral(".qlm");
}

void TServiceDataBrowser::TreeView1DblClick()
{
    QTreeWidgetItem* node = m_tree->currentItem();
    if (!node || PackageTreeView::ImageIndex(*node) != PackageNode::kFileImage)
        return;
    // The guard keeps the press that follows a double click (see eventFilter) from starting a
    // drag.
    m_dragArmed = false;
    m_treeTag = kTreeGuard;
    OpenPart(node);
}

bool TServiceDataBrowser::TreeView1MouseDown(Qt::MouseButton button, const QPoint& pos)
{
    bool drag = false;
    // A drag is armed only by a left press on a file node that does not come right after a double
    // click; every press clears the guard, so it covers one press.
    if (button == Qt::LeftButton && m_treeTag != kTreeGuard) {
        const QTreeWidgetItem* node = m_tree->itemAt(pos);
        drag = node && PackageTreeView::ImageIndex(*node) == PackageNode::kFileImage;
    }
    m_treeTag = 0;
    m_dragArmed = drag;
    m_pressPos = pos;
    return drag;
}

bool TServiceDataBrowser::AcceptsDrag(const QMimeData* data) const
{
    // Only drags carrying this browser's own token are taken.
    return data && data->hasFormat(QLatin1String(kPartMimeType)) &&
           QString::fromLatin1(data->data(QLatin1String(kPartMimeType))) == m_dragToken;
}

void TServiceDataBrowser::ViewDragDrop()
{
    // The press that armed the drag was passed on to the tree, which made the pressed node
    // current, so the current item is the dragged part.
    if (QTreeWidgetItem* node = m_tree->currentItem())
        OpenPart(node);
}

QMimeData* TServiceDataBrowser::DragMimeData() const
{
    auto* data = new QMimeData;
    data->setData(QLatin1String(kPartMimeType), m_dragToken.toLatin1());
    return data;
}

void TServiceDataBrowser::StartDrag()
{
    // Disarmed first: exec blocks until the drop ends, and the moves after it must not start
    // another drag.
    m_dragArmed = false;
    auto* drag = new QDrag(m_tree);
    drag->setMimeData(DragMimeData());
    drag->exec(Qt::CopyAction);
}

void TServiceDataBrowser::OpenPart(QTreeWidgetItem* node)
{
    if (!node || PackageTreeView::ImageIndex(*node) != PackageNode::kFileImage)
        return;
    // A part directly in the extraction folder has no folder to go by.
    const PartView view = node->parent() ? PartFiles::ViewOf(node->parent()->text(0)) : PartView::None;
    const QString path = PartPath(node);
    // A part of any other folder opens nothing.
    switch (view) {
    case PartView::Data: OpenDataPart(path); break;
    case PartView::Gx: OpenGxPart(path); break;
    case PartView::Text: OpenTextPart(path); break;
    case PartView::Db: OpenDbPart(path); break;
    case PartView::None: break;
    }
}

bool TServiceDataBrowser::eventFilter(QObject* watched, QEvent* event)
{
    // The corner button is drawn as a single header section with the record caption; returning
    // true keeps its own painting from running.
    if (event->type() == QEvent::Paint && qobject_cast<QAbstractButton*>(watched)) {
        auto* corner = static_cast<QAbstractButton*>(watched);
        QStyleOptionHeader option;
        option.initFrom(corner);
        option.text = CGxRecords::GCaption(0);
        option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        option.rect = corner->rect();
        option.position = QStyleOptionHeader::OnlyOneSection;
        QPainter painter(corner);
        corner->style()->drawControl(QStyle::CE_Header, &option, &painter, corner);
        return true;
    }
    // Tree events are watched and then passed on, so the tree still selects and expands.
    if (watched == m_tree->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* e = static_cast<QMouseEvent*>(event);
            TreeView1MouseDown(e->button(), e->position().toPoint());
            break;
        }
        case QEvent::MouseButtonDblClick: {
            // The double click comes in place of the second press: the
            // guard it sets keeps that press from starting a drag.
            const auto* e = static_cast<QMouseEvent*>(event);
            // The node under the pointer becomes current before the double-click handler reads it.
            m_tree->setCurrentItem(m_tree->itemAt(e->position().toPoint()));
            TreeView1DblClick();
            TreeView1MouseDown(e->button(), e->position().toPoint());
            break;
        }
        case QEvent::MouseMove: {
            const auto* e = static_cast<QMouseEvent*>(event);
            // A drag starts once the pointer has moved kDragDistance (Manhattan) from the press
            // with the left button held; the tree does not see that move.
            if (m_dragArmed && (e->buttons() & Qt::LeftButton) &&
                (e->position().toPoint() - m_pressPos).manhattanLength() >= kDragDistance) {
                StartDrag();
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            // A release with no drag clears the arming.
            m_dragArmed = false;
            m_tree->viewport()->update();
            break;
        default: break;
        }
        return QGroupBox::eventFilter(watched, event);
    }
    // Every other watched object is a drop target.
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* e = static_cast<QDropEvent*>(event);
        if (AcceptsDrag(e->mimeData()))
            e->acceptProposedAction();
        else
            e->ignore();
        // Handled here either way, so a foreign drag never reaches the view.
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        if (!AcceptsDrag(e->mimeData())) {
            e->ignore();
            return true;
        }
        e->acceptProposedAction();
        // The drop target does not matter: the part opens in the view of its folder.
        ViewDragDrop();
        return true;
    }
    default: break;
    }
    return QGroupBox::eventFilter(watched, event);
}

// ---------------------------------------------------------------- views

void TServiceDataBrowser::Report(const QString& text)
{
    tavo::Dialogs().Error(this, CLanguage::GetText(m_host.Language(), TextId::CaptionFileError), text);
}

void TServiceDataBrowser::OpenTextPart(const QString& path)
{
    // Text keeps no zero bytes. A header that is not accepted shows no dialog and leaves the old
    // text, but the text page still comes up.
    const PartFile part = PartFiles::Read(Spr::getTempDir(), path, m_window.Tag(), false);
    if (part.status == PartFile::Status::Failed) {
        Report(part.Error);
        return;
    }
    if (part.status == PartFile::Status::Read) {
        QString text = tavo::FromCp1252(part.Plain);
        // CR LF first, then lone CR: "a\r\nb\rc" becomes "a\nb\nc"; the other order would turn
        // each CR LF into two line ends.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        RichEdit1->setPlainText(text);
    }
    ShowPage(kText);
}

void TServiceDataBrowser::OpenDataPart(const QString& path)
{
    ShowSignalPart(PartFiles::Read(Spr::getTempDir(), path, m_window.Tag(), false));
}

void TServiceDataBrowser::ShowServiceData(const QByteArray& qlmFile)
{
    ShowSignalPart(PartFiles::Decrypt(qlmFile, m_window.Tag(), false));
}

void TServiceDataBrowser::ShowSignalPart(const PartFile& part)
{
    switch (part.status) {
    // Every status ends either in a graph or in a dialog over a cleared graph.
    case PartFile::Status::Failed: ShowUnreadableSignalFile(part.Error); return;
    case PartFile::Status::NotAccepted:
        ShowUnreadableSignalFile(QStringLiteral("The signal file cannot be read: its header is not that of a "
                                                "file of this service package, or it is damaged."));
        return;
    case PartFile::Status::Read: ShowSignalFile(part.Plain); return;
    }
}

void TServiceDataBrowser::ShowUnreadableSignalFile(const QString& message)
{
    // Neither an earlier part's graph nor a half-read one stays to be taken
    // for this part's.
    tavo::Chart& graph = *m_window.graDataGraph;
    graph.RemoveAllSeries();
    graph.SetTitleLines({});
    ShowPage(kVisualization);
    Report(message);
}

void TServiceDataBrowser::ApplySeries(const SignalFile& file)
{
    tavo::Chart& graph = *m_window.graDataGraph;
    graph.RemoveAllSeries();
    for (const SignalSeries& s : file.Series) {
        // Series start inactive and out of the legend while they are set up; colour and axis come
        // from the window's settings for the id text.
        tavo::ChartSeries* series = graph.AddSeries();
        series->SetTitle(s.Title);
        series->SetTag(s.Id);
        series->SetActive(false);
        series->SetShowInLegend(false);
        series->SetXDateTime(true);
        series->SetColor(colourNumber(m_window.SeriesColourOf(s.IdText)));
        series->SetVerticalAxis(m_window.SeriesAxisOf(s.IdText) == CSignalDefaults::kLeftAxis
                                    ? tavo::ChartSeries::VerticalAxis::Left
                                    : tavo::ChartSeries::VerticalAxis::Right);
        series->SetPoints(s.X, s.Y);
    }
    // Every series made: all of them on, each with its legend entry.
    for (int i = 0; i < graph.SeriesCount(); ++i) {
        graph.Series(i)->SetActive(true);
        graph.Series(i)->SetShowInLegend(true);
    }
}

void TServiceDataBrowser::ShowSignalFile(const QByteArray& text)
{
    const SignalFile file = CSignalFileReader::Read(text, m_header);
    // Header, ids and exponents are kept even when the file failed, so the next file starts from
    // this one's header texts.
    m_header = file.Header;
    m_signalIds = file.SignalIds;
    m_exponents = file.Exponents;
    // A failure clears the graph, also dropping the series read before the failing line.
    if (file.Failed()) {
        ShowUnreadableSignalFile(file.Error);
        return;
    }
    if (!file.SeriesCreated) {
        ShowUnreadableSignalFile(QStringLiteral("The signal file holds no signals: it has no [DATA] line."));
        return;
    }
    ApplySeries(file);
    // The series definitions recolour the series of their ids; a window
    // without definitions keeps the default colours.
    m_window.SetupSeries(false, nullptr);
    tavo::Chart& graph = *m_window.graDataGraph;
    // The time axis follows the first series; a missing or empty first series leaves the axis as
    // it was.
    if (const tavo::ChartSeries* first = graph.Series(0); first && !first->IsEmpty())
        SetTimeAxis(first->FirstX(), first->LastX());
    ShowPage(kVisualization);
    FitServiceDataAxes();
    m_window.HookSeriesMouseEnter();
    SetServiceDataTitle();
}

void TServiceDataBrowser::SetTimeAxis(double first, double last)
{
    tavo::ChartAxis& bottom = m_window.graDataGraph->BottomAxis();
    // When the axis throws ChartError for a bound, the other order is tried. For example, a new
    // range wholly above the current one may be refused a minimum past the old maximum, yet be
    // accepted when the maximum goes first.
    try {
        bottom.SetMinimum(first);
        bottom.SetMaximum(last);
    } catch (const tavo::ChartError&) {
        try {
            bottom.SetMaximum(last);
            bottom.SetMinimum(first);
        } catch (const tavo::ChartError&) {
            // refused twice: the axis stays
        }
    }
}

void TServiceDataBrowser::FitServiceDataAxes()
{
    tavo::Chart& graph = *m_window.graDataGraph;
    // Without series nothing is aligned.
    if (graph.SeriesCount() == 0)
        return;
    try {
        m_window.AlignLeftAxis();
        m_window.AlignRightAxis();
    } catch (const tavo::ChartError&) {
        return;  // an axis refused its range twice
    }
    const tavo::ChartSeries* first = graph.Series(0);
    if (!first || first->IsEmpty())
        return;
    // The first series' span is stored as the window's whole-view range as well as set on the
    // axis.
    m_window.WholeViewRanges[0] = first->FirstX();
    m_window.WholeViewRanges[1] = first->LastX();
    SetTimeAxis(first->FirstX(), first->LastX());
}

void TServiceDataBrowser::SetServiceDataTitle()
{
    // One title line from the kept header, such as "Device / SerialNo / Date Time".
    m_window.graDataGraph->SetTitleLines({m_header.Device + QStringLiteral(" / ") + m_header.SerialNo +
                                          QStringLiteral(" / ") + m_header.Date + u' ' + m_header.Time});
}

void TServiceDataBrowser::OpenGxPart(const QString& path)
{
    // Gx parts keep their zero bytes for the raw records.
    const PartFile part = PartFiles::Read(Spr::getTempDir(), path, m_window.Tag(), true);
    if (part.status == PartFile::Status::Failed) {
        Report(part.Error);
        return;
    }
    if (part.status == PartFile::Status::Read) {
        QString error;
        if (m_gx.Read(part.Plain, &error)) {
            // The grids show the new records only: no cell of an earlier
            // part stays behind.
            m_gModel->SetGrid(m_gCells.get());
            m_xModel->SetGrid(m_xCells.get());
        } else {
            // On a read error the dialog comes up and the page stays as it was.
            Report(error);
            return;
        }
    }
    // A header that is not accepted still turns to the grids; on X-Info the page stays, and
    // elsewhere G-Info comes up.
    if (tabDataControl2->currentIndex() != kGInfo && tabDataControl2->currentIndex() != kXInfo)
        ShowPage(kGInfo);
}

void TServiceDataBrowser::sgGInfoSelectCell(int column, int row)
{
    // Only a cell of the message row is looked up as an error number.
    if (row == CGxRecords::kMessageRow)
        ErrorNumber(m_gCells->Cell(row, column));
}

void TServiceDataBrowser::sgXInfoSelectCell(int column, int row)
{
    if (row == CGxRecords::kMessageRow)
        ErrorNumber(m_xCells->Cell(row, column));
}

void TServiceDataBrowser::ErrorNumber(const QString& cell)
{
    const std::optional<int> n = tavo::TryStrToInt(cell);
    // A cell that is no whole number leaves the memo's text unchanged.
    if (!n)
        return;
    memErrorTexts->clear();
    memErrorTexts->appendPlainText(QStringLiteral("Fehlernummer ") + QString::number(*n) + u':');
    memErrorTexts->appendPlainText(tavo::GetErrorText(*n));
    memErrorTexts->appendPlainText(tavo::GetErrorHint(*n));
    // Scrolled to the top so the number line shows first.
    memErrorTexts->verticalScrollBar()->setValue(0);
}

void TServiceDataBrowser::ExportGrid()
{
    const int page = tabDataControl2->currentIndex();
    // Export works only from a grid page and writes the grid shown on it.
    if (page != kGInfo && page != kXInfo)
        return;
    const QString path = tavo::AskSaveFileName(this, *CLanguage::Instance(), QString(), QString(),
                                               QStringLiteral("Textdateien (*.txt)"), {QStringLiteral("txt")}, nullptr);
    // An empty name ends without saving.
    if (path.isEmpty())
        return;
    QString error;
    if (!GridExport::Save(page == kGInfo ? *m_gCells : *m_xCells, path, &error))
        Report(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), error));
}

// ---------------------------------------------------------------- machine data

VeltranoFunctions TServiceDataBrowser::Library() const
{
    // The window binds the entry points in this order: four required, four optional.
    VeltranoFunctions f;
    // Entry 3 is vInit, so the order of entries differs from the order of the struct's fields.
    f.i32GetNumberOfCaptions = reinterpret_cast<Veltrano_i32GetNumberOfCaptions_t>(m_window.VeltranoEntry(0));
    f.vGetCaption = reinterpret_cast<Veltrano_vGetCaption_t>(m_window.VeltranoEntry(1));
    f.vGetValue = reinterpret_cast<Veltrano_vGetValue_t>(m_window.VeltranoEntry(2));
    f.vInit = reinterpret_cast<Veltrano_vInit_t>(m_window.VeltranoEntry(3));
    f.vGetTree = reinterpret_cast<Veltrano_vGetTree_t>(m_window.VeltranoEntry(4));
    f.ui16GetNumberOfNodes = reinterpret_cast<Veltrano_ui16GetNumberOfNodes_t>(m_window.VeltranoEntry(5));
    f.vGetEntry = reinterpret_cast<Veltrano_vGetEntry_t>(m_window.VeltranoEntry(6));
    f.ui16GetNumberOfEntries = reinterpret_cast<Veltrano_ui16GetNumberOfEntries_t>(m_window.VeltranoEntry(7));
    return f;
}

void TServiceDataBrowser::OpenDbPart(const QString& path)
{
    const PartFile part = PartFiles::Read(Spr::getTempDir(), path, m_window.Tag(), true);
    if (part.status == PartFile::Status::Failed) {
        Report(part.Error);
        return;
    }
    if (part.status == PartFile::Status::Read) {
        try {
            // The file goes when this block ends, also when showing fails.
            const BlobDbFile blob(part.Plain);
            // Declared after blob, so the database is closed before the file is removed.
            MachineDatabase db;
            // A file SQLite cannot open shows no message; the SQLite page still comes up.
            if (db.Open(blob.Path()))
                ShowDbTable(db, QStringLiteral("eeprom"), blob.Path());
        } catch (const Spr::SprError& e) {
            Report(e.message());
        }
    }
    ShowPage(kSQLite);
}

void TServiceDataBrowser::ShowDbTable(MachineDatabase& db, const QString& table, const QString& databasePath)
{
    // Each change of m_table is followed by SetGrid so that the model takes up the new counts; the
    // empty table is shown while the new one is read.
    m_table = MachineTable();
    m_tableModel->SetGrid(m_tableCells.get());
    m_table = db.ShowDbTable(table);
    m_tableModel->SetGrid(m_tableCells.get());
    SimGrid->resizeColumnsToContents();
    lblTableCut->setText(m_table.CutNote());
    lblTableCut->setVisible(!lblTableCut->text().isEmpty());
    // The failure line goes to the text page without switching to it.
    if (m_table.status != MachineTable::Status::Read)
        RichEdit1->appendPlainText(m_table.FailureLine());
    // A table that could not even be prepared leaves the diagram and the group title as they were.
    if (m_table.status == MachineTable::Status::PrepareFailed)
        return;
    const bool eeprom = table.compare(QLatin1String("eeprom"), Qt::CaseInsensitive) == 0;
    if (eeprom && m_table.Stopped()) {
        // A database our own read stopped at a bound is not handed to
        // libVeltrano: its views and then its entries would each run into
        // the same bound again, with the window waiting, and its views would
        // only read "Not initialized"; the text page says why. A diagram
        // built before stays.
        SimTree->setVisible(SimTree->topLevelItemCount() > 0);
    } else if (eeprom) {
        const VeltranoFunctions library = Library();
        // vInit is optional; the library gets the database path in the file system's encoding.
        if (library.vInit)
            library.vInit(QFile::encodeName(databasePath).constData());
        BuildSimTree(databasePath);
        SimTree->show();
    } else {
        // Tables other than eeprom have no diagram.
        SimTree->hide();
    }
    GroupBox2->setTitle(QStringLiteral("Tabelleninhalt von ") + table);
}

void TServiceDataBrowser::BuildSimTree(const QString& databasePath)
{
    // The diagram is built once per window.
    if (m_diagramBuilt || SimTree->topLevelItemCount() > 0)
        return;
    // The diagram is made at most once per window, so the tree starts empty here.
    SimTree->clear();
    const std::vector<SimShape> shapes = SimTreeBuilder::BuildSimTree(Library(), databasePath);
    std::vector<QTreeWidgetItem*> items;
    items.reserve(shapes.size());
    for (const SimShape& shape : shapes) {
        // Parents come before children in shapes, so items already holds the parent; an index out
        // of range makes the shape a top-level item.
        QTreeWidgetItem* parent = shape.Parent >= 0 && size_t(shape.Parent) < items.size() ? items[size_t(shape.Parent)] : nullptr;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(SimTree);
        item->setText(0, shape.Text);
        // Navy for values and entries, black for headings and menu nodes.
        item->setForeground(0, QColor(shape.Ink == SimShape::Colour::Navy ? kNavy : 0x000000));
        item->setTextAlignment(0, Qt::AlignLeft | Qt::AlignTop);
        items.push_back(item);
    }
    SimTree->expandAll();
    // An empty result leaves the flag off, so a later eeprom part can try again.
    m_diagramBuilt = !shapes.empty();
}

// ---------------------------------------------------------------- composition

FileOpenCommand::ViewOf ServiceDataViews(IDataWindowHost& host)
{
    // The returned function keeps a reference to host, which must outlive it.
    return [&host](int n) -> IPackageView* {
        // No window, or a window without Panel5, gets no package view.
        TmdiSubWindow* window = host.SubWindow(n);
        if (!window || !window->Panel5)
            return nullptr;
        return TServiceDataBrowser::Ensure(*window, host);
    };
}

void InstallServiceDataBrowser(MainWindowRecordings& recordings, IDataWindowHost& host)
{
    recordings.SetGridExport([&host](int n) {
        // Does nothing for a window whose browser was never made.
        if (TmdiSubWindow* window = host.SubWindow(n))
            if (TServiceDataBrowser* browser = TServiceDataBrowser::Of(*window))
                browser->ExportGrid();
    });
}

}  // namespace tavoservice
