/*
 * Builds the window for planned litters from three boxes, sire, dam and description, and hands
 * them to the base class LitterWindow, which reads the file and handles the actions on its
 * records. describe() comes last because it uses the boxes and loads the list at once.
 */
#include "litters/criasp.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace velmora {

Criasp::Criasp(Toolkit& tk)
    : LitterWindow(tk, plannedLitterLayout(), QStringLiteral("Crias planificadas"), 8415, 4335,
                   QStringLiteral("Pedrigree")) {
    setObjectName(QStringLiteral("Criasp"));
    Label1 = makeLabel("Label1", QStringLiteral("Nombre del padre:"));
    Text1 = makeBox("Text1", 30);
    Label2 = makeLabel("Label2", QStringLiteral("Nombre de la madre:"));
    Text2 = makeBox("Text2", 30);
    Label3 = makeLabel("Label3", QStringLiteral("Descripción:"));
    Text3 = makeBox("Text3", 30);

    // Twips; inside Frame1 relative to the frame.
    placeAll({
        {Frame1, 120, 120, 8175, 4095},
        {Label1, 240, 480},
        {Text1, 1800, 480, 2895, 285},
        {Label2, 240, 960},
        {Text2, 1800, 960, 2895, 285},
        {Label3, 240, 1440},
        {Text3, 1800, 1440, 4695, 285},
        {Command3, 4920, 480, 3015, 735},
        {List1, 240, 1920, 6255, 2010},
        {Command4, 6720, 1920, 1215, 375},
        {Command2, 6720, 2400, 1215, 375},
        {Command6, 6720, 2880, 1215, 375},
        {Command5, 6720, 3480, 1215, 375},
    });
    // Drawn between Command6, which ends at 2880 + 375 = 3255, and Command5 at 3480.
    placeLine(6720, 7920, 3360);

    using R = PlannedLitterRecord;
    // A plan has no date, so dateBox is null and accept() skips the date step.
    describe({
        .boxes = {Text1, Text2, Text3},
        .fields = {R::sireName, R::damName, R::description},
        .labels = {Label1, Label2, Label3},
        .duplicateFocus = Text3,
        .dateBox = nullptr,
        .duplicateMessage = QStringLiteral("Este plan de cría ya existe. Modifique la descripción."),
    });
}

}  // namespace velmora
