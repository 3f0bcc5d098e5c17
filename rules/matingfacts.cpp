/*
 * Gathers what a rule set needs to know about a mating and hands it to the rule check. The facts
 * of each parent (register, litters, health, DNA) are gathered apart from those of the pair
 * (season, COI, the dogs of four generations), so one parent's facts can serve many matings.
 * RulesSources::index() works out the per-dog facts beforehand; without it the same facts are
 * found by scanning the sources. Names are compared in the form ancestorName gives them.
 * rulesReport() writes a finished verdict as text.
 */
#include "rules/matingfacts.h"

#include <QSet>
#include <algorithm>
#include <array>

#include "breeding/fulldates.h"
#include "health/healthstatus.h"
#include "kinship/kinship.h"
#include "store/dogtable.h"
#include "store/litterfile.h"

namespace velmora {

namespace {

QString dayText(const QDate& date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }

// Sets the name even when the dog is not found, since litters, health and pedigree are looked up
// by it later. With an index, a name missing from it counts as not in the register, without a
// scan; otherwise the first entry of that name wins, as it does in the index.
void fillParent(ParentFacts& p, const RulesSources& sources, const QString& typed) {
    p.name = ancestorName(typed);
    if (p.name.isEmpty()) return;
    if (sources.indexed) {
        const auto it = sources.dogByName.constFind(p.name);
        if (it == sources.dogByName.constEnd()) return;
        p.inRegister = true;
        p.birthText = it->birthText;
        p.birth = it->birth;
        return;
    }
    if (!sources.dogs) return;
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
        // A season closed without a litter counts for neither parent.
        if (season.record.closing == kClosedWithoutLitter) continue;
        if (!asSire && ancestorName(season.female()) != name) continue;
        std::optional<QDate> first;
        for (const MatingRecord& m : season.matings) {
            // For a sire only his own matings count. With sire A on 3 March and sire B on 5 March,
            // B's litter is expected from the 5th, while the dam's is expected from the 3rd.
            if (asSire && ancestorName(m.sire) != name) continue;
            if (!first || m.date < *first) first = m.date;
        }
        if (!first) continue;  // no mating (of this sire)
        PastLitter litter;
        // An open season's litter goes by the season id, which is also what matingFactsOf puts in
        // litterKey, so a further mating in that season can be matched to it. A closed season
        // takes the key of its litter instead.
        litter.key = season.isOpen() ? season.id() : season.litter();
        litter.expected = true;
        litter.born = first->addDays(kRulesGestationDays);
        litter.what = QStringLiteral("camada esperada hacia el %1 (celo del %2)").arg(dayText(*litter.born), dayText(season.start()));
        litters << litter;
    }
    return litters;
}

// A parent's latest results of the kinds the rules read.
void fillHealth(ParentFacts& p, const HealthIndex& health) {
    if (p.name.isEmpty()) return;
    // Hips are asked for by the FCI scheme, so a result recorded only under another scheme leaves
    // hipsFci unset.
    if (const std::optional<HealthRecord> hips = health.latest(p.name, HealthKind::Hips, {}, kSchemeFci))
        p.hipsFci = hips->result;
    if (const std::optional<HealthRecord> elbows = health.latest(p.name, HealthKind::Elbows)) p.elbows = elbows->result;
    if (const std::optional<HealthRecord> eyes = health.latest(p.name, HealthKind::Eyes)) {
        const QDate date = eyes->dateValue();
        // The result is kept even when its date is not valid; eyesDate then stays unset.
        if (date.isValid()) p.eyesDate = date;
        p.eyesResult = eyes->result;
    }
}

DnaState stateOf(const DnaStatus& status) {
    switch (status.genotype) {
        case Genotype::Clear: return DnaState::Clear;
        case Genotype::Carrier: return DnaState::Carrier;
        case Genotype::Affected: return DnaState::Affected;
        case Genotype::Unknown: break;
    }
    return DnaState::Unknown;
}

// The 30 places of the puppies' four generations: the different named dogs
// among them and the places whose dog is unknown (an unnamed individual holds
// its place unknown, its parents known). A typed name the pedigrees do not know
// is a dog of its own, without parents. The names are as ancestorName gives them.
void fourGenerations(const KinshipPedigree& pedigree, const ParentFacts& sire, const ParentFacts& dam, int* distinct,
                     int* unknown) {
    // Must be the value the pedigree gives for a missing parent, because the loop below stores
    // sire(id) and dam(id) as they come and later compares them with kNone.
    constexpr int kNone = -1;
    const int count = pedigree.individualCount();
    const auto idOf = [&](const ParentFacts& p, int stranger) {
        if (p.name.isEmpty()) return kNone;
        return p.individual >= 0 ? p.individual : stranger;
    };
    std::array<int, 30> places;
    places[0] = idOf(sire, count);
    // Dogs the pedigree does not know get ids just past its own. With 500 individuals an unknown
    // sire is 500 and an unknown dam 501, but both are 500 when the names are equal, so that one
    // dog is not counted as two.
    places[1] = idOf(dam, dam.name == sire.name ? count : count + 1);
    // Generation g's places follow generation g - 1's, the sire of each place first.
    for (int child = 0, at = 2; at < 30; ++child, at += 2) {
        // Place 0 fills 2 and 3, place 1 fills 4 and 5, and place 13 fills 28 and 29, which makes
        // 2 + 4 + 8 + 16 = 30. A child that is missing or a stranger passes kNone on to both
        // parents' places, and so on to the places behind them.
        const int id = places[size_t(child)];
        const bool known = id >= 0 && id < count;
        places[size_t(at)] = known ? pedigree.sire(id) : kNone;
        places[size_t(at) + 1] = known ? pedigree.dam(id) : kNone;
    }
    std::array<int, 30> named;
    int n = 0;
    // The test for a stranger must come before isUnnamed, which would otherwise be asked about an
    // id outside the pedigree.
    for (const int id : places)
        if (id != kNone && (id >= count || !pedigree.isUnnamed(id))) named[size_t(n++)] = id;
    *unknown = 30 - n;
    // unique only drops neighbours that are equal, hence the sort. If 4 places are unknown and one
    // dog fills two of the other 26, unknown is 4 and distinct is 25.
    std::sort(named.begin(), named.begin() + n);
    *distinct = int(std::unique(named.begin(), named.begin() + n) - named.begin());
}

// The dam's season a mating on that day belongs to when none is named: her
// open season with a mating, begun on or before the day, whose litter is not
// yet due (the day is before its first mating plus the gestation). A mating
// then is one more of that season's, not another litter; of two such seasons
// the later.
QString seasonOfMating(const QList<Season>& seasons, const QString& dam, const QDate& day) {
    QString id;
    QDate latest;
    for (const Season& season : seasons) {
        if (!season.isOpen() || season.matings.isEmpty() || season.start() > day) continue;
        if (ancestorName(season.female()) != dam) continue;
        QDate first = season.matings.first().date;
        // The matings are not taken to be in date order. The day may also fall before the first of
        // them, as long as the season has begun.
        for (const MatingRecord& m : season.matings) first = std::min(first, m.date);
        if (day >= first.addDays(kRulesGestationDays)) continue;
        // The comparison is strict, so of two seasons begun on the same day the one earlier in the
        // list is kept.
        if (id.isEmpty() || season.start() > latest) {
            id = season.id();
            latest = season.start();
        }
    }
    return id;
}

}  // namespace

// Builds the tables from the sources as they stand now, so a change in dogs, litters, seasons,
// health or the day needs another call. It costs one scan of litters and seasons per parent name,
// after which each sire of a long list is answered by lookup.
void RulesSources::index(const QStringList& dnaTests) {
    dogByName.clear();
    healthByName.clear();
    indexedTests = dnaTests;
    sireLitters.clear();
    damLitters.clear();
    if (dogs)
        for (int entry = dogs->dogCount(); entry >= 1; --entry) {  // the first of a name wins
            const DogRecord& dog = dogs->dogAt(entry);
            const QString name = ancestorName(dog.name);
            dogByName.insert(name, Dog{dog.birthDate, dateOfRecordedText(dog.birthDate, today)});
            if (!health || name.isEmpty()) continue;
            ParentFacts p;
            p.name = name;
            fillHealth(p, *health);
            // The values stand in the order of Health's fields; the DNA list starts empty and gets
            // one entry per test below, Unknown ones included.
            Health h{p.hipsFci, p.elbows, p.eyesDate, p.eyesResult, {}};
            for (const QString& test : dnaTests) {
                const DnaStatus status = health->dnaStatus(name, test);
                h.dna << ParentFacts::Dna{test, stateOf(status), status.inherited};
            }
            healthByName.insert(name, h);
        }
    QSet<QString> sires, dams;
    if (bornLitters)
        for (int record = 0; record < bornLitters->recordCount(); ++record) {
            const QStringList values = bornLitters->values(record);
            sires.insert(ancestorName(values.value(BornLitterRecord::sireName)));
            dams.insert(ancestorName(values.value(BornLitterRecord::damName)));
        }
    // Names are collected from litters and seasons, not from the register, so outside dogs used
    // for a mating get their litters indexed too.
    for (const Season& season : seasons) {
        dams.insert(ancestorName(season.female()));
        for (const MatingRecord& m : season.matings) sires.insert(ancestorName(m.sire));
    }
    // littersOf scans the sources itself, so indexed and direct answers agree. The flag goes up
    // only when the tables are full, because from then on a missing name is read as a dog without
    // litters.
    indexed = false;
    for (const QString& name : sires)
        if (!name.isEmpty()) sireLitters.insert(name, littersOf(*this, name, true));
    for (const QString& name : dams)
        if (!name.isEmpty()) damLitters.insert(name, littersOf(*this, name, false));
    indexed = true;
}

namespace {

// What the rules of a set ask of the files.
struct Needs {
    bool litters = false, health = false, avk = false, coiAtFour = false;
    QStringList dnaTests;
    QList<int> generations;
};
// Rules that are switched off ask for nothing, which spares their scans and pedigree analyses.
// Kinds not listed in the switch need no gathering beyond what is done for each mating anyway.
Needs needsOf(const RuleSet& set) {
    Needs n;
    for (const Rule& rule : set.rules) {
        if (!rule.on) continue;
        switch (rule.kind) {
            case RuleKind::DamMaxLitters:
            case RuleKind::DamMinInterval:
            case RuleKind::SireMaxLittersYear:
            case RuleKind::SireMaxLitters: n.litters = true; break;
            case RuleKind::MaxCoi:
                // Each depth is listed once, so two COI rules over the same generations share one
                // analysis. A rule that is not valid asks for no COI.
                if (rule.valid && !n.generations.contains(rule.generations)) n.generations << rule.generations;
                n.coiAtFour = n.coiAtFour || (rule.valid && rule.generations == 4);
                break;
            case RuleKind::MinAvk: n.avk = true; break;
            case RuleKind::Hips:
            case RuleKind::Elbows:
            case RuleKind::Eyes: n.health = true; break;
            case RuleKind::Dna:
                if (!rule.test.isEmpty()) n.dnaTests << rule.test;
                break;
            default: break;
        }
    }
    return n;
}

}  // namespace

// The name is settled first, as the later lookups use p.name and not the typed text. asSire
// chooses between litters fathered and litters borne, so the facts of a dog gathered for one role
// do not serve for the other.
ParentFacts gatherParentFacts(const RuleSet& set, const RulesSources& sources, const QString& name, bool asSire) {
    const Needs needs = needsOf(set);
    ParentFacts p;
    fillParent(p, sources, name);
    if (sources.pedigree && !p.name.isEmpty()) p.individual = sources.pedigree->find(p.name);
    if (needs.litters) {
        const auto& index = asSire ? sources.sireLitters : sources.damLitters;
        // A name missing from the index gives an empty list, that is, no litters.
        p.litters = sources.indexed ? index.value(p.name) : littersOf(sources, p.name, asSire);
    }
    const auto cached = sources.indexed ? sources.healthByName.constFind(p.name) : sources.healthByName.constEnd();
    // The index is used only if it holds the dog and covers each test the set asks for. Health is
    // indexed for dogs of the register, so a parent known only from the pedigree takes the direct
    // path below, as does a set with a test that was not indexed.
    const bool fromIndex = cached != sources.healthByName.constEnd() &&
                           std::all_of(needs.dnaTests.cbegin(), needs.dnaTests.cend(),
                                       [&](const QString& t) { return sources.indexedTests.contains(t); });
    if (fromIndex) {
        p.hipsFci = cached->hips;
        p.elbows = cached->elbows;
        p.eyesDate = cached->eyesDate;
        p.eyesResult = cached->eyesResult;
        for (const ParentFacts::Dna& d : cached->dna)
            if (needs.dnaTests.contains(d.test)) p.dna << d;
    } else if (sources.health && !p.name.isEmpty()) {
        if (needs.health) fillHealth(p, *sources.health);
        for (const QString& test : needs.dnaTests) {
            const DnaStatus status = sources.health->dnaStatus(p.name, test);
            p.dna << ParentFacts::Dna{test, stateOf(status), status.inherited};
        }
    }
    return p;
}

// Takes parents already gathered, which lets checkSires use the same dam for many sires. The
// parents must have been gathered with the same set, or tests and litters that this one needs may
// be absent.
MatingFacts matingFactsOf(const RuleSet& set, const RulesSources& sources, const ParentFacts& sire,
                          const ParentFacts& dam, const QDate& matingDate, const QString& seasonId,
                          const QList<CoiFacts>& known) {
    Needs needs = needsOf(set);
    MatingFacts f;
    f.matingDate = matingDate;
    // A season named by the caller wins over the one found by date. If the dam has no fitting
    // season the key stays empty.
    f.litterKey = seasonId.isEmpty() && !dam.name.isEmpty() ? seasonOfMating(sources.seasons, dam.name, matingDate)
                                                             : seasonId;
    f.sire = sire;
    f.dam = dam;
    for (const QString& test : needs.dnaTests) {
        DnaFacts d;
        d.test = test;
        const auto standing = [&](const ParentFacts& p, DnaState* state, bool* inherited) {
            // A parent without an entry for the test leaves the state and the inherited flag at
            // their defaults.
            for (const ParentFacts::Dna& t : p.dna)
                if (t.test == test) {
                    *state = t.state;
                    *inherited = t.inherited;
                }
        };
        standing(sire, &d.sire, &d.sireInherited);
        standing(dam, &d.dam, &d.damInherited);
        f.dna << d;
    }
    for (const CoiFacts& c : known)
        if (needs.generations.contains(c.generations)) {
            f.coi << c;
            // Removing the depth saves its analysis and makes the first known value win. If the
            // set asks for 5 and 8 generations and 5 is known, only 8 is computed below.
            needs.generations.removeAll(c.generations);
        }
    // Without a pedigree the COIs already known still count, but no others are computed and the
    // AVK figures keep their defaults.
    if (sources.pedigree) {
        for (const int g : needs.generations) {
            if (g == 4 && !needs.coiAtFour) continue;
            const MatingAnalysis a = analyseMatingFigures(*sources.pedigree, sire.name, dam.name, g);
            // The COI counts as having data only when both parents have some.
            f.coi << CoiFacts{g, a.coi, a.completeness, a.sireHasData && a.damHasData};
        }
        if (needs.avk) fourGenerations(*sources.pedigree, sire, dam, &f.avkDistinct, &f.avkUnknown);
    }
    return f;
}

// The plain way for a single mating: both parents are gathered afresh, the sire with his litters
// as sire and the dam with hers as dam.
MatingFacts gatherMatingFacts(const RuleSet& set, const RulesSources& sources, const QString& sire,
                              const QString& dam, const QDate& matingDate, const QString& seasonId,
                              const QList<CoiFacts>& known) {
    return matingFactsOf(set, sources, gatherParentFacts(set, sources, sire, true),
                         gatherParentFacts(set, sources, dam, false), matingDate, seasonId, known);
}

RulesVerdict checkMatingOf(const std::optional<RuleSet>& set, const RulesSources& sources, const QString& sire,
                           const QString& dam, const QDate& matingDate, const QString& seasonId,
                           const QList<CoiFacts>& known, RuleWords detail) {
    // Without a set nothing is gathered, and the caller gets an empty verdict.
    if (!set) return {};
    return checkMating(*set, gatherMatingFacts(*set, sources, sire, dam, matingDate, seasonId, known), detail);
}

// Lists the rules that are met as well, unlike rulesWarning, which leaves them out. The text ends
// in a line break on each of its ways out, so more can be appended directly.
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
