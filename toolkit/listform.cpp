/*
 * Switches a record form between its three states by enabling and disabling the controls given
 * through setControls, which must therefore be called first. The list is cleared under the
 * listByProgram_ flag, so that selection handlers can tell the program's changes from the user's.
 */
#include "toolkit/listform.h"

#include <QListWidget>
#include <QPushButton>

#include "store/dates.h"
#include "toolkit/textbox.h"

namespace velmora {

bool dateKey(char16_t code) { return (code >= u'0' && code <= u'9') || code == u'/' || code == 8; }

bool noTilde(char16_t code) { return code != u'~'; }

void ListForm::enterIdle(bool focusAdd) {
    state_ = FormState::Idle;
    for (QWidget* control : controls_.form) control->setEnabled(false);
    // The accept button is switched off here, but neither enterAdding nor enterSelected switches
    // it on by name; pedigreeClosed reads its state to decide where the focus goes.
    for (QPushButton* button : {controls_.accept, controls_.remove, controls_.pedigree}) button->setEnabled(false);
    controls_.add->setEnabled(true);
    if (focusAdd) controls_.add->setFocus();
    clearListSelection();
}

void ListForm::enterAdding() {
    state_ = FormState::Adding;
    clearListSelection();
    for (QWidget* control : controls_.form) control->setEnabled(true);
    controls_.add->setEnabled(false);
}

void ListForm::enterSelected() {
    state_ = FormState::Selected;
    for (QWidget* control : controls_.form) control->setEnabled(true);
    controls_.remove->setEnabled(true);
    controls_.pedigree->setEnabled(true);
    controls_.add->setEnabled(false);
}

void ListForm::clearListSelection() {
    // A highlight left over an empty form would say a record is shown, and a
    // click on it would not show it again.
    changeListByProgram([this] {
        controls_.list->clearSelection();
        // clearSelection alone removes the highlight but keeps the current row, so the row has to
        // be reset as well.
        controls_.list->setCurrentRow(-1, QItemSelectionModel::Clear);
    });
}

bool ListForm::confirmDeletion(const QString& name) {
    const QString question = QStringLiteral("¿Esta seguro que desea borrar ") + name + u'?';
    return toolkit().message(this, question, MessageIcon::Question, MessageButtons::YesNo) == MessageAnswer::Yes;
}

void ListForm::normalizeDateBox(LineBox* box) {
    const QString date = normalizeDate(box->text());
    // Text already in the stored form is left alone, so the box gets no needless change.
    if (date != box->text()) box->setText(date);
}

void ListForm::pedigreeClosed() {
    setEnabled(true);
    activateWindow();
    if (controls_.accept->isEnabled())
        controls_.accept->setFocus();
    else
        controls_.list->setFocus();
}

}  // namespace velmora
