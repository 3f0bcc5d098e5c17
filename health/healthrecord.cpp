/*
 * Checks, normalises, ranks, words and files the dogs' health results. A typed record goes through
 * healthRecordProblem, which answers with the first complaint or an empty text and leaves the
 * record as it was; the caller takes the form to keep from storedHealthForm, and HealthFormat
 * reads and writes it field by field. The grade lists and the kind table are constant and shared
 * by the checks, the spelling and the ranking, so a change to one of them reaches all three.
 * Settings travel as records of their own kind in the same list as the results.
 */
#include "health/healthrecord.h"

#include <algorithm>

#include "store/codec.h"
#include "store/dogtable.h"
#include "store/uppercase.h"

namespace velmora {

namespace {

struct KindName {
    HealthKind kind;
    // The word kept in the record's kind field and so in the file. It is matched exactly, so
    // changing one makes records already written with it come back as Unknown.
    const char* word;
    const char* caption;
};
// Unknown has no row on purpose: a lookup that finds nothing gives an empty word, or the caption
// "Desconocido".
constexpr KindName kKinds[] = {
    {HealthKind::Hips, "HD", "Caderas (HD)"},   {HealthKind::Elbows, "ED", "Codos (ED)"},
    {HealthKind::Eyes, "OJOS", "Ojos"},         {HealthKind::Dna, "ADN", "ADN"},
    {HealthKind::Other, "OTRA", "Otra prueba"}, {HealthKind::Setting, "AJUSTE", "Ajuste"},
};

// Position of the value in the list, ignoring case and the spaces around it, or -1. Callers use
// the position to fetch the list's own spelling, and for OFA grades as the rank itself.
int indexIn(const QStringList& list, const QString& value) {
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].compare(value.trimmed(), Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

// A whole number of digits only; -1 otherwise.
int wholeNumber(const QString& text) {
    const QString t = text.trimmed();
    // Four digits at most keeps the number within 9999, so the sum below cannot overflow. An empty
    // text is -1 and not 0, which lets callers tell a missing score from a score of zero.
    if (t.isEmpty() || t.size() > 4) return -1;
    int n = 0;
    for (QChar c : t) {
        if (c < u'0' || c > u'9') return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

// Makes one line of a text. The pair "\r\n" goes first, so that a Windows line end becomes one
// space and not two.
QString oneLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// The grade as the scheme writes it ("b1" → "B1", "good" → "Good"); as typed when it is none of the scheme's.
QString canonicalGrade(HealthKind kind, const QString& scheme, const QString& grade) {
    const QString t = grade.trimmed();
    if (kind == HealthKind::Hips && scheme == kSchemeFci) {
        const int i = indexIn(fciHipGrades(), t);
        return i >= 0 ? fciHipGrades()[i] : t;
    }
    if (kind == HealthKind::Hips && scheme == kSchemeOfa) {
        const int i = indexIn(ofaHipGrades(), t);
        return i >= 0 ? ofaHipGrades()[i] : t;
    }
    if ((kind == HealthKind::Hips && scheme == kSchemeBva) || kind == HealthKind::Elbows) {
        // Going through the number drops leading zeros: "07" becomes "7". The range is not looked
        // at here; an elbow grade of "5" stays "5" and it is gradeRank that refuses it.
        const int n = wholeNumber(t);
        return n >= 0 ? QString::number(n) : t;
    }
    return t;
}

}  // namespace

QString healthKindWord(HealthKind kind) {
    for (const KindName& k : kKinds)
        if (k.kind == kind) return QString::fromLatin1(k.word);
    return {};
}

// Upper and lower case and spaces count here, unlike in the grade lookups: "hd" is Unknown.
HealthKind healthKindOf(const QString& word) {
    for (const KindName& k : kKinds)
        if (word == QLatin1String(k.word)) return k.kind;
    return HealthKind::Unknown;
}

QString healthKindCaption(HealthKind kind) {
    for (const KindName& k : kKinds)
        if (k.kind == kind) return QString::fromUtf8(k.caption);
    return QStringLiteral("Desconocido");
}

// An invalid date when the text is not a real day/month/year.
QDate HealthRecord::dateValue() const { return healthDate(date); }

// Empty when the field says that there is no document, so callers need not know the mark that
// stands for none.
QString HealthRecord::attachmentPath() const { return isNoPhoto(attachment) ? QString() : attachment; }

// The plain letter stands before its two steps here, so the position in this list is not the rank;
// gradeRank works that out from the characters.
const QStringList& fciHipGrades() {
    static const QStringList grades{
        QStringLiteral("A"),  QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B"),  QStringLiteral("B1"),
        QStringLiteral("B2"), QStringLiteral("C"),  QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("D"),
        QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("E"),  QStringLiteral("E1"), QStringLiteral("E2"),
    };
    return grades;
}

// From best to worst, and the order matters: gradeRank returns the position in this list.
const QStringList& ofaHipGrades() {
    static const QStringList grades{QStringLiteral("Excellent"), QStringLiteral("Good"),     QStringLiteral("Fair"),
                                    QStringLiteral("Borderline"), QStringLiteral("Mild"),    QStringLiteral("Moderate"),
                                    QStringLiteral("Severe")};
    return grades;
}

// gradeRank checks elbows against 0 to 3 by itself and does not read this list, so a change here
// has to be made there too.
const QStringList& elbowGrades() {
    static const QStringList grades{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    return grades;
}

const QStringList& eyeResults() {
    static const QStringList results{QStringLiteral("libre"), QStringLiteral("sospechoso"),
                                     QStringLiteral("afectado")};
    return results;
}

// Kept in the order clear, carrier, affected, because genotypeText picks them by position.
const QStringList& genotypeTexts() {
    static const QStringList texts{QStringLiteral("libre (N/N)"), QStringLiteral("portador (N/m)"),
                                   QStringLiteral("afectado (m/m)")};
    return texts;
}

const QStringList& commonDnaTests() {
    static const QStringList tests{QStringLiteral("CEA"),  QStringLiteral("TNS"), QStringLiteral("NCL"),
                                   QStringLiteral("MDR1"), QStringLiteral("IGS"), QStringLiteral("DM"),
                                   QStringLiteral("PRA-prcd")};
    return tests;
}

const QStringList& commonOtherTests() {
    static const QStringList tests{QStringLiteral("Rótula"), QStringLiteral("Corazón"),
                                   QStringLiteral("Audición (BAER)"), QStringLiteral("Tiroides")};
    return tests;
}

// Empty for kinds without a scheme. healthRecordProblem accepts for hips just what is listed here.
QStringList healthSchemes(HealthKind kind) {
    if (kind == HealthKind::Hips) return {kSchemeFci, kSchemeOfa, kSchemeBva};
    if (kind == HealthKind::Elbows) return {kSchemeIewg};
    return {};
}

// OFA gives one grade for the whole dog, so its hips have no sides. Elbows have them whatever the
// scheme field says, as it may not be filled in yet.
bool hasSides(HealthKind kind, const QString& scheme) {
    return (kind == HealthKind::Hips && (scheme == kSchemeFci || scheme == kSchemeBva)) ||
           kind == HealthKind::Elbows;
}

// A higher rank is a worse result, and -1 is a grade the scheme does not have. Ranks compare only
// within one kind and scheme: 3 is "B1" for FCI but "Borderline" for OFA.
int gradeRank(HealthKind kind, const QString& scheme, const QString& grade) {
    const QString t = grade.trimmed();
    if (kind == HealthKind::Hips && scheme == kSchemeFci) {
        // This check also guarantees at least one character, and a known second one if there are
        // two, before they are indexed below.
        if (indexIn(fciHipGrades(), t) < 0) return -1;
        const int letter = t[0].toUpper().unicode() - u'A';
        // A letter without a step ranks between its two steps: A1 is 0, A is 1, A2 is 2, B1 is 3,
        // and so on up to E2, which is 14.
        const int step = t.size() == 1 ? 1 : t[1] == u'1' ? 0 : 2;
        return letter * 3 + step;
    }
    if (kind == HealthKind::Hips && scheme == kSchemeOfa) return indexIn(ofaHipGrades(), t);
    if (kind == HealthKind::Hips && scheme == kSchemeBva) {
        const int n = wholeNumber(t);
        // The total of both hips, hence twice the maximum of one side.
        return n >= 0 && n <= 2 * kMaxBvaHipScore ? n : -1;
    }
    if (kind == HealthKind::Elbows) {
        const int n = wholeNumber(t);
        return n >= 0 && n <= 3 ? n : -1;
    }
    return -1;
}

// The letter without its step, "b2" giving B, or a null QChar when it is not an FCI grade.
QChar fciLetter(const QString& grade) {
    if (indexIn(fciHipGrades(), grade) < 0) return {};
    return grade.trimmed()[0].toUpper();
}

// The dog's result worked out from its two sides; empty when the scheme has no sides or either one
// is missing or not valid, and then storedHealthForm keeps the result as typed.
QString resultFromSides(HealthKind kind, const QString& scheme, const QString& left, const QString& right) {
    if (!hasSides(kind, scheme)) return {};
    if (kind == HealthKind::Hips && scheme == kSchemeBva) {
        const int l = wholeNumber(left), r = wholeNumber(right);
        if (l < 0 || r < 0 || l > kMaxBvaHipScore || r > kMaxBvaHipScore) return {};
        // BVA adds the hips up: 8 and 12 give 20.
        return QString::number(l + r);
    }
    const int l = gradeRank(kind, scheme, left), r = gradeRank(kind, scheme, right);
    if (l < 0 || r < 0) return {};
    // In the other schemes the worse side decides: "A2" (rank 2) and "b1" (rank 3) give "B1". On a
    // tie the left one is taken.
    return canonicalGrade(kind, scheme, l >= r ? left : right);
}

// More lenient than healthRecordProblem: the first word is enough, in any case and whatever
// follows it, or the bare notation written exactly, "N/m" but not "n/m". Anything else is Unknown
// and not clear.
Genotype genotypeOf(const QString& result) {
    const QString t = result.trimmed();
    const auto starts = [&t](const char* word) { return t.startsWith(QLatin1String(word), Qt::CaseInsensitive); };
    if (starts("libre") || t == u"N/N") return Genotype::Clear;
    if (starts("portador") || t == u"N/m") return Genotype::Carrier;
    if (starts("afectado") || t == u"m/m") return Genotype::Affected;
    return Genotype::Unknown;
}

// Empty for Unknown, where genotypeWord says "sin análisis".
QString genotypeText(Genotype genotype) {
    switch (genotype) {
        case Genotype::Clear: return genotypeTexts()[0];
        case Genotype::Carrier: return genotypeTexts()[1];
        case Genotype::Affected: return genotypeTexts()[2];
        case Genotype::Unknown: break;
    }
    return {};
}

QString genotypeWord(Genotype genotype) {
    switch (genotype) {
        case Genotype::Clear: return QStringLiteral("libre");
        case Genotype::Carrier: return QStringLiteral("portador");
        case Genotype::Affected: return QStringLiteral("afectado");
        case Genotype::Unknown: break;
    }
    return QStringLiteral("sin análisis");
}

// Gives an invalid QDate for whatever it refuses, including a space inside the text. "5/3/2024" is
// the 5th of March 2024.
QDate healthDate(const QString& text) {
    // d/m/yyyy: one or two digits, one or two, exactly four.
    const QStringView t = QStringView(text).trimmed();
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int part = 0;
    for (const QChar c : t) {
        if (c == u'/') {
            // A third slash ends the reading before it could index past the three parts.
            if (++part > 2) return {};
            continue;
        }
        if (c < u'0' || c > u'9') return {};
        parts[part] = parts[part] * 10 + (c.unicode() - u'0');
        ++digits[part];
    }
    // Digits are counted because the values alone cannot tell "24" from "0024" as a year.
    if (part != 2 || digits[0] < 1 || digits[0] > 2 || digits[1] < 1 || digits[1] > 2 || digits[2] != 4) return {};
    const QDate date(parts[2], parts[1], parts[0]);
    // QDate refuses days that do not exist, such as 31/2/2024. The year limit turns away four
    // digits that begin with zero, such as "0999".
    return date.isValid() && date.year() >= 1000 ? date : QDate();
}

QString healthDateText(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Looks at the record as typed, kind by kind, then at its date, and last at whether its characters
// can be stored. Only the first problem is returned, as text for the user; empty means none.
QString healthRecordProblem(const HealthRecord& record) {
    const HealthKind kind = record.kindOf();
    if (record.dog.trimmed().isEmpty()) return QStringLiteral("Falta el nombre del perro.");
    const auto notOf = [](const QString& what, const QStringList& values) {
        return QStringLiteral("%1 debe ser uno de estos: %2.").arg(what, values.join(QStringLiteral(", ")));
    };
    switch (kind) {
        case HealthKind::Hips: {
            if (!healthSchemes(kind).contains(record.scheme))
                return QStringLiteral("Elija la escala de la cadera: FCI, OFA o BVA.");
            if (record.scheme == kSchemeBva) {
                // Both hips are required, since an empty side is -1. The result field is not
                // checked, because the stored form replaces it with the sum.
                for (const QString& side : {record.left, record.right}) {
                    const int n = wholeNumber(side);
                    if (n < 0 || n > kMaxBvaHipScore)
                        return QStringLiteral("En la escala BVA cada cadera tiene una puntuación de 0 a %1: "
                                              "escriba la de la izquierda y la de la derecha.")
                            .arg(kMaxBvaHipScore);
                }
                break;
            }
            if (record.scheme == kSchemeOfa) {
                if (gradeRank(kind, record.scheme, record.result) < 0)
                    return notOf(QStringLiteral("El grado OFA"), ofaHipGrades());
                break;
            }
            // One side filled in is enough to require both. The typed result is then not checked,
            // as the worse side will replace it; without sides it must be a grade itself.
            const bool sides = !record.left.trimmed().isEmpty() || !record.right.trimmed().isEmpty();
            if (sides) {
                for (const QString& side : {record.left, record.right})
                    if (gradeRank(kind, record.scheme, side) < 0)
                        return QStringLiteral("Con grados por lado, escriba los dos (izquierda y derecha); ") +
                               notOf(QStringLiteral("cada uno"), fciHipGrades()).toLower();
            } else if (gradeRank(kind, record.scheme, record.result) < 0) {
                return notOf(QStringLiteral("El grado FCI"), fciHipGrades());
            }
            break;
        }
        case HealthKind::Elbows: {
            const bool sides = !record.left.trimmed().isEmpty() || !record.right.trimmed().isEmpty();
            if (sides) {
                for (const QString& side : {record.left, record.right})
                    if (gradeRank(kind, kSchemeIewg, side) < 0)
                        return QStringLiteral("Con grados por lado, escriba los dos (izquierda y derecha), "
                                              "cada uno de 0 a 3.");
            } else if (gradeRank(kind, kSchemeIewg, record.result) < 0) {
                return QStringLiteral("El grado de los codos debe ser de 0 a 3.");
            }
            break;
        }
        case HealthKind::Eyes:
            if (indexIn(eyeResults(), record.result) < 0)
                return notOf(QStringLiteral("El resultado del examen de ojos"), eyeResults());
            break;
        case HealthKind::Dna:
            if (record.test.trimmed().isEmpty()) return QStringLiteral("Escriba o elija el nombre de la prueba de ADN.");
            // The whole text is needed here, "libre (N/N)"; "libre" alone is refused although
            // genotypeOf would understand it.
            if (indexIn(genotypeTexts(), record.result) < 0)
                return notOf(QStringLiteral("El resultado de la prueba de ADN"), genotypeTexts());
            break;
        case HealthKind::Other:
            if (record.test.trimmed().isEmpty()) return QStringLiteral("Escriba o elija el nombre de la prueba.");
            if (record.result.trimmed().isEmpty()) return QStringLiteral("Escriba el resultado de la prueba.");
            break;
        case HealthKind::Setting:
        case HealthKind::Unknown:
            return QStringLiteral("Elija qué clase de resultado es.");
    }
    if (!healthDate(record.date).isValid())
        return QStringLiteral("La fecha debe ser una fecha real, día/mes/año con el año de cuatro cifras "
                              "(por ejemplo 05/03/2024).");
    // The characters are checked in the form that would be kept, after upper-casing and tidying.
    // Scheme and date need no check: by now the scheme is one of the fixed ones or empty, and the
    // date is digits and slashes.
    const HealthRecord stored = storedHealthForm(record);
    for (const QString& text : {stored.dog, stored.test, stored.left, stored.right, stored.result, stored.examiner,
                                stored.certificate, stored.attachment, stored.note})
        if (!isStorable(text))
            return QStringLiteral("Hay caracteres que no se pueden guardar (por ejemplo emojis o letras de otros "
                                  "alfabetos): cámbielos y acepte otra vez.");
    return {};
}

// Adds the check that needs to know the day; today itself is accepted. The general check goes
// first, so the date compared here is known to be valid.
QString healthRecordProblem(const HealthRecord& record, const QDate& today) {
    if (QString problem = healthRecordProblem(record); !problem.isEmpty()) return problem;
    if (healthDate(record.date) > today)
        return QStringLiteral("La fecha %1 es posterior a hoy: un resultado lleva la fecha del examen o de la "
                              "prueba, que ya se hizo.")
            .arg(healthDateText(healthDate(record.date)));
    return {};
}

// Goes by the extension alone, in upper or lower case, without opening the file or checking that
// it exists.
bool isDocumentAttachment(const QString& path) {
    static const QStringList documents{
        QStringLiteral("pdf"), QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
        QStringLiteral("gif"), QStringLiteral("bmp"),  QStringLiteral("tif"),  QStringLiteral("tiff"),
        QStringLiteral("webp"), QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("txt"),
        QStringLiteral("rtf"), QStringLiteral("odt"),  QStringLiteral("doc"),  QStringLiteral("docx")};
    const qsizetype dot = path.lastIndexOf(u'.');
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    // A dot before the last separator belongs to a folder: "informes.2024/cadera" has no
    // extension.
    if (dot < 0 || dot < slash) return false;
    return documents.contains(path.mid(dot + 1).toLower());
}

// The form a record is kept in. The order matters: line ends and spaces go first, then the scheme
// is settled, because the spelling of the grades and the result from the sides depend on it. It
// refuses nothing; what it does not recognise stays as typed, so checking is left to
// healthRecordProblem.
HealthRecord storedHealthForm(HealthRecord record) {
    record.dog = storedUpperCase(oneLine(record.dog).simplified());
    for (QString* field : {&record.test, &record.scheme, &record.left, &record.right, &record.result, &record.date,
                           &record.examiner, &record.certificate, &record.attachment})
        *field = oneLine(*field).trimmed();
    const HealthKind kind = record.kindOf();
    // Sides left over from another scheme would otherwise be shown by healthResultText beside a
    // result they have no part in.
    if (!hasSides(kind, record.scheme)) {
        record.left.clear();
        record.right.clear();
    }
    if (kind != HealthKind::Hips && kind != HealthKind::Elbows) record.scheme.clear();
    if (kind == HealthKind::Elbows) record.scheme = kSchemeIewg;
    record.left = canonicalGrade(kind, record.scheme, record.left);
    record.right = canonicalGrade(kind, record.scheme, record.right);
    record.result = canonicalGrade(kind, record.scheme, record.result);
    // The sides win over a typed result, so the two cannot disagree once both sides are valid.
    if (!record.left.isEmpty() || !record.right.isEmpty()) {
        const QString fromSides = resultFromSides(kind, record.scheme, record.left, record.right);
        if (!fromSides.isEmpty()) record.result = fromSides;
    }
    if (kind == HealthKind::Eyes) {
        const int i = indexIn(eyeResults(), record.result);
        if (i >= 0) record.result = eyeResults()[i];
    }
    if (kind == HealthKind::Dna) {
        const int i = indexIn(genotypeTexts(), record.result);
        if (i >= 0) record.result = genotypeTexts()[i];
        // A common test gets the list's spelling, "mdr1" becoming "MDR1", so that one test is not
        // kept under several names. Other names stay as typed.
        const int common = indexIn(commonDnaTests(), record.test);
        if (common >= 0) record.test = commonDnaTests()[common];
    }
    if (const QDate date = healthDate(record.date); date.isValid()) record.date = healthDateText(date);
    if (record.attachment.isEmpty()) record.attachment = QStringLiteral("-");
    // The note may have several lines, so it is only trimmed; it is written as a block and not as
    // a single value.
    record.note = record.note.trimmed();
    return record;
}

// For example "B1 (izq. A2, der. B1)". A hip result on a scale other than FCI has the scheme in
// front, as a bare number or word would not tell which scale it is on.
QString healthResultText(const HealthRecord& record) {
    const HealthKind kind = record.kindOf();
    QString text = record.result;
    if ((kind == HealthKind::Hips || kind == HealthKind::Elbows) && (!record.left.isEmpty() || !record.right.isEmpty()))
        text += QStringLiteral(" (izq. %1, der. %2)").arg(record.left, record.right);
    if (kind == HealthKind::Hips && !record.scheme.isEmpty() && record.scheme != kSchemeFci)
        text = record.scheme + u' ' + text;
    return text;
}

int inheritanceGenerations(const QList<HealthRecord>& records) {
    for (const HealthRecord& r : records) {
        if (!r.isSetting() || r.test != kInheritanceSetting) continue;
        const int n = wholeNumber(r.result);
        // A setting that is out of range or not a number is passed over, so a later one may still
        // count before the default is used.
        if (n >= 0 && n <= kMaxInheritanceGenerations) return n;
    }
    return kDefaultInheritanceGenerations;
}

// Changes the first setting of this name, even one whose value was unreadable, so that
// inheritanceGenerations, which takes the first valid one, finds the new number. If there is none
// it is added at the end. The list is a copy; the caller has to keep the one returned.
QList<HealthRecord> withInheritanceGenerations(QList<HealthRecord> records, int generations) {
    generations = std::clamp(generations, 0, kMaxInheritanceGenerations);
    for (HealthRecord& r : records) {
        if (!r.isSetting() || r.test != kInheritanceSetting) continue;
        r.result = QString::number(generations);
        return records;
    }
    HealthRecord setting;
    setting.kind = healthKindWord(HealthKind::Setting);
    setting.test = kInheritanceSetting;
    setting.result = QString::number(generations);
    records.append(setting);
    return records;
}

// The order of the fields is the file's format and must match write exactly. Reading starts at the
// dog, after the marker that write puts first. The kind stays as text, so a word this program does
// not know is kept when the record is written again.
HealthRecord HealthFormat::read(RecordReader& reader) {
    HealthRecord r;
    for (QString* field : {&r.dog, &r.kind, &r.test, &r.scheme, &r.left, &r.right, &r.result, &r.date, &r.examiner,
                           &r.certificate, &r.attachment})
        *field = reader.readValue();
    r.note = reader.readBlock();
    return r;
}

void HealthFormat::write(RecordWriter& writer, const HealthRecord& r) {
    writer.writeMarker();
    for (const QString& field :
         {r.dog, r.kind, r.test, r.scheme, r.left, r.right, r.result, r.date, r.examiner, r.certificate, r.attachment})
        writer.writeValue(field);
    writer.writeBlock(r.note);
}

}  // namespace velmora
