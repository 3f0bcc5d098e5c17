#pragma once
// "Celos.dat": the kennel's breeding year. The seasons (heats) of its females,
// the progesterone tests and matings of each season, the pregnancy checks, and
// the closing of a season by the born litter it gave.
//
// The file is a list of records in the program's line rules (store/recordfile.h,
// store/recordset.h). Each record says what it is on the line after its marker,
// in one upper-case word, and then holds the lines of that kind:
//
//   ~~               ~~               ~~                ~~
//   CELO             PROGESTERONA     CUBRICION         DIAGNOSTICO
//   season id        season id        season id         season id
//   female           date             date              date
//   start date       ng/ml            sire              method
//   closing                           method            result
//   notes (block)                     notes (block)     notes (block)
//
// - season id: the identifier the season got when it was recorded (letters and
//   digits); every record of the season names it. A record naming no season of
//   the file is kept and written back, and is shown nowhere.
// - female, sire: names, upper case, as the register keeps them (any name:
//   also a dog that is not in the register).
// - dates: day/month/year with a four-digit year, "07/03/2026", a real day
//   (a day or a month of one digit is read too; it is written with two).
// - ng/ml: the progesterone level, digits with a point and at most two
//   decimals: "0.8", "5.2", "12".
// - mating method: NATURAL, IA FRESCO, IA REFRIGERADO, IA CONGELADO
//   (artificial insemination with fresh, chilled or frozen semen).
// - check method: ECOGRAFIA, RADIOGRAFIA, PALPACION, RELAXINA, OTRO;
//   result: POSITIVO, NEGATIVO, DUDOSO.
// - closing: empty while the season is open; "-" when it was closed without a
//   litter; else the list text of the born litter it gave, as "Criasnacidas.dat"
//   lists it ("A     [PRIMAVERA]"), which that file never learns of.
//
// Why a kind line and records of their own: a season grows over weeks, a test
// every two days, a mating, a scan, and each is one small record of fixed
// lines, with no count of sub-records inside a record that a hand edit could
// put out of step. The reader knows from the word which lines follow; a word
// it does not know is damage at that line, not lines taken into the wrong
// fields. The season id, rather than the female's name and the start date,
// ties the records of a season together, so correcting the start or the name
// changes one record, and the calendar's events of the season keep their
// identity through the correction.
//
// A line that breaks these rules (an unknown word, a day that does not exist,
// a level that is not a number) is damage: the file keeps the records before
// it and becomes read-only, as every data file does.
#include <QDate>
#include <QList>
#include <QString>
#include <variant>

#include "store/filenames.h"
#include "store/recordset.h"

namespace velmora {

enum class MatingMethod { Natural, FreshAi, ChilledAi, FrozenAi };
enum class CheckMethod { Ultrasound, Radiograph, Palpation, Relaxin, Other };
enum class CheckResult { Positive, Negative, Doubtful };

// The start of a season.
struct SeasonRecord {
    QString id;
    QString female;
    QDate start;
    QString closing;  // empty: open; "-": closed without a litter; else a born litter's list text
    QString notes;
    bool operator==(const SeasonRecord&) const = default;
};

// A progesterone test: the level in hundredths of a ng/ml (5.2 ng/ml is 520).
struct ProgesteroneRecord {
    QString season;
    QDate date;
    int hundredths = 0;
    bool operator==(const ProgesteroneRecord&) const = default;
};

struct MatingRecord {
    QString season;
    QDate date;
    QString sire;
    MatingMethod method = MatingMethod::Natural;
    QString notes;
    bool operator==(const MatingRecord&) const = default;
};

struct PregnancyCheckRecord {
    QString season;
    QDate date;
    CheckMethod method = CheckMethod::Ultrasound;
    CheckResult result = CheckResult::Positive;
    QString notes;
    bool operator==(const PregnancyCheckRecord&) const = default;
};

using BreedingRecord = std::variant<SeasonRecord, ProgesteroneRecord, MatingRecord, PregnancyCheckRecord>;

// The season a record belongs to (its own id for a season).
QString seasonIdOf(const BreedingRecord& record);

// The words of the file, and the Spanish names the windows show.
QString kindWord(const BreedingRecord& record);
QString methodWord(MatingMethod method);
QString methodWord(CheckMethod method);
QString resultWord(CheckResult result);
QString methodName(MatingMethod method);  // "Natural", "IA con semen fresco", ...
QString methodName(CheckMethod method);   // "Ecografía", ...
QString resultName(CheckResult result);   // "Positivo", ...
inline constexpr MatingMethod kMatingMethods[] = {MatingMethod::Natural, MatingMethod::FreshAi,
                                                  MatingMethod::ChilledAi, MatingMethod::FrozenAi};
inline constexpr CheckMethod kCheckMethods[] = {CheckMethod::Ultrasound, CheckMethod::Radiograph,
                                                CheckMethod::Palpation, CheckMethod::Relaxin, CheckMethod::Other};
inline constexpr CheckResult kCheckResults[] = {CheckResult::Positive, CheckResult::Negative,
                                                CheckResult::Doubtful};

// A level as the file writes it: "5.2", "12", "0.05".
QString levelText(int hundredths);
// A level as the windows show it: "5,2".
QString shownLevel(int hundredths);
// Reads "5.2" as the file writes it; -1 when it is not such a number.
int levelOfText(const QString& text);

struct BreedingFormat {
    using Record = BreedingRecord;
    static const QString& fileName() { return kSeasonsFile; }
    static Record read(RecordReader& reader);
    static void write(RecordWriter& writer, const Record& record);
};

using SeasonFile = RecordSetFile<BreedingFormat>;

}  // namespace velmora
