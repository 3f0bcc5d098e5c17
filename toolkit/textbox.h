#pragma once
// Text boxes with the program's key-press rule: every typed character is
// offered to the box's filter first; a refused one is not inserted and the
// program beeps. Characters that the data files cannot store (outside
// Windows-1252) are refused the same way, typed or pasted.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>

#include "toolkit/toolkit.h"

namespace velmora {

// Gets the character code of a typed key (8 for backspace); true lets it through.
using KeyFilter = std::function<bool(char16_t code)>;

// Single-line box. Its maximum length limits only what the user types or
// pastes: a text the program puts in the box (a stored value) is shown and
// kept whole, however long, so that saving a record never cuts a field.
// (QLineEdit's own maximum length would cut it, so it is not used.)
class LineBox : public QLineEdit {
    Q_OBJECT
public:
    explicit LineBox(Toolkit& toolkit, QWidget* parent = nullptr);
    void setMaxLength(int length) { limit_ = length; }
    int maxLength() const { return limit_; }
    void setKeyFilter(KeyFilter filter) { filter_ = std::move(filter); }
    void setLocked(bool locked) { setReadOnly(locked); }
    bool isLocked() const { return isReadOnly(); }

signals:
    void lostFocus();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Undoes an edit of the user that the box cannot take, or cuts what it
    // inserted to the room left under the maximum length.
    void checkEdit(const QString& edited);

    Toolkit& toolkit_;
    KeyFilter filter_;
    int limit_ = 32767;
    QString accepted_;  // the text before the last edit, to undo a refused paste
};

// Multi-line box. Its text uses CR LF between lines, as the data files do.
class MemoBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MemoBox(Toolkit& toolkit, QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& text);
    void setKeyFilter(KeyFilter filter) { filter_ = std::move(filter); }
    void setLocked(bool locked) { setReadOnly(locked); }
    bool isLocked() const { return isReadOnly(); }

signals:
    void lostFocus();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    Toolkit& toolkit_;
    KeyFilter filter_;
};

// Whether the key press may go on to the box: runs the filter and the
// storable-character rule, and beeps when the character is refused.
bool offerTypedKey(Toolkit& toolkit, const KeyFilter& filter, QKeyEvent* event);

}  // namespace velmora
