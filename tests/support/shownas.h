#pragma once
// What the user is shown of a text Qt may take for a page (an <img> naming a
// file, <b>): a tip as Qt shows it, which is a page when it reads as one; a
// label, a tip on the screen, as a screen reader reads it, which is what is
// drawn.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QDir>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

namespace velmora::testing {

// The words a tip given as `tip` shows.
inline QString shownTip(const QString& tip) {
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument page;
    page.setHtml(tip);
    return page.toPlainText();
}

// What a screen reader reads of a widget (of a label: its words as drawn).
inline QString readerText(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// The words of the tip on the screen, as drawn; empty when none is shown.
inline QString tipOnTheScreen() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible()) {
            (void)w->grab();  // laid out and drawn
            return readerText(w);
        }
    return {};
}

// The words of a list's cell's tip as drawn on the screen, asked for as the
// window system asks when the mouse rests there; empty when none is shown.
// The tip is hidden again.
inline QString tipOfCell(QAbstractItemView* view, const QModelIndex& index) {
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &help);
    const QString words = tipOnTheScreen();
    QToolTip::hideText();
    return words;
}

// Runs in the folder given while it lives: a picture named without a folder
// (<img src="TUBO.PNG">, upper-cased as the program stores names) is looked
// for there.
class InFolder {
public:
    explicit InFolder(const QString& folder) : before_(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~InFolder() { QDir::setCurrent(before_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    QString before_;
};

}  // namespace velmora::testing
