#pragma once
// Names looked up many times over while a breed club's book is read: every
// dog is named once by its own row or record and again wherever it is a
// parent. The index finds a name's number from a view of any text, so that
// looking a name up makes no string. It keeps the names' texts itself, one
// after the other in one buffer, or reads them where the caller keeps them.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <vector>

namespace velmora {

class NameIndex {
public:
    // An index that keeps a copy of each name's text.
    explicit NameIndex(qsizetype expected = 0);
    // An index of names the caller keeps: textOf(id) is the name given `id`,
    // for as long as the index is used.
    NameIndex(qsizetype expected, std::function<QStringView(int id)> textOf);

    // The number given to the name, or -1 when it has none.
    int find(QStringView name) const { return find(name, hash(name)); }
    // The number given to the name; a new name is given `id` (0 or more).
    int insert(QStringView name, int id) { return insert(name, id, hash(name)); }
    qsizetype size() const { return count_; }

    // The same with the name's hash worked out ahead: several names asked for
    // at once then wait for the memory together, not one after the other.
    static std::uint32_t hash(QStringView name);
    void prefetch(std::uint32_t hash) const { __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]); }
    // Then, the slot come, the text a find would compare with.
    void prefetchText(std::uint32_t hash) const {
        const Slot& slot = slots_[hash & (slots_.size() - 1)];
        if (slot.at != 0 && slot.hash == hash && !textOf_) __builtin_prefetch(text_.data() + slot.at - 1);
    }
    int find(QStringView name, std::uint32_t hash) const;
    int insert(QStringView name, int id, std::uint32_t hash);
    // For names the caller keeps, the name given by its hash alone: `same(other)`
    // tells whether the name of `other`, of the same hash, is the one given `id`.
    template <class Same>
    int insert(std::uint32_t hash, int id, Same same);

private:
    // A slot holds a name's hash and, plus one (0 for a free slot), where its
    // entry begins in text_ (its length, its number, its characters) or, for
    // names the caller keeps, its number. The slots are small enough to stay
    // in the cache; a name's text is read only when the hashes agree.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t at = 0;
    };
    std::size_t slotOf(QStringView name, std::uint32_t hash) const;
    int idOf(const Slot& slot) const;
    void grow();

    std::vector<Slot> slots_;  // open addressing, a power of two, at most half full
    std::vector<char16_t> text_;
    std::function<QStringView(int)> textOf_;
    qsizetype count_ = 0;
};

template <class Same>
int NameIndex::insert(std::uint32_t hash, int id, Same same) {
    if (2 * std::size_t(count_ + 1) > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
        Slot& slot = slots_[s];
        if (slot.at == 0) {
            slot = {hash, std::uint32_t(id) + 1};
            ++count_;
            return id;
        }
        if (slot.hash == hash && same(int(slot.at - 1))) return int(slot.at - 1);
    }
}

// Whether a text is in capitals, digits and signs of ASCII and Latin-1 only,
// its blanks single and inside: as most names of a book are written, and as
// the stored form (upper case, blanks made single) leaves them.
bool inPlainCapitals(QStringView text);

// The name a cell's text stands for, as ancestorName (kinship/mergedpedigree.h)
// gives it, without making a string when the text is already in that form
// (the first line, single blanks, upper case): the view is then of the text
// itself. Otherwise the name is made in `scratch` and the view is of that.
// Empty when the text names nobody. *lineBreak, when given, tells whether the
// text has more than one line.
QStringView ancestorKey(QStringView text, QString& scratch, bool* lineBreak = nullptr);

}  // namespace velmora
