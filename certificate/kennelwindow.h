#pragma once
// The window "Datos del criadero": the kennel's name (its affix), the
// breeder, the address, where certificates are signed, the phone, the
// e-mail, the web site and the logo, as the pedigree certificates print them.
// Kept in "Criadero.dat" (store/kennelfile.h). The logo is any picture the
// register takes, shown as it prints: inside the header's box, on white.
#include <QString>
#include <optional>

#include "dogs/picture.h"
#include "store/kennelfile.h"
#include "toolkit/form.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velmora {

class KennelWindow : public Form {
    Q_OBJECT
public:
    explicit KennelWindow(Toolkit& toolkit);

    // Reads "Criadero.dat" and shows it; a file that cannot be changed is
    // said once and the window only shows it.
    void load();
    // Saves what the boxes hold and goes back to the main window; a save
    // that fails says why and stays.
    void accept();
    // Goes back; changes not saved are asked about first.
    void goBack();

    // The record the boxes hold.
    KennelRecord typed() const;
    const QString& logoPath() const { return logoPath_; }

    // Controls, by object name.
    QLineEdit* kennelName = nullptr;        // "&Nombre del criadero (afijo):"
    QLineEdit* breederName = nullptr;       // "C&riador:"
    QPlainTextEdit* address = nullptr;      // "&Dirección:"
    QLineEdit* town = nullptr;              // "&Localidad (lugar de firma):"
    QLineEdit* phone = nullptr;             // "&Teléfono:"
    QLineEdit* email = nullptr;             // "C&orreo electrónico:"
    QLineEdit* website = nullptr;           // "&Sitio web:"
    QLabel* logoPreview = nullptr;          // the logo as it prints, on white
    QLabel* logoFile = nullptr;             // the logo's file, or "Sin logo"
    QPushButton* chooseLogoButton = nullptr;  // "&Elegir logo..."
    QPushButton* removeLogoButton = nullptr;  // "&Quitar logo"
    QPushButton* acceptButton = nullptr;      // "&Aceptar"
    QPushButton* backButton = nullptr;        // "&Volver"

protected:
    void closedByUser() override { goBack(); }
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void showRecord(const KennelRecord& record);
    void chooseLogo();
    void setLogo(const QString& path);
    void showLogo();
    void setEditable(bool editable);

    KennelFile file_;
    KennelRecord loaded_;  // what the boxes held when the file was last read or saved
    QString logoPath_;     // as it is stored: "" for none
    std::optional<Picture> logo_;
    QString logoProblem_;  // why a logo that is there cannot be shown; empty when it can, or is missing
};

}  // namespace velmora
