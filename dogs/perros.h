#pragma once
// The dog register: lists the kennel's dogs, adds, changes and deletes them,
// and chooses and previews a dog's picture. Every accepted change goes to the
// dog table and "Perros.dat" at once.
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <optional>

#include "dogs/imagebox.h"
#include "store/dogtable.h"
#include "toolkit/listform.h"
#include "toolkit/textbox.h"

namespace velmora {

class Perros : public ListForm {
    Q_OBJECT
public:
    // The register edits the dog table it is given.
    Perros(Toolkit& toolkit, DogTable& dogs);

    // Tells once, as the register opens, that the dogs file cannot be changed
    // (unless the whole data folder cannot, which start-up told).
    void warnIfReadOnly();

    // Controls.
    QGroupBox* Frame1 = nullptr;  // "Datos del perro:"
    QLabel* Label1 = nullptr;  // "Nombre:"
    QLabel* Label2 = nullptr;  // "Sexo:"
    QLabel* Label3 = nullptr;  // "Tatuaje:"
    QLabel* Label4 = nullptr;  // "Fecha de nacimiento:"
    QLabel* Label5 = nullptr;  // "Criador:"
    QLabel* Label6 = nullptr;  // "Propietario"
    QLabel* Label7 = nullptr;  // "Domicilio:"
    QLabel* Label8 = nullptr;  // "Consanguinidad:"
    QLabel* Label9 = nullptr;  // "Hermanos:"
    QLabel* Label10 = nullptr;  // "Examenes:"
    QLabel* Label11 = nullptr;  // "Ej.: 07/03/83"
    QLabel* Label12 = nullptr;  // "Servicios realizados:"
    LineBox* Text1 = nullptr;         // name
    QRadioButton* Option1 = nullptr;  // "Masculino"
    QRadioButton* Option2 = nullptr;  // "Femenino"
    LineBox* Text3 = nullptr;         // tattoo
    LineBox* Text4 = nullptr;         // birth date
    LineBox* Text5 = nullptr;         // breeder
    LineBox* Text6 = nullptr;         // owner
    LineBox* Text7 = nullptr;         // address
    MemoBox* Text8 = nullptr;         // consanguinity
    MemoBox* Text9 = nullptr;         // siblings
    MemoBox* Text10 = nullptr;        // exams
    MemoBox* Text11 = nullptr;        // services
    QPushButton* Command3 = nullptr;  // "&Pedigree"
    QListWidget* List1 = nullptr;  // the names of the dogs, in the table's order
    QPushButton* Command1 = nullptr;  // "&Aceptar"
    QPushButton* Command2 = nullptr;  // "A&gregar"
    QPushButton* Command4 = nullptr;  // "&Borrar"
    QGroupBox* Frame2 = nullptr;      // "Foto:"
    QPushButton* Command6 = nullptr;  // "Elegir..."
    ImageBox* Image1 = nullptr;  // the picture, stretched; held down: the preview
    QFrame* Line1 = nullptr;  // the rule above "&Volver"
    QPushButton* Command5 = nullptr;  // "&Volver"

    // The number in the dog table of the dog shown in the form, if any.
    const std::optional<int>& selectedDog = selectedDog_;
    // The picture path an accept stores: a full path, "-" for none, or empty
    // (no picture either) after a refused choice.
    const QString& formPhoto = formPhoto_;

signals:
    // "&Pedigree" was clicked for the dog of this name.
    void pedigreeRequested(const QString& name);

protected:
    void closedByUser() override;

private:
    void buildControls();
    void load();
    void select();
    void add();
    void accept();
    bool acceptChanged(const DogRecord& dog);
    bool acceptNew(const DogRecord& dog);
    void resetForm();
    void deleteSelected();
    void goBack();
    void enableRule();
    void choosePicture();
    void showPreview();
    void hidePreview();

    // The dog as the form holds it, texts in upper case.
    DogRecord recordOfForm() const;
    QList<QWidget*> formControls() const;  // the labels, boxes and options of the dog
    QList<QWidget*> textBoxes() const;     // the ten boxes of the Enable rule
    bool refusedAsReadOnly();
    bool reportFailure(const IoResult& result, bool deleting = false);
    // After a write refused because another program changed "Perros.dat":
    // the table is read again and the list shows the file as it is now; the
    // form keeps what was typed, so the change can be made again. A changed
    // dog that is no longer in the file becomes a new dog with those texts; a
    // deleted one needs no deleting, and the form is emptied.
    void reloadChangedFile(const IoResult& refused, bool deleting);
    void fillList();

    DogTable& dogs_;
    std::optional<int> selectedDog_;
    QString formPhoto_ = QStringLiteral("-");
};

}  // namespace velmora
