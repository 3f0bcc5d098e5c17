/*
 * Turns the flat records of the rules file into rule sets that can be checked, and turns edited
 * sets back into records. RulesFormat reads and writes one record, ruleOf reads its text lines
 * into typed limits, and ruleSetsOf groups the rules under their sets, from which activeRules
 * takes those to check. Edits go the other way: withRuleSet, withoutRuleSet and withChosenSet take
 * the record list and return a changed copy. A rule keeps its stored text beside the value read
 * from it, so text that does not read survives a round trip. withRuleSet does not test the values
 * itself; ruleSetProblem is the test for that.
 */
#include "rules/ruleset.h"

#include <QLocale>
#include <QSet>
#include <cmath>

#include "kinship/kinship.h"

namespace velmora {

namespace {

struct KindInfo {
    RuleKind kind;
    const char16_t* word;
    const char16_t* caption;
};

// The one table that ties a kind to its word in the file and its caption. A new kind needs a row
// here: without one ruleWord gives an empty word, recordOf would write that, and the record would
// read back as Unknown.
constexpr KindInfo kInfo[] = {
    {RuleKind::SireMinAge, u"EDAD MINIMA PADRE", u"Edad mínima del padre al cubrir"},
    {RuleKind::SireMaxAge, u"EDAD MAXIMA PADRE", u"Edad máxima del padre al cubrir"},
    {RuleKind::DamMinAge, u"EDAD MINIMA MADRE", u"Edad mínima de la madre al cubrir"},
    {RuleKind::DamMaxAge, u"EDAD MAXIMA MADRE", u"Edad máxima de la madre al cubrir"},
    {RuleKind::DamMaxLitters, u"CAMADAS MADRE", u"Camadas de la madre en su vida, como mucho"},
    {RuleKind::DamMinInterval, u"INTERVALO MADRE", u"Meses entre dos camadas de la madre, al menos"},
    {RuleKind::MaxCoi, u"COI", u"COI de la cría, como mucho"},
    {RuleKind::MinAvk, u"AVK", u"Antepasados distintos en 4 generaciones (de 30), al menos"},
    {RuleKind::Hips, u"CADERAS", u"Caderas (FCI) de cada padre, como mucho"},
    {RuleKind::Elbows, u"CODOS", u"Codos de cada padre, como mucho"},
    {RuleKind::Eyes, u"OJOS", u"Examen de ojos de cada padre, de hace como mucho"},
    {RuleKind::Dna, u"ADN", u"Prueba de ADN: ningún cachorro afectado"},
    {RuleKind::SireMaxLittersYear, u"CAMADAS PADRE AÑO", u"Camadas del padre en un año, como mucho"},
    {RuleKind::SireMaxLitters, u"CAMADAS PADRE", u"Camadas del padre en su vida, como mucho"},
};

// Fixed to Spain whatever the system's locale is, so that limitText prints a decimal comma. The
// file's own COI text does not pass through here and keeps its point.
const QLocale& spanish() {
    static const QLocale locale(QLocale::Spanish, QLocale::Spain);
    return locale;
}

// A whole number of digits only (no sign, no blanks inside), within a range.
std::optional<int> wholeOf(const QString& text, int least, int most) {
    const QString t = text.trimmed();
    // At most six digits, so toInt cannot overflow. Leading zeros pass: "007" reads as 7.
    if (t.isEmpty() || t.size() > 6) return std::nullopt;
    for (const QChar c : t)
        if (c < u'0' || c > u'9') return std::nullopt;
    const int n = t.toInt();
    if (n < least || n > most) return std::nullopt;
    return n;
}

QString plural(int n, const char16_t* one, const char16_t* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf16(n == 1 ? one : many));
}

}  // namespace

QString ruleWord(RuleKind kind) {
    for (const KindInfo& i : kInfo)
        if (i.kind == kind) return QString::fromUtf16(i.word);
    return {};
}

// The whole word is compared, case included, so "CAMADAS PADRE" is not taken for "CAMADAS PADRE
// AÑO" and the order of the rows does not matter.
RuleKind ruleKindOf(const QString& word) {
    for (const KindInfo& i : kInfo)
        if (word == QString::fromUtf16(i.word)) return i.kind;
    return RuleKind::Unknown;
}

QString ruleCaption(RuleKind kind) {
    for (const KindInfo& i : kInfo)
        if (i.kind == kind) return QString::fromUtf16(i.caption);
    return QStringLiteral("Regla desconocida");
}

// The lines are taken in the order write puts them; a change to one must be made in the other. The
// marker that write puts first is not consumed here.
RuleRecord RulesFormat::read(RecordReader& reader) {
    RuleRecord r;
    r.set = reader.readValue();
    r.word = reader.readValue();
    r.on = reader.readBoolean();
    r.value = reader.readValue();
    r.unit = reader.readValue();
    r.note = reader.readBlock();
    return r;
}

void RulesFormat::write(RecordWriter& writer, const RuleRecord& r) {
    writer.writeMarker();
    writer.writeValue(r.set);
    writer.writeValue(r.word);
    writer.writeBoolean(r.on);
    writer.writeValue(r.value);
    writer.writeValue(r.unit);
    writer.writeBlock(r.note);
}

QString coiValueText(double fraction) {
    // Rounded to whole hundredths of a percent before the digits are split, so that floating point
    // remainders do not reach the text: 0.0625 gives 625, then "6" and "25".
    const qint64 hundredths = qRound64(fraction * 10000.0);
    QString text = QString::number(hundredths / 100);
    if (const qint64 rest = hundredths % 100) {
        // Padded to two digits, since a rest of 5 means ".05" and not ".5". As the rest is not
        // zero, at most one closing zero has to go: 0.125 gives 1250, "12.50", then "12.5".
        text += u'.' + QStringLiteral("%1").arg(rest, 2, 10, QChar(u'0'));
        if (text.endsWith(u'0')) text.chop(1);
    }
    return text;
}

std::optional<double> coiOfValue(const QString& text) {
    const QString t = text.trimmed();
    const qsizetype point = t.indexOf(u'.');
    const QString whole = point < 0 ? t : t.left(point);
    const QString decimals = point < 0 ? QString() : t.mid(point + 1);
    // A point needs digits on both sides, so ".5" and "6." are refused. Three digits before it at
    // most keep the integer sum below far from overflow.
    if (whole.isEmpty() || whole.size() > 3 || decimals.size() > 2 || (point >= 0 && decimals.isEmpty()))
        return std::nullopt;
    for (const QChar c : whole + decimals)
        if (c < u'0' || c > u'9') return std::nullopt;
    // A single decimal is filled up on the right, being tenths: "6.5" becomes 600 + 50 = 650, that
    // is 0.065.
    const int hundredths = whole.toInt() * 100 + (decimals.isEmpty() ? 0 : decimals.leftJustified(2, u'0').toInt());
    // More than 100 % is refused: "100" gives exactly 10000 and passes, "100.01" does not.
    if (hundredths > 10000) return std::nullopt;
    return hundredths / 10000.0;
}

// Rule::valid starts out true, so each kind has to set it here. When a value does not read, the
// typed field gets a harmless filler such as 0, which means nothing unless valid is true.
Rule ruleOf(const RuleRecord& record) {
    Rule rule;
    rule.kind = record.kind();
    rule.on = record.on;
    rule.value = record.value;
    rule.unit = record.unit;
    rule.note = record.note;
    // Filled by the plain counts in the first switch and turned into count and valid by the
    // second, so that each of those kinds needs to state just its range.
    std::optional<int> n;
    switch (rule.kind) {
        case RuleKind::SireMinAge:
        case RuleKind::SireMaxAge:
        case RuleKind::DamMinAge:
        case RuleKind::DamMaxAge:
            rule.age.years = record.unit == kYearsUnit;
            // The same span in either unit: 30 years or 360 months. "31" with AÑOS is refused
            // while "31" with MESES passes. An unknown unit is measured as months here, then fails
            // on the next line.
            n = wholeOf(record.value, 1, rule.age.years ? 30 : 360);
            rule.valid = n && (record.unit == kYearsUnit || record.unit == kMonthsUnit);
            rule.age.amount = n.value_or(0);
            break;
        case RuleKind::DamMaxLitters: n = wholeOf(record.value, 1, 30); break;
        case RuleKind::DamMinInterval: n = wholeOf(record.value, 1, 60); break;
        case RuleKind::MinAvk: n = wholeOf(record.value, 1, 30); break;
        case RuleKind::Eyes: n = wholeOf(record.value, 1, 120); break;
        case RuleKind::SireMaxLittersYear: n = wholeOf(record.value, 1, 100); break;
        case RuleKind::SireMaxLitters: n = wholeOf(record.value, 1, 1000); break;
        case RuleKind::MaxCoi: {
            const std::optional<double> coi = coiOfValue(record.value);
            // The generations must lie in the range the kinship code accepts. If they do not, the
            // default is filled in but the rule stays invalid.
            const std::optional<int> g = wholeOf(record.unit, kLeastAnalysedGenerations, kMaxKinshipGenerations);
            rule.valid = coi && g;
            rule.coi = coi.value_or(0.0);
            rule.generations = g.value_or(kDefaultKinshipGenerations);
            break;
        }
        case RuleKind::Hips:
            // A small letter is accepted: "b" is read as grade B, while value keeps the "b" as
            // stored.
            rule.grade = record.value.trimmed().toUpper();
            rule.valid = rule.grade.size() == 1 && rule.grade[0] >= u'A' && rule.grade[0] <= u'E';
            break;
        case RuleKind::Elbows:
            rule.grade = record.value.trimmed();
            rule.valid = rule.grade.size() == 1 && rule.grade[0] >= u'0' && rule.grade[0] <= u'3';
            break;
        case RuleKind::Dna:
            rule.test = record.value.trimmed();
            rule.refuseUntested = record.unit == kUntestedUnit;
            // A unit other than empty or the untested word makes the rule invalid, rather than
            // being taken for the milder form.
            rule.valid = !rule.test.isEmpty() && (record.unit.isEmpty() || rule.refuseUntested);
            break;
        case RuleKind::Unknown: rule.valid = false; break;
    }
    switch (rule.kind) {
        case RuleKind::DamMaxLitters:
        case RuleKind::DamMinInterval:
        case RuleKind::MinAvk:
        case RuleKind::Eyes:
        case RuleKind::SireMaxLittersYear:
        case RuleKind::SireMaxLitters:
            rule.valid = n.has_value();
            rule.count = n.value_or(0);
            break;
        default: break;
    }
    return rule;
}

Rule Rule::make(RuleKind kind, bool on, const QString& value, const QString& unit) {
    RuleRecord record;
    record.word = ruleWord(kind);
    record.on = on;
    record.value = value;
    record.unit = unit;
    return ruleOf(record);
}

QString Rule::limitText() const {
    // The typed fields hold fillers in this case, so the stored text is quoted instead.
    if (!valid) return QStringLiteral("«%1» (valor no válido)").arg(value);
    switch (kind) {
        case RuleKind::SireMinAge:
        case RuleKind::SireMaxAge:
        case RuleKind::DamMinAge:
        case RuleKind::DamMaxAge:
            return age.years ? plural(age.amount, u"año", u"años") : plural(age.amount, u"mes", u"meses");
        case RuleKind::DamMaxLitters:
        case RuleKind::SireMaxLittersYear:
        case RuleKind::SireMaxLitters: return plural(count, u"camada", u"camadas");
        case RuleKind::DamMinInterval:
        case RuleKind::Eyes: return plural(count, u"mes", u"meses");
        case RuleKind::MaxCoi:
            return QStringLiteral("%1 % en %2 generaciones")
                .arg(spanish().toString(coi * 100.0, 'f', 2))
                .arg(generations);
        case RuleKind::MinAvk: return QStringLiteral("%1 de 30").arg(count);
        case RuleKind::Hips: return QStringLiteral("grado %1 o mejor").arg(grade);
        case RuleKind::Elbows: return QStringLiteral("grado %1 o mejor").arg(grade);
        case RuleKind::Dna:
            return refuseUntested ? QStringLiteral("%1, ni portador con un padre sin análisis").arg(test) : test;
        case RuleKind::Unknown: break;
    }
    return value;
}

// Keeps one rule per kind, or per test for DNA, in file order. A rule that is on but invalid is
// kept too, so the caller must look at valid before using the limit.
QList<Rule> RuleSet::activeRules() const {
    QList<Rule> active;
    active.reserve(rules.size());
    unsigned seen = 0;  // one bit for each kind met
    QStringList tests;
    for (const Rule& r : rules) {
        // Rules that are off are passed over before they are marked as met, so an off record does
        // not hide a later one of the same kind that is on.
        if (!r.on || r.kind == RuleKind::Unknown) continue;
        if (r.kind == RuleKind::Dna) {
            // Tests are told apart without regard to case: "PRA-prcd" and "pra-PRCD" count as one,
            // and the first is kept.
            const QString key = r.test.toUpper();
            if (tests.contains(key)) continue;
            tests << key;
        } else {
            const unsigned bit = 1u << unsigned(r.kind);
            if (seen & bit) continue;
            seen |= bit;
        }
        active << r;
    }
    return active;
}

// Unlike activeRules, this also returns a rule that is off; so does dnaRules, which keeps repeated
// tests as well.
std::optional<Rule> RuleSet::rule(RuleKind kind) const {
    for (const Rule& r : rules)
        if (r.kind == kind) return r;
    return std::nullopt;
}

QList<Rule> RuleSet::dnaRules() const {
    QList<Rule> dna;
    for (const Rule& r : rules)
        if (r.kind == RuleKind::Dna) dna << r;
    return dna;
}

// Two passes, so a rule standing before its set's own record still finds it. Of several set
// records with one name the first gives the description and the mark, and the rules of that name
// all go to it.
QList<RuleSet> ruleSetsOf(const QList<RuleRecord>& records) {
    QList<RuleSet> sets;
    // Positions rather than pointers, because the list may move its items as it grows.
    QHash<QString, qsizetype> index;
    for (const RuleRecord& r : records) {
        if (!r.isSet() || index.contains(r.set)) continue;
        index.insert(r.set, sets.size());
        RuleSet set;
        set.name = r.set;
        set.description = r.note;
        set.chosen = r.on;
        sets << set;
    }
    for (const RuleRecord& r : records) {
        if (r.isSet()) continue;
        const auto at = index.constFind(r.set);
        if (at == index.constEnd()) continue;
        sets[*at].rules << ruleOf(r);
    }
    // Only the first set marked is the kennel's.
    bool chosen = false;
    for (RuleSet& set : sets) {
        if (set.chosen && chosen) set.chosen = false;
        chosen = chosen || set.chosen;
    }
    return sets;
}

std::optional<RuleSet> chosenRuleSet(const QList<RuleRecord>& records) {
    for (const RuleSet& set : ruleSetsOf(records))
        if (set.chosen) return set;
    return std::nullopt;
}

namespace {

// Writes the stored text and not the value read, so "doce" is kept as typed.
RuleRecord recordOf(const QString& set, const Rule& rule) {
    RuleRecord r;
    r.set = set;
    r.word = ruleWord(rule.kind);
    r.on = rule.on;
    r.value = rule.value;
    r.unit = rule.unit;
    r.note = rule.note;
    return r;
}

// Whether a record belongs to the set of that name as this program handles it:
// its own record, or one of its rules of a known word.
bool ownedBy(const RuleRecord& r, const QString& name) {
    return r.set == name && (r.isSet() || r.kind() != RuleKind::Unknown);
}

}  // namespace

// Example: the records A (set), A age, A unknown word, B (set), with A renamed to C and holding
// one age rule, become C (set), C age, C unknown word, B (set).
QList<RuleRecord> withRuleSet(const QList<RuleRecord>& records, const RuleSet& set, const QString& oldName) {
    const QString old = oldName.isEmpty() ? set.name : oldName;
    QList<RuleRecord> own;
    RuleRecord head;
    head.set = set.name;
    head.word = kSetWord;
    head.on = set.chosen;
    head.note = set.description;
    own << head;
    // Unknown rules are left out because their word is not held in a Rule; their original records
    // are carried over in the loop below.
    for (const Rule& rule : set.rules)
        if (rule.kind != RuleKind::Unknown) own << recordOf(set.name, rule);
    QList<RuleRecord> result;
    bool placed = false;
    for (const RuleRecord& r : records) {
        // On a rename, records already under the new name are replaced too; otherwise stray rules
        // there would join the renamed set.
        if (ownedBy(r, old) || (old != set.name && ownedBy(r, set.name))) {
            // The new records go in once, where the first replaced record stood; the other
            // replaced ones are just dropped.
            if (!placed) result << own;
            placed = true;
            continue;
        }
        RuleRecord kept = r;
        if (set.chosen && kept.isSet()) kept.on = false;
        // Records of the set this program does not know follow its new name.
        if (kept.set == old && old != set.name) kept.set = set.name;
        result << kept;
    }
    if (!placed) result << own;
    return result;
}

// Records of an unknown word under this name stay in the list, since ownedBy does not claim them.
QList<RuleRecord> withoutRuleSet(const QList<RuleRecord>& records, const QString& name) {
    QList<RuleRecord> result;
    for (const RuleRecord& r : records)
        if (!ownedBy(r, name)) result << r;
    return result;
}

QList<RuleRecord> withChosenSet(const QList<RuleRecord>& records, const QString& name) {
    QList<RuleRecord> result = records;
    bool chosen = false;
    for (RuleRecord& r : result) {
        if (!r.isSet()) continue;
        // Just the first set of that name is marked. A name that no set has leaves the kennel with
        // no chosen set.
        r.on = !chosen && r.set == name;
        chosen = chosen || r.on;
    }
    return result;
}

// The list of others must not contain the set itself, or its own name would be reported as taken.
// Rules that are off are tested as well, since their values are stored too.
QString ruleSetProblem(const RuleSet& set, const QList<RuleSet>& others) {
    const QString name = set.name.trimmed();
    if (name.isEmpty()) return QStringLiteral("Escriba un nombre para el reglamento.");
    if (name != set.name || name.contains(u'\n') || name.contains(u'\r'))
        return QStringLiteral("El nombre del reglamento no puede empezar ni terminar con espacios ni tener saltos de línea.");
    for (const RuleSet& other : others)
        if (other.name == set.name) return QStringLiteral("Ya hay un reglamento llamado «%1».").arg(set.name);
    for (const Rule& rule : set.rules) {
        // Unknown rules are never valid, so testing them would block a set for records that
        // withRuleSet carries over untouched.
        if (rule.kind == RuleKind::Unknown) continue;
        if (!rule.valid)
            return QStringLiteral("El valor de «%1» no es válido: %2.").arg(ruleCaption(rule.kind), rule.value);
        // A valid value can still hold a line break, as reading trims it: "12\n" reads as 12.
        // Stored, it would break the one line it has in the record. The note is a text block and
        // needs no such test.
        for (const QString& line : {rule.value, rule.unit})
            if (line.contains(u'\n') || line.contains(u'\r'))
                return QStringLiteral("El valor de «%1» no puede tener saltos de línea.").arg(ruleCaption(rule.kind));
    }
    return {};
}

RuleSet exampleRuleSet() {
    RuleSet set;
    set.name = kExampleSetName;
    set.description = QStringLiteral(
        "Valores de ejemplo para ver cómo funciona el reglamento de cría. No son las reglas de ningún club: "
        "copie este reglamento y ponga los valores del reglamento de su club.");
    set.rules = {
        Rule::make(RuleKind::SireMinAge, true, QStringLiteral("12"), kMonthsUnit),
        Rule::make(RuleKind::SireMaxAge, false, QStringLiteral("10"), kYearsUnit),
        Rule::make(RuleKind::DamMinAge, true, QStringLiteral("18"), kMonthsUnit),
        Rule::make(RuleKind::DamMaxAge, true, QStringLiteral("8"), kYearsUnit),
        Rule::make(RuleKind::DamMaxLitters, true, QStringLiteral("5")),
        Rule::make(RuleKind::DamMinInterval, true, QStringLiteral("12")),
        Rule::make(RuleKind::MaxCoi, true, QStringLiteral("6.25"), QStringLiteral("8")),
        Rule::make(RuleKind::MinAvk, true, QStringLiteral("27")),
        Rule::make(RuleKind::Hips, true, QStringLiteral("B")),
        Rule::make(RuleKind::Elbows, true, QStringLiteral("1")),
        Rule::make(RuleKind::Eyes, true, QStringLiteral("12")),
        Rule::make(RuleKind::Dna, true, QStringLiteral("PRA-prcd")),
        Rule::make(RuleKind::SireMaxLittersYear, true, QStringLiteral("6")),
        Rule::make(RuleKind::SireMaxLitters, false, QStringLiteral("40")),
    };
    return set;
}

// Values stay filled in with the rules off, so turning one on gives a valid rule at once.
RuleSet emptyRuleSet(const QString& name) {
    RuleSet set = exampleRuleSet();
    set.name = name;
    set.description.clear();
    for (Rule& rule : set.rules) rule.on = false;
    return set;
}

}  // namespace velmora
