#pragma once
// The window "Certificado de pedigree": a one-page certificate of a dog (a
// registered dog or any pedigree of "Pedigree.dat") or of a puppy of a born
// litter (the litter's pedigree, and the puppy's name, sex, colour,
// microchip and owner typed here), with the kennel's header, 3 to 5
// generations and the inbreeding figure, on A4 or Letter, upright or lying,
// in colour or black and white, shown as it prints. "Imprimir" goes through
// the print set-up dialog; "Guardar PDF" writes a PDF file. The window reads
// the files when it opens and never writes a data file.
#include <QString>
#include <optional>

#include "certificate/certificatepaint.h"
#include "copies/clock.h"
#include "health/healthstatus.h"
#include "kinship/mergedpedigree.h"
#include "store/dogtable.h"
#include "store/kennelfile.h"
#include "store/litterfile.h"
#include "store/pedigreefile.h"
#include "toolkit/form.h"

class QCheckBox;
class QBoxLayout;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;

namespace velmora {

class CertificatePreview;

class CertificateWindow : public Form {
    Q_OBJECT
public:
    // The dogs are read from the table, which the window never changes;
    // the clock dates the certificate.
    CertificateWindow(Toolkit& toolkit, const DogTable& dogs, Clock clock);

    // Says once what could not be read whole (the pedigrees, the kennel's data).
    void warnAboutFiles();
    // Certifies a puppy of the born litter listed under that text, its data
    // filled in (its birth date is the litter's). False when the litter is not
    // among the born litters read.
    bool certifyPuppy(const QString& litter, const QString& name, bool male, const QString& colour,
                      const QString& microchip, const QString& owner);

    // What the page says now.
    CertificateContent content() const;
    // The paper and orientation chosen, as a PDF file's page.
    QPageLayout pageLayout() const;
    bool inColour() const;

    void print();
    void savePdf();

    // The size the window opens at on a screen of that free area: larger
    // than `usual` where the screen has the room, so that the page can be read.
    static QSize openingSize(const QSize& available, const QSize& usual);

    // Controls, by object name.
    QGroupBox* dogGroup = nullptr;             // "Perro"
    QRadioButton* registeredChoice = nullptr;  // "&Perro o pedigree guardado:"
    QComboBox* dogChoice = nullptr;            // the registered dogs, then the other keys of "Pedigree.dat"
    QRadioButton* puppyChoice = nullptr;       // "&Cachorro de una camada nacida:"
    QComboBox* litterChoice = nullptr;         // the born litters
    QLineEdit* puppyName = nullptr;            // "&Nombre:"
    QRadioButton* puppyMale = nullptr;         // "&Macho"
    QRadioButton* puppyFemale = nullptr;       // "H&embra"
    QLineEdit* puppyColour = nullptr;          // "Co&lor:"
    QLineEdit* puppyMicrochip = nullptr;       // "Microc&hip:"
    QLineEdit* puppyOwner = nullptr;           // "Pr&opietario:"
    QGroupBox* pageGroup = nullptr;            // "Página"
    QSpinBox* generations = nullptr;           // "&Generaciones:", 3 to 5: at first those the pedigree reaches
    QLabel* generationsNote = nullptr;         // says so when a number out of 3 to 5 is typed
    QCheckBox* allGenerations = nullptr;       // "COI de todas &las generaciones", beside the chart's
    QComboBox* paper = nullptr;                // "P&apel:": A4, Carta
    QRadioButton* portrait = nullptr;          // "Ver&tical"
    QRadioButton* landscape = nullptr;         // "Apai&sado"
    QRadioButton* colour = nullptr;            // "En colo&r"
    QRadioButton* blackAndWhite = nullptr;     // "En &blanco y negro"
    QLabel* kennelNote = nullptr;              // whether the kennel's data are there
    CertificatePreview* preview = nullptr;     // the page as it prints
    QScrollArea* previewArea = nullptr;        // moves over the page when it is larger than the window
    QPushButton* zoomOutButton = nullptr;      // "−" (Ctrl+-)
    QPushButton* zoomInButton = nullptr;       // "+" (Ctrl++)
    QPushButton* fitButton = nullptr;          // "A&justar": the whole page in the window
    QPushButton* actualSizeButton = nullptr;   // "&100 %": the page at its real size
    QLabel* zoomLabel = nullptr;               // the zoom shown, "62 %"
    QPushButton* printButton = nullptr;        // "&Imprimir"
    QPushButton* pdfButton = nullptr;          // "Guar&dar PDF"
    QPushButton* backButton = nullptr;         // "&Volver"

protected:
    void closedByUser() override { emit returned(); }

private:
    void buildControls();
    // The zoom buttons and keys above the preview, in that layout.
    void buildZoomControls(QBoxLayout* row);
    void showZoom();
    // A number of generations typed: a number out of range is told.
    void generationsTyped(const QString& text);
    void generationsFinished();
    void readFiles();
    void refresh();
    CertificateInput input() const;
    // The chosen dog or puppy, with its pedigree.
    struct Subject {
        CertifiedDog dog;
        PedigreeEntry entry;
        QString photoPath;  // a file to open, or empty
    };
    Subject subject() const;
    void adopt(const QPageLayout& used);

    const DogTable& dogs_;
    Clock clock_;
    PedigreeRead pedigrees_;
    KinshipPedigree merged_;
    LitterFile litters_;
    KennelFile kennelFile_;
    KennelRecord kennel_;
    HealthFile healthFile_;
    HealthIndex health_;  // the health lines, read with merged_
    mutable std::optional<std::pair<int, PedigreeEntry>> litterPedigree_;  // the last litter's, by record
    mutable CertificatePictures pictures_;
    QString shownPhoto_;  // the photo file the pictures hold
    bool generationsChosen_ = false;   // the user chose the generations: they no longer follow the pedigree
    bool settingGenerations_ = false;  // the window sets them itself
    QString typedGenerations_;         // the text typed into the box since it was last finished
};

}  // namespace velmora
