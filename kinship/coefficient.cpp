#include "kinship/coefficient.h"

#include <limits>

namespace velmora::coefficient {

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

}  // namespace velmora::coefficient
