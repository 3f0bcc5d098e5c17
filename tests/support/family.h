#pragma once
// Hand-made families for the kinship tests: "S:A/B, D:A/B" (S and D are
// children of A and B) written as "Pedigree.dat" entries by the program's
// own writer, and entries given cell by cell.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <utility>

#include "store/pedigreefile.h"

namespace velmora::testing {

// Parents by name; "" for an unknown parent.
struct Family {
    QStringList order;  // individuals with at least one known parent, as written
    QHash<QString, std::pair<QString, QString>> parents;
};

// "S:A/B, D:A/B": S and D are children of A and B; "-" for an unknown parent.
inline Family familyFrom(const QString& spec) {
    Family family;
    for (const QString& item : spec.split(u',', Qt::SkipEmptyParts)) {
        const QStringList child = item.trimmed().split(u':');
        const QStringList pair = child.value(1).split(u'/');
        if (child.size() != 2 || pair.size() != 2) qFatal("bad family spec");
        auto known = [](const QString& name) { return name == u"-" ? QString() : name; };
        family.order.append(child[0]);
        family.parents.insert(child[0], {known(pair[0]), known(pair[1])});
    }
    return family;
}

// The four generations of one side of an entry, from the family: cell 0 the
// parent, the parents of cell i in cells 2i+1 and 2i+2.
inline void fillSide(std::array<QString, kCellsPerSide>& side, const QString& parent, const Family& family) {
    side.fill(QStringLiteral("-"));
    if (!parent.isEmpty()) side[0] = parent;
    for (int i = 0; i < kCellsPerSide / 2; ++i) {
        if (side[i] == u"-") continue;
        const auto [sire, dam] = family.parents.value(side[i]);
        if (!sire.isEmpty()) side[2 * i + 1] = sire;
        if (!dam.isEmpty()) side[2 * i + 2] = dam;
    }
}

inline PedigreeEntry entryOf(const QString& key, const Family& family) {
    PedigreeEntry e;
    e.key = key;
    const auto [sire, dam] = family.parents.value(key);
    fillSide(e.padre, sire, family);
    fillSide(e.madre, dam, family);
    return e;
}

// "Pedigree.dat" with an entry for each listed individual (all those with a
// known parent when none is listed), written by the program's own writer.
inline QString pedigreeText(const Family& family, const QStringList& withEntries = {}) {
    QString text;
    for (const QString& key : withEntries.isEmpty() ? family.order : withEntries)
        text += pedigreeEntryText(entryOf(key, family));
    return text;
}

// An entry from its non-blank cells: {"P0", "REX"} puts REX in padre(0), "M2" is madre(2).
inline PedigreeEntry entryWith(const QString& key, const QList<std::pair<QString, QString>>& cells) {
    PedigreeEntry e;
    e.key = key;
    e.padre.fill(QStringLiteral("-"));
    e.madre.fill(QStringLiteral("-"));
    for (const auto& [where, name] : cells) {
        const int k = where.mid(1).toInt();
        (where.startsWith(u'P') ? e.padre : e.madre)[k] = name;
    }
    return e;
}

}  // namespace velmora::testing
