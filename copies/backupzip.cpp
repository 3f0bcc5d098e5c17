/*
 * Holds the text side of a backup: which names an entry may have, the manifest that ties pictures
 * to dogs, and the read-me for people. manifestText and parseManifest are a pair: what one writes,
 * tab-separated fields escaped by escapeField, the other splits and passes through unescapeField,
 * so field order and escapes must change in both together. entryFileName cleans a name for
 * writing, and isPictureEntry uses the same function to judge a name that was read. The functions
 * share no changing state and do not touch the disk.
 */
#include "copies/backupzip.h"

#include <QLocale>

namespace velmora {

namespace {

// Opens the first manifest line that is neither empty nor a comment; parseManifest refuses a text
// without it, so changing it would make existing backups unreadable.
const QString kManifestMagic = QStringLiteral("velmora-copia");

// Characters that no picture entry holds: they mean something to some file
// system, or cannot be typed.
bool isReservedCharacter(QChar c) {
    // The slash is among them, so a cleaned name is a single path part. Letters beyond ASCII pass
    // unchanged.
    return c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u"\\/:*?\"<>|").contains(c);
}

// Tabs and line ends separate fields and lines in the manifest, so they may not appear inside a
// value.
QString escapeField(QString text) {
    // The percent sign has to go first: replaced last, it would turn the "%09" made from a tab
    // into "%2509", which reads back as the text "%09" and not as a tab.
    text.replace(u'%', QStringLiteral("%25"));
    text.replace(u'\t', QStringLiteral("%09"));
    text.replace(u'\r', QStringLiteral("%0D"));
    text.replace(u'\n', QStringLiteral("%0A"));
    return text;
}

// Goes through the text once and never looks again at what it has decoded, so "%2509" gives "%09"
// and stops there.
QString unescapeField(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Two characters must follow the sign. A lone "%" near the end, as in "50%", or one before
        // something that is not a hexadecimal number is kept as it is.
        if (text[i] == u'%' && i + 2 < text.size()) {
            bool ok = false;
            const int code = text.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                plain += QChar(code);
                i += 2;
                continue;
            }
        }
        plain += text[i];
    }
    return plain;
}

}  // namespace

// --- Entry names -------------------------------------------------------------

// A file name as a picture entry may hold it.
QString entryFileName(const QString& fileName) {
    QString name = fileName;
    for (QChar& c : name)
        if (isReservedCharacter(c)) c = u'_';
    // Also keeps the result from being "." or "..", which become "_" and "_.". An empty name fails
    // this test, so name[0] always exists here.
    if (name.startsWith(u'.')) name[0] = u'_';
    if (name.isEmpty()) name = QStringLiteral("foto");
    return name;
}

// Whether an entry name could lead outside the folder it is restored into:
// an absolute path, a drive letter, a backslash, "." or ".." parts, control characters.
bool isUnsafeName(const QString& name) {
    if (name.isEmpty() || name.contains(u'\\') || name.startsWith(u'/')) return true;
    // Catches "C:rex.jpg" as well as "C:/rex.jpg": on Windows both leave the folder they are
    // joined to.
    if (name.size() >= 2 && name[1] == u':' && name[0].isLetter()) return true;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
    // Parts are compared whole, so "a/../b" is refused while "rex..jpg" passes.
    const QStringList parts = name.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part == u"." || part == u"..") return true;
        if (part.isEmpty() && i != parts.size() - 1) return true;  // "a//b"; a trailing "/" marks a folder
    }
    return false;
}

bool isPictureEntry(const QString& name) {
    if (!name.startsWith(kPictureEntryFolder)) return false;
    const QString file = name.mid(kPictureEntryFolder.size());
    // A name counts only if cleaning would leave it unchanged. "Fotos/rex.jpg" passes;
    // "Fotos/a/rex.jpg" does not, because the inner slash would be replaced, and neither does
    // "Fotos/.rex.jpg".
    return !file.isEmpty() && entryFileName(file) == file;
}

// --- Manifest and read-me --------------------------------------------------

QString manifestText(const QDateTime& made, const QList<BackupPicture>& pictures,
                     const std::optional<BackupLogo>& logo) {
    QString text;
    text += QStringLiteral(
        "# Copia de los datos de Velmora. Velmora lee este archivo al restaurar la copia: "
        "no lo modifique.\r\n");
    // The format depends on the logo alone: 2 with one, 1 without.
    text +=
        QStringLiteral("%1\t%2\r\n").arg(kManifestMagic).arg(logo ? kBackupFormat : kBackupFormatWithoutLogo);
    text += QStringLiteral("fecha\t%1\r\n").arg(made.toString(Qt::ISODate));
    // The three texts go into one arg call, which fills them in together. In chained calls, a "%"
    // followed by digits in one value, which escaping produces, could be taken for a place marker
    // by the next. The picture's size is not written.
    for (const BackupPicture& p : pictures)
        text += QStringLiteral("foto\t%1\t%2\t%3\t%4\r\n")
                    .arg(p.dog)
                    .arg(escapeField(p.entry), escapeField(p.storedPath), escapeField(p.dogName));
    // The entry comes before the stored path, as in the picture lines, although BackupLogo
    // declares them the other way round.
    if (logo)
        text +=
            QStringLiteral("logo\t%1\t%2\r\n").arg(escapeField(logo->entry), escapeField(logo->storedPath));
    return text;
}

bool parseManifest(const QString& text, Manifest* manifest, QString* problem) {
    *manifest = {};
    bool sawMagic = false;
    // Splitting at LF and then dropping a final CR accepts both kinds of line end.
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList fields = line.split(u'\t');
        if (!sawMagic) {
            bool ok = false;
            // QStringList::value gives an empty string when the field is absent, so the conversion
            // fails cleanly and the size test below can come afterwards.
            const int format = fields.value(1).toInt(&ok);
            if (fields.size() != 2 || fields[0] != kManifestMagic || !ok || format < 1) {
                *problem = QStringLiteral("su lista «%1» no es de Velmora").arg(kManifestName);
                return false;
            }
            // Set before the version test, so the caller can still see the number of a format that
            // is refused as too new.
            manifest->format = format;
            if (format > kBackupFormat) {
                *problem = QStringLiteral(
                    "la hizo una versión más nueva de Velmora; actualice Velmora para restaurarla");
                return false;
            }
            manifest->format = format;
            sawMagic = true;
        } else if (fields[0] == u"fecha" && fields.size() == 2) {
            // A date that cannot be read is no error: made becomes an invalid QDateTime and
            // parsing goes on.
            manifest->made = QDateTime::fromString(fields[1], Qt::ISODate);
        } else if (fields[0] == u"foto") {
            bool ok = false;
            BackupPicture picture;
            picture.dog = fields.value(1).toInt(&ok);
            // Needs exactly the keyword and four fields, and a record number from 1. One bad line
            // refuses the whole manifest, and the manifest may by then hold the pictures of
            // earlier lines.
            if (fields.size() != 5 || !ok || picture.dog < 1) {
                *problem = QStringLiteral("su lista «%1» está dañada").arg(kManifestName);
                return false;
            }
            picture.entry = unescapeField(fields[2]);
            picture.storedPath = unescapeField(fields[3]);
            picture.dogName = unescapeField(fields[4]);
            manifest->pictures.append(picture);
        } else if (fields[0] == u"logo") {
            // A second logo line is refused, so the first is never silently replaced.
            if (fields.size() != 3 || manifest->logo) {
                *problem = QStringLiteral("su lista «%1» está dañada").arg(kManifestName);
                return false;
            }
            // The fields are swapped on purpose: the line gives the entry first, while the struct
            // begins with the stored path.
            manifest->logo = BackupLogo{unescapeField(fields[2]), unescapeField(fields[1])};
        }
        // Other lines are things a later version of the same format adds.
    }
    // Reached with an empty text or one made only of comments, where no line came up to be tested
    // for the magic word.
    if (!sawMagic) {
        *problem = QStringLiteral("su lista «%1» no es de Velmora").arg(kManifestName);
        return false;
    }
    return true;
}

QByteArray readMeBytes(const QDateTime& made, int pictures, bool logo) {
    // The locale is fixed so that the month is written in Spanish whatever the language of the
    // system.
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    const QStringList lines{
        QStringLiteral("Copia de seguridad de Velmora"),
        QStringLiteral("============================="),
        QString(),
        QStringLiteral("Este archivo .zip es una copia de los datos del criadero, hecha por Velmora"),
        QStringLiteral("el %1 a las %2.")
            .arg(spanish.toString(made.date(), QStringLiteral("d 'de' MMMM 'de' yyyy")),
                 made.time().toString(QStringLiteral("HH:mm"))),
        QString(),
        QStringLiteral("Contiene:"),
        QStringLiteral("  Perros.dat              los perros del criadero"),
        QStringLiteral("  Pedigree.dat            los pedigríes de los perros y de las crías"),
        QStringLiteral("  Criasplanificadas.dat   las crías planificadas"),
        QStringLiteral("  Criasnacidas.dat        las crías nacidas"),
        QStringLiteral("  Expo.dat                la libreta de exposiciones"),
        QStringLiteral("  Criadero.dat            los datos del criadero para los certificados"),
        QStringLiteral("  Salud.dat               los resultados de salud y de ADN de los perros"),
        QStringLiteral("  Celos.dat               los celos, las cubriciones y las gestaciones"),
        QStringLiteral("  Cachorros.dat           los cachorros: pesos, tratamientos y propietarios"),
        QStringLiteral("  Importaciones.dat       las columnas de las planillas importadas"),
        QStringLiteral("  Reglamento.dat          los reglamentos de cría"),
        (logo
             ? QStringLiteral("  Fotos                   las fotos de los perros (%1) y el logo del criadero")
             : QStringLiteral("  Fotos                   las fotos de los perros (%1)"))
            .arg(pictures),
        QStringLiteral("  velmora-copia.txt       la lista con la que Velmora devuelve a cada perro su foto"),
        QString(),
        QStringLiteral("Cómo restaurar la copia:"),
        QStringLiteral("  1. Abra Velmora."),
        QStringLiteral("  2. Elija el menú «Archivo» → «Restaurar copia...»."),
        QStringLiteral("  3. Elija este archivo .zip, revise lo que contiene y confirme."),
        QString(),
        QStringLiteral("Antes de restaurar, Velmora guarda los datos que tiene en ese momento en la"),
        QStringLiteral("carpeta «Copias», dentro de su carpeta de datos, por si quiere volver atrás."),
        QStringLiteral("Las fotos se guardan en la carpeta «Fotos», dentro de la carpeta de datos."),
        QString(),
        QStringLiteral("No hace falta descomprimir este archivo, y no modifique lo que contiene:"),
        QStringLiteral("Velmora lo lee tal como está."),
    };
    // The join puts CR LF only between lines, so the last one gets its own here. The three bytes
    // in front are the UTF-8 byte-order mark.
    return QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

}  // namespace velmora
