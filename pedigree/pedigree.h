#pragma once
// The pedigree window: one four-generation pedigree in 30 cells, four columns
// (parents, grandparents, great-grandparents, great-great-grandparents), the
// sire's side above the dam's. Opened for a dog from the dog register or for a
// litter from a litter window, whose window stays disabled until this one
// returns. The caption "Pedigree - [key]" is where the window keeps the key.
#include <QPointer>
#include <QString>

#include "store/pedigreeentry.h"
#include "store/pedigreefile.h"
#include "toolkit/form.h"

class QLabel;
class QPushButton;

namespace velmora {

class MemoBox;

class Pedigree : public Form {
    Q_OBJECT
public:
    enum class State { Viewing, Editing, PrintedWhileEditing };

    explicit Pedigree(Toolkit& toolkit);

    // Disables the opener, shows the window and fills it with the dog's stored
    // pedigree (empty cells when there is none).
    void openForDog(Form* opener, const QString& dogName);
    // Disables the opener, shows the window and fills it with the litter's
    // stored pedigree or, when there is none, the one assembled from the
    // entries of the sire and the dam.
    void openForLitter(Form* opener, const QString& listText, const QString& sire, const QString& dam);

    // The key of the pedigree shown, taken back from the caption.
    QString key() const;
    // The key and the 30 texts as they stand in the boxes.
    PedigreeEntry cells() const;
    State state() const { return state_; }
    // Whether Accept may write: false after a read that stopped at damage or failed.
    bool saveAllowed() const { return copy_.saveAllowed(); }

    QLabel* Label1 = nullptr;  // "I. PADRES"
    QLabel* Label2 = nullptr;  // "II. ABUELOS"
    QLabel* Label3 = nullptr;  // "III. BISABUELOS"
    QLabel* Label4 = nullptr;  // "IV. TATARABUELOS"
    MemoBox* padre[kCellsPerSide] = {};  // the sire's side: padre(0) the sire, the sire of cell k is 2k+1
    MemoBox* madre[kCellsPerSide] = {};  // the dam's side, laid out the same way
    QPushButton* Command1 = nullptr;  // "&Aceptar"
    QPushButton* Command2 = nullptr;  // "&Modificar"
    QPushButton* Command3 = nullptr;  // "&Imprimir"
    QPushButton* Command4 = nullptr;  // "&Volver"

protected:
    void paintEvent(QPaintEvent* event) override;
    void closedByUser() override;  // the close box is "&Volver"

private:
    void buildControls();
    void open(Form* opener, const QString& key);
    void showCells(const PedigreeEntry& entry);
    void tellReadProblem();
    void setBoxesLocked(bool locked);

    void modify();
    void accept();
    void print();
    void returnToOpener();

    // The register or litter window that opened this one, given control back on the way out.
    QPointer<Form> opener_;
    PedigreeRead copy_;  // the file as read when the window opened
    // How the copy was read: a litter's pedigree checks the entries' markers.
    bool checkMarkers_ = false;
    State state_ = State::Viewing;
};

}  // namespace velmora
