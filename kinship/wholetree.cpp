/*
 * Finds inbreeding over the whole family tree. The asks go through prepare, which lays the
 * ancestors of the asked individuals in one line, parents before children, and fills in the
 * inbreeding still missing. After it, row gives one individual's relationship to the others in
 * that line, and half of an entry is the COI of a litter of the two. Positions and row_ hold only
 * until the next prepare, while inbreeding_ and depth_ are kept by individual for later asks.
 */
#include "kinship/wholetree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

WholeTreeInbreeding::WholeTreeInbreeding(const KinshipPedigree& pedigree)
    : pedigree_(pedigree),
      count_(pedigree.individualCount()),
      inbreeding_(size_t(count_), std::numeric_limits<double>::quiet_NaN()),
      depth_(size_t(count_), 0),
      positionOf_(size_t(count_), -1) {}

// Takes a quarter off 1 for each known parent, and more when that parent is inbred: 1 with no
// parent known, 0.75 with one and 0.5 with two, if their inbreeding is 0. The parents' inbreeding
// must be found already, or its NaN would spread through the row.
double WholeTreeInbreeding::share(int id) const {
    double d = 1.0;
    for (const int parent : {pedigree_.sire(id), pedigree_.dam(id)})
        if (parent >= 0) d -= 0.25 * (1.0 + inbreeding_[size_t(parent)]);
    return d;
}

void WholeTreeInbreeding::prepare(const QList<int>& asked) {
    // Only the individuals of the last ask carry a position, so clearing those is enough. It must
    // be done before order_ is emptied.
    for (const int id : order_) positionOf_[size_t(id)] = -1;
    order_.clear();
    // Every ancestor of the asked ones, once.
    std::vector<int> stack;
    for (const int id : asked)
        if (known(id) && positionOf_[size_t(id)] == -1) {
            // Position 0 is only a mark here, so that an individual asked twice or reached by
            // several lines is stacked once. The real positions are written after the sort.
            positionOf_[size_t(id)] = 0;
            stack.push_back(id);
        }
    while (!stack.empty()) {
        const int id = stack.back();
        stack.pop_back();
        order_.push_back(id);
        for (const int parent : {pedigree_.sire(id), pedigree_.dam(id)})
            if (parent >= 0 && positionOf_[size_t(parent)] == -1) {
                positionOf_[size_t(parent)] = 0;
                stack.push_back(parent);
            }
    }
    std::sort(order_.begin(), order_.end(),
              [this](int a, int b) { return pedigree_.ancestryRank(a) < pedigree_.ancestryRank(b); });
    const size_t n = order_.size();
    sireAt_.assign(n, -1);
    damAt_.assign(n, -1);
    for (size_t p = 0; p < n; ++p) positionOf_[size_t(order_[p])] = int(p);
    for (size_t p = 0; p < n; ++p) {
        const int id = order_[p];
        if (pedigree_.sire(id) >= 0) sireAt_[p] = positionOf_[size_t(pedigree_.sire(id))];
        if (pedigree_.dam(id) >= 0) damAt_[p] = positionOf_[size_t(pedigree_.dam(id))];
        // Generations behind, parents first in this order.
        int behind = 0;
        if (sireAt_[p] >= 0) behind = depth_[size_t(order_[size_t(sireAt_[p])])];
        if (damAt_[p] >= 0) behind = std::max(behind, depth_[size_t(order_[size_t(damAt_[p])])]);
        depth_[size_t(id)] = behind + 1;
    }
    up_.assign(n, 0.0);
    row_.assign(n, 0.0);

    // Whose inbreeding is still unknown: those with one parent unknown have none.
    std::vector<int> pending;
    for (size_t p = 0; p < n; ++p) {
        const int id = order_[p];
        if (!std::isnan(inbreeding_[size_t(id)])) continue;
        if (sireAt_[p] < 0 || damAt_[p] < 0) inbreeding_[size_t(id)] = 0.0;
        else pending.push_back(int(p));
    }
    if (pending.empty()) return;
    // Each one is found through a row of one of its parents: the parent with
    // more of them, so that few rows are taken.
    std::vector<int> children(n, 0);
    for (const int p : pending) {
        ++children[size_t(sireAt_[size_t(p)])];
        ++children[size_t(damAt_[size_t(p)])];
    }
    std::vector<std::vector<int>> through(n);
    for (const int p : pending) {
        const int s = sireAt_[size_t(p)], d = damAt_[size_t(p)];
        // A sire with three pending offspring by three dams counts 3 against 1 for each dam, so
        // one row of his serves all three. A tie goes to the sire.
        through[size_t(children[size_t(s)] >= children[size_t(d)] ? s : d)].push_back(p);
    }
    // Oldest parents first: every inbreeding a row needs is older than the parent.
    for (size_t parent = 0; parent < n; ++parent) {
        if (through[parent].empty()) continue;
        int last = 0;
        for (const int p : through[parent])
            last = std::max({last, sireAt_[size_t(p)], damAt_[size_t(p)]});
        row(int(parent), last);
        for (const int p : through[parent]) {
            const int other = sireAt_[size_t(p)] == int(parent) ? damAt_[size_t(p)] : sireAt_[size_t(p)];
            inbreeding_[size_t(order_[size_t(p)])] = 0.5 * row_[size_t(other)];
        }
    }
}

void WholeTreeInbreeding::row(int position, int lastPosition) {
    // Up: each ancestor's share of x.
    std::fill(up_.begin(), up_.begin() + position + 1, 0.0);
    up_[size_t(position)] = 1.0;
    int lowest = position;
    for (int p = position; p >= 0; --p) {
        const double w = up_[size_t(p)];
        if (w == 0.0) continue;
        lowest = p;
        if (sireAt_[size_t(p)] >= 0) up_[size_t(sireAt_[size_t(p)])] += 0.5 * w;
        if (damAt_[size_t(p)] >= 0) up_[size_t(damAt_[size_t(p)])] += 0.5 * w;
    }
    // Down: a_xy = (x's share of y) D_y + half of a_x of y's parents. Nothing
    // older than x's oldest ancestor is related to x.
    const int last = std::max(position, lastPosition);
    // Later individuals read their parents' entries, and row_ still holds the row taken before
    // this one.
    for (int p = 0; p < lowest; ++p) row_[size_t(p)] = 0.0;
    for (int p = lowest; p <= last; ++p) {
        // up_ was cleared only as far as position, so the old shares beyond it must not be read.
        // If x and y share one parent and nothing else is known, that parent's entry is 0.5 × 1,
        // y's is 0.5 × 0.5 = 0.25, and their litter's COI is 0.125.
        double v = p > position || up_[size_t(p)] == 0.0 ? 0.0 : up_[size_t(p)] * share(order_[size_t(p)]);
        if (sireAt_[size_t(p)] >= 0) v += 0.5 * row_[size_t(sireAt_[size_t(p)])];
        if (damAt_[size_t(p)] >= 0) v += 0.5 * row_[size_t(damAt_[size_t(p)])];
        row_[size_t(p)] = v;
    }
}

double WholeTreeInbreeding::coi(int sire, int dam) {
    if (!known(sire) || !known(dam)) return 0.0;
    return coiWith(dam, {sire}).first();
}

QList<double> WholeTreeInbreeding::coiWith(int dam, const QList<int>& sires) {
    QList<double> result(sires.size(), 0.0);
    if (!known(dam)) return result;
    QList<int> asked = sires;
    asked.append(dam);
    prepare(asked);
    int last = positionOf_[size_t(dam)];
    for (const int s : sires)
        if (known(s)) last = std::max(last, positionOf_[size_t(s)]);
    row(positionOf_[size_t(dam)], last);
    for (qsizetype i = 0; i < sires.size(); ++i)
        if (known(sires[i])) result[i] = 0.5 * row_[size_t(positionOf_[size_t(sires[i])])];
    return result;
}

double WholeTreeInbreeding::inbreeding(int individual) {
    if (!known(individual)) return 0.0;
    prepare({individual});
    return inbreeding_[size_t(individual)];
}

int WholeTreeInbreeding::generations(int sire, int dam) {
    prepare({sire, dam});
    int g = 0;
    // An individual past the pedigree's last counts 1 and -1 counts nothing. One whose only known
    // ancestor is a parent has depth 2.
    for (const int id : {sire, dam})
        if (id >= 0) g = std::max(g, known(id) ? depth_[size_t(id)] : 1);
    return g;
}

}  // namespace velmora
