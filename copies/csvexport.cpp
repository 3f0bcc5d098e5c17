/*
 * Turns the kennel's data files into CSV texts in memory and then writes them to a target folder.
 * exportCsv reads each source through readText, parses it with the class for its format and builds
 * rows with csvRow, which passes every field through csvField. A source that cannot be read or is
 * damaged adds a warning and still yields a CSV with the rows that could be had. A missing target
 * folder or a failed write sets ok to false and ends the export. Writing starts only when all the
 * texts are built.
 */
#include "copies/csvexport.h"

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "health/healthrecord.h"
#include "breeding/fulldates.h"
#include "breeding/puppies.h"
#include "store/litterfile.h"
#include "store/codec.h"
#include "store/dogtable.h"
#include "copies/kenneldata.h"

namespace velmora {

namespace {

const QString kCrLfText = QStringLiteral("\r\n");

// Every line break as CR LF, whichever form it had.
QString withCrLf(QString text) {
    // The order matters: CR LF is folded to LF first, so that the next step meets only lone CRs.
    // "a\r\nb\rc" becomes "a\nb\nc" and then "a\r\nb\r\nc"; without this step the pair would end
    // up as two line breaks.
    text.replace(kCrLfText, QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QStringLiteral("\n"), kCrLfText);
    return text;
}

// The decoded text of a data file; empty when it is missing. False when it cannot be read.
bool readText(const QString& path, QString* text) {
    // Cleared first because exportCsv reuses one string for several files, and a missing file must
    // not leave the text of the one before.
    text->clear();
    if (!QFileInfo::exists(path)) return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // One byte past the limit is asked for, so that a file that is too large shows itself without
    // being read whole.
    const QByteArray bytes = file.read(kMaxDataFileBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxDataFileBytes) return false;
    *text = decodeText(bytes);
    return true;
}

QString partialWarning(const QString& name) {
    return QStringLiteral("«%1» está dañado: se exportó lo que se pudo leer antes del daño.").arg(name);
}

// Replaces the file whole: written beside it, forced to the disk, renamed over it.
bool writeCsv(const QString& path, const QByteArray& bytes) {
    // QSaveFile leaves the old file in place until commit renames the new one over it. flush must
    // come before the sync call, which acts on the file handle and knows nothing of what Qt still
    // holds in its own buffer.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
#ifdef Q_OS_WIN
        ::_commit(file.handle()) != 0) {  // FlushFileBuffers
#else
        ::fsync(file.handle()) != 0) {
#endif
        // After cancelWriting, commit drops the temporary file and leaves an existing target as it
        // was.
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

// Euros with a decimal comma, as a Spanish spreadsheet reads them.
QString amount(qint64 cents) {
    // A negative amount gives an empty cell, while zero gives "0,00". The cents are padded to two
    // digits: 1250 gives "12,50" and 5 gives "0,05".
    if (cents < 0) return {};
    return QStringLiteral("%1,%2").arg(cents / 100).arg(cents % 100, 2, 10, QChar(u'0'));
}

// One row per puppy of every litter, in file order, with its new owner.
QString puppiesCsv(const QString& dataFolder, CsvExportResult* result) {
    // The header goes in before the file is read, so that the early return below still gives the
    // column names. Their order must match that of the values in the puppy rows.
    QString csv = csvRow({QStringLiteral("Camada"), QStringLiteral("Cachorro"), QStringLiteral("Nombre"),
                          QStringLiteral("Collar"), QStringLiteral("Sexo"), QStringLiteral("Color y marcas"),
                          QStringLiteral("Microchip"), QStringLiteral("Peso al nacer (g)"),
                          QStringLiteral("Último peso (g)"), QStringLiteral("Fecha del último peso"),
                          QStringLiteral("Estado"), QStringLiteral("Notas"), QStringLiteral("Propietario"),
                          QStringLiteral("Teléfono"), QStringLiteral("Correo electrónico"), QStringLiteral("Domicilio"),
                          QStringLiteral("Fecha de reserva"), QStringLiteral("Señal (€)"), QStringLiteral("Precio (€)"),
                          QStringLiteral("Fecha de entrega"), QStringLiteral("Notas del propietario")});
    QString text;
    if (!readText(dataFolder + u'/' + kPuppiesFile, &text)) {
        result->warnings << QStringLiteral("No se pudo leer «%1».").arg(kPuppiesFile);
        return csv;
    }
    PuppyFile file{DataFolder()};
    if (!file.readFromText(text).ok()) result->warnings << partialWarning(kPuppiesFile);
    // Taken once, so that all puppies' statuses are worked out for the same day even if the export
    // runs past midnight.
    const QDate today = QDate::currentDate();
    for (const QString& name : littersOf(file.records())) {
        for (const Puppy& p : litterPuppiesOf(file.records(), name).puppies) {
            const PuppyRecord& r = p.record;
            const Collar* collar = collarOf(r.collar);
            // A puppy without an owner gets a default record, which keeps the owner columns in its
            // row.
            const OwnerRecord o = p.owner.value_or(OwnerRecord{});
            // The date and the owner bear on the status only when there is an owner; otherwise the
            // stored status is shown as it is.
            const PuppyStatus status = p.owner ? statusWithOwner(r.status, p.owner, today) : r.status;
            csv += csvRow({name, r.id, r.name, collar ? QString::fromUtf8(collar->name) : QString(), sexName(r.sex),
                           r.colour, r.microchip, r.birthGrams > 0 ? QString::number(r.birthGrams) : QString(),
                           p.weighings.isEmpty() ? QString() : QString::number(p.weighings.last().grams),
                           p.weighings.isEmpty() ? QString() : fullDateText(p.weighings.last().date),
                           statusName(status), r.notes, o.name, o.phone, o.email, o.address, fullDateText(o.reserved),
                           amount(o.deposit), amount(o.price), fullDateText(o.delivered), o.notes});
        }
    }
    return csv;
}

}  // namespace

QString csvField(const QString& text) {
    const QString field = withCrLf(text);
    if (!field.contains(u';') && !field.contains(u'"') && !field.contains(u'\r') && !field.contains(u'\n'))
        return field;
    QString quoted = field;
    // Inner quotes are doubled before the outer pair is added, or the outer ones would be doubled
    // too. The name Rex "II" becomes "Rex ""II""".
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString csvRow(const QStringList& fields) {
    QStringList written;
    written.reserve(fields.size());
    for (const QString& field : fields) written << csvField(field);
    // The row carries its own line end, so callers build a file by appending rows. An empty field
    // still takes its place between the semicolons, which keeps the later columns aligned.
    return written.join(u';') + kCrLfText;
}

CsvExportResult exportCsv(const QString& dataFolder, const QString& targetFolder) {
    CsvExportResult result;
    QMap<QString, QString> contents;  // CSV file name -> text

    QString text;
    QString dogs = csvRow(
        {QStringLiteral("Nombre"), QStringLiteral("Sexo"), QStringLiteral("Tatuaje"),
         QStringLiteral("Fecha de nacimiento"), QStringLiteral("Criador"), QStringLiteral("Propietario"),
         QStringLiteral("Domicilio"), QStringLiteral("Consanguinidad"), QStringLiteral("Hermanos"),
         QStringLiteral("Exámenes"), QStringLiteral("Servicios realizados"), QStringLiteral("Foto")});
    if (!readText(dataFolder + u'/' + kDogsFile, &text)) {
        result.warnings << QStringLiteral("No se pudo leer «%1».").arg(kDogsFile);
    } else {
        DogTable table{DataFolder()};
        const IoResult read = table.loadDogsFromText(text);
        // Damage and too many dogs are told apart, since the second leaves out dogs without
        // anything being wrong with the file. Either way the dogs that were loaded are exported.
        if (read.isDamage()) result.warnings << partialWarning(kDogsFile);
        if (read.code == IoResult::TooMany)
            result.warnings << QStringLiteral("«%1» tiene más de %2 perros: se exportaron los primeros %2.")
                                   .arg(kDogsFile)
                                   .arg(MAX_DOGS);
        // Dogs are numbered from 1, so the loop includes dogCount itself.
        for (int i = 1; i <= table.dogCount(); ++i) {
            const DogRecord& dog = table.dogAt(i);
            dogs +=
                csvRow({dog.name, dog.isMale ? QStringLiteral("Macho") : QStringLiteral("Hembra"), dog.tattoo,
                        dog.birthDate, dog.breeder, dog.owner, dog.address, dog.consanguinity, dog.siblings,
                        dog.exams, dog.services, isNoPhoto(dog.photoPath) ? QString() : dog.photoPath});
        }
    }
    contents.insert(QStringLiteral("Perros.csv"), dogs);

    // One table drives both litter exports. Each header must follow the order in which
    // LitterFile::values gives a record's fields, because those are written as they come.
    const struct {
        const LitterLayout& layout;
        QString csvName;
        QStringList header;
    } litters[] = {
        {plannedLitterLayout(),
         QStringLiteral("Criasplanificadas.csv"),
         {QStringLiteral("Padre"), QStringLiteral("Madre"), QStringLiteral("Descripción")}},
        {bornLitterLayout(),
         QStringLiteral("Criasnacidas.csv"),
         {QStringLiteral("Letra"), QStringLiteral("Descripción"), QStringLiteral("Padre"),
          QStringLiteral("Madre"), QStringLiteral("Fecha de nacimiento"), QStringLiteral("Machos"),
          QStringLiteral("Hembras")}},
    };
    for (const auto& litter : litters) {
        QString csv = csvRow(litter.header);
        if (!readText(dataFolder + u'/' + litter.layout.fileName, &text)) {
            result.warnings << QStringLiteral("No se pudo leer «%1».").arg(litter.layout.fileName);
        } else {
            LitterFile file(litter.layout, DataFolder());
            if (!file.loadFromText(text).ok()) result.warnings << partialWarning(litter.layout.fileName);
            for (int r = 0; r < file.recordCount(); ++r) csv += csvRow(file.values(r));
        }
        contents.insert(litter.csvName, csv);
    }

    // The health results, one row per result; the file's settings are no result.
    QString health = csvRow({QStringLiteral("Perro"), QStringLiteral("Clase"), QStringLiteral("Prueba"),
                             QStringLiteral("Escala"), QStringLiteral("Izquierda"), QStringLiteral("Derecha"),
                             QStringLiteral("Resultado"), QStringLiteral("Fecha"),
                             QStringLiteral("Laboratorio o examinador"), QStringLiteral("Certificado"),
                             QStringLiteral("Adjunto"), QStringLiteral("Nota")});
    if (!readText(dataFolder + u'/' + kHealthFile, &text)) {
        result.warnings << QStringLiteral("No se pudo leer «%1».").arg(kHealthFile);
    } else {
        HealthFile file{DataFolder()};
        if (!file.readFromText(text).ok()) result.warnings << partialWarning(kHealthFile);
        for (const HealthRecord& r : file.records()) {
            if (r.isSetting()) continue;
            // A kind the program does not know keeps its stored text, so that the result is
            // exported with what the file said.
            const QString kind = r.kindOf() == HealthKind::Unknown ? r.kind : healthKindCaption(r.kindOf());
            health += csvRow({r.dog, kind, r.test, r.scheme, r.left, r.right, r.result, r.date, r.examiner,
                              r.certificate, r.attachmentPath(), r.note});
        }
    }
    contents.insert(QStringLiteral("Salud.csv"), health);
    contents.insert(QStringLiteral("Cachorros.csv"), puppiesCsv(dataFolder, &result));

    // Tested only after the data was read, so the warnings gathered so far reach the caller along
    // with this failure.
    if (!QFileInfo(targetFolder).isDir()) {
        result.ok = false;
        result.message = QStringLiteral("No se pudo exportar: la carpeta «%1» no existe.")
                             .arg(QDir::toNativeSeparators(targetFolder));
        return result;
    }
    // These names must match the keys inserted above. For an absent key, value gives an empty
    // text, and the file would hold the byte-order mark alone.
    for (const QString& name : {QStringLiteral("Perros.csv"), QStringLiteral("Criasplanificadas.csv"),
                                QStringLiteral("Criasnacidas.csv"), QStringLiteral("Salud.csv"),
                                QStringLiteral("Cachorros.csv")}) {
        const QString path = targetFolder + u'/' + name;
        // The byte-order mark lets spreadsheet programs recognise UTF-8 and show the accented
        // letters correctly.
        if (!writeCsv(path, QByteArray("\xEF\xBB\xBF") + contents.value(name).toUtf8())) {
            result.ok = false;
            result.message = QStringLiteral(
                                 "No se pudo escribir «%1». Verifique que la carpeta permita escribir "
                                 "y que haya espacio en el disco.")
                                 .arg(QDir::toNativeSeparators(path));
            // The files written before this one stay in the folder and are listed in files.
            return result;
        }
        result.files << path;
    }
    return result;
}

}  // namespace velmora
