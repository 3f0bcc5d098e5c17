#pragma once
// Texts shown as written. Qt takes a label's, a tip's or a chart's text that
// looks like a page (a tag such as <img src="...">) as one, and reads the
// files its pictures name: /dev/zero fills the memory, a FIFO stops the
// program. So every window keeps this rule for whatever quotes a name, a
// path, or any text read from a file or typed by the user:
// - a QLabel that may quote one: setTextFormat(Qt::PlainText);
// - a tip (setToolTip of a widget or of a list's, a table's or a tree's item,
//   QToolTip::showText): plainTip(text);
// - where the program's own formatting is wanted (a label in Qt::RichText,
//   a QTextDocument's HTML): each quoted part through QString::toHtmlEscaped();
//   Qt Charts reads its titles and its legend always as pages: pageText(text).
// Messages (Toolkit::message) and the progress's text are plain already, and
// so are window captions, buttons, tabs and what a list, a table or a tree
// shows in its cells (only their tips are not).
#include <QString>
#include <QTextDocument>

namespace velmora {

// A tip that shows its text as written.
inline QString plainTip(const QString& text) {
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text) : text;
}

// Text for a place that always reads a page (Qt Charts' titles and legends):
// shown as written, and still a page, so that its tip reads as written too.
inline QString pageText(const QString& text) {
    return text.isEmpty() ? text : QStringLiteral("<span>%1</span>").arg(text.toHtmlEscaped());
}

}  // namespace velmora
