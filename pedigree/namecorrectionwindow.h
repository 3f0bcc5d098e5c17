#pragma once
// The window "Corregir un nombre en los pedigríes": one way of writing a
// dog's name replaced by another in every pedigree of "Pedigree.dat" (the
// cells that name it and the keys of the entries stored under it,
// store/pedigreerename.h). It lists the names that look like one dog
// (kinship/samedog.h), shows every change before it is made, asks, and writes
// through the file's own rewrite: the day copy first, another program's
// change never written over, a file that cannot be changed refused with the
// usual message. The register and the litter files are not changed; what
// they hold under the old spelling is said. The program's own window, not
// one of its fixed layouts: it can be resized and maximized.
#include <QPointer>
#include <QString>

#include "kinship/mergedpedigree.h"
#include "store/dogtable.h"
#include "store/litterfile.h"
#include "store/pedigreerename.h"
#include "toolkit/form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace velmora {

class NameCorrectionWindow : public Form {
    Q_OBJECT
public:
    // The window reads the register's names from the table; it never changes it.
    NameCorrectionWindow(Toolkit& toolkit, const DogTable& dogs);

    // Reads the files and lists the names that look like one dog; a
    // pedigree file that cannot be changed is said once.
    void load();
    // Opened from another window (the inbreeding window): it stays disabled
    // until this one returns.
    void openOver(Form* opener);
    // Two spellings of one dog: the boxes take them, the one to keep chosen
    // as preferredSpelling says, and the changes are shown.
    void propose(const QString& one, const QString& other);
    // "&Mostrar los cambios": what replacing the first box by the second changes.
    void showChanges();
    // "C&orregir": shows the changes again, asks, and writes them.
    void correct();
    // Whether a correction was written since the window opened.
    bool corrected() const { return corrected_; }
    const PedigreeRename& plan() const { return plan_; }

    // Controls, named for what they are. Tests find them by these names.
    QTreeWidget* lookAlikes = nullptr;     // "&Nombres que parecen de un mismo perro:"
    QLineEdit* fromBox = nullptr;          // "&Cambiar:"
    QLineEdit* toBox = nullptr;            // "&por:"
    QPushButton* swapButton = nullptr;     // "&Intercambiar"
    QPushButton* showButton = nullptr;     // "&Mostrar los cambios"
    QTreeWidget* changes = nullptr;        // "Lo que &se cambiará en «Pedigree.dat»:": pedigree, cell, now, after
    QLabel* notes = nullptr;               // what stays as it is and why; problems of the files
    QPushButton* correctButton = nullptr;  // "C&orregir"
    QPushButton* backButton = nullptr;     // "&Volver"

signals:
    // "Pedigree.dat" was changed.
    void pedigreesChanged();

protected:
    void closedByUser() override { emit returned(); }

private:
    void buildControls();
    void readFiles();
    void listLookAlikes();
    void boxesEdited();

    const DogTable& dogs_;
    PedigreeRead copy_;
    KinshipPedigree pedigree_;
    LitterFile planned_;
    LitterFile born_;
    PedigreeRename plan_;
    QString nothingToDo_;  // why the boxes ask for no change; empty when they do
    bool corrected_ = false;
    QPointer<Form> opener_;
};

}  // namespace velmora
