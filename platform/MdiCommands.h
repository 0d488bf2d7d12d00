#pragma once
// The window commands both MDI programs share: tiling, minimising and
// arranging the sub-windows, the edit commands forwarded to the focused
// field, the hint convention of the language tables, and the small
// pictures of tool buttons that the style has none for.

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>

class QAction;
class QKeySequence;
class QMdiArea;
class QMdiSubWindow;

namespace tavo {

// Side by side (Qt::Vertical) or one above the other (Qt::Horizontal);
// minimised windows stay where they are.
void TileSubWindows(QMdiArea& area, Qt::Orientation orientation);
void MinimizeSubWindows(QMdiArea& area);
// Minimised windows in one row along the bottom edge.
void ArrangeMinimizedSubWindows(QMdiArea& area);
// The sub-window's system menu gives up the keys the frame's commands
// use: its Close takes Ctrl+W on Linux (X11: Ctrl+W alone), and a key that
// two commands share does nothing. A Close left without a key takes
// Ctrl+F4, unless the frame uses that too.
void LeaveKeysToFrame(QMdiSubWindow& sub, const QList<QKeySequence>& frameKeys);
// "cut", "copy" or "paste" on the focused widget, when it has one.
void ForwardToFocus(const char* member);

// A hint "short|long": the tool tip before "|", the status-bar text after
// it; a hint without "|" is both.
QString ShortHint(const QString& hint);
QString LongHint(const QString& hint);
void SetActionHint(QAction& action, const QString& hint);

// A 24-pixel picture with a glyph in white, round (TavoLight) or a square
// with rounded corners (TavoService).
enum class GlyphShape { Round, Square };
QIcon GlyphIcon(const QString& glyph, const QColor& colour, GlyphShape shape = GlyphShape::Round);

}  // namespace tavo
