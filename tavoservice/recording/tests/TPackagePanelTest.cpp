/*
 * Builds a page shaped like a data window, with a hidden panel5 that has its own layout left of a
 * stretching graph widget, and hands both to a TPackagePanel. It fills the panel's tree with a
 * folder and one long-named child. It then checks what ShowPackage does to the graph, panel5, the
 * group title, the serial text and panel5's width. Last, it checks that ShowServiceDataView
 * retitles the group, hides the tree and type label, and empties the tree.
 */
#include "tavoservice/recording/TPackagePanel.h"
#include "tavoservice/recording/PackageTree.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

using namespace tavoservice;

// The package part as it sits in a data window: Panel5 left of the graph.
class TPackagePanelTest : public QObject {
    Q_OBJECT
private slots:
    void packageShowsIdentityAndATreeThatFits()
    {
        QWidget page;
        auto* row = new QHBoxLayout(&page);
        auto* panel5 = new QWidget(&page);
        new QVBoxLayout(panel5);
        // panel5 starts hidden, so the later check proves that ShowPackage shows it.
        panel5->hide();
        auto* graph = new QWidget(&page);
        row->addWidget(panel5);
        // The stretch factor of 1 gives the graph all spare width, so panel5 gets only the width
        // the layout grants it.
        row->addWidget(graph, 1);
        page.resize(900, 500);
        // The page must be shown, since isVisible stays false for every child of an unshown
        // top-level widget.
        page.show();

        TPackagePanel panel(panel5, graph);
        auto* folder = new QTreeWidgetItem(panel.TreeView1(), {QStringLiteral("data")});
        new QTreeWidgetItem(folder, {QStringLiteral("servicedata_with_a_rather_long_name")});
        panel.TreeView1()->expandAll();

        // The graph is hidden first, so the check after ShowPackage proves the graph is shown
        // again.
        panel.HideGraph();
        QVERIFY(!graph->isVisible());
        panel.ShowPackage({QStringLiteral("Gerätetyp: X"), QStringLiteral("Serienummer: 7"), QStringLiteral("Datum: 1")}, 10);
        QVERIFY(graph->isVisible());
        QVERIFY(panel5->isVisible());
        QCOMPARE(panel.GroupBox5->title(), QStringLiteral("Servicepaketdaten"));
        QCOMPARE(panel.txtSerial->text(), QStringLiteral("Serienummer: 7"));
        // A width from before the tree was laid out is too small: the
        // panel still takes the widest node's room.
        QVERIFY(panel5->width() > panel.TreeView1()->columnWidth(0));

        panel.ShowServiceDataView(QByteArray("x"));
        QCOMPARE(panel.GroupBox5->title(), QStringLiteral("Servicedaten"));
        QVERIFY(!panel.TreeView1()->isVisible());
        QVERIFY(!panel.txtType->isVisible());
        QCOMPARE(panel.TreeView1()->topLevelItemCount(), 0);
    }
};

QTEST_MAIN(TPackagePanelTest)
#include "TPackagePanelTest.moc"
