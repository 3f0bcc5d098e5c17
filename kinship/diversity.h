#pragma once
// The kennel's genetic diversity, from the merged family tree at G
// generations: the kinship of its dogs, their mean kinship with a chosen set
// of them (the kennel's dogs), the set's gene diversity, its founders, the
// founder equivalents and the effective number of ancestors.
//
// - Kinship f(x, y) over G generations: the COI a puppy of x and y would have
//   over its chart of G generations (x and y its generation 1); f(x, x) is
//   (1 + F(x)) / 2, F(x) the inbreeding of x over that chart. Malécot's
//   coefficient of kinship (coancestry): the probability that a gene taken at
//   random from x and one from y are identical by descent.
// - Mean kinship of a dog with the set (Ballou & Lacy 1995): the average of
//   its kinship with each dog of the set, itself included when it is in it.
//   A dog with a low mean kinship carries genes the set has few of.
// - Gene diversity of the set (Lacy 1995): 1 − the average of the mean
//   kinships of its dogs: the heterozygosity kept from the founders.
// - Founders (Lacy 1989): the dogs of the set's pedigree, traced G generations
//   back from each dog of the set (its parents are the first), whose parents
//   are unknown or further back than G. A dog of that pedigree with one parent
//   known and the other not has the unknown one as a founder of its own.
//   A founder's contribution p is the share of the set's genes expected to
//   come from it: each dog of the set brings 1/N, and each dog hands half of
//   what reaches it to each parent.
// - Founder equivalents (Lacy 1989): fe = 1 / Σ p², the number of equally
//   contributing founders that would give the set's diversity of founders.
// - Effective number of ancestors (Boichard, Maignel & Verrier 1997):
//   fa = 1 / Σ q², q the marginal contributions: the ancestor that explains
//   most of the set's genes first, then each time the ancestor that explains
//   most of what the ones chosen do not (its contribution with the pedigrees of
//   the chosen ones cut, times the share of its genes that does not come from
//   them). A bottleneck (a popular sire) makes fa smaller than fe. The
//   candidates are the ancestors of the set's dogs, the founders, and a set's
//   dog itself only when it is an ancestor of another one.
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "kinship/mergedpedigree.h"

namespace velmora {

// The kinship of every pair of some dogs, by name, over G generations.
class KinshipMatrix {
public:
    KinshipMatrix() = default;
    // Names the pedigree does not know are dogs without ancestors.
    static KinshipMatrix compute(const KinshipPedigree& pedigree, const QStringList& dogs, int generations);

    int size() const { return int(names_.size()); }
    const QStringList& names() const { return names_; }
    int generations() const { return generations_; }
    double at(int i, int j) const { return values_[size_t(i) * size_t(size()) + size_t(j)]; }
    int indexOf(const QString& dog) const;
    // Whether the pedigree knows a parent of the dog.
    bool hasData(int i) const { return hasData_[size_t(i)] != 0; }

    // The mean kinship of dog i with the dogs of `set` (indices).
    double meanKinship(int i, const QList<int>& set) const;

private:
    QStringList names_;
    std::vector<double> values_;
    std::vector<char> hasData_;
    int generations_ = 0;
};

// The kinship of two dogs over G generations.
double kinshipOf(const KinshipPedigree& pedigree, const QString& a, const QString& b, int generations);

struct DogMeanKinship {
    QString dog;
    double meanKinship = 0.0;
    bool inSet = false;
    bool hasData = false;
};

struct FounderShare {
    QString name;          // an unknown parent: "padre desconocido de X"
    double share = 0.0;    // p, or q for an ancestor
    bool unknownParent = false;
};

struct DiversityAnalysis {
    int generations = 0;
    QStringList set;                      // the dogs of the set, normalised names
    QList<DogMeanKinship> dogs;           // every dog given, in the order given
    double meanKinship = 0.0;             // the average over the set
    double geneDiversity = 1.0;           // 1 − meanKinship
    int founders = 0;                     // founders with a contribution, unknown parents included
    int unknownParentFounders = 0;        // of them, unknown parents of a dog with the other known
    double founderEquivalents = 0.0;      // fe
    double effectiveAncestors = 0.0;      // fa
    double explained = 0.0;               // the share of the genes the ancestors counted in fa explain
    QList<FounderShare> founderShares;    // largest first, then by name
    QList<FounderShare> ancestorShares;   // Boichard's order: as chosen
};

// The analysis of the dogs given (the register, say) with the set among them
// (indices into dogs; all of them when empty).
DiversityAnalysis analyseDiversity(const KinshipPedigree& pedigree, const QStringList& dogs, QList<int> set,
                                   int generations);

// The same from the kinship matrix of those dogs, already computed.
DiversityAnalysis analyseDiversity(const KinshipPedigree& pedigree, const KinshipMatrix& matrix, QList<int> set);

// The mean kinship of one dog (any name) with some dogs over G generations.
double meanKinshipWith(const KinshipPedigree& pedigree, const QString& dog, const QStringList& set, int generations);

// The founders and ancestors of a set of dogs alone (fe, fa and the shares).
DiversityAnalysis analyseFounders(const KinshipPedigree& pedigree, const QStringList& set, int generations);

// The figures in words, Spanish, percentages with a decimal comma: the set,
// its mean kinship and gene diversity, founders, fe and fa, then each dog's
// mean kinship, lowest first.
QString diversityReport(const DiversityAnalysis& analysis);

// The mean kinship with the set of a puppy of sire and dam: the average of the
// parents' mean kinships with it (a puppy's kinship with a dog is half its
// sire's plus half its dam's). From a matrix holding the parents and the set.
double puppyMeanKinship(const KinshipMatrix& matrix, int sire, int dam, const QList<int>& set);

}  // namespace velmora
