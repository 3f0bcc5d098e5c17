#pragma once
// Access letters of menus: every entry of a menu bar and every item of a
// menu (its own items, not those of its submenus) must have a letter ("&")
// that no other entry of the same bar or menu uses. The letters are read as
// the toolkit reads them (QKeySequence::mnemonic), so "&Crías" is Alt+C and
// "A&yuda" Alt+Y.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

namespace velmora::testing {

// What is wrong with the letters of one list of entries ("Archivo" names it
// in the messages): an entry without a letter, two entries sharing one.
inline QStringList accessLetterProblems(const QString& where, const QList<QAction*>& actions) {
    QStringList problems;
    QMap<int, QString> taken;  // the letter's key -> the entry that has it
    for (const QAction* action : actions) {
        if (action->isSeparator() || action->text().isEmpty()) continue;
        const QString text = action->text();
        const QKeySequence letter = QKeySequence::mnemonic(text);
        if (letter.isEmpty()) {
            problems << QStringLiteral("%1: «%2» has no access letter").arg(where, text);
            continue;
        }
        const int key = letter[0].toCombined();
        if (taken.contains(key))
            problems << QStringLiteral("%1: «%2» and «%3» share %4")
                            .arg(where, taken.value(key), text, letter.toString());
        else
            taken.insert(key, text);
    }
    return problems;
}

inline QString menuName(const QMenu* menu) {
    return menu->title().isEmpty() ? menu->objectName() : menu->title();
}

// Every menu of the window: those of its menu bars, their submenus however
// deep, and any other menu built as its child (a context menu).
inline QList<const QMenu*> menusOf(const QWidget* window) {
    QList<const QMenu*> found;
    QList<const QMenu*> waiting;
    for (const QMenuBar* bar : window->findChildren<QMenuBar*>())
        for (const QAction* action : bar->actions())
            if (action->menu()) waiting << action->menu();
    for (const QMenu* menu : window->findChildren<QMenu*>()) waiting << menu;
    while (!waiting.isEmpty()) {
        const QMenu* menu = waiting.takeFirst();
        if (found.contains(menu)) continue;
        found << menu;
        for (const QAction* action : menu->actions())
            if (action->menu()) waiting << action->menu();
    }
    return found;
}

// What is wrong with the letters of every menu bar and menu of the window.
inline QStringList accessLetterProblems(const QWidget* window) {
    QStringList problems;
    for (const QMenuBar* bar : window->findChildren<QMenuBar*>())
        problems << accessLetterProblems(QStringLiteral("the menu bar"), bar->actions());
    for (const QMenu* menu : menusOf(window))
        problems << accessLetterProblems(menu->title().isEmpty() ? menu->objectName() : menu->title(),
                                         menu->actions());
    return problems;
}

// The access letters of a window's own controls: its buttons, the labels that
// name a box, its tabs; each letter with the captions that have it.
inline QMap<QChar, QStringList> controlLetters(const QWidget* window) {
    QMap<QChar, QStringList> owners;
    const auto note = [&](const QString& text) {
        for (qsizetype at = text.indexOf(u'&'); at >= 0 && at + 1 < text.size(); at = text.indexOf(u'&', at + 2))
            if (text[at + 1] != u'&') {
                owners[text[at + 1].toLower()] << text;
                return;
            }
    };
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) note(button->text());
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy()) note(label->text());
    for (const QTabWidget* tabs : window->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i) note(tabs->tabText(i));
    return owners;
}

}  // namespace velmora::testing
