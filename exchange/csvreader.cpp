#include "exchange/csvreader.h"
#include "exchange/transliteration.h"

#include <csv.h>

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "exchange/nameindex.h"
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

// Whether the bytes are all ASCII, eight at a time.
bool isAscii(const char* bytes, size_t size) {
    std::uint64_t any = 0;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        any |= word;
    }
    for (; i < size; ++i) any |= uchar(bytes[i]);
    return (any & 0x8080808080808080ull) == 0;
}

// A field's bytes decoded onto the end of a text: UTF-8 and Windows-1252
// straight, others through their codec.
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
    // Whether a line decoded whole gives the characters of its fields decoded
    // one by one, with the delimiter and the blanks where they were: so with
    // a byte a character (UTF-8 drops a byte-order mark at the start of each
    // field, so only an ASCII line is decoded whole).
    bool decodesWhole(const char* line, size_t size) const {
        return kind_ == Table || (kind_ == Utf8 && isAscii(line, size));
    }
    void append(QString& text, const char* bytes, size_t size) {
        switch (kind_) {
            case Utf8: {
                // Most text is ASCII, which is Latin-1 too; the rest as QString::fromUtf8 decodes it.
                if (isAscii(bytes, size)) {
                    text.append(QLatin1StringView(bytes, qsizetype(size)));
                    return;
                }
                const qsizetype at = text.size();
                text.resize(at + qsizetype(size));
                const QChar* end = utf8_.appendToBuffer(text.data() + at, QByteArrayView(bytes, qsizetype(size)));
                text.resize(end - text.constData());
                return;
            }
            case Table: {
                const qsizetype at = text.size();
                text.resize(at + qsizetype(size));
                QChar* out = text.data() + at;
                for (size_t i = 0; i < size; ++i) out[i] = table_[uchar(bytes[i])];
                return;
            }
            case Codec: break;
        }
        text.append(decoder_->decode(QByteArrayView(bytes, qsizetype(size))));
    }

private:
    enum Kind { Utf8, Table, Codec } kind_ = Utf8;
    QStringDecoder utf8_{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
    std::array<QChar, 256> table_{};
    std::unique_ptr<CodecDecoder> decoder_;
};

// Rows handed over some at a time (what is made of them may then ask for
// the memory of several at once): each row's line and its fields, views
// valid until the next batch.
struct RowBatch {
    std::vector<int> lines;
    std::vector<qsizetype> firstField{0};  // of each row, into fields; and the end
    std::vector<QStringView> fields;
    qsizetype size() const { return qsizetype(lines.size()); }
    std::span<const QStringView> row(qsizetype r) const {
        return std::span(fields).subspan(size_t(firstField[size_t(r)]), size_t(firstField[size_t(r) + 1] - firstField[size_t(r)]));
    }
    void clear() {
        lines.clear();
        firstField.resize(1);
        fields.clear();
    }
};
constexpr qsizetype kRowsABatch = 16;

// Receives the rows. False stops the reading (the rows wanted are read).
using RowSink = std::function<bool(const RowBatch& rows)>;

struct Parse {
    Parse(FieldDecoder fieldDecoder, const RowSink* rowSink) : decoder(std::move(fieldDecoder)), sink(rowSink) {}
    FieldDecoder decoder;
    const RowSink* sink = nullptr;
    QString text;  // the fields of the rows not yet handed over
    std::vector<std::pair<qsizetype, qsizetype>> spans;  // where each field begins and ends in text
    qsizetype rowBegins = 0;                             // the first span of the row being read
    std::vector<std::pair<int, qsizetype>> rowsRead;     // line and first span of each row not yet handed over
    RowBatch batch;
    int line = 1;       // the line being fed
    int rowStart = 1;   // the line the row being read began on
    qsizetype rows = 0;
    int maxRows = -1;
    bool full = false;  // the rows asked for are read
    bool tooMany = false;
};

// Hands the rows read over.
void handOver(Parse& p) {
    if (p.rowsRead.empty()) return;
    p.batch.clear();
    for (size_t r = 0; r < p.rowsRead.size(); ++r) {
        const qsizetype end = r + 1 < p.rowsRead.size() ? p.rowsRead[r + 1].second : p.rowBegins;
        for (qsizetype f = p.rowsRead[r].second; f < end; ++f)
            p.batch.fields.emplace_back(p.text.constData() + p.spans[size_t(f)].first,
                                        p.spans[size_t(f)].second - p.spans[size_t(f)].first);
        p.batch.lines.push_back(p.rowsRead[r].first);
        p.batch.firstField.push_back(qsizetype(p.batch.fields.size()));
    }
    if (!(*p.sink)(p.batch)) p.full = true;
    p.rowsRead.clear();
    p.spans.clear();
    p.rowBegins = 0;
    p.text.resize(0);
}

void onField(void* bytes, size_t size, void* data) {
    auto* p = static_cast<Parse*>(data);
    const qsizetype begin = p->text.size();
    p->decoder.append(p->text, static_cast<const char*>(bytes), size);
    p->spans.emplace_back(begin, p->text.size());
}

void onRowEnd(int, void* data) {
    auto* p = static_cast<Parse*>(data);
    if (p->full || ++p->rows > kMaxImportedDogs) {
        if (!p->full) p->tooMany = p->full = true;
        p->spans.resize(size_t(p->rowBegins));  // not kept
        return;
    }
    p->rowsRead.emplace_back(p->rowStart, p->rowBegins);
    p->rowBegins = qsizetype(p->spans.size());
    if (p->maxRows >= 0 && p->rows >= p->maxRows) {
        handOver(*p);
        p->full = true;
    } else if (qsizetype(p->rowsRead.size()) == kRowsABatch) {
        handOver(*p);
    }
}

// Where the line from `at` ends: its first CR or LF, or the end.
qsizetype lineEnd(const char* data, qsizetype at, qsizetype size) {
    const void* lf = std::memchr(data + at, '\n', size_t(size - at));
    const qsizetype end = lf ? static_cast<const char*>(lf) - data : size;
    const void* cr = std::memchr(data + at, '\r', size_t(end - at));
    return cr ? static_cast<const char*>(cr) - data : end;
}

// A line without quotes, split as libcsv splits one: at each delimiter, the
// blanks (spaces and tabs that are no delimiter) at either end of a field
// dropped; a line of blanks alone is no row. `length` leaves out the line break.
void splitPlainLine(const char* line, qsizetype length, char delimiter, Parse& p) {
    const auto blank = [delimiter](char16_t c) { return (c == u' ' || c == u'\t') && c != char16_t(uchar(delimiter)); };
    qsizetype from = 0;
    while (from < length && blank(char16_t(uchar(line[from])))) ++from;
    if (from == length) return;
    if (p.decoder.decodesWhole(line, size_t(length))) {
        // Decoded whole: the delimiter and the blanks are the same characters after.
        const qsizetype begin = p.text.size();
        p.decoder.append(p.text, line, size_t(length));
        const char16_t* const text = reinterpret_cast<const char16_t*>(p.text.constData());
        const qsizetype size = p.text.size();
        const char16_t split = char16_t(uchar(delimiter));
        for (qsizetype at = begin;;) {
            qsizetype end = at;
            while (end < size && text[end] != split) ++end;
            qsizetype a = at, b = end;
            while (a < b && blank(text[a])) ++a;
            while (b > a && blank(text[b - 1])) --b;
            p.spans.emplace_back(a, b);
            if (end == size) break;
            at = end + 1;
        }
    } else {
        for (from = 0;;) {
            const void* hit = std::memchr(line + from, delimiter, size_t(length - from));
            const qsizetype end = hit ? static_cast<const char*>(hit) - line : length;
            qsizetype a = from, b = end;
            while (a < b && blank(char16_t(uchar(line[a])))) ++a;
            while (b > a && blank(char16_t(uchar(line[b - 1])))) --b;
            onField(const_cast<char*>(line + a), size_t(b - a), &p);
            if (!hit) break;
            from = end + 1;
        }
    }
    onRowEnd('\n', &p);
}

// How many line feeds the bytes hold.
qsizetype linesOf(const QByteArray& bytes) {
    qsizetype lines = 0;
    for (const char *at = bytes.constData(), *end = at + bytes.size();
         (at = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)))) != nullptr; ++at)
        ++lines;
    return lines;
}

// How a reading of the rows ended.
struct ParseEnd {
    QList<ReadProblem> problems;
    QString refusal;
    bool cancelled = false;
    bool truncated = false;  // stopped before the end, the rows wanted read
};

// Reads the rows of the bytes and hands each to the sink, as readCsv describes.
ParseEnd parseRows(const QByteArray& original, const CsvOptions& options, const ReadProgress& progress,
                   const RowSink& sink) {
    ParseEnd outcome;
    if (original.size() > kMaxImportBytes) {
        outcome.refusal = QStringLiteral("El archivo es demasiado grande (más de %1 MB) para importarlo.")
                              .arg(kMaxImportBytes >> 20);
        return outcome;
    }
    QString problem;
    const CsvFunctions* f = csvLibrary().get(&problem);
    if (!f) {
        outcome.refusal = QStringLiteral("No se puede leer la planilla: %1.").arg(problem);
        return outcome;
    }
    const QByteArray bytes = asciiCompatible(original, options.codec);
    qsizetype start = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) start = 3;

    csv_parser parser;
    if (f->csv_init(&parser, 0) != 0) {
        outcome.refusal = QStringLiteral("No se puede leer la planilla: falta memoria.");
        return outcome;
    }
    f->csv_set_delim(&parser, uchar(options.delimiter));
    Parse p(FieldDecoder(isUtf16(options.codec) ? QByteArray("UTF-8") : options.codec), &sink);
    p.maxRows = options.maxRows;
    p.text.reserve(256);
    // A line ends in LF, CR LF or a CR alone (old Macintosh files), as libcsv ends rows.
    const qsizetype size = bytes.size();
    const char* const data = bytes.constData();
    qsizetype at = start;
    int sinceProgress = 0;
    const bool splitPlain = options.splitPlainLines && uchar(options.delimiter) < 0x80 && options.delimiter != '"' &&
                            options.delimiter != '\r' && options.delimiter != '\n';
    while (at < size && !p.full) {
        qsizetype end = lineEnd(data, at, size);
        qsizetype content = end;  // without the line break
        if (end < size && data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') ++end;
        end = std::min(end + 1, size);
        // A row begins on this line when the parser stands between rows.
        constexpr int kRowNotBegun = 0;
        if (parser.pstate == kRowNotBegun) p.rowStart = p.line;
        if (splitPlain && parser.pstate == kRowNotBegun && !std::memchr(data + at, '"', size_t(content - at))) {
            splitPlainLine(data + at, content - at, options.delimiter, p);
        } else if (f->csv_parse(&parser, bytes.constData() + at, size_t(end - at), onField, onRowEnd, &p) !=
                   size_t(end - at)) {
            outcome.problems.append({p.rowStart, QStringLiteral("la planilla no se pudo leer desde aquí")});
            break;
        }
        at = end;
        ++p.line;
        if (progress && ++sinceProgress >= 4096) {
            sinceProgress = 0;
            if (!progress(at, size)) {
                outcome.cancelled = true;
                break;
            }
        }
    }
    if (!p.full && !outcome.cancelled) {
        // A quoted field still open at the end took the rest of the file.
        constexpr int kFieldBegun = 2;
        if (parser.pstate == kFieldBegun && parser.quoted)
            outcome.problems.append(
                {p.rowStart, QStringLiteral("unas comillas abiertas aquí no se cierran hasta el final del archivo")});
        f->csv_fini(&parser, onField, onRowEnd, &p);
    }
    f->csv_free(&parser);
    if (!p.tooMany) handOver(p);
    if (p.tooMany)
        outcome.refusal = QStringLiteral("La planilla tiene más de %1 filas: Velmora importa a lo sumo %1 perros de una vez.")
                              .arg(QLocale(QLocale::Spanish).toString(kMaxImportedDogs));
    else if (p.full && at < size)
        outcome.truncated = true;
    return outcome;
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

CsvTable readCsv(const QByteArray& bytes, const CsvOptions& options, const ReadProgress& progress) {
    CsvTable table;
    const RowSink keep = [&](const RowBatch& rows) {
        for (qsizetype r = 0; r < rows.size(); ++r) {
            QStringList texts;
            texts.reserve(qsizetype(rows.row(r).size()));
            for (const QStringView field : rows.row(r)) texts.append(field.toString());
            table.rows.append({rows.lines[size_t(r)], std::move(texts)});
        }
        return true;
    };
    ParseEnd end = parseRows(bytes, options, progress, keep);
    table.problems = std::move(end.problems);
    table.refusal = std::move(end.refusal);
    table.cancelled = end.cancelled;
    table.truncated = end.truncated;
    if (!table.refusal.isEmpty()) table.rows.clear();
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

namespace {

// The sex a cell's normalised text (letters and digits, lower case, no accents) says.
DogSex sexOfWord(QStringView word) {
    if (word.isEmpty()) return DogSex::Unknown;
    if (word.size() == 1) {  // the usual letters at once
        if (word == u"m") return DogSex::Male;
        if (word == u"h" || word == u"f") return DogSex::Female;
    }
    static const QStringList male = {"m", "macho", "male", "masculino", "r", "rude", "dog", "mannlich", "male"};
    static const QStringList female = {"h", "f", "hembra", "female", "femenino", "bitch", "perra", "weiblich",
                                       "femelle", "w"};
    if (male.contains(word)) return DogSex::Male;
    if (female.contains(word)) return DogSex::Female;
    return DogSex::Unknown;
}

}  // namespace

DogSex sexFromText(const QString& text) { return sexOfWord(normalisedHeader(text)); }

namespace {

// Whether the text has its blanks single and none at either end, as QString::simplified leaves it.
bool isSimplified(QStringView text) {
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c.isSpace() && (c != u' ' || i == 0 || i + 1 == size || text[i + 1] == u' ')) return false;
    }
    return true;
}

// The text as QString::simplified makes it; one already so is only copied.
QString simplifiedText(QStringView text) {
    return isSimplified(text) ? text.toString() : text.toString().simplified();
}

// sexFromText for a view: an ASCII text is normalised here, another by the
// full normalisation.
DogSex sexOf(QStringView text) {
    char16_t word[16];
    int length = 0;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) return sexFromText(text.toString());
        const char16_t a = c.unicode();
        if ((a >= u'a' && a <= u'z') || (a >= u'0' && a <= u'9')) word[length++] = a;
        else if (a >= u'A' && a <= u'Z') word[length++] = char16_t(a - u'A' + u'a');
        if (length == int(std::size(word))) return DogSex::Unknown;  // longer than any of the words
    }
    return sexOfWord(QStringView(word, length));
}

// The dogs of the rows, as dogsFromRows describes, made one row after the other.
class RowDogs {
public:
    RowDogs(const ColumnMapping& mapping, ImportSource& source, qsizetype rows)
        : mapping_(mapping), source_(source), byName_(rows + rows / 8), pool_(1024), datePool_(1024), header_(mapping.headerRow) {
        // The parents named with no row of their own are some more dogs.
        source_.dogs.reserve(rows + rows / 8);
        rowOf_.reserve(size_t(rows + rows / 8));
    }

    // The names of all the rows are asked of the index first, so that their
    // slots, then their texts, come from memory together; then the rows are
    // made into dogs in their order.
    void add(const RowBatch& rows) {
        hashes_.resize(size_t(rows.size()));
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const ImportField named[] = {ImportField::Name, ImportField::Sire, ImportField::Dam};
            for (size_t k = 0; k < 3; ++k) {
                hashes_[size_t(r)][k] = NameIndex::hash(cell(rows.row(r), named[k]));
                byName_.prefetch(hashes_[size_t(r)][k]);
            }
        }
        for (const auto& hash : hashes_)
            for (const std::uint32_t h : hash) byName_.prefetchText(h);
        for (qsizetype r = 0; r < rows.size(); ++r) {
            if (header_) {
                header_ = false;
                continue;
            }
            make(rows.lines[size_t(r)], rows.row(r), hashes_[size_t(r)]);
        }
    }

private:
    using Fields = std::span<const QStringView>;

    void make(int line, Fields fields, const std::array<std::uint32_t, 3>& hash) {
        const QStringView name = cell(fields, ImportField::Name);
        if (fields.size() == 1 && fields[0].trimmed().isEmpty()) return;  // a line of blanks
        const QStringView sire = cell(fields, ImportField::Sire), dam = cell(fields, ImportField::Dam);
        const std::uint32_t nameHash = hash[0], sireHash = hash[1], damHash = hash[2];
        // A text that is some dog's key as it stands is its own key: keys are
        // one line, in the stored upper case, with single blanks.
        int id = byName_.find(name, nameHash);
        if (id < 0) {
            bool lineBreak = false;
            const QStringView who = ancestorKey(name, scratch_, &lineBreak);
            if (who.isEmpty()) {
                source_.problems.append({line, QStringLiteral("la fila no tiene nombre")});
                return;
            }
            if (lineBreak) {
                source_.problems.append({line, QStringLiteral("el nombre tiene saltos de línea (¿unas comillas sin cerrar?)")});
                return;
            }
            id = newDog(who, name, nameHash);
        }
        // The row's own fields, as a dog holds them.
        const auto readFields = [&](ImportedDog& dog) {
            dog.line = line;
            dog.sex = sexOf(cell(fields, ImportField::Sex));
            dog.birthDate = pooledDate(cell(fields, ImportField::BirthDate));
            dog.registration = cell(fields, ImportField::Registration).toString();
            dog.colour = pooledSimplified(cell(fields, ImportField::Colour));
            dog.titles = pooledSimplified(cell(fields, ImportField::Titles));
            dog.breeder = pooledSimplified(cell(fields, ImportField::Breeder));
        };
        if (const int seen = rowOf_[size_t(id)]; seen > 0) {
            // Read again only to compare: the parents it names are no new dogs.
            const ImportedDog& earlier = source_.dogs[id];
            auto sameParent = [&](int parent, ImportField f) {
                const QString who = ancestorName(cell(fields, f).toString());
                return who == (parent < 0 ? QString() : ancestorName(source_.dogs[parent].name));
            };
            ImportedDog read;
            readFields(read);
            read.name = earlier.name;
            read.line = earlier.line;
            read.sire = earlier.sire;
            read.dam = earlier.dam;
            if (earlier == read && sameParent(earlier.sire, ImportField::Sire) && sameParent(earlier.dam, ImportField::Dam))
                source_.notes.append({line, QStringLiteral("fila repetida (igual a la fila %1): se lee una vez").arg(seen)});
            else
                source_.problems.append({line, QStringLiteral("«%1» ya está en la fila %2 con otros datos: se usa la fila %2")
                                                   .arg(earlier.name)
                                                   .arg(seen)});
            return;
        }
        int sireOf = dogNamed(sire, sireHash, line);
        int damOf = dogNamed(dam, damHash, line);
        if (sireOf == id) {
            source_.notes.append({line, QStringLiteral("«%1» figura como su propio padre: no se toma").arg(simplifiedText(name))});
            sireOf = -1;
        }
        if (damOf == id) {
            source_.notes.append({line, QStringLiteral("«%1» figura como su propia madre: no se toma").arg(simplifiedText(name))});
            damOf = -1;
        }
        rowOf_[size_t(id)] = line;
        // The dog has had its name only (made by this row, or named as a parent before).
        ImportedDog& dog = source_.dogs[id];
        readFields(dog);
        dog.sire = sireOf;
        dog.dam = damOf;
    }

    // The field of the column mapped to f, without blanks at either end; empty when there is none.
    QStringView cell(Fields fields, ImportField f) const {
        const int c = mapping_[f];
        if (c < 0 || size_t(c) >= fields.size()) return {};
        const QStringView field = fields[size_t(c)];
        // Most fields have nothing to trim: a letter or digit at either end.
        if (field.isEmpty() || (field.front().unicode() > u' ' && field.front().unicode() < 0x80 &&
                                field.back().unicode() > u' ' && field.back().unicode() < 0x80))
            return field;
        return field.trimmed();
    }

    // The dog a text names (a new one the first time), or -1 for none.
    int dogNamed(QStringView text, std::uint32_t hash, int line) {
        if (const int known = byName_.find(text, hash); known >= 0) return known;  // its own key
        bool lineBreak = false;
        const QStringView who = ancestorKey(text, scratch_, &lineBreak);
        if (lineBreak) {
            source_.notes.append({line, QStringLiteral("«%1» tiene saltos de línea: no se toma como nombre")
                                            .arg(text.toString().simplified())});
            return -1;
        }
        if (who.isEmpty()) return -1;
        return newDog(who, text, hash);
    }

    // The dog of a key, made the first time from the text that names it
    // (whose hash is `textHash`).
    int newDog(QStringView who, QStringView text, std::uint32_t textHash) {
        // A text that is its own key has its blanks single already.
        const bool ownKey = who.utf16() == text.utf16() && who.size() == text.size();
        const int next = int(source_.dogs.size());
        const int id = byName_.insert(who, next, ownKey ? textHash : NameIndex::hash(who));
        if (id == next) {
            ImportedDog dog;
            dog.name = ownKey ? text.toString() : simplifiedText(text);
            source_.dogs.append(std::move(dog));
            rowOf_.push_back(0);
        }
        return id;
    }

    // Texts that repeat from row to row (a litter's date of birth, a colour,
    // a breeder) are kept once.
    QString pooled(QStringView text) {
        if (text.isEmpty()) return {};
        const int next = int(texts_.size());
        const int known = pool_.insert(text, next);
        if (known == next) texts_.push_back(text.toString());
        return texts_[size_t(known)];
    }
    QString pooledSimplified(QStringView text) {
        return isSimplified(text) ? pooled(text) : pooled(text.toString().simplified());
    }
    // A birth date as dateFromSheet makes it, worked out once for each text.
    QString pooledDate(QStringView text) {
        if (text.isEmpty()) return {};
        const int next = int(dates_.size());
        const int known = datePool_.insert(text, next);
        if (known == next) dates_.push_back(dateFromSheet(text.toString()));
        return dates_[size_t(known)];
    }

    const ColumnMapping& mapping_;
    ImportSource& source_;
    NameIndex byName_;        // who a name stands for -> index into dogs
    std::vector<int> rowOf_;  // dog -> the line of its row; 0 for none yet
    NameIndex pool_;          // a repeated text -> index into texts_
    std::vector<QString> texts_;
    NameIndex datePool_;      // a date's text -> index into dates_
    std::vector<QString> dates_;
    std::vector<std::array<std::uint32_t, 3>> hashes_;  // of each row's name, sire and dam
    bool header_;             // the next row names the columns
    QString scratch_;
};

}  // namespace

ImportSource dogsFromRows(const CsvTable& table, const ColumnMapping& mapping) {
    ImportSource source;
    source.refusal = table.refusal;
    source.cancelled = table.cancelled;
    source.problems = table.problems;
    if (!source.refusal.isEmpty()) return source;
    if (mapping[ImportField::Name] < 0) {
        source.refusal = QStringLiteral("Elija la columna que tiene el nombre de cada perro.");
        return source;
    }
    RowDogs dogs(mapping, source, table.rows.size());
    RowBatch rows;
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const CsvRow& row = table.rows[r];
        rows.lines.push_back(row.line);
        rows.fields.insert(rows.fields.end(), row.fields.cbegin(), row.fields.cend());
        rows.firstField.push_back(qsizetype(rows.fields.size()));
        if (rows.size() == kRowsABatch || r + 1 == table.rows.size()) {
            dogs.add(rows);
            rows.clear();
        }
    }
    return source;
}

ImportSource readCsvDogs(const QByteArray& bytes, const CsvOptions& options, const ColumnMapping& mapping,
                         const ReadProgress& progress, QStringList* firstRow) {
    ImportSource source;
    const bool named = mapping[ImportField::Name] >= 0;
    // Room for the dogs is made once: a row a line, as most files have them.
    RowDogs dogs(mapping, source, named ? std::min<qsizetype>(linesOf(bytes) + 1, kMaxImportedDogs) : 0);
    bool first = true;
    const RowSink add = [&](const RowBatch& rows) {
        if (first && firstRow) {
            firstRow->clear();
            for (const QStringView field : rows.row(0)) firstRow->append(field.toString());
        }
        first = false;
        if (named) dogs.add(rows);
        return true;
    };
    ParseEnd end = parseRows(bytes, options, progress, add);
    source.refusal = std::move(end.refusal);
    source.cancelled = end.cancelled;
    source.problems = end.problems + source.problems;
    if (!source.refusal.isEmpty()) {
        // As the table's rows are cleared: nothing of the file is kept but why.
        source.dogs.clear();
        source.notes.clear();
        source.problems = std::move(end.problems);
        if (firstRow) firstRow->clear();
        return source;
    }
    if (!named) {
        source.refusal = QStringLiteral("Elija la columna que tiene el nombre de cada perro.");
        source.dogs.clear();
        source.notes.clear();
    }
    return source;
}

}  // namespace velmora
