#pragma once
// The window "Consanguinidad": how inbred the puppies of a mating would be,
// or how inbred one dog is, seen on the litter's pedigree drawn as a tree or
// a fan with the common ancestors in colour, beside the figures and the
// legend; the text report on a tab of its own, to copy. The sire and the dam
// (or the dog) are chosen among the registered dogs or typed; the analysis
// reaches as many generations as "Pedigree.dat" holds, up to the chosen
// limit. On the right, the trial matings: every registered male for the
// chosen dam, and the planned litters, each with its COI; a double click
// shows that pair. "Imprimir" prints what is shown: the chart on one
// landscape page, or the report. The window reads the files when it opens
// and never writes any file itself. Names of the chart that are probably one
// dog (kinship/samedog.h) are said beside the COI, with a button that opens
// the name-mending tool over the window; after a correction the analysis is
// made again from the file. It is the program's own window, not one of its
// fixed layouts: it can be resized and maximized, the chart using the room.
#include <QDate>
#include <QPointer>
#include <QString>
#include <memory>

#include "health/healthstatus.h"
#include "kinship/chartlayout.h"
#include "kinship/diversity.h"
#include "kinship/kinship.h"
#include "rules/kennelrules.h"
#include "store/dogtable.h"
#include "store/litterfile.h"
#include "toolkit/form.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;

namespace velmora {

class ChartFigures;
class KinshipChart;
class NameCorrectionWindow;

class Consanguinidad : public Form {
    Q_OBJECT
public:
    // The window reads the dogs from the table; it never changes it. Matings
    // are checked against the breeding rules as made on `today`.
    Consanguinidad(Toolkit& toolkit, const DogTable& dogs, const QDate& today = QDate::currentDate());

    // Analyses the pair (or the dog) now in the boxes and shows the chart and the report.
    void calculate();
    // The report shown, as it is copied and printed.
    QString report() const;
    // The chart shown; none before the first analysis.
    const ChartLayout* shownChart() const { return layout_.get(); }
    // The generations asked of the analysis: 4 to 12, or kAllGenerations for "todas".
    int analysedGenerations() const;

    // Controls, named for what they are. Tests find them by these names.
    QRadioButton* matingMode = nullptr;   // "C&ruza": a sire and a dam
    QLabel* sireLabel = nullptr;          // "&Padre:"
    QComboBox* sireBox = nullptr;         // the sire: registered males, or any name typed
    QLabel* damLabel = nullptr;           // "&Madre:"
    QComboBox* damBox = nullptr;          // the dam: registered females, or any name typed
    QRadioButton* dogMode = nullptr;      // "&Un perro:": one dog's own inbreeding
    QComboBox* dogBox = nullptr;          // the dog: registered dogs and pedigree entries, or any name typed
    QLabel* generationsLabel = nullptr;   // "&Generaciones:"
    QSpinBox* generations = nullptr;      // 4 to 12, then "todas" (13), 8 at first
    QPushButton* calculateButton = nullptr;  // "&Calcular"
    QTabWidget* views = nullptr;          // "Grá&fico" and "I&nforme"
    QPushButton* treeView = nullptr;      // "Árb&ol"
    QPushButton* fanView = nullptr;       // "A&banico"
    QPushButton* zoomOut = nullptr;       // "−"
    QPushButton* zoomIn = nullptr;        // "+"
    QPushButton* fitChart = nullptr;      // "A&justar"
    KinshipChart* chart = nullptr;        // the pedigree chart
    QLabel* selectionInfo = nullptr;      // who the chosen box is and where else the dog stands
    QPlainTextEdit* reportText = nullptr; // the report, read-only, selectable
    ChartFigures* figures = nullptr;      // the COI on its scale, generations known, AVK
    QLabel* wholeTreeCoi = nullptr;       // "COI (todas las generaciones: N)" beside the chart's G
    QLabel* sameDogNote = nullptr;        // "¿El mismo perro? ...": names of the chart that are probably one dog
    QPushButton* correctName = nullptr;   // "Corr&egir el nombre...": the name-mending tool for them
    QLabel* legendLabel = nullptr;        // "Antepasados comunes"
    QTreeWidget* legend = nullptr;        // number and colour, name, paths, contribution, share
    QLabel* healthInfo = nullptr;         // the DNA tests of the mating shown: what the puppies would be
    QTabWidget* trialTabs = nullptr;      // "Machos para la madre" and "Crías planificadas"
    QLabel* rulesVerdict = nullptr;       // "Reglamento: cumple" for the mating shown, and why not
    QLabel* trialOrderLabel = nullptr;    // "Or&denar por:"
    QComboBox* trialOrder = nullptr;      // "COI" or "Parentesco medio con el criadero"
    QTreeWidget* trialMatings = nullptr;  // the males ranked: name, relation, COI, data known, DNA, mean kinship, rules
    QTreeWidget* plannedLitters = nullptr;  // the planned litters: litter, COI, data known, DNA, rules
    QPushButton* printButton = nullptr;   // "&Imprimir"
    QPushButton* backButton = nullptr;    // "&Volver"

protected:
    void closedByUser() override { emit returned(); }

private:
    void buildControls();
    void readFiles();
    void rankMales();
    void listPlannedLitters();
    void print();
    void analysePair(const QString& sire, const QString& dam);
    void showChart(ChartLayout layout);
    void fillLegend();
    void showSelection(int box);
    void modeChanged();
    // The DNA tests' outcome of the pair shown: said, marked on the parents'
    // boxes, and what the report adds before and after the analysis.
    struct ReportHealth {
        QString head;
        QString tail;
    };
    ReportHealth showHealth(const MatingAnalysis& analysis, ChartLayout& layout);
    void openNameCorrection();
    // The kennel's dogs (the register) and their kinship at the generations chosen.
    const KinshipMatrix& kennelKinship();
    QList<int> kennelSet() const;
    QString rulesAndDiversityReport(const MatingAnalysis& analysis);
    void showRulesVerdict(const MatingAnalysis& analysis);
    void readPedigreesAgain();

    const DogTable& dogs_;
    KinshipPedigree pedigree_;
    LitterFile planned_;
    HealthFile healthFile_;
    HealthIndex health_;  // read with pedigree_
    std::shared_ptr<const ChartLayout> layout_;
    QString opening_;  // what the report says before the first analysis
    QPointer<NameCorrectionWindow> correction_;  // the name-mending tool opened from the note
    KennelRules rules_;                // the kennel's breeding rules and what they read
    QDate today_;                      // the day matings are checked for
    KinshipMatrix kennelKinship_;      // of the register's dogs; empty until needed
};

}  // namespace velmora
