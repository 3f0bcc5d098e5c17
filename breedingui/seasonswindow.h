#pragma once
// The window "Celos y cubriciones": a female (one of the register's, or any
// name typed), her seasons, and for the season chosen its progesterone
// tests, matings (a planned litter may fill sire and dam), pregnancy checks
// and closing by a born litter; beside them what is predicted, and how.
// Every change is written to "Celos.dat" at once (breeding/seasonbook.h);
// every date typed is checked, with a Spanish message saying what is wrong.
#include <QString>
#include <QStringList>

#include "breeding/seasonbook.h"
#include "copies/clock.h"
#include "toolkit/form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace velmora {

class DogTable;

class SeasonsWindow : public Form {
    Q_OBJECT
public:
    SeasonsWindow(Toolkit& toolkit, const DogTable& dogs, Clock clock);

    // Reads "Celos.dat" and the litters' files; a seasons file that cannot be
    // changed is said once, and the window then only shows it.
    void load();
    // Shows the female (a name as stored) and, when given, one of her seasons.
    void showFemale(const QString& female, const QString& seasonId = {});
    // Asked before a mating is recorded: a warning to read and accept, or not.
    void setMatingCheck(MatingCheck check) { matingCheck_ = std::move(check); }

    const SeasonBook& book() const { return book_; }
    const QString& female() const { return female_; }
    // The season shown; empty while a new one is being typed.
    const QString& seasonId() const { return seasonId_; }
    // What the predictions pane says, as plain text.
    QString predictionsText() const;

    // Controls, by object name.
    QComboBox* hembra = nullptr;           // "&Hembra:" (editable)
    QLabel* fichaHembra = nullptr;         // what the register says of her
    QListWidget* celos = nullptr;          // "Ce&los:" her seasons, by start
    QLineEdit* inicio = nullptr;           // "&Inicio del celo:"
    QPlainTextEdit* notas = nullptr;       // "N&otas del celo:"
    QPushButton* nuevoCelo = nullptr;      // "&Nuevo celo"
    QPushButton* guardarCelo = nullptr;    // "&Guardar celo"
    QPushButton* borrarCelo = nullptr;     // "&Borrar celo"
    QTabWidget* registros = nullptr;       // the season's records
    QTableWidget* pruebas = nullptr;       // progesterone: Fecha, ng/ml
    QLineEdit* fechaPrueba = nullptr;      // "F&echa:"
    QLineEdit* nivel = nullptr;            // "Nivel (ng/&ml):"
    QPushButton* anadirPrueba = nullptr;   // "&Añadir prueba"
    QPushButton* quitarPrueba = nullptr;   // "&Quitar prueba"
    QTableWidget* cubriciones = nullptr;   // matings: Fecha, Macho, Tipo, Notas
    QComboBox* planificada = nullptr;      // "Desde una &cría planificada:"
    QLineEdit* fechaCubricion = nullptr;   // "F&echa:"
    QComboBox* macho = nullptr;            // "&Macho:" (editable)
    QComboBox* tipo = nullptr;             // "&Tipo:"
    QLineEdit* notasCubricion = nullptr;   // "Nota&s:"
    QPushButton* anadirCubricion = nullptr;  // "&Añadir cubrición"
    QPushButton* quitarCubricion = nullptr;  // "&Quitar cubrición"
    QTableWidget* diagnosticos = nullptr;  // checks: Fecha, Método, Resultado, Notas
    QLineEdit* fechaDiagnostico = nullptr; // "F&echa:"
    QComboBox* metodo = nullptr;           // "&Método:"
    QComboBox* resultado = nullptr;        // "Resul&tado:"
    QLineEdit* notasDiagnostico = nullptr; // "Nota&s:"
    QPushButton* anadirDiagnostico = nullptr;  // "&Añadir diagnóstico"
    QPushButton* quitarDiagnostico = nullptr;  // "&Quitar diagnóstico"
    QLabel* estadoCierre = nullptr;        // open, or closed with what
    QComboBox* camada = nullptr;           // "&Camada nacida:" born litters' list texts
    QPushButton* cerrarConCamada = nullptr;  // "Cerrar con esta c&amada"
    QPushButton* cerrarSinCamada = nullptr;  // "Cerrar &sin camada"
    QPushButton* reabrir = nullptr;          // "Reabrir el c&elo"
    QLabel* previsiones = nullptr;         // "Previsiones": what is predicted, and how
    QPushButton* volver = nullptr;         // "&Volver"

    // The actions of the buttons, for the tests.
    void saveSeason();
    void newSeason();
    void deleteSeason();
    void addTest();
    void removeTest();
    void addMating();
    void removeMating();
    void addCheck();
    void removeCheck();
    void closeWithLitter();
    void closeWithoutLitter();
    void reopen();

protected:
    void closedByUser() override { emit returned(); }

private:
    void buildControls();
    void fillFemales();
    void femaleTyped();
    void chooseSeason(const QString& id);
    void showSeason();
    void showPredictions();
    void usePlannedLitter(int index);
    void setEditable();
    QDate today() const;
    std::optional<QDate> birthOf(const QString& female) const;
    // A typed date, or nothing after telling why (and giving the box the focus).
    std::optional<QDate> typedDate(QLineEdit* box, const QString& what);
    // Whether the change was written; says why not, and reads the file again
    // when another program changed it.
    bool written(const IoResult& result);
    bool refuseWhenReadOnly();
    std::optional<Season> currentSeason() const;

    const DogTable& dogs_;
    Clock clock_;
    SeasonBook book_;
    MatingCheck matingCheck_;
    QString female_;
    QString seasonId_;
    QStringList plannedSires_;
    QStringList plannedDams_;
    QStringList bornLitters_;
    bool filling_ = false;
};

}  // namespace velmora
