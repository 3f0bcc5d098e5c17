#pragma once
// What the seasons put on the agenda, and the kennel's agenda read from its
// files: the place where every source of dated items is listed.
//
// From the seasons ("Celos.dat") and the planned litters:
// - each female's next season, as predicted (overdue until a season begins);
// - a planned litter's mating, on the day its dam's next season is expected;
// - a mating recorded with a day still to come;
// - of a season that is open and not found empty by a check: the scan window
//   (until a pregnancy check is recorded), the radiograph (until one is made
//   by radiograph), the whelping box, the start of the whelping window, and
//   the whelping itself (overdue until the season is closed).
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "breeding/agenda.h"
#include "breeding/seasons.h"
#include "store/datafile.h"

namespace velmora {

// A planned litter (its sire, dam and list text in "Criasplanificadas.dat").
struct PlannedMating {
    QString sire;
    QString dam;
    QString listText;
};

class SeasonsAgenda : public AgendaSource {
public:
    SeasonsAgenda(QList<Season> seasons, QList<PlannedMating> planned)
        : seasons_(std::move(seasons)), planned_(std::move(planned)) {}
    QList<AgendaItem> agendaItems(const QDate& today) const override;

private:
    QList<Season> seasons_;
    QList<PlannedMating> planned_;
};

// The calendar identity of an item about the given things: "kind-" and a
// digest of the parts, "@velmora". Only what the item is about goes in.
QString agendaUid(const QString& kind, const QStringList& about);

// The planned litters of the file's decoded text.
QList<PlannedMating> plannedMatingsOf(const QString& plannedLittersText);

// Every source of the kennel's agenda, read from the data folder (nothing is
// created). A file that cannot be read whole gives what was read before the
// damage, and a Spanish sentence in `problems`.
struct KennelAgenda {
    std::vector<std::unique_ptr<AgendaSource>> sources;
    QStringList problems;
    QList<const AgendaSource*> list() const;
};
KennelAgenda readKennelAgenda(const DataFolder& folder);
// The same with the born litters' two-digit years read by the century rule on that day.
KennelAgenda readKennelAgenda(const DataFolder& folder, const QDate& today);

}  // namespace velmora
