/*
 * Reads the kennel's files once and answers questions about matings from what it keeps in memory.
 * read() fills the sources and indexes them; check() and checkSires() hand them with the chosen
 * set to the fact gathering and the rule check, and withUnreadRules() has the last word on each
 * verdict. rulesWarning() turns a verdict into Spanish text, and warningFor() joins the steps for
 * one proposed mating.
 */
#include "rules/kennelrules.h"

#include "breeding/seasonfile.h"
#include "health/healthstatus.h"
#include "store/dogtable.h"

namespace velmora {

// The rules come first because the chosen set names the DNA tests to index, and the pedigree comes
// before the health index, which is built with it. A file that fails adds its message to the
// problems and the reading goes on.
KennelRules KennelRules::read(const DataFolder& folder, const DogTable& dogs, const QDate& today,
                              const KinshipPedigree* pedigree) {
    KennelRules k;
    QStringList problems;
    RulesFile rules(folder);
    if (const IoResult read = rules.read(); !read.ok()) {
        problems << userMessage(read);
        if (read.isDamage() || read.code == IoResult::ReadFailed) k.rulesUnread_ = userMessage(read);
    }
    k.chosen_ = chosenRuleSet(rules.records());
    if (!pedigree) {
        // sources_ holds plain pointers, so the shared pointers keep the objects at a fixed place:
        // a copied or moved KennelRules still points at live ones.
        k.ownPedigree_ = std::make_shared<const KinshipPedigree>(KinshipPedigree::fromFile(folder));
        pedigree = k.ownPedigree_.get();
    }
    auto born = std::make_shared<LitterFile>(bornLitterLayout(), folder);
    if (const IoResult read = born->load(); !read.ok()) problems << userMessage(read);
    k.born_ = born;
    HealthFile health(folder);
    if (const IoResult read = health.read(); !read.ok()) problems << userMessage(read);
    k.health_ = std::make_shared<const HealthIndex>(health.records(), pedigree);
    SeasonFile seasons(folder);
    if (const IoResult read = seasons.read(); !read.ok()) problems << userMessage(read);
    k.sources_.dogs = &dogs;
    k.sources_.pedigree = pedigree;
    k.sources_.bornLitters = k.born_.get();
    k.sources_.seasons = seasonsOf(seasons.records());
    k.sources_.health = k.health_.get();
    k.sources_.today = today;
    QStringList tests;
    if (k.chosen_)
        for (const Rule& rule : k.chosen_->dnaRules()) tests << rule.test;
    // Indexing comes last, as it reads the dogs, litters, seasons, health and day set above.
    k.sources_.index(tests);
    k.problems_ = problems.join(u' ');
    return k;
}

RulesVerdict KennelRules::withUnreadRules(RulesVerdict verdict) const {
    if (rulesUnread_.isEmpty() || !verdict.hasSet()) return verdict;
    verdict.rules << unreadRulesVerdict(rulesUnread_);
    return verdict;
}

RulesVerdict KennelRules::check(const QString& sire, const QString& dam, const QDate& matingDate,
                                const QString& seasonId, const QList<CoiFacts>& known, RuleWords detail) const {
    return withUnreadRules(checkMatingOf(chosen_, sources_, sire, dam, matingDate, seasonId, known, detail));
}

QList<RulesVerdict> KennelRules::checkSires(const QList<Sire>& sires, const QString& dam, const QDate& matingDate,
                                            RuleWords detail) const {
    QList<RulesVerdict> verdicts;
    verdicts.reserve(sires.size());
    if (!chosen_) {
        // One empty verdict per sire, so the answers match the sires by position.
        for (qsizetype i = 0; i < sires.size(); ++i) verdicts << RulesVerdict();
        return verdicts;
    }
    const ParentFacts damFacts = gatherParentFacts(*chosen_, sources_, dam, false);
    for (const Sire& sire : sires) {
        const ParentFacts sireFacts = gatherParentFacts(*chosen_, sources_, sire.name, true);
        // The season id is left empty, so the dam's season is looked up from the mating day.
        verdicts << withUnreadRules(checkMating(
            *chosen_, matingFactsOf(*chosen_, sources_, sireFacts, damFacts, matingDate, {}, sire.known), detail));
    }
    return verdicts;
}

QString rulesWarning(const RulesVerdict& verdict) {
    if (!verdict.hasSet() || verdict.rules.isEmpty() || verdict.overall() == Verdict::Meets) return {};
    QString text = verdict.overall() == Verdict::Fails
                       ? QStringLiteral("Esta cubrición no cumple el reglamento de cría «%1»:").arg(verdict.setName)
                       : QStringLiteral("Faltan datos para saber si esta cubrición cumple el reglamento de cría «%1»:")
                             .arg(verdict.setName);
    for (const RuleVerdict& v : verdict.rules) {
        if (v.verdict == Verdict::Meets) continue;
        // The five texts go into one arg call, so a "%1" inside a reason is not taken for a place
        // to fill.
        text += QStringLiteral("\n• %1 (%2): %3. Límite: %4. %5")
                    .arg(v.rule, verdictText(v.verdict), v.value, v.limit, v.reason);
    }
    return text;
}

QString KennelRules::warningFor(const MatingProposal& mating) const {
    // No set could be read from a damaged "Reglamento.dat": the mating was checked against nothing.
    if (!chosen_ && !rulesUnread_.isEmpty())
        return rulesUnread_ + QStringLiteral(" No se pudo comprobar esta cubrición con el reglamento de cría del criadero.");
    return rulesWarning(check(mating.sire, mating.dam, mating.date, mating.seasonId));
}

}  // namespace velmora
