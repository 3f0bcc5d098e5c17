#pragma once
// A tip (tooltip) that shows its text as written. Qt takes a tip that looks
// like a page (a tag such as <img src="...">) as one, and reads the files its
// pictures name; tips quoting what a data file holds go through this.
#include <QString>
#include <QTextDocument>

namespace velmora {

inline QString plainTip(const QString& text) {
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text) : text;
}

}  // namespace velmora
