/*
 * Builds the package group box (three identity labels above the parts tree) and places it in the
 * window's Panel5, then switches it between the package view and a bare service-data view.
 * ShowPackage fills the labels, shows all parts and the graph, and sizes Panel5 to the tree;
 * ShowServiceDataView empties the tree and hides identity and tree; HideGraph hides only the
 * graph.
 */
#include "tavoservice/recording/TPackagePanel.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavoservice {

TPackagePanel::TPackagePanel(QWidget* panel5, QWidget* graph)
    : QWidget(panel5), m_panel5(panel5), m_graph(graph)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    GroupBox5 = new QGroupBox(this);
    auto* box = new QVBoxLayout(GroupBox5);
    Panel7 = new QWidget(GroupBox5);
    auto* identity = new QVBoxLayout(Panel7);
    identity->setContentsMargins(0, 0, 0, 0);
    txtType = new QLabel(Panel7);
    txtSerial = new QLabel(Panel7);
    txtDate = new QLabel(Panel7);
    for (QLabel* l : {txtType, txtSerial, txtDate})
        identity->addWidget(l);
    box->addWidget(Panel7);
    GroupBox1 = new QGroupBox(GroupBox5);
    auto* treeBox = new QVBoxLayout(GroupBox1);
    m_tree = new QTreeWidget(GroupBox1);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    treeBox->addWidget(m_tree);
    box->addWidget(GroupBox1, 1);
    outer->addWidget(GroupBox5);
    // The panel joins Panel5 only when Panel5 already has a layout; otherwise it is just parented
    // there.
    if (m_panel5 && m_panel5->layout())
        m_panel5->layout()->addWidget(this);
}

void TPackagePanel::ShowPackage(const PackageIdentity& identity, int panelWidth)
{
    GroupBox5->setTitle(QStringLiteral("Servicepaketdaten"));
    txtType->setText(identity.Type);
    txtSerial->setText(identity.Serial);
    txtDate->setText(identity.Date);
    Panel7->show();
    GroupBox1->show();
    m_tree->show();
    GroupBox5->show();
    if (m_graph)
        m_graph->show();
    if (m_panel5) {
        // The tree's widest node (measured again here: the tree was not laid
        // out yet when the width was first taken) plus the frames around it.
        m_tree->resizeColumnToContents(0);
        // E.g. panelWidth 150 and a widest node of 200 give 225; margins of 9 and 9 with a frame
        // width of 1 add 2 * 18 + 2 + 24 = 62, so Panel5 gets 287, never less than 180.
        const int tree = qMax(panelWidth, m_tree->columnWidth(0) + 25);
        const int frames = 2 * (GroupBox5->contentsMargins().left() + GroupBox1->contentsMargins().left()) +
                           2 * m_tree->frameWidth() + 24;
        m_panel5->setFixedWidth(qMax(tree + frames, 180));
        m_panel5->show();
    }
}

void TPackagePanel::ShowServiceDataView(const QByteArray&)
{
    // Cleared so no parts of an earlier package stay in the tree while it is hidden.
    m_tree->clear();
    GroupBox5->setTitle(QStringLiteral("Servicedaten"));
    Panel7->hide();
    GroupBox1->hide();
    GroupBox5->show();
    if (m_panel5)
        m_panel5->show();
}

void TPackagePanel::HideGraph()
{
    // The graph may be null; then nothing is hidden.
    if (m_graph)
        m_graph->hide();
}

}  // namespace tavoservice
