#include "rules/matingfacts.h"

#include <QSet>

#include "breeding/fulldates.h"
#include "kinship/kinship.h"
#include "store/dogtable.h"
#include "store/litterfile.h"

namespace velmora {

namespace {

QString dayText(const QDate& date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }

void fillParent(ParentFacts& p, const RulesSources& sources, const QString& typed) {
    p.name = ancestorName(typed);
    if (!sources.dogs || p.name.isEmpty()) return;
    for (int entry = 1; entry <= sources.dogs->dogCount(); ++entry) {
        const DogRecord& dog = sources.dogs->dogAt(entry);
        if (ancestorName(dog.name) != p.name) continue;
        p.inRegister = true;
        p.birthText = dog.birthDate;
        p.birth = dateOfRecordedText(dog.birthDate, sources.today);
        return;
    }
}

// The litters of a dog as the sire (or the dam): born ones, then those of the
// seasons with a mating of it (a season closed by a born litter is that litter).
QList<PastLitter> littersOf(const RulesSources& sources, const QString& name, bool asSire) {
    QList<PastLitter> litters;
    if (name.isEmpty()) return litters;
    if (sources.bornLitters) {
        const int parentField = asSire ? BornLitterRecord::sireName : BornLitterRecord::damName;
        for (int record = 0; record < sources.bornLitters->recordCount(); ++record) {
            const QStringList values = sources.bornLitters->values(record);
            if (ancestorName(values.value(parentField)) != name) continue;
            PastLitter litter;
            litter.key = sources.bornLitters->listText(record);
            litter.born = dateOfRecordedText(values.value(BornLitterRecord::birthDate), sources.today);
            litter.what = litter.born ? QStringLiteral("camada %1 del %2").arg(values.value(BornLitterRecord::letter),
                                                                                dayText(*litter.born))
                                      : QStringLiteral("camada %1 (%2), sin fecha")
                                            .arg(values.value(BornLitterRecord::letter),
                                                 values.value(BornLitterRecord::description));
            litters << litter;
        }
    }
    for (const Season& season : sources.seasons) {
        if (season.record.closing == kClosedWithoutLitter) continue;
        if (!asSire && ancestorName(season.female()) != name) continue;
        std::optional<QDate> first;
        for (const MatingRecord& m : season.matings) {
            if (asSire && ancestorName(m.sire) != name) continue;
            if (!first || m.date < *first) first = m.date;
        }
        if (!first) continue;  // no mating (of this sire)
        PastLitter litter;
        litter.key = season.isOpen() ? season.id() : season.litter();
        litter.expected = true;
        litter.born = first->addDays(kRulesGestationDays);
        litter.what = QStringLiteral("camada esperada hacia el %1 (celo del %2)").arg(dayText(*litter.born), dayText(season.start()));
        litters << litter;
    }
    return litters;
}

}  // namespace

MatingFacts gatherMatingFacts(const RuleSet& set, const RulesSources& sources, const QString& sire,
                              const QString& dam, const QDate& matingDate, const QString& seasonId) {
    MatingFacts f;
    f.matingDate = matingDate;
    f.litterKey = seasonId;
    fillParent(f.sire, sources, sire);
    fillParent(f.dam, sources, dam);
    const QList<Rule> active = set.activeRules();
    bool litterRules = false;
    QSet<int> generations;
    for (const Rule& rule : active) {
        switch (rule.kind) {
            case RuleKind::DamMaxLitters:
            case RuleKind::DamMinInterval:
            case RuleKind::SireMaxLittersYear:
            case RuleKind::SireMaxLitters: litterRules = true; break;
            case RuleKind::MaxCoi:
                if (rule.valid) generations.insert(rule.generations);
                break;
            case RuleKind::MinAvk: generations.insert(4); break;
            default: break;
        }
    }
    if (litterRules) {
        f.sire.litters = littersOf(sources, f.sire.name, true);
        f.dam.litters = littersOf(sources, f.dam.name, false);
    }
    if (sources.pedigree) {
        for (const int g : generations) {
            const MatingAnalysis a = analyseMatingFigures(*sources.pedigree, sire, dam, g);
            f.coi << CoiFacts{g, a.coi, a.completeness, a.sireHasData && a.damHasData};
            if (g == 4 && a.perGeneration.size() >= 4) {
                qint64 known = 0;
                for (int i = 0; i < 4; ++i) known += a.perGeneration[i].known;
                f.avkDistinct = a.perGeneration[3].distinctSoFar;
                f.avkUnknown = int(30 - known);
            }
        }
    }
    return f;
}

RulesVerdict checkMatingOf(const std::optional<RuleSet>& set, const RulesSources& sources, const QString& sire,
                           const QString& dam, const QDate& matingDate, const QString& seasonId) {
    if (!set) return {};
    return checkMating(*set, gatherMatingFacts(*set, sources, sire, dam, matingDate, seasonId));
}

QString rulesReport(const RulesVerdict& verdict, const QDate& matingDate) {
    QString r = QStringLiteral("Reglamento de cría");
    if (!verdict.hasSet())
        return r + QStringLiteral(": no hay un reglamento elegido para el criadero (Crías, «Reglamento de cría...»).\n");
    r += QStringLiteral(" «%1», cruza del %2: %3\n").arg(verdict.setName, dayText(matingDate), verdict.summary().toUpper());
    if (verdict.rules.isEmpty()) return r + QStringLiteral("  Ninguna regla está activada.\n");
    for (const RuleVerdict& v : verdict.rules)
        r += QStringLiteral("  %1\n    Valor: %2. Límite: %3. %4: %5\n")
                 .arg(v.rule, v.value, v.limit, verdictText(v.verdict).toUpper(), v.reason);
    return r;
}

}  // namespace velmora
