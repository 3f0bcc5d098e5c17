// The main window's copies of the kennel's data: a backup .zip, a restore from
// a backup or a day copy, and the spreadsheet export. The work itself is in
// the store; here the user chooses and is told.
#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "app/principal.h"
#include "certificate/certificatepaint.h"
#include "copies/backupzip.h"
#include "copies/csvexport.h"
#include "store/folderaccess.h"
#include "copies/restore.h"

namespace velmora {

namespace {

// Why the backup's logo cannot be restored: it is checked as a logo chosen
// in "Datos del criadero" is, before anything is asked. Empty when it can.
QString backupLogoProblem(const QString& zip, const BackupLogo& logo) {
    // The entry is read in chunks into memory, and the text returned completes the sentence that
    // restoreCopy() builds after the logo's name, so it begins in lower case with a verb.
    BackupReader reader(zip);
    QByteArray bytes;
    QString problem;
    const bool read = reader.info().ok && reader.readEntry(
                                              logo.entry,
                                              [&](const char* chunk, qint64 size) {
                                                  // Tested before the chunk is added, so the bytes
                                                  // held never pass kLargestPictureFile, whatever size
                                                  // the zip holds.
                                                  if (bytes.size() + size > kLargestPictureFile) return false;
                                                  bytes.append(chunk, size);
                                                  return true;
                                              },
                                              &problem);
    // After a failed read the check gets an empty array, so a logo read only in part is never
    // judged by its first bytes.
    const LogoCheck check = checkLogoBytes(read ? bytes : QByteArray(), logo.entry);
    if (check.picture) return {};
    // This reason is about width and height; each other reason gets the general wording below.
    if (check.reason == LogoCheck::TooLarge)
        return QStringLiteral("es una imagen demasiado grande para mostrarla (%1 × %2 puntos)")
            .arg(check.size.width())
            .arg(check.size.height());
    return QStringLiteral("no es una imagen de formato válido");
}

// Each line ends in a line break, the last one too, so a further \n in the caller's text leaves a
// blank line after the list. An empty list gives empty text.
QString indented(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) text += QStringLiteral("    ") + line + u'\n';
    return text;
}

}  // namespace

void Principal::makeBackup() {
    // Year first, so that copies sort by date in a folder: 5 March 2024 gives "Velmora
    // 2024-03-05.zip".
    const QString day = clock_().date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString suggested = QDir(Toolkit::documentsFolder()).filePath(QStringLiteral("Velmora %1.zip").arg(day));
    const std::optional<QString> chosen =
        toolkit_.chooseSaveFile(this, QStringLiteral("Copia de seguridad"),
                                QStringLiteral("Copias de seguridad de Velmora (*.zip)"), suggested,
                                dialogkind::kBackup);
    if (!chosen) return;
    QString path = *chosen;
    // Only a name without a suffix gets one: "perros" becomes "perros.zip", while "perros.bak"
    // stays as typed.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".zip");

    BackupResult result;
    {
        // The inner block destroys the progress display before any message is shown; the result is
        // declared outside it to outlive it.
        const std::unique_ptr<Progress> progress =
            toolkit_.startProgress(this, QStringLiteral("Haciendo la copia de seguridad..."));
        result = writeBackup(DataFolder(toolkit_.applicationFolder()).path(), path, clock_,
                             [&](qint64 done, qint64 total) { return progress->update(done, total); });
    }
    // Tested before ok(), so a cancelled copy ends without an error message.
    if (result.code == BackupResult::Cancelled) return;
    if (!result.ok()) {
        toolkit_.message(this, result.message, MessageIcon::Error);
        return;
    }
    QString text = QStringLiteral("La copia de seguridad se guardó en «%1».\n\nFotos incluidas: %2%3.")
                       .arg(QDir::toNativeSeparators(path))
                       .arg(result.pictures)
                       .arg(result.logo ? QStringLiteral(" y el logo del criadero") : QString());
    // Pictures left out do not make the backup fail: both kinds are listed together under the
    // message of success.
    const QStringList left = result.missingPictures + result.oversizedPictures;
    if (!left.isEmpty())
        text += QStringLiteral("\n\nNo se incluyeron estas fotos (no se encontraron o son demasiado grandes):\n") +
                indented(left);
    toolkit_.message(this, text, MessageIcon::Information);
}

// Checks and choices come first: restoreBackup() is called only after the user answers Yes, so
// each earlier return leaves the data as they were.
void Principal::restoreCopy() {
    // A data folder that cannot be written takes no copy back: said before any choice.
    if (const IoResult access = folderAccess(toolkit_.dataFolder()); !access.ok()) {
        toolkit_.message(this, userMessage(access), MessageIcon::Error);
        return;
    }
    const QString data = DataFolder(toolkit_.applicationFolder()).path();
    QList<CopyChoice> choices;
    // The list shows at most the first four lines of the summary, joined by commas.
    for (const SnapshotInfo& copy : listSnapshots(data))
        choices << CopyChoice{copy.path, copy.label(), copy.summary.describe().mid(0, 4).join(QStringLiteral(", "))};
    const std::optional<QString> source = toolkit_.chooseCopy(this, choices);
    if (!source) return;

    // The choice may be a day copy, which is a folder, or a backup file; both give the same kind
    // of description from here on.
    BackupInfo copy = QFileInfo(*source).isDir() ? inspectSnapshot(*source) : inspectBackup(*source);
    if (!copy.ok) {
        toolkit_.message(this, copy.problem, MessageIcon::Error);
        return;
    }
    // A logo that is no picture Velmora can show stays out: the rest is restored.
    QString logoLeftOut;
    if (copy.isZip && copy.logo) {
        const QString problem = backupLogoProblem(*source, *copy.logo);
        if (!problem.isEmpty()) {
            logoLeftOut = QStringLiteral("El logo del criadero que trae la copia («%1») %2: se restaura todo lo "
                                         "demás, sin el logo.")
                              .arg(copy.logo->entry, problem);
            // Changed before the question is composed, so that the contents listed there agree
            // with what will be restored.
            copy.summary.logo = false;
        }
    }
    // Spanish month names whatever the system's language, as in "5 de marzo de 2024, 14:30". The
    // quotes keep the d of "de" from being read as the day.
    const QString made = copy.made.isValid()
                             ? QLocale(QLocale::Spanish).toString(copy.made, QStringLiteral("d 'de' MMMM 'de' yyyy, HH:mm"))
                             : QStringLiteral("fecha desconocida");
    // The data of now are copied first; a damaged file among them makes that
    // copy one that no restore takes, and the question says so.
    const KennelFiles now = readKennelFolder(data);
    // Damaged present data change the wording of the question but do not prevent the restore.
    const QString kept =
        now.ok() ? QStringLiteral("Los datos de ahora se guardan antes en la carpeta «Copias», así que la "
                                  "restauración también se puede deshacer.")
                 : QStringLiteral("Los datos de ahora se guardan antes en la carpeta «Copias», pero esa copia no se "
                                  "podrá restaurar: %1. La restauración no se podrá deshacer.")
                       .arg(now.problem);
    // The four texts go in with a single arg() call, so a "%1" inside one of them is not taken for
    // a place to fill.
    QString question = QStringLiteral("¿Restaurar esta copia?\n\nLa copia (%1) contiene:\n%2\nAhora hay:\n%3\n%4")
                           .arg(made, indented(copy.summary.describe()), indented(now.summary.describe()), kept);
    if (!logoLeftOut.isEmpty()) question += QStringLiteral("\n\n") + logoLeftOut;
    if (toolkit_.message(this, question, MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes) return;

    // The restore works from the path, not from the description changed above, so the missing logo
    // has to be passed on; logoLeftOut serves as both notice and flag.
    const RestoreResult result = restoreBackup(data, *source, clock_, !logoLeftOut.isEmpty());
    loadData();  // the table as the files are now, whatever happened
    QString told = result.message;
    if (result.ok() && !logoLeftOut.isEmpty())
        told += QStringLiteral(" El logo del criadero no se restauró: elíjalo de nuevo en «Datos del criadero...».");
    toolkit_.message(this, told, result.ok() ? MessageIcon::Information : MessageIcon::Error);
    // Asked after loadData(), so it speaks of the files as they are now. It can follow a message
    // of success.
    if (dogs_.isReadOnly()) toolkit_.message(this, userMessage(dogs_.problem()), MessageIcon::Error);
}

void Principal::exportSpreadsheets() {
    const std::optional<QString> folder =
        toolkit_.chooseFolder(this, QStringLiteral("Exportar a planilla: elija la carpeta"), dialogkind::kExport);
    if (!folder) return;
    // The export is given the data folder, not the dogs held in memory.
    const CsvExportResult result = exportCsv(DataFolder(toolkit_.applicationFolder()).path(), *folder);
    if (!result.ok) {
        toolkit_.message(this, result.message, MessageIcon::Error);
        return;
    }
    QStringList names;
    for (const QString& file : result.files) names << QFileInfo(file).fileName();
    QString text = QStringLiteral("Se exportaron los datos en «%1»:\n%2")
                       .arg(QDir::toNativeSeparators(*folder), indented(names));
    // Warnings come with an export that succeeded, so they are added to its message, after a blank
    // line.
    if (!result.warnings.isEmpty()) text += u'\n' + result.warnings.join(u'\n');
    toolkit_.message(this, text, MessageIcon::Information);
}

}  // namespace velmora
