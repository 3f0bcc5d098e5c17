/*
 * Maps names to numbers through an open-addressing hash table with linear probing, and brings cell
 * texts to the form in which names can be compared. An insert makes room first, then probes for
 * the name, and both finding and inserting end at the same slot search. Depending on the
 * constructor, the text compared comes from one shared buffer or from the caller's function, and
 * the slots are read accordingly. The two text functions at the end share no state with the table.
 */
#include "exchange/nameindex.h"

#include <array>
#include <cstring>
#include <memory>

#include "kinship/mergedpedigree.h"
#include "store/codec.h"

namespace velmora {

namespace {

// Four characters at a time, each step mixed by a multiplication.
std::uint32_t hashOf(QStringView name) {
    const char16_t* p = name.utf16();
    qsizetype n = name.size();
    // The length goes into the seed because the last characters are padded with zeros: without it
    // "AB" and "AB" followed by a null character would hash alike.
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ std::uint64_t(n);
    for (; n >= 4; p += 4, n -= 4) {
        std::uint64_t word;
        // Copied rather than read through a cast pointer, since a view may begin at an address not
        // aligned for eight bytes.
        std::memcpy(&word, p, sizeof word);
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    std::uint64_t rest = 0;
    for (qsizetype i = 0; i < n; ++i) rest |= std::uint64_t(p[i]) << (16 * i);
    h = (h ^ rest) * 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 29;
    return std::uint32_t(h);
}

// An entry's header: its length and its number, two characters each.
constexpr std::size_t kHeader = 4;

std::uint32_t read32(const char16_t* at) { return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 16; }

std::size_t slotsFor(qsizetype expected) {
    // The size must stay a power of two, as the masks rely on it. 512 names expected give 1024
    // slots, 513 give 2048.
    std::size_t size = 1024;
    while (size < std::size_t(expected) * 2) size *= 2;
    return size;
}

}  // namespace

NameIndex::NameIndex(qsizetype expected) : slots_(slotsFor(expected)) {
    text_.reserve(std::size_t(expected) * 28);
}

NameIndex::NameIndex(qsizetype expected, std::function<QStringView(int)> textOf)
    : slots_(slotsFor(expected)), textOf_(std::move(textOf)) {}

int NameIndex::idOf(const Slot& slot) const {
    if (slot.at == 0) return -1;
    // Without textOf_ the slot leads to an entry in text_, and the 2 steps over the length to the
    // number.
    return textOf_ ? int(slot.at - 1) : int(read32(text_.data() + slot.at - 1 + 2));
}

// Returns the slot holding the name, or the free one where it would go. The loop ends only because
// insert keeps at least half the slots free.
std::size_t NameIndex::slotOf(QStringView name, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
        const Slot& slot = slots_[s];
        if (slot.at == 0) return s;
        if (slot.hash != hash) continue;
        if (textOf_) {
            if (textOf_(int(slot.at - 1)) == name) return s;
            continue;
        }
        const char16_t* entry = text_.data() + slot.at - 1;
        // Lengths are compared first, so that memcmp stays inside the entry.
        if (read32(entry) == std::uint32_t(name.size()) &&
            std::memcmp(entry + kHeader, name.utf16(), size_t(name.size()) * sizeof(char16_t)) == 0)
            return s;
    }
}

std::uint32_t NameIndex::hash(QStringView name) { return hashOf(name); }

int NameIndex::find(QStringView name, std::uint32_t hash) const { return idOf(slots_[slotOf(name, hash)]); }

int NameIndex::insert(QStringView name, int id, std::uint32_t hash) {
    // Growing comes before the slot is taken, because it replaces slots_ and would leave the
    // reference dangling. With 1024 slots, the 513th name makes it 2048.
    if (2 * std::size_t(count_ + 1) > slots_.size()) grow();
    Slot& slot = slots_[slotOf(name, hash)];
    // A name already present keeps its first number, and the id passed is ignored.
    if (slot.at != 0) return idOf(slot);
    ++count_;
    if (textOf_) {
        slot = {hash, std::uint32_t(id) + 1};
        return id;
    }
    // Offsets, not pointers, are kept, so text_ may move as it grows. "REX" as the first name gets
    // at = 1 and takes 4 + 3 units, so the next name gets at = 8.
    slot = {hash, std::uint32_t(text_.size() + 1)};
    const std::uint32_t length = std::uint32_t(name.size());
    const std::uint32_t number = std::uint32_t(id);
    const std::size_t at = text_.size();
    text_.resize(at + kHeader + std::size_t(name.size()));
    char16_t* entry = text_.data() + at;
    entry[0] = char16_t(length);
    entry[1] = char16_t(length >> 16);
    entry[2] = char16_t(number);
    entry[3] = char16_t(number >> 16);
    std::memcpy(entry + kHeader, name.utf16(), std::size_t(name.size()) * sizeof(char16_t));
    return id;
}

void NameIndex::grow() {
    // After the swap, old holds the previous slots and slots_ the empty table of double size. The
    // names are all different, so the stored hashes suffice to place them again and no text is
    // read.
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.at == 0) continue;
        std::size_t s = slot.hash & mask;
        while (slots_[s].at != 0) s = (s + 1) & mask;
        slots_[s] = slot;
    }
}

bool inPlainCapitals(QStringView text) {
    // For each UTF-16 unit: 1 a capital, digit or sign kept as it is, 2 the blank, 0 anything else.
    static const std::unique_ptr<const std::array<std::uint8_t, 0x10000>> kind = [] {
        auto table = std::make_unique<std::array<std::uint8_t, 0x10000>>();
        table->fill(0);
        for (int c = 0x21; c < 0x61; ++c) (*table)[size_t(c)] = 1;  // signs, digits, A-Z
        for (int c = 0x7B; c < 0x7F; ++c) (*table)[size_t(c)] = 1;
        for (int c = 0xC0; c <= 0xDE; ++c) (*table)[size_t(c)] = c != 0xD7;  // À..Þ but ×
        (*table)[u' '] = 2;
        return table;
    }();
    if (text.isEmpty() || text.front() == u' ' || text.back() == u' ') return false;
    const std::uint8_t* const of = kind->data();
    unsigned bad = 0, before = 0;
    for (const QChar c : text) {
        const unsigned k = of[c.unicode()];
        // The second term is set only when this character and the one before are both blanks: "A
        // B" has kinds 1, 2, 2, 1 and fails at the second 2.
        bad |= unsigned(k == 0) | (k & before & 2);  // a character changed, or two blanks
        before = k;
    }
    return bad == 0;
}

QStringView ancestorKey(QStringView text, QString& scratch, bool* lineBreak) {
    if (lineBreak) *lineBreak = false;
    // A line break has kind 0 in that test, so a text that passes has one line and *lineBreak
    // rightly stays false.
    if (inPlainCapitals(text)) return text == u"-" ? QStringView() : text;
    // The same test as the stored form's (store/pedigreefile.cpp): blanks
    // single and inside, nothing the stored upper case would change.
    enum Ascii : char { Kept, Blank, LineBreak, Changed };
    static const std::array<char, 0x80> ascii = [] {
        std::array<char, 0x80> kind{};
        for (char16_t c = u'\t'; c <= u'\r'; ++c) kind[c] = Changed;  // blanks other than the space
        for (char16_t c = u'a'; c <= u'z'; ++c) kind[c] = Changed;
        kind[u' '] = Blank;
        // Must follow the first loop, which marks both characters as Changed.
        kind[u'\r'] = kind[u'\n'] = LineBreak;
        return kind;
    }();
    const char16_t* const begin = text.utf16();
    const char16_t* const stop = begin + text.size();
    const char16_t* at = begin;
    bool plain = true;
    char16_t before = u' ';  // a blank "before" the first character makes a leading one no plain form
    for (; at < stop; ++at) {
        const char16_t c = *at;
        if (c < 0x80) {
            const char kind = ascii[c];
            if (kind == LineBreak) break;
            // The scan goes on after the text is found not plain, since the line break must still
            // be looked for.
            if (kind == Changed || (kind == Blank && before == u' ')) plain = false;
        } else if (QChar::isSpace(c)) {
            // A letter whose capital cannot be stored does not count as changed.
            plain = false;
        } else if (const char32_t big = QChar::toUpper(char32_t(c)); big != c && isStorable(QChar(big))) {
            plain = false;
        }
        before = c;
    }
    if (lineBreak) *lineBreak = at < stop;
    if (at > begin && at[-1] == u' ') plain = false;
    if (!plain) {
        // The view returned here lasts only until scratch is changed or destroyed.
        scratch = ancestorName(text.toString());
        return scratch;
    }
    // "REX\nCH" gives a view of "REX" inside the caller's text, which must outlive it.
    const QStringView name(begin, at);
    if (name == u"-") return {};
    return name;
}

}  // namespace velmora
