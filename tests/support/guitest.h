#pragma once
// Start-up shared by the window tests: the offscreen platform, the program's
// fonts and Qt's Spanish texts, as the program itself sets them.
#include <QApplication>
#include <QTest>
#include <QTranslator>

#include "app/startup.h"
#include "pedigree/pedigree.h"
#include "toolkit/fonts.h"

namespace velmora::testing {

inline void initGuiTest() {
    initResources();
    installFontSubstitutions();
    QApplication::setFont(defaultFont());
    static QTranslator spanish;
    loadSpanishTranslations(*qApp, spanish);
}

// Types the text into the widget key by key, as a user would; unlike
// QTest::keyClicks it also types characters outside ASCII ("Ñ", "€", "犬").
inline void typeText(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const Qt::Key key = u == u'\n' || u == u'\r' ? Qt::Key_Return
                            : u < 0x80            ? Qt::Key(QChar(u).toUpper().unicode())
                                                  : Qt::Key_unknown;
        const QString typed = key == Qt::Key_Return ? QStringLiteral("\r") : QString(c);
        QTest::sendKeyEvent(QTest::Click, widget, key, typed, Qt::NoModifier);
    }
}

// The pedigree window on screen (opened from a register or litter window), if one is.
inline Pedigree* shownPedigree() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<Pedigree*>(w); p && p->isVisible() && !p->isUnloading()) return p;
    return nullptr;
}

}  // namespace velmora::testing
