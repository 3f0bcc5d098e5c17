#pragma once
// "Cachorros.dat": the puppies of the born litters. Each puppy, its weighings,
// its treatments and its new owner, and the kennel's schedule of treatments.
//
// The file is a list of records in the program's line rules (store/recordfile.h,
// store/recordset.h). Each record says what it is on the line after its marker,
// in one upper-case word, and then holds the lines of that kind:
//
//   ~~              ~~            ~~               ~~                 ~~
//   CACHORRO        PESO          TRATAMIENTO      PROPIETARIO        CALENDARIO
//   litter          litter        litter           litter             worming weeks
//   puppy id        puppy id      puppy id         puppy id           vaccination weeks
//   name            date          kind             name               going-home week
//   collar          time          date             phone
//   sex             grams         product          e-mail
//   colour                        batch            address (block)
//   microchip                     veterinarian     reservation date
//   birth weight                  notes (block)    deposit
//   status                                         price
//   notes (block)                                  delivery date
//                                                  notes (block)
//
// - litter: the list text of the born litter, as "Criasnacidas.dat" lists it
//   ("A     [PRIMAVERA]"); that file never learns of its puppies. A record
//   naming a litter the born litters' file no longer lists is kept and
//   written back, and shown nowhere.
// - puppy id: the identifier the puppy got when it was recorded, digits
//   ("1", "2", ...), unique within its litter; every record of the puppy names
//   it. A weighing, treatment or owner of no puppy of the file is kept.
// - name: the call name or the collar it is known by, as typed; collar: one
//   word of the collar colours (ROJO, AZUL, ...; see kCollars) or empty.
// - sex: MACHO or HEMBRA. status: EN EL CRIADERO, RESERVADO, VENDIDO, SE QUEDA,
//   FALLECIDO (the status as last saved; an owner's dates move it, see
//   breeding/puppies.h).
// - dates: day/month/year with a four-digit year, "07/03/2026", a real day
//   (a day or a month of one digit is read too; it is written with two); an
//   owner's dates may be empty.
// - time: hours and minutes, "08:30", from 00:00 to 23:59.
// - grams, birth weight: a whole number of grams, 1 to 99999 (the birth weight
//   may be empty: not weighed at birth).
// - treatment kind: DESPARASITACION, VACUNA, MICROCHIP, REVISION.
// - deposit, price: euros, digits with perhaps a point and two decimals
//   ("150", "150.50"), or empty.
// - weeks: whole weeks of age from 1 to 52 with a blank between, in rising
//   order ("2 4 6 8"); the worming and vaccination lines may be empty (none).
//   The file holds at most one schedule: it is the kennel's, and holds for
//   every litter. Without one the usual schedule holds (kDefaultSchedule).
//
// Why these records: a litter grows over eight weeks, a weighing twice a day
// for each puppy, a worming every two weeks, a buyer now and then; each is one
// small record of fixed lines, with no count of sub-records that a hand edit
// could put out of step, and one weighing more is one record more. The reader
// knows from the word which lines follow: a word it does not know is damage at
// that line, not lines taken into the wrong fields. The puppy's id, rather
// than its name, ties its records together, so renaming it (the collar's
// colour becomes "Luna") changes one record. The schedule lives here too, a
// record of its own kind, rather than in a file of its own: it belongs to
// the puppies, and so goes wherever they go (day copies, backups, a restore)
// with the same safe writes, and no new name joins the kennel's files.
//
// A line that breaks these rules is damage: the file keeps the records before
// it and becomes read-only, as every data file does.
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>
#include <variant>

#include "store/filenames.h"
#include "store/recordset.h"

namespace velmora {

enum class PuppySex { Male, Female };
enum class PuppyStatus { AtKennel, Reserved, Sold, Staying, Died };
enum class TreatmentKind { Worming, Vaccination, Microchip, Check };

inline constexpr PuppySex kPuppySexes[] = {PuppySex::Male, PuppySex::Female};
inline constexpr PuppyStatus kPuppyStatuses[] = {PuppyStatus::AtKennel, PuppyStatus::Reserved, PuppyStatus::Sold,
                                                 PuppyStatus::Staying, PuppyStatus::Died};
inline constexpr TreatmentKind kTreatmentKinds[] = {TreatmentKind::Worming, TreatmentKind::Vaccination,
                                                    TreatmentKind::Microchip, TreatmentKind::Check};

inline constexpr int kMostGrams = 99999;
inline constexpr int kMostWeeks = 52;

struct PuppyRecord {
    QString litter;
    QString id;
    QString name;
    QString collar;  // a word of kCollars, or empty
    PuppySex sex = PuppySex::Male;
    QString colour;  // colour and markings
    QString microchip;
    int birthGrams = 0;  // 0: not weighed at birth
    PuppyStatus status = PuppyStatus::AtKennel;
    QString notes;
    bool operator==(const PuppyRecord&) const = default;
};

struct WeighingRecord {
    QString litter;
    QString puppy;
    QDate date;
    QTime time;  // whole minutes
    int grams = 0;
    bool operator==(const WeighingRecord&) const = default;
};

struct TreatmentRecord {
    QString litter;
    QString puppy;
    TreatmentKind kind = TreatmentKind::Worming;
    QDate date;
    QString product;
    QString batch;
    QString veterinarian;
    QString notes;
    bool operator==(const TreatmentRecord&) const = default;
};

struct OwnerRecord {
    QString litter;
    QString puppy;
    QString name;
    QString phone;
    QString email;
    QString address;
    QDate reserved;       // none: not given
    qint64 deposit = -1;  // cents; -1: not given
    qint64 price = -1;    // cents; -1: not given
    QDate delivered;      // none: not delivered yet (or not known)
    QString notes;
    bool operator==(const OwnerRecord&) const = default;
};

// The weeks of age at which the kennel treats its puppies, and from which
// they may go home.
struct ScheduleRecord {
    QList<int> wormingWeeks;
    QList<int> vaccinationWeeks;
    int homeWeek = 8;
    bool operator==(const ScheduleRecord&) const = default;
};
// Worming at 2, 4, 6 and 8 weeks, the first vaccination at 8, home from 8.
inline const ScheduleRecord kDefaultSchedule{{2, 4, 6, 8}, {8}, 8};

using PuppyFileRecord = std::variant<PuppyRecord, WeighingRecord, TreatmentRecord, OwnerRecord, ScheduleRecord>;

// The litter a record is about (empty for the schedule), and its puppy.
QString litterOf(const PuppyFileRecord& record);
QString puppyOf(const PuppyFileRecord& record);

// The collar colours: the file's word, the Spanish name shown, and the colour
// drawn for it (0xRRGGBB; white is drawn in a pale grey to be seen on paper).
struct Collar {
    const char* word;
    const char* name;
    unsigned rgb;
};
inline constexpr Collar kCollars[] = {
    {"ROJO", "Rojo", 0xd32f2f},         {"AZUL", "Azul", 0x1565c0},          {"VERDE", "Verde", 0x2e7d32},
    {"AMARILLO", "Amarillo", 0xf9a825}, {"NARANJA", "Naranja", 0xef6c00},    {"MORADO", "Morado", 0x6a1b9a},
    {"ROSA", "Rosa", 0xec407a},         {"CELESTE", "Celeste", 0x29b6f6},    {"LIMA", "Lima", 0x9ccc65},
    {"MARRON", "Marrón", 0x6d4c41},     {"NEGRO", "Negro", 0x212121},        {"GRIS", "Gris", 0x78909c},
    {"BLANCO", "Blanco", 0xbdbdbd},     {"TURQUESA", "Turquesa", 0x00897b},  {"GRANATE", "Granate", 0x880e4f},
    {"FUCSIA", "Fucsia", 0xd500f9},
};
// The collar of that word, or nullptr.
const Collar* collarOf(const QString& word);
// The colour drawn for a puppy: its collar's, or for a puppy without one a
// colour of the palette by its place in the litter.
unsigned puppyRgb(const QString& collar, int place);

// The words of the file, and the Spanish names the windows show.
QString sexWord(PuppySex sex);
QString statusWord(PuppyStatus status);
QString treatmentWord(TreatmentKind kind);
QString sexName(PuppySex sex);              // "Macho", "Hembra"
QString statusName(PuppyStatus status);     // "En el criadero", ...
QString treatmentName(TreatmentKind kind);  // "Desparasitación", ...

// Euros: "150", "150.50" as the file writes them; "150,50 €" as shown.
QString moneyText(qint64 cents);
QString shownMoney(qint64 cents);
// Reads "150.50" as the file writes it; -1 when it is not such an amount.
qint64 moneyOfText(const QString& text);
// Reads an amount typed: "150", "150,5", "150.50", "1.500,00", with or
// without "€"; -1 when it is none.
qint64 moneyTyped(const QString& text);
// Weeks as the file writes them: "2 4 6 8"; read back, or nothing when the
// line is not such a list.
QString weeksText(const QList<int>& weeks);
std::optional<QList<int>> weeksOfText(const QString& text);
// "08:30"; read back (also "8:30"), or an invalid time.
QString timeText(const QTime& time);
QTime timeOfText(const QString& text);

struct PuppyFormat {
    using Record = PuppyFileRecord;
    static const QString& fileName() { return kPuppiesFile; }
    static Record read(RecordReader& reader);
    static void write(RecordWriter& writer, const Record& record);
};

using PuppyFile = RecordSetFile<PuppyFormat>;

}  // namespace velmora
