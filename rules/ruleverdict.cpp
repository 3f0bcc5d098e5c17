/*
 * Judges one mating against a breeding rule set and words the outcome in Spanish, working only on
 * facts already gathered. checkMating walks the rules in order, drops those switched off or
 * repeated, and hands the rest to a checker by kind; a checker starts from base(), then sets a
 * verdict or leaves through missing(). Rules on both parents are judged per parent and merged, the
 * worse verdict winning. The resulting list feeds overall(), summary(), failing(), lacking() and
 * lines(). The words flag travels down the whole path so that a table of many matings gets its
 * verdicts without their sentences.
 */
#include "rules/ruleverdict.h"

#include <QLocale>
#include <QVarLengthArray>
#include <QSet>
#include <algorithm>
#include <limits>

namespace velmora {

namespace {

// One locale, built on first use and shared afterwards, so that numbers get a decimal comma
// whatever the system's own locale is.
const QLocale& spanish() {
    static const QLocale locale(QLocale::Spanish, QLocale::Spain);
    return locale;
}

QString dateText(const QDate& date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }

// Takes a fraction, not a percentage: 0.082 gives "8,20 %".
QString percent(double fraction) { return spanish().toString(fraction * 100.0, 'f', 2) + QStringLiteral(" %"); }

QString litters(int n) { return n == 1 ? QStringLiteral("1 camada") : QStringLiteral("%1 camadas").arg(n); }

// Inner runs of blanks shrink to one and case is dropped, so " pra  prcd" and "PRA PRCD" give the
// same key. dnaFor() applies it to both sides of its comparison.
QString testKeyOf(const QString& test) { return test.simplified().toUpper(); }

// Starting point of the checkers. The verdict stays at its default, MissingData, until a checker
// sets another. Without words only the kind is filled in, and neither caption nor limit text is
// built.
RuleVerdict base(const Rule& rule, bool words) {
    RuleVerdict v;
    v.kind = rule.kind;
    if (!words) return v;
    v.rule = rule.kind == RuleKind::Dna ? QStringLiteral("Prueba de ADN %1: ningún cachorro afectado").arg(rule.test)
                                        : ruleCaption(rule.kind);
    v.limit = rule.limitText();
    return v;
}

// Faltan datos, with its reason in words when they are wanted.
template <typename Reason>
RuleVerdict missing(RuleVerdict v, bool words, Reason&& reason) {
    // The reason arrives as a callable, run only when words are wanted, so callers can format
    // names and dates inside it at no cost to a verdicts-only check.
    v.verdict = Verdict::MissingData;
    if (!words) return v;
    if (words) v.reason = reason();
    // A value the caller has already found is kept, such as the litter count or the months to the
    // nearest dated litter; the dash only fills an empty one.
    if (v.value.isEmpty()) v.value = QStringLiteral("—");
    return v;
}

const char16_t* parentWord(bool sire) { return sire ? u"el padre" : u"la madre"; }
// An unnamed parent still needs a subject in the sentences, so "el padre" or "la madre" stands in
// for the name.
QString parentName(const ParentFacts& p, bool sire) {
    return p.name.isEmpty() ? QString::fromUtf16(parentWord(sire)) : p.name;
}

// Serves the four age rules: atLeast picks the direction of the comparison and sire only the
// wording. Without a birth date the result is missing data, and the three reasons tell apart a dog
// outside the register, an empty date and a text that does not read as a date.
RuleVerdict checkAge(const Rule& rule, const ParentFacts& p, bool sire, bool atLeast, const QDate& mating,
                     bool words) {
    RuleVerdict v = base(rule, words);
    const QString who = parentName(p, sire);
    if (!p.birth) {
        if (!p.inRegister)
            return missing(v, words, [&] { return QStringLiteral("%1 no está en el registro de perros: no se conoce su fecha de nacimiento.").arg(who); });
        if (p.birthText.trimmed().isEmpty())
            return missing(v, words, [&] { return QStringLiteral("Falta la fecha de nacimiento de %1 en el registro.").arg(who); });
        return missing(v, words, [&] { return QStringLiteral("La fecha de nacimiento de %1, «%2», no es una fecha.").arg(who, p.birthText); });
    }
    const int months = wholeMonthsBetween(*p.birth, mating);
    if (months < 0)
        return missing(v, words, [&] { return QStringLiteral("%1 nació el %2, después de la fecha de la cruza (%3).")
                              .arg(who, dateText(*p.birth), dateText(mating)); });
    if (words) v.value = ageText(months);
    const int limit = rule.age.months();
    // At most N years: until the day before turning N + 1.
    const bool ok = atLeast ? months >= limit : (rule.age.years ? months < limit + 12 : months <= limit);
    v.verdict = ok ? Verdict::Meets : Verdict::Fails;
    if (words) v.reason = QStringLiteral("%1 (nacido el %2) tendrá %3 el %4.")
                   .arg(who, dateText(*p.birth), ageText(months), dateText(mating));
    // The sentence above is written in the masculine; for the dam the participle is changed
    // afterwards. On an empty reason this does nothing.
    if (!sire) v.reason.replace(QStringLiteral("(nacido"), QStringLiteral("(nacida"));
    return v;
}

// The litters other than this one, each once (a season's matings are one litter).
using Litters = QVarLengthArray<const PastLitter*, 16>;
// Returns pointers into `all`, so that list must outlive the result and stay unchanged meanwhile.
// Litters without a key cannot be matched and count one by one. With keys S1, S1, S2 and two empty
// ones, and S2 as this mating's own key, three remain: one S1 and the two without a key.
Litters otherLitters(const QList<PastLitter>& all, const QString& key) {
    Litters others;
    for (const PastLitter& l : all) {
        // This mating's own season is left out here because checkLitterCount adds the present
        // litter itself; keeping it would count the litter twice.
        if (!key.isEmpty() && l.key == key) continue;
        const bool seen = !l.key.isEmpty() && std::any_of(others.cbegin(), others.cend(),
                                                          [&](const PastLitter* o) { return o->key == l.key; });
        if (!seen) others << &l;
    }
    return others;
}

// Counts over the dog's whole life when year is empty, otherwise only litters born from 1 January
// to 31 December of that year, both days included.
RuleVerdict checkLitterCount(const Rule& rule, const ParentFacts& p, bool sire, const MatingFacts& f,
                             std::optional<int> year, bool words) {
    RuleVerdict v = base(rule, words);
    Litters others = otherLitters(p.litters, f.litterKey);
    int undated = 0;
    if (year) {
        const QDate first(*year, 1, 1), last(*year, 12, 31);
        Litters inYear;
        for (const PastLitter* l : others) {
            // An undated litter can be neither placed in the year nor ruled out of it, so it is
            // tallied apart. A lifetime count needs no dates and leaves this tally at zero.
            if (!l->born) ++undated;
            else if (*l->born >= first && *l->born <= last) inYear << l;
        }
        others = inYear;
    }
    // The one added is the litter of the mating being checked.
    const int total = int(others.size()) + 1;
    // The order matters: undated litters could only raise the total, so a total already over the
    // limit fails whatever their dates. With a limit of 3, three dated litters plus this one fail;
    // two dated and one undated give 3 and lack data, since the undated one could make it 4.
    v.verdict = total > rule.count ? Verdict::Fails : undated > 0 ? Verdict::MissingData : Verdict::Meets;
    if (!words) return v;
    v.value = litters(total);
    const QString who = parentName(p, sire);
    if (v.verdict == Verdict::MissingData)
        return missing(v, words, [&] {
            // *year has a value here: this verdict needs undated litters, and those are counted
            // only when a year was given.
            return QStringLiteral("%1 tiene %2 sin fecha: no se sabe si son de %3.").arg(who, litters(undated)).arg(*year);
        });
    QStringList named;
    for (const PastLitter* l : others) named << l->what;
    const QString list = named.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(named.join(QStringLiteral(", ")));
    const QString span = year ? QStringLiteral(" en %1").arg(*year) : QString();
    v.reason = QStringLiteral("Con esta, %1 tendría %2%3%4.").arg(who, litters(total), span, list);
    return v;
}

// Measures from this litter's expected birth to the dam's nearest other litter, before or after
// it. A dam with no other litter on record meets the rule outright.
RuleVerdict checkInterval(const Rule& rule, const MatingFacts& f, bool words) {
    RuleVerdict v = base(rule, words);
    const QDate expected = f.matingDate.addDays(kRulesGestationDays);
    const Litters others = otherLitters(f.dam.litters, f.litterKey);
    const QString who = parentName(f.dam, false);
    if (others.isEmpty()) {
        v.verdict = Verdict::Meets;
        if (words) v.value = QStringLiteral("primera camada");
        if (words) v.reason = QStringLiteral("No se conoce otra camada de %1.").arg(who);
        return v;
    }
    // Starts at the largest int so that the first dated litter is taken as the nearest whatever
    // its distance.
    int nearest = std::numeric_limits<int>::max();
    const PastLitter* closest = nullptr;
    int undated = 0;
    for (const PastLitter* l : others) {
        if (!l->born) {
            ++undated;
            continue;
        }
        // The earlier date is passed first, so the distance is counted forward in time on either
        // side of the expected birth. On a tie the litter that comes first in the list is kept.
        const int months = std::abs(*l->born <= expected ? wholeMonthsBetween(*l->born, expected)
                                                         : wholeMonthsBetween(expected, *l->born));
        if (months < nearest) {
            nearest = months;
            closest = l;
        }
    }
    if (closest) v.value = nearest == 1 ? QStringLiteral("1 mes") : QStringLiteral("%1 meses").arg(nearest);
    // Tested before the undated litters are considered: one of them could only be nearer still, so
    // it cannot undo a failure.
    if (closest && nearest < rule.count) {
        v.verdict = Verdict::Fails;
        if (words) v.reason = QStringLiteral("Esta camada nacería hacia el %1, %2 después de la %3.")
                       .arg(dateText(expected), v.value, closest->what);
        // The nearest litter may be later than the expected birth, and then "antes" must replace
        // "después" in the sentence.
        if (*closest->born > expected)
            if (words) v.reason = QStringLiteral("Esta camada nacería hacia el %1, %2 antes de la %3.")
                           .arg(dateText(expected), v.value, closest->what);
        return v;
    }
    // Passing needs dates for the whole list, as an undated litter might fall inside the interval.
    // This return also covers the case where no litter had a date, so closest is not null below
    // it.
    if (undated > 0)
        return missing(v, words, [&] { return QStringLiteral("%1 tiene %2 sin fecha de nacimiento.").arg(who, litters(undated)); });
    v.verdict = Verdict::Meets;
    if (words) v.reason = QStringLiteral("Esta camada nacería hacia el %1, %2 después de la %3.")
                   .arg(dateText(expected), v.value, closest->what);
    if (*closest->born > expected)
        if (words) v.reason = QStringLiteral("Esta camada nacería hacia el %1, %2 antes de la %3.")
                       .arg(dateText(expected), v.value, closest->what);
    return v;
}

RuleVerdict checkCoi(const Rule& rule, const MatingFacts& f, bool words) {
    RuleVerdict v = base(rule, words);
    const CoiFacts* coi = f.coiFor(rule.generations);
    // Covers both a COI that was not calculated for this rule's number of generations and one
    // calculated without known ancestors on both sides.
    if (!coi || !coi->hasData)
        return missing(v, words, [&] { return QStringLiteral("Los pedigríes no tienen antepasados de uno de los padres: el COI no se puede "
                                         "calcular."); });
    if (words) v.value = percent(coi->coi);
    // Both fractions are rounded to eight decimals before comparing, so floating-point noise
    // cannot turn an equal value into an excess: 0.0625000000001 against a limit of 0.0625
    // compares 6250000 with 6250000 and meets it.
    const bool ok = qRound64(coi->coi * 1e8) <= qRound64(rule.coi * 1e8);
    v.verdict = ok ? Verdict::Meets : Verdict::Fails;
    if (words) v.reason = QStringLiteral("COI de la cría en %1 generaciones: %2.").arg(rule.generations).arg(percent(coi->coi));
    // Unknown ancestors can hide inbreeding, so the reason warns of it; the verdict still rests on
    // the COI known.
    if (coi->completeness < 1.0)
        if (words) v.reason += QStringLiteral(" Se conocen el %1 de los antepasados: el COI real puede ser mayor.")
                        .arg(percent(coi->completeness));
    return v;
}

// Compares the limit with the lowest and highest counts possible. With a limit of 26: 27 known
// dogs meet it; 20 known and 4 unknown fail, as 24 is the most they can reach; 20 known and 8
// unknown lack data, as the true count lies between 20 and 28.
RuleVerdict checkAvk(const Rule& rule, const MatingFacts& f, bool words) {
    RuleVerdict v = base(rule, words);
    if (words) v.value = QStringLiteral("%1 de 30").arg(f.avkDistinct);
    if (f.avkDistinct >= rule.count) {
        v.verdict = Verdict::Meets;
        if (words) v.reason = QStringLiteral("%1 perros distintos en las 30 casillas de cuatro generaciones.").arg(f.avkDistinct);
        if (f.avkUnknown > 0) v.reason += QStringLiteral(" %1 casillas sin datos.").arg(f.avkUnknown);
        return v;
    }
    if (f.avkDistinct + f.avkUnknown < rule.count) {
        v.verdict = Verdict::Fails;
        if (words) v.reason = f.avkUnknown > 0
                       ? QStringLiteral("%1 perros distintos y %2 casillas sin datos: ni siendo todas perros nuevos "
                                        "se llegaría a %3.")
                             .arg(f.avkDistinct)
                             .arg(f.avkUnknown)
                             .arg(rule.count)
                       : QStringLiteral("Solo %1 perros distintos en las 30 casillas: hay antepasados repetidos.")
                             .arg(f.avkDistinct);
        return v;
    }
    return missing(v, words, [&] { return QStringLiteral("%1 perros distintos conocidos y %2 casillas sin datos en cuatro generaciones.")
                          .arg(f.avkDistinct)
                          .arg(f.avkUnknown); });
}

// Worse of two verdicts of the parents: no cumple, then faltan datos, then cumple.
Verdict worse(Verdict a, Verdict b) {
    // A failure outranks missing data: once one parent or rule fails, no later fact about another
    // can mend the result.
    if (a == Verdict::Fails || b == Verdict::Fails) return Verdict::Fails;
    if (a == Verdict::MissingData || b == Verdict::MissingData) return Verdict::MissingData;
    return Verdict::Meets;
}

// A rule both parents must keep: each parent's verdict and words, joined.
struct ParentCheck {
    Verdict verdict;
    QString value;
    QString reason;
};
// The parents' texts are joined with the sire first, while the verdict is the worse of the two.
RuleVerdict bothParents(const Rule& rule, const ParentCheck& sire, const ParentCheck& dam, bool words) {
    RuleVerdict v = base(rule, words);
    v.verdict = worse(sire.verdict, dam.verdict);
    if (words) v.value = QStringLiteral("padre %1, madre %2").arg(sire.value, dam.value);
    if (words) v.reason = sire.reason + u' ' + dam.reason;
    return v;
}

ParentCheck hipsOf(const Rule& rule, const ParentFacts& p, bool sire, bool words) {
    // Only the first letter counts, after trimming and upper-casing: "b1" gives B. A missing or
    // blank result leaves a null character, which falls outside A to E below and so reads as
    // unknown.
    const QChar letter = p.hipsFci && !p.hipsFci->trimmed().isEmpty() ? p.hipsFci->trimmed().toUpper().front() : QChar();
    const bool known = letter >= u'A' && letter <= u'E';
    // Grades worsen along the alphabet, so a letter up to the limit's meets the rule: with limit
    // B, "B2" passes and "C1" fails. The limit's grade must hold at least one character, as its
    // front is read.
    const Verdict verdict = !known ? Verdict::MissingData : letter <= rule.grade.front() ? Verdict::Meets : Verdict::Fails;
    if (!words) return {verdict, {}, {}};
    const QString who = parentName(p, sire);
    if (!p.hipsFci || p.hipsFci->trimmed().isEmpty())
        return {verdict, QStringLiteral("sin resultado"), QStringLiteral("%1 no tiene resultado de caderas FCI.").arg(who)};
    if (!known)
        return {verdict, *p.hipsFci,
                QStringLiteral("El resultado de caderas de %1, «%2», no es un grado FCI.").arg(who, *p.hipsFci)};
    return {verdict, *p.hipsFci, QStringLiteral("Caderas de %1: %2.").arg(who, *p.hipsFci)};
}

ParentCheck elbowsOf(const Rule& rule, const ParentFacts& p, bool sire, bool words) {
    const QString grade = p.elbows ? p.elbows->trimmed() : QString();
    // The result must be exactly one digit from 0 to 3. Anything longer, such as "1-2", is missing
    // data rather than being judged by its first character.
    const bool known = grade.size() == 1 && grade[0] >= u'0' && grade[0] <= u'3';
    const Verdict verdict = !known ? Verdict::MissingData : grade[0] <= rule.grade[0] ? Verdict::Meets : Verdict::Fails;
    if (!words) return {verdict, {}, {}};
    const QString who = parentName(p, sire);
    if (grade.isEmpty())
        return {verdict, QStringLiteral("sin resultado"), QStringLiteral("%1 no tiene resultado de codos.").arg(who)};
    if (!known) return {verdict, grade, QStringLiteral("El resultado de codos de %1, «%2», no es un grado.").arg(who, grade)};
    return {verdict, grade, QStringLiteral("Codos de %1: %2.").arg(who, grade)};
}

// The verdict depends on the examination's date alone; its result is only quoted in the reason.
ParentCheck eyesOf(const Rule& rule, const ParentFacts& p, bool sire, const QDate& mating, bool words) {
    if (!p.eyesDate) {
        if (!words) return {Verdict::MissingData, {}, {}};
        return {Verdict::MissingData, QStringLiteral("sin examen"),
                QStringLiteral("%1 no tiene examen de ojos.").arg(parentName(p, sire))};
    }
    // The first day on which the examination no longer counts. Examined on 10/05/2023 with a limit
    // of 12 months, a mating on 09/05/2024 meets the rule and one on 10/05/2024 fails; the reason
    // therefore prints the day before as the last valid one.
    const QDate until = p.eyesDate->addMonths(rule.count);
    const Verdict verdict = mating < until ? Verdict::Meets : Verdict::Fails;
    if (!words) return {verdict, {}, {}};
    const int months = wholeMonthsBetween(*p.eyesDate, mating);
    const QString age = months <= 0 ? QStringLiteral("menos de un mes")
                        : months == 1 ? QStringLiteral("1 mes")
                                      : QStringLiteral("%1 meses").arg(months);
    const QString result = p.eyesResult.isEmpty() ? QString() : QStringLiteral(", %1").arg(p.eyesResult);
    return {verdict, age,
            QStringLiteral("Examen de ojos de %1 del %2%3, válido hasta el %4.")
                .arg(parentName(p, sire), dateText(*p.eyesDate), result, dateText(until.addDays(-1)))};
}

// The inherited flag changes the wording of a clear result only; the other states ignore it.
QString stateWord(DnaState s, bool inherited) {
    switch (s) {
        case DnaState::Clear: return inherited ? QStringLiteral("libre por herencia") : QStringLiteral("libre");
        case DnaState::Carrier: return QStringLiteral("portador");
        case DnaState::Affected: return QStringLiteral("afectado");
        case DnaState::Unknown: break;
    }
    return QStringLiteral("sin análisis");
}

// With both results known the pair decides; with one known, a clear parent settles the rule and a
// carrier or affected one leaves it to refuseUntested; with none, data is missing.
RuleVerdict checkDna(const Rule& rule, const MatingFacts& f, bool words) {
    RuleVerdict v = base(rule, words);
    const DnaFacts* d = f.dnaFor(rule.test);
    // A test absent from the facts counts as both parents untested.
    const DnaState sire = d ? d->sire : DnaState::Unknown;
    const DnaState dam = d ? d->dam : DnaState::Unknown;
    if (words) v.value = QStringLiteral("%1 × %2").arg(stateWord(sire, d && d->sireInherited), stateWord(dam, d && d->damInherited));
    const auto bad = [](DnaState s) { return s == DnaState::Carrier || s == DnaState::Affected; };
    if (sire != DnaState::Unknown && dam != DnaState::Unknown) {
        // An affected puppy needs the variant from both sides, so one clear parent is enough to
        // rule it out, even when the other is affected.
        const bool affected = bad(sire) && bad(dam);
        v.verdict = affected ? Verdict::Fails : Verdict::Meets;
        if (words) v.reason = affected ? QStringLiteral("%1: de esta cruza pueden nacer cachorros afectados.").arg(rule.test)
                            : QStringLiteral("%1: ningún cachorro afectado.").arg(rule.test);
        return v;
    }
    // From here on at least one parent is untested. known holds the other's state, or Unknown when
    // neither has a result; in that last case untested names the sire, but the sentence for two
    // untested parents does not use it.
    const DnaState known = sire == DnaState::Unknown ? dam : sire;
    const QString untested = sire == DnaState::Unknown ? parentName(f.sire, true) : parentName(f.dam, false);
    if (known == DnaState::Clear) {
        v.verdict = Verdict::Meets;
        if (words) v.reason = QStringLiteral("%1: un padre libre; ningún cachorro afectado, aunque %2 no tiene análisis.")
                       .arg(rule.test, untested);
        return v;
    }
    // Must follow the clear case: a set that refuses untested mates still accepts one beside a
    // clear parent.
    if (bad(known) && rule.refuseUntested) {
        v.verdict = Verdict::Fails;
        if (words) v.reason = QStringLiteral("%1: un padre %2 y %3 sin análisis, que el reglamento no admite.")
                       .arg(rule.test, stateWord(known, false), untested);
        return v;
    }
    if (known == DnaState::Unknown)
        return missing(v, words, [&] { return QStringLiteral("%1: ninguno de los padres tiene análisis.").arg(rule.test); });
    return missing(v, words, [&] { return QStringLiteral("%1: un padre %2 y %3 sin análisis; podrían nacer cachorros afectados.")
                          .arg(rule.test, stateWord(known, false), untested); });
}

}  // namespace

QString verdictText(Verdict verdict) {
    switch (verdict) {
        case Verdict::Meets: return QStringLiteral("cumple");
        case Verdict::Fails: return QStringLiteral("no cumple");
        case Verdict::MissingData: break;
    }
    return QStringLiteral("faltan datos");
}

// Gives the first match as a pointer into this object's own list, valid only while these facts
// live and the list is not changed.
const DnaFacts* MatingFacts::dnaFor(const QString& test) const {
    const QString key = testKeyOf(test);
    for (const DnaFacts& d : dna)
        if (testKeyOf(d.test) == key) return &d;
    return nullptr;
}

// The number of generations must match exactly; a COI over more or fewer generations is not taken
// in its place. The pointer leads into this object's list.
const CoiFacts* MatingFacts::coiFor(int generations) const {
    for (const CoiFacts& c : coi)
        if (c.generations == generations) return &c;
    return nullptr;
}

namespace {
// Expects a month from 1 to 12, as it indexes the table with month - 1. February gains a day in
// 2024 and 2000 but not in 1900.
int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return days[month - 1] + (month == 2 && leap ? 1 : 0);
}
}  // namespace

int wholeMonthsBetween(const QDate& from, const QDate& to) {
    // An invalid date yields 0, which a caller cannot tell from two days less than a month apart.
    if (!from.isValid() || !to.isValid()) return 0;
    // The reversed count is negated: from 10/03 back to 10/01 of one year is -2.
    if (to < from) return -wholeMonthsBetween(to, from);
    int y1, m1, d1, y2, m2, d2;
    from.getDate(&y1, &m1, &d1);
    to.getDate(&y2, &m2, &d2);
    // Difference between calendar months alone, before the days are looked at. From 31/01/2024 to
    // 29/02/2024 it is 1 and stays 1, because day 31 is cut to 29, which is not past the 29th; to
    // 28/02/2024 it drops to 0.
    int m = (y2 - y1) * 12 + m2 - m1;
    // from + m months falls in to's month, on from's day or the month's last: past `to` takes one month off.
    if (m > 0 && std::min(d1, daysInMonth(y2, m2)) > d2) --m;
    return m;
}

QString ageText(int months) {
    // Below two years the age stays in months: 23 gives "23 meses", 24 gives "2 años" and 27 gives
    // "2 años y 3 meses".
    if (months < 24) return months == 1 ? QStringLiteral("1 mes") : QStringLiteral("%1 meses").arg(months);
    const int years = months / 12, rest = months % 12;
    if (rest == 0) return QStringLiteral("%1 años").arg(years);
    return QStringLiteral("%1 años y %2").arg(years).arg(rest == 1 ? QStringLiteral("1 mes") : QStringLiteral("%1 meses").arg(rest));
}

QString ruleShortName(const Rule& rule) {
    // The minimum and maximum age of a parent share one name, so failing() and lacking() mention
    // that parent's age once even when both rules are listed.
    switch (rule.kind) {
        case RuleKind::SireMinAge:
        case RuleKind::SireMaxAge: return QStringLiteral("edad del padre");
        case RuleKind::DamMinAge:
        case RuleKind::DamMaxAge: return QStringLiteral("edad de la madre");
        case RuleKind::DamMaxLitters: return QStringLiteral("camadas de la madre");
        case RuleKind::DamMinInterval: return QStringLiteral("intervalo entre camadas");
        case RuleKind::MaxCoi: return QStringLiteral("COI");
        case RuleKind::MinAvk: return QStringLiteral("AVK");
        case RuleKind::Hips: return QStringLiteral("caderas");
        case RuleKind::Elbows: return QStringLiteral("codos");
        case RuleKind::Eyes: return QStringLiteral("ojos");
        case RuleKind::Dna: return QStringLiteral("ADN %1").arg(rule.test);
        case RuleKind::SireMaxLittersYear: return QStringLiteral("camadas del padre en el año");
        case RuleKind::SireMaxLitters: return QStringLiteral("camadas del padre");
        case RuleKind::Unknown: break;
    }
    return QStringLiteral("regla desconocida");
}

Verdict RulesVerdict::overall() const {
    // Starts from the best verdict, so an empty list comes out as Meets; summary() deals with that
    // case before asking.
    Verdict v = Verdict::Meets;
    for (const RuleVerdict& r : rules) v = worse(v, r.verdict);
    return v;
}

RuleVerdict unreadRulesVerdict(const QString& problem) {
    RuleVerdict v;
    // The Unknown kind is what shortOf() recognises as the damaged file. checkMating skips rules
    // of that kind, so its own results do not carry it.
    v.kind = RuleKind::Unknown;
    v.rule = QStringLiteral("Reglas de «Reglamento.dat»");
    v.value = QStringLiteral("no se leyeron enteras");
    v.limit = QStringLiteral("—");
    v.verdict = Verdict::MissingData;
    // The text is appended as a new sentence, so problem should come with its own full stop.
    v.reason = problem + QStringLiteral(" Las reglas que siguen al daño no se comprobaron.");
    return v;
}

namespace {
QString shortOf(const RuleVerdict& r) {
    switch (r.kind) {
        case RuleKind::Unknown: return QStringLiteral("Reglamento.dat dañado");
        // A RuleVerdict has no field for the test, so its name is cut out of the caption: the part
        // before the first colon, less "Prueba de ".
        case RuleKind::Dna: {
            // "Prueba de ADN X: ..." -> "ADN X"
            QString name = r.rule.section(u':', 0, 0);
            name.remove(QStringLiteral("Prueba de "));
            return name;
        }
        // For the remaining kinds the short name depends on the kind alone, so a rule made with an
        // empty value is enough to look it up.
        default: return ruleShortName(Rule::make(r.kind, true, QString()));
    }
}
}  // namespace

// Names keep the order of the rules, and one shared by several failing rules appears once.
QStringList RulesVerdict::failing() const {
    QStringList names;
    for (const RuleVerdict& r : rules)
        if (r.verdict == Verdict::Fails && !names.contains(shortOf(r))) names << shortOf(r);
    return names;
}

QStringList RulesVerdict::lacking() const {
    QStringList names;
    for (const RuleVerdict& r : rules)
        if (r.verdict == Verdict::MissingData && !names.contains(shortOf(r))) names << shortOf(r);
    return names;
}

QString RulesVerdict::summary() const {
    if (!hasSet()) return QStringLiteral("sin reglamento");
    // Has to come before overall(), which would report an empty list as "cumple".
    if (rules.isEmpty()) return QStringLiteral("sin reglas");
    switch (overall()) {
        case Verdict::Meets: return verdictText(Verdict::Meets);
        case Verdict::Fails: return QStringLiteral("no cumple: %1").arg(failing().join(QStringLiteral(", ")));
        case Verdict::MissingData: break;
    }
    return QStringLiteral("faltan datos: %1").arg(lacking().join(QStringLiteral(", ")));
}

// Meant for verdicts made with RuleWords::Full; without words most of the fields printed here are
// empty. The five texts go into a single arg() call, so a percent sign inside a value is not taken
// for a placeholder.
QStringList RulesVerdict::lines() const {
    QStringList out;
    for (const RuleVerdict& r : rules)
        out << QStringLiteral("%1: %2 (límite: %3) → %4. %5")
                   .arg(r.rule, r.value, r.limit, verdictText(r.verdict).toUpper(), r.reason);
    return out;
}

RulesVerdict checkMating(const RuleSet& set, const MatingFacts& f, RuleWords detail) {
    const bool words = detail == RuleWords::Full;
    RulesVerdict result;
    result.setName = set.name;
    // Used for the sire's yearly count, which goes by birth and not by mating: a mating on
    // 10/11/2024 is expected on 12/01/2025 and counts towards 2025.
    const QDate expected = f.matingDate.addDays(kRulesGestationDays);
    const QDate& day = f.matingDate;
    result.rules.reserve(set.rules.size());
    // The rules that are on, each kind once (each DNA test once), as activeRules() gives them.
    unsigned seen = 0;
    QStringList tests;
    for (const Rule& rule : set.rules) {
        // Rules that are off are passed over before the duplicate check, so one that is off does
        // not hide a later one of its kind that is on.
        if (!rule.on || rule.kind == RuleKind::Unknown) continue;
        if (rule.kind == RuleKind::Dna) {
            const QString key = rule.test.toUpper();
            if (tests.contains(key)) continue;
            tests << key;
        } else {
            // One bit for each kind, which requires the enum's values to stay below the width of
            // unsigned. The first rule of a kind wins, even if its value turns out to be invalid.
            const unsigned bit = 1u << unsigned(rule.kind);
            if (seen & bit) continue;
            seen |= bit;
        }
        // Checked before the switch because the checkers use the parsed limit without testing it
        // again. The rule still appears in the result, as missing data, so an unreadable limit
        // cannot pass unnoticed.
        if (!rule.valid) {
            result.rules << missing(base(rule, words), words, [&] {
                return QStringLiteral("El valor «%1» de esta regla no es válido: corríjalo en el reglamento.").arg(rule.value);
            });
            continue;
        }
        switch (rule.kind) {
            case RuleKind::SireMinAge: result.rules << checkAge(rule, f.sire, true, true, day, words); break;
            case RuleKind::SireMaxAge: result.rules << checkAge(rule, f.sire, true, false, day, words); break;
            case RuleKind::DamMinAge: result.rules << checkAge(rule, f.dam, false, true, day, words); break;
            case RuleKind::DamMaxAge: result.rules << checkAge(rule, f.dam, false, false, day, words); break;
            case RuleKind::DamMaxLitters:
                // No year is passed, so the dam's litters count over her whole life.
                result.rules << checkLitterCount(rule, f.dam, false, f, std::nullopt, words);
                break;
            case RuleKind::DamMinInterval: result.rules << checkInterval(rule, f, words); break;
            case RuleKind::MaxCoi: result.rules << checkCoi(rule, f, words); break;
            case RuleKind::MinAvk: result.rules << checkAvk(rule, f, words); break;
            case RuleKind::Hips:
                result.rules << bothParents(rule, hipsOf(rule, f.sire, true, words), hipsOf(rule, f.dam, false, words), words);
                break;
            case RuleKind::Elbows:
                result.rules << bothParents(rule, elbowsOf(rule, f.sire, true, words), elbowsOf(rule, f.dam, false, words),
                                            words);
                break;
            case RuleKind::Eyes:
                result.rules << bothParents(rule, eyesOf(rule, f.sire, true, day, words),
                                            eyesOf(rule, f.dam, false, day, words), words);
                break;
            case RuleKind::Dna: result.rules << checkDna(rule, f, words); break;
            case RuleKind::SireMaxLittersYear:
                result.rules << checkLitterCount(rule, f.sire, true, f, expected.year(), words);
                break;
            case RuleKind::SireMaxLitters:
                result.rules << checkLitterCount(rule, f.sire, true, f, std::nullopt, words);
                break;
            case RuleKind::Unknown: break;
        }
        // The short names of the summary, for a verdict without its words.
        if (!words && rule.kind == RuleKind::Dna) result.rules.last().rule = QStringLiteral("Prueba de ADN %1:").arg(rule.test);
    }
    return result;
}

// Without a set the result has an empty name and no rules, which summary() reports as "sin
// reglamento".
RulesVerdict checkMating(const std::optional<RuleSet>& set, const MatingFacts& facts, RuleWords detail) {
    if (!set) return {};
    return checkMating(*set, facts, detail);
}

}  // namespace velmora
