#pragma once
// Names that are probably one dog. A dog written one way in one pedigree and
// another way in another ("CAPITAN DEL VALLE DORADO" in the sire's,
// "CAPITÁN DEL VALLE DORADO" in the dam's) is two individuals of the merged
// tree, and the COI drops without a word: full siblings are taken for half
// siblings. The analysis notices such names and says so; it keeps counting
// them as two dogs until the user mends the file (store/pedigreerename.h).
//
// The names are compared folded: accents dropped (Á → A, Ñ → N, Ü → U, Ç → C;
// Æ → AE, Œ → OE, ß → SS, Ø → O), upper case, every blank and sign (. , - ' and
// the like) left out, so "Capitán del Valle-Dorado." and "CAPITAN DEL VALLE
// DORADO" fold alike. Numbers are set apart first: runs of digits, and words
// that are Roman numerals (I to XXXIX), are the name's numbers, "II" and "2"
// being the same number.
//
// Two names look alike when their numbers are the same and their letters,
// folded, are
//  - the same (at least 3 letters), or
//  - one letter apart: one letter added, dropped or changed ("DORADO" and
//    "DORRADO"), in names of at least 8 letters.
// These are not alarms, since a breeder would find them silly:
//  - names whose numbers differ: "REX II" and "REX III", "REX" and "REX II",
//    "LUNA 2" and "LUNA 12" are father, son and grandson, or littermates;
//  - a short name one letter away from another ("REX" and "REY", "LUNA" and
//    "LUNO"): most often another dog;
//  - a masculine and a feminine word: an O for an A at the end of a word
//    ("BRUNO DEL SUR" and "BRUNA DEL SUR"), or an A added there ("CAPITÁN" and
//    "CAPITANA"): a brother and a sister, who also share their parents.
// And among the dogs (findLikelySameDogs), two names are one dog only when
//  - neither is a litter (a key ending in "]"),
//  - not one stands only as a sire and the other only as a dam,
//  - neither is an ancestor of the other,
//  - their parents agree wherever both are known: the same dog, or two names
//    that are themselves one dog by these rules,
//  - and, for one letter apart, not both have a pedigree of their own: two
//    dogs each saved with its pedigree are two dogs the user keeps apart
//    (littermates, with the same parents, often have names this close).
#include <QString>

namespace velmora {

enum class NameLikeness { Different, SameLetters, OneLetter };

// How two names (as cells name them) look alike, by the names alone. The
// same name is Different: it is one individual already.
NameLikeness nameLikeness(const QString& a, const QString& b);

// Two individuals of the merged tree that are probably one dog.
struct LikelySameDog {
    int first = -1;  // the individual whose name first stands in the file
    int second = -1;
    QString firstName;
    QString secondName;
    NameLikeness likeness = NameLikeness::SameLetters;
    bool sameParents = false;  // both parents known for both, and the same dogs
    bool operator==(const LikelySameDog&) const = default;
};

}  // namespace velmora
