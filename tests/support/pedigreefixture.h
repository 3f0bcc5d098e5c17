#pragma once
// Pedigree entries for tests: cells that say where they stand, and an entry
// written out as the file holds it, line by line, without the program's writer.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "store/pedigreeentry.h"
#include "tests/support/tempfolder.h"

namespace velmora::testing {

// An entry whose cells say where they stand: "<tag>P3" is padre(3), "<tag>M0" madre(0).
inline PedigreeEntry named(const QString& key, const QString& tag) {
    PedigreeEntry e;
    e.key = key;
    for (int k = 0; k < kCellsPerSide; ++k) {
        e.padre[k] = tag + QStringLiteral("P%1").arg(k);
        e.madre[k] = tag + QStringLiteral("M%1").arg(k);
    }
    return e;
}

// The 30 cells in the order their blocks stand in the file.
inline QStringList fileOrder(const PedigreeEntry& e) {
    QStringList cells;
    for (int k = 0; k < kCellsPerSide; ++k) cells << e.padre[k] << e.madre[k];
    return cells;
}

// One entry as the file holds it: counts " n " as an append writes them, or
// bare digits as a rewrite writes them.
inline QByteArray entryBytes(const PedigreeEntry& e, bool blanks = true) {
    QString text = QStringLiteral("~~\r\n") + e.key + QStringLiteral("\r\n");
    for (const QString& cell : fileOrder(e)) {
        const QString n = QString::number(cell.size());
        text += (blanks ? u' ' + n + u' ' : n) + QStringLiteral("\r\n") + cell + QStringLiteral("\r\n");
    }
    return cp1252(text);
}

}  // namespace velmora::testing
