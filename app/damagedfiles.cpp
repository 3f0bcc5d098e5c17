// Data files damaged from their start, found when the program starts: a file
// of records that holds text but no record (its first marker lost to garbage,
// or no data file at all). Each is kept as it is until the user chooses: to
// leave it so (read-only, nothing shown of it), or to start it again, empty,
// with the damaged file kept beside it under a name of its own.
#include <QDir>

#include "app/principal.h"
#include "store/filenames.h"
#include "store/folderaccess.h"
#include "store/recordfile.h"

namespace velmora {

namespace {

// What a file holds, in the user's words; empty for a file without words of its own.
QString whatItHolds(const QString& name) {
    if (name == kDogsFile) return QStringLiteral("los perros");
    if (name == kPedigreeFile) return QStringLiteral("los pedigríes");
    if (name == kPlannedLittersFile) return QStringLiteral("las crías planificadas");
    if (name == kBornLittersFile) return QStringLiteral("las crías nacidas");
    if (name == kKennelFile) return QStringLiteral("los datos del criadero");
    if (name == kHealthFile) return QStringLiteral("los resultados de salud");
    if (name == kSeasonsFile) return QStringLiteral("los celos y las cubriciones");
    if (name == kPuppiesFile) return QStringLiteral("los cachorros de las camadas");
    if (name == kImportsFile) return QStringLiteral("las columnas de las planillas importadas");
    if (name == kRulesFile) return QStringLiteral("los reglamentos de cría");
    return {};
}

QString damagedFromTheStart(const QString& name) {
    const QString holds = whatItHolds(name);
    return QStringLiteral("El archivo «%1»%2 está dañado desde el comienzo: Velmora no encuentra en él ningún dato "
                          "que pueda leer (quizás otro programa lo cambió, o se copió mal). Nada se escribió en él.")
        .arg(name, holds.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(holds));
}

}  // namespace

QStringList Principal::filesDamagedFromTheStart() const {
    QStringList found;
    const DataFolder folder = toolkit_.dataFolder();
    for (const QString& name : kDataFiles) {
        if (name == kNotebookFile) continue;  // one free text: every byte of it is the notebook's
        QString text;
        if (readDataFile(folder, name, &text).ok() && holdsTextButNoRecord(text)) found << name;
    }
    return found;
}

void Principal::offerToStartDamagedFilesAgain() {
    const DataFolder folder = toolkit_.dataFolder();
    const QString shownFolder = QDir::toNativeSeparators(displayPath(folder.path()));
    for (const QString& name : filesDamagedFromTheStart()) {
        QString text;
        if (!readDataFile(folder, name, &text).ok()) continue;
        const QDateTime when = clock_();
        if (!writeAccess(folder, name).ok()) {
            // Nothing can be written here: the file stays as it is, and is only told.
            toolkit_.message(this,
                             damagedFromTheStart(name) +
                                 QStringLiteral("\n\nVelmora no muestra nada de él ni guardará cambios en él "
                                                "hasta que se repare o se restaure una copia (vea «Si algo sale "
                                                "mal» en la ayuda)."),
                             MessageIcon::Error);
            continue;
        }
        const QString question =
            damagedFromTheStart(name) +
            QStringLiteral("\n\n¿Empezar ese archivo de nuevo, vacío?\n\n"
                           "Sí: el archivo dañado se guarda aparte, tal como está, como «%1» en la carpeta de "
                           "datos («%2»), y «%3» empieza de nuevo, vacío.\n\n"
                           "No: el archivo queda como está; Velmora no muestra nada de él ni guardará cambios en él "
                           "hasta que se repare o se restaure una copia (vea «Si algo sale mal» en la ayuda).")
                .arg(damagedCopyName(name, when), shownFolder, name);
        if (toolkit_.message(this, question, MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes)
            continue;
        QString keptAs;
        const IoResult setAside = setAsideDamagedFile(folder, name, text, when, &keptAs);
        if (!setAside.ok()) {
            toolkit_.message(this,
                             QStringLiteral("No se pudo guardar aparte el archivo dañado «%1»: %2\n\n«%1» quedó "
                                            "como estaba y no se guardarán cambios en él.")
                                 .arg(name, userMessage(setAside)),
                             MessageIcon::Error);
            continue;
        }
        toolkit_.message(this,
                         QStringLiteral("El archivo dañado se guardó aparte como «%1» en «%2».\n«%3» empieza de "
                                        "nuevo, vacío.")
                             .arg(keptAs, shownFolder, name),
                         MessageIcon::Information);
        if (name == kDogsFile) (void)dogs_.loadDogs();
    }
}

}  // namespace velmora
