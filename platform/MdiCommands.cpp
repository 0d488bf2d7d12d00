/*
 * Free functions acting on a QMdiArea, a sub-window's system menu, actions and icons; they keep no
 * state and need no particular call order.
 */
#include "platform/MdiCommands.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>

#include <algorithm>

namespace tavo {

void TileSubWindows(QMdiArea& area, Qt::Orientation orientation)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : area.subWindowList())
        if (!sub->isMinimized())
            windows << sub;
    if (windows.isEmpty())
        return;
    const QRect r = area.viewport()->rect();
    const int count = static_cast<int>(windows.size());
    // Integer division splits the viewport: height 100 and three windows give tops 0, 33 and 66,
    // each 33 pixels high.
    for (int i = 0; i < count; ++i) {
        // showNormal comes first so that a maximised window takes the geometry.
        windows[i]->showNormal();
        if (orientation == Qt::Horizontal)
            windows[i]->setGeometry(0, i * r.height() / count, r.width(), r.height() / count);
        else
            windows[i]->setGeometry(i * r.width() / count, 0, r.width() / count, r.height());
    }
}

void MinimizeSubWindows(QMdiArea& area)
{
    for (QMdiSubWindow* sub : area.subWindowList())
        sub->showMinimized();
}

void ArrangeMinimizedSubWindows(QMdiArea& area)
{
    int x = 0;
    const int bottom = area.viewport()->height();
    // Windows go left to right in the area's list order, with their bottom edges on the viewport's
    // bottom.
    for (QMdiSubWindow* sub : area.subWindowList()) {
        if (!sub->isMinimized())
            continue;
        sub->move(x, bottom - sub->height());
        x += sub->width();
    }
}

void LeaveKeysToFrame(QMdiSubWindow& sub, const QList<QKeySequence>& frameKeys)
{
    const QMenu* menu = sub.systemMenu();
    if (!menu)
        return;
    const QList<QKeySequence> closeKeys = QKeySequence::keyBindings(QKeySequence::Close);
    const QKeySequence mdiClose(Qt::CTRL | Qt::Key_F4);
    for (QAction* a : menu->actions()) {
        QList<QKeySequence> kept = a->shortcuts();
        // Whether this is a Close action is decided before its keys are removed, since afterwards
        // its close keys may be gone.
        const bool closes = std::any_of(kept.begin(), kept.end(),
                                        [&closeKeys](const QKeySequence& k) { return closeKeys.contains(k); });
        // removeIf returns how many keys it dropped; an action that loses none is left untouched.
        if (kept.removeIf([&frameKeys](const QKeySequence& k) { return frameKeys.contains(k); }) == 0)
            continue;
        // X11 gives Close Ctrl+W alone: the window keeps MDI's Ctrl+F4.
        if (closes && kept.isEmpty() && !frameKeys.contains(mdiClose))
            kept << mdiClose;
        a->setShortcuts(kept);
    }
}

void ForwardToFocus(const char* member)
{
    // Calls the slot by name on the focused widget; without a focused widget nothing happens.
    if (QWidget* focus = QApplication::focusWidget())
        QMetaObject::invokeMethod(focus, member);
}

QString ShortHint(const QString& hint) { return hint.section(u'|', 0, 0); }

// Everything after the first '|' is the long part: 'Open|Opens a file' gives tool tip 'Open' and
// status text 'Opens a file'.
QString LongHint(const QString& hint) { return hint.contains(u'|') ? hint.section(u'|', 1) : hint; }

void SetActionHint(QAction& action, const QString& hint)
{
    action.setToolTip(ShortHint(hint));
    action.setStatusTip(LongHint(hint));
}

QIcon GlyphIcon(const QString& glyph, const QColor& colour, GlyphShape shape)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour.darker(150));
    p.setBrush(colour);
    // The 21-pixel outline leaves 1.5 pixels on each side for the pen, which is drawn in a darker
    // shade of colour.
    const QRectF outline(1.5, 1.5, 21, 21);
    if (shape == GlyphShape::Round)
        p.drawEllipse(outline);
    else
        p.drawRoundedRect(outline, 4, 4);
    QFont f = p.font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

}  // namespace tavo
