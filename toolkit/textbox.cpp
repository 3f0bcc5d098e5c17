#include "toolkit/textbox.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>

#include "store/codec.h"

namespace velmora {

bool offerTypedKey(Toolkit& toolkit, const KeyFilter& filter, QKeyEvent* event) {
    // Alt with a letter is an access key. When no enabled control takes it
    // (a disabled button's key, say) it reaches the box; it never types.
    // (AltGr, which types characters, does not set Alt here.)
    if ((event->modifiers() & Qt::AltModifier) && !(event->modifiers() & Qt::ControlModifier) &&
        !event->text().isEmpty() && event->text().front().isPrint()) {
        toolkit.beep();
        return false;
    }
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
    // The text as it stands now: the box may announce a change after an edit
    // was already undone.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (isStorable(text())) accepted_ = text();
    });
    connect(this, &QLineEdit::textEdited, this, &LineBox::checkEdit);
}

void LineBox::checkEdit(const QString& edited) {
    if (!isStorable(edited)) {  // a paste or drop of characters the files cannot hold
        setText(accepted_);
        toolkit_.beep();
        return;
    }
    const QString& before = accepted_;
    if (edited.size() <= limit_ || edited.size() <= before.size()) {
        accepted_ = edited;
        return;
    }
    // What the edit put in: the edited text less what it kept of the start and
    // the end of the text before it.
    qsizetype head = 0;
    while (head < before.size() && head < edited.size() && before[head] == edited[head]) ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < edited.size() - head &&
           before[before.size() - 1 - tail] == edited[edited.size() - 1 - tail])
        ++tail;
    const qsizetype removed = before.size() - head - tail;
    const qsizetype room = std::max<qsizetype>(0, limit_ - (before.size() - removed));
    const QString inserted = edited.mid(head, edited.size() - head - tail).left(room);
    if (inserted.isEmpty() && removed == 0) {
        // Typing into a full box: refused, as the box's limit says.
        const int cursor = int(head);
        setText(before);
        setCursorPosition(cursor);
        return;
    }
    const QString kept = before.left(head) + inserted + before.right(tail);
    setText(kept);
    setCursorPosition(int(head + inserted.size()));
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
