#pragma once
// Every dog the pedigree file knows, taken out from the merged family tree
// (so that a dog's ancestry is whole, not four cells): as GEDCOM 5.5.1 in
// UTF-8, or as a CSV spreadsheet in UTF-8 (with its byte-order mark, which
// spreadsheet programs need to tell UTF-8) of name, sire, dam and the
// register's fields. Titles and notes written under a name in a cell go with
// that dog. Importing either into an empty kennel gives the same merged
// family tree; a spreadsheet row needs a name, so ancestors known only by
// their own parents (an unknown cell with named ancestors behind it) go only
// into the GEDCOM file, and the spreadsheet's export tells how many.
#include <QByteArray>
#include <QList>
#include <QString>

#include "exchange/importsource.h"
#include "kinship/mergedpedigree.h"
#include "store/dogtable.h"
#include "store/pedigreefile.h"

namespace velmora {

// The dogs of the merged tree, in its order, with the register's fields for
// registered dogs and the further lines of their cells as titles.
QList<ImportedDog> familyOf(const PedigreeRead& read, const KinshipPedigree& tree, const DogTable& dogs);

QByteArray gedcomExport(const QList<ImportedDog>& family, const QString& kennelName);

struct CsvExport {
    QByteArray bytes;
    int rows = 0;
    int unnamedLeftOut = 0;  // ancestors without a name, which a row cannot hold
};
CsvExport csvExport(const QList<ImportedDog>& family, const DogTable& dogs);

}  // namespace velmora
