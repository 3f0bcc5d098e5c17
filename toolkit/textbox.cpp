#include "toolkit/textbox.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>

#include "store/codec.h"

namespace velmora {

bool offerTypedKey(Toolkit& toolkit, const KeyFilter& filter, QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab ||
        event->key() == Qt::Key_Escape)
        return true;  // editing and navigation keys, not typed characters
    const QString typed = event->text();
    if (typed.isEmpty()) return true;
    const char16_t code = event->key() == Qt::Key_Backspace ? u'\b' : typed.front().unicode();
    bool accepted = !filter || filter(code);
    if (accepted && code >= 0x20 && !isStorable(typed)) accepted = false;
    if (!accepted) toolkit.beep();
    return accepted;
}

LineBox::LineBox(Toolkit& toolkit, QWidget* parent) : QLineEdit(parent), toolkit_(toolkit) {
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (isStorable(text)) accepted_ = text;
    });
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!isStorable(text)) {  // a paste or drop of characters the files cannot hold
            setText(accepted_);
            toolkit_.beep();
        }
    });
}

void LineBox::keyPressEvent(QKeyEvent* event) {
    if (!isReadOnly() && !offerTypedKey(toolkit_, filter_, event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LineBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    emit lostFocus();
}

MemoBox::MemoBox(Toolkit& toolkit, QWidget* parent) : QPlainTextEdit(parent), toolkit_(toolkit) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

QString MemoBox::text() const {
    // The raw text: the plain-text export would turn no-break spaces into
    // ordinary ones and so change what the user stored.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text;
}

void MemoBox::setText(const QString& text) {
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setPlainText(plain);
}

void MemoBox::keyPressEvent(QKeyEvent* event) {
    if (!isReadOnly() && !offerTypedKey(toolkit_, filter_, event)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MemoBox::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    emit lostFocus();
}

bool MemoBox::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText() && QPlainTextEdit::canInsertFromMimeData(source);
}

void MemoBox::insertFromMimeData(const QMimeData* source) {
    if (!isStorable(source->text())) {
        toolkit_.beep();
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace velmora
