/*
 * Edits the breeding records held by the season file and checks dates before they are recorded.
 * Each change follows one path: copy the whole record list, alter the copy, and pass it to save,
 * whose result goes back to the caller; the held list is not edited in place. Queries rebuild the
 * seasons from the records on each call, so there is no second copy to keep in step. The two
 * problem functions stand apart from the book: the methods here do not call them, so a caller must
 * ask them first.
 */
#include "breeding/seasonbook.h"

#include <QRandomGenerator>
#include <QSet>

#include "breeding/fulldates.h"
#include "store/uppercase.h"

namespace velmora {

IoResult SeasonBook::read() { return file_.read(); }

QList<Season> SeasonBook::seasonsOf(const QString& female) const { return seasonsOfFemale(seasons(), female); }

std::optional<Season> SeasonBook::season(const QString& id) const {
    for (const Season& s : seasons())
        if (s.id() == id) return s;
    return std::nullopt;
}

IoResult SeasonBook::save(QList<BreedingRecord> records) { return file_.save(std::move(records)); }

// Ids are gathered from every record, not only from seasons: a test left without its season still
// blocks its id, or a new season would adopt it. A draw that is already taken is simply repeated.
QString SeasonBook::newId() const {
    QSet<QString> taken;
    for (const BreedingRecord& r : file_.records()) taken.insert(seasonIdOf(r));
    for (;;) {
        // The mask keeps 40 bits, which is ten hex digits, and short values are padded with zeros:
        // 0x1f gives "C000000001F".
        const QString id = QStringLiteral("C%1").arg(QRandomGenerator::global()->generate64() & 0xffffffffffULL, 10, 16,
                                                     QChar(u'0'))
                               .toUpper();
        if (!taken.contains(id)) return id;
    }
}

IoResult SeasonBook::addSeason(const QString& female, const QDate& start, const QString& notes, QString* id) {
    const QString made = newId();
    QList<BreedingRecord> records = file_.records();
    records.append(SeasonRecord{made, female, start, QString(), notes});
    const IoResult result = save(std::move(records));
    // The id is handed out only after the write worked, and a caller that does not want it may
    // pass null.
    if (result.ok() && id) *id = made;
    return result;
}

IoResult SeasonBook::changeSeason(const QString& id, const QDate& start, const QString& notes) {
    QList<BreedingRecord> records = file_.records();
    // Only the first season with this id changes, the same one seasonsOf shows. Its female and
    // closing stay as they are. When no season has the id, the list is still written, unchanged.
    for (BreedingRecord& r : records)
        if (auto* s = std::get_if<SeasonRecord>(&r); s && s->id == id) {
            s->start = start;
            s->notes = notes;
            break;
        }
    return save(std::move(records));
}

IoResult SeasonBook::removeSeason(const QString& id) {
    QList<BreedingRecord> records = file_.records();
    records.removeIf([&id](const BreedingRecord& r) { return seasonIdOf(r) == id; });
    return save(std::move(records));
}

IoResult SeasonBook::closeSeason(const QString& id, const QString& closing) {
    QList<BreedingRecord> records = file_.records();
    for (BreedingRecord& r : records)
        if (auto* s = std::get_if<SeasonRecord>(&r); s && s->id == id) {
            s->closing = closing;
            break;
        }
    return save(std::move(records));
}

IoResult SeasonBook::add(const BreedingRecord& record) {
    QList<BreedingRecord> records = file_.records();
    records.append(record);
    return save(std::move(records));
}

IoResult SeasonBook::remove(const BreedingRecord& record) {
    QList<BreedingRecord> records = file_.records();
    // Equality covers every field, so of two identical records only the earlier one goes.
    const qsizetype at = records.indexOf(record);
    if (at >= 0) records.removeAt(at);
    return save(std::move(records));
}

// simplified() also shrinks blanks inside the name: "  luna   bella " is stored as "LUNA BELLA".
QString SeasonBook::storedName(const QString& typed) { return storedUpperCase(typed.simplified()); }

QString SeasonBook::storedNotes(const QString& typed) {
    QString text = typed.trimmed();
    // All breaks become a single LF first and CR LF last. Without this first step the CR and the
    // LF of one break would each turn into a break of their own.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

QString seasonStartProblem(const QDate& start, const QDate& today, const std::optional<QDate>& birth) {
    if (start > today)
        return QStringLiteral("El celo no puede empezar después de hoy (%1).").arg(fullDateText(today));
    if (birth && start < *birth)
        return QStringLiteral("El celo no puede empezar antes del nacimiento de la hembra (%1).").arg(fullDateText(*birth));
    return {};
}

QString seasonEventProblem(SeasonEvent event, const QDate& date, const Season& season, const QDate& today) {
    const QString what = event == SeasonEvent::Test     ? QStringLiteral("La prueba de progesterona")
                         : event == SeasonEvent::Mating ? QStringLiteral("La cubrición")
                                                        : QStringLiteral("El diagnóstico");
    if (date < season.start())
        return QStringLiteral("%1 no puede ser anterior al inicio del celo (%2).").arg(what, fullDateText(season.start()));
    // Both limits are inclusive: an event on the season's first day or today passes.
    if (event != SeasonEvent::Mating && date > today)
        return QStringLiteral("%1 no puede tener una fecha posterior a hoy (%2).").arg(what, fullDateText(today));
    return {};
}

}  // namespace velmora
