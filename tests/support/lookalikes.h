#pragma once
// The kennel where one dog is written two ways: RAYO DEL VALLE DORADO's
// pedigree names his sire "CAPITAN DEL VALLE DORADO", and his full sister
// ALBA DEL VALLE DORADO's names him "CAPITÁN DEL VALLE DORADO", with the same
// parents. Both are out of LUNA DE LA SIERRA, and the sire's and the dam's
// lines meet again in ATLAS DE LOS PINOS and VIENTO DEL NORTE.
//
// RAYO × ALBA, counted by hand: with two sires, LUNA 1/8, TRUENO and BRISA
// 1/32 each, ATLAS 2 × 1/256 and VIENTO 2 × 1/512: 19.921875 %. With one
// sire, CAPITÁN 1/8 and LUNA 1/8 with the same ATLAS and VIENTO: 26.171875 %.
#include <QString>

#include "tests/support/family.h"

namespace velmora::testing {

inline const QString kLookAlikeSire = QStringLiteral("RAYO DEL VALLE DORADO");
inline const QString kLookAlikeDam = QStringLiteral("ALBA DEL VALLE DORADO");
inline const QString kWithoutAccent = QStringLiteral("CAPITAN DEL VALLE DORADO");
inline const QString kWithAccent = QStringLiteral("CAPITÁN DEL VALLE DORADO");
inline constexpr double kCoiAsTwoDogs = 0.19921875;
inline constexpr double kCoiAsOneDog = 0.26171875;

inline Family lookAlikeFamily() {
    return familyFrom(QStringLiteral(
        "RAYO DEL VALLE DORADO:CAPITAN DEL VALLE DORADO/LUNA DE LA SIERRA,"
        "ALBA DEL VALLE DORADO:CAPITÁN DEL VALLE DORADO/LUNA DE LA SIERRA,"
        "CAPITAN DEL VALLE DORADO:TRUENO DEL VALLE DORADO/BRISA DE LA SIERRA,"
        "CAPITÁN DEL VALLE DORADO:TRUENO DEL VALLE DORADO/BRISA DE LA SIERRA,"
        "TRUENO DEL VALLE DORADO:ROBLE DE MONTEALTO/NIEBLA DE MONTEALTO,"
        "BRISA DE LA SIERRA:LOBO DEL NORTE/ESTRELLA DEL NORTE,"
        "ROBLE DE MONTEALTO:ATLAS DE LOS PINOS/HIEDRA DE LOS PINOS,"
        "NIEBLA DE MONTEALTO:SOL DE MONTEALTO/LLUVIA DE MONTEALTO,"
        "LOBO DEL NORTE:VIENTO DEL NORTE/NIEVE DEL NORTE,"
        "ESTRELLA DEL NORTE:COMETA DEL NORTE/AURORA DEL NORTE,"
        "LUNA DE LA SIERRA:ORION DE LOS PINOS/MAREA DEL ESTE,"
        "ORION DE LOS PINOS:ATLAS DE LOS PINOS/CANELA DE LOS PINOS,"
        "MAREA DEL ESTE:FARO DEL ESTE/ARENA DEL ESTE,"
        "FARO DEL ESTE:VIENTO DEL NORTE/BRUMA DEL ESTE"));
}

// "Pedigree.dat" with the two pedigrees, as the program appends them.
inline QString lookAlikePedigrees() {
    return pedigreeText(lookAlikeFamily(), {kLookAlikeSire, kLookAlikeDam});
}

}  // namespace velmora::testing
