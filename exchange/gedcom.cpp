/*
 * Turns GEDCOM text into a list of dogs and such a list back into GEDCOM. Reading settles the
 * encoding from the byte-order mark and the header, decodes the whole text, and cuts it into lines
 * kept as a flat list of nodes in file order. Individuals then become dogs, and only after that do
 * families link children to parents, since a family may point to any individual. Writing goes the
 * other way: it first groups the dogs by their pair of parents, then writes individuals and
 * families, numbered from their places in the lists.
 */
#include "exchange/gedcom.h"

#include <QDate>
#include <QHash>
#include <QStringDecoder>
#include <cstdint>
#include <vector>

#include "exchange/nameindex.h"
#include "exchange/textdecoding.h"

namespace velmora {

namespace {

// The graphic characters of ANSEL from 0xA1 to 0xCF (0 for none), as the
// standard's table gives them, with the three GEDCOM adds (0xBE, 0xBF, 0xCF).
constexpr char16_t kAnselSpacing[0xD0 - 0xA1] = {
    0x0141, 0x00D8, 0x0110, 0x00DE, 0x00C6, 0x0152, 0x02B9, 0x00B7,  // A1-A8
    0x266D, 0x00AE, 0x00B1, 0x01A0, 0x01AF, 0x02BC, 0,               // A9-AF
    0x02BB, 0x0142, 0x00F8, 0x0111, 0x00FE, 0x00E6, 0x0153, 0x02BA,  // B0-B7
    0x0131, 0x00A3, 0x00F0, 0,      0x01A1, 0x01B0, 0x25A1, 0x25A0,  // B8-BF
    0x00B0, 0x2113, 0x2117, 0x00A9, 0x266F, 0x00BF, 0x00A1, 0x00DF,  // C0-C7
    0x20AC, 0,      0,      0,      0,      0x0065, 0x006F, 0x00DF,  // C8-CF
};

// The combining diacritics from 0xE0 to 0xFE.
constexpr char16_t kAnselCombining[0xFF - 0xE0] = {
    0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307,  // E0-E7
    0x0308, 0x030C, 0x030A, 0xFE20, 0xFE21, 0x0315, 0x030B, 0x0310,  // E8-EF
    0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333, 0x0332, 0x0326,  // F0-F7
    0x031C, 0x032E, 0xFE22, 0xFE23, 0x0338, 0,      0x0313,          // F8-FE
};

// The tags the reader uses; every other is Other.
enum class Tag : std::uint8_t { Other, Indi, Fam, Name, Sex, Refn, Titl, Dscr, Birt, Date, Husb, Wife, Chil, Cont, Conc };

// Compares without copying in the usual case: only a tag with a character outside A to Z (a small
// letter, a digit, an underscore) is copied and raised to upper case. A tag not in the table gives
// Other, which readGedcom never keeps below a record.
Tag tagOf(QStringView tag) {
    static const std::pair<const char16_t*, Tag> known[] = {
        {u"INDI", Tag::Indi}, {u"FAM", Tag::Fam},   {u"NAME", Tag::Name}, {u"SEX", Tag::Sex},
        {u"REFN", Tag::Refn}, {u"TITL", Tag::Titl}, {u"DSCR", Tag::Dscr}, {u"BIRT", Tag::Birt},
        {u"DATE", Tag::Date}, {u"HUSB", Tag::Husb}, {u"WIFE", Tag::Wife}, {u"CHIL", Tag::Chil},
        {u"CONT", Tag::Cont}, {u"CONC", Tag::Conc},
    };
    // Tags are upper case as files write them; another spelling is compared in upper case.
    bool upper = true;
    for (const QChar c : tag) upper = upper && c >= u'A' && c <= u'Z';
    const QString other = upper ? QString() : tag.toString().toUpper();
    // A view only, so the upper-case copy must be a named variable that outlives the comparisons
    // below.
    const QStringView word = upper ? tag : QStringView(other);
    for (const auto& [name, value] : known)
        if (word == QStringView(name)) return value;
    return Tag::Other;
}

// A line the reader keeps: the records, and of their substructure only what
// becomes part of a dog or a family. Its value is a view of the decoded text,
// or a text of its own once it is changed (continued, or "@@" made "@").
struct Node {
    // Counted from 1 in the decoded text; the messages name it, and familyOf relies on it never
    // being 0.
    int line = 0;
    int parent = -1;  // the node of the line above it; -1 for a record
    // Places in the decoded text rather than pointers or copies, which keeps a node small; the
    // text must not change while nodes are in use.
    std::uint32_t valueAt = 0, valueLength = 0;
    int ownValue = -1;  // index into the reader's own values; -1 for the view
    std::uint32_t xrefAt = 0, xrefLength = 0;
    // Stays -1 for families, for substructure and for individuals turned down (no reference, or a
    // repeated one), so that their lines find no dog to fill.
    int dog = -1;  // an individual's dog
    // From 0 to 2, as nothing deeper than a birth's date is kept.
    std::uint8_t level = 0;
    Tag tag = Tag::Other;
};

// The value without the slashes around a surname, blanks made single.
QString withoutSlashes(QStringView name) {
    // "Rex /Del Sol/" becomes "Rex Del Sol": each slash turns into a blank, so that words it
    // parted do not run together, and the spare blanks are then dropped.
    if (!name.contains(u'/')) return name.toString().simplified();
    QString out = name.toString();
    out.replace(u'/', u' ');
    return out.simplified();
}

// "@I1@" -> "I1"; empty for no pointer or @VOID@.
QStringView pointer(QStringView value) {
    const QStringView v = value.trimmed();
    if (v.size() < 3 || !v.startsWith(u'@') || !v.endsWith(u'@')) return {};
    const QStringView id = v.mid(1, v.size() - 2);
    // @VOID@ is a pointer to nobody, so it is treated like a missing one and no problem is
    // reported for it.
    return id == u"VOID" ? QStringView() : id;
}

// In calendar order: the index plus 1 is the month's number, and both date functions below count
// on that.
const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Gives the codec for a declared character set. ANSEL has none, so it returns an empty name and
// sets *ansel, and the caller must then use decodeAnsel.
QByteArray codecFromCharset(const QString& charset, const QByteArray& bytes, bool* ansel) {
    *ansel = false;
    // Hyphens and blanks are dropped so that spellings meet: "Windows-1252" and "WINDOWS 1252"
    // both become "WINDOWS1252", "ISO-8859-1" becomes "ISO88591".
    const QString c = charset.toUpper().remove(u'-').remove(u' ');
    if (c == u"ANSEL") {
        *ansel = true;
        return {};
    }
    if (c == u"ANSI" || c == u"WINDOWS1252" || c == u"CP1252" || c == u"IBMPC" || c == u"LATIN1" ||
        c == u"ISO88591")
        return "windows-1252";
    if (c == u"WINDOWS1250" || c == u"CP1250") return "windows-1250";
    // A declared UTF-8, an unknown name and no name at all end here, where the bytes decide: any
    // sequence that is not valid UTF-8 makes the whole file Windows-1252.
    return isValidUtf8(bytes) ? QByteArray("UTF-8") : QByteArray("windows-1252");
}

}  // namespace

// ANSEL writes a diacritic before its letter and Unicode after it, so marks are held back until
// the letter comes. The bytes E2 65 give "e" followed by U+0301, which the last step composes into
// "é".
QString decodeAnsel(QByteArrayView bytes) {
    QString out;
    out.reserve(bytes.size());
    QString pending;  // diacritics waiting for their letter
    for (const char ch : bytes) {
        const uchar b = uchar(ch);
        // A byte whose table entry is 0 is no diacritic; it falls through and becomes U+FFFD, as
        // does any other byte without a character.
        if (b >= 0xE0 && b <= 0xFE && kAnselCombining[b - 0xE0]) {
            pending += QChar(kAnselCombining[b - 0xE0]);
            continue;
        }
        QChar c;
        if (b < 0x80)
            c = QChar(b);
        else if (b >= 0xA1 && b <= 0xCF && kAnselSpacing[b - 0xA1])
            c = QChar(kAnselSpacing[b - 0xA1]);
        else
            c = QChar(0xFFFD);
        out += c;
        // A line break is no letter to carry a mark: marks left at the end of a line go in before
        // the break, so that they stay on their own line and do not start the next one.
        if (!pending.isEmpty()) {
            // The marks of one letter go after it, in the order they came.
            if (c == u'\r' || c == u'\n') out.insert(out.size() - 1, pending);
            else out += pending;
            pending.clear();
        }
    }
    // Marks at the very end of the bytes have no letter after them and are kept as they are.
    out += pending;
    // Composed characters make names compare equal to the same names typed or read from a UTF-8
    // file in composed form.
    return out.normalized(QString::NormalizationForm_C);
}

bool looksLikeGedcom(const QByteArray& bytes) {
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF")) view = view.sliced(3);
    // After a UTF-16 byte-order mark each character takes two bytes, so the ASCII comparison below
    // could not match; the mark alone is accepted here.
    if (view.startsWith("\xFF\xFE") || view.startsWith("\xFE\xFF")) return true;
    while (!view.isEmpty() && (view[0] == ' ' || view[0] == '\t' || view[0] == '\r' || view[0] == '\n'))
        view = view.sliced(1);
    return view.startsWith("0 HEAD");
}

GedcomHeader gedcomHeader(const QByteArray& bytes) {
    GedcomHeader header;
    // The header is ASCII whatever the rest is; it ends at the next record.
    const QByteArray ascii = asciiCompatible(bytes, detectEncoding(bytes.left(4)).codec);
    qsizetype at = 0;
    bool inHead = false, inGedc = false;
    int lines = 0;
    // The count stops the search after 499 lines, so a header that never ends does not cost a walk
    // through a huge file.
    while (at < ascii.size() && ++lines < 500) {
        qsizetype end = ascii.indexOf('\n', at);
        if (end < 0) end = ascii.size();
        QByteArray line = ascii.mid(at, end - at);
        if (at == 0 && line.startsWith("\xEF\xBB\xBF")) line.remove(0, 3);  // the byte-order mark before "0 HEAD"
        line = line.trimmed();
        at = end + 1;
        // The first record must be "0 HEAD" for anything to be taken; the next level 0 line after
        // it ends the header.
        if (line.startsWith("0 ")) {
            if (inHead) break;
            inHead = line == "0 HEAD";
            continue;
        }
        if (!inHead) continue;
        // Each level 1 line sets this anew, so a "2 VERS" counts only under GEDC. The one under
        // SOUR is the version of the program that wrote the file, not of the format.
        if (line.startsWith("1 ")) inGedc = line == "1 GEDC";
        if (line.startsWith("1 CHAR ")) header.charset = QString::fromLatin1(line.mid(7)).trimmed();
        if (inGedc && line.startsWith("2 VERS ")) header.version = QString::fromLatin1(line.mid(7)).trimmed();
    }
    return header;
}

// "12 MAR 1998" becomes "12/03/1998". Whatever is not an exact, valid day ("ABT 1998", "MAR 1998",
// "31 FEB 2001") comes back as its own text with single blanks, so that no information is lost.
QString dateFromGedcom(const QString& date) {
    const QStringList parts = date.simplified().toUpper().split(u' ');
    if (parts.size() != 3) return date.simplified();
    bool dayOk = false, yearOk = false;
    const int day = parts[0].toInt(&dayOk);
    const int year = parts[2].toInt(&yearOk);
    int month = 0;
    for (int m = 0; m < 12; ++m)
        if (parts[1] == QLatin1String(kMonths[m])) month = m + 1;
    if (!dayOk || !yearOk || month == 0 || !QDate(year, month, day).isValid()) return date.simplified();
    return QStringLiteral("%1/%2/%3").arg(day, 2, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0')).arg(year, 4, 10, QChar(u'0'));
}

// The reverse of dateFromGedcom: "05/03/1998" becomes "5 MAR 1998". Text that is no day/month/year
// date is passed on unchanged but for its blanks.
QString dateToGedcom(const QString& date) {
    const QStringList parts = date.trimmed().split(u'/');
    if (parts.size() != 3) return date.simplified();
    bool dOk = false, mOk = false, yOk = false;
    const int day = parts[0].toInt(&dOk);
    const int month = parts[1].toInt(&mOk);
    int year = parts[2].toInt(&yOk);
    // The length of the year's text is checked, not its value: two digits or fewer get a century
    // below, four are taken as written, and three or more than four are left as text.
    if (!dOk || !mOk || !yOk || parts[2].size() == 3 || parts[2].size() > 4) return date.simplified();
    // Two-digit years fall in 1930..2029, as the register reads them.
    if (parts[2].size() <= 2) year += year < 30 ? 2000 : 1900;
    // This check also keeps the month within 1 to 12, which the index into kMonths on the next
    // line needs.
    if (!QDate(year, month, day).isValid()) return date.simplified();
    return QStringLiteral("%1 %2 %3").arg(day).arg(QLatin1String(kMonths[month - 1])).arg(year);
}

// Every refusal returns before any dog is made, so a refused source holds no dogs, though it may
// hold problems already noted. Cancelling also leaves it without dogs. A bad line, by contrast, is
// noted and reading goes on.
ImportSource readGedcom(const QByteArray& bytes, const ReadProgress& progress) {
    ImportSource source;
    if (bytes.size() > kMaxImportBytes) {
        source.refusal = QStringLiteral("El archivo es demasiado grande (más de %1 MB) para importarlo.")
                             .arg(kMaxImportBytes >> 20);
        return source;
    }
    if (!looksLikeGedcom(bytes)) {
        source.refusal = QStringLiteral("El archivo no es un archivo GEDCOM: no empieza por «0 HEAD».");
        return source;
    }
    const GedcomHeader header = gedcomHeader(bytes);
    const DetectedEncoding detected = detectEncoding(bytes);
    QString text;
    // A byte-order mark outweighs whatever the header declares, and version 7 files are UTF-8 by
    // definition, so CHAR is consulted only when neither applies.
    if (detected.byteOrderMark || header.version.startsWith(u'7')) {
        text = decodeBytes(bytes, detected.byteOrderMark ? detected.codec : QByteArray("UTF-8"));
    } else {
        bool ansel = false;
        const QByteArray codec = codecFromCharset(header.charset, bytes, &ansel);
        if (ansel) text = decodeAnsel(bytes);
        else text = decodeBytes(bytes, codec);
        if (header.charset.compare(u"UTF-8", Qt::CaseInsensitive) == 0 && codec != "UTF-8")
            source.notes.append({0, QStringLiteral("el archivo dice ser UTF-8 pero no lo es: se lee como Windows-1252")});
    }
    if (text.contains(QChar(0))) {
        source.refusal = QStringLiteral("El archivo tiene bytes nulos: no es un archivo de texto.");
        return source;
    }

    // The lines kept, and the texts of values that were changed.
    std::vector<Node> nodes;
    // A guess at about one kept line for every 64 characters; a wrong guess costs only memory or a
    // regrowth.
    nodes.reserve(size_t(text.size() / 64));
    std::vector<QString> ownValues;
    // It differs from -1, which means no line above, because CONT and CONC lines must tell an
    // unkept owner from none.
    constexpr int kUnkept = -2;  // on openAt: a line whose substructure nothing reads
    std::vector<int> openAt;     // the node open at each level
    int skipBelow = -1;          // a bad line's substructure is skipped: levels above this
    // Values and references below are views and offsets from this pointer, so the text must stay
    // untouched until the function returns.
    const QChar* data = text.constData();
    const qsizetype size = text.size();
    qsizetype at = 0;
    int lineNumber = 0;
    int indis = 0;
    while (at < size) {
        qsizetype end = at;
        while (end < size && data[end] != u'\n' && data[end] != u'\r') ++end;
        const QStringView raw(data + at, end - at);
        at = end;
        // Taking a CR and then an LF makes CR, LF and CR LF each end one line, so the line numbers
        // agree with an editor's.
        if (at < size && data[at] == u'\r') ++at;
        if (at < size && data[at] == u'\n') ++at;
        ++lineNumber;
        // Asked only once in 8192 lines to keep the call's cost small; a false answer cancels the
        // reading.
        if (progress && lineNumber % 8192 == 0 && !progress(at, size)) {
            source.cancelled = true;
            return source;
        }
        QStringView line = raw;
        while (!line.isEmpty() && (line[0] == u' ' || line[0] == u'\t' || line[0] == QChar(0xFEFF))) line = line.mid(1);
        if (line.isEmpty()) continue;
        // level
        qsizetype i = 0;
        while (i < line.size() && line[i].isDigit()) ++i;
        // A level is one or two digits followed by a blank. A line that fails this leaves openAt
        // alone, so the lines after it still find the right owner.
        if (i == 0 || i > 2 || i >= line.size() || line[i] != u' ') {
            source.problems.append({lineNumber, QStringLiteral("la línea no empieza por un nivel: no se lee")});
            continue;
        }
        const int level = line.left(i).toInt();
        qsizetype j = i + 1;
        QStringView xref;
        // In "0 @I1@ INDI" the reference opens at 2 and closes at 5, so xref is "I1" and the tag
        // starts at 7. An "@" further on belongs to the value and is not looked at here.
        if (j < line.size() && line[j] == u'@') {
            const qsizetype close = line.indexOf(u'@', j + 1);
            if (close < 0 || close + 1 >= line.size() || line[close + 1] != u' ') {
                source.problems.append({lineNumber, QStringLiteral("la referencia «@...@» no se cierra: no se lee")});
                continue;
            }
            xref = line.mid(j + 1, close - j - 1);
            j = close + 2;
        }
        qsizetype tagEnd = j;
        while (tagEnd < line.size() && line[tagEnd] != u' ') ++tagEnd;
        if (tagEnd == j) {
            source.problems.append({lineNumber, QStringLiteral("la línea no tiene etiqueta: no se lee")});
            continue;
        }
        const Tag tag = tagOf(line.mid(j, tagEnd - j));
        // Only the one blank after the tag is dropped. Further blanks belong to the value, which
        // matters when CONC joins pieces of text.
        const QStringView value = tagEnd < line.size() ? line.mid(tagEnd + 1) : QStringView();

        if (skipBelow >= 0 && level > skipBelow) continue;
        skipBelow = -1;
        // The number of open levels is also the deepest level the next line may have. After a
        // level 1 line it is 2: level 2 is a child, while level 3 is a jump, and skipBelow becomes
        // 2 so that everything from level 3 down is passed over until a line of level 2 or less.
        const int depth = int(openAt.size());
        if (level > depth) {
            source.problems.append({lineNumber, QStringLiteral("el nivel %1 salta desde el %2: la línea y las que dependen de ella no se leen")
                                                    .arg(level)
                                                    .arg(depth - 1)});
            skipBelow = level - 1;
            continue;
        }
        // Closes the lines at this level and deeper, which leaves the line above at the back. A
        // first line above level 0 was already turned away as a jump, so back() has an element
        // whenever it is called.
        openAt.resize(size_t(level));
        const int parent = level == 0 ? -1 : openAt.back();
        if ((tag == Tag::Cont || tag == Tag::Conc) && parent != -1) {
            // The text continued was not kept, so its continuation goes too. Continuation lines
            // are never put on openAt, so several in a row all find the same owner.
            if (parent == kUnkept) continue;
            Node& owner = nodes[size_t(parent)];
            // The first continuation turns the owner's view into a text of its own, with "@@"
            // undone once; later pieces are undone alone before joining. Undoing the joined text
            // again would damage an "@@" that is meant.
            if (owner.ownValue < 0) {
                owner.ownValue = int(ownValues.size());
                ownValues.push_back(QStringView(data + owner.valueAt, owner.valueLength).toString());
                ownValues.back().replace(QStringLiteral("@@"), QStringLiteral("@"));
            }
            QString& joined = ownValues[size_t(owner.ownValue)];
            // CONT begins a new line of the value and CONC goes on with the same one, with no
            // blank added.
            if (tag == Tag::Cont) joined += u'\n';
            joined += value.contains(u"@@") ? value.toString().replace(QStringLiteral("@@"), QStringLiteral("@")) : value.toString();
            continue;
        }
        // Counted before any node is made, so an oversized file is refused as soon as the limit is
        // passed instead of after reading it all.
        if (level == 0 && tag == Tag::Indi && ++indis > kMaxImportedDogs) {
            source.refusal = QStringLiteral("El archivo tiene más de %1 individuos: Velmora importa a lo sumo %1 perros de una vez.")
                                 .arg(QLocale(QLocale::Spanish).toString(kMaxImportedDogs));
            return source;
        }
        // Of a record's substructure only what makes a dog or a family is kept.
        bool kept = level == 0;
        if (level == 1 && parent >= 0) {
            const Tag record = nodes[size_t(parent)].tag;
            kept = (record == Tag::Indi && (tag == Tag::Name || tag == Tag::Sex || tag == Tag::Refn ||
                                            tag == Tag::Titl || tag == Tag::Dscr || tag == Tag::Birt)) ||
                   (record == Tag::Fam && (tag == Tag::Husb || tag == Tag::Wife || tag == Tag::Chil));
        } else if (level == 2 && parent >= 0) {
            // Only the date of a birth. A DATE under another event has an unkept parent, and the
            // test for parent >= 0 turns it away before nodes is indexed.
            kept = tag == Tag::Date && nodes[size_t(parent)].tag == Tag::Birt;
        }
        // An unkept line still takes its place on openAt; otherwise its children would look like a
        // jump in level and be reported as a problem.
        if (!kept) {
            openAt.push_back(kUnkept);
            continue;
        }
        Node node;
        node.line = lineNumber;
        node.parent = parent;
        // An empty value may have no data pointer at all, so its offset is set to 0 rather than
        // worked out by subtraction.
        node.valueAt = value.isEmpty() ? 0 : std::uint32_t(value.data() - data);
        node.valueLength = std::uint32_t(value.size());
        if (value.contains(u"@@")) {
            node.ownValue = int(ownValues.size());
            ownValues.push_back(value.toString().replace(QStringLiteral("@@"), QStringLiteral("@")));
        }
        node.xrefAt = xref.isEmpty() ? 0 : std::uint32_t(xref.data() - data);
        node.xrefLength = std::uint32_t(xref.size());
        node.level = std::uint8_t(level);
        node.tag = tag;
        nodes.push_back(node);
        openAt.push_back(int(nodes.size() - 1));
    }
    auto valueOf = [&](const Node& node) {
        return node.ownValue >= 0 ? QStringView(ownValues[size_t(node.ownValue)])
                                  : QStringView(data + node.valueAt, node.valueLength);
    };

    // Individuals first, then the families that link them.
    NameIndex dogOf(indis);  // xref -> dog
    // A litter's date of birth is the same for all of it: each text is read once.
    NameIndex dateSeen(1024);
    // The value stored in dateSeen is an index into this list, so a text must be added here
    // exactly when insert hands back the new index.
    std::vector<QString> dates;
    source.dogs.reserve(indis);
    for (Node& node : nodes) {
        if (node.level == 0 && node.tag == Tag::Indi) {
            const QStringView xref(data + node.xrefAt, node.xrefLength);
            if (xref.isEmpty()) {
                source.problems.append({node.line, QStringLiteral("individuo sin referencia «@...@»: no se lee")});
                continue;
            }
            const int next = int(source.dogs.size());
            // insert returns the value already held for a known reference, so a result other than
            // next means a repeat. The individual repeated gets no dog, and its lines are ignored
            // in turn.
            if (dogOf.insert(xref, next) != next) {
                source.problems.append({node.line, QStringLiteral("la referencia @%1@ se repite: se usa la primera").arg(xref)});
                continue;
            }
            ImportedDog dog;
            dog.line = node.line;
            node.dog = next;
            source.dogs.append(std::move(dog));
            continue;
        }
        if (node.parent < 0) continue;
        // The individual above.
        const Node& up = nodes[size_t(node.parent)];
        // A level 1 line has the individual right above it, and a date has the birth in between,
        // so one more step up is needed. Nodes are in file order, so the individual's dog has been
        // set by now if it has one.
        const Node& owner = up.parent < 0 ? up : nodes[size_t(up.parent)];
        if (owner.dog < 0) continue;
        ImportedDog& dog = source.dogs[owner.dog];
        const QStringView value = valueOf(node);
        if (node.level == 1) {
            // The first name that is not empty wins, as do the first registration, colour and
            // birth date; titles are joined with blanks instead.
            if (node.tag == Tag::Name && dog.name.isEmpty()) {
                dog.name = withoutSlashes(value);
            } else if (node.tag == Tag::Sex) {
                const QStringView s = value.trimmed();
                dog.sex = s.compare(u"M", Qt::CaseInsensitive) == 0   ? DogSex::Male
                          : s.compare(u"F", Qt::CaseInsensitive) == 0 ? DogSex::Female
                                                                       : DogSex::Unknown;
            } else if (node.tag == Tag::Refn && dog.registration.isEmpty()) {
                dog.registration = value.toString().simplified();
            } else if (node.tag == Tag::Titl) {
                dog.titles = dog.titles.isEmpty() ? value.toString().simplified() : dog.titles + u' ' + value.toString().simplified();
            } else if (node.tag == Tag::Dscr && dog.colour.isEmpty()) {
                dog.colour = value.toString().simplified();
            }
        } else if (node.tag == Tag::Date && dog.birthDate.isEmpty()) {
            const int next = int(dates.size());
            const int known = dateSeen.insert(value, next);
            if (known == next) dates.push_back(dateFromGedcom(value.toString()));
            dog.birthDate = dates[size_t(known)];
        }
    }
    std::vector<int> familyOf(source.dogs.size(), 0);  // child -> the line of the family that gave its parents
    for (size_t f = 0; f < nodes.size(); ++f) {
        const Node& family = nodes[f];
        // Each family's lines follow it in the list up to the next level 0 node, so the inner loop
        // needs no search by parent.
        if (family.level != 0 || family.tag != Tag::Fam) continue;
        int sire = -1, dam = -1;
        QList<std::pair<int, int>> children;  // dog, line
        auto resolve = [&](const Node& n) -> int {
            const QStringView id = pointer(valueOf(n));
            // An empty or void pointer is simply no parent, while one that names an unknown
            // individual is reported.
            if (id.isEmpty()) return -1;
            const int dog = dogOf.find(id);
            if (dog < 0) source.problems.append({n.line, QStringLiteral("@%1@ no es ningún individuo del archivo").arg(id)});
            return dog;
        };
        for (size_t n = f + 1; n < nodes.size() && nodes[n].level > 0; ++n) {
            const Node& child = nodes[n];
            if (child.level != 1) continue;
            // The test on sire lets a later HUSB be tried when an earlier one led nowhere; once
            // one is found the rest are ignored. WIFE works the same way.
            if (child.tag == Tag::Husb && sire < 0) sire = resolve(child);
            else if (child.tag == Tag::Wife && dam < 0) dam = resolve(child);
            else if (child.tag == Tag::Chil) {
                const int c = resolve(child);
                if (c >= 0) children.append({c, child.line});
            }
        }
        // Children are linked only after the whole family has been read, because a CHIL line may
        // stand before HUSB or WIFE.
        for (const auto& [child, line] : children) {
            ImportedDog& dog = source.dogs[child];
            // Line numbers start at 1, so 0 means no family yet. The first family in the file
            // keeps the child.
            if (familyOf[size_t(child)] > 0) {
                source.problems.append({line, QStringLiteral("el individuo de la línea %1 ya es hijo de la familia de la línea %2: se usa esa")
                                                  .arg(dog.line)
                                                  .arg(familyOf[size_t(child)])});
                continue;
            }
            familyOf[size_t(child)] = family.line;
            if (child == sire || child == dam) {
                source.notes.append({line, QStringLiteral("un individuo figura como su propio padre o madre: no se toma")});
                continue;
            }
            dog.sire = sire;
            dog.dam = dam;
        }
        // The role in the family fills in a sex that is unknown and never overrides one the file
        // states.
        if (sire >= 0 && source.dogs[sire].sex == DogSex::Unknown) source.dogs[sire].sex = DogSex::Male;
        if (dam >= 0 && source.dogs[dam].sex == DogSex::Unknown) source.dogs[dam].sex = DogSex::Female;
    }
    return source;
}

namespace {

// One line of a record, value split into CONT and CONC lines as needed.
void writeLine(QString& out, int level, const QString& tag, const QString& value, const QString& xref = {}) {
    // At most 120 characters a line, 240 once every "@" is doubled: within
    // the 255 a line may have. Each piece is escaped alone, so that no "@@"
    // is ever split between two lines.
    constexpr qsizetype kPiece = 120;
    // Each line break in the value starts a CONT line, and each line longer than a piece goes on
    // in CONC lines, both one level below the tag. A line of 300 characters without blanks gives
    // pieces of 120, 120 and 60: the tag line and two CONC lines.
    const QStringList lines = value.split(u'\n');
    for (qsizetype l = 0; l < lines.size(); ++l) {
        QString rest = lines[l];
        // The file's lines end in CR LF, and a stray CR inside a value would be read back as a
        // line break.
        rest.remove(u'\r');
        bool first = true;
        do {
            // The loop below moves the cut back past blanks on either side, so that a blank always
            // ends up inside a piece; with a blank at 120 the piece is 119 long. It stops at 1, so
            // every turn uses up text and the outer loop ends.
            qsizetype cut = std::min(rest.size(), kPiece);
            // Never between the halves of a character, nor before a blank (readers may drop it).
            while (cut < rest.size() && cut > 1 && (rest[cut].isLowSurrogate() || rest[cut] == u' ' || rest[cut - 1] == u' '))
                --cut;
            QString piece = rest.left(cut);
            piece.replace(u'@', QStringLiteral("@@"));
            rest = rest.mid(cut);
            const int lineLevel = (l == 0 && first) ? level : level + 1;
            const QString lineTag = (l == 0 && first) ? tag : first ? QStringLiteral("CONT") : QStringLiteral("CONC");
            out += QString::number(lineLevel);
            if (l == 0 && first && !xref.isEmpty()) out += QStringLiteral(" @") + xref + u'@';
            out += u' ' + lineTag;
            if (!piece.isEmpty()) out += u' ' + piece;
            out += QStringLiteral("\r\n");
            // The do loop runs once even for empty text, so a tag without a value is still written
            // and an empty line within a value becomes a bare CONT.
            first = false;
        } while (!rest.isEmpty());
    }
}

}  // namespace

// Sires and dams are indexes into dogs, or -1, and are used unchecked to index the lists below, so
// they must lie within it.
QByteArray writeGedcom(const QList<ImportedDog>& dogs, const QString& submitter) {
    QString out;
    out.reserve(dogs.size() * 120 + 400);
    out += QStringLiteral("0 HEAD\r\n1 SOUR VELMORA\r\n2 NAME Velmora\r\n1 SUBM @U1@\r\n1 GEDC\r\n2 VERS 5.5.1\r\n"
                          "2 FORM LINEAGE-LINKED\r\n1 CHAR UTF-8\r\n");
    writeLine(out, 0, QStringLiteral("SUBM"), QString(), QStringLiteral("U1"));
    writeLine(out, 1, QStringLiteral("NAME"), submitter.isEmpty() ? QStringLiteral("Velmora") : submitter);
    // One family for each pair of parents, in the order the dogs come.
    QHash<quint64, int> familyOfPair;
    QList<std::pair<int, int>> families;
    QList<QList<int>> childrenOf;
    std::vector<int> familyOfDog(size_t(dogs.size()), -1);
    std::vector<QList<int>> spouseIn(size_t(dogs.size()));
    for (qsizetype d = 0; d < dogs.size(); ++d) {
        const ImportedDog& dog = dogs[d];
        if (dog.sire < 0 && dog.dam < 0) continue;
        // Adding 1 turns an unknown parent (-1) into 0, so each half is a plain 32-bit number:
        // sire 4 with no dam gives 5 in the upper half and 0 in the lower. Litters of the same
        // pair share a family, while a dog with only one parent known goes to a separate one.
        const quint64 key = (quint64(quint32(dog.sire + 1)) << 32) | quint32(dog.dam + 1);
        auto it = familyOfPair.find(key);
        if (it == familyOfPair.end()) {
            it = familyOfPair.insert(key, int(families.size()));
            families.append({dog.sire, dog.dam});
            childrenOf.append(QList<int>());
            // Recorded once, when the family is made, so a parent lists each of its families a
            // single time however many children it has.
            if (dog.sire >= 0) spouseIn[size_t(dog.sire)].append(*it);
            if (dog.dam >= 0) spouseIn[size_t(dog.dam)].append(*it);
        }
        childrenOf[*it].append(int(d));
        familyOfDog[size_t(d)] = *it;
    }
    for (qsizetype d = 0; d < dogs.size(); ++d) {
        const ImportedDog& dog = dogs[d];
        // The reference is the dog's index plus 1, and families name their members by the same
        // rule, so the order of dogs must not change between the two loops.
        writeLine(out, 0, QStringLiteral("INDI"), QString(), QStringLiteral("I%1").arg(d + 1));
        // Slashes mark off a surname in a NAME line, so one that is part of a dog's name is
        // written as a blank and does not come back when read.
        if (!dog.name.isEmpty()) writeLine(out, 1, QStringLiteral("NAME"), QString(dog.name).replace(u'/', u' '));
        // Always written, with "U" when the sex is unknown; readGedcom takes anything but M and F
        // as unknown.
        writeLine(out, 1, QStringLiteral("SEX"),
                  dog.sex == DogSex::Male ? QStringLiteral("M") : dog.sex == DogSex::Female ? QStringLiteral("F") : QStringLiteral("U"));
        if (!dog.birthDate.isEmpty()) {
            writeLine(out, 1, QStringLiteral("BIRT"), QString());
            writeLine(out, 2, QStringLiteral("DATE"), dateToGedcom(dog.birthDate));
        }
        if (!dog.registration.isEmpty()) writeLine(out, 1, QStringLiteral("REFN"), dog.registration);
        if (!dog.titles.isEmpty()) writeLine(out, 1, QStringLiteral("TITL"), dog.titles);
        if (!dog.colour.isEmpty()) writeLine(out, 1, QStringLiteral("DSCR"), dog.colour);
        if (familyOfDog[size_t(d)] >= 0)
            writeLine(out, 1, QStringLiteral("FAMC"), QStringLiteral("@F%1@").arg(familyOfDog[size_t(d)] + 1));
        for (const int f : spouseIn[size_t(d)]) writeLine(out, 1, QStringLiteral("FAMS"), QStringLiteral("@F%1@").arg(f + 1));
    }
    for (qsizetype f = 0; f < families.size(); ++f) {
        writeLine(out, 0, QStringLiteral("FAM"), QString(), QStringLiteral("F%1").arg(f + 1));
        if (families[f].first >= 0) writeLine(out, 1, QStringLiteral("HUSB"), QStringLiteral("@I%1@").arg(families[f].first + 1));
        if (families[f].second >= 0) writeLine(out, 1, QStringLiteral("WIFE"), QStringLiteral("@I%1@").arg(families[f].second + 1));
        for (const int c : childrenOf[f]) writeLine(out, 1, QStringLiteral("CHIL"), QStringLiteral("@I%1@").arg(c + 1));
    }
    out += QStringLiteral("0 TRLR\r\n");
    // The encoding must match the "1 CHAR UTF-8" written in the header above.
    return out.toUtf8();
}

}  // namespace velmora
