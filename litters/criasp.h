#pragma once
// The planned-litters window: a sire, a dam and a description per plan.
#include "litters/litterwindow.h"

namespace velmora {

class Criasp : public LitterWindow {
    Q_OBJECT
public:
    explicit Criasp(Toolkit& toolkit);

    QLabel* Label1 = nullptr;  // "Nombre del padre:"
    LineBox* Text1 = nullptr;  // sire
    QLabel* Label2 = nullptr;  // "Nombre de la madre:"
    LineBox* Text2 = nullptr;  // dam
    QLabel* Label3 = nullptr;  // "Descripción:"
    LineBox* Text3 = nullptr;  // description
};

}  // namespace velmora
