#pragma once
// The dogs' health results, "Salud.dat": hip and elbow grades, eye
// examinations, DNA tests and other tests, one record per result, keyed by
// the dog's name as stored (upper case), as the entries of "Pedigree.dat"
// are: a dog of the register or any dog the pedigrees name.
//
// One record, every line always present (empty where a kind has nothing):
//
//   ~~            the record marker
//   dog           value line: the dog's name, upper case
//   kind          value line: "HD" (hips), "ED" (elbows), "OJOS" (eyes),
//                 "ADN" (a DNA test), "OTRA" (any other test); "AJUSTE" for a
//                 setting of the file (below)
//   test          value line: the DNA test's or the other test's name
//                 ("PRA-prcd", "Rótula"); for the eyes, the diseases examined;
//                 empty for hips and elbows; a setting's name
//   scheme        value line: the scale of the grade: "FCI", "OFA" or "BVA"
//                 for hips, "IEWG" for elbows; empty for the other kinds
//   left          value line: the left side's grade or score (hips FCI and
//                 BVA, elbows); empty when the grade is the dog's alone
//   right         value line: the right side's, likewise
//   result        value line: the dog's result: the worse side's grade (FCI,
//                 elbows) or the sum of both sides' scores (BVA) when sides
//                 are given; "libre", "sospechoso" or "afectado" for the eyes;
//                 "libre (N/N)", "portador (N/m)" or "afectado (m/m)" for a
//                 DNA test; any text for another test; a setting's value
//   date          value line: dd/mm/yyyy, a real calendar date
//   examiner      value line: the laboratory or the examiner
//   certificate   value line: the certificate's number
//   attachment    value line: the full path of a picture or PDF of the
//                 certificate, "-" for none
//   note          counted text block
//
// A setting is a record of the kind "AJUSTE" with an empty dog: the one there
// is, "Generaciones libre por herencia", holds in its result how many
// generations a DNA result reaches as "libre por herencia" (default 2). It
// lives in this file so that it travels with the results it reads: a copy or
// a backup of the file brings back the results and the rule they were seen
// by, and one stamp guards both against another program's change.
//
// Texts are kept as they are typed (a test's name keeps its letter case); only
// the dog's name is upper case. A record whose kind or values this program
// does not know (a file edited by hand, a later version) is kept and written
// back as it is; it is shown, and no rule reads it.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "store/filenames.h"
#include "store/recordfile.h"
#include "store/recordset.h"

namespace velmora {

enum class HealthKind { Hips, Elbows, Eyes, Dna, Other, Setting, Unknown };

// "HD", "ED", "OJOS", "ADN", "OTRA", "AJUSTE"; empty for Unknown.
QString healthKindWord(HealthKind kind);
HealthKind healthKindOf(const QString& word);
// "Caderas (HD)", "Codos (ED)", "Ojos", "ADN", "Otra prueba".
QString healthKindCaption(HealthKind kind);

struct HealthRecord {
    QString dog;
    QString kind;
    QString test;
    QString scheme;
    QString left;
    QString right;
    QString result;
    QString date;
    QString examiner;
    QString certificate;
    QString attachment = QStringLiteral("-");
    QString note;

    HealthKind kindOf() const { return healthKindOf(kind); }
    // The date; invalid when the text is no real date.
    QDate dateValue() const;
    // The attachment's path; empty when there is none ("-" or empty).
    QString attachmentPath() const;
    bool isSetting() const { return kindOf() == HealthKind::Setting; }
    bool operator==(const HealthRecord&) const = default;
};

// ----- the values of each kind -----------------------------------------------

inline const QString kSchemeFci = QStringLiteral("FCI");
inline const QString kSchemeOfa = QStringLiteral("OFA");
inline const QString kSchemeBva = QStringLiteral("BVA");
inline const QString kSchemeIewg = QStringLiteral("IEWG");

// Hips, FCI: "A" to "E", each also with "1" or "2" as clubs write them (A1, A2...).
const QStringList& fciHipGrades();
// Hips, OFA: "Excellent", "Good", "Fair", "Borderline", "Mild", "Moderate", "Severe".
const QStringList& ofaHipGrades();
// Elbows, IEWG: "0" to "3".
const QStringList& elbowGrades();
// Eyes: "libre", "sospechoso", "afectado".
const QStringList& eyeResults();
// DNA: "libre (N/N)", "portador (N/m)", "afectado (m/m)".
const QStringList& genotypeTexts();
// The DNA tests offered to choose from: CEA, TNS, NCL, MDR1, IGS, DM, PRA-prcd.
const QStringList& commonDnaTests();
// Other tests offered: "Rótula", "Corazón", "Audición (BAER)", "Tiroides".
const QStringList& commonOtherTests();
// The schemes of a kind: FCI, OFA, BVA for hips; IEWG for elbows; none otherwise.
QStringList healthSchemes(HealthKind kind);
// Whether the kind's scheme grades each side.
bool hasSides(HealthKind kind, const QString& scheme);

// The largest BVA score of one hip.
inline constexpr int kMaxBvaHipScore = 53;

// How bad a grade is within its scheme, from 0 (the best); -1 for a value
// that is none of the scheme's. FCI: A1, A, A2, B1, B, B2, ... E2; OFA in
// its order; BVA the score (a side's or the sum); elbows the grade.
int gradeRank(HealthKind kind, const QString& scheme, const QString& grade);
// The FCI letter of a hip grade, 'A' to 'E'; a null character for none.
QChar fciLetter(const QString& grade);
// The dog's result from the two sides: the worse side's grade, or the sum of
// the scores (BVA). Empty when a side is missing or not of the scheme.
QString resultFromSides(HealthKind kind, const QString& scheme, const QString& left, const QString& right);

enum class Genotype { Unknown, Clear, Carrier, Affected };
// The genotype a stored DNA result says: "libre (N/N)" and the like, also
// just "libre", "N/N", "portador", "N/m", "afectado" or "m/m"; Unknown otherwise.
Genotype genotypeOf(const QString& result);
// "libre (N/N)", "portador (N/m)", "afectado (m/m)"; empty for Unknown.
QString genotypeText(Genotype genotype);
// "libre", "portador", "afectado", "sin análisis".
QString genotypeWord(Genotype genotype);

// A health result's date: d/m/yyyy with a four-digit year, a real calendar
// day; invalid otherwise.
QDate healthDate(const QString& text);
// dd/mm/yyyy.
QString healthDateText(const QDate& date);

// Why the record cannot be stored as the window would store it (Spanish);
// empty when it can. Checks the values of its kind, the date, and that every
// text can stand on its lines.
QString healthRecordProblem(const HealthRecord& record);
// The same, and a date after today (a mistyped year) refused: a result is
// dated by its examination or test, which has been done.
QString healthRecordProblem(const HealthRecord& record, const QDate& today);
// Whether an attachment is a document the desktop may open: a PDF, a
// picture or a text by its name's ending. Anything else (a program, a
// script, a link) is never handed to the desktop, whatever "Salud.dat" says.
bool isDocumentAttachment(const QString& path);
// The record as it is stored: the dog's name upper case and on one line, the
// one-line fields without line breaks, the date as dd/mm/yyyy, an empty
// attachment "-", the result from the sides where the scheme says so.
HealthRecord storedHealthForm(HealthRecord record);

// A short text of the result for lists: "A (izq. B, der. A)", "libre (N/N)".
QString healthResultText(const HealthRecord& record);

// ----- the settings -------------------------------------------------------------

inline const QString kInheritanceSetting = QStringLiteral("Generaciones libre por herencia");
inline constexpr int kDefaultInheritanceGenerations = 2;
inline constexpr int kMaxInheritanceGenerations = 6;

// The generations "libre por herencia" reaches: the setting's record, or 2.
int inheritanceGenerations(const QList<HealthRecord>& records);
// The records with the setting made: its record changed in place, or added at the end.
QList<HealthRecord> withInheritanceGenerations(QList<HealthRecord> records, int generations);

// ----- the file -----------------------------------------------------------------

struct HealthFormat {
    using Record = HealthRecord;
    static const QString& fileName() { return kHealthFile; }
    static HealthRecord read(RecordReader& reader);
    static void write(RecordWriter& writer, const HealthRecord& record);
};
using HealthFile = RecordSetFile<HealthFormat>;

}  // namespace velmora
