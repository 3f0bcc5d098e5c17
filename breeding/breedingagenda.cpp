/*
 * Works out the agenda items that seasons and planned litters give rise to, and assembles the
 * kennel's sources from its data files. SeasonsAgenda first goes through the females, predicting
 * the next season and adding the items of open pregnancies, and keeps the predictions by name; the
 * planned litters are then dated from those predictions, so that order matters. readKennelAgenda
 * loads the files and builds the sources, whose items are computed later, when agendaItems is
 * called with a day.
 */
#include "breeding/breedingagenda.h"

#include <QCryptographicHash>
#include <QHash>
#include <algorithm>
#include <map>

#include "breeding/fulldates.h"
#include "breeding/puppiesagenda.h"
#include "store/filenames.h"
#include "store/litterfile.h"

namespace velmora {

namespace {

// The order here is the order within a day, since buildAgenda puts lower ranks first. A predicted
// season (6) therefore comes before the planned mating (7) that shares its date.
enum Rank { WhelpingRank, WindowRank, BoxRank, RadiographRank, UltrasoundRank, MatingRank, SeasonRank, PlannedRank };

// Leaves `until` unset, which makes a one-day item; callers with a window set it afterwards. A
// null season leaves the origin's detail empty, for items about a season that does not exist yet.
AgendaItem item(const QDate& date, const QString& title, const QString& detail, const QString& category,
                const QString& uid, const Season* season, const QString& female, bool stays, int rank) {
    AgendaItem i;
    i.date = date;
    i.title = title;
    i.detail = detail;
    i.category = category;
    i.uid = uid;
    i.origin = AgendaOrigin{kSeasonsWindow, female, season ? season->id() : QString()};
    i.staysUntilDone = stays;
    i.rank = rank;
    return i;
}

// The items of one open season that no check found empty.
void addPregnancy(const Season& season, const QDate& today, QList<AgendaItem>* items) {
    // Matings to come are added before the whelping prediction is looked at, so they appear even
    // when nothing can be predicted. They do not stay until done: the day after, they drop off the
    // agenda.
    for (const MatingRecord& m : season.matings)
        if (m.date >= today)
            items->append(item(m.date, QStringLiteral("Cubrición de %1 con %2").arg(season.female(), m.sire),
                               QStringLiteral("%1, en el celo del %2.")
                                   .arg(methodName(m.method), fullDateText(season.start())),
                               QStringLiteral("Cubrición"),
                               agendaUid(QStringLiteral("cubricion"), {season.id(), fullDateText(m.date), m.sire}),
                               &season, season.female(), false, MatingRank));
    const Whelping w = predictWhelping(season);
    if (!w.predicted) return;
    const QString& female = season.female();
    // Both forms are worded to follow "contado desde" in the details below.
    const QString base = w.fromOvulation ? QStringLiteral("la ovulación del %1").arg(fullDateText(w.base))
                                         : QStringLiteral("la primera cubrición, el %1").arg(fullDateText(w.base));
    for (const Milestone& m : w.milestones) {
        // Any recorded check settles the scan, whatever its method, while the radiograph is
        // settled only by a check made by radiograph.
        if (m.kind == Milestone::Ultrasound && !season.checks.isEmpty()) continue;
        if (m.kind == Milestone::Radiograph && season.hasCheckBy(CheckMethod::Radiograph)) continue;
        QString title, detail, uid;
        int rank = 0;
        bool stays = false;
        // Only the ultrasound sets `stays`, so once its window has passed it moves to overdue; the
        // radiograph and the box are dropped by buildAgenda instead.
        switch (m.kind) {
        case Milestone::Ultrasound:
            title = QStringLiteral("Ecografía de %1").arg(female);
            detail = QStringLiteral("Días %1 a %2 de la gestación, del %3 al %4, contados desde %5.")
                         .arg(m.fromDay)
                         .arg(m.toDay)
                         .arg(fullDateText(m.from), fullDateText(m.to), base);
            uid = agendaUid(QStringLiteral("ecografia"), {season.id()});
            rank = UltrasoundRank;
            stays = true;  // until a pregnancy check is recorded
            break;
        case Milestone::Radiograph:
            title = QStringLiteral("Radiografía de %1").arg(female);
            detail = QStringLiteral("Desde el día %1 de la gestación, contado desde %2, para contar los cachorros.")
                         .arg(m.fromDay)
                         .arg(base);
            uid = agendaUid(QStringLiteral("radiografia"), {season.id()});
            rank = RadiographRank;
            break;
        case Milestone::WhelpingBox:
            title = QStringLiteral("Paridera lista para %1").arg(female);
            detail = QStringLiteral("Día %1 de la gestación, contado desde %2.").arg(m.fromDay).arg(base);
            uid = agendaUid(QStringLiteral("paridera"), {season.id()});
            rank = BoxRank;
            break;
        }
        // Once the whelping is due, only the whelping is.
        if (m.kind == Milestone::Ultrasound && today > w.due) continue;
        AgendaItem milestone = item(m.from, title, detail, QStringLiteral("Gestación"), uid, &season, female, stays, rank);
        // A milestone of a single day keeps `until` null, and lastDay() then falls back to its
        // date.
        if (m.to > m.from) milestone.until = m.to;
        items->append(milestone);
    }
    // The window and the whelping are separate items with separate uids. The window is a reminder
    // that vanishes after its end, while the whelping stays until the season is closed or its last
    // check is negative.
    items->append(item(w.windowStart, QStringLiteral("Ventana de parto de %1").arg(female),
                       QStringLiteral("Del %1 al %2; parto previsto el %3.")
                           .arg(fullDateText(w.windowStart), fullDateText(w.windowEnd), fullDateText(w.due)),
                       QStringLiteral("Parto"), agendaUid(QStringLiteral("ventana-parto"), {season.id()}), &season,
                       female, false, WindowRank));
    // Changes the item appended just above, so nothing may be appended in between.
    items->last().until = w.windowEnd;
    items->append(item(w.due, QStringLiteral("Parto previsto de %1").arg(female), w.how, QStringLiteral("Parto"),
                       agendaUid(QStringLiteral("parto"), {season.id()}), &season, female, true, WhelpingRank));
    // Keeps the whelping from being overdue before its window ends. Due on the 10th with a window
    // to the 13th, it is still in the present week on the 12th and reads "(desde ayer)" on the
    // 14th.
    if (w.windowEnd > w.due) items->last().until = w.windowEnd;
}

}  // namespace

// The parts are joined with line feeds, so their order and their boundaries count, and the SHA-1
// is cut to 20 hex digits. Changing the kind, the parts or the cut gives existing items new
// identities, and calendars that imported them would add them again instead of updating them.
QString agendaUid(const QString& kind, const QStringList& about) {
    const QByteArray digest =
        QCryptographicHash::hash(about.join(u'\n').toUtf8(), QCryptographicHash::Sha1).toHex().left(20);
    return kind + u'-' + QString::fromLatin1(digest) + QStringLiteral("@velmora");
}

QList<AgendaItem> SeasonsAgenda::agendaItems(const QDate& today) const {
    QList<AgendaItem> items;
    QHash<QString, NextSeason> next;
    // Each female's seasons, found in one pass over the file's (a file may
    // hold thousands of females): the females in the order of their names,
    // the seasons of each oldest first, those of one day in the file's order.
    std::map<QString, QList<const Season*>> byFemale;
    // The pointers refer to elements of seasons_, which this const method does not change, so they
    // hold for the whole call.
    for (const Season& s : seasons_) byFemale[s.female()].append(&s);
    for (auto& [female, hers] : byFemale) {
        std::stable_sort(hers.begin(), hers.end(),
                         [](const Season* a, const Season* b) { return a->start() < b->start(); });
        QList<QDate> starts;
        starts.reserve(hers.size());
        for (const Season* s : hers) starts << s->start();
        const NextSeason n = predictNextSeason(starts, today);
        // Stored even without an expected date; the planned litters below check for that.
        next.insert(female, n);
        // The uid is made from the female alone, so a prediction that moves to another day keeps
        // its calendar event.
        if (n.expected)
            items.append(item(*n.expected,
                              n.overdue ? QStringLiteral("Celo previsto de %1: más de un mes de retraso").arg(female)
                                        : QStringLiteral("Celo previsto de %1").arg(female),
                              n.how, QStringLiteral("Celo"), agendaUid(QStringLiteral("celo-previsto"), {female}),
                              nullptr, female, true, SeasonRank));
        for (const Season* s : hers) {
            // The last check decides: a closed season, or one last found empty, adds nothing, not
            // even its matings to come.
            if (!s->isOpen() || s->lastResult() == CheckResult::Negative) continue;
            addPregnancy(*s, today, &items);
        }
    }
    for (const PlannedMating& plan : planned_) {
        // The dam is looked up by exact name. One without a recorded season, or without a
        // predicted one, gives no date to hang the mating on, and the plan is left out.
        const auto n = next.constFind(plan.dam);
        if (n == next.cend() || !n->expected) continue;
        items.append(item(*n->expected, QStringLiteral("Cubrición planificada de %1 con %2").arg(plan.dam, plan.sire),
                          QStringLiteral("En su próximo celo, previsto para el %1 (cría planificada «%2»).")
                              .arg(fullDateText(*n->expected), plan.listText),
                          QStringLiteral("Cubrición"), agendaUid(QStringLiteral("cubricion-planificada"), {plan.listText}),
                          nullptr, plan.dam, true, PlannedRank));
    }
    return items;
}

QList<PlannedMating> plannedMatingsOf(const QString& text) {
    // The default folder serves only to construct the object, as the records come from the text.
    // The load's result is discarded, and the loop takes the records the file holds afterwards.
    LitterFile file(plannedLitterLayout(), DataFolder());
    (void)file.loadFromText(text);
    QList<PlannedMating> planned;
    for (int r = 0; r < file.recordCount(); ++r) {
        // value() gives an empty string for a missing field, so a short record does not stop the
        // loop.
        const QStringList values = file.values(r);
        planned.append(PlannedMating{values.value(PlannedLitterRecord::sireName),
                                     values.value(PlannedLitterRecord::damName), file.listText(r)});
    }
    return planned;
}

// The pointers are borrowed: they last only as long as the sources owned by this KennelAgenda.
QList<const AgendaSource*> KennelAgenda::list() const {
    QList<const AgendaSource*> all;
    for (const auto& source : sources) all.append(source.get());
    return all;
}

KennelAgenda readKennelAgenda(const DataFolder& folder) { return readKennelAgenda(folder, QDate::currentDate()); }

KennelAgenda readKennelAgenda(const DataFolder& folder, const QDate& today) {
    KennelAgenda agenda;
    SeasonFile seasons(folder);
    // A failed read adds its message and goes on, so one damaged file does not take the other
    // sources off the agenda.
    const IoResult read = seasons.read();
    if (!read.ok()) agenda.problems << userMessage(read);
    QString planned;
    const IoResult plans = readDataFile(folder, kPlannedLittersFile, &planned);
    // A missing file or folder is no problem here; it just means there are no planned litters, and
    // `planned` is used as it stands.
    if (!plans.ok() && plans.code != IoResult::MissingFile && plans.code != IoResult::MissingFolder)
        agenda.problems << userMessage(plans);
    agenda.sources.push_back(
        std::make_unique<SeasonsAgenda>(seasonsOf(seasons.records()), plannedMatingsOf(planned)));
    PuppyFile puppies(folder);
    const IoResult puppiesRead = puppies.read();
    if (!puppiesRead.ok()) agenda.problems << userMessage(puppiesRead);
    QString born;
    (void)readDataFile(folder, kBornLittersFile, &born);
    // The day given is used only for reading the litters' years; agendaItems receives its own.
    agenda.sources.push_back(std::make_unique<PuppiesAgenda>(puppies.records(), bornLitterDatesOf(born, today)));
    return agenda;
}

}  // namespace velmora
