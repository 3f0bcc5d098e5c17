#include "shows/expo.h"

#include <QCoreApplication>

#include "store/folderaccess.h"
#include "store/notebookfile.h"
#include "toolkit/fonts.h"

namespace velmora {

Expo::Expo(Toolkit& tk) : Form(tk, QStringLiteral("Exposiciones"), 6735, 8295) {
    setObjectName(QStringLiteral("Expo"));

    Text1 = new MemoBox(toolkit(), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(uiFont(Face::Arial, 14.25, true));
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setLocked(true);
    place(Text1, 120, 120, 6495, 6975);

    Command1 = new QPushButton(QStringLiteral("&Editar"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    place(Command1, 120, 7320, 6495, 375);
    connect(Command1, &QPushButton::clicked, this, &Expo::edit);

    Command2 = new QPushButton(QStringLiteral("&Volver"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    place(Command2, 120, 7800, 6495, 375);
    connect(Command2, &QPushButton::clicked, this, &Expo::back);

    // The window manager can still close the (disabled) main window while the
    // notebook is open, which ends the program at once: the text is saved
    // first, as on every other way out.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &Expo::saveAtExit);
}

bool Expo::loadText(QWidget* messageParent) {
    QString text;
    IoResult access;
    const IoResult result = readNotebook(dataFolder(), &text, &access);
    if (!result.ok()) {
        toolkit().message(messageParent, userMessage(result), MessageIcon::Error);
        return false;
    }
    // Putting the text in does not touch the lock: a notebook left editable
    // stays so, unless it can no longer be saved.
    Text1->setText(text);
    readOnly_ = access;
    if (!readOnly_.ok()) {
        Text1->setLocked(true);
        // A data folder that cannot be written was told when the program started.
        if (!concernsWholeFolder(readOnly_)) toolkit().message(messageParent, userMessage(readOnly_), MessageIcon::Error);
    }
    return true;
}

void Expo::edit() {
    if (!readOnly_.ok()) {
        toolkit().message(this, userMessage(readOnly_), MessageIcon::Error);
        return;
    }
    Text1->setLocked(false);
    Text1->setFocus();
}

bool Expo::save() {
    if (!readOnly_.ok()) return true;  // never editable, so nothing to save
    const IoResult result = saveNotebook(dataFolder(), Text1->text());
    if (result.ok()) return true;
    toolkit().message(
        this,
        userMessage(result) +
            QStringLiteral("\n\nEl texto sigue en la ventana: puede copiarlo o volver a intentarlo."),
        MessageIcon::Error);
    return false;
}

void Expo::saveAtExit() {
    if (!open_ || !readOnly_.ok()) return;  // hidden: saved when it was left; read-only: nothing changed
    const IoResult result = saveNotebook(dataFolder(), Text1->text());
    if (!result.ok())
        toolkit().message(
            nullptr,
            userMessage(result) +
                QStringLiteral("\n\nEl programa se cierra: el texto del cuaderno de exposiciones "
                               "que no se pudo guardar se pierde."),
            MessageIcon::Error);
}

void Expo::back() {
    if (!save()) return;
    open_ = false;
    emit hidden();
}

void Expo::closedByUser() {
    if (!save()) return;
    open_ = false;
    emit returned();
}

void Expo::showEvent(QShowEvent* event) {
    Form::showEvent(event);
    open_ = true;
}

}  // namespace velmora
