/*
 * Changes the puppies' file one request at a time. Each change copies the records held, edits the
 * copy and passes the whole list to save(), whose result it returns, so read() has to come first
 * for the existing records to be in that list. A puppy is found by its litter and id together, and
 * its weighings, treatments and owner carry the same pair. The functions at the end turn typed
 * text into the values and stored forms these changes work with.
 */
#include "breeding/puppybook.h"

#include <QRegularExpression>
#include <QSet>

namespace velmora {

namespace {

// The schedule answers with an empty litter and an empty id, so it never matches a puppy that has
// either.
bool samePuppy(const PuppyFileRecord& r, const QString& litter, const QString& id) {
    return litterOf(r) == litter && puppyOf(r) == id;
}

}  // namespace

IoResult PuppyBook::addPuppy(PuppyRecord puppy, QString* id) {
    int next = 1;
    // Counts the ids in every record of the litter, not just the puppies': with puppies 1 and 2
    // and a stray weighing of puppy 5, the new one gets 6 and does not inherit that weighing. An
    // id that is not a number counts as 0.
    for (const PuppyFileRecord& r : file_.records())
        if (litterOf(r) == puppy.litter) next = std::max(next, puppyOf(r).toInt() + 1);
    puppy.id = QString::number(next);
    QList<PuppyFileRecord> records = file_.records();
    records.append(puppy);
    const IoResult result = save(std::move(records));
    // The id is handed out only once the puppy is in the file; on failure *id stays as it was.
    if (result.ok() && id) *id = puppy.id;
    return result;
}

// Litter and id are what finds the record, so neither can be changed this way; moveLitter does
// that. The status is stored as given, without looking at the owner. With no match the records are
// saved unchanged.
IoResult PuppyBook::changePuppy(const PuppyRecord& puppy) {
    QList<PuppyFileRecord> records = file_.records();
    for (PuppyFileRecord& r : records)
        if (auto* p = std::get_if<PuppyRecord>(&r); p && p->litter == puppy.litter && p->id == puppy.id) {
            *p = puppy;
            break;
        }
    return save(std::move(records));
}

IoResult PuppyBook::removePuppy(const QString& litter, const QString& id) {
    QList<PuppyFileRecord> records = file_.records();
    records.removeIf([&](const PuppyFileRecord& r) { return samePuppy(r, litter, id); });
    return save(std::move(records));
}

IoResult PuppyBook::setWeighings(const QString& litter, const QDate& date, const QTime& time,
                                 const QMap<QString, int>& grams) {
    QList<PuppyFileRecord> records = file_.records();
    // Holds the weights not yet placed. take() removes an entry and gives 0 when it is gone, so a
    // second weighing of the same puppy at that moment is deleted: 430 and 440 on file with 450
    // given leave a single 450.
    QMap<QString, int> left = grams;
    for (qsizetype i = 0; i < records.size();) {
        auto* w = std::get_if<WeighingRecord>(&records[i]);
        // Tests `grams`, not `left`, so that such repeats are still recognised. Puppies not given
        // keep their weighings.
        if (w && w->litter == litter && w->date == date && w->time == time && grams.contains(w->puppy)) {
            const int g = left.take(w->puppy);
            if (g > 0) {
                w->grams = g;
            } else {
                records.removeAt(i);
                // The next record has slid into place i, so i must not advance.
                continue;
            }
        }
        ++i;
    }
    // What is left had no record at that moment; zeros are passed over, since the file takes no
    // weighing below 1 gram.
    for (auto it = left.cbegin(); it != left.cend(); ++it)
        if (it.value() > 0) records.append(WeighingRecord{litter, it.key(), date, time, it.value()});
    return save(std::move(records));
}

IoResult PuppyBook::removeWeighings(const QString& litter, const QDate& date, const QTime& time) {
    QList<PuppyFileRecord> records = file_.records();
    records.removeIf([&](const PuppyFileRecord& r) {
        const auto* w = std::get_if<WeighingRecord>(&r);
        return w && w->litter == litter && w->date == date && w->time == time;
    });
    return save(std::move(records));
}

IoResult PuppyBook::addTreatments(const QList<TreatmentRecord>& treatments) {
    QList<PuppyFileRecord> records = file_.records();
    for (const TreatmentRecord& t : treatments) records.append(t);
    return save(std::move(records));
}

IoResult PuppyBook::removeTreatment(const TreatmentRecord& treatment) {
    QList<PuppyFileRecord> records = file_.records();
    for (qsizetype i = 0; i < records.size(); ++i)
        if (const auto* t = std::get_if<TreatmentRecord>(&records[i]); t && *t == treatment) {
            records.removeAt(i);
            break;
        }
    return save(std::move(records));
}

IoResult PuppyBook::setOwner(const QString& litter, const QString& id, const std::optional<OwnerRecord>& owner,
                             const QDate& today) {
    QList<PuppyFileRecord> records = file_.records();
    qsizetype at = -1;
    for (qsizetype i = 0; i < records.size();) {
        const auto* o = std::get_if<OwnerRecord>(&records[i]);
        if (o && o->litter == litter && o->puppy == id) {
            // Remembers where the first owner record stood. Later removals all lie behind it, so
            // the place stays valid: in puppy, owner, puppy, owner it is 1, and the new owner goes
            // back between the two puppies.
            if (at < 0) at = i;
            records.removeAt(i);
            continue;
        }
        ++i;
    }
    for (PuppyFileRecord& r : records)
        if (auto* p = std::get_if<PuppyRecord>(&r); p && p->litter == litter && p->id == id) {
            // Status and owner go out in the same save, so the file does not hold one without the
            // other. Without an owner the status is worked out again too.
            p->status = statusWithOwner(p->status, owner, today);
            break;
        }
    if (owner) {
        OwnerRecord o = *owner;
        // The caller's litter and id in the owner record are overwritten by the puppy asked for.
        o.litter = litter;
        o.puppy = id;
        if (at >= 0) records.insert(at, o);
        else records.append(o);
    }
    return save(std::move(records));
}

IoResult PuppyBook::moveLitter(const QString& from, const QString& to) {
    QList<PuppyFileRecord> records = file_.records();
    if (from == to || from.isEmpty() || to.isEmpty()) return save(std::move(records));
    QSet<QString> taken;
    int next = 1;
    for (const PuppyFileRecord& r : records)
        if (litterOf(r) == to) {
            taken << puppyOf(r);
            next = std::max(next, puppyOf(r).toInt() + 1);
        }
    QMap<QString, QString> newId;  // the moved puppies' ids -> their ids in `to`
    // Gives each id of the moved litter one new id before any record is changed, including ids
    // that only a weighing or treatment names. With 1 and 2 in `to` and 1, 2 and 3 moving, 1
    // becomes 3, 2 becomes 4, and 3, now taken, becomes 5. No two puppies are merged.
    for (const PuppyFileRecord& r : records) {
        if (litterOf(r) != from || newId.contains(puppyOf(r))) continue;
        QString id = puppyOf(r);
        const QString was = id;
        if (taken.contains(id)) {
            while (taken.contains(QString::number(next))) ++next;
            id = QString::number(next);
        }
        taken << id;
        newId.insert(was, id);
    }
    for (PuppyFileRecord& r : records)
        std::visit(
            [&](auto& record) {
                // The schedule has no litter and is passed over. A puppy's own record has `id`
                // where the others have `puppy`, hence the second test.
                if constexpr (requires { record.litter; }) {
                    if (record.litter != from) return;
                    record.litter = to;
                    if constexpr (requires { record.puppy; }) record.puppy = newId.value(record.puppy);
                    else record.id = newId.value(record.id);
                }
            },
            r);
    return save(std::move(records));
}

IoResult PuppyBook::setSchedule(const ScheduleRecord& schedule) {
    QList<PuppyFileRecord> records = file_.records();
    bool placed = false;
    for (qsizetype i = 0; i < records.size();) {
        // The first schedule is replaced where it stands and any further one removed, so just one
        // remains. The weeks are not checked here; they must keep the file's rules or the next
        // read rejects them.
        if (std::holds_alternative<ScheduleRecord>(records[i])) {
            if (placed) {
                records.removeAt(i);
                continue;
            }
            records[i] = schedule;
            placed = true;
        }
        ++i;
    }
    if (!placed) records.prepend(schedule);
    return save(std::move(records));
}

QString PuppyBook::storedLine(const QString& typed) {
    QString line = typed;
    // Each value takes one line of the file, so a break left inside would push the fields after it
    // out of place. A CR LF becomes a single blank.
    line.replace(QRegularExpression(QStringLiteral("[\\r\\n]+")), QStringLiteral(" "));
    return line.trimmed();
}

QString PuppyBook::storedNotes(const QString& typed) {
    QString text = typed;
    // CR LF has to go first: turning lone CRs into LF before it would make two breaks of one. All
    // breaks are LF by the last step, which then writes each as CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text.trimmed().replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

// The 0 for an empty text is what setWeighings takes as a removal. It treats -1 the same way, so a
// caller must stop at -1 before passing it on. A typed "0" gives -1.
int gramsTyped(const QString& typed) {
    QString text = typed.trimmed();
    if (text.endsWith(u'g', Qt::CaseInsensitive)) text.chop(1);
    text = text.trimmed();
    if (text.isEmpty()) return 0;
    // "1.250" is a thousand two hundred and fifty grams.
    static const QRegularExpression thousands(QStringLiteral("^\\d{1,2}[.]\\d{3}$"));
    // Only one or two digits before the point and three after count as thousands: "12.500" is
    // 12500, while "1.25" keeps its point and fails as a number.
    if (thousands.match(text).hasMatch()) text.remove(u'.');
    bool ok = false;
    const int grams = text.toInt(&ok);
    // toInt would accept a leading plus sign, so it is refused separately.
    if (!ok || grams < 1 || grams > kMostGrams || text.startsWith(u'+')) return -1;
    return grams;
}

// "20h" becomes "20" and then "20:00", "08.30" becomes "08:30"; timeOfText then checks the ranges.
QTime timeTyped(const QString& typed) {
    QString text = typed.trimmed().toLower();
    if (text.endsWith(u'h')) text.chop(1);
    text.replace(u'.', u':');
    if (!text.contains(u':')) text += QStringLiteral(":00");
    return timeOfText(text);
}

}  // namespace velmora
