#include "shows/expo.h"

#include <QCoreApplication>

#include "store/folderaccess.h"
#include "store/notebookfile.h"
#include "toolkit/fonts.h"

namespace velmora {

namespace {

// The user's text, then the line, then the text another program left in the file.
QString bothTexts(const QString& mine, const QString& theirs) {
    return mine + QStringLiteral("\r\n") + Expo::otherTextLine() + QStringLiteral("\r\n") + theirs;
}

}  // namespace

QString Expo::otherTextLine() {
    return QStringLiteral("===== Texto que otro programa dejó en \"%1\" =====").arg(kNotebookFile);
}

Expo::Expo(Toolkit& tk)
    : Form(tk, QStringLiteral("Exposiciones"), 6735, 8295), file_(tk.dataFolder()) {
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
    const IoResult result = file_.read(&text, &access);
    if (!result.ok()) {
        toolkit().message(messageParent, userMessage(result), MessageIcon::Error);
        return false;
    }
    // Putting the text in does not touch the lock: a notebook left editable
    // stays so, unless it can no longer be saved.
    Text1->setText(text);
    stored_ = text;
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
    const QString text = Text1->text();
    const IoResult result = file_.save(text);
    if (result.ok()) {
        stored_ = text;
        return true;
    }
    if (result.code == IoResult::ChangedOutside) return keepBothTexts();
    toolkit().message(
        this,
        userMessage(result) +
            QStringLiteral("\n\nEl texto sigue en la ventana: puede copiarlo o volver a intentarlo."),
        MessageIcon::Error);
    return false;
}

bool Expo::keepBothTexts() {
    const QString mine = Text1->text();
    if (mine == stored_) return true;  // nothing typed: the next opening shows the file's new text
    QString theirs;
    const IoResult reread = file_.read(&theirs);
    if (!reread.ok()) {
        toolkit().message(this,
                          userMessage(IoResult::failure(IoResult::ChangedOutside, kNotebookFile)) +
                              QStringLiteral("\n\n") + userMessage(reread) +
                              QStringLiteral("\n\nEl texto sigue en la ventana: puede copiarlo o volver a intentarlo."),
                          MessageIcon::Error);
        return false;
    }
    stored_ = theirs;
    Text1->setText(bothTexts(mine, theirs));
    Text1->setLocked(false);
    toolkit().message(
        this,
        QStringLiteral("Otro programa cambió el archivo \"%1\" mientras el cuaderno estaba abierto. Para no "
                       "borrar ese cambio, su texto no se guardó.\n\nSu texto sigue en la ventana y, debajo de "
                       "la línea «%2», está el texto que tiene ahora el archivo. Deje el cuaderno como quiera "
                       "conservarlo y vuelva a salir: se guardará lo que se vea en la ventana.")
            .arg(kNotebookFile, otherTextLine()),
        MessageIcon::Error);
    return false;
}

void Expo::saveAtExit() {
    if (!open_ || !readOnly_.ok()) return;  // hidden: saved when it was left; read-only: nothing changed
    const QString mine = Text1->text();
    IoResult result = file_.save(mine);
    if (result.code == IoResult::ChangedOutside) {
        if (mine == stored_) return;  // nothing typed: the file's new text stands
        // No one is left to choose between the two texts: both are kept.
        QString theirs;
        result = file_.read(&theirs);
        if (result.ok()) result = file_.save(bothTexts(mine, theirs));
        if (result.ok()) {
            toolkit().message(
                nullptr,
                QStringLiteral("Otro programa cambió el archivo \"%1\" mientras el cuaderno estaba abierto.\n\n"
                               "El programa se cierra: se guardaron los dos textos, el suyo primero y, debajo de "
                               "la línea «%2», el del otro programa.")
                    .arg(kNotebookFile, otherTextLine()),
                MessageIcon::Error);
            return;
        }
    }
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
