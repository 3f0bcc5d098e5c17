#include "kinship/kinship.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "store/litterfile.h"
#include "store/codec.h"
#include "store/dogtable.h"
#include "store/uppercase.h"

namespace velmora {

namespace {

constexpr int kCellsPerEntry = 2 * kCellsPerSide;
// Cells 0 to 6 of a side have their parents on the same side.
constexpr int kCellsWithParents = kCellsPerSide / 2;

// Whether the stored upper case changes the character.
bool changesInUpperCase(QChar c) {
    if (c.unicode() < 128) return c >= u'a' && c <= u'z';
    const QChar big = c.toUpper();
    return big != c && isStorable(big);
}

}  // namespace

int clampKinshipGenerations(int generations) {
    return std::clamp(generations, kMinKinshipGenerations, kMaxKinshipGenerations);
}

QString ancestorName(const QString& cell) {
    const QChar* text = cell.constData();
    const qsizetype size = cell.size();
    // Most cells are already in the stored form: they are then shared, not copied.
    bool plain = true;
    qsizetype end = 0;
    for (; end < size && text[end] != u'\r' && text[end] != u'\n'; ++end) {
        const QChar c = text[end];
        if (c.isSpace()) {
            if (c != u' ' || end == 0 || text[end - 1] == u' ') plain = false;
        } else if (changesInUpperCase(c)) {
            plain = false;
        }
    }
    if (end > 0 && text[end - 1].isSpace()) plain = false;
    QString name;
    if (!plain)
        name = storedUpperCase(QStringView(cell).left(end).toString().simplified());
    else if (end == size)
        name = cell;
    else
        name = cell.left(end);
    if (name == u"-") return {};
    return name;
}

// ----- the merged family tree -----

namespace {
std::uint64_t nameHash(QStringView name) { return qHash(name, 0); }
}  // namespace

size_t KinshipPedigree::slotFor(QStringView name, std::uint64_t hash) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = size_t((hash * 0x9E3779B97F4A7C15ull) >> slotShift_);; i = (i + 1) & mask) {
        const NameSlot& slot = slots_[i];
        if (slot.id < 0) return i;
        if (slot.hash != hash) continue;
        const char16_t* stored = &nameText_[slot.offset];
        const qsizetype length = qsizetype(stored[0]) | (qsizetype(stored[1]) << 16);
        if (length == name.size() && std::equal(name.utf16(), name.utf16() + length, stored + 2)) return i;
    }
}

void KinshipPedigree::growNames(size_t count) {
    const std::vector<NameSlot> old = std::move(slots_);
    slots_.assign(count, NameSlot());
    slotShift_ = 64 - std::countr_zero(count);
    const size_t mask = count - 1;
    for (const NameSlot& slot : old) {
        if (slot.id < 0) continue;
        size_t i = size_t((slot.hash * 0x9E3779B97F4A7C15ull) >> slotShift_);
        while (slots_[i].id >= 0) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

int KinshipPedigree::find(const QString& name) const {
    if (slots_.empty()) return -1;
    const QString wanted = ancestorName(name);
    if (wanted.isEmpty()) return -1;
    return slots_[slotFor(wanted, nameHash(wanted))].id;
}

int KinshipPedigree::intern(const QString& name) {
    if (name.isEmpty()) return -1;
    if (2 * (size_t(names_.size()) + 1) > slots_.size()) growNames(std::max<size_t>(1024, 2 * slots_.size()));
    const std::uint64_t hash = nameHash(name);
    NameSlot& slot = slots_[slotFor(name, hash)];
    if (slot.id >= 0) return slot.id;
    slot.hash = hash;
    slot.offset = std::uint32_t(nameText_.size());
    slot.id = int(names_.size());
    nameText_.push_back(char16_t(name.size() & 0xFFFF));
    nameText_.push_back(char16_t(quint32(name.size()) >> 16));
    nameText_.insert(nameText_.end(), name.utf16(), name.utf16() + name.size());
    names_.append(name);
    return slot.id;
}

KinshipPedigree KinshipPedigree::fromRead(const PedigreeRead& read) {
    KinshipPedigree pedigree;
    pedigree.source_ = {read.result};
    const qsizetype entries = read.entryNames.size();
    pedigree.entryCount_ = int(entries);
    // About one name for each entry and a few more: no rehashing on the way.
    pedigree.growNames(std::bit_ceil(std::max<size_t>(1024, 4 * size_t(entries))));
    pedigree.nameText_.reserve(size_t(entries) * 32);
    std::vector<int> keys(size_t(entries), -1);
    std::vector<int> cells(size_t(entries) * kCellsPerEntry, -1);
    for (qsizetype e = 0; e < entries; ++e) {
        keys[size_t(e)] = pedigree.intern(ancestorName(read.entryNames[e]));
        // The image holds a count and a text for each cell: padre(k) at key+4k+2, madre(k) at key+4k+4.
        const qsizetype at = read.keyPositions[e];
        int* cell = &cells[size_t(e) * kCellsPerEntry];
        for (int k = 0; k < kCellsPerSide; ++k) {
            cell[k] = pedigree.intern(ancestorName(read.image[at + 4 * k + 2]));
            cell[kCellsPerSide + k] = pedigree.intern(ancestorName(read.image[at + 4 * k + 4]));
        }
    }
    pedigree.merge(keys, cells, read.entryNames);
    pedigree.cutLoops();
    return pedigree;
}

KinshipPedigree KinshipPedigree::fromText(const QString& fileText) {
    return fromRead(parsePedigreeText(fileText, QString(), true));
}

KinshipPedigree KinshipPedigree::fromFile(const DataFolder& folder) {
    return fromRead(readPedigreeFile(folder, QString(), true));
}

void KinshipPedigree::merge(const std::vector<int>& keys, const std::vector<int>& cells,
                            const QStringList& entryKeys) {
    const size_t count = size_t(names_.size());
    const size_t entries = keys.size();

    // The later of two entries under one name is the one read.
    ownEntry_.assign(count, -1);
    std::vector<char> listedTwice(count, 0);
    for (size_t e = 0; e < entries; ++e) {
        const int key = keys[e];
        if (key < 0) continue;
        if (ownEntry_[key] >= 0 && !listedTwice[key]) {
            listedTwice[key] = 1;
            duplicateKeys_.append(names_[key]);
        }
        ownEntry_[key] = int(e);
    }
    auto isRead = [&](size_t e) { return keys[e] < 0 || ownEntry_[keys[e]] == int(e); };

    // What each entry says about the parents of the ancestors in its tree; one
    // call of `claim` for each named parent, in file order.
    auto forEachTreeClaim = [&](size_t e, auto&& claim) {
        const int* cell = &cells[e * kCellsPerEntry];
        for (int side = 0; side < 2; ++side) {
            const int* s = cell + side * kCellsPerSide;
            for (int i = 0; i < kCellsWithParents; ++i) {
                if (s[i] < 0) continue;
                for (int p = 0; p < 2; ++p)
                    if (s[2 * i + 1 + p] >= 0) claim(2 * size_t(s[i]) + p, s[2 * i + 1 + p]);
            }
        }
    };

    // Slot 2x is the sire of x, 2x+1 its dam.
    std::vector<int> firstClaim(2 * count, -1);
    std::vector<char> disagree(2 * count, 0);
    for (size_t e = 0; e < entries; ++e) {
        if (!isRead(e)) continue;
        forEachTreeClaim(e, [&](size_t slot, int parent) {
            if (firstClaim[slot] < 0)
                firstClaim[slot] = parent;
            else if (firstClaim[slot] != parent)
                disagree[slot] = 1;
        });
    }
    parents_.assign(2 * count, -1);
    auto ownClaim = [&](size_t slot) {
        const int entry = ownEntry_[slot / 2];
        return entry < 0 ? -1 : cells[size_t(entry) * kCellsPerEntry + (slot % 2) * kCellsPerSide];
    };
    std::vector<size_t> disputed;
    for (size_t slot = 0; slot < 2 * count; ++slot) {
        const int own = ownClaim(slot);
        parents_[slot] = own >= 0 ? own : firstClaim[slot];
        if (disagree[slot] || (own >= 0 && firstClaim[slot] >= 0 && own != firstClaim[slot])) {
            disputed.push_back(slot);
            disagree[slot] = 1;
        }
    }
    if (disputed.empty()) return;

    // Only now, for the disputed parents, which entries say what.
    QHash<size_t, QList<std::pair<int, int>>> claims;  // slot -> (parent, entry) in file order
    for (size_t e = 0; e < entries; ++e) {
        if (!isRead(e)) continue;
        if (keys[e] >= 0)
            for (size_t slot = 2 * size_t(keys[e]); slot < 2 * size_t(keys[e]) + 2; ++slot)
                if (disagree[slot] && ownClaim(slot) >= 0) claims[slot].append({ownClaim(slot), int(e)});
        forEachTreeClaim(e, [&](size_t slot, int parent) {
            if (disagree[slot]) claims[slot].append({parent, int(e)});
        });
    }
    for (const size_t slot : disputed) {
        const int individual = int(slot / 2);
        const int kept = parents_[slot];
        const auto& said = claims[slot];
        auto entriesNaming = [&](int parent) {
            QStringList keysNaming;
            int last = -1;
            for (const auto& [named, entry] : said)
                if (named == parent && entry != last) {
                    keysNaming.append(entryKeys[entry]);
                    last = entry;
                }
            return keysNaming;
        };
        const QStringList keptBy = entriesNaming(kept);
        QList<int> others;
        for (const auto& claimed : said)
            if (claimed.first != kept && !others.contains(claimed.first)) others.append(claimed.first);
        for (const int other : others) {
            ParentContradiction c;
            c.individual = names_[individual];
            c.parent = slot % 2 == 0 ? ParentSide::Sire : ParentSide::Dam;
            c.kept = names_[kept];
            c.keptBy = keptBy;
            c.rejected = names_[other];
            c.rejectedBy = entriesNaming(other);
            c.keptByOwnEntry = ownClaim(slot) >= 0;
            contradictionsOf_.insert(individual, int(contradictions_.size()));
            contradictions_.append(std::move(c));
        }
    }
}

void KinshipPedigree::cutLoops() {
    // A depth-first walk from each individual up through its parents. A parent
    // still on the walk's path closes a loop: that link is dropped. Every
    // individual is numbered when the walk leaves it, after all its ancestors.
    const size_t count = size_t(names_.size());
    rank_.assign(count, 0);
    std::vector<char> state(count, 0);  // 0 not met, 1 on the path, 2 done
    struct Step {
        int id;
        int nextParent;
    };
    std::vector<Step> path;
    int done = 0;
    for (size_t root = 0; root < count; ++root) {
        if (state[root]) continue;
        state[root] = 1;
        path.push_back({int(root), 0});
        while (!path.empty()) {
            const int id = path.back().id;
            const int p = path.back().nextParent++;
            if (p == 2) {
                state[id] = 2;
                rank_[id] = done++;
                path.pop_back();
                continue;
            }
            int& parent = parents_[2 * size_t(id) + p];
            if (parent < 0) continue;
            if (state[parent] == 0) {
                state[parent] = 1;
                path.push_back({parent, 0});
            } else if (state[parent] == 1) {
                size_t from = path.size() - 1;
                while (path[from].id != parent) --from;
                AncestryLoop loop;
                for (size_t i = from; i < path.size(); ++i) {
                    loop.cycle.append(names_[path[i].id]);
                    loopsOf_.insert(path[i].id, int(loops_.size()));
                }
                loop.cycle.append(names_[parent]);
                loop.droppedParent = p == 0 ? ParentSide::Sire : ParentSide::Dam;
                loops_.append(std::move(loop));
                parent = -1;
            }
        }
    }
}

// ----- the chart of a litter -----

namespace {

// Open addressing from a 64-bit key (a pair of chart nodes, or an individual
// at a generation) to a value. Cleared rather than freed between charts.
template <typename Value>
class KeyTable {
public:
    static std::uint64_t pair(int u, int v) {
        if (u > v) std::swap(u, v);
        return (std::uint64_t(u) << 32) | std::uint32_t(v);
    }
    // Empties the table, sized for about `expected` keys.
    void clear(size_t expected) {
        const size_t wanted = std::bit_ceil(std::max<size_t>(64, 2 * expected));
        if (keys_.size() < wanted || keys_.size() > 16 * wanted)
            resize(wanted);
        else
            std::fill(keys_.begin(), keys_.end(), kFree);
        used_ = 0;
    }
    Value* find(std::uint64_t key) {
        for (size_t i = home(key);; i = (i + 1) & mask_) {
            if (keys_[i] == key) return &values_[i];
            if (keys_[i] == kFree) return nullptr;
        }
    }
    // The key's value, inserted as `value` when missing; `inserted` tells which.
    Value& findOrInsert(std::uint64_t key, Value value, bool* inserted = nullptr) {
        if (2 * (used_ + 1) > keys_.size()) grow();
        size_t i = home(key);
        while (keys_[i] != kFree && keys_[i] != key) i = (i + 1) & mask_;
        if (inserted) *inserted = keys_[i] == kFree;
        if (keys_[i] == kFree) {
            keys_[i] = key;
            values_[i] = value;
            ++used_;
        }
        return values_[i];
    }

private:
    static constexpr std::uint64_t kFree = ~std::uint64_t(0);
    size_t home(std::uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> shift_); }
    void resize(size_t capacity) {
        keys_.assign(capacity, kFree);
        values_.resize(capacity);
        mask_ = capacity - 1;
        shift_ = 64 - std::countr_zero(capacity);
    }
    void grow() {
        std::vector<std::uint64_t> oldKeys = std::move(keys_);
        std::vector<Value> oldValues = std::move(values_);
        keys_.clear();
        values_.clear();
        resize(2 * oldKeys.size());
        used_ = 0;
        for (size_t i = 0; i < oldKeys.size(); ++i)
            if (oldKeys[i] != kFree) findOrInsert(oldKeys[i], oldValues[i]);
    }
    std::vector<std::uint64_t> keys_;
    std::vector<Value> values_;
    size_t mask_ = 0;
    int shift_ = 0;
    size_t used_ = 0;
};

// One individual at one generation of the chart. The same individual may
// stand at several generations, and at several places of one generation: it
// is one node per generation, and `positions` counts the places.
struct ChartNode {
    int individual;
    int depth;
    int sire = -1;  // nodes of its parents; -1 when unknown or past the chart
    int dam = -1;
    qint64 positions = 0;
};

// The litter's chart and the kinship of any two of its nodes, by the
// recursion: the kinship of x and y, where x is not an ancestor of y, is half
// the kinship of x's sire and y plus half that of x's dam and y; an
// individual's kinship with itself is (1 + F) / 2. Parents past generation G
// are unknown, so every line of descent stays inside the chart.
//
// One chart can be drawn again for another litter (trial matings): its
// buffers are then reused.
class Chart {
public:
    explicit Chart(const KinshipPedigree& pedigree)
        : pedigree_(pedigree), known_(pedigree.individualCount()) {}

    // Individuals past the pedigree's last are names it does not know: no parents.
    void draw(int sire, int dam, int generations);

    int generations() const { return generations_; }
    const std::vector<ChartNode>& nodes() const { return nodes_; }
    int levelBegin(int generation) const { return levelStart_[size_t(generation) - 1]; }
    int levelEnd(int generation) const { return levelStart_[size_t(generation)]; }

    double coi() {
        if (sireNode_ < 0 || damNode_ < 0) return 0.0;
        prepareKinship();
        return kinship(sireNode_, damNode_);
    }

    // The lines from the sire and the dam that meet first in one ancestor,
    // and what each ancestor adds to the COI. Call after coi().
    struct Meeting {
        qint64 pathPairs = 0;
        double contribution = 0.0;
    };
    QHash<int, Meeting> meetings();

private:
    int parentOf(int individual, int side) const {
        if (individual >= known_) return -1;
        return side == 0 ? pedigree_.sire(individual) : pedigree_.dam(individual);
    }
    // Smaller for every ancestor: of two different individuals the one with
    // the larger rank is never an ancestor of the other.
    int rankOf(int individual) const {
        return individual < known_ ? pedigree_.ancestryRank(individual) : individual;
    }

    void prepareKinship();
    bool related(int u, int v) const {
        const std::uint64_t* a = &ancestry_[size_t(u) * words_];
        const std::uint64_t* b = &ancestry_[size_t(v) * words_];
        for (int w = 0; w < words_; ++w)
            if (a[w] & b[w]) return true;
        return false;
    }
    double kinship(int u, int v);
    double inbreeding(int node);
    // The node of a pair that the recursion replaces by its parents.
    bool expandsFirst(int u, int v) const {
        return rankOf(nodes_[size_t(u)].individual) > rankOf(nodes_[size_t(v)].individual);
    }

    const KinshipPedigree& pedigree_;
    const int known_;
    int generations_ = 0;
    std::vector<ChartNode> nodes_;  // generation by generation
    std::vector<int> levelStart_;
    int sireNode_ = -1;
    int damNode_ = -1;

    struct Place {
        int individual;
        int child;  // node; -1 for the litter
        int side;   // 0 sire, 1 dam
        qint64 positions;
    };
    std::vector<Place> places_;
    KeyTable<int> nodeOf_;  // individual and generation -> node

    bool prepared_ = false;
    int words_ = 0;
    // For each node, the set of individuals standing at two places or more
    // of the chart (the only ones two lines can meet in) found among the node
    // and its ancestors in the chart, one bit each.
    std::vector<std::uint64_t> ancestry_;
    std::vector<int> bitOf_;
    std::vector<qint64> placesOf_;
    KeyTable<int> slotOf_;  // individual -> index into placesOf_
    KeyTable<double> kinship_;
    std::vector<double> inbreeding_;
};

void Chart::draw(int sire, int dam, int generations) {
    generations_ = generations;
    nodes_.clear();
    levelStart_.assign(size_t(generations_) + 1, 0);
    sireNode_ = damNode_ = -1;
    prepared_ = false;
    places_.clear();
    if (sire >= 0) places_.push_back({sire, -1, 0, 1});
    if (dam >= 0) places_.push_back({dam, -1, 1, 1});
    nodeOf_.clear(64);
    for (int g = 1; g <= generations_; ++g) {
        const int begin = int(nodes_.size());
        levelStart_[size_t(g) - 1] = begin;
        for (const Place& place : places_) {
            bool added = false;
            const std::uint64_t key = (std::uint64_t(place.individual) << 4) | std::uint64_t(g);
            const int node = nodeOf_.findOrInsert(key, int(nodes_.size()), &added);
            if (added) nodes_.push_back({place.individual, g});
            nodes_[size_t(node)].positions += place.positions;
            if (place.child < 0)
                (place.side == 0 ? sireNode_ : damNode_) = node;
            else
                (place.side == 0 ? nodes_[size_t(place.child)].sire : nodes_[size_t(place.child)].dam) = node;
        }
        places_.clear();
        if (g == generations_) continue;
        for (int node = begin; node < int(nodes_.size()); ++node)
            for (int side = 0; side < 2; ++side) {
                const int parent = parentOf(nodes_[size_t(node)].individual, side);
                if (parent >= 0) places_.push_back({parent, node, side, nodes_[size_t(node)].positions});
            }
    }
    levelStart_[size_t(generations_)] = int(nodes_.size());
}

void Chart::prepareKinship() {
    if (prepared_) return;
    prepared_ = true;
    const size_t count = nodes_.size();
    inbreeding_.assign(count, std::numeric_limits<double>::quiet_NaN());
    kinship_.clear(count);
    // Places taken by each individual over the whole chart.
    slotOf_.clear(count);
    placesOf_.clear();
    bitOf_.resize(count);
    for (size_t n = 0; n < count; ++n) {
        const int slot = slotOf_.findOrInsert(std::uint64_t(nodes_[n].individual), int(placesOf_.size()));
        if (slot == int(placesOf_.size())) placesOf_.push_back(0);
        placesOf_[size_t(slot)] += nodes_[n].positions;
        bitOf_[n] = slot;
    }
    // Slots of individuals at two places or more become bits.
    std::vector<int> bitOfSlot(placesOf_.size(), -1);
    int repeated = 0;
    for (size_t slot = 0; slot < placesOf_.size(); ++slot)
        if (placesOf_[slot] >= 2) bitOfSlot[slot] = repeated++;
    words_ = (repeated + 63) / 64;
    ancestry_.assign(count * size_t(words_), 0);
    if (words_ == 0) return;
    // Parents stand in later generations, so later nodes are done first.
    for (size_t n = count; n-- > 0;) {
        std::uint64_t* set = &ancestry_[n * size_t(words_)];
        const int bit = bitOfSlot[size_t(bitOf_[n])];
        if (bit >= 0) set[bit / 64] |= std::uint64_t(1) << (bit % 64);
        for (const int parent : {nodes_[n].sire, nodes_[n].dam}) {
            if (parent < 0) continue;
            const std::uint64_t* from = &ancestry_[size_t(parent) * size_t(words_)];
            for (int w = 0; w < words_; ++w) set[w] |= from[w];
        }
    }
}

double Chart::inbreeding(int node) {
    double& f = inbreeding_[size_t(node)];
    if (std::isnan(f)) f = kinship(nodes_[size_t(node)].sire, nodes_[size_t(node)].dam);
    return f;
}

double Chart::kinship(int u, int v) {
    if (u < 0 || v < 0) return 0.0;
    const ChartNode& a = nodes_[size_t(u)];
    const ChartNode& b = nodes_[size_t(v)];
    // The two lines meet: its own inbreeding counts the ancestors that stand
    // in the chart under both places, that is under the deeper one.
    if (a.individual == b.individual) return 0.5 * (1.0 + inbreeding(a.depth >= b.depth ? u : v));
    if (words_ == 0 || !related(u, v)) return 0.0;
    const std::uint64_t key = KeyTable<double>::pair(u, v);
    if (const double* known = kinship_.find(key)) return *known;
    double value;
    if (expandsFirst(u, v))
        value = 0.5 * (kinship(a.sire, v) + kinship(a.dam, v));
    else
        value = 0.5 * (kinship(u, b.sire) + kinship(u, b.dam));
    kinship_.findOrInsert(key, value);
    return value;
}

QHash<int, Chart::Meeting> Chart::meetings() {
    // The recursion's pairs from the litter's sire and dam, walked forward:
    // each pair hands half its weight to each of the two pairs it is made of,
    // and the pairs of one individual with itself are where two lines meet.
    // Each way down to such a pair is one pair of lines of descent.
    QHash<int, Meeting> met;
    if (sireNode_ < 0 || damNode_ < 0) return met;
    struct State {
        int u, v;
        double weight;
        qint64 pathPairs;
    };
    std::vector<State> states;
    KeyTable<int> index;
    index.clear(nodes_.size());
    std::vector<std::vector<int>> byLevel(2 * size_t(generations_) + 1);
    auto reach = [&](int u, int v, double weight, qint64 pathPairs) {
        bool added = false;
        const int at = index.findOrInsert(KeyTable<int>::pair(u, v), int(states.size()), &added);
        if (!added) {
            states[size_t(at)].weight += weight;
            states[size_t(at)].pathPairs += pathPairs;
            return;
        }
        byLevel[size_t(nodes_[size_t(u)].depth + nodes_[size_t(v)].depth)].push_back(int(states.size()));
        states.push_back({u, v, weight, pathPairs});
    };
    reach(sireNode_, damNode_, 1.0, 1);
    for (size_t level = 2; level < byLevel.size(); ++level) {
        for (const int at : byLevel[level]) {
            const State s = states[size_t(at)];
            const ChartNode& a = nodes_[size_t(s.u)];
            const ChartNode& b = nodes_[size_t(s.v)];
            if (a.individual == b.individual) {
                Meeting& m = met[a.individual];
                m.pathPairs += s.pathPairs;
                m.contribution += s.weight * 0.5 * (1.0 + inbreeding(a.depth >= b.depth ? s.u : s.v));
                continue;
            }
            if (kinship(s.u, s.v) == 0.0) continue;  // no line from here meets another
            const bool first = expandsFirst(s.u, s.v);
            const ChartNode& younger = first ? a : b;
            const int other = first ? s.v : s.u;
            for (const int parent : {younger.sire, younger.dam})
                if (parent >= 0) reach(parent, other, 0.5 * s.weight, s.pathPairs);
        }
    }
    return met;
}

struct Parents {
    int sire = -1;
    int dam = -1;
    QString sireName;
    QString damName;
};

// The individuals for two typed names; a name the pedigree does not know is
// an individual past its last, without parents.
Parents parentsNamed(const KinshipPedigree& pedigree, const QString& sire, const QString& dam) {
    Parents p;
    p.sireName = ancestorName(sire);
    p.damName = ancestorName(dam);
    const int unknownSire = pedigree.individualCount();
    if (!p.sireName.isEmpty()) {
        p.sire = pedigree.find(p.sireName);
        if (p.sire < 0) p.sire = unknownSire;
    }
    if (!p.damName.isEmpty()) {
        p.dam = pedigree.find(p.damName);
        if (p.dam < 0) p.dam = p.damName == p.sireName ? unknownSire : unknownSire + 1;
    }
    return p;
}

void fillGenerations(const Chart& chart, MatingAnalysis& result) {
    qint64 allKnown = 0, allPositions = 0;
    bool complete = true;
    for (int g = 1; g <= chart.generations(); ++g) {
        GenerationStats stats;
        stats.generation = g;
        stats.positions = qint64(1) << g;
        for (int n = chart.levelBegin(g); n < chart.levelEnd(g); ++n)
            stats.known += chart.nodes()[size_t(n)].positions;
        stats.distinct = chart.levelEnd(g) - chart.levelBegin(g);
        stats.avk = double(stats.distinct) / double(stats.positions);
        stats.completeness = double(stats.known) / double(stats.positions);
        complete = complete && stats.known == stats.positions;
        if (complete) result.completeGenerations = g;
        allKnown += stats.known;
        allPositions += stats.positions;
        result.perGeneration.append(stats);
    }
    result.completeness = double(allKnown) / double(allPositions);
}

// The pedigree's reports that bear on this chart (and on the dog whose own
// inbreeding it is, when there is one).
void fillReports(const KinshipPedigree& pedigree, const Chart& chart, int subject, MatingAnalysis& result) {
    if (pedigree.contradictions().isEmpty() && pedigree.loops().isEmpty()) return;
    QList<int> contradictions, loops;
    if (subject >= 0) {
        contradictions += pedigree.contradictionsAbout(subject);
        loops += pedigree.loopsThrough(subject);
    }
    for (const ChartNode& node : chart.nodes()) {
        if (node.individual >= pedigree.individualCount()) continue;
        if (node.depth < chart.generations()) contradictions += pedigree.contradictionsAbout(node.individual);
        loops += pedigree.loopsThrough(node.individual);
    }
    for (QList<int>* list : {&contradictions, &loops}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    for (const int c : contradictions) result.contradictions.append(pedigree.contradictions()[c]);
    for (const int l : loops) result.loops.append(pedigree.loops()[l]);
}

// The COI and the figures of the chart; with `full` also the common ancestors
// and the reports. The chart may be one already used, to reuse its buffers.
MatingAnalysis analyse(const KinshipPedigree& pedigree, Chart& chart, const Parents& parents, int generations,
                       bool full, int subject = -1) {
    MatingAnalysis result;
    result.sire = parents.sireName;
    result.dam = parents.damName;
    result.generations = clampKinshipGenerations(generations);
    result.source = pedigree.source();
    chart.draw(parents.sire, parents.dam, result.generations);
    fillGenerations(chart, result);
    result.coi = chart.coi();
    if (!full) return result;

    fillReports(pedigree, chart, subject, result);
    const QHash<int, Chart::Meeting> met = chart.meetings();
    for (auto it = met.begin(); it != met.end(); ++it) {
        CommonAncestor ancestor;
        const int individual = it.key();
        ancestor.name = individual < pedigree.individualCount() ? pedigree.name(individual)
                        : individual == parents.sire            ? parents.sireName
                                                                : parents.damName;
        ancestor.pathPairs = it->pathPairs;
        ancestor.contribution = it->contribution;
        ancestor.share = result.coi > 0.0 ? it->contribution / result.coi : 0.0;
        result.commonAncestors.append(ancestor);
    }
    std::sort(result.commonAncestors.begin(), result.commonAncestors.end(),
              [](const CommonAncestor& a, const CommonAncestor& b) {
                  if (a.contribution != b.contribution) return a.contribution > b.contribution;
                  return a.name < b.name;
              });
    return result;
}

}  // namespace

MatingAnalysis analyseMating(const KinshipPedigree& pedigree, const QString& sire, const QString& dam,
                             int generations) {
    Chart chart(pedigree);
    return analyse(pedigree, chart, parentsNamed(pedigree, sire, dam), generations, true);
}

MatingAnalysis analyseDog(const KinshipPedigree& pedigree, const QString& dog, int generations) {
    Parents parents;
    const int id = pedigree.find(dog);
    if (id >= 0) {
        parents.sire = pedigree.sire(id);
        parents.dam = pedigree.dam(id);
        if (parents.sire >= 0) parents.sireName = pedigree.name(parents.sire);
        if (parents.dam >= 0) parents.damName = pedigree.name(parents.dam);
    }
    Chart chart(pedigree);
    return analyse(pedigree, chart, parents, generations, true, id);
}

QList<TrialMating> rankTrialMatings(const KinshipPedigree& pedigree, const DogTable& dogs, const QString& dam,
                                    int generations) {
    QList<TrialMating> ranking;
    Chart chart(pedigree);
    const QString damName = ancestorName(dam);
    for (int entry = 1; entry <= dogs.dogCount(); ++entry) {
        const DogRecord& dog = dogs.dogAt(entry);
        if (!dog.isMale) continue;
        const QString sireName = ancestorName(dog.name);
        if (sireName.isEmpty() || sireName == damName) continue;
        const MatingAnalysis a =
            analyse(pedigree, chart, parentsNamed(pedigree, sireName, damName), generations, false);
        ranking.append({a.sire, a.coi, a.completeness, a.completeGenerations});
    }
    std::sort(ranking.begin(), ranking.end(), [](const TrialMating& a, const TrialMating& b) {
        if (a.coi != b.coi) return a.coi < b.coi;
        return a.sire < b.sire;
    });
    return ranking;
}

PlannedLittersKinship analysePlannedLitters(const KinshipPedigree& pedigree, const LitterFile& planned,
                                            int generations) {
    PlannedLittersKinship result;
    result.problem = planned.problem();
    Chart chart(pedigree);
    for (int record = 0; record < planned.recordCount(); ++record) {
        const QStringList values = planned.values(record);
        const Parents parents = parentsNamed(pedigree, values[PlannedLitterRecord::sireName],
                                             values[PlannedLitterRecord::damName]);
        const MatingAnalysis a = analyse(pedigree, chart, parents, generations, false);
        result.litters.append({record, planned.listText(record), a.sire, a.dam, a.coi, a.completeness});
    }
    return result;
}

}  // namespace velmora
