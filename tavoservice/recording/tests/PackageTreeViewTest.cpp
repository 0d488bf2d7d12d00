/*
 * Checks PackageTreeView, which puts a PackageNode tree into a QTreeWidget and reads it back: each
 * item's image index, the folder path above an item, and the nodes rebuilt from the widget, so
 * that FilePlaces gives the same places as it does for the source nodes.
 */
#include "tavoservice/recording/PackageTreeView.h"

#include <QTreeWidget>
#include <QtTest>

using namespace tavoservice;

class PackageTreeViewTest : public QObject {
    Q_OBJECT

private slots:
    void fillsTheTreeAsTheBrowserReadsIt()
    {
        PackageNode data{"data", PackageNode::kFolderImage, {{"servicedata_1", PackageNode::kFileImage, {}}}};
        PackageNode devinfo{"devinfo", PackageNode::kFileImage, {}};
        const std::vector<PackageNode> nodes = {data, devinfo};

        QTreeWidget tree;
        // The stale item must be gone after FillTree, which leaves only the two new top-level
        // items.
        tree.addTopLevelItem(new QTreeWidgetItem(QStringList{"old"}));
        PackageTreeView::FillTree(tree, nodes);
        QCOMPARE(tree.topLevelItemCount(), 2);
        QTreeWidgetItem* folder = tree.topLevelItem(0);
        QCOMPARE(folder->text(0), QStringLiteral("data"));
        QCOMPARE(PackageTreeView::ImageIndex(*folder), 1);
        // Folders are expanded as they are filled.
        QVERIFY(folder->isExpanded());
        QTreeWidgetItem* file = folder->child(0);
        QCOMPARE(PackageTreeView::ImageIndex(*file), 0);
        // An item's path is the folder chain above it with a trailing slash, and a top-level item
        // has an empty path.
        QCOMPARE(PackageTreeView::PackageNodePath(*file), QStringLiteral("data/"));
        QCOMPARE(PackageTreeView::PackageNodePath(*tree.topLevelItem(1)), QString());
        QCOMPARE(PackageTree::FilePlaces(PackageTreeView::Nodes(tree)),
                 (QStringList{"/data/servicedata_1.qlm", "/devinfo.qlm"}));

        // The panel grows with the widest text.
        const int narrow = PackageTreeView::FitTreePanel(tree);
        // A filled tree needs more than 25; a 60-character text needs more still.
        QVERIFY(narrow > 25);
        file->setText(0, QString(60, u'w'));
        QVERIFY(PackageTreeView::FitTreePanel(tree) > narrow);
        tree.clear();
        // An empty tree fits in a width of zero.
        QCOMPARE(PackageTreeView::FitTreePanel(tree), 0);
    }
};

QTEST_MAIN(PackageTreeViewTest)
#include "PackageTreeViewTest.moc"
