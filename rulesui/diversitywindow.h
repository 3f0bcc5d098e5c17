#pragma once
// The window "Diversidad del criadero": the register's dogs, each ticked when
// it belongs to the set looked at (the whole kennel at first), its mean
// kinship with the set; the set's gene diversity, founders, founder
// equivalents and effective number of ancestors, from the merged family tree
// of "Pedigree.dat" at the generations chosen; the founders and the
// ancestors that explain the set's genes, each with its share. The window
// reads the files when it opens and writes none.
#include "kinship/diversity.h"
#include "toolkit/form.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;

namespace velmora {

class DogTable;

class DiversityWindow : public Form {
    Q_OBJECT
public:
    DiversityWindow(Toolkit& toolkit, const DogTable& dogs);

    // Analyses the dogs ticked at the generations chosen, and shows it.
    void calculate();
    const DiversityAnalysis& analysis() const { return analysis_; }
    // The figures in words, as the report tab holds them.
    QString report() const;

    QLabel* generacionesLabel = nullptr;  // "&Generaciones:"
    QSpinBox* generaciones = nullptr;     // 3 to 12, 8 at first
    QPushButton* todos = nullptr;         // "&Todos"
    QPushButton* ninguno = nullptr;       // "Ni&nguno"
    QPushButton* calcular = nullptr;      // "&Calcular"
    QTreeWidget* perros = nullptr;        // the register: in the set, name, sex, mean kinship, data
    QLabel* cifras = nullptr;             // the set's figures
    QTabWidget* vistas = nullptr;         // "&Fundadores", "&Antepasados", "&Informe"
    QTreeWidget* fundadores = nullptr;    // founders and their share
    QTreeWidget* antepasados = nullptr;   // Boichard's ancestors and their marginal share
    QPlainTextEdit* informe = nullptr;    // the report, to copy
    QPushButton* volver = nullptr;        // "&Volver"

protected:
    void closedByUser() override { emit returned(); }

private:
    void buildControls();
    void fillDogs();

    // Shows nothing of a set: no dog is ticked.
    void clearFigures();

    const DogTable& dogs_;
    KinshipPedigree pedigree_;
    // The kinship of the register's dogs at the generations shown: computed
    // again only when those change, not for every dog ticked.
    KinshipMatrix kinship_;
    QStringList kinshipOf_;  // the names it was computed for
    DiversityAnalysis analysis_;
};

}  // namespace velmora
