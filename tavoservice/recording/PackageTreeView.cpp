/*
 * Moves package trees between PackageNode vectors and a QTreeWidget. FillTree writes nodes as
 * items and stores each image index under kImageRole; Nodes reads the items back through that
 * role, so a filled tree returns the same nodes. The other functions work on items already in the
 * widget, giving a node's folder path and the panel width that fits the widest text.
 */
#include "tavoservice/recording/PackageTreeView.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

namespace tavoservice {
namespace {

void addNodes(QTreeWidgetItem* parent, QTreeWidget& tree, const std::vector<PackageNode>& nodes)
{
    // The icons are looked up once per call and shared by the items of that level.
    const QIcon folder = tree.style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon file = tree.style()->standardIcon(QStyle::SP_FileIcon);
    for (const PackageNode& node : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
        item->setText(0, node.Text);
        item->setData(0, PackageTreeView::kImageRole, node.ImageIndex);
        item->setIcon(0, node.ImageIndex == PackageNode::kFolderImage ? folder : file);
        addNodes(item, tree, node.Children);
    }
}

PackageNode nodeOf(const QTreeWidgetItem& item)
{
    PackageNode node;
    node.Text = item.text(0);
    node.ImageIndex = PackageTreeView::ImageIndex(item);
    for (int i = 0; i < item.childCount(); ++i)
        node.Children.push_back(nodeOf(*item.child(i)));
    return node;
}

// The right edge of a node's text in the tree: its indentation, the branch
// sign, the icon and the text.
void widest(const QTreeWidget& tree, const QTreeWidgetItem* item, int depth, int& right)
{
    const int levels = depth + (tree.rootIsDecorated() ? 1 : 0);
    // Four pixels of gap follow a present icon; an item without an icon adds nothing.
    const int icon = item->icon(0).isNull() ? 0 : tree.iconSize().width() + 4;
    const int text = tree.fontMetrics().horizontalAdvance(item->text(0));
    right = std::max(right, tree.frameWidth() + levels * tree.indentation() + icon + text);
    // Children are measured whether or not they are expanded.
    for (int i = 0; i < item->childCount(); ++i)
        widest(tree, item->child(i), depth + 1, right);
}

}  // namespace

void PackageTreeView::FillTree(QTreeWidget& tree, const std::vector<PackageNode>& nodes)
{
    // Repaints are held off while the items are replaced and expanded, then allowed once.
    tree.setUpdatesEnabled(false);
    tree.clear();
    addNodes(nullptr, tree, nodes);
    tree.expandAll();
    tree.setUpdatesEnabled(true);
}

std::vector<PackageNode> PackageTreeView::Nodes(const QTreeWidget& tree)
{
    std::vector<PackageNode> nodes;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        nodes.push_back(nodeOf(*tree.topLevelItem(i)));
    return nodes;
}

int PackageTreeView::ImageIndex(const QTreeWidgetItem& item)
{
    // An item without this data gives 0, the file image.
    return item.data(0, kImageRole).toInt();
}

QString PackageTreeView::PackageNodePath(const QTreeWidgetItem& item)
{
    QString path;
    for (const QTreeWidgetItem* p = item.parent(); p; p = p->parent())
        path.prepend(p->text(0) + u'/');
    return path;
}

int PackageTreeView::FitTreePanel(const QTreeWidget& tree)
{
    if (tree.topLevelItemCount() == 0)
        return 0;
    int right = 0;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        widest(tree, tree.topLevelItem(i), 0, right);
    // For example, a tree at left 8 whose widest text ends at 180 gives 8 + 180 + 25 = 213.
    return tree.geometry().left() + right + 25;
}

}  // namespace tavoservice
