#pragma once
// The rules of a litter's puppies, apart from any window: the litter as its
// records make it, how an owner moves a puppy's status, the weight rules that
// mark a puppy needing attention, the growth lines, and the schedule of
// treatments reckoned from the birth date.
//
// Weight rules (for a puppy that is alive):
// - it lost weight: its latest weighing is lighter than the one before it;
// - it has not doubled its birth weight by day 10: ten days or more after
//   birth, no weighing up to day 10 reached twice the birth weight, and no
//   later weighing has reached it since;
// - a first weighing is missing: neither a birth weight nor a weighing on the
//   day of birth, so the doubling cannot be judged. The birth weight is the
//   one recorded with the puppy, or else its weighing of the day of birth.
// Each mark comes with a Spanish sentence saying why.
//
// Status: an owner with a delivery date on or before today makes the puppy
// sold ("Vendido"); an owner otherwise reserves it ("Reservado"); taking the
// owner away gives a reserved or sold puppy back to the kennel ("En el
// criadero"). A puppy that died stays so; one that stays at the kennel
// ("Se queda") stays so until an owner is given.
//
// Schedule: each worming and vaccination is due the day the puppy is that many
// weeks old (birth date plus 7 × weeks days); going home from the home week on.
// The recorded treatments of a kind, in date order, mark the due ones of that
// kind done in order: the second worming recorded is the second one done,
// whenever it was given.
#include <QDate>
#include <QList>
#include <QPointF>
#include <QString>
#include <optional>

#include "breeding/puppyfile.h"

namespace velmora {

// A puppy with its records, in date order.
struct Puppy {
    PuppyRecord record;
    QList<WeighingRecord> weighings;    // by date and time
    QList<TreatmentRecord> treatments;  // by date
    std::optional<OwnerRecord> owner;   // the first of the file for this puppy
};

// What the file holds of one born litter, its puppies in file order.
struct LitterPuppies {
    QString litter;
    QList<Puppy> puppies;
    const Puppy* find(const QString& id) const;
};
LitterPuppies litterPuppiesOf(const QList<PuppyFileRecord>& records, const QString& litter);
// The litters the file names, in the order of their first record.
QStringList littersOf(const QList<PuppyFileRecord>& records);
// The litters the file names that are not among these list texts (a born
// litter whose description was changed, or that was deleted), in the order of
// their first record.
QStringList littersNotListed(const QList<PuppyFileRecord>& records, const QStringList& listed);
// The kennel's schedule: the file's, or kDefaultSchedule.
ScheduleRecord scheduleOf(const QList<PuppyFileRecord>& records);

// The status a puppy has with this owner (or none) on that day.
PuppyStatus statusWithOwner(PuppyStatus status, const std::optional<OwnerRecord>& owner, const QDate& today);

// A weighing's age: days since birth, with the hour as a fraction of a day.
double ageInDays(const QDate& birth, const QDate& date, const QTime& time);

struct WeightMark {
    enum Kind { Loss, NotDoubled, FirstMissing };
    Kind kind = Loss;
    double day = 0;  // where on the chart (days since birth); 0 for a first weighing missing
    int grams = 0;
    QString reason;  // Spanish, one sentence
};
// The marks of a puppy born on `birth`, on the day `today`; none for a puppy that died.
QList<WeightMark> weightMarks(const Puppy& puppy, const QDate& birth, const QDate& today);
// The birth weight the rules use: the recorded one, or the weighing of the day of birth; 0 when none.
int baseWeight(const Puppy& puppy, const QDate& birth);
// The marks' reasons joined, one per line.
QString markReasons(const QList<WeightMark>& marks);

// A puppy's line on the growth chart, and the litter's mean.
struct GrowthLine {
    QString puppy;  // the puppy's id; empty for the mean
    QString label;  // its name, or "Media de la camada"
    unsigned rgb = 0;
    QList<QPointF> points;  // x: days since birth, y: grams
    QList<WeightMark> marks;
};
struct GrowthChart {
    QList<GrowthLine> puppies;
    GrowthLine mean;  // one point per weighing time: the mean of the puppies weighed then
    double lastDay = 0;
    int heaviest = 0;
};
// The birth weight counts as a point at day 0 where no weighing of the day of birth is recorded.
GrowthChart growthChartOf(const LitterPuppies& litter, const QDate& birth, const QDate& today);
// The name a puppy goes by: its name, or its collar's colour ("Collar rojo"), or "Cachorro 3".
QString puppyLabel(const PuppyRecord& puppy);

// One step of the schedule for a puppy.
struct ScheduledStep {
    enum Kind { Worming, Vaccination, GoingHome };
    Kind kind = Worming;
    int week = 0;
    int ordinal = 1;  // the first, second... of its kind
    QDate date;
    bool done = false;
    QDate doneOn;  // the treatment that did it, or the delivery
    QString title() const;  // "2.ª desparasitación (2 semanas)"
};
// The steps for a puppy born on `birth`. Going home is done once the puppy
// is sold, stays, died or has a delivery date; a puppy that died has no
// treatment due (its steps are all done or dropped).
QList<ScheduledStep> scheduleFor(const Puppy& puppy, const ScheduleRecord& schedule, const QDate& birth,
                                 const QDate& today);
// The steps not done, from the first one due.
QList<ScheduledStep> stepsDue(const QList<ScheduledStep>& steps);

// The born litter's birth date (dd/mm/yy as that file keeps it) as a full date.
std::optional<QDate> litterBirthDate(const QString& recordedDate, const QDate& today);

// How many puppies the born litter's counts give, and what to tell when the
// puppies recorded pass them (empty while they do not).
QString countsNote(int recorded, int males, int females, int recordedMales, int recordedFemales);

}  // namespace velmora
