#pragma once
// What the windows that list records beside a form of one record share (the
// dog register and the two litter windows): the three states of the form, the
// list changes the program makes without running the user's selection, the
// question before a deletion, the date box put in its stored form when it is
// left, and the way back from the pedigree window.
#include <QList>

#include "toolkit/pedigreeopener.h"
#include "toolkit/form.h"

class QListWidget;
class QPushButton;

namespace velmora {

class LineBox;

// Typed keys a date box takes: digits, "/" and backspace (07/03/83).
bool dateKey(char16_t code);
// Every typed character but "~", which marks records in the data files.
bool noTilde(char16_t code);

class ListForm : public Form, public PedigreeOpener {
    Q_OBJECT
public:
    // Idle: nothing shown, only adding possible. Adding: a new record is typed.
    // Selected: a record of the list is shown and may be changed or deleted.
    enum class FormState { Idle, Adding, Selected };
    FormState formState() const { return state_; }

    // Back from the pedigree window: takes input again, focus on the accept
    // button, or on the list when that button is disabled.
    void pedigreeClosed() override;

protected:
    using Form::Form;

    // The controls each state enables and disables.
    struct Controls {
        QListWidget* list = nullptr;
        QPushButton* accept = nullptr;
        QPushButton* add = nullptr;
        QPushButton* remove = nullptr;
        QPushButton* pedigree = nullptr;
        QList<QWidget*> form;  // the boxes, labels and other controls of one record
    };
    void setControls(Controls controls) { controls_ = std::move(controls); }

    // The form disabled with the accept, delete and pedigree buttons; adding
    // enabled (and given the focus, unless told not to). The list's highlight
    // is cleared by the program.
    void enterIdle(bool focusAdd = true);
    // The form enabled for a new record; adding disabled.
    void enterAdding();
    // The form enabled for the record shown; delete and pedigree enabled,
    // adding disabled.
    void enterSelected();

    // Runs a change of the list made by the program: the selection it makes
    // is not the user's and runs no action.
    template <typename Change>
    void changeListByProgram(Change change) {
        const bool before = listByProgram_;
        listByProgram_ = true;
        change();
        listByProgram_ = before;
    }
    bool listChangedByProgram() const { return listByProgram_; }
    void clearListSelection();

    // "¿Esta seguro que desea borrar <name>?", Yes or No.
    bool confirmDeletion(const QString& name);

    // Rewrites a date box's text as dd/mm/yy when it reads as a date.
    static void normalizeDateBox(LineBox* box);

private:
    Controls controls_;
    FormState state_ = FormState::Idle;
    bool listByProgram_ = false;
};

}  // namespace velmora
