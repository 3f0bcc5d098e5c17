#include "exchange/csvreader.h"
#include "exchange/transliteration.h"

#include <csv.h>

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <memory>

#include "exchange/textdecoding.h"
#include "kinship/mergedpedigree.h"
#include "services/sharedlibrary.h"

namespace velmora {

namespace {

struct CsvFunctions {
    VELMORA_FUNCTION(csv_init);
    VELMORA_FUNCTION(csv_free);
    VELMORA_FUNCTION(csv_parse);
    VELMORA_FUNCTION(csv_fini);
    VELMORA_FUNCTION(csv_set_delim);
    VELMORA_FUNCTION(csv_error);
};

bool bindCsv(SymbolBinder& b, CsvFunctions& f) {
    return VELMORA_BIND(b, f, csv_init) && VELMORA_BIND(b, f, csv_free) && VELMORA_BIND(b, f, csv_parse) &&
           VELMORA_BIND(b, f, csv_fini) && VELMORA_BIND(b, f, csv_set_delim) && VELMORA_BIND(b, f, csv_error);
}

LibraryFunctions<CsvFunctions>& csvLibrary() {
    static LibraryFunctions<CsvFunctions> library(
#ifdef Q_OS_WIN
        {QStringLiteral("libcsv"), {QStringLiteral("libcsv.dll")}, {}}, bindCsv);
#else
        {QStringLiteral("libcsv"), {QStringLiteral("libcsv.so.3")}, QStringLiteral("libcsv3")}, bindCsv);
#endif
    return library;
}

// A field's bytes as text: UTF-8 and Windows-1252 straight, others through their codec.
class FieldDecoder {
public:
    explicit FieldDecoder(const QByteArray& codec) {
        const QByteArray upper = codec.toUpper();
        if (upper == "UTF-8" || isUtf16(codec)) {
            kind_ = Utf8;
        } else if (upper == "WINDOWS-1252") {
            kind_ = Table;
            QByteArray all(256, '\0');
            for (int b = 0; b < 256; ++b) all[b] = char(b);
            const QString chars = CodecDecoder("windows-1252").decode(all);
            for (int b = 0; b < 256; ++b) table_[size_t(b)] = chars[b];
        } else {
            kind_ = Codec;
            decoder_ = std::make_unique<CodecDecoder>(codec);
        }
    }
    QString decode(const char* bytes, size_t size) {
        switch (kind_) {
            case Utf8: return QString::fromUtf8(bytes, qsizetype(size));
            case Table: {
                QString text(qsizetype(size), Qt::Uninitialized);
                QChar* out = text.data();
                for (size_t i = 0; i < size; ++i) out[i] = table_[uchar(bytes[i])];
                return text;
            }
            case Codec: break;
        }
        return decoder_->decode(QByteArrayView(bytes, qsizetype(size)));
    }

private:
    enum Kind { Utf8, Table, Codec } kind_ = Utf8;
    std::array<QChar, 256> table_{};
    std::unique_ptr<CodecDecoder> decoder_;
};

struct Parse {
    FieldDecoder decoder;
    CsvTable* table = nullptr;
    QStringList fields;
    int line = 1;       // the line being fed
    int rowStart = 1;   // the line the row being read began on
    int maxRows = -1;
    bool full = false;  // the rows asked for are read
    bool tooMany = false;
};

void onField(void* bytes, size_t size, void* data) {
    auto* p = static_cast<Parse*>(data);
    p->fields.append(p->decoder.decode(static_cast<const char*>(bytes), size));
}

void onRowEnd(int, void* data) {
    auto* p = static_cast<Parse*>(data);
    if (p->full) {
        p->fields.clear();
        return;
    }
    p->table->rows.append({p->rowStart, std::move(p->fields)});
    p->fields = QStringList();
    if (p->maxRows >= 0 && p->table->rows.size() >= p->maxRows) p->full = true;
    if (p->table->rows.size() > kMaxImportedDogs) {
        p->tooMany = true;
        p->full = true;
    }
}

QString normalisedHeader(const QString& text) {
    // Letters only, without accents, lower case: "Fecha de nacimiento" -> "fechadenacimiento".
    const QString decomposed = text.normalized(QString::NormalizationForm_KD).toLower();
    QString out;
    for (QChar c : decomposed)
        if (c.isLetterOrNumber() && c.category() != QChar::Mark_NonSpacing) out += c;
    return out;
}

// Column names each field is known by, normalised as above.
const std::array<QStringList, kImportFieldCount>& knownHeaders() {
    static const std::array<QStringList, kImportFieldCount> names = {
        QStringList{"nombre", "name", "perro", "dog", "nombredelperro", "ejemplar", "hund", "chien", "nom"},
        QStringList{"padre", "sire", "father", "semental", "vater", "pere", "nombredelpadre"},
        QStringList{"madre", "dam", "mother", "mutter", "mere", "nombredelamadre"},
        QStringList{"sexo", "sex", "gender", "genero", "geschlecht", "sexe"},
        QStringList{"fechadenacimiento", "nacimiento", "fechanacimiento", "fecha", "nacido", "birth", "birthdate",
                    "dateofbirth", "dob", "born", "geburtsdatum", "datedenaissance", "fnac"},
        QStringList{"registro", "numeroderegistro", "noderegistro", "numregistro", "nderegistro", "nregistro", "registration", "registrationnumber",
                    "regno", "reg", "lof", "loe", "tatuaje", "tattoo", "chip", "microchip", "refn", "zuchtbuchnummer"},
        QStringList{"color", "colour", "capa", "farbe", "couleur", "pelaje"},
        QStringList{"titulos", "titulo", "titles", "title", "titel", "titres"},
        QStringList{"criador", "breeder", "zuchter", "eleveur", "criadero"},
    };
    return names;
}

// The names of the columns as "Importaciones.dat" keeps them: compared as
// the guess compares them, in letters the data files can hold.
QStringList columnKeys(const QStringList& firstRow) {
    QStringList keys;
    for (const QString& cell : firstRow) keys << normalisedHeader(toStorable(normalisedHeader(cell)));
    return keys;
}

ImportColumnsRecord columnsRecord(const QStringList& firstRow, bool headerRow) {
    ImportColumnsRecord record;
    record.headerRow = headerRow;
    record.columnCount = int(firstRow.size());
    if (headerRow) record.names = columnKeys(firstRow);
    return record;
}

bool sameColumns(const ImportColumnsRecord& a, const ImportColumnsRecord& b) {
    return a.headerRow == b.headerRow && a.columnCount == b.columnCount && a.names == b.names;
}

// A birth date as spreadsheets and databases save it ("1983-03-07",
// "1983-03-07 00:00:00", "1983/03/07", "07.03.1983", "7-3-83") as day/month/
// year with "/", the form the register reads; any other text as it is.
QString dateFromSheet(const QString& text) {
    static const QRegularExpression yearFirst(
        QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?)?$"));
    static const QRegularExpression dayFirst(QStringLiteral("^(\\d{1,2})[-.](\\d{1,2})[-.](\\d{2}|\\d{4})$"));
    const QString t = text.trimmed();
    if (t.isEmpty() || !t.front().isDigit()) return text;
    int day = 0, month = 0, year = 0;
    QString yearText;
    if (const QRegularExpressionMatch m = yearFirst.match(t); m.hasMatch()) {
        yearText = m.captured(1);
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else if (const QRegularExpressionMatch d = dayFirst.match(t); d.hasMatch()) {
        day = d.captured(1).toInt();
        month = d.captured(2).toInt();
        yearText = d.captured(3);
    } else {
        return text;
    }
    year = yearText.toInt();
    if (yearText.size() == 2) year += year < 30 ? 2000 : 1900;
    if (!QDate(year, month, day).isValid()) return text;
    return QStringLiteral("%1/%2/%3").arg(day, 2, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0')).arg(yearText);
}

}  // namespace

QString delimiterLabel(char delimiter) {
    switch (delimiter) {
        case ';': return QStringLiteral("Punto y coma ( ; )");
        case ',': return QStringLiteral("Coma ( , )");
        case '\t': return QStringLiteral("Tabulador");
        default: break;
    }
    return QStringLiteral("«%1»").arg(QChar(delimiter));
}

char detectDelimiter(const QString& firstLines) {
    const char candidates[] = {';', ',', '\t'};
    QList<std::array<int, 3>> counts;
    std::array<int, 3> current{0, 0, 0};
    bool quoted = false;
    bool any = false;
    int lines = 0;
    for (QChar c : firstLines) {
        if (c == u'"') quoted = !quoted;
        if (quoted) continue;
        if (c == u'\n' || c == u'\r') {
            if (any) counts.append(current);
            current = {0, 0, 0};
            any = false;
            if (++lines > 50) break;
            continue;
        }
        any = true;
        for (int k = 0; k < 3; ++k)
            if (c == QChar(candidates[k])) ++current[size_t(k)];
    }
    if (any) counts.append(current);
    // The delimiter whose count is the same on the most lines, and not zero.
    int best = 0, bestScore = -1;
    for (int k = 0; k < 3; ++k) {
        QHash<int, int> often;
        for (const auto& line : counts)
            if (line[size_t(k)] > 0) ++often[line[size_t(k)]];
        int score = 0;
        for (auto it = often.cbegin(); it != often.cend(); ++it) score = std::max(score, it.value());
        if (score > bestScore) {
            best = k;
            bestScore = score;
        }
    }
    return bestScore <= 0 ? ';' : candidates[best];
}

CsvTable readCsv(const QByteArray& original, const CsvOptions& options, const ReadProgress& progress) {
    CsvTable table;
    if (original.size() > kMaxImportBytes) {
        table.refusal = QStringLiteral("El archivo es demasiado grande (más de %1 MB) para importarlo.")
                            .arg(kMaxImportBytes >> 20);
        return table;
    }
    QString problem;
    const CsvFunctions* f = csvLibrary().get(&problem);
    if (!f) {
        table.refusal = QStringLiteral("No se puede leer la planilla: %1.").arg(problem);
        return table;
    }
    const QByteArray bytes = asciiCompatible(original, options.codec);
    qsizetype start = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) start = 3;

    csv_parser parser;
    if (f->csv_init(&parser, 0) != 0) {
        table.refusal = QStringLiteral("No se puede leer la planilla: falta memoria.");
        return table;
    }
    f->csv_set_delim(&parser, uchar(options.delimiter));
    Parse p{FieldDecoder(isUtf16(options.codec) ? QByteArray("UTF-8") : options.codec), &table};
    p.maxRows = options.maxRows;
    // A line ends in LF, CR LF or a CR alone (old Macintosh files), as libcsv ends rows.
    const qsizetype size = bytes.size();
    const char* const data = bytes.constData();
    qsizetype at = start;
    int sinceProgress = 0;
    while (at < size && !p.full) {
        qsizetype end = at;
        while (end < size && data[end] != '\n' && data[end] != '\r') ++end;
        if (end < size && data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') ++end;
        end = std::min(end + 1, size);
        // A row begins on this line when the parser stands between rows.
        if (parser.pstate == 0) p.rowStart = p.line;
        if (f->csv_parse(&parser, bytes.constData() + at, size_t(end - at), onField, onRowEnd, &p) !=
            size_t(end - at)) {
            table.problems.append({p.rowStart, QStringLiteral("la planilla no se pudo leer desde aquí")});
            break;
        }
        at = end;
        ++p.line;
        if (progress && ++sinceProgress >= 4096) {
            sinceProgress = 0;
            if (!progress(at, size)) {
                table.cancelled = true;
                break;
            }
        }
    }
    if (!p.full && !table.cancelled) {
        // A quoted field still open at the end took the rest of the file.
        constexpr int kFieldBegun = 2;
        if (parser.pstate == kFieldBegun && parser.quoted)
            table.problems.append(
                {p.rowStart, QStringLiteral("unas comillas abiertas aquí no se cierran hasta el final del archivo")});
        f->csv_fini(&parser, onField, onRowEnd, &p);
    }
    f->csv_free(&parser);
    if (p.tooMany) {
        table.rows.clear();
        table.refusal = QStringLiteral("La planilla tiene más de %1 filas: Velmora importa a lo sumo %1 perros de una vez.")
                            .arg(QLocale(QLocale::Spanish).toString(kMaxImportedDogs));
    } else if (p.full && at < size) {
        table.truncated = true;
    }
    return table;
}

QString fieldLabel(ImportField field) {
    switch (field) {
        case ImportField::Name: return QStringLiteral("Nombre");
        case ImportField::Sire: return QStringLiteral("Padre");
        case ImportField::Dam: return QStringLiteral("Madre");
        case ImportField::Sex: return QStringLiteral("Sexo");
        case ImportField::BirthDate: return QStringLiteral("Fecha de nacimiento");
        case ImportField::Registration: return QStringLiteral("N.º de registro");
        case ImportField::Colour: return QStringLiteral("Color");
        case ImportField::Titles: return QStringLiteral("Títulos");
        case ImportField::Breeder: return QStringLiteral("Criador");
    }
    return {};
}

ColumnMapping guessMapping(const QStringList& firstRow) {
    ColumnMapping mapping;
    bool known = false;
    for (int c = 0; c < firstRow.size(); ++c) {
        const QString key = normalisedHeader(firstRow[c]);
        if (key.isEmpty()) continue;
        for (int f = 0; f < kImportFieldCount; ++f) {
            if (mapping.column[size_t(f)] >= 0 || !knownHeaders()[size_t(f)].contains(key)) continue;
            mapping.column[size_t(f)] = c;
            known = true;
            break;
        }
    }
    if (known) {
        mapping.headerRow = true;
        return mapping;
    }
    mapping = ColumnMapping();
    mapping.headerRow = false;
    for (int f = 0; f < 3 && f < firstRow.size(); ++f) mapping.column[size_t(f)] = f;
    return mapping;
}

ColumnMapping mappingFor(const QStringList& firstRow, const QList<ImportColumnsRecord>& remembered) {
    const ColumnMapping guess = guessMapping(firstRow);
    if (firstRow.isEmpty() || firstRow.size() > kMostImportColumns) return guess;
    const ImportColumnsRecord named = columnsRecord(firstRow, true);
    const ImportColumnsRecord unnamed = columnsRecord(firstRow, false);
    for (qsizetype i = remembered.size() - 1; i >= 0; --i) {
        const ImportColumnsRecord& r = remembered[i];
        if (!sameColumns(r, named) && (guess.headerRow || !sameColumns(r, unnamed))) continue;
        ColumnMapping mapping;
        mapping.headerRow = r.headerRow;
        for (int f = 0; f < kImportFieldCount; ++f)
            mapping.column[size_t(f)] = r.fields[size_t(f)] < r.columnCount ? r.fields[size_t(f)] : -1;
        return mapping;
    }
    return guess;
}

QList<ImportColumnsRecord> rememberMapping(QList<ImportColumnsRecord> remembered, const QStringList& firstRow,
                                           const ColumnMapping& mapping) {
    if (firstRow.isEmpty() || firstRow.size() > kMostImportColumns) return remembered;
    ImportColumnsRecord record = columnsRecord(firstRow, mapping.headerRow);
    for (int f = 0; f < kImportFieldCount; ++f) {
        const int c = mapping.column[size_t(f)];
        record.fields[size_t(f)] = c >= 0 && c < record.columnCount ? c : -1;
    }
    remembered.removeIf([&](const ImportColumnsRecord& r) { return sameColumns(r, record); });
    remembered.append(record);
    while (remembered.size() > kMostRememberedColumns) remembered.removeFirst();
    return remembered;
}

DogSex sexFromText(const QString& text) {
    const QString t = normalisedHeader(text);
    if (t.isEmpty()) return DogSex::Unknown;
    static const QStringList male = {"m", "macho", "male", "masculino", "r", "rude", "dog", "mannlich", "male"};
    static const QStringList female = {"h", "f", "hembra", "female", "femenino", "bitch", "perra", "weiblich",
                                       "femelle", "w"};
    if (male.contains(t)) return DogSex::Male;
    if (female.contains(t)) return DogSex::Female;
    return DogSex::Unknown;
}

ImportSource dogsFromRows(const CsvTable& table, const ColumnMapping& mapping) {
    ImportSource source;
    source.refusal = table.refusal;
    source.cancelled = table.cancelled;
    source.problems = table.problems;
    if (!source.refusal.isEmpty()) return source;
    const int nameColumn = mapping[ImportField::Name];
    if (nameColumn < 0) {
        source.refusal = QStringLiteral("Elija la columna que tiene el nombre de cada perro.");
        return source;
    }
    QHash<QString, int> byName;  // who a name stands for -> index into dogs
    byName.reserve(table.rows.size() * 2);
    source.dogs.reserve(table.rows.size() + table.rows.size() / 8);
    auto cell = [&](const CsvRow& row, ImportField f) {
        const int c = mapping[f];
        if (c < 0 || c >= row.fields.size()) return QString();
        const QString& field = row.fields[c];
        // Shared when there is nothing to trim.
        if (field.isEmpty() || (!field.front().isSpace() && !field.back().isSpace())) return field;
        return field.trimmed();
    };
    auto dogNamed = [&](const QString& text, int line) -> int {
        if (text.contains(u'\n') || text.contains(u'\r')) {
            source.notes.append({line, QStringLiteral("«%1» tiene saltos de línea: no se toma como nombre")
                                           .arg(text.simplified())});
            return -1;
        }
        const QString who = ancestorName(text);
        if (who.isEmpty()) return -1;
        const auto it = byName.constFind(who);
        if (it != byName.cend()) return *it;
        ImportedDog dog;
        dog.name = text.simplified();
        source.dogs.append(dog);
        byName.insert(who, int(source.dogs.size() - 1));
        return int(source.dogs.size() - 1);
    };
    QHash<int, int> rowOf;  // dog -> the line of its row
    const qsizetype first = mapping.headerRow ? 1 : 0;
    for (qsizetype r = first; r < table.rows.size(); ++r) {
        const CsvRow& row = table.rows[r];
        const QString name = cell(row, ImportField::Name);
        if (row.fields.size() == 1 && row.fields[0].trimmed().isEmpty()) continue;  // a line of blanks
        if (ancestorName(name).isEmpty()) {
            source.problems.append({row.line, QStringLiteral("la fila no tiene nombre")});
            continue;
        }
        if (name.contains(u'\n') || name.contains(u'\r')) {
            source.problems.append(
                {row.line, QStringLiteral("el nombre tiene saltos de línea (¿unas comillas sin cerrar?)")});
            continue;
        }
        ImportedDog read;
        read.name = name.simplified();
        read.line = row.line;
        read.sex = sexFromText(cell(row, ImportField::Sex));
        read.birthDate = dateFromSheet(cell(row, ImportField::BirthDate));
        read.registration = cell(row, ImportField::Registration);
        read.colour = cell(row, ImportField::Colour).simplified();
        read.titles = cell(row, ImportField::Titles).simplified();
        read.breeder = cell(row, ImportField::Breeder).simplified();
        const int id = dogNamed(name, row.line);
        if (const auto seen = rowOf.constFind(id); seen != rowOf.cend()) {
            // Read again only to compare: the parents it names are no new dogs.
            ImportedDog earlier = source.dogs[id];
            auto sameParent = [&](int parent, ImportField f) {
                const QString who = ancestorName(cell(row, f));
                return who == (parent < 0 ? QString() : ancestorName(source.dogs[parent].name));
            };
            read.name = earlier.name;
            read.line = earlier.line;
            read.sire = earlier.sire;
            read.dam = earlier.dam;
            if (earlier == read && sameParent(earlier.sire, ImportField::Sire) && sameParent(earlier.dam, ImportField::Dam))
                source.notes.append({row.line, QStringLiteral("fila repetida (igual a la fila %1): se lee una vez").arg(*seen)});
            else
                source.problems.append({row.line, QStringLiteral("«%1» ya está en la fila %2 con otros datos: se usa la fila %2")
                                                      .arg(earlier.name)
                                                      .arg(*seen)});
            continue;
        }
        read.sire = dogNamed(cell(row, ImportField::Sire), row.line);
        read.dam = dogNamed(cell(row, ImportField::Dam), row.line);
        if (read.sire == id) {
            source.notes.append({row.line, QStringLiteral("«%1» figura como su propio padre: no se toma").arg(read.name)});
            read.sire = -1;
        }
        if (read.dam == id) {
            source.notes.append({row.line, QStringLiteral("«%1» figura como su propia madre: no se toma").arg(read.name)});
            read.dam = -1;
        }
        rowOf.insert(id, row.line);
        read.name = source.dogs[id].name;
        source.dogs[id] = read;
    }
    return source;
}

}  // namespace velmora
