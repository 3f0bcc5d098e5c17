#include "rules/ruleverdict.h"

#include <QLocale>
#include <QSet>
#include <algorithm>
#include <limits>

namespace velmora {

namespace {

const QLocale& spanish() {
    static const QLocale locale(QLocale::Spanish, QLocale::Spain);
    return locale;
}

QString dateText(const QDate& date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }

QString percent(double fraction) { return spanish().toString(fraction * 100.0, 'f', 2) + QStringLiteral(" %"); }

QString litters(int n) { return n == 1 ? QStringLiteral("1 camada") : QStringLiteral("%1 camadas").arg(n); }

QString testKeyOf(const QString& test) { return test.simplified().toUpper(); }

RuleVerdict base(const Rule& rule) {
    RuleVerdict v;
    v.kind = rule.kind;
    v.rule = rule.kind == RuleKind::Dna ? QStringLiteral("Prueba de ADN %1: ningún cachorro afectado").arg(rule.test)
                                        : ruleCaption(rule.kind);
    v.limit = rule.limitText();
    return v;
}

RuleVerdict missing(RuleVerdict v, const QString& reason) {
    v.verdict = Verdict::MissingData;
    v.reason = reason;
    if (v.value.isEmpty()) v.value = QStringLiteral("—");
    return v;
}

const char16_t* parentWord(bool sire) { return sire ? u"el padre" : u"la madre"; }
QString parentName(const ParentFacts& p, bool sire) {
    return p.name.isEmpty() ? QString::fromUtf16(parentWord(sire)) : p.name;
}

RuleVerdict checkAge(const Rule& rule, const ParentFacts& p, bool sire, bool atLeast, const QDate& mating) {
    RuleVerdict v = base(rule);
    const QString who = parentName(p, sire);
    if (!p.birth) {
        if (!p.inRegister)
            return missing(v, QStringLiteral("%1 no está en el registro de perros: no se conoce su fecha de nacimiento.").arg(who));
        if (p.birthText.trimmed().isEmpty())
            return missing(v, QStringLiteral("Falta la fecha de nacimiento de %1 en el registro.").arg(who));
        return missing(v, QStringLiteral("La fecha de nacimiento de %1, «%2», no es una fecha.").arg(who, p.birthText));
    }
    const int months = wholeMonthsBetween(*p.birth, mating);
    if (months < 0)
        return missing(v, QStringLiteral("%1 nació el %2, después de la fecha de la cruza (%3).")
                              .arg(who, dateText(*p.birth), dateText(mating)));
    v.value = ageText(months);
    const int limit = rule.age.months();
    // At most N years: until the day before turning N + 1.
    const bool ok = atLeast ? months >= limit : (rule.age.years ? months < limit + 12 : months <= limit);
    v.verdict = ok ? Verdict::Meets : Verdict::Fails;
    v.reason = QStringLiteral("%1 (nacido el %2) tendrá %3 el %4.")
                   .arg(who, dateText(*p.birth), ageText(months), dateText(mating));
    if (!sire) v.reason.replace(QStringLiteral("(nacido"), QStringLiteral("(nacida"));
    return v;
}

struct Counted {
    QList<PastLitter> others;  // the litters other than this one
};

QList<PastLitter> otherLitters(const QList<PastLitter>& all, const QString& key) {
    QList<PastLitter> others;
    QSet<QString> seen;
    for (const PastLitter& l : all) {
        if (!key.isEmpty() && l.key == key) continue;
        if (!l.key.isEmpty()) {
            if (seen.contains(l.key)) continue;
            seen.insert(l.key);
        }
        others << l;
    }
    return others;
}

RuleVerdict checkLitterCount(const Rule& rule, const ParentFacts& p, bool sire, const MatingFacts& f,
                             std::optional<int> year) {
    RuleVerdict v = base(rule);
    QList<PastLitter> others = otherLitters(p.litters, f.litterKey);
    int undated = 0;
    if (year) {
        QList<PastLitter> inYear;
        for (const PastLitter& l : others) {
            if (!l.born) ++undated;
            else if (l.born->year() == *year) inYear << l;
        }
        others = inYear;
    }
    const int total = int(others.size()) + 1;
    v.value = litters(total);
    const QString who = parentName(p, sire);
    QStringList named;
    for (const PastLitter& l : others) named << l.what;
    const QString list = named.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(named.join(QStringLiteral(", ")));
    const QString span = year ? QStringLiteral(" en %1").arg(*year) : QString();
    if (total > rule.count) {
        v.verdict = Verdict::Fails;
        v.reason = QStringLiteral("Con esta, %1 tendría %2%3%4.").arg(who, litters(total), span, list);
        return v;
    }
    if (undated > 0) {
        return missing(v, QStringLiteral("%1 tiene %2 sin fecha: no se sabe si son de %3.")
                              .arg(who, litters(undated)).arg(*year));
    }
    v.verdict = Verdict::Meets;
    v.reason = QStringLiteral("Con esta, %1 tendría %2%3%4.").arg(who, litters(total), span, list);
    return v;
}

RuleVerdict checkInterval(const Rule& rule, const MatingFacts& f) {
    RuleVerdict v = base(rule);
    const QDate expected = f.matingDate.addDays(kRulesGestationDays);
    const QList<PastLitter> others = otherLitters(f.dam.litters, f.litterKey);
    const QString who = parentName(f.dam, false);
    if (others.isEmpty()) {
        v.verdict = Verdict::Meets;
        v.value = QStringLiteral("primera camada");
        v.reason = QStringLiteral("No se conoce otra camada de %1.").arg(who);
        return v;
    }
    int nearest = std::numeric_limits<int>::max();
    const PastLitter* closest = nullptr;
    int undated = 0;
    for (const PastLitter& l : others) {
        if (!l.born) {
            ++undated;
            continue;
        }
        const int months = std::abs(*l.born <= expected ? wholeMonthsBetween(*l.born, expected)
                                                        : wholeMonthsBetween(expected, *l.born));
        if (months < nearest) {
            nearest = months;
            closest = &l;
        }
    }
    if (closest) v.value = nearest == 1 ? QStringLiteral("1 mes") : QStringLiteral("%1 meses").arg(nearest);
    if (closest && nearest < rule.count) {
        v.verdict = Verdict::Fails;
        v.reason = QStringLiteral("Esta camada nacería hacia el %1, %2 después de la %3.")
                       .arg(dateText(expected), v.value, closest->what);
        if (*closest->born > expected)
            v.reason = QStringLiteral("Esta camada nacería hacia el %1, %2 antes de la %3.")
                           .arg(dateText(expected), v.value, closest->what);
        return v;
    }
    if (undated > 0)
        return missing(v, QStringLiteral("%1 tiene %2 sin fecha de nacimiento.").arg(who, litters(undated)));
    v.verdict = Verdict::Meets;
    v.reason = QStringLiteral("Esta camada nacería hacia el %1, %2 después de la %3.")
                   .arg(dateText(expected), v.value, closest->what);
    if (*closest->born > expected)
        v.reason = QStringLiteral("Esta camada nacería hacia el %1, %2 antes de la %3.")
                       .arg(dateText(expected), v.value, closest->what);
    return v;
}

RuleVerdict checkCoi(const Rule& rule, const MatingFacts& f) {
    RuleVerdict v = base(rule);
    const CoiFacts* coi = f.coiFor(rule.generations);
    if (!coi || !coi->hasData)
        return missing(v, QStringLiteral("Los pedigríes no tienen antepasados de uno de los padres: el COI no se puede "
                                         "calcular."));
    v.value = percent(coi->coi);
    const bool ok = qRound64(coi->coi * 1e8) <= qRound64(rule.coi * 1e8);
    v.verdict = ok ? Verdict::Meets : Verdict::Fails;
    v.reason = QStringLiteral("COI de la cría en %1 generaciones: %2.").arg(rule.generations).arg(percent(coi->coi));
    if (coi->completeness < 1.0)
        v.reason += QStringLiteral(" Se conocen el %1 de los antepasados: el COI real puede ser mayor.")
                        .arg(percent(coi->completeness));
    return v;
}

RuleVerdict checkAvk(const Rule& rule, const MatingFacts& f) {
    RuleVerdict v = base(rule);
    v.value = QStringLiteral("%1 de 30").arg(f.avkDistinct);
    if (f.avkDistinct >= rule.count) {
        v.verdict = Verdict::Meets;
        v.reason = QStringLiteral("%1 perros distintos en las 30 casillas de cuatro generaciones.").arg(f.avkDistinct);
        if (f.avkUnknown > 0) v.reason += QStringLiteral(" %1 casillas sin datos.").arg(f.avkUnknown);
        return v;
    }
    if (f.avkDistinct + f.avkUnknown < rule.count) {
        v.verdict = Verdict::Fails;
        v.reason = f.avkUnknown > 0
                       ? QStringLiteral("%1 perros distintos y %2 casillas sin datos: ni siendo todas perros nuevos "
                                        "se llegaría a %3.")
                             .arg(f.avkDistinct)
                             .arg(f.avkUnknown)
                             .arg(rule.count)
                       : QStringLiteral("Solo %1 perros distintos en las 30 casillas: hay antepasados repetidos.")
                             .arg(f.avkDistinct);
        return v;
    }
    return missing(v, QStringLiteral("%1 perros distintos conocidos y %2 casillas sin datos en cuatro generaciones.")
                          .arg(f.avkDistinct)
                          .arg(f.avkUnknown));
}

// Worse of two verdicts of the parents: no cumple, then faltan datos, then cumple.
Verdict worse(Verdict a, Verdict b) {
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
RuleVerdict bothParents(const Rule& rule, const ParentCheck& sire, const ParentCheck& dam) {
    RuleVerdict v = base(rule);
    v.verdict = worse(sire.verdict, dam.verdict);
    v.value = QStringLiteral("padre %1, madre %2").arg(sire.value, dam.value);
    v.reason = sire.reason + u' ' + dam.reason;
    return v;
}

ParentCheck hipsOf(const Rule& rule, const ParentFacts& p, bool sire) {
    const QString who = parentName(p, sire);
    if (!p.hipsFci || p.hipsFci->isEmpty())
        return {Verdict::MissingData, QStringLiteral("sin resultado"),
                QStringLiteral("%1 no tiene resultado de caderas FCI.").arg(who)};
    const QChar letter = p.hipsFci->trimmed().toUpper().front();
    if (letter < u'A' || letter > u'E')
        return {Verdict::MissingData, *p.hipsFci,
                QStringLiteral("El resultado de caderas de %1, «%2», no es un grado FCI.").arg(who, *p.hipsFci)};
    const bool ok = letter <= rule.grade.front();
    return {ok ? Verdict::Meets : Verdict::Fails, *p.hipsFci,
            QStringLiteral("Caderas de %1: %2.").arg(who, *p.hipsFci)};
}

ParentCheck elbowsOf(const Rule& rule, const ParentFacts& p, bool sire) {
    const QString who = parentName(p, sire);
    if (!p.elbows || p.elbows->isEmpty())
        return {Verdict::MissingData, QStringLiteral("sin resultado"),
                QStringLiteral("%1 no tiene resultado de codos.").arg(who)};
    const QString grade = p.elbows->trimmed();
    if (grade.size() != 1 || grade[0] < u'0' || grade[0] > u'3')
        return {Verdict::MissingData, grade, QStringLiteral("El resultado de codos de %1, «%2», no es un grado.").arg(who, grade)};
    const bool ok = grade[0] <= rule.grade[0];
    return {ok ? Verdict::Meets : Verdict::Fails, grade, QStringLiteral("Codos de %1: %2.").arg(who, grade)};
}

ParentCheck eyesOf(const Rule& rule, const ParentFacts& p, bool sire, const QDate& mating) {
    const QString who = parentName(p, sire);
    if (!p.eyesDate)
        return {Verdict::MissingData, QStringLiteral("sin examen"),
                QStringLiteral("%1 no tiene examen de ojos.").arg(who)};
    const QDate until = p.eyesDate->addMonths(rule.count);
    const int months = wholeMonthsBetween(*p.eyesDate, mating);
    const QString age = months <= 0 ? QStringLiteral("menos de un mes")
                        : months == 1 ? QStringLiteral("1 mes")
                                      : QStringLiteral("%1 meses").arg(months);
    const QString result = p.eyesResult.isEmpty() ? QString() : QStringLiteral(", %1").arg(p.eyesResult);
    const bool ok = mating < until;
    return {ok ? Verdict::Meets : Verdict::Fails, age,
            QStringLiteral("Examen de ojos de %1 del %2%3, válido hasta el %4.")
                .arg(who, dateText(*p.eyesDate), result, dateText(until.addDays(-1)))};
}

QString stateWord(DnaState s, bool inherited) {
    switch (s) {
        case DnaState::Clear: return inherited ? QStringLiteral("libre por herencia") : QStringLiteral("libre");
        case DnaState::Carrier: return QStringLiteral("portador");
        case DnaState::Affected: return QStringLiteral("afectado");
        case DnaState::Unknown: break;
    }
    return QStringLiteral("sin análisis");
}

RuleVerdict checkDna(const Rule& rule, const MatingFacts& f) {
    RuleVerdict v = base(rule);
    const DnaFacts* d = f.dnaFor(rule.test);
    const DnaState sire = d ? d->sire : DnaState::Unknown;
    const DnaState dam = d ? d->dam : DnaState::Unknown;
    v.value = QStringLiteral("%1 × %2").arg(stateWord(sire, d && d->sireInherited), stateWord(dam, d && d->damInherited));
    const auto bad = [](DnaState s) { return s == DnaState::Carrier || s == DnaState::Affected; };
    if (sire != DnaState::Unknown && dam != DnaState::Unknown) {
        const bool affected = bad(sire) && bad(dam);
        v.verdict = affected ? Verdict::Fails : Verdict::Meets;
        v.reason = affected ? QStringLiteral("%1: de esta cruza pueden nacer cachorros afectados.").arg(rule.test)
                            : QStringLiteral("%1: ningún cachorro afectado.").arg(rule.test);
        return v;
    }
    const DnaState known = sire == DnaState::Unknown ? dam : sire;
    const QString untested = sire == DnaState::Unknown ? parentName(f.sire, true) : parentName(f.dam, false);
    if (known == DnaState::Clear) {
        v.verdict = Verdict::Meets;
        v.reason = QStringLiteral("%1: un padre libre; ningún cachorro afectado, aunque %2 no tiene análisis.")
                       .arg(rule.test, untested);
        return v;
    }
    if (bad(known) && rule.refuseUntested) {
        v.verdict = Verdict::Fails;
        v.reason = QStringLiteral("%1: un padre %2 y %3 sin análisis, que el reglamento no admite.")
                       .arg(rule.test, stateWord(known, false), untested);
        return v;
    }
    if (known == DnaState::Unknown)
        return missing(v, QStringLiteral("%1: ninguno de los padres tiene análisis.").arg(rule.test));
    return missing(v, QStringLiteral("%1: un padre %2 y %3 sin análisis; podrían nacer cachorros afectados.")
                          .arg(rule.test, stateWord(known, false), untested));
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

const DnaFacts* MatingFacts::dnaFor(const QString& test) const {
    const QString key = testKeyOf(test);
    for (const DnaFacts& d : dna)
        if (testKeyOf(d.test) == key) return &d;
    return nullptr;
}

const CoiFacts* MatingFacts::coiFor(int generations) const {
    for (const CoiFacts& c : coi)
        if (c.generations == generations) return &c;
    return nullptr;
}

int wholeMonthsBetween(const QDate& from, const QDate& to) {
    if (!from.isValid() || !to.isValid()) return 0;
    if (to < from) return -wholeMonthsBetween(to, from);
    int m = (to.year() - from.year()) * 12 + to.month() - from.month();
    while (m > 0 && from.addMonths(m) > to) --m;
    while (from.addMonths(m + 1) <= to) ++m;
    return m;
}

QString ageText(int months) {
    if (months < 24) return months == 1 ? QStringLiteral("1 mes") : QStringLiteral("%1 meses").arg(months);
    const int years = months / 12, rest = months % 12;
    if (rest == 0) return QStringLiteral("%1 años").arg(years);
    return QStringLiteral("%1 años y %2").arg(years).arg(rest == 1 ? QStringLiteral("1 mes") : QStringLiteral("%1 meses").arg(rest));
}

QString ruleShortName(const Rule& rule) {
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
    Verdict v = Verdict::Meets;
    for (const RuleVerdict& r : rules) v = worse(v, r.verdict);
    return v;
}

namespace {
QString shortOf(const RuleVerdict& r) {
    switch (r.kind) {
        case RuleKind::Dna: {
            // "Prueba de ADN X: ..." -> "ADN X"
            QString name = r.rule.section(u':', 0, 0);
            name.remove(QStringLiteral("Prueba de "));
            return name;
        }
        default: return ruleShortName(Rule::make(r.kind, true, QString()));
    }
}
}  // namespace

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
    if (rules.isEmpty()) return QStringLiteral("sin reglas");
    switch (overall()) {
        case Verdict::Meets: return verdictText(Verdict::Meets);
        case Verdict::Fails: return QStringLiteral("no cumple: %1").arg(failing().join(QStringLiteral(", ")));
        case Verdict::MissingData: break;
    }
    return QStringLiteral("faltan datos: %1").arg(lacking().join(QStringLiteral(", ")));
}

QStringList RulesVerdict::lines() const {
    QStringList out;
    for (const RuleVerdict& r : rules)
        out << QStringLiteral("%1: %2 (límite: %3) → %4. %5")
                   .arg(r.rule, r.value, r.limit, verdictText(r.verdict).toUpper(), r.reason);
    return out;
}

RulesVerdict checkMating(const RuleSet& set, const MatingFacts& f) {
    RulesVerdict result;
    result.setName = set.name;
    const QDate expected = f.matingDate.addDays(kRulesGestationDays);
    for (const Rule& rule : set.activeRules()) {
        if (!rule.valid) {
            RuleVerdict v = base(rule);
            result.rules << missing(v, QStringLiteral("El valor «%1» de esta regla no es válido: corríjalo en el "
                                                      "reglamento.").arg(rule.value));
            continue;
        }
        switch (rule.kind) {
            case RuleKind::SireMinAge: result.rules << checkAge(rule, f.sire, true, true, f.matingDate); break;
            case RuleKind::SireMaxAge: result.rules << checkAge(rule, f.sire, true, false, f.matingDate); break;
            case RuleKind::DamMinAge: result.rules << checkAge(rule, f.dam, false, true, f.matingDate); break;
            case RuleKind::DamMaxAge: result.rules << checkAge(rule, f.dam, false, false, f.matingDate); break;
            case RuleKind::DamMaxLitters: result.rules << checkLitterCount(rule, f.dam, false, f, std::nullopt); break;
            case RuleKind::DamMinInterval: result.rules << checkInterval(rule, f); break;
            case RuleKind::MaxCoi: result.rules << checkCoi(rule, f); break;
            case RuleKind::MinAvk: result.rules << checkAvk(rule, f); break;
            case RuleKind::Hips: result.rules << bothParents(rule, hipsOf(rule, f.sire, true), hipsOf(rule, f.dam, false)); break;
            case RuleKind::Elbows:
                result.rules << bothParents(rule, elbowsOf(rule, f.sire, true), elbowsOf(rule, f.dam, false));
                break;
            case RuleKind::Eyes:
                result.rules << bothParents(rule, eyesOf(rule, f.sire, true, f.matingDate),
                                            eyesOf(rule, f.dam, false, f.matingDate));
                break;
            case RuleKind::Dna: result.rules << checkDna(rule, f); break;
            case RuleKind::SireMaxLittersYear:
                result.rules << checkLitterCount(rule, f.sire, true, f, expected.year());
                break;
            case RuleKind::SireMaxLitters: result.rules << checkLitterCount(rule, f.sire, true, f, std::nullopt); break;
            case RuleKind::Unknown: break;
        }
    }
    return result;
}

RulesVerdict checkMating(const std::optional<RuleSet>& set, const MatingFacts& facts) {
    if (!set) return {};
    return checkMating(*set, facts);
}

}  // namespace velmora
