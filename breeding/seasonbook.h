#pragma once
// The seasons as the seasons window changes them: "Celos.dat" read once, and
// each change written at once (the whole file, safely; another program's
// change never written over), the book then holding what the file holds.
// Also the rules a date must keep before it is recorded.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "breeding/seasonfile.h"
#include "breeding/seasons.h"

namespace velmora {

class SeasonBook {
public:
    explicit SeasonBook(DataFolder folder) : file_(std::move(folder)) {}

    IoResult read();
    const SeasonFile& file() const { return file_; }
    bool isReadOnly() const { return file_.isReadOnly(); }
    const IoResult& problem() const { return file_.problem(); }

    QList<Season> seasons() const { return velmora::seasonsOf(file_.records()); }
    QList<Season> seasonsOf(const QString& female) const;
    std::optional<Season> season(const QString& id) const;

    // Each writes the file and, only when that worked, holds the change.
    // A new season gets an id of its own, returned in *id.
    IoResult addSeason(const QString& female, const QDate& start, const QString& notes, QString* id);
    IoResult changeSeason(const QString& id, const QDate& start, const QString& notes);
    // Removes the season and every record naming it.
    IoResult removeSeason(const QString& id);
    // Closes it with a born litter's list text, or kClosedWithoutLitter; an
    // empty text opens it again.
    IoResult closeSeason(const QString& id, const QString& closing);
    IoResult add(const BreedingRecord& record);
    // Removes the first record equal to this one.
    IoResult remove(const BreedingRecord& record);

    // The stored form of a name typed for a female or a sire: one line,
    // blanks around it dropped, upper case.
    static QString storedName(const QString& typed);
    // The stored form of notes: line breaks as CR LF, blanks around dropped.
    static QString storedNotes(const QString& typed);

private:
    IoResult save(QList<BreedingRecord> records);
    QString newId() const;

    SeasonFile file_;
};

// Why a date cannot be recorded, in Spanish; empty when it can.
// The start of a season: not after today, not before the female's birth.
QString seasonStartProblem(const QDate& start, const QDate& today, const std::optional<QDate>& birth);
// A test or a check: within the season, from its start to today. A mating:
// from the season's start on, also a day to come (a mating arranged).
enum class SeasonEvent { Test, Mating, Check };
QString seasonEventProblem(SeasonEvent event, const QDate& date, const Season& season, const QDate& today);

}  // namespace velmora
