/*
 * Builds one pedigree in memory for tests to lay out and print. The first cell of each side is
 * written out by hand, the remaining cells take a name and a number from a single list, and a few
 * of those are then replaced by awkward texts. The order matters: a replacement made before the
 * loops would be overwritten by them.
 */
#pragma once
// A filled pedigree for printing: multi-line cells, a line too long for its
// column, a word too long for any line and a cell with more lines than fit.
#include <QStringList>

#include "store/pedigreeentry.h"

namespace velmora::testing {

inline PedigreeEntry samplePedigree() {
    PedigreeEntry entry;
    entry.key = QStringLiteral("REX DEL VALLE");
    entry.padre[0] = QStringLiteral(
        "ARGOS DE LA PEÑA\r\nCH. ESPAÑA, CH. INTERNACIONAL, GANADOR MUNDIAL 1983\r\nLOF 123456\r\n"
        "CRIADOR: J. PÉREZ");
    // The doubled CR LF leaves an empty line inside the cell, between the name and the title.
    entry.madre[0] = QStringLiteral("LUNA DEL MONTE ALTO\r\n\r\nCH. ESPAÑA\r\nLOF 234567");
    const QStringList names{"TITO DE LA PEÑA",
                            "BELLA DEL VALLE",
                            "OSO DEL MONTE",
                            "NIEVE DEL MONTE",
                            "TRUENO",
                            "ÁGATA",
                            "BRUNO",
                            "CANELA",
                            "DUQUE",
                            "ESTRELLA",
                            "FARAÓN",
                            "GALA",
                            "HÉRCULES",
                            "ISLA",
                            "JÚPITER",
                            "KIRA",
                            "LEÓN",
                            "MORA",
                            "NERÓN",
                            "OLIVIA",
                            "PANCHO",
                            "QUIMERA",
                            "RAYO",
                            "SALVIA",
                            "TOBÍAS",
                            "ÚRSULA",
                            "VENTURA",
                            "WANDA"};
    // Runs on through both loops, so no name is used twice: padre[1] takes names[0] with LOF
    // 300001, and the madre loop goes on from where the padre loop stopped. The list must hold at
    // least 2 * (kCellsPerSide - 1) names, or the index runs past its end.
    qsizetype n = 0;
    for (int i = 1; i < kCellsPerSide; ++i)
        entry.padre[size_t(i)] = names[n++] + QStringLiteral("\r\nLOF %1").arg(300000 + i);
    for (int i = 1; i < kCellsPerSide; ++i)
        entry.madre[size_t(i)] = names[n++] + QStringLiteral("\r\nLOF %1").arg(400000 + i);
    // Replaces the whole cell, so its LOF line goes too and one long line is left, with spaces
    // where it can be broken.
    entry.padre[3] =
        QStringLiteral("OSO DEL MONTE, CAMPEÓN DE ESPAÑA Y DE PORTUGAL, EXCELENTE EN TODAS SUS EXPOSICIONES");
    entry.madre[12] = QStringLiteral("HERMOSAPERRADELOSMONTESDETOLEDOCONNOMBRELARGO");
    entry.madre[14] = QStringLiteral("WANDA\r\nLOF 400014\r\nTERCERA\r\nCUARTA\r\nQUINTA");
    return entry;
}

}  // namespace velmora::testing
