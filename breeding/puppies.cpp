/*
 * Gathers the flat records of the puppy file into litters and works out weight marks, growth
 * lines, treatment schedules and count warnings from them. litterPuppiesOf comes first: it
 * attaches each weighing, treatment and owner to its puppy and sorts them by date, an order the
 * weight and schedule rules rely on without checking it. growthChartOf then draws on the same
 * points as weightMarks, so chart and marks agree. Nothing is kept between calls; the birth date
 * and the current day are arguments.
 */
#include "breeding/puppies.h"

#include <QLocale>
#include <QMap>
#include <QStringList>
#include <algorithm>

#include "breeding/fulldates.h"

namespace velmora {

namespace {

bool earlier(const WeighingRecord& a, const WeighingRecord& b) {
    return a.date != b.date ? a.date < b.date : a.time < b.time;
}

QString whenText(const WeighingRecord& w) {
    return QStringLiteral("el %1 a las %2").arg(fullDateText(w.date), timeText(w.time));
}

QString gramsText(int grams) {
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    return spanish.toString(grams) + QStringLiteral(" g");
}

// The points of a puppy's line: its birth weight at day 0 where no weighing
// of the day of birth stands for it, then its weighings.
struct Point {
    double day = 0;
    int grams = 0;
    QString when;  // "al nacer", "el 07/03/2026 a las 08:00"
};
QList<Point> pointsOf(const Puppy& puppy, const QDate& birth) {
    QList<Point> points;
    // Looking at the first weighing is enough because the list is in date order. A puppy with both
    // a recorded birth weight and a weighing at 08:00 that day starts its line at the weighing, a
    // third of a day in, not at 0.
    const bool weighedAtBirth = !puppy.weighings.isEmpty() && puppy.weighings.first().date == birth;
    if (puppy.record.birthGrams > 0 && !weighedAtBirth)
        points.append(Point{0, puppy.record.birthGrams, QStringLiteral("al nacer")});
    for (const WeighingRecord& w : puppy.weighings)
        points.append(Point{ageInDays(birth, w.date, w.time), w.grams, whenText(w)});
    return points;
}

QString ordinalText(int n) { return QStringLiteral("%1.ª").arg(n); }

}  // namespace

// The pointer leads into the puppies list, so it holds only while that list lives and is not
// changed.
const Puppy* LitterPuppies::find(const QString& id) const {
    for (const Puppy& p : puppies)
        if (p.record.id == id) return &p;
    return nullptr;
}

LitterPuppies litterPuppiesOf(const QList<PuppyFileRecord>& records, const QString& litter) {
    LitterPuppies result;
    result.litter = litter;
    QMap<QString, qsizetype> place;
    // Puppies are collected in a pass of their own, so a weighing written before its puppy's
    // record still finds it. Of several records with the same id in the litter, the first counts.
    for (const PuppyFileRecord& r : records)
        if (const auto* p = std::get_if<PuppyRecord>(&r); p && p->litter == litter && !place.contains(p->id)) {
            // An index is kept and not a pointer, because appending may move the list's elements.
            place.insert(p->id, result.puppies.size());
            result.puppies.append(Puppy{*p, {}, {}, std::nullopt});
        }
    for (const PuppyFileRecord& r : records) {
        if (litterOf(r) != litter) continue;
        const auto at = place.constFind(puppyOf(r));
        // Records naming a puppy that has no record of its own in this litter are left out.
        if (at == place.cend()) continue;
        Puppy& puppy = result.puppies[*at];
        if (const auto* w = std::get_if<WeighingRecord>(&r)) puppy.weighings.append(*w);
        else if (const auto* t = std::get_if<TreatmentRecord>(&r)) puppy.treatments.append(*t);
        else if (const auto* o = std::get_if<OwnerRecord>(&r); o && !puppy.owner) puppy.owner = *o;
    }
    for (Puppy& p : result.puppies) {
        // A stable sort keeps weighings of the same moment in file order, so the later one in the
        // file counts as the latest.
        std::stable_sort(p.weighings.begin(), p.weighings.end(), earlier);
        std::stable_sort(p.treatments.begin(), p.treatments.end(),
                         [](const TreatmentRecord& a, const TreatmentRecord& b) { return a.date < b.date; });
    }
    return result;
}

QStringList littersOf(const QList<PuppyFileRecord>& records) {
    QStringList litters;
    for (const PuppyFileRecord& r : records) {
        const QString litter = litterOf(r);
        if (!litter.isEmpty() && !litters.contains(litter)) litters << litter;
    }
    return litters;
}

QStringList littersNotListed(const QList<PuppyFileRecord>& records, const QStringList& listed) {
    QStringList left = littersOf(records);
    // Texts are compared exactly, so a description changed by a single letter leaves its old
    // litter in the result.
    left.removeIf([&](const QString& litter) { return listed.contains(litter); });
    return left;
}

ScheduleRecord scheduleOf(const QList<PuppyFileRecord>& records) {
    for (const PuppyFileRecord& r : records)
        if (const auto* s = std::get_if<ScheduleRecord>(&r)) return *s;
    return kDefaultSchedule;
}

// The order of the tests carries the rule: death outranks an owner, and an owner outranks the
// recorded status. A delivery set for tomorrow, or none, gives Reserved; one dated today gives
// Sold. Without an owner, statuses other than Reserved and Sold pass through unchanged.
PuppyStatus statusWithOwner(PuppyStatus status, const std::optional<OwnerRecord>& owner, const QDate& today) {
    if (status == PuppyStatus::Died) return status;
    if (owner) {
        if (owner->delivered.isValid() && owner->delivered <= today) return PuppyStatus::Sold;
        return PuppyStatus::Reserved;
    }
    if (status == PuppyStatus::Reserved || status == PuppyStatus::Sold) return PuppyStatus::AtKennel;
    return status;
}

// Born on 1 March and weighed on 3 March at 18:00 gives 2 + 1080/1440 = 2.75. A missing time
// counts as midnight, and seconds are ignored.
double ageInDays(const QDate& birth, const QDate& date, const QTime& time) {
    const double minutes = time.isValid() ? time.hour() * 60 + time.minute() : 0;
    return double(birth.daysTo(date)) + minutes / (24.0 * 60.0);
}

// A birth weight of 0 or less counts as not recorded. The weighing then taken is the earliest of
// that day, as the list is sorted.
int baseWeight(const Puppy& puppy, const QDate& birth) {
    if (puppy.record.birthGrams > 0) return puppy.record.birthGrams;
    for (const WeighingRecord& w : puppy.weighings)
        if (w.date == birth) return w.grams;
    return 0;
}

// A loss can stand beside one of the other two marks, but FirstMissing and NotDoubled exclude each
// other, because without a base weight there is nothing to double.
QList<WeightMark> weightMarks(const Puppy& puppy, const QDate& birth, const QDate& today) {
    QList<WeightMark> marks;
    if (puppy.record.status == PuppyStatus::Died || !birth.isValid()) return marks;
    const QList<Point> points = pointsOf(puppy, birth);
    // The birth weight is a point as well, so a puppy born at 300 g and first weighed at 290 g
    // already has a loss of 10 g. An equal weight is no loss.
    if (points.size() >= 2) {
        const Point& before = points[points.size() - 2];
        const Point& last = points.last();
        if (last.grams < before.grams)
            marks.append(WeightMark{WeightMark::Loss, last.day, last.grams,
                                    QStringLiteral("Perdió %1 desde la pesada anterior: %2 %3, %4 %5.")
                                        .arg(gramsText(before.grams - last.grams), gramsText(before.grams),
                                             before.when, gramsText(last.grams), last.when)});
    }
    const int base = baseWeight(puppy, birth);
    if (base == 0) {
        marks.append(WeightMark{WeightMark::FirstMissing, 0, 0,
                                QStringLiteral("Falta la primera pesada: sin el peso al nacer no se puede saber si "
                                               "dobla su peso para el día 10.")});
        return marks;
    }
    // A puppy born on 1 March is judged from 11 March on.
    const QDate tenth = birth.addDays(10);
    if (today < tenth) return marks;
    int heaviest = base;
    double day = 0;
    bool laterDoubled = false;
    for (const Point& p : points) {
        // Ages carry the hour as a fraction, so a weighing on the tenth day at 18:00 is 10.75; the
        // limit of 11 takes in that whole day.
        if (p.day < 11) {
            // On equal weights the later point wins, which places the mark at the last time that
            // weight was reached.
            if (p.grams >= heaviest) {
                heaviest = p.grams;
                day = p.day;
            }
        } else if (p.grams >= 2 * base) {
            laterDoubled = true;
        }
    }
    // With a base of 300 g, 600 g at any weighing clears the mark, even one after day 10.
    if (heaviest >= 2 * base || laterDoubled) return marks;
    const QString reason =
        heaviest == base && day == 0
            ? QStringLiteral("No dobló su peso al nacer (%1) para el día 10: no tiene pesadas hasta entonces.")
                  .arg(gramsText(base))
            : QStringLiteral("No dobló su peso al nacer (%1) para el día 10: llegó a %2 y necesitaba %3.")
                  .arg(gramsText(base), gramsText(heaviest), gramsText(2 * base));
    marks.append(WeightMark{WeightMark::NotDoubled, day, heaviest, reason});
    return marks;
}

QString markReasons(const QList<WeightMark>& marks) {
    QStringList reasons;
    for (const WeightMark& m : marks) reasons << m.reason;
    return reasons.join(u'\n');
}

// A name of blanks counts as none. The collar comes next, and the id serves when the collar is not
// a known one.
QString puppyLabel(const PuppyRecord& puppy) {
    if (!puppy.name.trimmed().isEmpty()) return puppy.name.trimmed();
    if (const Collar* c = collarOf(puppy.collar))
        return QStringLiteral("Collar %1").arg(QString::fromUtf8(c->name).toLower());
    return QStringLiteral("Cachorro %1").arg(puppy.id);
}

GrowthChart growthChartOf(const LitterPuppies& litter, const QDate& birth, const QDate& today) {
    GrowthChart chart;
    // Weighings at the same date and time give exactly the same key, since ageInDays computes them
    // alike from one birth date; a minute's difference makes a separate mean point.
    QMap<double, std::pair<qint64, int>> sessions;  // day -> sum, count
    int place = 0;
    for (const Puppy& puppy : litter.puppies) {
        GrowthLine line;
        line.puppy = puppy.record.id;
        line.label = puppyLabel(puppy.record);
        // The puppy's place in the litter goes along with its collar, and advances for every puppy
        // whether or not it has points.
        line.rgb = puppyRgb(puppy.record.collar, place++);
        for (const Point& p : pointsOf(puppy, birth)) {
            line.points.append(QPointF(p.day, p.grams));
            auto& s = sessions[p.day];
            s.first += p.grams;
            ++s.second;
            chart.lastDay = std::max(chart.lastDay, p.day);
            chart.heaviest = std::max(chart.heaviest, p.grams);
        }
        line.marks = weightMarks(puppy, birth, today);
        chart.puppies.append(std::move(line));
    }
    chart.mean.label = QStringLiteral("Media de la camada");
    chart.mean.rgb = 0x000000;
    // QMap runs through its keys in ascending order, so the mean line goes from left to right. Two
    // puppies of 300 g and 301 g give 300.5, as the sum is divided as a double.
    for (auto it = sessions.cbegin(); it != sessions.cend(); ++it)
        chart.mean.points.append(QPointF(it.key(), double(it->first) / it->second));
    return chart;
}

QString ScheduledStep::title() const {
    switch (kind) {
    case Worming: return QStringLiteral("%1 desparasitación (%2 semanas)").arg(ordinalText(ordinal)).arg(week);
    case Vaccination: return QStringLiteral("%1 vacuna (%2 semanas)").arg(ordinalText(ordinal)).arg(week);
    case GoingHome: return QStringLiteral("Puede irse a casa (%1 semanas)").arg(week);
    }
    return {};
}

QList<ScheduledStep> scheduleFor(const Puppy& puppy, const ScheduleRecord& schedule, const QDate& birth,
                                 const QDate& today) {
    QList<ScheduledStep> steps;
    if (!birth.isValid()) return steps;
    const bool died = puppy.record.status == PuppyStatus::Died;
    const auto add = [&](ScheduledStep::Kind kind, TreatmentKind treatment, const QList<int>& weeks) {
        // The dates keep the order of puppy.treatments, which must be sorted for the first
        // treatment to answer the first step.
        QList<QDate> given;
        for (const TreatmentRecord& t : puppy.treatments)
            if (t.kind == treatment) given << t.date;
        for (int i = 0; i < weeks.size(); ++i) {
            // With weeks 2, 4 and 6 and two wormings recorded, the first two steps are done and
            // the third is due 42 days after birth. Treatments beyond the number of weeks add no
            // step.
            ScheduledStep step{kind, weeks[i], i + 1, birth.addDays(7 * weeks[i]), i < given.size(), {}};
            if (step.done) step.doneOn = given[i];
            // For a puppy that died, treatments given remain as history and the rest are dropped.
            if (step.done || !died) steps.append(step);
        }
    };
    add(ScheduledStep::Worming, TreatmentKind::Worming, schedule.wormingWeeks);
    add(ScheduledStep::Vaccination, TreatmentKind::Vaccination, schedule.vaccinationWeeks);
    // statusWithOwner is asked only when there is an owner, because without one it would turn a
    // recorded sale back into AtKennel and reopen the going-home step.
    const PuppyStatus status =
        puppy.owner ? statusWithOwner(puppy.record.status, puppy.owner, today) : puppy.record.status;
    ScheduledStep home{ScheduledStep::GoingHome, schedule.homeWeek, 1, birth.addDays(7 * schedule.homeWeek), false, {}};
    if (puppy.owner && puppy.owner->delivered.isValid()) {
        home.done = puppy.owner->delivered <= today;
        // The delivery date is filled in even while it lies ahead, so done, not doneOn, tells
        // whether the puppy has left.
        home.doneOn = puppy.owner->delivered;
    }
    home.done = home.done || status == PuppyStatus::Sold || status == PuppyStatus::Staying || died;
    if (!died) steps.append(home);
    // Steps falling on the same day keep the order they were added in: worming, vaccination, going
    // home.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const ScheduledStep& a, const ScheduledStep& b) { return a.date < b.date; });
    return steps;
}

// Dates are not compared with the current day, so overdue steps are included, and come first when
// the list is in date order.
QList<ScheduledStep> stepsDue(const QList<ScheduledStep>& steps) {
    QList<ScheduledStep> due;
    for (const ScheduledStep& s : steps)
        if (!s.done) due << s;
    return due;
}

// A text that is no real date, such as 31/02/26, gives nothing, which callers must allow for.
std::optional<QDate> litterBirthDate(const QString& recordedDate, const QDate& today) {
    return dateOfRecordedText(recordedDate.trimmed(), today);
}

QString countsNote(int recorded, int males, int females, int recordedMales, int recordedFemales) {
    QStringList notes;
    // Too many puppies in all is told alone, as the notes by sex below require the total to fit.
    // With 3 males and 4 females noted, 8 recorded puppies give this note; 6 recorded with 4 males
    // give the one about males.
    if (recorded > males + females)
        notes << QStringLiteral("Hay %1 cachorros registrados y «Crías nacidas» dice %2 (%3 machos y %4 hembras).")
                     .arg(recorded)
                     .arg(males + females)
                     .arg(males)
                     .arg(females);
    if (recordedMales > males && recorded <= males + females)
        notes << QStringLiteral("Hay %1 machos registrados y «Crías nacidas» dice %2.").arg(recordedMales).arg(males);
    if (recordedFemales > females && recorded <= males + females)
        notes << QStringLiteral("Hay %1 hembras registradas y «Crías nacidas» dice %2.")
                     .arg(recordedFemales)
                     .arg(females);
    return notes.join(u' ');
}

}  // namespace velmora
