/*
 * Supplies the Toolkit parts that need no dialog: screen measures and the folders. Conversions and
 * text sizes both go through the virtual logicalDpiX and logicalDpiY, so overriding those changes
 * them together.
 */
#include "toolkit/toolkit.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <cmath>

#include "store/folderaccess.h"

namespace velmora {

double Toolkit::logicalDpiX() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

double Toolkit::logicalDpiY() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

QString Toolkit::programFolder() { return executableFolder(); }

// Without a folder set by setDataFolder, each call builds a new one from the application folder
// and does not keep it.
DataFolder Toolkit::dataFolder() { return dataFolder_ ? *dataFolder_ : DataFolder(applicationFolder()); }

// At 96 dpi, 1440 twips give 96 pixels and 100 twips give 6.67, rounded to 7.
int Toolkit::twipsToPixelsX(double twips) const { return int(std::lround(twips * logicalDpiX() / 1440.0)); }
int Toolkit::twipsToPixelsY(double twips) const { return int(std::lround(twips * logicalDpiY() / 1440.0)); }

double Toolkit::textWidthTwips(const QFont& font, const QString& text) const {
    const QFontMetricsF metrics(font);
    double widest = 0;
    // Only CR LF splits lines; the widest line decides.
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest * 1440.0 / logicalDpiX();
}

double Toolkit::textHeightTwips(const QFont& font, const QString& text) const {
    const QFontMetricsF metrics(font);
    const qsizetype lines = text.count(QStringLiteral("\r\n")) + 1;
    return double(lines) * metrics.height() * 1440.0 / logicalDpiY();
}

}  // namespace velmora
