#pragma once
// The kennel's dogs, litters, health results and puppies as spreadsheet files:
// "Perros.csv", "Criasplanificadas.csv", "Criasnacidas.csv", "Salud.csv" (one row
// per result) and "Cachorros.csv" (one row per puppy, with its new owner; amounts
// in euros with a decimal comma, dates dd/mm/yyyy). UTF-8 with a byte-order
// mark, ";" between fields, rows ending in CR LF, a Spanish header row, and
// fields quoted as RFC 4180 says when they hold ";", '"', CR or LF (quotes
// inside doubled). Line breaks inside a text are kept, as CR LF.
#include <QString>
#include <QStringList>

namespace velmora {

struct CsvExportResult {
    bool ok = true;
    QString message;       // Spanish, when not ok
    QStringList files;     // the files written
    QStringList warnings;  // Spanish: data files that could be exported only in part
};

// Writes the four files into targetFolder, each replaced whole and
// atomically. Missing data files give files with the header row alone.
CsvExportResult exportCsv(const QString& dataFolder, const QString& targetFolder);

// One field and one row (with its CR LF) as they are written.
QString csvField(const QString& text);
QString csvRow(const QStringList& fields);

}  // namespace velmora
