/*
 * Copies the data files that exist into a named folder, thins out old day copies and lists the
 * copies there are. A daily call goes through ensureToday, which asks makeSnapshot for a folder
 * named after the day and then prunes. The folder's name is the sole record of when and why a copy
 * was made: the naming functions write it and snapshotTime reads it back, so the two sides must
 * change together. Pruning and listing pass by folders whose names do not parse.
 */
#include "copies/snapshots.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>

#include "store/durablefile.h"

namespace velmora {

namespace {

const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

// The pattern fixes the shape and QDate the calendar: "2026-02-30" matches but still gives an
// invalid date, so callers test isValid().
QDate dayOf(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!pattern.match(name).hasMatch()) return {};
    return QDate::fromString(name, kDayFormat);
}

// Writes *import only when the whole name is valid, so the caller sets it beforehand. A trailing
// number such as "-2" is accepted and does not change the time.
QDateTime beforeRestoreTime(const QString& name, bool* import) {
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})-antes-de-(restaurar|importar)-(\\d{6})(-\\d+)?$"));
    const auto match = pattern.match(name);
    if (!match.hasMatch()) return {};
    const QDate day = QDate::fromString(match.captured(1), kDayFormat);
    const QTime time = QTime::fromString(match.captured(3), QStringLiteral("HHmmss"));
    if (!day.isValid() || !time.isValid()) return {};
    *import = match.captured(2) == u"importar";
    return QDateTime(day, time);
}

// Real folders only: a link is not one of ours.
QStringList foldersIn(const QString& folder) {
    QStringList names;
    // Hidden also brings in temporary folders; the callers drop them because their names hold no
    // date.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) names << entry.fileName();
    return names;
}

void removeLeftovers(const QString& copies) {
    // Temporary names begin with a dot, which hides them on Unix, so Hidden is needed to find
    // them.
    const QStringList entries =
        QDir(copies).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : entries)
        if (isTemporaryName(name)) removeTree(copies + u'/' + name);
}

// Moves a folder out of sight under a temporary name, then removes it: a crash
// in the middle leaves a temporary leftover, never half a copy under its name.
void removeCopy(const QString& copies, const QString& name) {
    // Each attempt takes a fresh temporary name. After ten failures the copy stays whole under its
    // own name, and the next pruning finds it again.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const QString hidden = copies + u'/' + newTemporaryName();
        QString error;
        if (renameNoReplace(copies + u'/' + name, hidden, &error)) {
            removeTree(hidden);
            return;
        }
        // Already gone, perhaps removed by another run: nothing is left to do.
        if (!QFileInfo::exists(copies + u'/' + name)) return;
    }
}

bool makeFolder(const QString& path, QString* detail) {
    if (QFileInfo(path).isDir()) return true;
#ifdef Q_OS_WIN
    if (CreateDirectoryW(windowsPath(path).c_str(), nullptr)) return true;
    // Read at once, before another system call can overwrite it.
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS && QFileInfo(path).isDir()) return true;
    *detail = QStringLiteral("%1 («%2»)").arg(windowsErrorText(code), QFileInfo(path).fileName());
    return false;
#else
    // Another process may create the folder after the check above; that counts as success.
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0 ||
        (errno == EEXIST && QFileInfo(path).isDir()))
        return true;
    *detail = QStringLiteral("%1 («%2»)").arg(systemErrorText(errno), QFileInfo(path).fileName());
    return false;
#endif
}

}  // namespace

QString copiesFolder(const QString& dataFolder) { return dataFolder + QStringLiteral("/Copias"); }

QString SnapshotResult::userMessage() const {
    // FailureAlreadyTold gives an empty text too, which keeps the warning to one a day.
    if (code != Failed) return {};
    // Both values go in through one arg call, so a "%2" inside the path is not taken for a
    // placeholder.
    return QStringLiteral(
               "No se pudo hacer la copia diaria de los datos en «%1»: %2. Los cambios se guardarán "
               "igualmente, pero hoy no habrá copia de cómo estaban los datos antes de ellos.")
        .arg(QDir::toNativeSeparators(folder), detail);
}

SnapshotResult makeSnapshot(const QString& dataFolder, const QString& name) {
    const QString copies = copiesFolder(dataFolder);
    const QString target = copies + u'/' + name;
    SnapshotResult result;
    result.folder = target;

    // Listed before anything is created, so a data folder without data files gets no "Copias".
    QStringList present;
    for (const QString& file : kennelFileNames())
        if (QFileInfo(dataFolder + u'/' + file).isFile()) present << file;
    if (present.isEmpty()) {
        result.code = SnapshotResult::NothingToCopy;
        return result;
    }
    // From here on an early return means failure unless the code is changed first.
    result.code = SnapshotResult::Failed;
    if (!makeFolder(copies, &result.detail)) return result;
    removeLeftovers(copies);
    // exists() follows links and is false for a broken one, so isSymLink() is needed to see that
    // the name is taken.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        result.code = SnapshotResult::AlreadyMade;
        return result;
    }

    // Made inside "Copias" so that the final rename stays within one folder.
    const QString temporary = createTemporaryFolder(copies, &result.detail);
    if (temporary.isEmpty()) return result;
    bool copied = true;
    for (const QString& file : present) {
        if (!copyToNewFile(dataFolder + u'/' + file, temporary + u'/' + file, -1, &result.detail)) {
            copied = false;
            break;
        }
    }
    // The order matters: files, then the temporary folder's sync, then the rename. Renaming
    // earlier could leave an incomplete copy under its final name after a power cut.
    if (!copied || !syncFolder(temporary, &result.detail) ||
        !renameNoReplace(temporary, target, &result.detail)) {
        removeTree(temporary);
        return result;
    }
    // The copy is whole under its name; a failed sync of "Copias" only means
    // that a power cut right now could still undo the rename.
    QString ignored;
    syncFolder(copies, &ignored);
    result.code = SnapshotResult::Made;
    result.detail.clear();
    return result;
}

DailySnapshots::DailySnapshots(QString dataFolder, Clock clock)
    : dataFolder_(std::move(dataFolder)), clock_(std::move(clock)) {}

SnapshotResult DailySnapshots::ensureToday() {
    // The clock is read once, so the folder's name and lastDay_ agree even if midnight passes
    // meanwhile.
    const QDate today = clock_().date();
    SnapshotResult result;
    result.folder = copiesFolder(dataFolder_) + u'/' + today.toString(kDayFormat);
    if (lastDay_ == today) {
        result.code = lastFailed_ ? SnapshotResult::FailureAlreadyTold : SnapshotResult::AlreadyMade;
        return result;
    }
    // Noted before the outcome is known, so a failed attempt is not repeated until the date
    // changes.
    lastDay_ = today;
    lastFailed_ = false;
    if (!QFileInfo(dataFolder_).isDir()) {
        result.code = SnapshotResult::NothingToCopy;
        return result;
    }
    if (isFolderReadOnly(dataFolder_)) {
        result.code = SnapshotResult::ReadOnlyFolder;
        return result;
    }
    result = makeSnapshot(dataFolder_, today.toString(kDayFormat));
    if (result.failed()) {
        lastFailed_ = true;
        return result;
    }
    // Pruning also follows AlreadyMade, so a run that finds today's copy in place still removes
    // the surplus.
    if (result.code != SnapshotResult::NothingToCopy) pruneDailySnapshots(dataFolder_);
    return result;
}

void pruneDailySnapshots(const QString& dataFolder, int kept) {
    const QString copies = copiesFolder(dataFolder);
    QStringList days;
    for (const QString& name : foldersIn(copies))
        if (dayOf(name).isValid()) days << name;
    // Names of days sort as the days do.
    std::sort(days.begin(), days.end(), std::greater<>());
    // With 32 day copies and kept at 30, indexes 30 and 31 go, the two oldest. kept is the first
    // index removed, so it must not be negative.
    for (qsizetype i = kept; i < days.size(); ++i) removeCopy(copies, days[i]);
}

// The quotes keep letters such as "d" and "s" from being read as date fields. 16 December 2026 at
// 09:30:05 gives "2026-12-16-antes-de-restaurar-093005", which beforeRestoreTime can parse.
QString beforeRestoreName(const QDateTime& when) {
    return when.toString(QStringLiteral("yyyy-MM-dd-'antes-de-restaurar'-HHmmss"));
}

QString beforeImportName(const QDateTime& when) {
    return when.toString(QStringLiteral("yyyy-MM-dd-'antes-de-importar'-HHmmss"));
}

// Either pointer may be null. Both flags are cleared first, so they stay false for a day copy or
// an unknown name.
QDateTime snapshotTime(const QString& name, bool* beforeRestore, bool* beforeImport) {
    if (beforeRestore) *beforeRestore = false;
    if (beforeImport) *beforeImport = false;
    if (const QDate day = dayOf(name); day.isValid()) return QDateTime(day, QTime(0, 0));
    bool import = false;
    const QDateTime when = beforeRestoreTime(name, &import);
    if (when.isValid() && beforeRestore) *beforeRestore = !import;
    if (when.isValid() && beforeImport) *beforeImport = import;
    return when;
}

QString SnapshotInfo::label() const {
    // A fixed locale keeps the day and month names Spanish whatever the computer's language.
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    const QString day = spanish.toString(when.date(), QStringLiteral("dddd, d 'de' MMMM 'de' yyyy"));
    if (beforeImport)
        return QStringLiteral("%1, %2, antes de importar (deshacer la importación)")
            .arg(day, when.time().toString(QStringLiteral("HH:mm:ss")));
    if (!beforeRestore) return day;
    return QStringLiteral("%1, %2, antes de restaurar")
        .arg(day, when.time().toString(QStringLiteral("HH:mm:ss")));
}

QList<SnapshotInfo> listSnapshots(const QString& dataFolder) {
    const QString copies = copiesFolder(dataFolder);
    QList<SnapshotInfo> list;
    for (const QString& name : foldersIn(copies)) {
        SnapshotInfo info;
        info.name = name;
        info.path = copies + u'/' + name;
        info.when = snapshotTime(name, &info.beforeRestore, &info.beforeImport);
        if (!info.when.isValid()) continue;  // not a copy of ours
        // Summarized after the name check, so unrelated folders are not read.
        info.summary = summarizeFolder(info.path);
        list.append(std::move(info));
    }
    // Copies of the same second are ordered by name, descending: one ending in "-2" comes before
    // the one without a number.
    std::sort(list.begin(), list.end(), [](const SnapshotInfo& a, const SnapshotInfo& b) {
        if (a.when != b.when) return a.when > b.when;
        return a.name > b.name;
    });
    return list;
}

}  // namespace velmora
