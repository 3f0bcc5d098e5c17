#pragma once
// The about window: the program's name and version, where to send faults and
// suggestions, and thanks. Built afresh each time; "Aceptar", Enter, Esc and
// the title bar all go back to the main window.
#include <QColor>
#include <QLabel>
#include <QPushButton>

#include "toolkit/form.h"

namespace velmora {

class frmAbout : public Form {
    Q_OBJECT
public:
    explicit frmAbout(Toolkit& toolkit);

    // The etched rule under the texts, in twips: a grey line and, just below
    // it, a white one two pixels high.
    struct Rule {
        int x1, y, x2;
        QColor color;
        int pixels;  // height in pixels
    };
    static const Rule Line1[2];

    QLabel* picIcon = nullptr;         // the program's icon
    QLabel* lblTitle = nullptr;        // "Velmora"
    QLabel* lblVersion = nullptr;      // the version
    QLabel* lblDescription = nullptr;  // what the program is for, and where to write
    QLabel* Label1 = nullptr;          // "soporte@velmora.example"
    QLabel* Label2 = nullptr;          // "sugerencias@velmora.example"
    QLabel* Label3 = nullptr;          // "Desde ya, muchas gracias..."
    QPushButton* cmdOK = nullptr;      // "Aceptar"

protected:
    void closedByUser() override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* addLabel(const QString& name, const QString& text, bool black);

};

}  // namespace velmora
