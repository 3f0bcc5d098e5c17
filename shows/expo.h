#pragma once
// The shows notebook: one free text about dog shows, read-only until
// "&Editar", saved whenever the window is left. "&Volver" only hides the
// window, so a notebook left editable opens editable again.
#include <QPushButton>

#include "store/datafile.h"
#include "toolkit/form.h"
#include "toolkit/textbox.h"

namespace velmora {

class Principal;

class Expo : public Form {
    Q_OBJECT
public:
    explicit Expo(Principal& principal);

    // Puts the text of "Expo.dat" into Text1 (the file and the data folder
    // are created when missing). A failure is told to the user and leaves
    // Text1 as it was; the window must then not be shown, or leaving it
    // would overwrite a file it could not read.
    bool loadText();

    MemoBox* Text1 = nullptr;
    QPushButton* Command1 = nullptr;  // "&Editar"
    QPushButton* Command2 = nullptr;  // "&Volver"

protected:
    void closedByUser() override;

private:
    void edit();
    // Leaving saves first: "&Volver" then hides the window, the title bar
    // unloads it. When the text cannot be saved the user is told and the
    // window stays open with the text, to be copied or saved again.
    bool save();
    void back();
    void saveAtExit();

    Principal& principal_;
};

}  // namespace velmora
