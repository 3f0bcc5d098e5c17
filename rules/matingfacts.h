#pragma once
// The facts a mating is checked with (rules/ruleverdict.h), gathered from
// the kennel's files as the windows hold them: the parents' birth dates from
// the register, read by the one century rule of the older files
// (breeding/fulldates.h: a two-digit year not later than the present year's
// is 20yy, a later one 19yy); the COI over each rule's generations and the
// four generations of the AVK from the merged family tree; the litters
// each parent already had from the born litters and the seasons' matings; the
// parents' latest hip (FCI), elbow and eye results and their standing for each
// DNA test a rule names, "libre por herencia" included (health/healthstatus.h).
//
// A born litter and the season closed by it are one litter: the season's
// closing names the born litter's list text. A season with a mating not yet
// closed is a litter expected 63 days after its first mating; a season closed
// without a litter is none. A mating checked with no season named (a planned
// litter, a trial mating, the mating shown) on a day of the dam's open season
// with a mating, before that season's litter is due, is one more mating of
// that season: its litter is this one, not another.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include "breeding/seasons.h"
#include "kinship/mergedpedigree.h"
#include "rules/ruleverdict.h"

namespace velmora {

class DogTable;
class HealthIndex;
class LitterFile;

// What the facts are gathered from; each source may be missing (none read).
struct RulesSources {
    const DogTable* dogs = nullptr;
    const KinshipPedigree* pedigree = nullptr;
    const LitterFile* bornLitters = nullptr;  // "Criasnacidas.dat"
    QList<Season> seasons;                    // "Celos.dat"
    const HealthIndex* health = nullptr;      // "Salud.dat", with the merged family tree
    QDate today;                              // the day the century rule is applied on

    // Filled by index(): the register's dogs, their results and their standing
    // for the DNA tests given, and the litters by the parents' names, so that
    // many matings are checked without walking the files again. Call it again
    // after changing the sources.
    void index(const QStringList& dnaTests = {});
    struct Dog {
        QString birthText;
        std::optional<QDate> birth;
    };
    QHash<QString, Dog> dogByName;
    QHash<QString, QList<PastLitter>> sireLitters;
    QHash<QString, QList<PastLitter>> damLitters;
    // A register dog's results, as gatherParentFacts reads them.
    struct Health {
        std::optional<QString> hips, elbows;
        std::optional<QDate> eyesDate;
        QString eyesResult;
        QList<ParentFacts::Dna> dna;
    };
    QHash<QString, Health> healthByName;
    QStringList indexedTests;
    bool indexed = false;
};

// The facts of the mating of sire and dam on a day, for the rules of a set
// (the generations of its COI rule, the tests of its DNA rules). `seasonId`
// names the season the mating belongs to, when it has one, so that its
// litter is not counted twice.
// One parent's facts (its birth, litters, results, DNA standing), which many
// matings of one dam share; and the facts of a pair made from its parents'.
ParentFacts gatherParentFacts(const RuleSet& set, const RulesSources& sources, const QString& name, bool asSire);
MatingFacts matingFactsOf(const RuleSet& set, const RulesSources& sources, const ParentFacts& sire,
                          const ParentFacts& dam, const QDate& matingDate, const QString& seasonId = {},
                          const QList<CoiFacts>& known = {});

// A COI already computed (the trial matings' own, at the generations shown)
// is given in `known` and not computed again.
MatingFacts gatherMatingFacts(const RuleSet& set, const RulesSources& sources, const QString& sire,
                              const QString& dam, const QDate& matingDate, const QString& seasonId = {},
                              const QList<CoiFacts>& known = {});

// The mating checked against the set (none: no set chosen).
RulesVerdict checkMatingOf(const std::optional<RuleSet>& set, const RulesSources& sources, const QString& sire,
                           const QString& dam, const QDate& matingDate, const QString& seasonId = {},
                           const QList<CoiFacts>& known = {}, RuleWords detail = RuleWords::Full);

// The verdict in words for a report: the set, then each rule with its value,
// the limit and the verdict; a line saying so when no set is chosen.
QString rulesReport(const RulesVerdict& verdict, const QDate& matingDate);

}  // namespace velmora
