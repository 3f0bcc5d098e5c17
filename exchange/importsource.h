#pragma once
// What a spreadsheet or a genealogy file says about dogs, before anything is
// made of it: each dog with its parents (other dogs of the same list), its
// sex and the fields the file holds, and the lines the reader could not read.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace velmora {

enum class DogSex { Unknown, Male, Female };

struct ImportedDog {
    QString name;  // as the file has it (blanks at either end removed); empty for an unnamed one
    int sire = -1;  // index into ImportSource::dogs; -1 unknown
    int dam = -1;
    DogSex sex = DogSex::Unknown;
    QString birthDate;     // as the file has it; dd/mm/yyyy from a genealogy file's date or a spreadsheet's
                           // date written year first or with "." or "-"
    QString registration;  // registration number, tattoo or REFN
    QString colour;
    QString titles;
    QString breeder;
    int line = 0;          // the line it was read from; 0 for a dog named only as a parent
    bool operator==(const ImportedDog&) const = default;
};

// A line (or row) that was not read, or something the user should know.
struct ReadProblem {
    int line = 0;  // 1-based; 0 for the whole file
    QString why;   // Spanish
    bool operator==(const ReadProblem&) const = default;
};

struct ImportSource {
    QList<ImportedDog> dogs;
    QList<ReadProblem> problems;  // rows or records not read, and why
    QList<ReadProblem> notes;     // read, but worth telling (a repeated row, a cut loop)
    QString refusal;              // Spanish: why nothing can be imported from the file; empty when it can
    bool cancelled = false;
    bool ok() const { return refusal.isEmpty() && !cancelled; }
};

// No breed club's book comes near this; a larger file is refused, not read halfway.
inline constexpr int kMaxImportedDogs = 250000;
inline constexpr qint64 kMaxImportBytes = qint64(256) << 20;

// The longest name the register takes ("Nombre:" holds 30 letters).
inline constexpr int kMaxNameLength = 30;

// Progress of a long read: false stops it (Cancelar).
using ReadProgress = std::function<bool(qint64 done, qint64 total)>;

}  // namespace velmora
