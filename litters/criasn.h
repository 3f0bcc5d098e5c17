#pragma once
// The born-litters window: letter, description, parents, birth date and the
// numbers of male and female puppies per litter.
#include "litters/litterwindow.h"

namespace velmora {

class Criasn : public LitterWindow {
    Q_OBJECT
public:
    explicit Criasn(Toolkit& toolkit);

    // There is no Label5.
    QLabel* Label1 = nullptr;  // "Nombre del padre:"
    LineBox* Text1 = nullptr;  // sire
    QLabel* Label2 = nullptr;  // "Nombre de la madre:"
    LineBox* Text2 = nullptr;  // dam
    QLabel* Label3 = nullptr;  // "Letra que le corresponda a la cría:"
    LineBox* Text3 = nullptr;  // letter, A to Z
    QLabel* Label4 = nullptr;  // "Fecha de nacimiento:"
    LineBox* Text4 = nullptr;  // birth date, digits and "/"
    QLabel* Label6 = nullptr;  // "Ej.: 07/03/83"
    QLabel* Label8 = nullptr;  // "Cantidad de cachorros machos:"
    LineBox* Text5 = nullptr;  // males, a digit or "/"
    QLabel* Label9 = nullptr;  // "Cantidad de cachorros hembras:"
    LineBox* Text6 = nullptr;  // females, a digit or "/"
    QLabel* Label7 = nullptr;  // "Descripcion de la cría:"
    LineBox* Text7 = nullptr;  // description
};

}  // namespace velmora
