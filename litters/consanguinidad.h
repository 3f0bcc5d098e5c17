#pragma once
// The window "Consanguinidad": how inbred the puppies of a mating would be.
// The sire and the dam are chosen among the registered dogs or typed; the
// analysis reaches as many generations as "Pedigree.dat" holds, up to the
// chosen limit. Below, the trial matings: every registered male for the
// chosen dam, and the planned litters, each with its COI. The window reads
// the files when it opens and never writes any file.
#include <QString>

#include "store/dogtable.h"
#include "kinship/kinship.h"
#include "store/litterfile.h"
#include "toolkit/form.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace velmora {

class Consanguinidad : public Form {
    Q_OBJECT
public:
    // The window reads the dogs from the table; it never changes it.
    Consanguinidad(Toolkit& toolkit, const DogTable& dogs);

    // Analyses the pair now in the boxes and shows the report.
    void calculate();
    // The report shown, as it is copied and printed.
    QString report() const;

    // Controls, named as the program names them. Tests find them by these names.
    QGroupBox* Frame1 = nullptr;     // "Cruza:"
    QLabel* Label1 = nullptr;        // "Padre:"
    QComboBox* Combo1 = nullptr;     // the sire: registered males, or any name typed
    QLabel* Label2 = nullptr;        // "Madre:"
    QComboBox* Combo2 = nullptr;     // the dam: registered females, or any name typed
    QLabel* Label3 = nullptr;        // "Generaciones:"
    QSpinBox* Spin1 = nullptr;       // 4 to 12, 8 at first
    QPushButton* Command1 = nullptr;  // "&Calcular"
    QPlainTextEdit* Text1 = nullptr;  // the report, read-only, selectable
    QGroupBox* Frame2 = nullptr;     // "Cruzas de prueba"
    QLabel* Label4 = nullptr;        // "Machos para la madre elegida:"
    QTreeWidget* List1 = nullptr;    // the males ranked by COI: name, COI, data known
    QLabel* Label5 = nullptr;        // "Crías planificadas:"
    QTreeWidget* List2 = nullptr;    // the planned litters: litter, COI, data known
    QPushButton* Command2 = nullptr;  // "&Imprimir"
    QPushButton* Command3 = nullptr;  // "&Volver"

protected:
    void closedByUser() override { emit returned(); }

private:
    void buildControls();
    void readFiles();
    void rankMales();
    void listPlannedLitters();
    void print();
    void analysePair(const QString& sire, const QString& dam);

    const DogTable& dogs_;
    KinshipPedigree pedigree_;
    LitterFile planned_;
};

}  // namespace velmora
