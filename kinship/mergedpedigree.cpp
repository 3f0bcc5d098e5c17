#include "kinship/mergedpedigree.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace velmora {

namespace {

constexpr int kCellsPerEntry = 2 * kCellsPerSide;
// Cells 0 to 6 of a side have their parents on the same side.
constexpr int kCellsWithParents = kCellsPerSide / 2;

}  // namespace

// ----- the merged family tree -----

namespace {
std::uint64_t nameHash(QStringView name) { return qHash(name, 0); }
}  // namespace

size_t KinshipPedigree::slotFor(QStringView name, std::uint64_t hash) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = size_t((hash * 0x9E3779B97F4A7C15ull) >> slotShift_);; i = (i + 1) & mask) {
        const NameSlot& slot = slots_[i];
        if (slot.id < 0) return i;
        if (slot.hash != hash) continue;
        const char16_t* stored = &nameText_[slot.offset];
        const qsizetype length = qsizetype(stored[0]) | (qsizetype(stored[1]) << 16);
        if (length == name.size() && std::equal(name.utf16(), name.utf16() + length, stored + 2)) return i;
    }
}

void KinshipPedigree::growNames(size_t count) {
    const std::vector<NameSlot> old = std::move(slots_);
    slots_.assign(count, NameSlot());
    slotShift_ = 64 - std::countr_zero(count);
    const size_t mask = count - 1;
    for (const NameSlot& slot : old) {
        if (slot.id < 0) continue;
        size_t i = size_t((slot.hash * 0x9E3779B97F4A7C15ull) >> slotShift_);
        while (slots_[i].id >= 0) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

int KinshipPedigree::find(const QString& name) const {
    if (slots_.empty()) return -1;
    const QString wanted = ancestorName(name);
    if (wanted.isEmpty()) return -1;
    return slots_[slotFor(wanted, nameHash(wanted))].id;
}

int KinshipPedigree::intern(const QString& name) {
    if (name.isEmpty()) return -1;
    if (2 * (size_t(names_.size()) + 1) > slots_.size()) growNames(std::max<size_t>(1024, 2 * slots_.size()));
    const std::uint64_t hash = nameHash(name);
    NameSlot& slot = slots_[slotFor(name, hash)];
    if (slot.id >= 0) return slot.id;
    slot.hash = hash;
    slot.offset = std::uint32_t(nameText_.size());
    slot.id = int(names_.size());
    nameText_.push_back(char16_t(name.size() & 0xFFFF));
    nameText_.push_back(char16_t(quint32(name.size()) >> 16));
    nameText_.insert(nameText_.end(), name.utf16(), name.utf16() + name.size());
    names_.append(name);
    return slot.id;
}

KinshipPedigree KinshipPedigree::fromRead(const PedigreeRead& read) {
    KinshipPedigree pedigree;
    pedigree.source_ = {read.result};
    const qsizetype entries = read.entryNames.size();
    pedigree.entryCount_ = int(entries);
    // About one name for each entry and a few more: no rehashing on the way.
    pedigree.growNames(std::bit_ceil(std::max<size_t>(1024, 4 * size_t(entries))));
    pedigree.nameText_.reserve(size_t(entries) * 32);
    std::vector<int> keys(size_t(entries), -1);
    std::vector<int> cells(size_t(entries) * kCellsPerEntry, -1);
    for (qsizetype e = 0; e < entries; ++e) {
        keys[size_t(e)] = pedigree.intern(ancestorName(read.entryNames[e]));
        // The image holds a count and a text for each cell: padre(k) at key+4k+2, madre(k) at key+4k+4.
        const qsizetype at = read.keyPositions[e];
        int* cell = &cells[size_t(e) * kCellsPerEntry];
        for (int k = 0; k < kCellsPerSide; ++k) {
            cell[k] = pedigree.intern(ancestorName(read.image[at + 4 * k + 2]));
            cell[kCellsPerSide + k] = pedigree.intern(ancestorName(read.image[at + 4 * k + 4]));
        }
    }
    pedigree.merge(keys, cells, read.entryNames);
    pedigree.cutLoops();
    pedigree.likelySame_ = pedigree.findLikelySameDogs();
    for (int i = 0; i < pedigree.likelySame_.size(); ++i) {
        pedigree.likelySameOf_.insert(pedigree.likelySame_[i].first, i);
        pedigree.likelySameOf_.insert(pedigree.likelySame_[i].second, i);
    }
    return pedigree;
}

KinshipPedigree KinshipPedigree::fromText(const QString& fileText) {
    return fromRead(parsePedigreeText(fileText, QString(), true));
}

KinshipPedigree KinshipPedigree::fromFile(const DataFolder& folder) {
    return fromRead(readPedigreeFile(folder, QString(), true));
}

void KinshipPedigree::merge(const std::vector<int>& keys, std::vector<int>& cells, const QStringList& entryKeys) {
    const size_t named = size_t(names_.size());
    const size_t entries = keys.size();

    // The later of two entries under one name is the one read.
    std::vector<int> entryOf(named, -1);
    std::vector<char> listedTwice(named, 0);
    for (size_t e = 0; e < entries; ++e) {
        const int key = keys[e];
        if (key < 0) continue;
        if (entryOf[key] >= 0 && !listedTwice[key]) {
            listedTwice[key] = 1;
            duplicateKeys_.append(names_[key]);
        }
        entryOf[key] = int(e);
    }
    auto isRead = [&](size_t e) { return keys[e] < 0 || entryOf[keys[e]] == int(e); };

    // An unknown cell with named ancestors behind it is an individual of its
    // own, unnamed, standing only at that place of that entry: its parents
    // count. Cells are walked from the last with parents down to the parent,
    // so that an unknown cell behind another one is seen first.
    for (size_t e = 0; e < entries; ++e) {
        if (!isRead(e)) continue;
        for (int side = 0; side < 2; ++side) {
            int* s = &cells[e * kCellsPerEntry + size_t(side) * kCellsPerSide];
            for (int i = kCellsWithParents - 1; i >= 0; --i)
                if (s[i] < 0 && (s[2 * i + 1] >= 0 || s[2 * i + 2] >= 0)) {
                    s[i] = int(names_.size());
                    names_.append(QString());
                }
        }
    }
    const size_t count = size_t(names_.size());
    ownEntry_ = entryOf;
    ownEntry_.resize(count, -1);
    auto isUnnamed = [&](int id) { return size_t(id) >= named; };

    // What each entry says about the parents of the ancestors in its tree; one
    // call of `claim` for each named parent, in file order.
    auto forEachTreeClaim = [&](size_t e, auto&& claim) {
        const int* cell = &cells[e * kCellsPerEntry];
        for (int side = 0; side < 2; ++side) {
            const int* s = cell + side * kCellsPerSide;
            for (int i = 0; i < kCellsWithParents; ++i) {
                if (s[i] < 0) continue;
                for (int p = 0; p < 2; ++p)
                    if (s[2 * i + 1 + p] >= 0) claim(2 * size_t(s[i]) + p, s[2 * i + 1 + p]);
            }
        }
    };

    // Slot 2x is the sire of x, 2x+1 its dam. A named parent wins over an
    // unnamed one whatever entry says it; unnamed parents never disagree.
    std::vector<int> firstClaim(2 * count, -1);
    std::vector<int> firstUnnamed(2 * count, -1);
    std::vector<char> disagree(2 * count, 0);
    for (size_t e = 0; e < entries; ++e) {
        if (!isRead(e)) continue;
        forEachTreeClaim(e, [&](size_t slot, int parent) {
            if (isUnnamed(parent)) {
                if (firstUnnamed[slot] < 0) firstUnnamed[slot] = parent;
            } else if (firstClaim[slot] < 0) {
                firstClaim[slot] = parent;
            } else if (firstClaim[slot] != parent) {
                disagree[slot] = 1;
            }
        });
    }
    parents_.assign(2 * count, -1);
    auto ownClaim = [&](size_t slot) {
        const int entry = ownEntry_[slot / 2];
        return entry < 0 ? -1 : cells[size_t(entry) * kCellsPerEntry + (slot % 2) * kCellsPerSide];
    };
    auto ownNamedClaim = [&](size_t slot) {
        const int own = ownClaim(slot);
        return own >= 0 && !isUnnamed(own) ? own : -1;
    };
    std::vector<size_t> disputed;
    for (size_t slot = 0; slot < 2 * count; ++slot) {
        const int own = ownClaim(slot);
        if (own >= 0 && !isUnnamed(own))
            parents_[slot] = own;
        else if (firstClaim[slot] >= 0)
            parents_[slot] = firstClaim[slot];
        else
            parents_[slot] = own >= 0 ? own : firstUnnamed[slot];
        const int ownNamed = ownNamedClaim(slot);
        if (disagree[slot] || (ownNamed >= 0 && firstClaim[slot] >= 0 && ownNamed != firstClaim[slot])) {
            disputed.push_back(slot);
            disagree[slot] = 1;
        }
    }
    if (disputed.empty()) return;

    // Only now, for the disputed parents, which entries say what.
    QHash<size_t, QList<std::pair<int, int>>> claims;  // slot -> (parent, entry) in file order
    for (size_t e = 0; e < entries; ++e) {
        if (!isRead(e)) continue;
        if (keys[e] >= 0)
            for (size_t slot = 2 * size_t(keys[e]); slot < 2 * size_t(keys[e]) + 2; ++slot)
                if (disagree[slot] && ownNamedClaim(slot) >= 0) claims[slot].append({ownNamedClaim(slot), int(e)});
        forEachTreeClaim(e, [&](size_t slot, int parent) {
            if (disagree[slot] && !isUnnamed(parent)) claims[slot].append({parent, int(e)});
        });
    }
    for (const size_t slot : disputed) {
        const int individual = int(slot / 2);
        const int kept = parents_[slot];
        const auto& said = claims[slot];
        auto entriesNaming = [&](int parent) {
            QStringList keysNaming;
            int last = -1;
            for (const auto& [named, entry] : said)
                if (named == parent && entry != last) {
                    keysNaming.append(entryKeys[entry]);
                    last = entry;
                }
            return keysNaming;
        };
        const QStringList keptBy = entriesNaming(kept);
        QList<int> others;
        for (const auto& claimed : said)
            if (claimed.first != kept && !others.contains(claimed.first)) others.append(claimed.first);
        for (const int other : others) {
            ParentContradiction c;
            c.individual = names_[individual];
            c.parent = slot % 2 == 0 ? ParentSide::Sire : ParentSide::Dam;
            c.kept = names_[kept];
            c.keptBy = keptBy;
            c.rejected = names_[other];
            c.rejectedBy = entriesNaming(other);
            c.keptByOwnEntry = ownNamedClaim(slot) >= 0;
            contradictionsOf_.insert(individual, int(contradictions_.size()));
            contradictions_.append(std::move(c));
        }
    }
}

void KinshipPedigree::cutLoops() {
    // A depth-first walk from each individual up through its parents. A parent
    // still on the walk's path closes a loop: that link is dropped. Every
    // individual is numbered when the walk leaves it, after all its ancestors.
    const size_t count = size_t(names_.size());
    rank_.assign(count, 0);
    std::vector<char> state(count, 0);  // 0 not met, 1 on the path, 2 done
    struct Step {
        int id;
        int nextParent;
    };
    std::vector<Step> path;
    int done = 0;
    for (size_t root = 0; root < count; ++root) {
        if (state[root]) continue;
        state[root] = 1;
        path.push_back({int(root), 0});
        while (!path.empty()) {
            const int id = path.back().id;
            const int p = path.back().nextParent++;
            if (p == 2) {
                state[id] = 2;
                rank_[id] = done++;
                path.pop_back();
                continue;
            }
            int& parent = parents_[2 * size_t(id) + p];
            if (parent < 0) continue;
            if (state[parent] == 0) {
                state[parent] = 1;
                path.push_back({parent, 0});
            } else if (state[parent] == 1) {
                size_t from = path.size() - 1;
                while (path[from].id != parent) --from;
                AncestryLoop loop;
                for (size_t i = from; i < path.size(); ++i) {
                    loop.cycle.append(names_[path[i].id]);
                    loopsOf_.insert(path[i].id, int(loops_.size()));
                }
                loop.cycle.append(names_[parent]);
                loop.droppedParent = p == 0 ? ParentSide::Sire : ParentSide::Dam;
                loops_.append(std::move(loop));
                parent = -1;
            }
        }
    }
}

}  // namespace velmora
