#pragma once
// The coefficient of a litter over its chart: the chart of G generations
// drawn from the merged family tree, and the kinship of any two of its nodes.
// Used by the analysis alone (kinship.cpp).
#include <QHash>
#include <QtGlobal>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "kinship/mergedpedigree.h"

namespace velmora::coefficient {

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

}  // namespace velmora::coefficient
