#pragma once
// One four-generation pedigree: a key (a dog's name or a litter's list text)
// and 30 cells. On each side cell 0 is the parent; the sire of cell k is cell
// 2k+1 and its dam cell 2k+2.
#include <QString>
#include <array>

namespace velmora {

inline constexpr int kCellsPerSide = 15;

struct PedigreeEntry {
    QString key;
    std::array<QString, kCellsPerSide> padre;
    std::array<QString, kCellsPerSide> madre;
    bool operator==(const PedigreeEntry&) const = default;
};

}  // namespace velmora
