/*
 * Tests LeaveKeysToFrame. Afterwards no action in a sub-window's system menu keeps a key the frame
 * uses, and Close keeps Ctrl+F4 unless the frame takes that key too. Each case builds a fresh main
 * window with an MDI area and one sub-window, and sets Close's keys to those a platform might
 * give. Where Close ends up with Ctrl+F4, the test presses it to show that it closes the
 * sub-window.
 */
#include "platform/MdiCommands.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTest>

using namespace tavo;

namespace {

// Close is found as the first system-menu action that has any shortcut.
QAction* CloseEntry(QMdiSubWindow& sub)
{
    for (QAction* a : sub.systemMenu()->actions())
        if (!a->shortcuts().isEmpty())
            return a;
    return nullptr;
}

const QKeySequence CtrlW(Qt::CTRL | Qt::Key_W);
const QKeySequence CtrlF4(Qt::CTRL | Qt::Key_F4);

}  // namespace

class MdiCommandsTest : public QObject {
    Q_OBJECT
private slots:
    // The frame's keys leave the sub-window's system menu; its Close keeps a
    // key of its own, Ctrl+F4, where the platform gave it only Ctrl+W (as
    // X11 does), unless the frame takes that one too.
    void subWindowsLeaveTheFramesKeys()
    {
        const struct {
            const char* name;
            QList<QKeySequence> platformCloseKeys;
            QList<QKeySequence> frameKeys;
            QList<QKeySequence> closeKeys;  // what Close takes then
        } cases[] = {
            {"Close with Ctrl+W alone", {CtrlW}, {CtrlW, QKeySequence(Qt::Key_F4)}, {CtrlF4}},
            {"Close with Ctrl+F4 and Ctrl+W", {CtrlF4, CtrlW}, {CtrlW}, {CtrlF4}},
            {"keys the frame does not use", {CtrlW}, {QKeySequence(Qt::CTRL | Qt::Key_T)}, {CtrlW}},
            {"the frame takes Ctrl+F4 as well", {CtrlF4, CtrlW}, {CtrlW, CtrlF4}, {}},
        };
        for (const auto& c : cases) {
            QMainWindow frame;
            auto* area = new QMdiArea;
            frame.setCentralWidget(area);
            auto* field = new QLineEdit;
            QMdiSubWindow* sub = area->addSubWindow(field);
            QAction* close = CloseEntry(*sub);
            QVERIFY2(close, c.name);
            // This replaces the keys the style gave, so every case starts from the same known
            // keys.
            close->setShortcuts(c.platformCloseKeys);

            LeaveKeysToFrame(*sub, c.frameKeys);
            QVERIFY2(close->shortcuts() == c.closeKeys, c.name);
            // No system-menu action at all, not only Close, may keep one of the frame's keys.
            for (const QAction* a : sub->systemMenu()->actions())
                for (const QKeySequence& k : a->shortcuts())
                    QVERIFY2(!c.frameKeys.contains(k), c.name);

            if (c.closeKeys.contains(CtrlF4)) {
                frame.show();
                frame.activateWindow();
                // Key presses reach the field only once the window is active.
                QVERIFY(QTest::qWaitForWindowActive(&frame));
                // With WA_DeleteOnClose, closing deletes the sub-window, so alive turning null
                // shows that Close ran.
                sub->setAttribute(Qt::WA_DeleteOnClose);
                QPointer<QMdiSubWindow> alive(sub);
                field->setFocus();
                QTest::keySequence(field, CtrlF4);
                QVERIFY2(QTest::qWaitFor([&] { return alive.isNull(); }), c.name);
            }
        }
    }
};

// The .moc include below is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(MdiCommandsTest)
#include "MdiCommandsTest.moc"
