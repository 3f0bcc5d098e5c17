/*
 * Turns the puppies' records and the birth dates of the born litters into agenda items for a given
 * day. agendaItems walks the litters; for each it gathers, puppy by puppy, the schedule steps
 * still due and the names of those that may go home, and adds deliveries as it meets them. The
 * grouped items are made only after the litter's last puppy, since each one names all the puppies
 * it is for. The list text as stored ties records, dates and items together.
 */
#include "breeding/puppiesagenda.h"

#include <QMap>
#include <QStringList>

#include "breeding/breedingagenda.h"
#include "breeding/fulldates.h"
#include "breeding/puppies.h"
#include "store/litterfile.h"

namespace velmora {

namespace {

// The values run on from 20, so HomeRank is 21, VaccinationRank 22 and WormingRank 23; a name put
// in between shifts those after it.
enum Rank { DeliveryRank = 20, HomeRank, VaccinationRank, WormingRank };

AgendaItem item(const QDate& date, const QString& title, const QString& detail, const QString& uid,
                const QString& litter, const QString& puppy, bool stays, int rank) {
    AgendaItem i;
    i.date = date;
    i.title = title;
    i.detail = detail;
    i.category = QStringLiteral("Cachorros");
    i.uid = uid;
    i.origin = AgendaOrigin{kPuppiesWindow, litter, puppy};
    i.staysUntilDone = stays;
    i.rank = rank;
    return i;
}

// With an owner the saved status is worked out again for `today`, because the owner's dates can
// move it after it was last saved. Reserved and staying puppies still count as in care.
bool inKennelCare(const Puppy& p, const QDate& today) {
    const PuppyStatus status = p.owner ? statusWithOwner(p.record.status, p.owner, today) : p.record.status;
    return status != PuppyStatus::Died && status != PuppyStatus::Sold;
}

}  // namespace

// Runs of blanks become one and the ends are trimmed. The result is for titles only: lookups, uids
// and origins need the padded text, which would no longer match once shortened.
QString shownLitter(const QString& listText) { return listText.simplified(); }

QList<BornLitterDate> bornLitterDatesOf(const QString& text, const QDate& today) {
    LitterFile file(bornLitterLayout(), DataFolder());
    (void)file.loadFromText(text);
    QList<BornLitterDate> litters;
    for (int r = 0; r < file.recordCount(); ++r)
        if (const std::optional<QDate> birth =
                dateOfRecordedText(file.values(r).value(BornLitterRecord::birthDate).trimmed(), today))
            litters.append(BornLitterDate{file.listText(r), *birth});
    return litters;
}

QList<AgendaItem> PuppiesAgenda::agendaItems(const QDate& today) const {
    QList<AgendaItem> items;
    const ScheduleRecord schedule = scheduleOf(records_);
    const QStringList named = littersOf(records_);
    for (const BornLitterDate& born : litters_) {
        // A litter that no puppy record names has nothing to put on the agenda.
        if (!named.contains(born.listText)) continue;
        const LitterPuppies litter = litterPuppiesOf(records_, born.listText);
        const QString shown = shownLitter(born.listText);
        // Each step of the schedule, with the puppies it is still due for.
        struct Due {
            ScheduledStep step;
            QStringList puppies;
        };
        // The kind belongs in the key because the first worming and the first vaccination share
        // the ordinal 1. The map is sorted, so items come out by kind and then by ordinal.
        QMap<std::pair<int, int>, Due> due;  // (kind, ordinal)
        QStringList goingHome;
        for (const Puppy& p : litter.puppies) {
            if (!inKennelCare(p, today)) continue;
            for (const ScheduledStep& s : stepsDue(scheduleFor(p, schedule, born.birth, today))) {
                if (s.kind == ScheduledStep::GoingHome) {
                    goingHome << puppyLabel(p.record);
                    continue;
                }
                Due& d = due[{int(s.kind), s.ordinal}];
                // Each puppy overwrites the step of the one before; all of a litter are scheduled
                // from the same birth date and schedule.
                d.step = s;
                d.puppies << puppyLabel(p.record);
            }
            // A delivery dated today still counts, provided the care test above kept the puppy.
            // The uid uses the puppy's id, so a new name changes the title but not the uid.
            if (p.owner && p.owner->delivered.isValid() && p.owner->delivered >= today)
                items.append(item(p.owner->delivered,
                                  QStringLiteral("Entrega de %1 (%2) a %3").arg(puppyLabel(p.record), shown, p.owner->name),
                                  QStringLiteral("Entrega acordada con %1%2.")
                                      .arg(p.owner->name, p.owner->phone.isEmpty()
                                                              ? QString()
                                                              : QStringLiteral(", teléfono %1").arg(p.owner->phone)),
                                  agendaUid(QStringLiteral("cachorro-entrega"), {born.listText, p.record.id}),
                                  born.listText, p.record.id, false, DeliveryRank));
        }
        for (const Due& d : due) {
            const bool worming = d.step.kind == ScheduledStep::Worming;
            // The week goes in first and the two texts in one arg() call, so a "%1" inside a
            // puppy's name is not taken for a place to fill.
            items.append(item(d.step.date,
                              QStringLiteral("%1 de la camada %2")
                                  .arg(worming ? QStringLiteral("%1 desparasitación").arg(QStringLiteral("%1.ª").arg(d.step.ordinal))
                                               : QStringLiteral("%1 vacuna").arg(QStringLiteral("%1.ª").arg(d.step.ordinal)),
                                       shown),
                              QStringLiteral("A las %1 semanas de edad (nacidos el %2). Pendiente para: %3.")
                                  .arg(d.step.week)
                                  .arg(fullDateText(born.birth), d.puppies.join(QStringLiteral(", "))),
                              agendaUid(worming ? QStringLiteral("cachorros-desparasitacion")
                                                : QStringLiteral("cachorros-vacuna"),
                                        {born.listText, QString::number(d.step.ordinal)}),
                              born.listText, QString(), true, worming ? WormingRank : VaccinationRank));
        }
        if (!goingHome.isEmpty()) {
            // With a home week of 8 this is the birth date plus 56 days: born on 1 March, home
            // from 26 April.
            const QDate home = born.birth.addDays(7 * schedule.homeWeek);
            items.append(item(home, QStringLiteral("Los cachorros de la camada %1 pueden irse a casa").arg(shown),
                              QStringLiteral("Desde las %1 semanas de edad. Aún en el criadero: %2.")
                                  .arg(schedule.homeWeek)
                                  .arg(goingHome.join(QStringLiteral(", "))),
                              agendaUid(QStringLiteral("cachorros-a-casa"), {born.listText}), born.listText, QString(),
                              false, HomeRank));
        }
    }
    return items;
}

}  // namespace velmora
