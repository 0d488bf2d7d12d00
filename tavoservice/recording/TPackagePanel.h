#pragma once
// The package part of a data window: the group box with the package's
// identity and the tree of its parts, placed into the window's Panel5.
// Opening a part and showing a service-data file belong to the service-data
// browser; until a window has one, a service-data file is only announced.

#include "tavoservice/recording/FileOpenCommand.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QTreeWidget;

namespace tavoservice {

class TPackagePanel : public QWidget, public IPackageView {
public:
    // panel5: the window's place for the package part (its width follows
    // the tree); graph: the window's graph, hidden while a file opens.
    TPackagePanel(QWidget* panel5, QWidget* graph);

    QTreeWidget* TreeView1() override { return m_tree; }
    void ShowPackage(const PackageIdentity& identity, int panelWidth) override;
    void ShowServiceDataView(const QByteArray& qlmFile) override;
    void HideGraph() override;

    QGroupBox* GroupBox5 = nullptr;
    QWidget* Panel7 = nullptr;
    QLabel* txtType = nullptr;
    QLabel* txtSerial = nullptr;
    QLabel* txtDate = nullptr;
    QGroupBox* GroupBox1 = nullptr;

private:
    QWidget* m_panel5;
    QTreeWidget* m_tree = nullptr;
    QWidget* m_graph;
};

}  // namespace tavoservice
