#pragma once
// The puppies as the puppies' window changes them: "Cachorros.dat" read once,
// and each change written at once (the whole file, safely; another program's
// change never written over), the book then holding what the file holds.
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

#include "breeding/puppies.h"
#include "breeding/puppyfile.h"

namespace velmora {

class PuppyBook {
public:
    explicit PuppyBook(DataFolder folder) : file_(std::move(folder)) {}

    IoResult read() { return file_.read(); }
    const PuppyFile& file() const { return file_; }
    bool isReadOnly() const { return file_.isReadOnly(); }
    const IoResult& problem() const { return file_.problem(); }

    LitterPuppies litter(const QString& litter) const { return litterPuppiesOf(file_.records(), litter); }
    ScheduleRecord schedule() const { return scheduleOf(file_.records()); }

    // Each writes the file and, only when that worked, holds the change.
    // A new puppy gets the next number of its litter as its id, returned in *id.
    IoResult addPuppy(PuppyRecord puppy, QString* id);
    // The puppy of the same litter and id takes these values.
    IoResult changePuppy(const PuppyRecord& puppy);
    // Removes the puppy and every record naming it.
    IoResult removePuppy(const QString& litter, const QString& id);
    // The weighing of that moment for each puppy given: its grams in place of
    // any it had then; 0 takes the puppy's weighing of that moment away.
    IoResult setWeighings(const QString& litter, const QDate& date, const QTime& time, const QMap<QString, int>& grams);
    // Every weighing of the litter at that moment.
    IoResult removeWeighings(const QString& litter, const QDate& date, const QTime& time);
    // Treatments (one per puppy treated), written together.
    IoResult addTreatments(const QList<TreatmentRecord>& treatments);
    // Removes the first treatment equal to this one.
    IoResult removeTreatment(const TreatmentRecord& treatment);
    // The puppy's new owner (none: taken away); its status follows on that day.
    IoResult setOwner(const QString& litter, const QString& id, const std::optional<OwnerRecord>& owner,
                      const QDate& today);
    // Every record of the litter `from` (its puppies, weighings, treatments
    // and owners) passes to the litter `to`. A puppy whose id `to` already
    // uses gets the next free one there, its records with it.
    IoResult moveLitter(const QString& from, const QString& to);
    // The kennel's schedule, in place of the one before.
    IoResult setSchedule(const ScheduleRecord& schedule);

    // The stored form of a line typed: one line, blanks around it dropped.
    static QString storedLine(const QString& typed);
    // The stored form of notes: line breaks as CR LF, blanks around dropped.
    static QString storedNotes(const QString& typed);

private:
    IoResult save(QList<PuppyFileRecord> records) { return file_.save(std::move(records)); }

    PuppyFile file_;
};

// Grams typed ("450", "450 g", "1.250"): the number, 0 for an empty text, -1 for no weight.
int gramsTyped(const QString& text);
// A time typed ("8:30", "08.30", "20h"): the time, or an invalid one.
QTime timeTyped(const QString& text);

}  // namespace velmora
