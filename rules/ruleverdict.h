#pragma once
// A mating checked against a rule set: for each rule that is on, "cumple",
// "no cumple" or "faltan datos", with the value found, the limit and the
// reason in Spanish. The check works on plain facts (MatingFacts): dates,
// grades, genotypes, the COI and the litters already had, gathered from the
// files elsewhere (rules/matingfacts.h); here nothing is read.
//
// How each rule is counted:
// - Ages at the mating in whole months: the most months m for which the birth
//   date plus m months (a day missing in the month taken as the month's last)
//   is not after the mating. "At least N months" holds from the day the dog is
//   N months old; "at least N years" from the day it is 12·N months old; "at
//   most N months" while it is not N + 1 months old; "at most N years" until
//   the day before it turns N + 1 years.
// - The dam's litters: her born litters and the litters of her seasons with a
//   mating not yet born (each season once, whatever its matings), plus this
//   one, at most the limit. Between two litters: the whole months between this
//   litter's expected birth (the mating plus 63 days) and the birth of her
//   litter nearest to it (a season's litter not yet born: its first mating
//   plus 63 days), at least the limit.
// - The sire's litters likewise, counted over his life or over the calendar
//   year of this litter's expected birth.
// - The COI over the rule's generations, at most the limit; "faltan datos"
//   when the pedigrees know no ancestor of a parent. With part of the chart
//   unknown the COI known is checked and the reason says how much is known.
// - The AVK: different named ancestors among the 30 places of four
//   generations. Unknown places might hold dogs not yet counted: the rule holds
//   when the known ones reach the limit, fails when not even every unknown
//   place being a new dog would reach it, and otherwise lacks data.
// - Hips: each parent's latest FCI hip grade, by its letter ("B1", "B", "B2"
//   are all B), at most the limit's letter. Elbows: the latest grade, at most
//   the limit. Eyes: the latest examination, valid while the mating is before
//   its date plus the limit's months.
// - A DNA test: no mating whose puppies could be affected (carrier × carrier,
//   affected × carrier, affected × affected); affected × clear gives only
//   carriers and holds. A parent without a result: the rule holds when the
//   other is clear, lacks data otherwise, and fails when it refuses a carrier
//   (or an affected) with an untested mate. "Libre por herencia" counts as clear.
// A fact that is missing (no birth date, no result) is "faltan datos", never
// "cumple". A rule whose value does not read is "faltan datos" too.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "rules/ruleset.h"

namespace velmora {

enum class Verdict { Meets, Fails, MissingData };

// "cumple", "no cumple", "faltan datos".
QString verdictText(Verdict verdict);

enum class DnaState { Unknown, Clear, Carrier, Affected };

// A litter a dog already had, as a parent: born, or expected from a mating.
struct PastLitter {
    std::optional<QDate> born;  // the birth date, or the expected one; none when unknown
    bool expected = false;      // not yet born: from a season's mating
    QString what;               // "camada A del 07/03/2024", for the reason
    QString key;                // the season or the born litter it is, to count it once
};

struct ParentFacts {
    QString name;
    QString birthText;          // as the register holds it; empty when none or not in the register
    std::optional<QDate> birth; // the date it reads as
    bool inRegister = false;
    // The latest results: none when the dog has none.
    std::optional<QString> hipsFci;   // "B1"
    std::optional<QString> elbows;    // "1"
    std::optional<QDate> eyesDate;
    QString eyesResult;
    QList<PastLitter> litters;        // as the dam (for the dam) or the sire (for the sire)
    // Its standing for each DNA test the rules name (gathered with it; the
    // mating's DnaFacts pair the two parents').
    struct Dna {
        QString test;
        DnaState state = DnaState::Unknown;
        bool inherited = false;
    };
    QList<Dna> dna;
    // Its individual in the merged family tree; -1 when the tree does not know it (or was not read).
    int individual = -1;
};

struct DnaFacts {
    QString test;
    DnaState sire = DnaState::Unknown;
    DnaState dam = DnaState::Unknown;
    bool sireInherited = false;  // "libre por herencia"
    bool damInherited = false;
};

struct CoiFacts {
    int generations = 0;
    double coi = 0.0;
    double completeness = 0.0;
    bool hasData = false;  // both parents have a known ancestor
};

struct MatingFacts {
    QDate matingDate;
    QString litterKey;  // the season this mating belongs to, when there is one
    ParentFacts sire;
    ParentFacts dam;
    QList<CoiFacts> coi;  // one for each generations a COI rule asks
    // Four generations of the puppies' pedigree: different named dogs, and
    // places whose dog is unknown, of 30.
    int avkDistinct = 0;
    int avkUnknown = 30;
    QList<DnaFacts> dna;  // one for each test a rule names
    // The facts of a test, compared as health results compare names; none when absent.
    const DnaFacts* dnaFor(const QString& test) const;
    const CoiFacts* coiFor(int generations) const;
};

struct RuleVerdict {
    RuleKind kind = RuleKind::Unknown;
    QString rule;    // "Edad mínima de la madre al cubrir"
    QString value;   // what was found: "2 años y 3 meses", "8,20 %"
    QString limit;   // "18 meses"
    Verdict verdict = Verdict::MissingData;
    QString reason;  // a Spanish sentence
};

struct RulesVerdict {
    QString setName;  // empty when no set is chosen
    QList<RuleVerdict> rules;
    bool hasSet() const { return !setName.isEmpty(); }
    // No cumple when a rule fails; else faltan datos when one lacks data; else cumple.
    Verdict overall() const;
    // "cumple", "no cumple: COI, edad de la madre", "faltan datos: caderas";
    // "sin reglamento" when no set is chosen, "sin reglas" when none is on.
    QString summary() const;
    // The rules that fail, or lack data, by their short names.
    QStringList failing() const;
    QStringList lacking() const;
    // The verdict in lines for a report: each rule, its value, the limit and the verdict.
    QStringList lines() const;
};

// The short name of a rule for a table's cell: "edad del padre", "COI", "ADN PRA-prcd".
QString ruleShortName(const Rule& rule);

// Whole months from one day to another (negative when `to` comes first):
// the most m for which from + m months is not after `to`.
int wholeMonthsBetween(const QDate& from, const QDate& to);
// "2 años y 3 meses", "18 meses" (under two years, in months), "1 mes".
QString ageText(int months);

// The days from a mating to the birth of its litter, as the rules count them.
inline constexpr int kRulesGestationDays = 63;

// Full: every rule's value, limit and reason in words. VerdictsOnly: the
// verdicts and what the summary says (for a table of many matings: the same
// verdicts, without building their sentences).
enum class RuleWords { Full, VerdictsOnly };

// The verdict added to a set's when "Reglamento.dat" was not read whole
// (`problem` says why): "faltan datos", since the rules after the damage
// were not checked. Its short name is "Reglamento.dat dañado".
RuleVerdict unreadRulesVerdict(const QString& problem);

RulesVerdict checkMating(const RuleSet& set, const MatingFacts& facts, RuleWords detail = RuleWords::Full);
RulesVerdict checkMating(const std::optional<RuleSet>& set, const MatingFacts& facts,
                         RuleWords detail = RuleWords::Full);

}  // namespace velmora
