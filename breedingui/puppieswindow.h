#pragma once
// The window "Cachorros": a born litter of "Criasnacidas.dat" chosen by its
// list text, and its puppies: each one's data and status, the weighings of
// the whole litter entered at once, the growth chart, the treatments with the
// kennel's schedule, and each puppy's new owner. From here the pedigree
// certificate of a puppy (its data filled in) and the "ficha" handed to the
// new owner. Every change is written to "Cachorros.dat" at once
// (breeding/puppybook.h); every date typed is checked, with a Spanish message
// saying what is wrong.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include "breeding/puppybook.h"
#include "copies/clock.h"
#include "toolkit/form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace velmora {

class GrowthChartView;

// What the certificate of a puppy takes from here.
struct PuppyForCertificate {
    QString litter;  // the born litter's list text
    QString name;
    bool male = true;
    QString colour;
    QString microchip;
    QString owner;
};

class PuppiesWindow : public Form {
    Q_OBJECT
public:
    PuppiesWindow(Toolkit& toolkit, Clock clock);

    // Reads "Cachorros.dat" and the born litters; a puppies file that cannot
    // be changed is said once, and the window then only shows it.
    void load();
    // Shows the born litter listed under that text (and, when given, one of its puppies).
    void showLitter(const QString& listText, const QString& puppy = {});
    // Opens the certificate of a puppy; the window it returns is shown owned by this one.
    void setCertificateOpener(std::function<Form*(const PuppyForCertificate&)> opener) {
        certificateOpener_ = std::move(opener);
    }

    const PuppyBook& book() const { return book_; }
    const QString& litter() const { return litter_; }
    // The puppy chosen in the table; empty when none.
    QString puppyId() const;
    LitterPuppies puppies() const { return book_.litter(litter_); }
    QDate birthDate() const { return birth_; }
    GrowthChartView* chart() const { return grafica; }

    // Controls, by object name.
    QComboBox* camada = nullptr;         // "Ca&mada:" the born litters' list texts
    QLabel* fichaCamada = nullptr;       // parents, birth date, counts, and what passes the counts
    QWidget* fueraDeLaLista = nullptr;   // shown only while "Cachorros.dat" names litters the born litters' file does not list
    QComboBox* huerfanas = nullptr;      // "Camadas que &ya no están en «Crías nacidas»:" each with its puppies
    QPushButton* pasarACamada = nullptr; // "Pasar a esta camada..." moves them to the litter chosen above
    QTabWidget* pestanas = nullptr;      // Cachorros, Pesos, Gráfica, Tratamientos, Propietario
    QTableWidget* cachorros = nullptr;   // Nombre o collar, Sexo, Color y marcas, Microchip, Peso al nacer, Estado, Notas
    QLineEdit* nombre = nullptr;         // "Nom&bre:"
    QComboBox* collar = nullptr;         // "Co&llar:"
    QComboBox* sexo = nullptr;           // "Se&xo:"
    QLineEdit* color = nullptr;          // "Color y ma&rcas:"
    QLineEdit* microchip = nullptr;      // "Micro&chip:"
    QLineEdit* pesoNacer = nullptr;      // "&Peso al nacer (g):"
    QComboBox* estado = nullptr;         // "&Estado:"
    QLineEdit* notas = nullptr;          // "Not&as:"
    QPushButton* nuevoCachorro = nullptr;    // "&Nuevo"
    QPushButton* guardarCachorro = nullptr;  // "G&uardar cachorro"
    QPushButton* quitarCachorro = nullptr;   // "&Quitar cachorro"
    QTableWidget* pesadas = nullptr;     // one row per weighing: Fecha, Hora, then one column per puppy
    QLineEdit* fechaPesada = nullptr;    // "Fecha:"
    QLineEdit* horaPesada = nullptr;     // "Hora:"
    QTableWidget* nuevaPesada = nullptr; // one row, one column per puppy: the grams typed
    QPushButton* registrarPesada = nullptr;  // "&Registrar pesada"
    QPushButton* quitarPesada = nullptr;     // "&Quitar pesada"
    GrowthChartView* grafica = nullptr;  // the growth chart
    QPushButton* ajustarGrafica = nullptr;   // "&Ajustar"
    QPushButton* imprimirGrafica = nullptr;  // "&Imprimir gráfica..."
    QTableWidget* tratamientos = nullptr;    // Fecha, Cachorro, Tratamiento, Producto, Lote, Veterinario, Notas
    QComboBox* tipoTratamiento = nullptr;    // "Tratamiento:"
    QComboBox* paraQuien = nullptr;          // "Para:" the whole litter or one puppy
    QLineEdit* fechaTratamiento = nullptr;   // "Fecha:"
    QLineEdit* producto = nullptr;           // "Producto:"
    QLineEdit* lote = nullptr;               // "Lote:"
    QLineEdit* veterinario = nullptr;        // "Veterinario:"
    QLineEdit* notasTratamiento = nullptr;   // "Notas:"
    QPushButton* anadirTratamiento = nullptr;  // "&Añadir tratamiento"
    QPushButton* quitarTratamiento = nullptr;  // "&Quitar tratamiento"
    QTableWidget* proximos = nullptr;        // the schedule's coming dates: Fecha, Qué, Para
    QLineEdit* semanasDesparasitacion = nullptr;  // "Desparasitaciones (semanas):"
    QLineEdit* semanasVacunas = nullptr;          // "Vacunas (semanas):"
    QLineEdit* semanaCasa = nullptr;              // "A casa desde la semana:"
    QPushButton* guardarCalendario = nullptr;     // "Guardar &calendario"
    QLabel* propietarioDe = nullptr;     // which puppy, and its status
    QLineEdit* propietario = nullptr;    // "Nombre:"
    QLineEdit* telefono = nullptr;       // "Teléfono:"
    QLineEdit* correo = nullptr;         // "Correo electrónico:"
    QPlainTextEdit* domicilio = nullptr; // "Domicilio:"
    QLineEdit* reserva = nullptr;        // "Fecha de reserva:"
    QLineEdit* senal = nullptr;          // "Señal (€):"
    QLineEdit* precio = nullptr;         // "Precio (€):"
    QLineEdit* entrega = nullptr;        // "Fecha de entrega:"
    QLineEdit* notasPropietario = nullptr;  // "Notas:"
    QPushButton* guardarPropietario = nullptr;  // "Guardar propiet&ario"
    QPushButton* quitarPropietario = nullptr;   // "&Quitar propietario"
    QPushButton* certificado = nullptr;  // "Certifica&do..."
    QPushButton* ficha = nullptr;        // "&Ficha del cachorro..."
    QPushButton* volver = nullptr;       // "&Volver"

    // The actions of the buttons, for the tests.
    void newPuppy();
    void savePuppy();
    void removePuppy();
    void recordWeighing();
    void removeWeighing();
    void addTreatment();
    void removeTreatment();
    void saveSchedule();
    void saveOwner();
    void removeOwner();
    void printChart();
    void printSheet();
    void openCertificate();
    void moveLeftLitter();

protected:
    void closedByUser() override;

private:
    void buildControls();
    QWidget* buildPuppiesTab();
    QWidget* buildWeightsTab();
    void fitWeighingRow();  // the weighing row's height, for its headings as they are
    QWidget* buildChartTab();
    QWidget* buildTreatmentsTab();
    QWidget* buildOwnerTab();
    void chooseLitter(int index);
    void refresh(const QString& keepPuppy = {});
    void showPuppies();
    void showPuppy();
    void showWeighings();
    void showTreatments();
    void showSchedule();
    void showOwner();
    void weighingChosen();
    void setEditable();
    void showLeftLitters();
    QDate today() const;
    std::optional<QDate> typedDate(QLineEdit* box, const QString& what, bool needed);
    bool written(const IoResult& result);
    bool refuseWhenReadOnly();
    bool refuseWithoutLitter();
    const Puppy* currentPuppy(const LitterPuppies& litter) const;

    Clock clock_;
    PuppyBook book_;
    std::function<Form*(const PuppyForCertificate&)> certificateOpener_;
    QPointer<Form> opened_;
    struct BornLitter {
        QString listText;
        QString sire;
        QString dam;
        QString birthText;
        int males = 0;
        int females = 0;
    };
    QList<BornLitter> litters_;
    QString litter_;
    LitterPuppies shown_;  // the litter as the file held it when last shown
    QDate birth_;
    bool filling_ = false;
};

}  // namespace velmora
