/*
 * Lays out the ancestors of a dog, or of a mating's litter, as a tree and as a half-circle fan,
 * then answers queries on the result: the box under a point, the wording for a box, the lines down
 * from a common ancestor. A build places the boxes first, because geometry, legend and warnings
 * are all worked out from that one list. Boxes are stored generation by generation from the root
 * at 0, and within a generation from the sire's side to the dam's. Parents therefore have higher
 * numbers than their child, which the backward sweeps and the cutting of generations depend on.
 * Boxes refer to each other and to the legend by position, so reordering either list would break
 * those links.
 */
#include "kinship/chartlayout.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "kinship/kinshipreport.h"

namespace velmora {

namespace {

// Widths for generations 1 to 12, narrowing outwards.
constexpr double kFanRings[] = {130, 120, 110, 100, 92, 84, 76, 68, 62, 58, 54, 50};

// Numbers the places generation by generation, with 2^generation places in each: generation 2,
// index 1 gives 3 + 1 = 4. Passing index 0 of the next generation gives the total number of places
// up to this one.
int placeSlot(int generation, int index) { return (1 << generation) - 1 + index; }

}  // namespace

double fanRingWidth(int generation) {
    // Generations past the table reuse its last width, 50, and anything below 1 gets the first,
    // 130.
    return kFanRings[std::clamp(generation, 1, int(std::size(kFanRings))) - 1];
}

ChartLayout ChartLayout::build(const KinshipPedigree& pedigree, const MatingAnalysis& analysis) {
    ChartLayout layout;
    layout.analysis_ = analysis;
    layout.drawn_ = analysis.generations;
    layout.place(pedigree);
    layout.countSameDogs();
    layout.layTree();
    layout.layFan();
    // Needs the boxes from place(), since it links legend entries and box numbers in both
    // directions.
    layout.colour();
    layout.warn(pedigree);
    layout.markHoldings();
    return layout;
}

// ----- which places are drawn -----

void ChartLayout::place(const KinshipPedigree& pedigree) {
    const int G = generations();
    const int known = pedigree.individualCount();
    // One entry for every possible place, drawn or not: 15 for G = 3. Places that never get a box
    // keep -1.
    boxOfPlace_.assign(size_t(placeSlot(G + 1, 0)), -1);
    // One entry more than there are generations, so the end of the last one can be read as the
    // start of the next.
    levelStart_.assign(size_t(G) + 2, 0);

    const auto nameOf = [&](int id) -> QString {
        if (id < 0) return {};
        if (id < known) return pedigree.name(id);
        // An id at or beyond the pedigree's count belongs to a mating partner who is not in the
        // pedigree, so the name comes from the analysis.
        return id == analysis_.sireIndividual ? analysis_.sire : analysis_.dam;
    };
    const auto parentOf = [&](int id, int side) {
        // Gaps and partners from outside the pedigree have no recorded parents; the pedigree must
        // not be asked about such ids.
        if (id < 0 || id >= known) return -1;
        return side == 0 ? pedigree.sire(id) : pedigree.dam(id);
    };
    // Appends a box and links it both ways with its child. A negative individual makes a gap box,
    // which still takes up its place. An individual without a name is not "known", yet it keeps
    // its id, so its own parents can still be drawn.
    const auto add = [&](int generation, int index, int individual, int child) {
        ChartBox box;
        box.generation = generation;
        box.index = index;
        box.individual = individual;
        box.name = nameOf(individual);
        box.unnamed = individual >= 0 && individual < known && pedigree.isUnnamed(individual);
        box.known = individual >= 0 && !box.unnamed;
        box.child = child;
        boxOfPlace_[size_t(placeSlot(generation, index))] = int(boxes_.size());
        // Even indexes are sires and odd ones dams, so the remainder picks the side. The link is
        // set before the push, while size() is still the new box's number.
        if (child >= 0) boxes_[size_t(child)].parents[index % 2] = int(boxes_.size());
        boxes_.push_back(std::move(box));
    };

    ChartBox root;
    root.known = true;
    // A litter has no individual of its own, so its root has -1 here without being a gap. Code
    // that tests for gaps must allow for box 0.
    root.individual = analysis_.ofDog ? pedigree.find(analysis_.dog) : -1;
    root.name = analysis_.ofDog ? analysis_.dog : QString();
    boxes_.push_back(root);
    boxOfPlace_[0] = 0;
    levelStart_[1] = 1;
    // Both parents are added whatever G is, so the layout needs at least one generation.
    add(1, 0, analysis_.sireIndividual, 0);
    add(1, 1, analysis_.damIndividual, 0);
    for (int g = 2; g <= G; ++g) {
        levelStart_[size_t(g)] = int(boxes_.size());
        for (int b = levelStart_[size_t(g) - 1]; b < levelStart_[size_t(g)]; ++b) {
            const ChartBox& child = boxes_[size_t(b)];
            if (child.individual < 0) continue;  // nothing is drawn behind a gap
            // Copied out because add() pushes to boxes_, which may reallocate and leave the child
            // reference dangling.
            const int individual = child.individual, index = child.index;
            add(g, 2 * index, parentOf(individual, 0), b);
            add(g, 2 * index + 1, parentOf(individual, 1), b);
        }
    }
    levelStart_[size_t(G) + 1] = int(boxes_.size());
}

void ChartLayout::countSameDogs() {
    QHash<int, int> count;
    // The total includes the box itself, and the root when it has an individual, so a dog drawn
    // once gets 1. Gaps and unnamed individuals are not counted.
    for (const ChartBox& box : boxes_)
        if (box.known && box.individual >= 0) ++count[box.individual];
    for (ChartBox& box : boxes_)
        if (box.known && box.individual >= 0) box.sameDog = count.value(box.individual);
}

ChartLayout ChartLayout::firstGenerations(int generations) const {
    // A request for as many generations as are drawn, or for fewer than 1, returns an unchanged
    // copy.
    if (generations >= drawn_ || generations < 1) return *this;
    ChartLayout cut;
    cut.analysis_ = analysis_;
    cut.drawn_ = generations;
    // Boxes are stored by generation, so the nearer generations are a prefix and keep their
    // numbers. Child links and legend positions stay valid without renumbering.
    const int end = levelEnd(generations);
    cut.boxes_.assign(boxes_.begin(), boxes_.begin() + end);
    // The new last generation would otherwise point at parents beyond the end of the shortened
    // list. Clearing the links also makes these boxes leaves for the tree.
    for (ChartBox& box : cut.boxes_)
        if (box.generation == generations) box.parents[0] = box.parents[1] = -1;
    cut.levelStart_.assign(levelStart_.begin(), levelStart_.begin() + generations + 2);
    cut.boxOfPlace_.assign(boxOfPlace_.begin(), boxOfPlace_.begin() + placeSlot(generations + 1, 0));
    // The whole legend is kept, even entries left with no box, because boxes refer to it by
    // position and the printed numbers must not shift.
    cut.legend_ = legend_;
    for (ChartLegendEntry& entry : cut.legend_)
        entry.boxes.removeIf([&](int b) { return b >= end; });
    // Repeats beyond the cut no longer count, so the totals copied from the full layout have to be
    // replaced.
    cut.countSameDogs();
    cut.markHoldings();
    cut.layTree();
    cut.layFan();
    if (fitted_) cut.fitTo(room_);
    return cut;
}

// Returns -1 for a place outside the chart and also for one inside it that was left undrawn behind
// a gap.
int ChartLayout::boxAt(int generation, int index) const {
    if (generation < 0 || generation > generations() || index < 0 || index >= (1 << generation)) return -1;
    return boxOfPlace_[size_t(placeSlot(generation, index))];
}

// ----- the tree -----

void ChartLayout::layTree() {
    const size_t columns = size_t(generations()) + 1;
    columnLeft_.assign(columns, 0);
    columnWidth_.assign(columns, kTreeBoxWidth);
    boxHeight_.assign(columns, kTreeBoxHeight);
    nameSize_.assign(columns, 12.5);
    // The column measures have to be set before placeTreeBoxes(), which reads them to form the
    // rectangles.
    for (size_t g = 0; g < columns; ++g) columnLeft_[g] = double(g) * kTreeColumn;
    placeTreeBoxes(std::vector<double>(columns, kTreeSlot), std::vector<double>(columns, kTreeGapSlot),
                   std::vector<double>(columns, kTreeBoxHeight), std::vector<double>(columns, kTreeGapHeight));
}

// Boxes with nothing drawn behind them take one slot each (their
// generation's), from the top, in the order of their places seen from
// generation G; every other box stands in the middle of its parents.
void ChartLayout::placeTreeBoxes(const std::vector<double>& slot, const std::vector<double>& gapSlot,
                                 const std::vector<double>& height, const std::vector<double>& gapHeight) {
    const int G = generations();
    std::vector<int> leaves;
    for (int b = 0; b < int(boxes_.size()); ++b)
        if (boxes_[size_t(b)].parents[0] < 0 && boxes_[size_t(b)].parents[1] < 0) leaves.push_back(b);
    const auto key = [&](int b) {
        const ChartBox& box = boxes_[size_t(b)];
        // Scales each index to generation G so that leaves of different depths can be compared.
        // With G = 3, a leaf at generation 2, index 1 covers places 2 and 3 there and gets key 2,
        // ahead of generation 3, index 4 with key 4. Leaves cover separate ranges, so no two keys
        // are equal.
        return qint64(box.index) << (G - box.generation);
    };
    std::sort(leaves.begin(), leaves.end(), [&](int a, int b) { return key(a) < key(b); });
    std::vector<double> centre(boxes_.size(), 0.0);
    double top = 0;
    // Slots are stacked without space between them: with slots of 30 and then 20, the centres fall
    // at 15 and 40 and top ends at 50.
    for (const int leaf : leaves) {
        const ChartBox& box = boxes_[size_t(leaf)];
        const double place = box.individual < 0 ? gapSlot[size_t(box.generation)] : slot[size_t(box.generation)];
        centre[size_t(leaf)] = top + place / 2;
        top += place;
    }
    // Runs backwards so that the centres of both parents are final before their child takes the
    // average.
    for (size_t b = boxes_.size(); b-- > 0;) {
        ChartBox& box = boxes_[b];
        int drawn = 0;
        double sum = 0;
        for (const int parent : box.parents)
            if (parent >= 0) {
                sum += centre[size_t(parent)];
                ++drawn;
            }
        if (drawn > 0) centre[b] = sum / drawn;
        const size_t g = size_t(box.generation);
        // The b > 0 test keeps a litter's root, which has no individual, from being given the
        // height of a gap.
        const double h = box.individual < 0 && b > 0 ? gapHeight[g] : height[g];
        box.tree = QRectF(columnLeft_[g], centre[b] - h / 2, columnWidth_[g], h);
    }
    const double bottom = std::max(top, slot[0]);
    // The width ends at the deepest generation that has boxes, which can be nearer than G when
    // every line breaks off early.
    const size_t last = size_t(deepestGeneration());
    treeBounds_ = QRectF(0, 0, columnLeft_[last] + columnWidth_[last], bottom);
}

int ChartLayout::deepestGeneration() const { return boxes_.empty() ? 0 : boxes_.back().generation; }

// Encloses the boxes themselves, without the spare room in their slots, so its top need not be 0
// as it is in treeBounds_.
QRectF ChartLayout::treeBounds(int generations) const {
    QRectF bounds;
    for (const ChartBox& box : boxes_)
        if (box.generation <= generations) bounds = bounds.isNull() ? box.tree : bounds.united(box.tree);
    return bounds;
}

int ChartLayout::treeBoxAt(QPointF point) const {
    int g = -1;
    for (int c = 0; c <= generations(); ++c)
        if (point.x() >= columnLeft_[size_t(c)] && point.x() <= columnLeft_[size_t(c)] + columnWidth_[size_t(c)]) g = c;
    if (g < 0) return -1;
    // Boxes of one generation stand from the top down in index order.
    const auto begin = boxes_.begin() + levelBegin(g), end = boxes_.begin() + levelEnd(g);
    // Finds the first box whose bottom edge is not above the point. The binary search needs the
    // bottoms to increase with the index, so any change to the tree placement must keep that
    // order. The contains() test afterwards rejects points in the space between two boxes.
    const auto it = std::lower_bound(begin, end, point.y(),
                                     [](const ChartBox& box, double y) { return box.tree.bottom() < y; });
    if (it == end || !it->tree.contains(point)) return -1;
    return int(it - boxes_.begin());
}

// ----- the fan -----

double ChartLayout::ringInner(int generation) const {
    if (generation <= 0) return 0.0;
    // Entry g is the inner radius of generation g and entry g + 1 its outer one, so neighbouring
    // rings share an edge. Generations past the last are held at the outermost radius.
    return ringRadius_[size_t(std::min(generation, generations() + 1))];
}

double ChartLayout::ringOuter(int generation) const {
    return ringRadius_[size_t(std::clamp(generation, 0, generations()) + 1)];
}

void ChartLayout::layFan() {
    ringRadius_.assign(size_t(generations()) + 2, 0.0);
    ringRadius_[1] = kFanRootRadius;
    // Each ring starts where the one before ends: generation 1 ends at the root radius + 130,
    // generation 2 another 120 further out.
    for (int g = 1; g <= generations(); ++g) ringRadius_[size_t(g) + 1] = ringRadius_[size_t(g)] + fanRingWidth(g);
    // Empty outer rings are left out of the fan's size, though their radii stay in the table.
    fanRadius_ = ringOuter(deepestGeneration());
    for (ChartBox& box : boxes_) {
        box.fanInner = ringInner(box.generation);
        box.fanOuter = ringOuter(box.generation);
        box.fanSpan = 180.0 / double(1 << box.generation);
        // Angles run from 180 degrees on the sire's side down to 0 on the dam's. In generation 2
        // each span is 45 degrees, so index 0 covers 135 to 180 and index 3 covers 0 to 45.
        box.fanStart = 180.0 - (box.index + 1) * box.fanSpan;
    }
}

QRectF ChartLayout::fanBounds() const { return QRectF(-fanRadius_, 0, 2 * fanRadius_, fanRadius_); }

// The point is measured from the centre of the fan, whose half-circle lies where y is 0 or more.
int ChartLayout::fanBoxAt(QPointF point) const {
    if (point.y() < 0) return -1;
    const double r = std::hypot(point.x(), point.y());
    if (r < fanRootRadius()) return 0;
    for (int g = 1; g <= generations(); ++g) {
        // A point exactly on the edge between two rings belongs to the outer one.
        if (r >= ringOuter(g)) continue;
        const double angle = std::atan2(point.y(), point.x()) * 180.0 / std::numbers::pi;
        const double span = 180.0 / double(1 << g);
        // Reverses the angles set in layFan(): at 100 degrees in generation 2, 80 / 45 rounds down
        // to index 1, which covers 90 to 135. The clamp matters at 0 degrees, where the division
        // gives 4, one past the last index.
        const int index = std::clamp(int(std::floor((180.0 - angle) / span)), 0, (1 << g) - 1);
        return boxAt(g, index);
    }
    return -1;
}

// ----- common ancestors and warnings -----

void ChartLayout::colour() {
    QHash<int, int> entryOf;
    for (const CommonAncestor& c : analysis_.commonAncestors) {
        ChartLegendEntry entry;
        entry.number = int(legend_.size()) + 1;
        // Once the colours run out an entry gets -1, but it still has its number to be told apart
        // by.
        entry.colour = legend_.size() < kChartColours ? int(legend_.size()) : -1;
        entry.name = c.name;
        entry.individual = c.individual;
        entry.pathPairs = c.pathPairs;
        entry.contribution = c.contribution;
        entry.share = c.share;
        entryOf.insert(c.individual, int(legend_.size()));
        legend_.append(entry);
    }
    // Starts at 1 because the root is the subject of the chart, not an ancestor in it. Going
    // upwards leaves each entry's box list in ascending order.
    for (int b = 1; b < int(boxes_.size()); ++b) {
        ChartBox& box = boxes_[size_t(b)];
        if (!box.known) continue;
        const auto it = entryOf.constFind(box.individual);
        if (it == entryOf.constEnd()) continue;
        box.ancestor = *it;
        box.number = legend_[*it].number;
        box.colour = legend_[*it].colour;
        legend_[*it].boxes.append(b);
    }
}

void ChartLayout::warn(const KinshipPedigree& pedigree) {
    // Two names that are probably one dog: the boxes of both say so.
    QHash<int, QStringList> lookAlikes;
    for (const LikelySameDog& same : analysis_.likelySame) {
        const QString text = QStringLiteral("¿El mismo perro? %1 El COI los cuenta como dos perros.")
                                 .arg(likelySameText(same));
        lookAlikes[same.first] << text;
        lookAlikes[same.second] << text;
    }
    if (pedigree.contradictions().isEmpty() && pedigree.loops().isEmpty() && lookAlikes.isEmpty()) return;
    // Each dog's warning is written once, whatever the number of its places.
    QHash<std::pair<int, bool>, QString> written;
    for (ChartBox& box : boxes_) {
        const int id = box.individual;
        // Gaps and partners from outside the pedigree get no text here, as the lookups below take
        // the pedigree's own ids.
        if (id < 0 || id >= pedigree.individualCount()) continue;
        // A disagreement about the parents matters where they are drawn.
        const bool parentsDrawn = box.generation < generations();
        // The key includes whether parents are drawn because the text can differ: with G = 3, a
        // dog in generations 2 and 3 gets contradictions listed only in the first. Empty texts are
        // stored too, so a dog without warnings is not looked up again.
        const auto known = written.constFind({id, parentsDrawn});
        if (known != written.constEnd()) {
            box.warning = *known;
            continue;
        }
        QStringList why = lookAlikes.value(id);
        if (parentsDrawn)
            for (const int c : pedigree.contradictionsAbout(id)) why << contradictionText(pedigree.contradictions()[c]);
        for (const int l : pedigree.loopsThrough(id)) why << loopCutText(pedigree.loops()[l]);
        box.warning = why.join(u'\n');
        written.insert({id, parentsDrawn}, box.warning);
    }
}

// Adds to one box only; other places of the same dog keep their text. An invalid box number or an
// empty reason is ignored.
void ChartLayout::addWarning(int b, const QString& why) {
    if (b < 0 || b >= int(boxes_.size()) || why.isEmpty()) return;
    QString& warning = boxes_[size_t(b)].warning;
    warning = warning.isEmpty() ? why : warning + u'\n' + why;
    markHoldings();  // its generation now keeps room for the mark
}

// ----- moving and finding -----

QList<int> ChartLayout::boxesOf(int individual) const {
    QList<int> found;
    if (individual < 0) return found;
    // The root is left out even when it has the same individual.
    for (int b = 1; b < int(boxes_.size()); ++b)
        if (boxes_[size_t(b)].known && boxes_[size_t(b)].individual == individual) found.append(b);
    return found;
}

int ChartLayout::parentBox(int b) const {
    const ChartBox& box = boxes_[size_t(b)];
    // Prefers the sire and falls back to the dam; the result is -1 when neither is drawn.
    return box.parents[0] >= 0 ? box.parents[0] : box.parents[1];
}

int ChartLayout::neighbourBox(int b, int step) const {
    const int g = boxes_[size_t(b)].generation;
    // Only the sign of step counts, and 0 moves forward. The neighbour is the next drawn box, so
    // undrawn places are skipped, and the move stops at the ends of the generation.
    const int next = b + (step < 0 ? -1 : 1);
    if (next < levelBegin(g) || next >= levelEnd(g)) return -1;
    return next;
}

// ----- lines of descent -----

ChartTrace ChartLayout::trace(int ancestor) const {
    ChartTrace t;
    t.onLine.assign(boxes_.size(), 0);
    if (ancestor < 0 || ancestor >= legend_.size()) return t;
    t.ancestor = ancestor;
    const int who = legend_[ancestor].individual;
    const size_t count = boxes_.size();

    // Boxes with a box of the ancestor at or behind them.
    std::vector<char> leadsTo(count, 0);
    // Going from the highest number down settles both parents before their child, so one pass is
    // enough. The search below uses the result to skip branches that never reach the ancestor.
    for (size_t b = count; b-- > 1;) {
        const ChartBox& box = boxes_[b];
        if (box.known && box.individual == who) leadsTo[b] = 1;
        for (const int parent : box.parents)
            if (parent >= 0 && leadsTo[size_t(parent)]) leadsTo[b] = 1;
    }
    const auto mark = [&](int b) {
        // Follows child links down to the root. It can stop at a box already marked, because
        // everything below that one was marked with it.
        for (; b >= 0 && !t.onLine[size_t(b)]; b = boxes_[size_t(b)].child) t.onLine[size_t(b)] = 1;
    };
    const int sire = boxAt(1, 0);
    std::vector<int> damBoxes, stack;
    // The top bit of the index tells the side: in generation 3, index 5 >> 2 is 1, the dam's side,
    // and index 3 >> 2 is 0, the sire's.
    for (const int b : legend_[ancestor].boxes)
        if (boxes_[size_t(b)].index >> (boxes_[size_t(b)].generation - 1) == 1) damBoxes.push_back(b);

    for (const int c : damBoxes) {
        // The dogs of the dam's line below the ancestor: the sire's line may meet none of them.
        std::array<int, 16> line{};
        int length = 0;
        // Leaves out both the ancestor's box and the root, so a box in generation n gives n - 1
        // entries. The fixed array therefore holds lines up to generation 17.
        for (int b = boxes_[size_t(c)].child; b > 0; b = boxes_[size_t(b)].child)
            line[size_t(length++)] = boxes_[size_t(b)].individual;
        const auto onDamsLine = [&](int individual) {
            return std::find(line.begin(), line.begin() + length, individual) != line.begin() + length;
        };
        stack.assign(1, sire);
        // Searches the sire's side depth first. If the ancestor is both the sire's sire (box 3)
        // and the dam's sire (box 5), the search goes from box 1 to box 3, counts the pair {3, 5}
        // and marks 3, 1, 0, 5 and 2.
        while (!stack.empty()) {
            const int b = stack.back();
            stack.pop_back();
            if (b < 0 || !leadsTo[size_t(b)]) continue;
            const ChartBox& box = boxes_[size_t(b)];
            if (box.known && box.individual == who) {
                ++t.pathPairs;
                // The list is capped, but pathPairs and the marks still cover every pair found.
                if (t.pairs.size() < ChartTrace::kMaxListedPairs) t.pairs.append({b, c});
                mark(b);
                mark(c);
                continue;
            }
            // A dog on both lines would make them meet below the ancestor, so the whole branch is
            // dropped, not just this box.
            if (onDamsLine(box.individual)) continue;
            stack.push_back(box.parents[1]);
            stack.push_back(box.parents[0]);
        }
    }
    std::sort(t.pairs.begin(), t.pairs.end());
    return t;
}

// ----- words -----

QString ChartLayout::rootText() const {
    if (analysis_.ofDog) return analysis_.dog.isEmpty() ? QStringLiteral("(desconocido)") : analysis_.dog;
    return QStringLiteral("Cría");
}

QString ChartLayout::title() const {
    if (analysis_.ofDog) return rootText();
    const QString unknown = QStringLiteral("(desconocido)");
    // Both names go into a single arg() call, so a name that happens to contain "%2" is not
    // treated as a placeholder.
    return QStringLiteral("%1 × %2").arg(analysis_.sire.isEmpty() ? unknown : analysis_.sire,
                                         analysis_.dam.isEmpty() ? unknown : analysis_.dam);
}

QString ChartLayout::positionText(int b) const {
    const ChartBox& box = boxes_[size_t(b)];
    if (box.generation == 0) return analysis_.ofDog ? QStringLiteral("el perro") : QStringLiteral("la cría");
    QString text;
    // Reads the index from its lowest bit up, from the box towards the root. Generation 3, index 5
    // (binary 101) becomes "madre del padre de la madre".
    for (int step = box.generation - 1; step >= 0; --step) {
        const bool dam = (box.index >> (box.generation - 1 - step)) & 1;
        // The ancestor first: bit 0 of the index is its own side.
        if (text.isEmpty())
            text = dam ? QStringLiteral("madre") : QStringLiteral("padre");
        else
            text += dam ? QStringLiteral(" de la madre") : QStringLiteral(" del padre");
    }
    return text;
}

QString ChartLayout::description(int b) const {
    const ChartBox& box = boxes_[size_t(b)];
    QStringList lines;
    if (b == 0) {
        lines << title();
        return lines.join(u'\n');
    }
    if (box.known)
        lines << box.name;
    else if (box.unnamed)
        lines << QStringLiteral("Desconocido (se conocen antepasados suyos)");
    else
        lines << QStringLiteral("Desconocido: un dato que falta baja el COI");
    QString where = positionText(b);
    where[0] = where[0].toUpper();
    lines << QStringLiteral("%1, generación %2").arg(where).arg(box.generation);
    if (box.ancestor >= 0) {
        const ChartLegendEntry& e = legend_[box.ancestor];
        lines << QStringLiteral("Antepasado común n.º %1: %2 %3, aporta %4 (%5 del COI)")
                     .arg(e.number)
                     .arg(e.pathPairs)
                     .arg(e.pathPairs == 1 ? QStringLiteral("camino") : QStringLiteral("caminos"),
                          percentText(e.contribution), percentText(e.share));
    }
    // sameDog includes this box, so the number of other places is one less; 2 has its own singular
    // wording.
    if (box.known && box.sameDog > 1)
        lines << (box.sameDog == 2 ? QStringLiteral("Está en 1 lugar más del gráfico")
                                   : QStringLiteral("Está en %1 lugares más del gráfico").arg(box.sameDog - 1));
    if (!box.warning.isEmpty()) lines << box.warning;
    return lines.join(u'\n');
}

QString ChartLayout::accessibleName(int b) const {
    const ChartBox& box = boxes_[size_t(b)];
    if (b == 0) return QStringLiteral("%1: %2").arg(rootText(), title());
    // Unnamed individuals and gaps are both read out as unknown, unlike in description(), which
    // tells them apart.
    QString text = QStringLiteral("%1, generación %2").arg(box.known ? box.name : QStringLiteral("desconocido")).arg(box.generation);
    if (box.ancestor >= 0)
        text += QStringLiteral(", antepasado común %1").arg(box.number);
    else
        text += QStringLiteral(", no es antepasado común");
    // Says only that a warning exists; the full text is in description().
    if (!box.warning.isEmpty()) text += QStringLiteral(", con aviso");
    return text;
}

}  // namespace velmora
