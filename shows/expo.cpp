#include "shows/expo.h"

#include <QCoreApplication>

#include "app/principal.h"
#include "store/notebookfile.h"
#include "toolkit/fonts.h"

namespace velmora {

Expo::Expo(Principal& principal)
    : Form(principal.toolkit(), QStringLiteral("Exposiciones"), 6735, 8295), principal_(principal) {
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

    // A hidden notebook lives as long as the main window that keeps it.
    connect(&principal_, &QObject::destroyed, this, [this] { delete this; });
    // The window manager can still close the (disabled) main window while the
    // notebook is open, which ends the program at once: the text is saved
    // first, as on every other way out.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &Expo::saveAtExit);
}

bool Expo::loadText() {
    QString text;
    const IoResult result = readNotebook(&text);
    if (!result.ok()) {
        toolkit().message(&principal_, userMessage(result), MessageIcon::Error);
        return false;
    }
    // Putting the text in does not touch the lock: a notebook left editable stays so.
    Text1->setText(text);
    return true;
}

void Expo::edit() {
    Text1->setLocked(false);
    Text1->setFocus();
}

bool Expo::save() {
    const IoResult result = saveNotebook(Text1->text());
    if (result.ok()) return true;
    toolkit().message(
        this,
        userMessage(result) +
            QStringLiteral("\n\nEl texto sigue en la ventana: puede copiarlo o volver a intentarlo."),
        MessageIcon::Error);
    return false;
}

void Expo::saveAtExit() {
    if (principal_.openWindow() != this) return;  // hidden: saved when it was left
    const IoResult result = saveNotebook(Text1->text());
    if (!result.ok())
        toolkit().message(
            nullptr,
            userMessage(result) +
                QStringLiteral("\n\nEl programa se cierra: el texto del cuaderno de exposiciones "
                               "que no se pudo guardar se pierde."),
            MessageIcon::Error);
}

void Expo::back() {
    if (save()) principal_.hideToMain(this);
}

void Expo::closedByUser() {
    if (save()) principal_.returnToMain(this);
}

}  // namespace velmora
