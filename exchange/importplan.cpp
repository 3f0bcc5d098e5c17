/*
 * Turns dogs read from an exchange file into a plan the user can choose from, and the chosen parts
 * into new texts for the data files. buildImportPlan works in memory on a Tree of parallel vectors
 * indexed by a dog's place in the source. Its steps depend on their order: names are stored, equal
 * names merged, parents linked, loops cut, and then entries compared with the pedigree file.
 * importTexts applies the choices without touching the disk. writeImport checks that the files
 * still match the plan, calls importTexts and passes the results on to be written together.
 */
#include "exchange/importplan.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <cstdint>

#include "copies/kenneldata.h"
#include "copies/restore.h"
#include "copies/snapshots.h"
#include "exchange/nameindex.h"
#include "exchange/transliteration.h"
#include "kinship/mergedpedigree.h"
#include "store/codec.h"
#include "store/dates.h"
#include "store/filestamp.h"
#include "store/recordfile.h"
#include "store/uppercase.h"

namespace velmora {

namespace {

// A longer registration number is cut to this or dropped, as shortenLongNames says.
constexpr int kMaxTattoo = 10;
// Room for dd/mm/yy. A longer text is left out of the record and told in the candidate's changes,
// never cut, whatever shortenLongNames says.
constexpr int kMaxBirthDate = 8;

// Letters and digits only, without accents, upper case: two spellings of one name meet here.
QString spellingKey(const QString& name) {
    // KD splits an accented letter into the letter and its mark, and the mark is neither letter
    // nor number, so it drops out with blanks and punctuation: "Ñandú d'Or" gives "NANDUDOR".
    QString out;
    out.reserve(name.size());
    bool ascii = true;
    for (QChar c : name) ascii = ascii && c.unicode() < 0x80;
    // Most names are plain ASCII: no accents to take off.
    for (QChar c : ascii ? name : name.normalized(QString::NormalizationForm_KD))
        if (c.isLetterOrNumber()) out += c.toUpper();
    return out;
}

// The spelling key of a name made in `key`. Each character gives the key the
// same letters alone as within the name (its decomposition's letters), so the
// Latin ones are read off a table made once, up to three letters packed in
// one word with their count; a name with other characters is keyed whole.
void spellingKeyInto(const QString& name, QString& key) {
    // `key` must not be the same string as `name`, because it is resized before `name` is read.
    constexpr char16_t kTable = 0x180;  // Latin-1 and Latin Extended-A
    // No packed entry can equal this, as a packed count is at most 3.
    constexpr std::uint64_t kWhole = ~std::uint64_t(0);
    static const std::array<std::uint64_t, kTable> ofChar = [] {
        std::array<std::uint64_t, kTable> table{};
        for (char16_t c = 0; c < kTable; ++c) {
            const QString letters = spellingKey(QString(QChar(c)));
            if (letters.size() > 3) {
                table[c] = kWhole;
                continue;
            }
            // The count sits from bit 48 up and letter i at bit 16 * i. "é" becomes one letter: 1
            // << 48 with 0x45, the code of "E", in the low bits.
            std::uint64_t packed = std::uint64_t(letters.size()) << 48;
            for (qsizetype i = 0; i < letters.size(); ++i) packed |= std::uint64_t(letters[i].unicode()) << (16 * i);
            table[c] = packed;
        }
        return table;
    }();
    // Room for three letters a character: all three are written, the count says how many stay.
    key.resize(name.size() * 3);
    // The letters are written through a raw pointer, so the buffer must not be resized until the
    // loop ends.
    char16_t* const begin = reinterpret_cast<char16_t*>(key.data());
    char16_t* out = begin;
    for (const QChar c : name) {
        const std::uint64_t letters = c.unicode() < kTable ? ofChar[c.unicode()] : kWhole;
        if (letters == kWhole) {
            // One character outside the table, or one with more than three letters, discards what
            // was written so far and keys the whole name the slow way.
            key = spellingKey(name);
            return;
        }
        // Writing three letters without a branch stays in bounds: before character i, `out` is at
        // most 3 * i along, and the buffer holds three places for every character. Surplus letters
        // are overwritten by the next character or cut off at the end.
        out[0] = char16_t(letters);
        out[1] = char16_t(letters >> 16);
        out[2] = char16_t(letters >> 32);
        out += letters >> 48;
    }
    key.resize(out - begin);
}

// Trimming after the cut removes a blank left at the edge: "ABC DEF" cut to 4 is "ABC ", stored as
// "ABC".
QString shortenedTo(const QString& text, int length) { return text.left(length).trimmed(); }

// Whether a text is already as the data files hold it: every character in
// the code page and in its stored upper case, blanks single and inside.
bool inStoredForm(QStringView text) {
    if (inPlainCapitals(text)) return true;
    // Refusing a blank at the end also lets the loop below read text[i + 1] after a blank without
    // running past the text.
    if (text.isEmpty() || text.front() == u' ' || text.back() == u' ') return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
            if (c < u' ' || (c >= u'a' && c <= u'z') || (c == u' ' && text[i + 1] == u' ')) return false;
        } else if (c.isSpace() || !isStorable(c)) {
            // Blanks outside ASCII, such as the no-break space, count as not stored, so that
            // simplified() gets to turn them into plain ones.
            return false;
        } else if (const QChar big = c.toUpper(); big != c && isStorable(big)) {
            // A small letter whose capital is not in the code page passes, since it has no stored
            // capital to become.
            return false;
        }
    }
    return true;
}

// A field of the register as it would be stored: in the code page, upper case, blanks single.
QString storedField(const QString& text) {
    // inStoredForm says no to an empty text, so emptiness is tested apart to spare the conversion.
    if (text.isEmpty() || inStoredForm(text)) return text;
    return storedUpperCase(toStorable(text.simplified()));
}

}  // namespace

// Unlike storedField this does not treat an empty text apart; it goes through the conversion.
QString storedName(const QString& text) {
    // Names already as the files hold them (most of a book) are shared, not rebuilt.
    if (inStoredForm(text)) return text;
    return storedUpperCase(toStorable(text.simplified()));
}

namespace {

// Who stands in each cell of one side: the parent, then each cell's sire and dam
// in the next generation's cells 2k+1 and 2k+2; -1 where nobody is known.
std::array<int, kCellsPerSide> sideOf(const PlannedEntries::Tree& tree, int parent) {
    // The cells form a binary tree laid out in an array. kCellsPerSide must be odd, or the last
    // dam's cell, 2k+2, would fall outside it.
    std::array<int, kCellsPerSide> who;
    who.fill(-1);
    who[0] = parent;
    // Cells in the second half have no room for parents. With 15 cells, k would stop at 6, which
    // fills cells 13 and 14.
    for (int k = 0; k < kCellsPerSide / 2; ++k)
        if (who[size_t(k)] >= 0) {
            who[size_t(2 * k + 1)] = tree.sire[size_t(who[size_t(k)])];
            who[size_t(2 * k + 2)] = tree.dam[size_t(who[size_t(k)])];
        }
    return who;
}

}  // namespace

// Builds the entry afresh from the parent links. An ancestor without a name leaves "-" in its
// cell, yet its own parents still take their places further out. Call it after the loops are cut,
// or a dog could stand among its own ancestors.
PedigreeEntry PlannedEntries::entryOf(const Tree& tree, int dog) {
    PedigreeEntry entry;
    entry.key = tree.key[size_t(dog)];
    for (int side = 0; side < 2; ++side) {
        const auto who = sideOf(tree, side == 0 ? tree.sire[size_t(dog)] : tree.dam[size_t(dog)]);
        auto& cells = side == 0 ? entry.padre : entry.madre;
        for (int k = 0; k < kCellsPerSide; ++k) {
            const int w = who[size_t(k)];
            cells[size_t(k)] = w >= 0 && !tree.key[size_t(w)].isEmpty() ? cellOf(tree, w) : QStringLiteral("-");
        }
    }
    return entry;
}

// Looks at the same cells entryOf fills, so true means the entry would have at least one cell
// other than "-". A named grandparent behind an unnamed parent is enough.
bool PlannedEntries::knowsAncestors(const Tree& tree, int dog) {
    for (const int parent : {tree.sire[size_t(dog)], tree.dam[size_t(dog)]})
        for (const int w : sideOf(tree, parent))
            if (w >= 0 && !tree.key[size_t(w)].isEmpty()) return true;
    return false;
}

// The plan is a proposal and nothing is written here. A refusal comes back early with the problems
// and notes filled in but no entries or candidates.
ImportPlan buildImportPlan(const ImportSource& source, const PedigreeRead& pedigree, const DogTable& dogs,
                           bool shortenLongNames) {
    ImportPlan plan;
    plan.pedigree = pedigree;
    plan.problems = source.problems;
    plan.notes = source.notes;
    plan.shortened = shortenLongNames;
    // Never below zero, even if the register already holds more than MAX_DOGS; importTexts counts
    // down from this and stops at exactly zero.
    plan.roomInRegister = std::max(0, MAX_DOGS - dogs.dogCount());
    if (!source.refusal.isEmpty()) {
        plan.refusal = source.refusal;
        return plan;
    }
    if (!pedigree.saveAllowed()) {
        plan.refusal = QStringLiteral("No se puede importar: %1").arg(userMessage(pedigree.problem()));
        return plan;
    }
    const qsizetype count = source.dogs.size();
    auto tree = std::make_shared<PlannedEntries::Tree>();

    // First the names as the files will hold them, and what the later steps
    // need of the file's dogs, kept small.
    std::vector<QString>& name = tree->key;
    // Both names refer into the tree, so filling them here also fills what entryOf and the plan's
    // new entries read later.
    std::vector<QString>& cellText = tree->cellText;
    name.resize(size_t(count));
    cellText.resize(size_t(count));
    std::vector<int> sourceSire(static_cast<size_t>(count)), sourceDam(sourceSire), line(sourceSire);
    std::vector<std::uint32_t> nameHash(static_cast<size_t>(count)), spellingHash(nameHash);
    std::vector<char> spelt(static_cast<size_t>(count), 0);  // the spelling key has letters
    qsizetype withRows = 0;  // named dogs with a record of their own
    QString key, scratch, otherKey;
    for (qsizetype d = 0; d < count; ++d) {
        const ImportedDog& dog = source.dogs[d];
        sourceSire[size_t(d)] = dog.sire;
        sourceDam[size_t(d)] = dog.dam;
        line[size_t(d)] = dog.line;
        // A dog without a name keeps an empty key. It gets no entry and no place in the indices,
        // but stays in the tree as a link to its own parents.
        if (dog.name.isEmpty()) continue;
        QString stored;
        const bool storedForm = inStoredForm(dog.name);
        if (storedForm) {
            stored = dog.name;
        } else {
            // The same steps without toStorable: a difference between the two means letters were
            // replaced. Changes of case or blanks alone are not reported.
            const QString plain = storedUpperCase(dog.name.simplified());
            stored = storedUpperCase(toStorable(dog.name.simplified()));
            if (stored != plain)
                plan.nameChanges.append({dog.name, stored, QStringLiteral("letras que los archivos de Velmora no guardan")});
        }
        if (stored.size() > kMaxNameLength) {
            if (shortenLongNames) {
                // The cut comes before the name is hashed, so two long names that agree up to the
                // limit become one dog in the merging step.
                const QString cut = shortenedTo(stored, kMaxNameLength);
                plan.nameChanges.append({dog.name, cut, QStringLiteral("acortado a %1 letras").arg(kMaxNameLength)});
                stored = cut;
            } else {
                // The full name stays in use for the pedigree, while addCandidate bars such a dog
                // from the register.
                plan.longNames.append(stored);
            }
        }
        // "-" names nobody (a name in the stored form is its own key).
        if (storedForm ? stored == u"-" : ancestorKey(stored, scratch).isEmpty()) continue;
        name[size_t(d)] = stored;
        // Dogs merged or already registered later are counted too, so this is an upper bound, used
        // just to reserve space.
        if (dog.line != 0) ++withRows;
        nameHash[size_t(d)] = NameIndex::hash(stored);
        spellingKeyInto(stored, key);
        spellingHash[size_t(d)] = NameIndex::hash(key);
        // A name of punctuation alone has an empty key. Without this mark all such names would
        // look like spellings of one dog.
        spelt[size_t(d)] = !key.isEmpty();
    }
    // Then who is who: dogs whose names became one are one dog, and names
    // that look like one dog spelt two ways are told. The indices keep no
    // texts of their own (a spelling key is made again only when two hashes
    // agree), and each slot is asked for some dogs ahead, not to wait for it.
    std::vector<int> canonical(size_t(count), -1);
    // The index looks names up by dog number, so `name` must not change from here on.
    NameIndex byStored(count, [&](int d) { return QStringView(name[size_t(d)]); });
    NameIndex bySpelling(count, [&](int d) {  // spelling key -> the first dog with it
        // The view points into otherKey, which the next call overwrites.
        spellingKeyInto(name[size_t(d)], otherKey);
        return QStringView(otherKey);
    });
    // Dogs with a record of their own may go into the register, made as each
    // dog is met; one of unknown sex waits for the places as parents.
    QSet<QString> registered;  // names in the register, compared exactly as stored
    for (int entry = 1; entry <= dogs.dogCount(); ++entry) registered.insert(dogs.dogAt(entry).name);
    QHash<QString, QString> dates;  // a date as the file has it -> as the register stores it; a litter shares one
    std::vector<std::pair<qsizetype, int>> sexFromRole;  // candidate, dog
    plan.registerCandidates.reserve(withRows);
    // Runs for the first dog of a stored name, so two records of one name give a single candidate.
    const auto addCandidate = [&](int d, const ImportedDog& dog) {
        if (registered.contains(name[size_t(d)])) {
            ++plan.alreadyRegistered;
            return;
        }
        RegisterCandidate& candidate = plan.registerCandidates.emplaceBack();
        candidate.line = dog.line;
        DogRecord& record = candidate.record;
        record.name = name[size_t(d)];
        // An unknown sex counts as male for now. The pass over sexFromRole at the end corrects it,
        // or bars the dog if it is nobody's parent.
        record.isMale = dog.sex != DogSex::Female;
        const auto field = [&](const QString& text, int length, const QString& what) {
            QString value = storedField(text);
            // Too long a value is either cut or left empty, and both are told in the candidate's
            // changes. A registration of 12 letters keeps its first 10 or none.
            if (value.size() > length) {
                if (shortenLongNames) {
                    candidate.changes << QStringLiteral("%1 acortado a %2 letras").arg(what).arg(length);
                    value = shortenedTo(value, length);
                } else {
                    candidate.changes << QStringLiteral("%1 de más de %2 letras: no se guarda").arg(what).arg(length);
                    value.clear();
                }
            }
            return value;
        };
        record.tattoo = field(dog.registration, kMaxTattoo, QStringLiteral("el registro"));
        record.breeder = field(dog.breeder, kMaxNameLength, QStringLiteral("el criador"));
        // Looked up by the text as the file has it, so a date is normalised once however many dogs
        // share it.
        auto date = dates.constFind(dog.birthDate);
        if (date == dates.cend())
            date = dates.insert(dog.birthDate, normalizeDate(toStorable(dog.birthDate.simplified())));
        if (date->size() > kMaxBirthDate) candidate.changes << QStringLiteral("la fecha «%1» no es una fecha: no se guarda").arg(*date);
        else record.birthDate = *date;
        record.photoPath = QStringLiteral("-");
        // A reason in `why` bars the candidate: importTexts passes over it even if it is chosen.
        if (dogs.isReadOnly())
            candidate.why = userMessage(dogs.problem());
        else if (record.name.size() > kMaxNameLength)
            candidate.why = QStringLiteral("el nombre tiene más de %1 letras").arg(kMaxNameLength);
        // Keeps the candidate's position, not its address, since the list may move as it grows.
        if (dog.sex == DogSex::Unknown) sexFromRole.emplace_back(plan.registerCandidates.size() - 1, d);
    };
    constexpr qsizetype kAhead = 8;
    for (qsizetype d = 0; d < count; ++d) {
        // Each dog starts out standing for itself, which is how it stays for unnamed dogs: they
        // are never merged with one another.
        canonical[size_t(d)] = int(d);
        if (d + kAhead < count && !name[size_t(d + kAhead)].isEmpty()) {
            byStored.prefetch(nameHash[size_t(d + kAhead)]);
            bySpelling.prefetch(spellingHash[size_t(d + kAhead)]);
        }
        if (name[size_t(d)].isEmpty()) continue;
        const ImportedDog& dog = source.dogs[d];
        const QString& stored = name[size_t(d)];
        // insert gives back the first dog with this name, or d itself if there was none. The first
        // one stands for itself, so one look in `canonical` reaches the final dog.
        if (const int first = byStored.insert(stored, int(d), nameHash[size_t(d)]); first != d) {
            canonical[size_t(d)] = first;
            const ImportedDog& earlier = source.dogs[first];
            // Records that differ in case or blanks alone are merged without a note; others are
            // told, for instance two long names cut to the same text.
            if (earlier.name.simplified().compare(dog.name.simplified(), Qt::CaseInsensitive) != 0)
                plan.notes.append({dog.line, QStringLiteral("«%1» y «%2» quedan con el mismo nombre «%3»: se toman como un solo perro")
                                                 .arg(earlier.name, dog.name, stored)});
            // A merged dog adds no cell text and no register candidate. What it still contributes
            // is parents, further down.
            continue;
        }
        // The cell: the name, then titles and colour on lines of their own.
        QString text = stored;
        for (const QString* extra : {&dog.titles, &dog.colour}) {
            if (extra->isEmpty()) continue;
            const QString more = storedUpperCase(toStorable(extra->simplified()));
            if (!more.isEmpty()) text += QStringLiteral("\r\n") + more;
        }
        // cellText stays empty when there are no titles or colour to add to the name.
        if (text.size() > stored.size()) cellText[size_t(d)] = text;
        if (dog.line != 0) addCandidate(int(d), dog);
        if (!spelt[size_t(d)]) continue;
        // Equal hashes do not prove equal keys, so both keys are made again and compared before a
        // note is given.
        const auto sameSpelling = [&](int other) {
            spellingKeyInto(stored, key);
            spellingKeyInto(name[size_t(other)], otherKey);
            return key == otherKey;
        };
        // "SEÑOR" and "SENOR" are stored differently but share the key "SENOR": they remain two
        // dogs and the user gets a note.
        if (const int alike = bySpelling.insert(spellingHash[size_t(d)], int(d), sameSpelling); alike != d)
            plan.notes.append({dog.line, QStringLiteral("«%1» y «%2» parecen el mismo perro escrito de dos maneras: "
                                                        "se toman como dos perros")
                                             .arg(name[size_t(alike)], stored)});
    }
    // Parents of each dog that stands for itself; a merged dog lends the
    // parents it knows where the first knew none.
    std::vector<int>& sire = tree->sire;
    std::vector<int>& dam = tree->dam;
    sire.assign(size_t(count), -1);
    dam.assign(size_t(count), -1);
    // Parents must be passed through this too; otherwise a link could lead to a merged duplicate,
    // whose own parents are left at -1.
    auto canon = [&](int d) { return d < 0 ? -1 : canonical[size_t(d)]; };
    for (qsizetype d = 0; d < count; ++d) {
        const int c = canonical[size_t(d)];
        // Dogs come in file order, so the first known parent wins. If dogs 2 and 7 are one and 2
        // knows just its sire, the dam comes from 7, and a different sire in 7 is ignored.
        if (sire[size_t(c)] < 0) sire[size_t(c)] = canon(sourceSire[size_t(d)]);
        if (dam[size_t(c)] < 0) dam[size_t(c)] = canon(sourceDam[size_t(d)]);
    }
    auto label = [&](int d) { return name[size_t(d)].isEmpty() ? QStringLiteral("(sin nombre)") : name[size_t(d)]; };
    // Loops: a walk up through the parents; a parent still on the walk closes one, and that link goes.
    {
        // 0 is not yet met, 1 is on the walk now, 2 is finished with all its ancestors.
        std::vector<char> state(size_t(count), 0);
        struct Step {
            int dog;
            int next;
        };
        // The walk keeps its own stack instead of calling itself, so a very long line of ancestors
        // cannot exhaust the call stack. `next` is 0 for the sire, 1 for the dam and 2 when both
        // are done.
        std::vector<Step> path;
        for (qsizetype root = 0; root < count; ++root) {
            if (state[size_t(root)] || canonical[size_t(root)] != root) continue;
            state[size_t(root)] = 1;
            path.push_back({int(root), 0});
            while (!path.empty()) {
                // Both values are copied out because push_back below may move the steps in memory.
                const int d = path.back().dog;
                const int p = path.back().next++;
                if (p == 2) {
                    // A finished dog is not walked again, so each dog is pushed once and the work
                    // grows with the number of dogs, not of paths.
                    state[size_t(d)] = 2;
                    path.pop_back();
                    continue;
                }
                int& parent = p == 0 ? sire[size_t(d)] : dam[size_t(d)];
                if (parent < 0) continue;
                // This can come from merging, when a dog and its parent end up with one stored
                // name. The link is dropped without a note.
                if (parent == d) {
                    parent = -1;
                    continue;
                }
                if (state[size_t(parent)] == 0) {
                    state[size_t(parent)] = 1;
                    path.push_back({parent, 0});
                } else if (state[size_t(parent)] == 1) {
                    QStringList cycle;
                    // State 1 means the parent is on the path, so the search backwards must meet
                    // it. For a path A, B, C where C's sire is A, the note shows A → B → C → A and
                    // C loses its sire.
                    size_t from = path.size() - 1;
                    while (path[from].dog != parent) --from;
                    for (size_t i = from; i < path.size(); ++i) cycle << label(path[i].dog);
                    cycle << label(parent);
                    plan.notes.append({line[size_t(d)],
                                       QStringLiteral("«%1» sería su propio antepasado (%2): no se toma %3 de «%4»")
                                           .arg(label(parent), cycle.join(QStringLiteral(" → ")),
                                                p == 0 ? QStringLiteral("el padre") : QStringLiteral("la madre"),
                                                label(d))});
                    // Cutting just the link that closes the loop keeps the other parents. Which
                    // link that is depends on the dog the walk began from.
                    parent = -1;
                }
            }
        }
    }

    // The entries already in the file, by key.
    QHash<QString, qsizetype> present;  // key -> its last entry (the one a read takes)
    present.reserve(pedigree.entryNames.size());
    for (qsizetype e = 0; e < pedigree.entryNames.size(); ++e) present.insert(pedigree.entryNames[e], e);

    std::vector<int> newEntries;
    newEntries.reserve(size_t(count));
    for (qsizetype d = 0; d < count; ++d) {
        if (canonical[size_t(d)] != d || name[size_t(d)].isEmpty()) continue;
        // Used for dogs not yet in the file: without a named ancestor they are counted and get no
        // entry. Dogs already there are compared either way.
        const bool known = PlannedEntries::knowsAncestors(*tree, int(d));
        const auto there = present.constFind(name[size_t(d)]);
        if (there == present.cend()) {
            if (known) newEntries.push_back(int(d));
            else ++plan.withoutAncestry;
            continue;
        }
        const PedigreeEntry entry = PlannedEntries::entryOf(*tree, int(d));
        PedigreeEntry stored;
        stored.key = entry.key;
        // The key's place in the image. After it come four items for each cell k: length and text
        // on the sire's side, then length and text on the dam's. For k = 1 the texts are at +6 and
        // +8.
        const qsizetype at = pedigree.keyPositions[*there];
        bool completes = false, knowsLess = false, contradicts = false;
        for (int k = 0; k < kCellsPerSide; ++k) {
            stored.padre[size_t(k)] = pedigree.image[at + 4 * k + 2];
            stored.madre[size_t(k)] = pedigree.image[at + 4 * k + 4];
            for (int side = 0; side < 2; ++side) {
                // What ancestorName takes from the cells is compared, not their whole texts.
                const QString before = ancestorName(side == 0 ? stored.padre[size_t(k)] : stored.madre[size_t(k)]);
                const QString after = ancestorName(side == 0 ? entry.padre[size_t(k)] : entry.madre[size_t(k)]);
                if (before == after) continue;
                if (before.isEmpty()) completes = true;
                else if (after.isEmpty()) knowsLess = true;
                else contradicts = true;
            }
        }
        if (!completes && !knowsLess && !contradicts) {
            plan.unchanged.append(entry.key);
            continue;
        }
        EntryDisagreement disagreement;
        disagreement.key = entry.key;
        disagreement.present = stored;
        disagreement.imported = entry;
        // An import that fills some cells and lacks others counts as a contradiction, since taking
        // either entry whole would lose something.
        disagreement.kind = contradicts || (completes && knowsLess) ? EntryDisagreement::Contradicts
                            : completes                             ? EntryDisagreement::Completes
                                                                    : EntryDisagreement::KnowsLess;
        // The default is to replace when the import adds names and neither drops nor changes one.
        disagreement.takeImportedByDefault = disagreement.kind == EntryDisagreement::Completes;
        plan.disagreements.append(disagreement);
    }

    // A candidate for the register of unknown sex has the sex of its place as a parent.
    std::vector<char> role(size_t(count), 0);  // 1 a sire, 2 a dam
    // A dog used as both sire and dam keeps the first role met, going through the children in
    // order and taking the sire before the dam. Links cut as loops no longer count.
    for (qsizetype c = 0; c < count; ++c) {
        if (sire[size_t(c)] >= 0 && !role[size_t(sire[size_t(c)])]) role[size_t(sire[size_t(c)])] = 1;
        if (dam[size_t(c)] >= 0 && !role[size_t(dam[size_t(c)])]) role[size_t(dam[size_t(c)])] = 2;
    }
    for (const auto& [c, d] : sexFromRole) {
        RegisterCandidate& candidate = plan.registerCandidates[c];
        // A reason already given, such as a name too long, is not replaced by the one about sex.
        if (role[size_t(d)]) candidate.record.isMale = role[size_t(d)] == 1;
        else if (candidate.why.isEmpty()) candidate.why = QStringLiteral("no se sabe si es macho o hembra");
    }
    // Dog numbers and the shared tree are handed over, not finished entries.
    plan.newEntries = PlannedEntries(std::move(tree), std::move(newEntries));
    return plan;
}

namespace {

QString joinImage(const PedigreeImage& image) {
    qsizetype size = 0;
    // Two more for the line end that follows every item, the last one included, which lets new
    // entries be added straight after.
    for (const QString& item : image) size += item.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString& item : image) {
        text += item;
        text += kCrLf;
    }
    return text;
}

// What must be added before appending, so that the first new line does not run into the last old
// one. A text ending in a lone CR needs just the LF; an empty text needs nothing.
QString lineEndMissing(const QString& text) {
    if (text.isEmpty() || text.endsWith(kCrLf)) return {};
    if (text.endsWith(u'\r')) return QStringLiteral("\n");
    return kCrLf.toString();
}

}  // namespace

// The texts given must be those the plan was made from. When `refusal` is set the result is
// incomplete and must not be written.
ImportTexts importTexts(const ImportPlan& plan, const ImportChoices& choices, const QString& pedigreeFileText,
                        const QString& dogsFileText) {
    ImportTexts texts;
    QList<const PedigreeEntry*> replaced;
    for (qsizetype i = 0; i < plan.disagreements.size(); ++i) {
        // Disagreements beyond the end of the list of choices follow the plan's default.
        const bool take = i < choices.takeImported.size() ? choices.takeImported[i]
                                                          : plan.disagreements[i].takeImportedByDefault;
        // These pointers lead into the plan, so it must stay unchanged while they are used.
        if (take) replaced.append(&plan.disagreements[i].imported);
    }
    QString added;
    for (const PedigreeEntry& entry : plan.newEntries) added += pedigreeEntryText(entry);
    texts.entriesAdded = int(plan.newEntries.size());
    texts.entriesReplaced = int(replaced.size());
    if (replaced.isEmpty()) {
        // With nothing replaced, the file's own text is kept character for character and the new
        // entries follow it.
        texts.pedigreeText = pedigreeFileText + (added.isEmpty() ? QString() : lineEndMissing(pedigreeFileText)) + added;
    } else {
        // A copy is changed, which leaves the plan as it was for another attempt.
        PedigreeImage image = plan.pedigree.image;
        QHash<QString, const PedigreeEntry*> byKey;
        for (const PedigreeEntry* entry : replaced) byKey.insert(entry->key, entry);
        // Every entry with the key is rewritten, not just the last, so duplicates in the file end
        // up alike. entriesReplaced still counts the key once.
        for (qsizetype e = 0; e < plan.pedigree.entryNames.size(); ++e) {
            const auto it = byKey.constFind(plan.pedigree.entryNames[e]);
            if (it == byKey.cend()) continue;
            const qsizetype c = plan.pedigree.keyPositions[e];
            for (int k = 0; k < kCellsPerSide; ++k) {
                // The length must change together with its text, and it counts the line ends
                // inside a cell: "LUNA", CR LF, "CH" is 8.
                image[c + 4 * k + 1] = QString::number((*it)->padre[size_t(k)].size());
                image[c + 4 * k + 2] = (*it)->padre[size_t(k)];
                image[c + 4 * k + 3] = QString::number((*it)->madre[size_t(k)].size());
                image[c + 4 * k + 4] = (*it)->madre[size_t(k)];
            }
        }
        texts.pedigreeText = joinImage(image) + added;
    }

    int room = plan.roomInRegister;
    RecordWriter writer;
    QList<int> chosen(choices.register_.cbegin(), choices.register_.cend());
    // Sorted, the dogs are added in the order of the plan's candidates, whatever order the choices
    // come in.
    std::sort(chosen.begin(), chosen.end());
    for (const int c : chosen) {
        // Numbers out of range and barred candidates are skipped before the room is counted, so
        // they use up no place.
        if (c < 0 || c >= plan.registerCandidates.size() || !plan.registerCandidates[c].why.isEmpty()) continue;
        // Refuses the whole import instead of adding part of it: with room for 2 and 3 valid dogs
        // chosen, the third one ends here.
        if (room == 0) {
            texts.refusal = QStringLiteral("El registro tiene sitio para %1 perros más (a lo sumo %2): elija menos.")
                                .arg(plan.roomInRegister)
                                .arg(MAX_DOGS);
            return texts;
        }
        --room;
        DogTable::writeRecord(writer, plan.registerCandidates[c].record);
        ++texts.dogsAdded;
    }
    if (texts.dogsAdded > 0) {
        texts.dogsChanged = true;
        texts.dogsText = dogsFileText + lineEndMissing(dogsFileText) + writer.text();
    }
    return texts;
}

// Every check and encoding comes before the one call that writes, so a refusal up to there leaves
// the data files as they were.
ImportResult writeImport(const DataFolder& folder, const ImportPlan& plan, const ImportChoices& choices,
                         const DogTable& dogs, const QDateTime& when) {
    ImportResult result;
    const QString nothing = QStringLiteral("No se importó nada.");
    auto refuse = [&](const QString& why) {
        result.message = why + u' ' + nothing;
        return result;
    };
    if (!plan.ok()) return refuse(plan.refusal);
    if (const IoResult unchanged = checkUnchanged(folder, kPedigreeFile, plan.pedigree.stamp); !unchanged.ok())
        return refuse(userMessage(unchanged) +
                      QStringLiteral(" Vuelva a empezar la importación para ver el archivo como está ahora."));
    QString pedigreeText, dogsText;
    // A missing file is accepted and its text stays empty; the stamp check below decides whether
    // that matches the plan.
    if (const IoResult read = readDataFile(folder, kPedigreeFile, &pedigreeText);
        !read.ok() && read.code != IoResult::MissingFile)
        return refuse(userMessage(read));
    // The stamp is tested again on the text just read, because the file may have changed between
    // the first check and the reading, and the plan's positions hold for that one text.
    if (FileStamp::ofText(pedigreeText) != plan.pedigree.stamp)
        return refuse(QStringLiteral("Otro programa cambió «Pedigree.dat» mientras se preparaba la importación. "
                                     "Vuelva a empezarla."));
    const bool addsDogs = !choices.register_.isEmpty();
    // The register file is read and checked when dogs were chosen for it; importing pedigrees
    // alone does not depend on its state.
    if (addsDogs) {
        if (dogs.isReadOnly()) return refuse(userMessage(dogs.problem()));
        if (dogs.changedOutside())
            return refuse(QStringLiteral("Otro programa cambió «Perros.dat» desde que Velmora lo leyó. Vuelva a "
                                         "empezar la importación."));
        if (const IoResult read = readDataFile(folder, kDogsFile, &dogsText);
            !read.ok() && read.code != IoResult::MissingFile)
            return refuse(userMessage(read));
    }
    const ImportTexts texts = importTexts(plan, choices, pedigreeText, dogsText);
    if (!texts.refusal.isEmpty()) return refuse(texts.refusal);
    QMap<QString, QByteArray> files;
    // encodeText gives nothing if a character has no place in the code page, and the import then
    // stops before either file is written.
    const std::optional<QByteArray> pedigreeBytes = encodeText(texts.pedigreeText);
    if (!pedigreeBytes) return refuse(QStringLiteral("Un nombre tiene letras que «Pedigree.dat» no guarda."));
    if (pedigreeBytes->size() > kMaxDataFileBytes)
        return refuse(QStringLiteral("«Pedigree.dat» pasaría a tener %1, más de lo que las copias de seguridad "
                                     "llevan (%2): importe menos perros de una vez.")
                          .arg(sizeText(pedigreeBytes->size()), sizeText(kMaxDataFileBytes)));
    // A file without changes is left out, so it is not rewritten.
    if (texts.entriesAdded + texts.entriesReplaced > 0) files.insert(kPedigreeFile, *pedigreeBytes);
    if (texts.dogsChanged) {
        const std::optional<QByteArray> dogsBytes = encodeText(texts.dogsText);
        if (!dogsBytes) return refuse(QStringLiteral("Un dato tiene letras que «Perros.dat» no guarda."));
        files.insert(kDogsFile, *dogsBytes);
    }
    // Nothing to do counts as success, and no copy of the data is asked for.
    if (files.isEmpty()) {
        result.ok = true;
        result.message = QStringLiteral("No había nada nuevo que importar: los datos no se han modificado.");
        return result;
    }
    // Both files go in one call, under one name for the copy from before the import, so that
    // undoing it covers them together.
    const RestoreResult written =
        replaceDataFiles(folder.path(), files, beforeImportName(when), QStringLiteral("importación de pedigríes"));
    if (!written.ok()) {
        result.message = written.message;
        return result;
    }
    result.ok = true;
    result.beforeFolder = written.beforeRestoreFolder;
    result.entriesAdded = texts.entriesAdded;
    result.entriesReplaced = texts.entriesReplaced;
    result.dogsAdded = texts.dogsAdded;
    // Numbers are written the Spanish way, to match the message.
    const QLocale spanish(QLocale::Spanish);
    result.message = QStringLiteral("Importación hecha: %1 pedigríes nuevos, %2 cambiados, %3 perros añadidos al registro.")
                         .arg(spanish.toString(result.entriesAdded), spanish.toString(result.entriesReplaced),
                              spanish.toString(result.dogsAdded));
    // The hint on undoing is given when there is a folder to restore from.
    if (!result.beforeFolder.isEmpty())
        result.message += QStringLiteral(" Para deshacerla, elija «Restaurar copia...» en el menú Archivo y la copia "
                                         "«antes de importar».");
    return result;
}

}  // namespace velmora
