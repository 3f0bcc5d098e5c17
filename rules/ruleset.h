#pragma once
// The kennel's breeding rules ("reglamento de cría"), "Reglamento.dat": one or
// more named rule sets, one of them chosen as the kennel's, each rule on or
// off with its value.
//
// The file is a list of records in the program's line rules
// (store/recordfile.h, store/recordset.h). Every record has the same six
// lines:
//
//   ~~          the record marker
//   set         value line: the name of the rule set the record belongs to
//   word        value line: "REGLAMENTO" for the set's own record, else the
//               rule's word (below)
//   on          Boolean line: for the set's own record, whether it is the
//               kennel's set; for a rule, whether it is checked
//   value       value line: the rule's limit (below); empty for the set
//   unit        value line: what the value is counted in (below)
//   note        counted text block: the set's description, a rule's remark
//
// The rules and their lines (numbers are whole numbers of digits, the COI
// a number with a point and at most two decimals, as "Celos.dat" writes its
// levels):
//
//   EDAD MINIMA PADRE   value months or years   unit MESES or AÑOS
//   EDAD MAXIMA PADRE   likewise
//   EDAD MINIMA MADRE   likewise
//   EDAD MAXIMA MADRE   likewise
//   CAMADAS MADRE       value: the dam's litters in her life, at most
//   INTERVALO MADRE     value: months at least between two of her litters
//   COI                 value: the percentage at most ("6.25"); unit: the
//                       generations it is computed over ("8")
//   AVK                 value: the different ancestors at least among the
//                       30 places of four generations ("27")
//   CADERAS             value: the worst FCI hip grade allowed, "A" to "E"
//   CODOS               value: the worst elbow grade allowed, "0" to "3"
//   OJOS                value: the most months an eye examination may be old
//   ADN                 value: the DNA test's name as typed; unit empty, or
//                       "SIN ANALIZAR" when a carrier with an untested mate
//                       is refused too. One record per test.
//   CAMADAS PADRE AÑO   value: the sire's litters at most in one calendar year
//   CAMADAS PADRE       value: the sire's litters at most in his life
//
// Why one record per rule, tied to its set by the set's name: a set grows or
// loses rules over the years, and each rule is one small record of fixed lines,
// so a hand edit of one rule cannot put the others out of step, and there is
// no count of rules inside a record to disagree with the rules that follow. A
// rule is its own record also when it is off: its value is kept for the day it
// is turned on again. A record whose word this program does not know (a later
// version, a hand edit) is kept, written back as it is and checked by nobody;
// so is a rule whose set has no record of its own. Several records of one
// rule in one set (other than ADN): the first is the one used.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "store/filenames.h"
#include "store/recordfile.h"
#include "store/recordset.h"

namespace velmora {

enum class RuleKind {
    SireMinAge,
    SireMaxAge,
    DamMinAge,
    DamMaxAge,
    DamMaxLitters,
    DamMinInterval,
    MaxCoi,
    MinAvk,
    Hips,
    Elbows,
    Eyes,
    Dna,
    SireMaxLittersYear,
    SireMaxLitters,
    Unknown,
};

// Every known rule, in the order the windows and the report show them.
inline constexpr RuleKind kRuleKinds[] = {
    RuleKind::SireMinAge,    RuleKind::SireMaxAge,     RuleKind::DamMinAge, RuleKind::DamMaxAge,
    RuleKind::DamMaxLitters, RuleKind::DamMinInterval, RuleKind::MaxCoi,    RuleKind::MinAvk,
    RuleKind::Hips,          RuleKind::Elbows,         RuleKind::Eyes,      RuleKind::Dna,
    RuleKind::SireMaxLittersYear, RuleKind::SireMaxLitters,
};

inline const QString kSetWord = QStringLiteral("REGLAMENTO");
inline const QString kMonthsUnit = QStringLiteral("MESES");
inline const QString kYearsUnit = QStringLiteral("AÑOS");
inline const QString kUntestedUnit = QStringLiteral("SIN ANALIZAR");

// The file's word of a rule ("EDAD MINIMA PADRE"); empty for Unknown.
QString ruleWord(RuleKind kind);
RuleKind ruleKindOf(const QString& word);
// What the rule asks, as the window and the report name it:
// "Edad mínima del padre al cubrir".
QString ruleCaption(RuleKind kind);

// One record of the file, as it stands.
struct RuleRecord {
    QString set;
    QString word;
    bool on = false;
    QString value;
    QString unit;
    QString note;
    bool isSet() const { return word == kSetWord; }
    RuleKind kind() const { return ruleKindOf(word); }
    bool operator==(const RuleRecord&) const = default;
};

struct RulesFormat {
    using Record = RuleRecord;
    static const QString& fileName() { return kRulesFile; }
    static RuleRecord read(RecordReader& reader);
    static void write(RecordWriter& writer, const RuleRecord& record);
};
using RulesFile = RecordSetFile<RulesFormat>;

// ----- the rules as values ------------------------------------------------------

// An age counted in months or years.
struct AgeLimit {
    int amount = 0;
    bool years = false;
    int months() const { return years ? 12 * amount : amount; }
    bool operator==(const AgeLimit&) const = default;
};

// One rule of a set. Its value lines read into the field of its kind; a
// value that does not read ("doce" for months) leaves `valid` false, and the
// rule cannot be checked.
struct Rule {
    RuleKind kind = RuleKind::Unknown;
    bool on = false;
    bool valid = true;
    QString value;  // as stored
    QString unit;   // as stored
    QString note;
    // The value read, by kind.
    AgeLimit age;                // the four ages
    int count = 0;               // litters, months between litters, AVK places, months of the eye examination
    double coi = 0.0;            // a fraction: 0.0625 for 6.25 %
    int generations = 8;         // of the COI
    QString grade;               // hips "A".."E", elbows "0".."3"
    QString test;                // a DNA test's name
    bool refuseUntested = false; // a DNA test: carrier × untested refused too

    // The value and unit lines for the value read.
    static Rule make(RuleKind kind, bool on, const QString& value, const QString& unit = {});
    // The limit in words: "18 meses", "6,25 % en 8 generaciones", "grado B o mejor".
    QString limitText() const;
    bool operator==(const Rule&) const = default;
};

// Reads a rule's value lines into a rule.
Rule ruleOf(const RuleRecord& record);

// The COI as the file writes it: "6.25" for 0.0625; nothing when it does not read.
QString coiValueText(double fraction);
std::optional<double> coiOfValue(const QString& text);

struct RuleSet {
    QString name;
    QString description;
    bool chosen = false;
    QList<Rule> rules;  // in the order of the file
    // The rules that are on and this program knows.
    QList<Rule> activeRules() const;
    // The set's first rule of a kind (for ADN, the first of that test); none when it has none.
    std::optional<Rule> rule(RuleKind kind) const;
    QList<Rule> dnaRules() const;
    bool operator==(const RuleSet&) const = default;
};

// The sets the records make, in the order of their own records. A rule whose
// set has no record of its own is in no set (it stays in the file).
QList<RuleSet> ruleSetsOf(const QList<RuleRecord>& records);
// The kennel's set: the first set marked chosen; none when no set is.
std::optional<RuleSet> chosenRuleSet(const QList<RuleRecord>& records);

// The records with one set put in place of the set of that name (or of
// `oldName`, when it is renamed), its rules in the set's order; a new set
// goes at the end. Records this program does not know, and rules of sets
// without a record of their own, keep their places. When the set is chosen,
// every other set is no longer chosen.
QList<RuleRecord> withRuleSet(const QList<RuleRecord>& records, const RuleSet& set, const QString& oldName = {});
// The records without the set of that name (its own record and its rules).
QList<RuleRecord> withoutRuleSet(const QList<RuleRecord>& records, const QString& name);
// The records with the set of that name chosen and every other set not.
QList<RuleRecord> withChosenSet(const QList<RuleRecord>& records, const QString& name);

// Why a set cannot be stored as it stands (Spanish); empty when it can: a name,
// one line, not the name of another set; every value within its range.
QString ruleSetProblem(const RuleSet& set, const QList<RuleSet>& others);

// The example the program ships, named as an example: no club's rules.
inline const QString kExampleSetName = QStringLiteral("Ejemplo (no es el reglamento de ningún club)");
RuleSet exampleRuleSet();
// A set with every rule off, at the example's values, for a new set.
RuleSet emptyRuleSet(const QString& name);

}  // namespace velmora
