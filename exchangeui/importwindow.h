#pragma once
// The window "Importar pedigríes": a spreadsheet (CSV) or a genealogy file
// (GEDCOM) brought into the kennel's pedigrees in two steps. First the file:
// its encoding and, for a spreadsheet, its delimiter (found out, and
// changeable), which column holds what, and the first rows as they will be
// read. Then the summary: the new pedigrees, those already there alike, the
// disagreements with both versions side by side and a choice for each, the
// dogs that may go into the register, the names changed, and the rows not
// read with their lines and why. "Importar" writes it all or nothing, after a
// copy "antes de importar"; "Deshacer la importación" puts that copy back.
// The work is in the core (exchange/); here the user chooses and is told.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

#include "exchange/csvreader.h"
#include "exchange/importplan.h"
#include "store/dogtable.h"
#include "toolkit/form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTabWidget;
class QTreeWidget;

namespace velmora {

class ImportWindow : public Form {
    Q_OBJECT
public:
    // The window writes the register's file and reads it again into the table.
    ImportWindow(Toolkit& toolkit, DogTable& dogs, std::function<QDateTime()> clock);

    // Reads a file as "Elegir archivo..." does (tests and the end-to-end day use it).
    bool openFile(const QString& path);
    // Goes on to the summary: reads the whole file and makes the plan.
    bool makePlan();
    // Writes the import; true when it was written.
    bool runImport();
    // Puts back the copy made before the import, after asking.
    bool undoImport();

    const ImportPlan& plan() const { return plan_; }
    const QString& beforeCopy() const { return beforeCopy_; }

    // Controls, named for what they are.
    QPushButton* chooseButton = nullptr;      // "&Elegir archivo..."
    QLabel* fileLabel = nullptr;              // the file chosen and its kind
    QComboBox* encodingBox = nullptr;         // "&Codificación:"
    QLabel* encodingNote = nullptr;           // how the encoding was found out
    QComboBox* delimiterBox = nullptr;        // "&Separador:"
    QCheckBox* headerRow = nullptr;           // "La primera fila tiene los &nombres de las columnas"
    QList<QComboBox*> mappingBoxes;           // one per field: which column holds it
    QTableWidget* preview = nullptr;          // the first rows as they will be read
    QLabel* previewNote = nullptr;            // rows not read among them, or why nothing can be read
    QLabel* summary = nullptr;                // the counts of the summary
    QCheckBox* shortenNames = nullptr;        // "Acortar los nombres de más de 30 letras"
    QTabWidget* details = nullptr;            // the summary's lists
    QTreeWidget* newEntries = nullptr;        // "Pedigríes nuevos"
    QTreeWidget* disagreements = nullptr;     // "Desacuerdos": cell, present, file's; a choice per entry
    QTreeWidget* registerList = nullptr;      // "Al registro": dogs that may be added, checked to add
    QTreeWidget* changedNames = nullptr;      // "Nombres cambiados"
    QTreeWidget* problems = nullptr;          // "No leído y avisos": line and why
    QPushButton* backStep = nullptr;          // "< &Anterior"
    QPushButton* nextStep = nullptr;          // "&Siguiente >"
    QPushButton* importButton = nullptr;      // "&Importar"
    QPushButton* undoButton = nullptr;        // "&Deshacer la importación"
    QPushButton* backButton = nullptr;        // "&Volver"
    QStackedWidget* steps = nullptr;

protected:
    void closedByUser() override { emit returned(); }

private:
    void buildControls();
    void choose();
    void refreshPreview();
    void fillMappingBoxes(const QStringList& firstRow);
    ColumnMapping chosenMapping() const;
    // Keeps the columns' choice in "Importaciones.dat" for the next import.
    void rememberColumns(const QStringList& firstRow, const ColumnMapping& mapping);
    void rebuildPlan();
    void showPlan();
    void showStep(int step);
    ImportChoices choices() const;
    void updateCounts();

    DogTable& dogs_;
    std::function<QDateTime()> clock_;
    QString path_;
    QByteArray bytes_;
    bool gedcom_ = false;
    CsvTable previewTable_;
    ImportSource source_;
    ImportPlan plan_;
    QString beforeCopy_;
    bool filling_ = false;
    bool columnsToldOnce_ = false;  // a choice that could not be kept is told once a window
};

// "Exportar pedigríes...": every dog the pedigree file knows, as GEDCOM or a
// CSV spreadsheet (by the file's extension), from the merged family tree.
void exportPedigrees(Toolkit& toolkit, QWidget* parent, const DogTable& dogs);

}  // namespace velmora
