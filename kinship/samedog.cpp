#include "kinship/samedog.h"

#include <QSet>
#include <algorithm>
#include <bit>
#include <utility>
#include <cstdint>
#include <vector>

#include "kinship/mergedpedigree.h"

namespace velmora {

namespace {

// One letter apart counts only in names of at least this many letters.
constexpr int kLeastLettersForOneLetter = 8;
// Folded alike counts only in names of at least this many letters.
constexpr int kLeastLetters = 3;
// A group of names sharing one index key larger than this is too common a
// spelling to tell anything: only its first members are paired.
constexpr int kMostPairedInAKey = 64;
// How far up one dog's ancestors the search for the other one goes.
constexpr int kMostAncestorsSearched = 4096;

// The folded letters of one character (at most two, in `out`): 0 for a sign
// or a blank, -1 for a digit.
int foldChar(QChar c, char16_t out[2]) {
    const char16_t u = c.unicode();
    if (u < 0x80) {
        if (u >= u'a' && u <= u'z') return out[0] = char16_t(u - 32), 1;
        if (u >= u'A' && u <= u'Z') return out[0] = u, 1;
        if (u >= u'0' && u <= u'9') return out[0] = u, -1;
        return 0;
    }
    // Latin-1's letters, from U+00C0, folded: two letters where one stands for two.
    static const char* const kLatin1[64] = {
        "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",   //
        "D", "N", "O", "O", "O", "O", "O",  "",  "O", "U", "U", "U", "U", "Y", "TH", "SS",  //
        "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",   //
        "D", "N", "O", "O", "O", "O", "O",  "",  "O", "U", "U", "U", "U", "Y", "TH", "Y"};
    if (u >= 0xC0 && u <= 0xFF) {
        const char* folded = kLatin1[u - 0xC0];
        int n = 0;
        for (; folded[n]; ++n) out[n] = char16_t(folded[n]);
        return n;
    }
    if (u == 0x152 || u == 0x153) return out[0] = u'O', out[1] = u'E', 2;  // Œ œ
    if (c.isDigit()) return out[0] = char16_t(u'0' + c.digitValue()), -1;
    if (!c.isLetter()) return 0;
    // Another letter (Š, Ž, Ÿ and the rest): its base letter, when it has one.
    const QString base = c.decomposition();
    const QChar first = base.isEmpty() ? c : base[0];
    if (first.unicode() < 0x80 && first.isLetter()) return out[0] = first.toUpper().unicode(), 1;
    return out[0] = c.toUpper().unicode(), 1;
}

// The value of a Roman numeral of I, V and X (1 to 39) written as it is
// written; 0 for any other word.
int romanValue(QStringView word) {
    if (word.isEmpty() || word.size() > 9) return 0;
    int value = 0, i = 0;
    const auto at = [&](qsizetype k) { return k < word.size() ? word[k].unicode() : char16_t(0); };
    while (at(i) == u'X' && value < 30) value += 10, ++i;
    if (at(i) == u'I' && at(i + 1) == u'X') return i + 2 == word.size() ? value + 9 : 0;
    if (at(i) == u'I' && at(i + 1) == u'V') return i + 2 == word.size() ? value + 4 : 0;
    if (at(i) == u'V') value += 5, ++i;
    int ones = 0;
    while (at(i) == u'I' && ones < 3) ++value, ++ones, ++i;
    return i == word.size() ? value : 0;
}

// A name folded: its letters run together, its numbers, and where its words end.
struct Folded {
    QString letters;
    QString numbers;              // "2|171": in order, without leading zeros
    std::vector<qsizetype> wordEnds;  // positions in letters of each word's last letter
};

void fold(QStringView name, Folded& f) {
    f.letters.resize(0);
    f.numbers.resize(0);
    f.wordEnds.clear();
    QString word;  // one word folded, letters and digits
    const auto addNumber = [&](QStringView digits) {
        qsizetype zeros = 0;
        while (zeros + 1 < digits.size() && digits[zeros] == u'0') ++zeros;
        if (!f.numbers.isEmpty()) f.numbers += u'|';
        f.numbers += digits.mid(zeros);
    };
    const auto endWord = [&] {
        if (word.isEmpty()) return;
        if (const int roman = romanValue(word)) {
            addNumber(QString::number(roman));
        } else {
            const qsizetype before = f.letters.size();
            qsizetype digits = -1;
            for (qsizetype k = 0; k <= word.size(); ++k) {
                const bool digit = k < word.size() && word[k].isDigit();
                if (digit && digits < 0) digits = k;
                if (!digit && digits >= 0) {
                    addNumber(QStringView(word).mid(digits, k - digits));
                    digits = -1;
                }
                if (k < word.size() && !digit) f.letters += word[k];
            }
            if (f.letters.size() > before) f.wordEnds.push_back(f.letters.size() - 1);
        }
        word.resize(0);
    };
    char16_t out[2];
    for (const QChar c : name) {
        const int n = foldChar(c, out);
        if (n == 0) {
            endWord();
            continue;
        }
        for (int k = 0; k < std::abs(n); ++k) word += QChar(out[k]);
    }
    endWord();
}

// Whether two different texts are one edit apart: one letter changed, or
// one more in the longer text. Says where (in the longer text) and whether
// it is a change.
bool oneEditApart(QStringView a, QStringView b, qsizetype* at, bool* changed) {
    if (a.size() < b.size()) std::swap(a, b);
    if (a.size() - b.size() > 1) return false;
    qsizetype front = 0;
    while (front < b.size() && a[front] == b[front]) ++front;
    *at = front;
    *changed = a.size() == b.size();
    if (*changed) return front < a.size() && a.mid(front + 1) == b.mid(front + 1);
    return a.mid(front + 1) == b.mid(front);
}

bool endsAWord(const Folded& f, qsizetype at) {
    return std::find(f.wordEnds.begin(), f.wordEnds.end(), at) != f.wordEnds.end();
}

NameLikeness likeness(const Folded& a, const Folded& b) {
    if (a.numbers != b.numbers) return NameLikeness::Different;
    if (a.letters == b.letters)
        return a.letters.size() >= kLeastLetters ? NameLikeness::SameLetters : NameLikeness::Different;
    if (std::min(a.letters.size(), b.letters.size()) < kLeastLettersForOneLetter) return NameLikeness::Different;
    qsizetype at = 0;
    bool changed = false;
    if (!oneEditApart(a.letters, b.letters, &at, &changed)) return NameLikeness::Different;
    // A masculine and a feminine word: O for A at its end, or an A added at
    // its end ("LEÓN", "LEONA").
    bool gender = false;
    if (changed) {
        const char16_t x = a.letters[at].unicode(), y = b.letters[at].unicode();
        gender = ((x == u'O' && y == u'A') || (x == u'A' && y == u'O')) && (endsAWord(a, at) || endsAWord(b, at));
    } else {
        // The added letter may be any of a run of the same letter ("LEONA AZUL").
        const Folded& longer = a.letters.size() > b.letters.size() ? a : b;
        for (qsizetype p = at; p >= 0 && longer.letters[p] == u'A' && !gender; --p) gender = endsAWord(longer, p);
    }
    return gender ? NameLikeness::Different : NameLikeness::OneLetter;
}

// ----- the index of folded names and their neighbours -----

// The hash of a text, as a polynomial in kBase: the hash of the text without
// its letter k comes from those of its two parts at no cost.
constexpr std::uint64_t kBase = 0x100000001B3ull;

std::uint64_t mixKey(std::uint64_t hash, qsizetype length, std::uint64_t numbers) {
    std::uint64_t k = hash ^ (numbers * 0x9E3779B97F4A7C15ull) ^ (std::uint64_t(length) << 56);
    k ^= k >> 31;
    k *= 0xBF58476D1CE4E5B9ull;
    k ^= k >> 29;
    return k;
}

// Each folded name is filed under its letters and, when long enough, under
// its letters with one of them left out: two names one letter apart (or the
// same) share a key. Names sharing a key are candidates. The keys are sorted
// (by their bits, 16 at a time: no random reach into a large table) so that
// the names of one key stand together.
struct Filed {
    std::uint64_t key;
    int id;
};

void sortByKey(std::vector<Filed>& filed) {
    std::vector<Filed> other(filed.size());
    std::vector<size_t> counts(1 << 16);
    for (int shift = 0; shift < 64; shift += 16) {
        std::fill(counts.begin(), counts.end(), 0);
        for (const Filed& f : filed) ++counts[(f.key >> shift) & 0xFFFF];
        size_t at = 0;
        for (size_t& c : counts) at += std::exchange(c, at);
        for (const Filed& f : filed) other[counts[(f.key >> shift) & 0xFFFF]++] = f;
        filed.swap(other);
    }
}

// Pairs of names filed under one key.
void pairsOfKeys(std::vector<Filed>& filed, std::vector<std::pair<int, int>>& candidates) {
    sortByKey(filed);
    for (size_t begin = 0; begin < filed.size();) {
        size_t end = begin + 1;
        while (end < filed.size() && filed[end].key == filed[begin].key) ++end;
        const size_t last = std::min(end, begin + size_t(kMostPairedInAKey));
        for (size_t i = begin; i < last; ++i)
            for (size_t j = i + 1; j < last; ++j)
                if (filed[i].id != filed[j].id) candidates.push_back(std::minmax(filed[i].id, filed[j].id));
        begin = end;
    }
}

bool isLitterKey(const QString& name) { return !name.isEmpty() && name.back() == u']'; }

}  // namespace

NameLikeness nameLikeness(const QString& a, const QString& b) {
    const QString x = ancestorName(a), y = ancestorName(b);
    if (x.isEmpty() || y.isEmpty() || x == y) return NameLikeness::Different;
    Folded fa, fb;
    fold(x, fa);
    fold(y, fb);
    return likeness(fa, fb);
}

QList<LikelySameDog> KinshipPedigree::findLikelySameDogs() const {
    const int count = individualCount();
    const auto indexed = [&](int id) { return !names_[id].isEmpty() && !isLitterKey(names_[id]); };

    // Candidates: names sharing a key of the index.
    std::vector<std::pair<int, int>> candidates;
    {
        std::vector<Filed> filed;
        filed.reserve(size_t(count) * 16);  // about one key for each letter of a name
        Folded f;
        std::vector<std::uint64_t> prefix, suffix, power;
        for (int id = 0; id < count; ++id) {
            if (!indexed(id)) continue;
            fold(names_[id], f);
            const qsizetype n = f.letters.size();
            if (n < kLeastLetters) continue;
            const std::uint64_t numbers = qHash(f.numbers, 0);
            const QChar* s = f.letters.constData();
            prefix.assign(size_t(n) + 1, 0);
            suffix.assign(size_t(n) + 1, 0);
            power.assign(size_t(n) + 1, 1);
            for (qsizetype k = 0; k < n; ++k) {
                prefix[size_t(k) + 1] = prefix[size_t(k)] * kBase + s[k].unicode();
                power[size_t(k) + 1] = power[size_t(k)] * kBase;
            }
            // suffix[k]: the letters from k on, each weighted by its place in the whole text.
            for (qsizetype k = n; k-- > 0;) suffix[size_t(k)] = suffix[size_t(k) + 1] + s[k].unicode() * power[size_t(n - 1 - k)];
            filed.push_back({mixKey(prefix[size_t(n)], n, numbers), id});
            if (n < kLeastLettersForOneLetter) continue;
            for (qsizetype k = 0; k < n; ++k) {
                // Without letter k: the part before it shifted down one place less.
                const std::uint64_t without = prefix[size_t(k)] * power[size_t(n - 1 - k)] + suffix[size_t(k) + 1];
                filed.push_back({mixKey(without, n - 1, numbers), id});
            }
        }
        pairsOfKeys(filed, candidates);
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    if (candidates.empty()) return {};

    // How each individual stands: bit 1 as someone's sire, bit 2 as someone's dam.
    std::vector<char> role(size_t(count), 0);
    for (int id = 0; id < count; ++id) {
        if (sire(id) >= 0) role[size_t(sire(id))] |= 1;
        if (dam(id) >= 0) role[size_t(dam(id))] |= 2;
    }
    const auto isAncestor = [&](int older, int of) {
        if (ancestryRank(older) > ancestryRank(of)) return false;
        std::vector<int> stack{of};
        QSet<int> seen;
        while (!stack.empty() && seen.size() < kMostAncestorsSearched) {
            const int id = stack.back();
            stack.pop_back();
            for (const int parent : {sire(id), dam(id)}) {
                if (parent < 0 || ancestryRank(parent) < ancestryRank(older) || seen.contains(parent)) continue;
                if (parent == older) return true;
                seen.insert(parent);
                stack.push_back(parent);
            }
        }
        return false;
    };

    // Parents first: a pair is checked after every pair of its parents.
    std::sort(candidates.begin(), candidates.end(), [&](const auto& x, const auto& y) {
        const int rx = std::max(ancestryRank(x.first), ancestryRank(x.second));
        const int ry = std::max(ancestryRank(y.first), ancestryRank(y.second));
        return rx != ry ? rx < ry : x < y;
    });
    const auto pairKey = [](int a, int b) { return (quint64(quint32(std::min(a, b))) << 32) | quint32(std::max(a, b)); };
    QSet<quint64> accepted;
    QList<LikelySameDog> found;
    Folded fa, fb;
    for (const auto& [a, b] : candidates) {
        fold(names_[a], fa);
        fold(names_[b], fb);
        const NameLikeness alike = likeness(fa, fb);
        if (alike == NameLikeness::Different) continue;
        if (alike == NameLikeness::OneLetter && hasOwnEntry(a) && hasOwnEntry(b)) continue;
        const int ra = role[size_t(a)], rb = role[size_t(b)];
        if ((ra == 1 && rb == 2) || (ra == 2 && rb == 1)) continue;
        bool agree = true;
        int sameSides = 0;
        for (const ParentSide side : {ParentSide::Sire, ParentSide::Dam}) {
            const int pa = parent(a, side), pb = parent(b, side);
            const bool knownA = pa >= 0 && !isUnnamed(pa), knownB = pb >= 0 && !isUnnamed(pb);
            if (!knownA || !knownB) continue;
            if (pa != pb && !accepted.contains(pairKey(pa, pb))) {
                agree = false;
                break;
            }
            ++sameSides;
        }
        if (!agree || isAncestor(a, b) || isAncestor(b, a)) continue;
        accepted.insert(pairKey(a, b));
        found.append({a, b, names_[a], names_[b], alike, sameSides == 2});
    }
    std::sort(found.begin(), found.end(), [](const LikelySameDog& x, const LikelySameDog& y) {
        return x.first != y.first ? x.first < y.first : x.second < y.second;
    });
    return found;
}

}  // namespace velmora
