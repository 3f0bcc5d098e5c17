#pragma once
// The window "Reglamento de cría": the rule sets of "Reglamento.dat", the one
// chosen as the kennel's, and for the set shown each rule on or off with its
// value; the example set the program ships (named as an example) can be added
// and copied. A set is written when "Guardar" is pressed (the whole file,
// safely; another program's change is never written over); changes not
// saved are asked about before another set is shown or the window closes.
#include <QList>
#include <QMap>
#include <QString>

#include "rules/ruleset.h"
#include "toolkit/form.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace velmora {

class RulesWindow : public Form {
    Q_OBJECT
public:
    explicit RulesWindow(Toolkit& toolkit);

    // Reads "Reglamento.dat"; a file that cannot be changed is said once, and
    // the window then only shows it.
    void load();
    const RulesFile& file() const { return file_; }
    // The set as the boxes hold it now.
    RuleSet editedSet() const;
    // Shows the set of that name (after asking about unsaved changes); false when there is none.
    bool showSet(const QString& name);

    // One rule's controls: on or off, and the boxes of its value.
    struct RuleEditor {
        RuleKind kind = RuleKind::Unknown;
        QCheckBox* on = nullptr;
        QSpinBox* amount = nullptr;      // ages, litters, months, AVK places
        QComboBox* unit = nullptr;       // "meses" or "años" for the ages
        QDoubleSpinBox* coi = nullptr;   // the COI's percentage
        QSpinBox* generations = nullptr; // the COI's generations
        QComboBox* grade = nullptr;      // hips "A".."E", elbows "0".."3"
    };
    const RuleEditor& editor(RuleKind kind) const;

    QListWidget* conjuntos = nullptr;     // "Reg&lamentos:" the sets; the kennel's marked
    QPushButton* nuevo = nullptr;         // "&Nuevo"
    QPushButton* copiar = nullptr;        // "Co&piar"
    QPushButton* ejemplo = nullptr;       // "Agregar el &ejemplo"
    QPushButton* borrar = nullptr;        // "&Borrar"
    QPushButton* elegir = nullptr;        // "Elegir para el c&riadero"
    QLabel* estado = nullptr;             // whether the set shown is the kennel's
    QLineEdit* nombre = nullptr;          // "N&ombre:"
    QPlainTextEdit* notas = nullptr;      // "No&tas:"
    QTableWidget* pruebasAdn = nullptr;   // DNA tests: Prueba, Activa, also carrier × untested
    QPushButton* anadirAdn = nullptr;     // "Añadir prueba de A&DN"
    QPushButton* quitarAdn = nullptr;     // "&Quitar prueba"
    QPushButton* guardar = nullptr;       // "&Guardar"
    QPushButton* volver = nullptr;        // "&Volver"

    // Writes the set shown; false (with a message) when it cannot be.
    bool save();

protected:
    void closedByUser() override;

private:
    void buildControls();
    void fillList(const QString& select);
    void showEdited(const RuleSet& set, const QString& storedName);
    void setEditorsEnabled(bool enabled);
    void markChanged();
    // Asks about unsaved changes: true when the caller may go on.
    bool settleChanges();
    void addSet(RuleSet set);
    void removeSet();
    void chooseSet();
    bool write(const QList<RuleRecord>& records);
    QString freeName(const QString& base) const;

    RulesFile file_;
    QList<RuleEditor> editors_;
    QString shownName_;  // the stored name of the set shown; empty for none
    bool changed_ = false;
    bool filling_ = false;
    bool told_ = false;  // the read-only file was said
};

}  // namespace velmora
