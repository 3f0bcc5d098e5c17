#pragma once
// A kennel's population over many generations, for the benchmarks that need
// a large "Pedigree.dat": every dog born has an entry whose four generations
// name other dogs of the file (a few popular sires in each generation, dams
// drawn from the two generations before), so that the merged family tree runs
// twenty generations deep with many shared ancestors. Some cells carry a
// title on a second line, some a name typed in lower case with stray blanks.
#include <QString>
#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "store/pedigreeentry.h"
#include "store/pedigreefile.h"

namespace velmora::bench {

inline constexpr int kGenerationsBorn = 20;

struct Dog {
    QString name;
    int sire = -1;
    int dam = -1;
    bool male = true;
};

inline QString dogName(int i) {
    static const char* const first[] = {
        "ALBA",   "BRISA", "CANELA", "DUQUE", "ESTRELLA", "FARAÓN", "GITANA",  "HALCÓN", "IRIS",   "JARA",
        "KAISER", "LUNA",  "MORO",   "NIÑA",  "ORO",      "PERLA",  "QUIJOTE", "RAYO",   "SULTÁN", "TRUENO"};
    static const char* const kennel[] = {"VALLE", "MONTE", "RÍO",    "SOL",
                                         "PINAR", "CAMPO", "ALBERO", "CORTIJO"};
    return QStringLiteral("%1 DEL %2 %3")
        .arg(QString::fromUtf8(first[i % 20]), QString::fromUtf8(kennel[(i / 20) % 8]))
        .arg(i);
}

// The population: founders first, then each generation born of the two before.
inline std::vector<Dog> population(int entries, int* founders) {
    const int perGeneration = std::max(8, entries / kGenerationsBorn);
    std::mt19937 random(20240611u);
    std::vector<Dog> dogs;
    for (int i = 0; i < perGeneration; ++i) dogs.push_back({dogName(i), -1, -1, i % 2 == 0});
    *founders = perGeneration;
    int generationStart = 0;  // the generation before the one being born
    while (int(dogs.size()) - *founders < entries) {
        const int previousStart = std::max(0, generationStart - perGeneration);
        const int born = int(dogs.size());
        std::vector<int> popularSires, dams;
        const int popular = std::max(2, perGeneration / 25);
        for (int i = previousStart; i < born; ++i) {
            if (dogs[size_t(i)].male) {
                // The first few males of each generation sire most litters.
                if (int(popularSires.size()) < popular * (i >= generationStart ? 2 : 1))
                    popularSires.push_back(i);
            } else {
                dams.push_back(i);
            }
        }
        for (int j = 0; j < perGeneration && int(dogs.size()) - *founders < entries; ++j) {
            const int i = int(dogs.size());
            const int sire = popularSires[random() % popularSires.size()];
            const int dam = dams[random() % dams.size()];
            dogs.push_back({dogName(i), sire, dam, i % 2 == 0});
        }
        generationStart = born;
    }
    return dogs;
}

// How a cell names a dog: mostly as stored, now and then with a title on a
// second line, or typed by hand in lower case with blanks around.
inline QString cellFor(const Dog& dog, int where) {
    if (where % 7 == 0) return dog.name + QStringLiteral("\r\nCAMPEÓN DE ESPAÑA");
    if (where % 23 == 0) return QStringLiteral("  ") + dog.name.toLower() + u' ';
    return dog.name;
}

inline void fillSide(const std::vector<Dog>& dogs, std::array<QString, kCellsPerSide>& side, int parent, int salt) {
    std::array<int, kCellsPerSide> who;
    who.fill(-1);
    who[0] = parent;
    for (int i = 0; i < kCellsPerSide / 2; ++i)
        if (who[size_t(i)] >= 0) {
            who[size_t(2 * i + 1)] = dogs[size_t(who[size_t(i)])].sire;
            who[size_t(2 * i + 2)] = dogs[size_t(who[size_t(i)])].dam;
        }
    for (int k = 0; k < kCellsPerSide; ++k)
        side[size_t(k)] =
            who[size_t(k)] < 0 ? QStringLiteral("-") : cellFor(dogs[size_t(who[size_t(k)])], salt + k);
}

// "Pedigree.dat" with an entry for every dog born (the founders have none), as the program appends them.
inline QString populationPedigreeText(const std::vector<Dog>& dogs, int founders) {
    QString text;
    for (size_t i = size_t(founders); i < dogs.size(); ++i) {
        PedigreeEntry e;
        e.key = dogs[i].name;
        fillSide(dogs, e.padre, dogs[i].sire, int(i));
        fillSide(dogs, e.madre, dogs[i].dam, int(i) + kCellsPerSide);
        text += pedigreeEntryText(e);
    }
    return text;
}

}  // namespace velmora::bench
