#pragma once
// The kennel's breeding rules with every file a verdict reads, read once:
// "Reglamento.dat" (the kennel's chosen set), the register, "Pedigree.dat"
// (or the merged family tree a window already holds), "Criasnacidas.dat",
// "Celos.dat" and "Salud.dat". What the windows ask before and after a mating.
#include <QDate>
#include <QString>
#include <memory>
#include <optional>

#include "breeding/seasons.h"
#include "kinship/mergedpedigree.h"
#include "rules/matingfacts.h"
#include "store/litterfile.h"

namespace velmora {

class DogTable;
class HealthIndex;

class KennelRules {
public:
    // Reads the files of the data folder; the pedigree given is used instead
    // of reading "Pedigree.dat" (it must outlive this). `today` is the day the
    // century rule of the older files is applied on.
    static KennelRules read(const DataFolder& folder, const DogTable& dogs, const QDate& today,
                            const KinshipPedigree* pedigree = nullptr);

    const std::optional<RuleSet>& chosen() const { return chosen_; }
    // What could not be read whole, in Spanish (the verdicts use what was read); empty when all was.
    // When "Reglamento.dat" itself was not (damaged, unreadable), no verdict
    // is "cumple": the rules after the damage were not checked, and the
    // verdict of the kennel's set read lacks data for it.
    const QString& problems() const { return problems_; }
    const RulesSources& sources() const { return sources_; }

    // `known`: a COI already computed for this mating (see gatherMatingFacts).
    RulesVerdict check(const QString& sire, const QString& dam, const QDate& matingDate,
                       const QString& seasonId = {}, const QList<CoiFacts>& known = {},
                       RuleWords detail = RuleWords::Full) const;
    // Many sires with one dam on one day (the trial matings): the dam's facts
    // gathered once; each sire with the COI already known of his mating.
    struct Sire {
        QString name;
        QList<CoiFacts> known;
    };
    QList<RulesVerdict> checkSires(const QList<Sire>& sires, const QString& dam, const QDate& matingDate,
                                   RuleWords detail = RuleWords::Full) const;
    // The warning before a mating is recorded: what breaks the rules or lacks
    // data, rule by rule; empty when the mating keeps them (or no set is chosen).
    QString warningFor(const MatingProposal& mating) const;

private:
    // The kennel's set's verdict with "Reglamento.dat" not read whole: one more rule, lacking data.
    RulesVerdict withUnreadRules(RulesVerdict verdict) const;

    std::optional<RuleSet> chosen_;
    QString rulesUnread_;  // why "Reglamento.dat" was not read whole; empty when it was
    std::shared_ptr<const KinshipPedigree> ownPedigree_;
    std::shared_ptr<const LitterFile> born_;
    std::shared_ptr<const HealthIndex> health_;
    RulesSources sources_;
    QString problems_;
};

// The warning for a verdict that is not "cumple"; empty for one that is.
QString rulesWarning(const RulesVerdict& verdict);

}  // namespace velmora
