#pragma once
// A window of the program: a top-level widget of a fixed size given in twips,
// centred on the screen, whose controls are placed in twips. It is shown owned
// by the window that opens it (toolkit/ownership.h), which the window manager
// then keeps under it.
//
// Names. Windows and their controls keep the short names the program's window
// layouts give them (`Perros`, `Criasp`, `Text1`, `Command4`, `List1`,
// `padre`, `frmAbout`): the tests find controls by these object names, the
// end-to-end script and the manual refer to them, and anyone comparing a
// window with its layout reads the same names. Each control member carries a
// comment with its caption or what it holds. Controls are public pointers so
// that tests can drive them; a window's own state is private, and what tests
// read of it is exposed read-only.
#include <QWidget>

#include "store/datafile.h"
#include "toolkit/toolkit.h"

namespace velmora {

class Form : public QWidget {
    Q_OBJECT
public:
    // size in twips is the client area; fixed border without minimize/maximize.
    Form(Toolkit& toolkit, const QString& caption, int widthTwips, int heightTwips);

    Toolkit& toolkit() const { return toolkit_; }
    // The data folder: "Perros" in the application folder the toolkit was given.
    DataFolder dataFolder() const { return toolkit_.dataFolder(); }

    // Places a control at left,top (twips, relative to its parent widget); a
    // width or height of 0 keeps the control's natural size (labels sized to their caption).
    void place(QWidget* control, int left, int top, int width = 0, int height = 0) const;
    void centerOnScreen();

    // Shows the window, not modal, owned by the window that opens it.
    void showOwnedBy(QWidget* owner);

    // Closes the window and forgets it: no close action runs, the object is deleted later.
    void unload();
    bool isUnloading() const { return unloading_; }

signals:
    void unloaded();
    // The window is done and gives control back to whoever opened it ("&Volver",
    // or the title bar where that is the same). The opener then unloads it.
    void returned();

protected:
    // For a window of the program's own that is not of fixed size: the user
    // may resize and maximize it; it starts at the size given in
    // twips (within the screen), centred, and never gets smaller than the
    // least size.
    void makeResizable(int widthTwips, int heightTwips, int leastWidthTwips, int leastHeightTwips);
    // What closing with the title-bar button does; by default the window just closes.
    virtual void closedByUser() { unload(); }
    void closeEvent(QCloseEvent* event) override;
    // Brought forward while it waits on a window it opened (the register while
    // its pedigree is open), it hands the keyboard to that window.
    void changeEvent(QEvent* event) override;

private:
    Toolkit& toolkit_;
    bool unloading_ = false;
};

}  // namespace velmora
