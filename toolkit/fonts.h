#pragma once
// The windows name the fonts "MS Sans Serif", "Arial" and "Courier New"; on
// this platform they are drawn with the metric-stable Liberation fonts.
#include <QFont>

namespace velmora {

enum class Face { MsSansSerif, Arial, CourierNew };

QString familyFor(Face face);
QFont uiFont(Face face, double points, bool bold = false, bool italic = false);
// The font every control uses unless its window says otherwise: "MS Sans Serif" 8 pt.
QFont defaultFont();
// Maps the three names to Liberation families for any code that asks by name.
void installFontSubstitutions();

}  // namespace velmora
