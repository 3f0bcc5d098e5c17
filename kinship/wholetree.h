#pragma once
// Wright's coefficient over every generation the merged family tree holds,
// however deep, as opposed to the chart of at most 12 generations.
//
// The method is the tabular one through the relationship matrix A = T D T',
// where T carries each ancestor's share down the generations (half from each
// parent) and D holds each individual's own share, 1 - (1 + F_sire)/4 -
// (1 + F_dam)/4 (an unknown parent adds nothing). One row of A, a_x·, takes
// two passes over the individuals in the order of their ancestry (ancestors
// first): the shares of x's ancestors going up from x, then the sums coming
// down. The inbreeding of a litter is half the relationship of its parents;
// that of each ancestor is found the same way, the ancestors that share a
// parent together with one row of that parent, oldest parents first, so that
// every inbreeding a row needs is known before it. Only the ancestors of the
// asked individuals are walked, and what is found is kept for the next asks
// (trial matings reuse every ancestor's inbreeding and take one row of the dam).
//
// The merged tree has no loops (they are cut when it is made), so the order
// always exists.
#include <QList>
#include <vector>

#include "kinship/mergedpedigree.h"

namespace velmora {

class WholeTreeInbreeding {
public:
    explicit WholeTreeInbreeding(const KinshipPedigree& pedigree);

    // The COI of a litter of sire and dam (individuals of the pedigree; -1 or
    // past its last for a dog it does not know, who has no known ancestors).
    double coi(int sire, int dam);
    // The COI of each sire's litter with the dam, in the order given.
    QList<double> coiWith(int dam, const QList<int>& sires);
    // An individual's own inbreeding.
    double inbreeding(int individual);
    // Generations of the litter's pedigree the data hold: 1 when only the
    // parents are known, 0 when neither is.
    int generations(int sire, int dam);

private:
    bool known(int id) const { return id >= 0 && id < count_; }
    // Orders the ancestors of the asked individuals (them included) and makes
    // sure the inbreeding of every one of them is known.
    void prepare(const QList<int>& asked);
    // Row of x over the prepared individuals, into row_ (by position).
    void row(int position, int lastPosition);
    double share(int id) const;

    const KinshipPedigree& pedigree_;
    const int count_;
    std::vector<double> inbreeding_;  // NaN until found
    std::vector<int> depth_;          // generations behind an individual, itself counted; 0 until found
    // The prepared individuals, ancestors first, and their parents by position.
    std::vector<int> order_;
    std::vector<int> positionOf_;  // individual -> position, -1 when not prepared
    std::vector<int> sireAt_, damAt_;
    std::vector<double> up_, row_;
};

}  // namespace velmora
