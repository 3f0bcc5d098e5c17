/*
 * Builds the window in which born litters are kept: seven boxes with their labels, placed inside
 * Frame1. The constructor makes the controls, places them in twips and last passes them to
 * describe(), which connects them and fills the list from the file. From then on the base class
 * LitterWindow handles the records; this code adds only key filters, texts and layout.
 */
#include "litters/criasn.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "toolkit/fonts.h"

namespace velmora {

namespace {
constexpr char16_t kBackspace = 8;

// Backspace counts as a letter so that the filter accepts it; Ñ and accented letters are refused.
bool isLetterKey(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == kBackspace;
}
}  // namespace

Criasn::Criasn(Toolkit& tk)
    : LitterWindow(tk, bornLitterLayout(), QStringLiteral("Crias nacidas"), 8415, 6255,
                   QStringLiteral("&Pedrigree")) {
    setObjectName(QStringLiteral("Criasn"));
    Label1 = makeLabel("Label1", QStringLiteral("Nombre del padre:"));
    Text1 = makeBox("Text1", 30);
    Label2 = makeLabel("Label2", QStringLiteral("Nombre de la madre:"));
    Text2 = makeBox("Text2", 30);
    Label3 = makeLabel("Label3", QStringLiteral("Letra que le corresponda a la cría:"));
    Text3 = makeBox("Text3", 1);
    Text3->setKeyFilter(isLetterKey);
    Label4 = makeLabel("Label4", QStringLiteral("Fecha de nacimiento:"));
    Text4 = makeBox("Text4", 8);
    Text4->setKeyFilter(dateKey);
    Label6 = makeLabel("Label6", QStringLiteral("Ej.: 07/03/83"));
    Label8 = makeLabel("Label8", QStringLiteral("Cantidad de cachorros machos:"));
    Text5 = makeBox("Text5", 1);
    Text5->setKeyFilter(dateKey);
    Label9 = makeLabel("Label9", QStringLiteral("Cantidad de cachorros hembras:"));
    Text6 = makeBox("Text6", 1);
    Text6->setKeyFilter(dateKey);
    Label7 = makeLabel("Label7", QStringLiteral("Descripcion de la cría:"));
    Text7 = makeBox("Text7", 30);
    // The base constructor gave the list the default font; in Courier New every character of a row
    // takes the same width.
    List1->setFont(uiFont(Face::CourierNew, 9));

    // Twips; inside Frame1 relative to the frame.
    placeAll({
        {Frame1, 120, 120, 8175, 6015},
        {Label1, 240, 480},
        {Text1, 2760, 480, 2895, 285},
        {Label2, 240, 960},
        {Text2, 2760, 960, 2895, 285},
        {Label3, 240, 1440},
        {Text3, 2760, 1440, 255, 285},
        {Label4, 240, 1920},
        {Text4, 2760, 1920, 855, 285},
        {Label6, 3840, 1920},
        {Label8, 240, 2400},
        {Text5, 2760, 2400, 255, 285},
        {Label9, 240, 2880},
        {Text6, 2760, 2880, 255, 285},
        {Label7, 240, 3360},
        {Text7, 2760, 3360, 3735, 285},
        {Command3, 5880, 480, 2055, 735},
        {List1, 240, 3840, 6255, 2085},
        {Command4, 6720, 3840, 1215, 375},
        {Command2, 6720, 4320, 1215, 375},
        {Command6, 6720, 4800, 1215, 375},
        {Command5, 6720, 5400, 1215, 375},
    });
    // The line lies in the gap between Command6, which ends at 4800 + 375 = 5175, and Command5,
    // which starts at 5400.
    placeLine(6720, 7920, 5280);

    using R = BornLitterRecord;
    // Boxes and fields pair up by position, so both lists must keep the same order. Text1 and
    // Text2 must stay the first two: the base sends them as sire and dam when the pedigree is
    // asked for.
    describe({
        .boxes = {Text1, Text2, Text3, Text4, Text5, Text6, Text7},
        .fields = {R::sireName, R::damName, R::letter, R::birthDate, R::maleCount, R::femaleCount,
                   R::description},
        .labels = {Label1, Label2, Label3, Label4, Label6, Label7, Label8, Label9},
        .duplicateFocus = Text7,
        .dateBox = Text4,
        .duplicateMessage = QStringLiteral("Esta cría ya existe. Modifique la descripción."),
    });
}

}  // namespace velmora
