#include "toolkit/fonts.h"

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
