/*
 * Groups the flat list of breeding records into seasons and derives from them what can be
 * foreseen: the next heat, the day of ovulation, and the whelping with its milestones. seasonsOf
 * does the grouping and sorts each season's tests, matings and checks by date; the other functions
 * work on its result or on plain lists. predictWhelping builds on placeOvulation and falls back to
 * the first mating when the tests give no date. Each prediction carries a Spanish sentence in its
 * how field telling what it rests on, or why there is none. Nothing here keeps state or reads the
 * clock: today is passed in.
 */
#include "breeding/seasons.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "breeding/fulldates.h"

namespace velmora {

namespace {

// The sort is stable, so records of the same day keep their order in the file. Of two checks made
// on one day, the one recorded later counts as the last result.
template <typename R>
void byDate(QList<R>& list) {
    std::stable_sort(list.begin(), list.end(), [](const R& a, const R& b) { return a.date < b.date; });
}

QString days(qint64 n) { return n == 1 ? QStringLiteral("1 día") : QStringLiteral("%1 días").arg(n); }

}  // namespace

// Empty both for an open season and for one closed without a litter; isOpen tells the two apart,
// as seasonSummary does.
QString Season::litter() const { return record.closing == kClosedWithoutLitter ? QString() : record.closing; }

// Takes the end of the list as the latest check, which holds only while checks are sorted by date,
// as seasonsOf leaves them.
std::optional<CheckResult> Season::lastResult() const {
    if (checks.isEmpty()) return std::nullopt;
    return checks.last().result;
}

bool Season::hasCheckBy(CheckMethod method) const {
    return std::any_of(checks.cbegin(), checks.cend(), [method](const auto& c) { return c.method == method; });
}

// Two passes, so that a test or mating standing before its season in the file still finds it. The
// hash holds positions, not pointers, because appending to the list may move its elements.
QList<Season> seasonsOf(const QList<BreedingRecord>& records) {
    QList<Season> seasons;
    QHash<QString, qsizetype> where;
    for (const BreedingRecord& record : records)
        if (const auto* s = std::get_if<SeasonRecord>(&record)) {
            // Records naming a repeated id all go to that first season.
            if (where.contains(s->id)) continue;  // the first season of an id is the season
            where.insert(s->id, seasons.size());
            seasons.append(Season{*s, {}, {}, {}});
        }
    for (const BreedingRecord& record : records) {
        const auto found = where.constFind(seasonIdOf(record));
        // A record whose season is not in the list is left out of the result.
        if (found == where.cend()) continue;
        Season& season = seasons[*found];
        // Season records come through this pass too and match none of the branches, having been
        // placed already.
        if (const auto* t = std::get_if<ProgesteroneRecord>(&record)) season.tests.append(*t);
        else if (const auto* m = std::get_if<MatingRecord>(&record)) season.matings.append(*m);
        else if (const auto* c = std::get_if<PregnancyCheckRecord>(&record)) season.checks.append(*c);
    }
    for (Season& season : seasons) {
        byDate(season.tests);
        byDate(season.matings);
        byDate(season.checks);
    }
    return seasons;
}

// Names are compared exactly, so the caller must pass the stored upper-case form. The result runs
// from the oldest start to the newest.
QList<Season> seasonsOfFemale(const QList<Season>& seasons, const QString& female) {
    QList<Season> hers;
    for (const Season& season : seasons)
        if (season.female() == female) hers.append(season);
    std::stable_sort(hers.begin(), hers.end(), [](const Season& a, const Season& b) { return a.start() < b.start(); });
    return hers;
}

QStringList femalesWithSeasons(const QList<Season>& seasons) {
    QSet<QString> names;
    for (const Season& season : seasons) names.insert(season.female());
    // A QSet has no dependable order, hence the sort. It compares character codes, not the rules
    // of a language.
    QStringList sorted(names.cbegin(), names.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

QList<DamMating> matingsOfDam(const QList<Season>& seasons, const QString& dam) {
    QList<DamMating> matings;
    for (const Season& season : seasons) {
        if (season.female() != dam) continue;
        for (const MatingRecord& m : season.matings)
            matings.append(DamMating{season.id(), season.start(), m.date, m.sire, m.method});
    }
    // The seasons may come in any order and their matings may interleave, so the joined list is
    // sorted again.
    std::stable_sort(matings.begin(), matings.end(),
                     [](const DamMating& a, const DamMating& b) { return a.date < b.date; });
    return matings;
}

// The list is taken by value because it is sorted and thinned here.
NextSeason predictNextSeason(QList<QDate> starts, const QDate& today) {
    NextSeason next;
    std::sort(starts.begin(), starts.end());
    // unique drops only neighbours that are equal, so the sort must come first. A start recorded
    // twice would otherwise add an interval of zero days and pull the mean down; recordedSeasons
    // therefore counts distinct days.
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    next.recordedSeasons = int(starts.size());
    if (starts.isEmpty()) {
        next.how = QStringLiteral("Sin celos registrados no se puede prever el próximo.");
        // expected stays unset here, so a caller must test it before use; past this point it has a
        // value.
        return next;
    }
    const QDate last = starts.last();
    if (starts.size() == 1) {
        next.expected = last.addMonths(kDefaultSeasonMonths);
        next.how = QStringLiteral("Seis meses después de su único celo registrado, el del %1; con un segundo celo "
                                  "se usará su propio intervalo.")
                       .arg(fullDateText(last));
    } else {
        // The intervals add up to the span from first to last, so the ones between need no
        // summing. Starts on 1 January 2024, 1 July 2024 and 10 January 2025 span 375 days over 2
        // intervals: 187.5, rounded to 188, which puts the next on 17 July 2025.
        const qint64 span = starts.first().daysTo(last);
        const qsizetype intervals = starts.size() - 1;
        next.meanIntervalDays = int(std::llround(double(span) / double(intervals)));
        next.expected = last.addDays(next.meanIntervalDays);
        // The first arg call fills %1 and %2 together; %3 is then the lowest mark left and takes
        // the count.
        next.how = QStringLiteral("Su último celo, el del %1, más su intervalo medio de %2, entre los %3 celos "
                                  "registrados.")
                       .arg(fullDateText(last), days(next.meanIntervalDays))
                       .arg(starts.size());
    }
    // Negative while the expected day is still to come, which daysLate shows as 0.
    const qint64 late = next.expected->daysTo(today);
    next.daysLate = int(std::max<qint64>(0, late));
    // A calendar month, not a count of days: expected on 10 March, a season is 31 days late on 10
    // April but overdue only from the 11th.
    next.overdue = today > next.expected->addMonths(1);
    if (next.overdue)
        next.how += QStringLiteral(" Lleva %1 de retraso: más de un mes sin el celo esperado.").arg(days(late));
    return next;
}

// A date is given only when a test below the threshold is followed, within kMostDaysBeforeRise
// days, by the first one that reaches it. Every other way out leaves date unset and explains why
// in how. The sentences spell out the 5 ng/ml and the 4 days as plain text, so they must be edited
// along with the constants.
Ovulation placeOvulation(const QList<ProgesteroneRecord>& unsorted) {
    Ovulation ovulation;
    QList<ProgesteroneRecord> tests = unsorted;
    byDate(tests);
    if (tests.isEmpty()) {
        ovulation.how = QStringLiteral("Sin pruebas de progesterona.");
        return ovulation;
    }
    // The first test to reach the level decides, whatever later ones say: 2.1 on the 3rd, 4 on the
    // 5th and 8.3 on the 7th give the 7th.
    const auto rise = std::find_if(tests.cbegin(), tests.cend(),
                                   [](const ProgesteroneRecord& t) { return t.hundredths >= kOvulationHundredths; });
    if (rise == tests.cend()) {
        ovulation.how = QStringLiteral("Ninguna prueba de progesterona llega a 5 ng/ml: la ovulación no ha llegado "
                                       "o no se ve en las pruebas.");
        return ovulation;
    }
    // Also guards the step back to the previous test below, which needs one to exist.
    if (rise == tests.cbegin()) {
        ovulation.how = QStringLiteral("La primera prueba de progesterona (%1, %2 ng/ml) ya pasa de 5 ng/ml: la "
                                       "ovulación fue antes y las pruebas no la fechan.")
                            .arg(fullDateText(rise->date), shownLevel(rise->hundredths));
        return ovulation;
    }
    const ProgesteroneRecord& before = *(rise - 1);
    const qint64 gap = before.date.daysTo(rise->date);
    if (gap > kMostDaysBeforeRise) {
        ovulation.how = QStringLiteral("Entre la prueba del %1 (%2 ng/ml) y la del %3 (%4 ng/ml) pasaron %5, más "
                                       "de 4: las pruebas no fechan la ovulación.")
                            .arg(fullDateText(before.date), shownLevel(before.hundredths),
                                 fullDateText(rise->date), shownLevel(rise->hundredths), days(gap));
        return ovulation;
    }
    ovulation.date = rise->date;
    ovulation.how = QStringLiteral("Ovulación el %1: la primera prueba con 5 ng/ml o más (%2 ng/ml), %3 después de "
                                   "una de %4 ng/ml.")
                        .arg(fullDateText(rise->date), shownLevel(rise->hundredths), days(gap),
                             shownLevel(before.hundredths));
    return ovulation;
}

// Without a mating only ovulation and how are filled and predicted is not set, so the dates mean
// nothing then.
Whelping predictWhelping(const Season& season) {
    Whelping w;
    w.ovulation = placeOvulation(season.tests);
    if (season.matings.isEmpty()) {
        w.how = QStringLiteral("Sin cubriciones en este celo no hay parto que prever.");
        return w;
    }
    // Sorted again on a copy, so first and last are right even for a season whose lists were not
    // put in order.
    QList<MatingRecord> matings = season.matings;
    byDate(matings);
    const QDate first = matings.first().date;
    const QDate last = matings.last().date;
    w.predicted = true;
    w.fromOvulation = w.ovulation.date.has_value();
    // The due date and the milestones count from this day, while the window counts from the
    // matings alone. With matings on 10 and 12 March and ovulation on the 11th, the due date is 13
    // May (63 days) and the window runs from 7 May (58 days after the first) to 19 May (68 after
    // the last).
    w.base = w.fromOvulation ? *w.ovulation.date : first;
    w.due = w.base.addDays(kGestationDays);
    w.windowStart = first.addDays(kEarliestWhelpingDays);
    w.windowEnd = last.addDays(kLatestWhelpingDays);
    // In the third form the reason from placeOvulation follows "porque" inside a sentence, so its
    // first letter is lowered. Those reasons must remain full sentences that still read well
    // there.
    if (w.fromOvulation)
        w.how = QStringLiteral("Parto previsto el %1: 63 días después de la ovulación. %2")
                    .arg(fullDateText(w.due), w.ovulation.how);
    else if (season.tests.isEmpty())
        w.how = QStringLiteral("Parto previsto el %1: 63 días después de la primera cubrición (%2).")
                    .arg(fullDateText(w.due), fullDateText(first));
    else
        w.how = QStringLiteral("Parto previsto el %1: 63 días después de la primera cubrición (%2), porque %3")
                    .arg(fullDateText(w.due), fullDateText(first), w.ovulation.how.left(1).toLower() +
                                                                        w.ovulation.how.mid(1));
    const QString lastText = matings.size() == 1 ? QStringLiteral("de la misma")
                                                 : QStringLiteral("de la última (%1)").arg(fullDateText(last));
    w.how += QStringLiteral(" Ventana de parto del %1 al %2: de 58 días después de la primera cubrición a 68 "
                            "días después %3.")
                 .arg(fullDateText(w.windowStart), fullDateText(w.windowEnd), lastText);
    // A milestone with equal from and to falls on a single day.
    const auto milestone = [&w](Milestone::Kind kind, int from, int to, const QString& name) {
        w.milestones.append(Milestone{kind, from, to, w.base.addDays(from), w.base.addDays(to), name});
    };
    milestone(Milestone::Ultrasound, kUltrasoundFromDay, kUltrasoundToDay,
              QStringLiteral("Ecografía (días %1 a %2)").arg(kUltrasoundFromDay).arg(kUltrasoundToDay));
    milestone(Milestone::Radiograph, kRadiographFromDay, kRadiographFromDay,
              QStringLiteral("Radiografía (desde el día %1)").arg(kRadiographFromDay));
    milestone(Milestone::WhelpingBox, kWhelpingBoxByDay, kWhelpingBoxByDay,
              QStringLiteral("Paridera lista (día %1)").arg(kWhelpingBoxByDay));
    return w;
}

// Gives a line such as "Celo del 07/03/2026: cubierta por THOR; preñada". With nothing to add,
// only the heat's date remains, without the colon.
QString seasonSummary(const Season& season) {
    QString text = QStringLiteral("Celo del %1").arg(fullDateText(season.start()));
    QStringList parts;
    if (!season.matings.isEmpty()) {
        QStringList sires;
        // Each sire is named once, in the order of his first mating in the list.
        for (const MatingRecord& m : season.matings)
            if (!sires.contains(m.sire)) sires << m.sire;
        parts << QStringLiteral("cubierta por %1").arg(sires.join(QStringLiteral(", ")));
    }
    // Only the last check speaks, and a doubtful one adds nothing, even when an earlier check was
    // positive.
    if (const auto result = season.lastResult()) {
        if (*result == CheckResult::Positive) parts << QStringLiteral("preñada");
        else if (*result == CheckResult::Negative) parts << QStringLiteral("vacía");
    }
    // simplified() closes the gap in a litter's list text: "A     [PRIMAVERA]" becomes "A
    // [PRIMAVERA]".
    if (!season.litter().isEmpty()) parts << QStringLiteral("camada %1").arg(season.litter().simplified());
    else if (!season.isOpen()) parts << QStringLiteral("cerrado sin camada");
    if (!parts.isEmpty()) text += QStringLiteral(": ") + parts.join(QStringLiteral("; "));
    return text;
}

}  // namespace velmora
