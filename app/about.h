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

    QLabel* picIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* cmdOK = nullptr;

protected:
    void closedByUser() override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* addLabel(const QString& name, const QString& text, bool black);

};

}  // namespace velmora
