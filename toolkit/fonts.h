#pragma once
// The windows name the fonts "MS Sans Serif", "Arial" and "Courier New"; on
// this platform they are drawn with the metric-stable Liberation fonts.
#include <QFont>

class QWidget;

namespace velmora {

enum class Face { MsSansSerif, Arial, CourierNew };

QString familyFor(Face face);
QFont uiFont(Face face, double points, bool bold = false, bool italic = false);
// The font every control uses unless its window says otherwise: "MS Sans Serif" 8 pt.
QFont defaultFont();
// Maps the three names to Liberation families for any code that asks by name.
void installFontSubstitutions();

// The width, in pixels, that a window needs for the window manager to show its
// title whole: the title in a title bar's bold font (as large as the common
// desktops draw it), and room for the window's icon and its three buttons.
int titleBarWidth(const QString& title);
// Makes a dialog at least that wide for its title.
void fitTitle(QWidget* dialog);

}  // namespace velmora
