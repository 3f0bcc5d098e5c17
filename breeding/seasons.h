#pragma once
// The seasons of the kennel's females as "Celos.dat" holds them, and what is
// predicted from them: the next season, the day of ovulation, the whelping
// date with its window, and the milestones of a pregnancy. Each prediction
// says in Spanish how it was reached, for the window to show beside it.
//
// The rules:
// - Next season: the last start plus the female's own mean interval (the
//   days from her first recorded start to her last, over the intervals
//   between them, rounded to a day) once she has two seasons or more
//   recorded; with one, six months after it; with none, no prediction. A
//   season not begun more than a month (a calendar month) after the expected
//   day is flagged as overdue.
// - Ovulation is placed by the progesterone tests of the season: on the day
//   of the first test at or above 5 ng/ml, when the test before it is below
//   5 ng/ml and at most 4 days earlier. A first test already at 5 ng/ml or
//   more (the rise came before the tests), or a gap of more than 4 days
//   before the rise, places nothing.
// - Whelping: 63 days after ovulation when the tests place it, else 63 days
//   after the first mating; the window runs from 58 days after the first
//   mating to 68 days after the last. Without a mating nothing is predicted.
// - The days of the pregnancy are counted from the same day the whelping
//   date is (the ovulation, or the first mating): ultrasound from day 25 to
//   day 30, radiograph from day 55, the whelping box ready by day 58.
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "breeding/seasonfile.h"

namespace velmora {

inline constexpr int kOvulationHundredths = 500;  // 5 ng/ml
inline constexpr int kMostDaysBeforeRise = 4;
inline constexpr int kGestationDays = 63;
inline constexpr int kEarliestWhelpingDays = 58;  // after the first mating
inline constexpr int kLatestWhelpingDays = 68;    // after the last mating
inline constexpr int kDefaultSeasonMonths = 6;
inline constexpr int kUltrasoundFromDay = 25;
inline constexpr int kUltrasoundToDay = 30;
inline constexpr int kRadiographFromDay = 55;
inline constexpr int kWhelpingBoxByDay = 58;

// One season with everything recorded for it, each list in date order.
struct Season {
    SeasonRecord record;
    QList<ProgesteroneRecord> tests;
    QList<MatingRecord> matings;
    QList<PregnancyCheckRecord> checks;

    const QString& id() const { return record.id; }
    const QString& female() const { return record.female; }
    const QDate& start() const { return record.start; }
    bool isOpen() const { return record.closing.isEmpty(); }
    // The born litter's list text it was closed with; empty when none.
    QString litter() const;
    // The result of the latest pregnancy check, when there is one.
    std::optional<CheckResult> lastResult() const;
    bool hasCheckBy(CheckMethod method) const;
};

inline const QString kClosedWithoutLitter = QStringLiteral("-");

// The seasons the records make, in file order of their CELO records, each
// with the records naming it. Records naming no season are left out.
QList<Season> seasonsOf(const QList<BreedingRecord>& records);
// One female's seasons, in order of their start (names compared exactly).
QList<Season> seasonsOfFemale(const QList<Season>& seasons, const QString& female);
// The names of the females that have seasons, in alphabetical order.
QStringList femalesWithSeasons(const QList<Season>& seasons);

// A mating of a dam, as the breeding rules look at her matings.
struct DamMating {
    QString seasonId;
    QDate seasonStart;
    QDate date;
    QString sire;
    MatingMethod method = MatingMethod::Natural;
};
// Every mating recorded for the dam, in date order.
QList<DamMating> matingsOfDam(const QList<Season>& seasons, const QString& dam);

// A mating about to be recorded, for checks made before it is saved.
struct MatingProposal {
    QString dam;
    QString seasonId;  // empty for a season not yet saved
    QDate date;
    QString sire;
    MatingMethod method = MatingMethod::Natural;
};
// A check of a proposed mating: a warning in Spanish for the user to read
// and accept or not; empty when there is nothing to say.
using MatingCheck = std::function<QString(const MatingProposal&)>;

struct NextSeason {
    std::optional<QDate> expected;
    int recordedSeasons = 0;
    int meanIntervalDays = 0;  // 0 when the six months apply
    bool overdue = false;      // more than a month past the expected day
    int daysLate = 0;          // days past the expected day (0 when not yet due)
    QString how;
};
// From the starts of a female's seasons (any order; a day given twice counts once).
NextSeason predictNextSeason(QList<QDate> starts, const QDate& today);

struct Ovulation {
    std::optional<QDate> date;
    QString how;  // what placed it, or why the tests place nothing
};
Ovulation placeOvulation(const QList<ProgesteroneRecord>& tests);

struct Milestone {
    enum Kind { Ultrasound, Radiograph, WhelpingBox };
    Kind kind = Ultrasound;
    int fromDay = 0;
    int toDay = 0;  // equal to fromDay for one day
    QDate from;
    QDate to;
    QString name;  // "Ecografía (días 25 a 30)"
};

struct Whelping {
    bool predicted = false;
    bool fromOvulation = false;
    QDate base;  // day 0 of the pregnancy: the ovulation or the first mating
    QDate due;
    QDate windowStart;
    QDate windowEnd;
    Ovulation ovulation;
    QList<Milestone> milestones;
    QString how;
};
Whelping predictWhelping(const Season& season);

// A short Spanish line for a list of seasons: "Celo del 03/01/2026: cubierta por REX; abierto".
QString seasonSummary(const Season& season);

}  // namespace velmora
