#pragma once
// The help window: the user manual ("ayuda.html" and its pictures) in the
// program's own window, beside its table of contents, so that the help works
// on a computer without a web browser. Links to pages of the manual's folder
// are followed in place; a link to a web or e-mail address (http, https,
// mailto) goes to the system's browser or mail program; any other is told
// and not opened. Only the manual's own files are read (see app/help.h). Ctrl+F searches (capitals and accents aside); Ctrl++, Ctrl+-
// and Ctrl with the mouse wheel change the size of the letters, Ctrl+0 puts it
// back. It is not modal: the main window stays usable while it is open, and it
// is owned by the main window (toolkit/ownership.h).
#include <QHash>
#include <QTimer>
#include <QUrl>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmora {

class ManualText;
class Toolkit;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    static QString caption();  // "Ayuda de Velmora"

    explicit HelpWindow(Toolkit& toolkit);

    // Shows the manual at this path, from its top. False when it cannot be
    // read; the window then shows nothing.
    bool openManual(const QString& path);
    QUrl manualUrl() const { return manual_; }

    // Shows the section of this entry of the table of contents, its heading at
    // the top of the text.
    void showSection(QTreeWidgetItem* entry);
    // Shows the manual at the heading of this id ("certificado"), as a link
    // to it would; Atrás goes back to what was shown.
    void showAnchor(const QString& id);
    // The manual's own section about this window, which F1 shows here.
    static QString ownSection() { return QStringLiteral("ayuda"); }
    // The entry of the section shown at the top of the text.
    QTreeWidgetItem* sectionShown() const;

    // Selects the next place (or the previous one) where the text appears,
    // going round the end of the manual; false when it appears nowhere.
    bool find(const QString& text, bool backward = false);
    // Opens the search bar, its box given the keyboard; closes it.
    void openSearch();
    void closeSearch();

    // Makes the letters bigger (steps above 0) or smaller, within limits.
    void zoom(int steps);
    // Steps above (or below) the normal size.
    int zoomSteps() const { return zoom_; }
    static constexpr int kSmallest = -4;
    static constexpr int kLargest = 12;

    QTreeWidget* Contenido = nullptr;      // the table of contents: the manual's sections
    QTextBrowser* Texto = nullptr;         // the manual
    QToolButton* atras = nullptr;          // "&Atrás", Alt+Left
    QToolButton* adelante = nullptr;       // "A&delante", Alt+Right
    QToolButton* inicio = nullptr;         // "&Inicio": the top of the manual
    QToolButton* buscar = nullptr;         // "&Buscar...", Ctrl+F
    QToolButton* agrandar = nullptr;       // "Letra más &grande", Ctrl++
    QToolButton* achicar = nullptr;        // "Letra más &chica", Ctrl+-
    QWidget* barraBuscar = nullptr;        // the search bar, hidden until Ctrl+F
    QLineEdit* Buscar = nullptr;           // the text searched
    QToolButton* siguiente = nullptr;      // "&Siguiente", Enter or F3
    QToolButton* anterior = nullptr;       // "A&nterior", Shift+F3
    QLabel* resultado = nullptr;           // "No se encontró «...»."
    QToolButton* cerrarBusqueda = nullptr;  // "Cerrar", Esc

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape closes the search bar when it is open, and else the window, as in a dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void addShortcuts();
    void followLink(const QUrl& link);
    void buildContents();
    void followScroll();
    void fitPictures(bool smooth);
    void search(bool backward, bool fromSelectionStart);

    Toolkit& toolkit_;
    ManualText* text_ = nullptr;  // Texto, which reads only the manual's own files
    QUrl manual_;
    QUrl page_;  // the page shown, without the place in it
    double normalPointSize_ = 11;
    int zoom_ = 0;
    int wheelTurn_ = 0;  // eighths of a degree turned with Ctrl, short of a notch
    // Draws the pictures smoothly again once the window stops changing size.
    QTimer smoothPictures_;
    bool followingScroll_ = false;
};

}  // namespace velmora
