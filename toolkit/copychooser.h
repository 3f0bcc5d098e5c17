#pragma once
// The list of copies to restore from: the day copies the program keeps, newest
// first, and a button that opens a backup .zip file instead. It opens with no
// copy chosen, "Restaurar" disabled until one is, and "Cancelar" the default
// button.
#include <QDialog>

#include "toolkit/toolkit.h"

class QListWidget;
class QPushButton;

namespace velmora {

class CopyChooser : public QDialog {
    Q_OBJECT
public:
    CopyChooser(Toolkit& toolkit, const QList<CopyChoice>& copies, QWidget* parent = nullptr);

    // The folder or file chosen; empty until one is.
    QString chosen() const { return chosen_; }

    QListWidget* List1 = nullptr;     // the copies, newest first
    QPushButton* abrirZip = nullptr;  // "Abrir copia de &seguridad (.zip)..."
    QPushButton* aceptar = nullptr;   // "&Restaurar", enabled while a copy is chosen
    QPushButton* cancelar = nullptr;  // "Cancelar", the default button

private:
    void openZip();

    Toolkit& toolkit_;
    QList<CopyChoice> copies_;
    QString chosen_;
};

}  // namespace velmora
