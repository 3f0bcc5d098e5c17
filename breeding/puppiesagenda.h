#pragma once
// What the puppies put on the agenda: for each litter with puppies recorded,
// each worming and vaccination of the kennel's schedule still to be given to
// a puppy in the kennel's care (one item for the litter, naming the puppies
// it is for; overdue until it is recorded), the day the litter may go home,
// and each delivery to a new owner that is still to come.
//
// A puppy that died, or that went to its new owner, has no treatment due
// here: its owner's veterinarian takes over. One that stays at the kennel
// keeps its schedule.
#include <QDate>
#include <QList>
#include <QString>

#include "breeding/agenda.h"
#include "breeding/puppyfile.h"

namespace velmora {

inline const QString kPuppiesWindow = QStringLiteral("cachorros");

// A born litter as the agenda needs it: its list text and its birth date.
struct BornLitterDate {
    QString listText;
    QDate birth;
};
// The born litters of the file's decoded text whose birth date reads as a
// date, by the century rule on that day.
QList<BornLitterDate> bornLitterDatesOf(const QString& bornLittersText, const QDate& today);

class PuppiesAgenda : public AgendaSource {
public:
    PuppiesAgenda(QList<PuppyFileRecord> records, QList<BornLitterDate> litters)
        : records_(std::move(records)), litters_(std::move(litters)) {}
    QList<AgendaItem> agendaItems(const QDate& today) const override;

private:
    QList<PuppyFileRecord> records_;
    QList<BornLitterDate> litters_;
};

// A litter's list text as one reads it: "A [PRIMAVERA]".
QString shownLitter(const QString& listText);

}  // namespace velmora
