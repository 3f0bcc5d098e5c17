// libFuzzer target for the inbreeding analysis and its chart: the merged
// pedigree, the analysis of a mating and of a dog, and the chart laid out at
// G = 4..12 with the lines of descent of its common ancestors.
//
// Half the inputs are "Pedigree.dat" bytes, decoded as the program decodes
// the file. The other half drive a generator of larger files than the fuzzer
// writes by hand: up to some thousands of entries with loops, disagreeing
// entries, unknown cells with named ancestors behind them and huge names.
//
// Beyond not crashing (the sanitizers watch), the results must agree with
// themselves: a COI between 0 and 1 made of its common ancestors'
// contributions, every box where the chart says it is, and the traced lines
// of each common ancestor the pairs the COI counts.
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "kinship/chartlayout.h"
#include "kinship/kinship.h"
#include "store/codec.h"
#include "store/pedigreefile.h"

using namespace velmora;

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "fuzz_kinship: %s\n", what);
    std::abort();
}

// A file of many entries, shaped by the input.
QString generatedFile(const uint8_t* data, size_t size) {
    std::seed_seq seed(data, data + size);
    std::mt19937 random(seed);
    const int entries = 50 + int(random() % 2000);
    const int window = 2 + int(random() % 12);  // how far back parents are drawn: small windows inbreed
    const auto nameOf = [&](int i) {
        // Now and then a huge name, or one that differs only by case and blanks.
        if (i % 211 == 13) return QStringLiteral("PERRO %1 ").arg(i) + QString(1500 + i % 700, u'Ñ');
        if (i % 31 == 7) return QStringLiteral("  perro   %1 ").arg(i);
        return QStringLiteral("PERRO %1").arg(i);
    };
    QString text;
    for (int e = 0; e < entries; ++e) {
        PedigreeEntry entry;
        entry.key = nameOf(e);
        // Parents among the next dogs; sometimes an earlier one (a loop), sometimes none.
        std::array<int, 2 * kCellsPerSide> who;
        const auto pick = [&](int child) {
            const int roll = int(random() % 100);
            if (roll < 12) return -1;
            if (roll < 14) return std::max(0, child - 1 - int(random() % 5));
            return child + 1 + int(random() % window);
        };
        for (int side = 0; side < 2; ++side) {
            int* s = &who[size_t(side * kCellsPerSide)];
            s[0] = pick(e);
            for (int k = 0; k < kCellsPerSide / 2; ++k) {
                s[2 * k + 1] = s[k] < 0 && random() % 3 ? -1 : pick(std::max(s[k], e));
                s[2 * k + 2] = s[k] < 0 && random() % 3 ? -1 : pick(std::max(s[k], e));
            }
        }
        for (int k = 0; k < kCellsPerSide; ++k) {
            entry.padre[size_t(k)] = who[size_t(k)] < 0 ? QStringLiteral("-") : nameOf(who[size_t(k)]);
            entry.madre[size_t(k)] = who[size_t(kCellsPerSide + k)] < 0 ? QStringLiteral("-")
                                                                        : nameOf(who[size_t(kCellsPerSide + k)]);
        }
        text += pedigreeEntryText(entry);
    }
    return text;
}

void check(const KinshipPedigree& pedigree, const MatingAnalysis& a) {
    if (!(a.coi >= 0.0 && a.coi <= 1.0)) fail("a COI outside 0..1");
    double sum = 0.0;
    for (const CommonAncestor& c : a.commonAncestors) {
        if (c.pathPairs <= 0 || !(c.contribution > 0.0)) fail("a common ancestor that adds nothing");
        sum += c.contribution;
    }
    if (std::abs(sum - a.coi) > 1e-9 * std::max(1.0, a.coi)) fail("the contributions do not add up to the COI");

    const ChartLayout layout = ChartLayout::build(pedigree, a);
    const int G = layout.generations();
    if (layout.boxes().size() > size_t(1) << (G + 1)) fail("more boxes than places");
    for (int b = 0; b < int(layout.boxes().size()); ++b) {
        const ChartBox& box = layout.box(b);
        if (layout.boxAt(box.generation, box.index) != b) fail("a box not at its place");
        if (layout.treeBoxAt(box.tree.center()) != b) fail("a tree box not found at its centre");
        if (box.child >= 0 && layout.box(box.child).parents[box.index % 2] != b) fail("a box its child does not know");
        if (b % 37 == 0 || !box.warning.isEmpty()) {
            (void)layout.description(b);
            (void)layout.accessibleName(b);
        }
    }
    for (int i = 0; i < std::min<int>(3, int(layout.legend().size())); ++i)
        if (layout.trace(i).pathPairs != layout.legend()[i].pathPairs)
            fail("the traced lines are not the pairs the COI counts");
    const ChartLayout printed = layout.firstGenerations(kMaxPrintedTreeGenerations);
    if (printed.generations() > kMaxPrintedTreeGenerations) fail("the printed tree is too deep");

    // Laid out for a window (letters of one width, without fonts): every box
    // still found where it stands, every label inside the rules.
    ChartLayout fitted = layout;
    ChartRoom room;
    room.tree = room.fan = QSizeF(900, 420);
    room.width = [](const QString& text, bool bold) { return text.size() * (bold ? 0.66 : 0.6); };
    fitted.fitTo(room);
    for (const double zoom : {1.0, 0.4}) {
        (void)fitted.treeLabelsShown(zoom);
        (void)fitted.fanNumbersShown(zoom);
        for (int b = 0; b < int(fitted.boxes().size()); ++b) {
            const ChartBox& box = fitted.box(b);
            if (zoom == 1.0 && fitted.treeBoxAt(box.tree.center()) != b) fail("a fitted tree box not found at its centre");
            if (b % 29 != 0 && box.ancestor < 0) continue;
            const TreeLabel tree = fitted.treeLabel(b, zoom);
            if (tree.whole && tree.text.size() * 0.6 * 1.03 * tree.size > tree.textRect.width() + 1e-6)
                fail("a whole name wider than its room");
            if (!tree.text.isEmpty() && tree.size < room.legible - 1e-9) fail("a name smaller than legible");
            const FanLabel fan = fitted.fanLabel(b, zoom);
            if (fan.lines.size() > 2 || fan.lines.size() != fan.lineRects.size()) fail("a fan label of more than two lines");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool generated = data[0] & 1;
    const int generations = kMinKinshipGenerations + data[0] / 2 % (kMaxKinshipGenerations - kMinKinshipGenerations + 1);
    const QString text = generated ? generatedFile(data + 1, size - 1)
                                   : decodeText(QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1),
                                                                        qsizetype(size - 1)));
    const KinshipPedigree pedigree = KinshipPedigree::fromText(text);
    // The first two dogs with entries of their own, and the first entry's own inbreeding.
    QStringList keys;
    for (int id = 0; id < pedigree.individualCount() && keys.size() < 2; ++id)
        if (pedigree.hasOwnEntry(id)) keys << pedigree.name(id);
    check(pedigree, analyseMating(pedigree, keys.value(0), keys.value(1), generations));
    check(pedigree, analyseDog(pedigree, keys.value(0), generations));
    return 0;
}
