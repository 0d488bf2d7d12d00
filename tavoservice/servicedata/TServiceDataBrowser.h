#pragma once
// The service-data browser of a view window: an opened service package's
// identity and tree of parts, and the views of its parts on the page control
// tabDataControl2: 0 "Grafik" (signal files in the window's graph), 1 "SQLite
// DB" (the machine-data table and libVeltrano's diagram), 2 "Textdatei"
// (device texts), 3 "G-Info" and 4 "X-Info" (history records), with the
// error-number memo under the views.
//
// The browser is the window's GroupBox5: it takes the graph's place on the
// graph page, holds the window's Panel5 (identity and tree) on its left and
// the graph on page 0. Until a package or a service-data file is shown it
// shows only the graph, as a view window of a recording does.
//
// A part is opened by a double click on its node or by dragging it onto one
// of the five views; its folder chooses the view. Every opening reads and
// decrypts the part file again, in memory; only the machine-data database
// lives on disk, as "blob.db" in the private temporary folder, while it is
// read.

#include "tavoservice/recording/FileOpenCommand.h"
#include "tavoservice/servicedata/GxRecords.h"
#include "tavoservice/servicedata/MachineDataTable.h"
#include "tavoservice/servicedata/PartFile.h"
#include "tavoservice/servicedata/SignalFile.h"
#include "tavoservice/servicedata/SimTree.h"

#include <QGroupBox>
#include <QPoint>

#include <functional>
#include <memory>

class QLabel;
class QMimeData;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavoservice {

class GridCellsModel;
class IDataWindowHost;
class TfrmMainWindow;
class TmdiSubWindow;
class MainWindowRecordings;

class TServiceDataBrowser : public QGroupBox, public IPackageView {
    Q_OBJECT
public:
    // The pages of tabDataControl2.
    enum Page { kVisualization = 0, kSQLite = 1, kText = 2, kGInfo = 3, kXInfo = 4 };
    static constexpr int kTreeGuard = 2;  // TreeView1's tag after a double click
    static constexpr int kDragDistance = 5;
    static const char* const kPartMimeType;

    // The window's browser, made on first use.
    static TServiceDataBrowser* Ensure(TmdiSubWindow& window, IDataWindowHost& host);
    // The window's browser; nullptr while it has none.
    static TServiceDataBrowser* Of(const TmdiSubWindow& window);

    // ---- what the open command drives (IPackageView) ----
    QTreeWidget* TreeView1() override { return m_tree; }
    void ShowPackage(const PackageIdentity& identity, int panelWidth) override;
    void ShowServiceDataView(const QByteArray& qlmFile) override;
    void HideGraph() override;
    void ClearPackage() override;

    // ---- the parts tree ----
    // The folder of a node, from the temporary folder on:
    // "spr<n>/<extraction folder>/spr/" and the node's ancestors.
    QString PartFolderPath(const QTreeWidgetItem* node) const;
    QString PartPath(const QTreeWidgetItem* node) const;
    void TreeView1DblClick();
    // The mouse-down handler: whether a drag of the node under pos may start
    // (left button, a part node, no double click just before); resets the
    // guard in every case.
    bool TreeView1MouseDown(Qt::MouseButton button, const QPoint& pos);
    // Drop of a dragged part on one of the five views (any of them: the
    // part goes to the view its folder calls for).
    bool AcceptsDrag(const QMimeData* data) const;
    // What a drag of the tree carries (new, for the caller).
    QMimeData* DragMimeData() const;
    void ViewDragDrop();
    int TreeTag() const { return m_treeTag; }

    // ---- the views ----
    void OpenTextPart(const QString& path);
    void OpenDataPart(const QString& path);
    void OpenGxPart(const QString& path);
    void OpenDbPart(const QString& path);
    // A whole SERVICE_DATA file, plotted into the window's graph.
    void ShowServiceData(const QByteArray& qlmFile);
    void FitServiceDataAxes();
    void SetServiceDataTitle();
    // Fills SimGrid from the open database; for "eeprom" also the diagram.
    void ShowDbTable(MachineDatabase& db, const QString& table, const QString& databasePath);
    void BuildSimTree(const QString& databasePath);
    // The save command of a view window: the G-Info or X-Info grid shown
    // goes to a text file the user chooses (".txt" added to a name without
    // an extension, an existing file of that name replaced only after the
    // question).
    void ExportGrid();
    // The error-number display of a selected cell (grid row and column).
    void sgGInfoSelectCell(int column, int row);
    void sgXInfoSelectCell(int column, int row);

    // What the views hold.
    const SignalHeader& Header() const { return m_header; }
    const QStringList& SignalIds() const { return m_signalIds; }
    const QStringList& Exponents() const { return m_exponents; }
    const CGxRecords& GxRecords() const { return m_gx; }
    const MachineTable& DbTable() const { return m_table; }
    const IGridCells& GInfoCells() const { return *m_gCells; }
    const IGridCells& XInfoCells() const { return *m_xCells; }
    const IGridCells& SimGridCells() const { return *m_tableCells; }
    TmdiSubWindow& Window() const { return m_window; }

    // ---- controls ----
    QWidget* Panel5 = nullptr;  // the window's
    QWidget* Panel7 = nullptr;
    QLabel *txtType = nullptr, *txtSerial = nullptr, *txtDate = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QTabWidget* tabDataControl2 = nullptr;
    QWidget *tabVisualization = nullptr, *tabSQLite = nullptr, *tabText = nullptr, *tabGInfo = nullptr,
            *tabXInfo = nullptr;
    QPlainTextEdit* RichEdit1 = nullptr;
    QTableView *sgGInfo = nullptr, *sgXInfo = nullptr, *SimGrid = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* lblTableCut = nullptr;  // says that the grid shows a cut table, and why
    QSplitter* Splitter5 = nullptr;
    QTreeWidget* SimTree = nullptr;
    QPlainTextEdit* memErrorTexts = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TServiceDataBrowser(TmdiSubWindow& window, IDataWindowHost& host);
    void BuildForm();
    void ShowServiceDataPages(bool on);
    void ShowPage(int page);
    void OpenPart(QTreeWidgetItem* node);
    void ShowSignalPart(const PartFile& part);
    void ShowSignalFile(const QByteArray& text);
    // A signal file that cannot be read: its message over an empty graph.
    void ShowUnreadableSignalFile(const QString& message);
    void ApplySeries(const SignalFile& file);
    void Report(const QString& text);
    void ErrorNumber(const QString& cell);
    void StartDrag();
    void SetTimeAxis(double first, double last);
    VeltranoFunctions Library() const;

    TmdiSubWindow& m_window;
    IDataWindowHost& m_host;
    QTreeWidget* m_tree = nullptr;
    int m_treeTag = 0;
    QPoint m_pressPos;
    bool m_dragArmed = false;
    QString m_dragToken;

    SignalHeader m_header;
    QStringList m_signalIds;
    QStringList m_exponents;
    CGxRecords m_gx;
    MachineTable m_table;
    std::unique_ptr<GxGridCells> m_gCells;
    std::unique_ptr<GxGridCells> m_xCells;
    std::unique_ptr<MachineTableCells> m_tableCells;
    GridCellsModel* m_gModel = nullptr;
    GridCellsModel* m_xModel = nullptr;
    GridCellsModel* m_tableModel = nullptr;
    bool m_diagramBuilt = false;
};

// Puts the browser into TavoService: the open command finds a window's
// browser through the returned function, and the save command of a view
// window exports its grid.
FileOpenCommand::ViewOf ServiceDataViews(IDataWindowHost& host);
void InstallServiceDataBrowser(MainWindowRecordings& recordings, IDataWindowHost& host);

}  // namespace tavoservice
