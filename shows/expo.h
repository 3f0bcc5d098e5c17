#pragma once
// The shows notebook: one free text about dog shows, read-only until
// "&Editar", saved whenever the window is left. "&Volver" only hides the
// window, so a notebook left editable opens editable again.
#include <QPushButton>

#include "store/notebookfile.h"
#include "toolkit/form.h"
#include "toolkit/textbox.h"

namespace velmora {

class Expo : public Form {
    Q_OBJECT
public:
    explicit Expo(Toolkit& toolkit);

    // Puts the text of "Expo.dat" into Text1 (the file and the data folder
    // are created when missing). A failure is told to the user and leaves
    // Text1 as it was; the window must then not be shown, or leaving it
    // would overwrite a file it could not read.
    bool loadText(QWidget* messageParent = nullptr);

    // The line put between the user's text and the text another program left
    // in the file, when both are kept.
    static QString otherTextLine();

    MemoBox* Text1 = nullptr;  // the notebook's text, locked until "&Editar"
    QPushButton* Command1 = nullptr;  // "&Editar"
    QPushButton* Command2 = nullptr;  // "&Volver"

signals:
    // "&Volver": the text is saved and the window hidden, still loaded.
    void hidden();

protected:
    void closedByUser() override;
    void showEvent(QShowEvent* event) override;

private:
    void edit();
    // Leaving saves first: "&Volver" then hides the window, the title bar
    // unloads it. When the text cannot be saved the user is told and the
    // window stays open with the text, to be copied or saved again.
    bool save();
    // A save refused because another program changed the file meanwhile.
    // True when the window may go: nothing was typed, so the file's new text
    // simply stands. Otherwise both texts are kept in the box, the user's
    // first, and the window stays: the next save is the user's decision.
    bool keepBothTexts();
    void back();
    void saveAtExit();

    NotebookFile file_;
    // The text as the file held it when last read or saved: what the user
    // typed is what differs from it.
    QString stored_;
    // Shown from the main window and not yet left: the end of the program saves it.
    bool open_ = false;
    // Why the notebook cannot be saved (a read-only file or data folder); Ok when it can.
    IoResult readOnly_;
};

}  // namespace velmora
