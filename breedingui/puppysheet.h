#pragma once
// "Ficha del cachorro": one page for the new owner, with the kennel's header
// (its logo, name and how to reach it, from "Criadero.dat"), the puppy's data,
// its parents, its weights on a small chart, its treatments and the next ones
// due, and its new owner. Fitted to the printable area of any paper: long
// texts are shortened, and a list that does not fit says how many more there are.
#include <QDate>
#include <QImage>
#include <QString>

#include "breeding/puppies.h"
#include "store/kennelfile.h"

class QPrinter;
class QPainter;

namespace velmora {

struct PuppySheet {
    KennelRecord kennel;
    QImage logo;  // none when null
    QString litter;  // the born litter's list text
    QString sire;
    QString dam;
    QDate birth;
    Puppy puppy;
    GrowthChart growth;              // the litter's: the puppy's line is drawn beside the mean
    QList<ScheduledStep> due;        // the steps still due
    QDate printed;
};

// Paints the sheet on a page of that size (in the painter's units, `dots` of
// them to a point).
void paintPuppySheet(QPainter& painter, const QRectF& page, double dots, const PuppySheet& sheet);
bool drawPuppySheet(QPrinter& printer, const PuppySheet& sheet);

}  // namespace velmora
