#pragma once
// The package tree in the data window's TreeView1: nodes carry their image
// index (0 file, 1 folder) in Qt::UserRole, which the service-data browser
// reads on a double click.

#include "tavoservice/recording/PackageTree.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace tavoservice {

class PackageTreeView {
public:
    static constexpr int kImageRole = 0x0100;  // Qt::UserRole

    // Replaces the tree's nodes and expands them all.
    static void FillTree(QTreeWidget& tree, const std::vector<PackageNode>& nodes);
    // The nodes as shown, for CheckPackageFiles.
    static std::vector<PackageNode> Nodes(const QTreeWidget& tree);
    static int ImageIndex(const QTreeWidgetItem& item);
    // The texts of the node's ancestors from the top down, each followed by
    // "/" (empty for a top node).
    static QString PackageNodePath(const QTreeWidgetItem& item);
    // The width of Panel5 that shows every node's text whole: the tree's
    // left position plus the right edge of the widest node's text plus 25
    // pixels (0 for an empty tree).
    static int FitTreePanel(const QTreeWidget& tree);
};

}  // namespace tavoservice
