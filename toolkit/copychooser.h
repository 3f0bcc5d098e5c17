#pragma once
// The list of copies to restore from: the day copies the program keeps, newest
// first, and a button that opens a backup .zip file instead.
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
    QPushButton* aceptar = nullptr;   // "&Restaurar"
    QPushButton* cancelar = nullptr;  // "Cancelar"

private:
    void openZip();

    Toolkit& toolkit_;
    QList<CopyChoice> copies_;
    QString chosen_;
};

}  // namespace velmora
