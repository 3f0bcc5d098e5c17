#pragma once
// The tip (tooltip) of a list's cell as the window shows it: asked for as the
// window system asks when the mouse rests there, then read as the tip label
// reads it (a text that looks like a page is drawn as one, and the files its
// pictures name are read while it is laid out).
#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

namespace velmora::testing {

// Shows the tip of the cell and gives its text as the user reads it (empty
// when no tip is shown); the tip is hidden again.
inline QString tipShownAt(QAbstractItemView* view, const QModelIndex& index) {
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &help);
    if (!QToolTip::isVisible()) return {};
    const QString tip = QToolTip::text();
    QToolTip::hideText();
    QTextDocument shown;
    if (Qt::mightBeRichText(tip)) shown.setHtml(tip);
    else shown.setPlainText(tip);
    return shown.toPlainText();
}

}  // namespace velmora::testing
