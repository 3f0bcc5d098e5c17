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

class QAbstractButton;

#include "store/datafile.h"
#include "toolkit/toolkit.h"

namespace velmora {

class Form : public QWidget {
    Q_OBJECT
public:
    // size in twips is the client area; fixed border without minimize/maximize.
    Form(Toolkit& toolkit, const QString& caption, int widthTwips, int heightTwips);
    // The controls are deleted with their signals blocked: a box that loses
    // the keyboard as the window goes (editingFinished) must not call into
    // the window's own part, which is already gone by then.
    ~Form() override;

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

    // Keys of the windows beyond the program's original window layouts (the
    // inbreeding window, the kennel's data, the certificate, and every window
    // added since): each calls both in its constructor. The original windows
    // (the register, the pedigree, the litters, the notebook, the about
    // window) call neither and keep their own keys.
    //
    // F1 opens the manual (Toolkit::showHelp) at the window's own section:
    // the id of a heading of docs/ayuda.html, "certificado" for
    // <h2 id="certificado">. Wherever the keyboard is in the window.
    void setHelpAnchor(const QString& anchor);
    const QString& helpAnchor() const { return helpAnchor_; }
    // A "?" button that opens the manual at the window's section, for the
    // window to place where it fits (beside its other buttons).
    QAbstractButton* makeHelpButton(QWidget* parent);
    // Escape closes the window as its title-bar button does (closedByUser:
    // a window with changes not saved asks first), as a dialog closes: when
    // the control that has the keyboard does not use Escape itself (an open
    // list, a chart with a box chosen).
    void setClosesOnEscape(bool closes) { closesOnEscape_ = closes; }
    bool closesOnEscape() const { return closesOnEscape_; }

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
    void keyPressEvent(QKeyEvent* event) override;
    // Brought forward while it waits on a window it opened (the register while
    // its pedigree is open), it hands the keyboard to that window.
    void changeEvent(QEvent* event) override;

private:
    Toolkit& toolkit_;
    bool unloading_ = false;
    QString helpAnchor_;
    bool helpKey_ = false;  // F1 is set up
    bool closesOnEscape_ = false;
};

}  // namespace velmora
