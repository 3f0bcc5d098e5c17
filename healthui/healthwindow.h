#pragma once
// The window "Salud y pruebas": every dog with health results and the
// register's dogs without, searchable by name (a search also finds the other
// dogs the pedigrees name: a stud dog of another kennel, a grandparent); the
// chosen dog's results in a table, with what it is free of by inheritance;
// a result added, changed or removed (with the usual question), a picture or
// PDF of its certificate attached by its path and opened with the desktop's
// viewer; and how many generations "libre por herencia" may reach. Kept in
// "Salud.dat" (health/healthrecord.h); every accepted change is written at
// once. It is the program's own window: it can be resized and maximized.
#include <QSet>
#include <QString>
#include <optional>

#include "health/healthrecord.h"
#include "health/healthstatus.h"
#include "kinship/mergedpedigree.h"
#include "store/dogtable.h"
#include "toolkit/form.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmora {

class HealthWindow : public Form {
    Q_OBJECT
public:
    // The dogs are read from the table, which the window never changes.
    HealthWindow(Toolkit& toolkit, const DogTable& dogs);

    // Reads "Salud.dat" and the pedigrees and shows them; a file that cannot
    // be changed is said once and the window only shows it.
    void load();

    // The dog whose results are shown; empty for none.
    const QString& shownDog() const { return dog_; }
    // Shows that dog's results (a name as listed), as a click in the list does.
    void showDog(const QString& name);
    // The records the window holds, as the file holds them.
    const QList<HealthRecord>& records() const { return file_.records(); }
    // The record in the boxes, as it would be stored.
    HealthRecord typed() const;
    bool isEditing() const { return editing_; }

    void addResult();
    void changeResult();
    void removeResult();
    // Stores what the boxes hold; a refusal says why and keeps the boxes.
    void accept();
    void cancel();
    void goBack();

    // Controls, by object name.
    QLineEdit* search = nullptr;                 // "&Buscar:"
    QTreeWidget* dogList = nullptr;              // "Perro", "Salud"
    QLabel* dogTitle = nullptr;                  // the chosen dog and its health line
    QTreeWidget* results = nullptr;              // "Prueba", "Resultado", "Fecha", "Laboratorio o examinador"...
    QPushButton* addButton = nullptr;            // "A&gregar"
    QPushButton* changeButton = nullptr;         // "&Modificar"
    QPushButton* removeButton = nullptr;         // "B&orrar"
    QPushButton* openAttachmentButton = nullptr;  // "Abrir ad&junto"
    QGroupBox* editor = nullptr;                 // "Resultado"
    QComboBox* kindBox = nullptr;                // "Cla&se:"
    QLabel* testLabel = nullptr;                 // "&Prueba:"
    QComboBox* testBox = nullptr;                // the test's name, or the diseases examined
    QLabel* schemeLabel = nullptr;               // "&Escala:"
    QComboBox* schemeBox = nullptr;              // FCI, OFA, BVA
    QLabel* leftLabel = nullptr;                 // "&Izquierda:"
    QComboBox* leftBox = nullptr;
    QLabel* rightLabel = nullptr;                // "&Derecha:"
    QComboBox* rightBox = nullptr;
    QComboBox* resultBox = nullptr;              // "&Resultado:"
    QLineEdit* dateBox = nullptr;                // "&Fecha:"
    QLineEdit* examinerBox = nullptr;            // "&Laboratorio o examinador:"
    QLineEdit* certificateBox = nullptr;         // "Cer&tificado n.º:"
    QLineEdit* attachmentBox = nullptr;          // the attached file, read-only
    QPushButton* chooseAttachmentButton = nullptr;  // "Elegir arc&hivo..."
    QPushButton* clearAttachmentButton = nullptr;   // "&Quitar"
    QPlainTextEdit* noteBox = nullptr;           // "&Nota:"
    QPushButton* acceptButton = nullptr;         // "&Aceptar"
    QPushButton* cancelButton = nullptr;         // "&Cancelar"
    QSpinBox* inheritanceBox = nullptr;          // "C&uenta como libre por herencia hasta:" generations
    QPushButton* backButton = nullptr;           // "&Volver"

protected:
    void closedByUser() override { goBack(); }

private:
    void buildControls();
    void rebuildIndex();
    void fillDogList();
    void fillResults();
    void kindChanged();
    void schemeChanged();
    void sidesChanged();
    void resultChosen();
    void setEditing(bool on);
    void showRecord(const HealthRecord& record);
    void clearEditor();
    void chooseAttachment();
    void openAttachment();
    void inheritanceChanged(int generations);
    // Writes the records; on another program's change, tells it and reads the file again.
    IoResult save(const QList<HealthRecord>& records);
    bool refusedAsReadOnly();
    std::optional<int> chosenRecord() const;

    const DogTable& dogs_;
    HealthFile file_;
    KinshipPedigree pedigree_;
    HealthIndex index_;
    QSet<QString> litterKeys_;               // pedigree keys that are litters, not dogs
    QString dog_;                            // as listed
    bool editing_ = false;
    std::optional<HealthRecord> original_;   // the record being changed, as it was
    HealthRecord loaded_;                    // what the boxes held when editing began
};

}  // namespace velmora
