#pragma once
// The two litter files, "Criasplanificadas.dat" and "Criasnacidas.dat", as the
// litter windows hold them: every line of the file in order (markers, values,
// and also the lines that stand outside any record) plus, for each record, the
// position of its first value line. A change or a deletion rewrites the file
// from those lines, so the lines outside records keep their places.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "store/datafile.h"
#include "store/filenames.h"
#include "store/filestamp.h"

namespace velmora {

// What distinguishes one kind of litter record from the other.
struct LitterLayout {
    QString fileName;
    int valueLines = 0;  // lines after the marker
    // The text under which a record is listed, from its values in file order.
    // It is also the key of the litter's pedigree, so its form is stored data.
    std::function<QString(const QStringList& values)> listText;
    QList<int> identity;       // values that make two records the same
    QList<int> storedAsTyped;  // values written without upper-casing
    int normalizedDate = -1;   // value rewritten as dd/mm/yy when loaded; -1 for none
};

// A planned mating, four lines: "~~", sire, dam, description.
struct PlannedLitterRecord {
    enum Field : int { sireName, damName, description, fieldCount };
};
// A born litter, eight lines: "~~", letter, description, sire, dam, birth
// date, males, females.
struct BornLitterRecord {
    enum Field : int {
        letter,
        description,
        sireName,
        damName,
        birthDate,
        maleCount,
        femaleCount,
        fieldCount
    };
};

const LitterLayout& plannedLitterLayout();
const LitterLayout& bornLitterLayout();

// Records are numbered from 0 in file order (the dog table numbers its
// entries from 1, as the dog register's rules have it).
class LitterFile {
public:
    LitterFile(LitterLayout layout, DataFolder folder) : layout_(std::move(layout)), folder_(std::move(folder)) {}

    const LitterLayout& layout() const { return layout_; }

    // Reads the file (creating the folder and the file when missing). A file
    // that ends inside a record, or that cannot be read, keeps the whole
    // records read and makes the file read-only, so no rewrite loses the rest.
    // A file or data folder that cannot be written makes it read-only too
    // (problem() says which), though the load itself succeeded.
    IoResult load();
    // The same from the decoded text of the file, without touching the disk.
    IoResult loadFromText(const QString& text);
    // Why the file may not be changed (damage with its line, a file that
    // could not be read); Ok when it may.
    const IoResult& problem() const { return problem_; }
    bool isReadOnly() const { return !problem_.ok(); }

    // Every line of the file, in order, positions from 0.
    const QStringList& lines() const { return lines_; }

    int recordCount() const { return int(records_.size()); }
    // Position in lines() of the record's first value line (never 0: the marker precedes it).
    qsizetype recordLine(int record) const { return records_[size_t(record)]; }
    QStringList values(int record) const;  // in file order
    QString listText(int record) const;
    // The first record, in file order, listed under the text.
    std::optional<int> findByListText(const QString& text) const;

    // The values as they are written: upper case but for the fields stored as typed.
    QStringList storedForm(const QStringList& values) const;
    // Whether accepting the stored values would store a record that is already
    // there: another record with the same identity. The record being changed
    // counts only when it would be written back exactly as it stands; changing
    // its other fields does not make it a duplicate of itself.
    bool isDuplicate(const QStringList& stored, std::optional<int> changing = std::nullopt) const;

    // Each writes the file first and changes the lines and records only when
    // the write succeeded: afterwards memory always equals the file. When
    // another program changed the file since it was read (or since our last
    // write), nothing is written: ChangedOutside, and the caller reads the
    // file again with load().
    IoResult append(const QStringList& stored);
    IoResult change(int record, const QStringList& stored);
    IoResult remove(int record);

private:
    IoResult refuseIfReadOnly() const;
    // The file's text: lines() with `count` lines from `from` replaced by `insert`.
    QString textWith(qsizetype from, qsizetype count, const QStringList& insert) const;

    LitterLayout layout_;
    DataFolder folder_;
    QStringList lines_;
    std::vector<qsizetype> records_;
    IoResult problem_;
    bool endsWithLineEnd_ = true;  // false when the file's last line has no CR LF
    FileStamp stamp_;              // what the file held when last read or written by us
};

}  // namespace velmora
