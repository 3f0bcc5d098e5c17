#include "toolkit/fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QWidget>

namespace velmora {

QString familyFor(Face face) {
    switch (face) {
        case Face::MsSansSerif:
        case Face::Arial:
            return QStringLiteral("Liberation Sans");
        case Face::CourierNew:
            return QStringLiteral("Liberation Mono");
    }
    // Reached only by a value outside the enumerators.
    return QStringLiteral("Liberation Sans");
}

QFont uiFont(Face face, double points, bool bold, bool italic) {
    QFont font(familyFor(face));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

QFont defaultFont() { return uiFont(Face::MsSansSerif, 8); }

void installFontSubstitutions() {
#ifdef Q_OS_WIN
    // Windows has no Liberation fonts of its own: they travel with the
    // program, in "fonts" beside it, so that texts measure as on Debian.
    const QDir fonts(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    for (const QString& file : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(fonts.filePath(file));
#endif
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
}

int titleBarWidth(const QString& title) {
    // GNOME draws titles in 11 pt bold, KDE and Openbox smaller.
    constexpr int kIconAndButtons = 160;
    return QFontMetrics(uiFont(Face::Arial, 11, true)).horizontalAdvance(title) + kIconAndButtons;
}

void fitTitle(QWidget* dialog) {
    const int needed = titleBarWidth(dialog->windowTitle());
    if (dialog->minimumWidth() < needed) dialog->setMinimumWidth(needed);
    if (dialog->width() < needed) dialog->resize(needed, dialog->height());
}

}  // namespace velmora
