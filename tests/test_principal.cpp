// The main window: start-up, menus, shortcuts, and the main window staying
// disabled while a window opened from it is shown.
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QLockFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QMenuBar>
#include <QTest>
#include <sched.h>
#include <QtGlobal>
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/mount.h>
#include <sys/stat.h>
#endif

#include "tests/support/posixonly.h"
#include "app/principal.h"
#include "app/startup.h"
#include "dogs/perros.h"
#include "litters/litterwindow.h"
#include "pedigree/pedigree.h"
#include "shows/expo.h"
#include "copies/backupzip.h"
#include "copies/restore.h"
#include "store/folderaccess.h"
#include "store/pedigreefile.h"
#include "app/helpwindow.h"
#include "tests/support/accessletters.h"
#include "tests/support/guitest.h"
#include "tests/support/kennel.h"
#include "tests/support/register.h"
#include "tests/support/tempfolder.h"
#include "tests/support/scriptedtoolkit.h"

using namespace velmora;
using velmora::testing::shownPedigree;
using velmora::testing::TempAppFolder;
using velmora::testing::dogsFile;
using velmora::testing::kennelDog;
using velmora::testing::writeBytes;
using Shown = ScriptedToolkit::Shown;

namespace {

// Builds one record of Perros.dat: the "~~" marker line, the name, then the remaining fields in
// their fixed order, each ended by CRLF and the whole encoded as cp1252. As a record brings its
// own marker and its last line end, records can simply be added together: dogBytes("REX") +
// dogBytes("LAIKA") is a file of two dogs.
QByteArray dogBytes(const QString& name) {
    return velmora::testing::cp1252(QStringLiteral("~~\r\n") + name +
                                    QStringLiteral("\r\nTrue\r\nT1\r\n07/03/83\r\nANA\r\nLUIS\r\nCALLE 5\r\n 2 "
                                                   "\r\nNO\r\n 2 \r\nNO\r\n 2 \r\nOK\r\n 2 \r\nNO\r\n-\r\n"));
}

// A kennel with something in every file: two dogs, REX with a pedigree, a
// planned and a born litter, and notes.
void writeKennel(const TempAppFolder& app) {
    app.writeFile("Perros.dat", dogBytes("REX") + dogBytes("LAIKA"));
    // The key ties the entry to the dog of that name in Perros.dat, so the pedigree opened for REX
    // shows these parents. The read-only case later looks for "PADRE" in padre[0] to know that the
    // entry was really read.
    PedigreeEntry rex;
    rex.key = "REX";
    rex.padre[0] = "PADRE";
    rex.madre[0] = "MADRE";
    app.writeFile("Pedigree.dat", velmora::testing::cp1252(pedigreeEntryText(rex)));
    // One planned litter here and one born litter below. The read-only cases count on this: their
    // litter lists must show 1 row, and 2 once a born litter has been added.
    app.writeFile("Criasplanificadas.dat", "~~\r\nREX\r\nLAIKA\r\nPRIMERA\r\n");
    app.writeFile("Criasnacidas.dat", "~~\r\nA\r\nPRIMERA\r\nREX\r\nLAIKA\r\n07/03/83\r\n3\r\n2\r\n");
    app.writeFile("Expo.dat", "Palermo\r\n");
}

// Every file of the data folder with its bytes and its inode, which a file
// replaced by the same bytes does not keep.
QMap<QString, QByteArray> filesOf(const TempAppFolder& app) {
    // The map is keyed by file name, so two snapshots compare equal whatever order the folder was
    // listed in, and a file added or removed shows up as a different key.
    QMap<QString, QByteArray> files;
    for (const QString& name : app.dataFiles()) {
#ifdef Q_OS_WIN
        // Windows' file number stands for the inode.
        quint64 number = 0;
        // An access of 0 asks only for the file's attributes, and all three sharing flags are
        // given so that this handle does not get in the way of another one open on the same file.
        HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(app.dataFile(name).utf16()), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        BY_HANDLE_FILE_INFORMATION info{};
        // The file number comes in two 32-bit halves, the high one shifted up by 32 bits. It stays
        // 0 if the file cannot be opened or asked about; the handle is closed below only if it was
        // opened.
        if (h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, &info))
            number = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        files[name] = app.readFile(name) + "#inode " + QByteArray::number(number);
#else
        struct stat st {};
        ::stat(QFile::encodeName(app.dataFile(name)).constData(), &st);
        // Bytes and inode go into one value, so a single comparison of two maps notices both a
        // changed content and a file written anew with the same content under a new inode.
        files[name] = app.readFile(name) + "#inode " + QByteArray::number(qulonglong(st.st_ino));
#endif
    }
    return files;
}

// Takes the write bits away for the scope.
class FolderMode {
public:
    // The old permissions are read in the initialiser list, before the body changes them, so that
    // the destructor has something to put back.
    FolderMode(const QString& path, QFileDevice::Permissions keep) : path_(path), old_(QFile::permissions(path)) {
        // Stops the whole run rather than going on: with the folder still writable, the cases
        // about read-only data would be testing something else.
        if (!QFile::setPermissions(path, keep)) qFatal("cannot change permissions");
    }
    FolderMode(const QString& path, int octal) : FolderMode(path, permissionsOf(octal)) {}
    // The cases declare this object after their TempAppFolder, so it is destroyed first and the
    // folder has its write bits back by the time the folder object goes.
    ~FolderMode() { QFile::setPermissions(path_, old_); }

private:
    // Translates a Unix mode to Qt's flags bit by bit. 0555 sets the read and execute lines for
    // owner, group and others and no write flag; 0444 sets only the three read lines. A folder
    // needs its execute bits to be entered, hence 0555 for folders and 0444 for single files.
    // Write bits of group and others have no line here, and the modes used in this document hold
    // none.
    static QFileDevice::Permissions permissionsOf(int octal) {
        QFileDevice::Permissions p;
        if (octal & 0400) p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
        if (octal & 0200) p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
        if (octal & 0100) p |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
        if (octal & 0040) p |= QFileDevice::ReadGroup;
        if (octal & 0010) p |= QFileDevice::ExeGroup;
        if (octal & 0004) p |= QFileDevice::ReadOther;
        if (octal & 0001) p |= QFileDevice::ExeOther;
        return p;
    }
    QString path_;
    QFileDevice::Permissions old_;
};

// A pid no process has: above the system's limit.
qint64 deadPid() {
    QFile file(QStringLiteral("/proc/sys/kernel/pid_max"));
    // The parentheses make the 7 count for both outcomes: with a limit of 32768 the result is
    // 32775, and where /proc cannot be read it is 4194304 + 7 = 4194311.
    return (file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 4194304) + 7;
}

// A lock file as QLockFile writes it: process number, program, computer.
QByteArray lockFile(qint64 pid, const QString& host) {
    // Three lines, of which the program name is this test's own. With this computer's name and a
    // dead pid the lock reads as left behind by a copy that ended; with another computer's name
    // the pid says nothing, since it cannot be looked up from here.
    return QByteArray::number(pid) + '\n' + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() +
           '\n' + host.toUtf8() + '\n';
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, and a slot with a "_data" partner
// once for each row of it. Each case on start-up or the main window builds its own temporary
// folder, ScriptedToolkit and Principal; the toolkit records messages and endings and takes its
// answers from a queue, so nothing waits for a user. Answers must therefore be queued, and
// permissions and files prepared, before start() or openDataFolder() is called. The only state
// shared between the cases is mounts_.
class TestPrincipal : public QObject {
    Q_OBJECT
    bool mounts_ = false;

private slots:
    // Runs once, before the first case. Making the namespace comes first and the change to private
    // propagation only if that succeeded: without a namespace of its own, the process would be
    // changing the mounts of the whole system. Private propagation then keeps the small disk
    // mounted later from appearing outside this process.
    void initTestCase() {
        testing::initGuiTest();
        // A mount namespace of this process alone, for a small full disk of
        // its own; without the right to make one, that case is skipped.
#ifndef Q_OS_WIN
        mounts_ = ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
#endif
    }

    // Start-up, and the register showing a dog with a JPEG picture, load
    // none of the libraries of printing, backups and metafile or HEIC
    // pictures: those are loaded when first used (before any other case
    // here uses one).
    void startUpLoadsOnlyWhatItUses() {
        // This case has to stay ahead of the others, because a library once loaded normally
        // remains mapped until the process ends and would be found here even though start-up had
        // not asked for it.
        TempAppFolder app;
        QTemporaryDir pictures;
        const QString photo = pictures.filePath(QStringLiteral("rex.jpg"));
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(photo, "JPEG"));
        app.writeFile("Perros.dat", testing::dogRecordBytes(QStringLiteral("REX"), photo));
        ScriptedToolkit tk(app.path());
        Principal principal(tk);
        principal.start();
        principal.menuperros->trigger();
        auto* perros = qobject_cast<Perros*>(principal.openWindow());
        QVERIFY(perros);
        testing::clickRow(perros, 0);
        // Makes sure the picture was really decoded; otherwise the search below could pass merely
        // because no picture code had run.
        QVERIFY(perros->Image1->hasPicture());
        // Linux lists here each file mapped into the process with its full path. The names
        // searched for begin with a slash, so they match from the start of the file name, and they
        // end at ".so", so a version number after it, as in "libzip.so.5", still matches.
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        for (const char* library : {"/libcups.so", "/libzip.so", "/libwmf-0.2.so", "/libwmflite-0.2.so",
                                    "/libemf2svg.so", "/libheif.so", "/libgnutls.so", "/libkrb5.so"})
            QVERIFY2(!mapped.contains(library), library);
        perros->Command5->click();
    }

    void firstStartInAnEmptyFolder() {
        TempAppFolder app;
        ScriptedToolkit tk(app.path());
        Principal principal(tk);
        principal.start();
        // A folder with no data is an ordinary first start, not an error: start() creates
        // Perros.dat with no bytes in it, and the user is neither told nor asked anything.
        QVERIFY(app.exists("Perros.dat"));
        QCOMPARE(app.readFile("Perros.dat"), QByteArray());
        QVERIFY(principal.isMaximized());
        QVERIFY(principal.windowTitle().startsWith("Software gentileza de "));
        QVERIFY(tk.messages.isEmpty());
        QVERIFY(principal.isEnabled());
    }

    // The temporary files of writes stopped halfway go at start-up; every
    // other file in the data folder stays.
    void startRemovesWhatStoppedWritesLeft() {
        TempAppFolder app;
        app.writeFile("Perros.dat", "");
        // What must go: a dot, the name of a data file, ".velmora-" and exactly six letters or
        // digits, or else ".tmp-velmora-" and six of them.
        const QStringList leftovers{".Perros.dat.velmora-aB3xY9", ".Pedigree.dat.velmora-000000",
                                    ".Expo.dat.velmora-ZZZZZZ", ".Criasnacidas.dat.velmora-q1w2e3",
                                    ".tmp-velmora-aB3xY9"};
        // Near misses, most of them one step away from the pattern: three characters instead of
        // six, seven instead of six, no leading dot, a name that is no data file (Otro.dat), a dot
        // among the six characters, another suffix. A looser pattern at start-up would delete one
        // of these, which may belong to the user.
        const QStringList kept{"Pedigree.dat", "notas.txt", ".Perros.dat.velmora-abc", ".Perros.dat.velmora-abcdefg",
                               "Perros.dat.velmora-abcdef", ".Otro.dat.velmora-abcdef", ".Perros.dat.velmora-ab.def",
                               ".Perros.dat.tmp"};
        for (const QString& name : leftovers + kept) app.writeFile(name, "x");
        app.writeFile("Pedigree.dat", "\r\n");  // a data file holding "x" would be damaged, and asked about
        ScriptedToolkit tk(app.path());
        Principal principal(tk);
        principal.start();
        // Perros.dat was written above as an empty file and belongs to what stays. The list is
        // sorted because it is compared, position by position, with the folder's listing.
        QStringList expected = kept + QStringList{"Perros.dat"};
        expected.sort();
        QCOMPARE(app.dataFiles(), expected);
        QVERIFY(tk.messages.isEmpty());
    }

    // A restore stopped halfway (the program killed, the power cut) is
    // finished before the dogs are read, and the user is told in one message;
    // then every temporary file the program makes goes, in the data folder,
    // "Fotos" and "Copias", and nothing else.
    void startFinishesAStoppedRestore() {
        TempAppFolder source;
        writeBytes(source.dataFolder() + "/Fotos/rex.jpg", "REX picture");
        // The photo path is that of another computer's folder. After the restore it must point
        // into the "Fotos" of the folder restored to, which is checked at the end of this case.
        source.writeFile("Perros.dat", dogsFile({kennelDog("REX", "C:\\Criadero\\Fotos\\rex.jpg")}));
        QTemporaryDir elsewhere;
        const QString zip = elsewhere.filePath("copia.zip");
        // A fixed clock, handed to both the backup and the restore, keeps them from depending on
        // the time of the run.
        const Clock clock = [] { return QDateTime(QDate(2026, 12, 18), QTime(17, 5, 9)); };
        QVERIFY(writeBackup(source.dataFolder(), zip, clock).ok());

        TempAppFolder app;
        app.writeFile("Perros.dat", dogsFile({kennelDog("VIEJO"), kennelDog("OTRO")}));
        // Makes the restore break off after two renames, so the folder is left half old and half
        // new, as after a power cut. The -1 that follows has to come before start(), since the
        // finishing of the restore there must run to its end.
        stopRestoresAfterRenames(2);
        const RestoreResult stopped = restoreBackup(app.dataFolder(), zip, clock);
        stopRestoresAfterRenames(-1);
        QCOMPARE(stopped.code, RestoreResult::Failed);
        // Temporary names in each of the three folders: one is a folder with a file inside, and
        // the last has a second group of six characters after a dot. The names kept below differ
        // by a short group, a missing dot or an ordinary ending such as ".txt".
        const QStringList leftovers{"Copias/.tmp-velmora-Ab12Cd/Perros.dat", "Fotos/.tmp-velmora-Zz99Yy",
                                    ".tmp-velmora-q1w2e3", ".tmp-velmora-q1w2e3.k8J2xP"};
        const QStringList kept{"Fotos/.tmp-velmora-abc", "Copias/notas.txt", "Fotos/tmp-velmora-Zz99Yy",
                               ".tmp-velmora-q1w2e3.txt"};
        for (const QString& name : leftovers + kept) writeBytes(app.dataFolder() + u'/' + name, "x");

        ScriptedToolkit tk(app.path());
        Principal principal(tk);
        principal.start();
        QCOMPARE(tk.messages.size(), 1);
        QVERIFY2(tk.messages.first().text.contains("Se terminó ahora: los datos son los de la copia restaurada"),
                 qPrintable(tk.messages.first().text));
        QCOMPARE(tk.messages.first().icon, MessageIcon::Information);
        // The folder held two dogs, VIEJO and OTRO, and the copy holds one, so a count of 1 with
        // the name REX shows that the copy's register was read, not the old one. Dogs are numbered
        // from 1.
        QCOMPARE(principal.dogs().dogCount(), 1);
        QCOMPARE(principal.dogs().dogAt(1).name, QString("REX"));
        // Both sides are brought to the system's own separators, so that a path written with "/"
        // and the same path written with "\" count as equal.
        QCOMPARE(QDir::toNativeSeparators(principal.dogs().dogAt(1).photoPath),
                 QDir::toNativeSeparators(app.dataFolder() + "/Fotos/rex.jpg"));
        for (const QString& name : leftovers)
            QVERIFY2(!QFileInfo::exists(app.dataFolder() + u'/' + name), qPrintable(name + " is still there"));
        for (const QString& name : kept)
            QVERIFY2(QFileInfo::exists(app.dataFolder() + u'/' + name), qPrintable(name + " was removed"));
        // The loop above looked for the file inside this temporary folder; here the folder itself
        // must be gone too, not just emptied.
        QVERIFY(!QFileInfo::exists(app.dataFolder() + "/Copias/.tmp-velmora-Ab12Cd"));
    }

    void programIconIsBuiltIn() {
#ifdef Q_OS_WIN
        const QIcon icon(QStringLiteral(":/velmora.png"));
#else
        const QIcon icon(QStringLiteral(":/velmora.svg"));
#endif
        QVERIFY(!icon.isNull());
        // Asking for a pixmap makes Qt decode the picture, which the icon object alone does not
        // prove possible. For the SVG this also needs Qt's SVG support to be present at run time.
        QVERIFY(!icon.pixmap(32, 32).isNull());
    }

    void menus_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        // An empty third column stands for an entry without a shortcut, since an empty key
        // sequence turns into an empty string.
        QTest::newRow("salir") << "salir" << "&Salir" << "Ctrl+S";
        QTest::newRow("menuperros") << "menuperros" << "&Perros" << "";
        QTest::newRow("menuexposiciones") << "menuexposiciones" << "&Exposiciones" << "";
        QTest::newRow("planificadas") << "planificadas" << "&Planificadas" << "Ctrl+P";
        QTest::newRow("nacidas") << "nacidas" << "&Nacidas" << "Ctrl+N";
        QTest::newRow("ayuda") << "ayuda" << "&Ayuda" << "F1";
        QTest::newRow("acercade") << "acercade" << "A&cerca de Velmora..." << "";
    }
    void menus() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        TempAppFolder app;
        ScriptedToolkit tk(app.path());
        Principal p(tk);
        // A row can carry only the name, as no Principal exists yet when the rows are made; the
        // map turns it into the action. value() gives null for a name not in the map, which the
        // check below catches before the pointer is used. start() is not needed: the menus exist
        // once the window is constructed.
        const QMap<QString, QAction*> actions = {{"salir", p.salir},           {"menuperros", p.menuperros},
                                                 {"menuexposiciones", p.menuexposiciones},
                                                 {"planificadas", p.planificadas}, {"nacidas", p.nacidas},
                                                 {"ayuda", p.ayuda},           {"acercade", p.acercade}};
        QAction* action = actions.value(name);
        QVERIFY(action);
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->shortcut().toString(), shortcut);
    }

    void menuBarOrder() {
        TempAppFolder app;
        ScriptedToolkit tk(app.path());
        Principal p(tk);
        QStringList top;
        // actions() gives the entries in the order shown, so these comparisons fix the order as
        // well as the captions. In the menus below a separator is written as "-", which makes its
        // position part of the comparison.
        for (QAction* a : p.menuBar()->actions()) top << a->text();
        QCOMPARE(top, (QStringList{"&Archivo", "&Perros", "&Exposiciones", "&Crías", "&Salud", "A&yuda"}));
        QStringList health;
        for (QAction* a : p.menusalud->actions()) health << a->text();
        QCOMPARE(health, QStringList{"&Salud y pruebas..."});
        QStringList help;
        for (QAction* a : p.menuayuda->actions()) help << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(help, (QStringList{"&Ayuda", "-", "A&cerca de Velmora..."}));
        // The menus of the program's layout, and after them the entries for copies, the kennel's data and
        // certificates, and inbreeding.
        QStringList litters, file;
        for (QAction* a : p.menucrias->actions()) litters << (a->isSeparator() ? "-" : a->text());
        for (QAction* a : p.menuarchivo->actions()) file << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(litters, (QStringList{"&Planificadas", "&Nacidas", "-", "&Consanguinidad...", "C&elos y cubriciones...",
                                       "Cac&horros...", "&Agenda...", "&Reglamento de cría...", "&Diversidad del criadero..."}));
        QCOMPARE(file, (QStringList{"&Copia de seguridad...", "&Restaurar copia...", "&Exportar a planilla...",
                                    "&Importar pedigríes...", "E&xportar pedigríes...",
                                    "Corre&gir un nombre en los pedigríes...", "-", "&Datos del criadero...",
                                    "Certificado de &pedigree...", "-", "&Salir"}));
    }

    // The check of access letters itself, on menus made for it: what it
    // must find, and what it must let pass.
    void accessLetterCheck_data() {
        QTest::addColumn<QStringList>("bar");    // the menus' titles
        QTest::addColumn<QStringList>("items");  // the first menu's items ("-" a separator, ">" a submenu's items follow)
        QTest::addColumn<QStringList>("found");  // what each problem says, in part
        QTest::newRow("letters of their own") << QStringList{"&Archivo", "&Perros"}
                                              << QStringList{"&Copia...", "-", "&Datos...", "&Salir"} << QStringList{};
        QTest::newRow("two items share a letter")
            << QStringList{"&Archivo"} << QStringList{"&Copia de seguridad...", "Datos del &criadero..."}
            << QStringList{"share Alt+C"};
        QTest::newRow("capitals do not make another letter")
            << QStringList{"A&yuda"} << QStringList{"&ayuda", "&Acerca de..."} << QStringList{"share Alt+A"};
        QTest::newRow("an item without a letter")
            << QStringList{"A&yuda"} << QStringList{"&Ayuda", "-", "Acerca de Velmora..."}
            << QStringList{"«Acerca de Velmora...» has no access letter"};
        QTest::newRow("a doubled ampersand is no letter")
            << QStringList{"&Archivo"} << QStringList{"Perros && gatos"} << QStringList{"has no access letter"};
        QTest::newRow("two menus share a letter on the bar")
            << QStringList{"&Crías", "&Copias"} << QStringList{"&Uno"} << QStringList{"the menu bar"};
        QTest::newRow("a menu without a letter on the bar")
            << QStringList{"&Archivo", "Salud"} << QStringList{"&Uno"} << QStringList{"«Salud» has no access letter"};
        QTest::newRow("the same letter in two menus")
            << QStringList{"&Archivo", "A&yuda"} << QStringList{"&Ayuda"} << QStringList{};
        QTest::newRow("a submenu's items among themselves")
            << QStringList{"&Archivo"} << QStringList{"&Uno", ">", "&Dos", "&Doce"} << QStringList{"share Alt+D"};
        QTest::newRow("a submenu's items beside its menu's")
            << QStringList{"&Archivo"} << QStringList{"&Uno", ">", "&Uno"} << QStringList{};
    }
    void accessLetterCheck() {
        QFETCH(QStringList, bar);
        QFETCH(QStringList, items);
        QFETCH(QStringList, found);
        QWidget window;
        auto* menuBar = new QMenuBar(&window);
        QList<QMenu*> menus;
        for (const QString& title : bar) menus << menuBar->addMenu(title);
        // All items go into the first menu on the bar; the other menus stay empty and matter only
        // for their titles. A ">" adds a submenu and fills that from then on, with no way back up:
        // {"&Uno", ">", "&Uno"} puts "Uno" and "Más" in the first menu and the second "Uno" inside
        // "Más", where it clashes with nothing. "&Más" itself takes the letter M in the menu it is
        // added to.
        QMenu* into = menus.first();
        for (const QString& item : items) {
            if (item == "-") into->addSeparator();
            else if (item == ">") into = into->addMenu(QStringLiteral("&Más"));
            else into->addAction(item);
        }
        const QStringList problems = testing::accessLetterProblems(&window);
        // The sizes must agree before the loop, which uses the same index in both lists. The order
        // of the problems counts too, and each text need only contain the expected part.
        QCOMPARE(problems.size(), found.size());
        for (qsizetype i = 0; i < found.size(); ++i)
            QVERIFY2(problems[i].contains(found[i]), qPrintable(problems[i]));
    }

    // Every menu of the main window, and of every window its menus open,
    // gives each of its entries a letter of its own.
    void everyMenuHasLettersOfItsOwn() {
        TempAppFolder app;
        ScriptedToolkit tk(app.path());
        // Makes the source tree's docs folder, found by Qt relative to the test, stand as the
        // program's folder while the windows are opened.
        tk.programFolderPath = QFINDTESTDATA("../docs");
        Principal p(tk);
        p.start();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        const QStringList problems = testing::accessLetterProblems(&p);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        const QList<const QMenu*> menus = testing::menusOf(&p);
        // Shows that the search for menus reached the real ones; an empty or partial list would
        // let the loop below pass after looking at very little.
        QVERIFY(menus.contains(p.menuarchivo) && menus.contains(p.menucrias) && menus.contains(p.menuayuda));
        // Each item of the menus in turn: the window it opens, if any, with its own menus.
        QList<QList<QAction*>> entries{p.menuBar()->actions()};
        for (const QMenu* menu : menus) entries << menu->actions();
        int windows = 0;
        for (const QList<QAction*>& list : entries) {
            for (QAction* action : list) {
                // Separators and entries that merely open a menu have nothing to trigger, and
                // "Salir" would end the program in the middle of the walk.
                if (action->isSeparator() || action->menu() || action == p.salir) continue;
                action->trigger();
                // The help is not counted among the windows that openWindow() reports, so it is
                // asked for separately. An entry that opens neither kind, for instance one that
                // only shows a message, is passed over.
                QWidget* opened = p.openWindow();
                if (!opened) opened = p.helpWindow();
                if (!opened) continue;
                ++windows;
                const QStringList inWindow = testing::accessLetterProblems(opened);
                QVERIFY2(inWindow.isEmpty(), qPrintable(action->text() + ": " + inWindow.join(u'\n')));
                // Each window must go before the next entry is triggered, since the main window
                // does nothing from its menus while one is open. The help window has no such
                // return and is deleted directly.
                if (p.openWindow()) p.returnToMain(p.openWindow());
                if (p.helpWindow()) delete p.helpWindow();
            }
        }
        // A lower limit and not an exact count: it catches entries that quietly stopped opening
        // their windows, yet allows new ones to be added.
        QVERIFY(windows >= 9);  // the register, the notebook, the litters... the about window and the help
    }

    void ctrlSEndsAtOnce() {
        TempAppFolder app;
        ScriptedToolkit tk(app.path());
        Principal p(tk);
        p.start();
        // A key press reaches a shortcut only through a window that is really on the screen, hence
        // the wait. The toolkit counts the ending instead of carrying it out, so the test process
        // lives on to check it.
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        QTest::keyClick(&p, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(tk.endings, 1);
        QVERIFY(tk.messages.isEmpty());  // no question
    }

    void closingTheMainWindowEndsTheProgram() {
        TempAppFolder app;
        ScriptedToolkit tk(app.path());
        Principal p(tk);
        p.start();
        p.close();
        QCOMPARE(tk.endings, 1);
    }

    // While a window opened from the menus is shown, the main window's close
    // box does nothing: the window and what is typed in it stay.
    void closeBoxDoesNothingWhileAWindowIsOpen_data() {
        QTest::addColumn<QString>("menu");
        QTest::newRow("register") << "menuperros";
        QTest::newRow("planned litters") << "planificadas";
        QTest::newRow("born litters") << "nacidas";
        QTest::newRow("notebook") << "menuexposiciones";
        QTest::newRow("about") << "acercade";
    }
    void closeBoxDoesNothingWhileAWindowIsOpen() {
        QFETCH(QString, menu);
        TempAppFolder app;
        ScriptedToolkit tk(app.path());
        Principal p(tk);
        p.start();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        const QMap<QString, QAction*> actions = {{"menuperros", p.menuperros},
                                                 {"planificadas", p.planificadas},
                                                 {"nacidas", p.nacidas},
                                                 {"menuexposiciones", p.menuexposiciones},
                                                 {"acercade", p.acercade}};
        actions[menu]->trigger();
        // A QPointer turns null when the window is deleted, so the later check "window &&
        // window->isVisible()" tells a window that is gone from one that is merely hidden, without
        // touching freed memory.
        QPointer<Form> window = p.openWindow();
        QVERIFY(window);
        // close() returns false when the window refuses its close event. That is the wanted result
        // here, and no ending may have been counted.
        QVERIFY(!p.close());
        QCOMPARE(tk.endings, 0);
        QVERIFY(window && window->isVisible());
        QVERIFY(p.isVisible());
        QVERIFY(!p.isEnabled());
        QCOMPARE(p.openWindow(), window.data());
        window->close();  // the window's own return
        // Polled, because the window's return to the main one may be completed only when the event
        // loop runs. Once it is over, the same close box ends the program again.
        QTRY_COMPARE(p.openWindow(), nullptr);
        p.close();
        QCOMPARE(tk.endings, 1);
    }

    void disabledWhileAWindowIsOpen() {
        TempAppFolder app;
        ScriptedToolkit tk(app.path());
        Principal p(tk);
        p.start();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        // Allocated with new and never deleted here: after returnToMain() the window is deleted by
        // the program itself, which the QPointer further down confirms.
        auto* window = new Form(tk, "Prueba", 3000, 2000);
        p.openFromMain(window);
        QVERIFY(window->isVisible());
        QVERIFY(!p.isEnabled());
        QCOMPARE(p.openWindow(), window);
        // Menus and shortcuts do nothing meanwhile.
        QTest::keyClick(&p, Qt::Key_S, Qt::ControlModifier);
        // The key press above goes through the window, which is disabled; trigger() reaches the
        // action without it. Both have to leave the count at 0, so disabling the window alone
        // would not be enough.
        p.salir->trigger();
        QCOMPARE(tk.endings, 0);

        // Taken before the return, while the window still exists. The plain pointer is used once
        // more right after returnToMain(), to see the window hidden, so the deletion must not
        // happen inside that call; it follows from the event loop, and the pointer is polled for
        // it.
        QPointer<Form> watch = window;
        p.returnToMain(window);
        QVERIFY(p.isEnabled());
        QVERIFY(!window->isVisible());
        QTRY_VERIFY(watch.isNull());  // unloaded
        QCOMPARE(p.openWindow(), nullptr);
        p.salir->trigger();
        QCOMPARE(tk.endings, 1);
    }

    void titleBarCloseOfAWindowRunsItsReturn() {
        TempAppFolder app;
        ScriptedToolkit tk(app.path());
        Principal p(tk);
        auto* window = new Form(tk, "Prueba", 3000, 2000);
        p.openFromMain(window);
        window->close();  // a plain Form just unloads; main stays as the window's return decides
        QTRY_COMPARE(p.openWindow(), nullptr);
    }

    void damagedDogsFileIsReportedAtStart() {
        TempAppFolder app;
        // The marker and the name are intact and only the field after them is wrong: "Quizas"
        // stands where a good record has a word such as "True". A file damaged past its first
        // marker is reported with an error and no question, and its bytes must stay exactly as
        // they were.
        app.writeFile("Perros.dat", "~~\r\nREX\r\nQuizas\r\n");
        ScriptedToolkit tk(app.path());
        Principal p(tk);
        p.start();
        QCOMPARE(tk.messages.size(), 1);
        QVERIFY(tk.messages[0].text.contains("\"Perros.dat\" está dañado"));
        QCOMPARE(tk.messages[0].icon, MessageIcon::Error);
        QCOMPARE(app.readFile("Perros.dat"), QByteArray("~~\r\nREX\r\nQuizas\r\n"));
    }

    // A data file whose first bytes are garbage (its first record marker
    // gone) holds text but no record: at start-up the user is asked, before
    // anything is written over it, whether to start it again (the damaged
    // file kept beside it) or to leave it as it is (read-only, told again by
    // the window that reads it).
    void fileDamagedFromTheStartIsAskedAbout_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("holds");  // what the question says the file holds
        QTest::addColumn<bool>("startAgain");
        const QList<std::pair<QString, QString>> files = {
            {"Perros.dat", "los perros"},
            {"Pedigree.dat", "los pedigríes"},
            {"Criasplanificadas.dat", "las crías planificadas"},
            {"Criasnacidas.dat", "las crías nacidas"},
            {"Criadero.dat", "los datos del criadero"},
            {"Salud.dat", "los resultados de salud"},
            {"Celos.dat", "los celos y las cubriciones"},
            {"Cachorros.dat", "los cachorros de las camadas"},
            {"Importaciones.dat", "las columnas de las planillas importadas"},
            {"Reglamento.dat", "los reglamentos de cría"}};
        // Two rows for each file, one answering No and one Yes, which makes 20 rows for the 10
        // files. The row name carries the file's name so that a failure tells which one it was.
        for (const auto& [file, holds] : files) {
            QTest::newRow(qPrintable(file + QStringLiteral(", kept"))) << file << holds << false;
            QTest::newRow(qPrintable(file + QStringLiteral(", started again"))) << file << holds << true;
        }
    }
    void fileDamagedFromTheStartIsAskedAbout() {
        QFETCH(QString, file);
        QFETCH(QString, holds);
        QFETCH(bool, startAgain);
        TempAppFolder app;
        writeKennel(app);
        app.writeFile("Perros.dat", dogBytes("REX"));  // one record, whose marker the garbage takes
        // For Perros.dat the first four bytes, "~~" and its CRLF, become four others, and two
        // control bytes go in front: the file then runs 01 02 EF BB BF "#REX" and so on, text
        // without a single record marker.
        const QByteArray garbage = app.readFile(file).replace(0, 4, "\xef\xbb\xbf#").prepend("\x01\x02");
        app.writeFile(file, garbage.isEmpty() ? QByteArray("\x01\x02basura") : garbage);
        const QByteArray damaged = app.readFile(file);
        ScriptedToolkit tk(app.path());
        // The answer has to be waiting before start(), because the question is asked during it.
        tk.answers.enqueue(startAgain ? MessageAnswer::Yes : MessageAnswer::No);
        Principal p(tk);
        p.setClock([] { return QDateTime(QDate(2026, 3, 16), QTime(10, 15, 0)); });
        p.start();
        QVERIFY(!tk.messages.isEmpty());
        QCOMPARE(tk.messages[0].buttons, MessageButtons::YesNo);
        QVERIFY2(tk.messages[0].text.contains(QStringLiteral("«%1»").arg(file)), qPrintable(tk.messages[0].text));
        QVERIFY(tk.messages[0].text.contains(QStringLiteral("dañado desde el comienzo")));
        QVERIFY2(tk.messages[0].text.contains(QStringLiteral("«%1» (%2)").arg(file, holds)),
                 qPrintable(tk.messages[0].text));
        // The kept copy is named after the file and the clock set above: "Perros.dat" loses its
        // last four characters and gives "Perros-dañado-2026-03-16-101500.dat". The question
        // already names it, so the user knows where the old bytes will go before answering.
        const QString kept = file.chopped(4) + QStringLiteral("-dañado-2026-03-16-101500.dat");
        QVERIFY(tk.messages[0].text.contains(kept));
        if (startAgain) {
            // With Yes there is a second message, saying where the damaged file went. The copy
            // must have the damaged bytes unchanged, and the file itself starts again with none.
            QCOMPARE(tk.messages.size(), 2);
            QVERIFY(tk.messages[1].text.contains(kept));
            QCOMPARE(app.readFile(kept), damaged);
            QCOMPARE(app.readFile(file), QByteArray());
        } else {
            QCOMPARE(tk.messages.size(), 1);  // the question says it all, the dogs' file too
            QCOMPARE(app.readFile(file), damaged);
            QVERIFY(!app.exists(kept));
        }
        // The window that reads the file: told again when kept, and nothing written over it.
        tk.messages.clear();
        // Each file is led to a window that reads it; the last branch is left for Criadero.dat.
        // For the dogs there is more to see: after a No the register in memory is read-only, so no
        // later save can write over the damaged file.
        if (file == "Perros.dat") {
            QCOMPARE(p.dogs().isReadOnly(), !startAgain);
            p.menuperros->trigger();
        } else if (file == "Pedigree.dat") {
            p.certificado->trigger();
        } else if (file == "Criasplanificadas.dat") {
            p.planificadas->trigger();
        } else if (file == "Criasnacidas.dat") {
            p.nacidas->trigger();
        } else if (file == "Salud.dat") {
            p.saludypruebas->trigger();
        } else if (file == "Celos.dat") {
            p.celos->trigger();
        } else if (file == "Cachorros.dat") {
            p.cachorros->trigger();
        } else if (file == "Reglamento.dat") {
            p.reglamento->trigger();
        } else if (file == "Importaciones.dat") {
            // The import window reads the columns when a spreadsheet is chosen, and tells then.
            QCOMPARE(app.readFile(file), startAgain ? QByteArray() : damaged);
            return;
        } else {
            p.criadero->trigger();
        }
        QVERIFY(p.openWindow());
        // Searches all the messages instead of expecting one at a fixed place, because a window
        // may also have something else to say. The wording differs from the question's: the name
        // stands in straight quotes.
        const auto told = [&] {
            return std::any_of(tk.messages.cbegin(), tk.messages.cend(), [&](const Shown& shown) {
                return shown.text.contains(QStringLiteral("\"%1\" está dañado desde el comienzo").arg(file));
            });
        };
        if (startAgain) {
            // That something does not come cannot be polled for, so the event loop gets 20 ms in
            // which a late message could appear. The other branch waits for the message, which is
            // told after the window has been shown.
            QTest::qWait(20);
            QVERIFY(!told());
        } else {
            QTRY_VERIFY(told());
            QCOMPARE(app.readFile(file), damaged);
        }
    }

    // A data folder that cannot be written takes no new start: the file is only told about.
#ifdef Q_OS_WIN
    VELMORA_POSIX_ONLY_CASE(fileDamagedFromTheStartInAReadOnlyFolder, "a folder without write bits: the read-only mark of a folder means nothing to Windows")
#else
    void fileDamagedFromTheStartInAReadOnlyFolder() {
        TempAppFolder app;
        writeKennel(app);
        // The first character of the marker is replaced, so the file holds text but no record, the
        // same damage that brings the question in a writable folder.
        app.writeFile("Criadero.dat", "x~\r\nEL PINAR\r\n");
        FolderMode mode(app.dataFolder(), 0555);
        ScriptedToolkit tk(app.path());
        Principal p(tk);
        p.start();
        // The read-only folder brings a message of its own as well, so the one about this file is
        // searched for by its name and its single OK button; the check after it makes sure that
        // none of the messages was a question.
        QVERIFY(std::any_of(tk.messages.cbegin(), tk.messages.cend(), [](const Shown& shown) {
            return shown.text.contains(QStringLiteral("«Criadero.dat»")) && shown.buttons == MessageButtons::Ok;
        }));
        QVERIFY(std::none_of(tk.messages.cbegin(), tk.messages.cend(),
                             [](const Shown& shown) { return shown.buttons == MessageButtons::YesNo; }));
        QCOMPARE(app.readFile("Criadero.dat"), QByteArray("x~\r\nEL PINAR\r\n"));
    }
#endif

    // ----- start-up: the lock and the data folder -----
    void lockAtStartUp_data() {
        QTest::addColumn<QByteArray>("lock");  // "<none>", "<held>" by a copy running here, or the file's bytes
        QTest::addColumn<int>("answer");       // to a question, if one is asked
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QString>("message");  // "" for none
        const QString here = ThisComputer::current().hostname;
        // Stands for "no answer queued". The column holds plain numbers, so the cases with a
        // question store the answer converted to int, and the conversion back happens only for
        // values from 0 up.
        const int none = -1;
        QTest::newRow("free") << QByteArray("<none>") << none << true << "";
        QTest::newRow("running copy here") << QByteArray("<held>") << none << false << "already";
        QTest::newRow("dead process here") << lockFile(deadPid(), here) << none << true << "";
        QTest::newRow("empty, after a power cut") << QByteArray() << none << true << "";
        QTest::newRow("unreadable") << QByteArray("\xff\xfe\x01\n") << none << true << "";
        QTest::newRow("other computer, open anyway")
            << lockFile(4242, "oficina-pc") << int(MessageAnswer::Yes) << true << "other";
        QTest::newRow("other computer, do not open")
            << lockFile(4242, "oficina-pc") << int(MessageAnswer::No) << false << "other";
    }
    void lockAtStartUp() {
        QFETCH(QByteArray, lock);
        QFETCH(int, answer);
        QFETCH(bool, starts);
        QFETCH(QString, message);
        TempAppFolder app;
        app.writeFile("Perros.dat", dogBytes("REX"));
        const QString lockPath = app.dataFile(kLockFileName);
        std::unique_ptr<DataFolderLock> running;
        if (lock == "<held>") {
            // The copy "running here" is a second lock object in this same process. It must really
            // have got the lock, or the start below would succeed for the wrong reason; it holds
            // it until the reset near the end.
            running = std::make_unique<DataFolderLock>(app.folder());
            QCOMPARE(running->attempt().result, LockAttempt::Result::Taken);
        } else if (lock != "<none>") {
            app.writeFile(kLockFileName, lock);
            // Written on 7 March 2024 at 10:15, local time.
            QFile file(lockPath);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The question quotes this time to say since when the folder has been open elsewhere.
            // It is set after the bytes are written, since writing would give the file the present
            // time.
            QVERIFY(file.setFileTime(QDateTime(QDate(2024, 3, 7), QTime(10, 15)), QFileDevice::FileModificationTime));
        }
        // Taken before the attempt to open, to show later that a refused start did not touch the
        // other copy's lock.
        const QByteArray before = app.readFile(kLockFileName);
        ScriptedToolkit tk(app.path());
        if (answer >= 0) tk.answers.enqueue(MessageAnswer(answer));

        const OpenedDataFolder opened = openDataFolder(tk, app.folder());
        QCOMPARE(opened.start, starts);
        QCOMPARE(tk.messages.size(), message.isEmpty() ? 0 : 1);
        if (message == "already") {
            QCOMPARE(tk.messages[0].text, alreadyRunningMessage());
            QVERIFY(tk.messages[0].text.contains("ya está abierto"));
            QCOMPARE(tk.messages[0].icon, MessageIcon::Error);
        } else if (message == "other") {
            const Shown& asked = tk.messages[0];
            QCOMPARE(asked.buttons, MessageButtons::YesNo);
            QCOMPARE(asked.icon, MessageIcon::Question);
            QVERIFY(asked.text.contains("otro equipo («oficina-pc»)"));
            QVERIFY(asked.text.contains("desde el 07/03/2024 a las 10:15"));
            QVERIFY(asked.text.contains(QDir::toNativeSeparators(app.dataFolder())));
            QVERIFY(!asked.text.contains("ya está abierto"));
        }
        if (starts) {
            // The lock is this copy's, and the folder may be written.
            QVERIFY(opened.lock && opened.lock->isLocked());
            // A lock file begins with the number of the process holding it. Finding this process's
            // number there shows that an old, empty or unreadable lock was replaced and not merely
            // ignored.
            QVERIFY(app.readFile(kLockFileName).startsWith(QByteArray::number(QCoreApplication::applicationPid())));
            QVERIFY(folderAccess(opened.folder).ok());
            tk.setDataFolder(opened.folder);
            Principal principal(tk);
            principal.start();
            // The same count as before start(): the main window must not repeat what was told or
            // asked while the folder was being opened.
            QCOMPARE(tk.messages.size(), message.isEmpty() ? 0 : 1);
            QCOMPARE(principal.dogs().dogCount(), 1);
            QVERIFY(!principal.dogs().isReadOnly());
        } else {
            QVERIFY(!opened.lock);
            QCOMPARE(app.readFile(kLockFileName), before);  // another copy's lock is left alone
        }
        // Ends with the copy: the next start takes it at once.
        running.reset();
        if (starts) {
            const_cast<OpenedDataFolder&>(opened).lock.reset();
            QVERIFY(!app.exists(kLockFileName));
        }
    }

    // A data folder that cannot be written (a CD, a read-only share): the
    // program starts, says so once, shows everything and refuses every change
    // with the same words, writing nothing.
    void readOnlyDataFolder_data() {
        QTest::addColumn<QString>("action");
        // Each value is the window and the step with a space between, taken apart by section() in
        // the case: "register add" gives "register" and "add".
        QTest::newRow("register: add") << "register add";
        QTest::newRow("register: accept a change") << "register accept";
        QTest::newRow("register: delete") << "register delete";
        QTest::newRow("planned litters: add") << "planned add";
        QTest::newRow("planned litters: accept a change") << "planned accept";
        QTest::newRow("born litters: delete") << "born delete";
        QTest::newRow("pedigree: modify") << "pedigree modify";
        QTest::newRow("notebook: edit") << "notebook edit";
        QTest::newRow("restore a copy") << "main restore";
    }
#ifdef Q_OS_WIN
    VELMORA_POSIX_ONLY_CASE(readOnlyDataFolder, "a folder without write bits: the read-only mark of a folder means nothing to Windows")
#else
    void readOnlyDataFolder() {
        QFETCH(QString, action);
        TempAppFolder app;
        writeKennel(app);
        // Taken while the folder is still writable and before anything is opened, so the
        // comparison at the end covers the start-up as well as the refused step.
        const auto before = filesOf(app);
        FolderMode mode(app.dataFolder(), 0555);
        ScriptedToolkit tk(app.path());
        OpenedDataFolder opened = openDataFolder(tk, app.folder());
        QVERIFY(opened.start);
        QVERIFY(!opened.lock);  // nothing to lock where nothing can be written
        tk.setDataFolder(opened.folder);
        Principal principal(tk);
        principal.start();

        // The expected text is made by the program's own function and then compared once with the
        // words in full, so the later checks can use the variable and the wording is still fixed
        // in one place.
        const QString message = userMessage(IoResult::failure(IoResult::ReadOnlyFolder, app.dataFolder()));
        QCOMPARE(message, QStringLiteral("Los datos están en una carpeta de solo lectura («%1»): se pueden ver e "
                                         "imprimir, pero no se pueden guardar cambios.")
                              .arg(app.dataFolder()));
        QCOMPARE(tk.messages.size(), 1);  // once, at the start
        QCOMPARE(tk.messages[0].text, message);
        QCOMPARE(tk.messages[0].icon, MessageIcon::Information);
        QCOMPARE(principal.dogs().dogCount(), 2);

        const QString window = action.section(u' ', 0, 0);
        const QString step = action.section(u' ', 1);
        // If a deletion did ask, this Yes would let it go on and the row would be missing from the
        // list. The answer still being in the queue at the end shows that the refusal comes before
        // any question.
        tk.answers.enqueue(MessageAnswer::Yes);  // a deletion, if it were asked
        if (window == "register" || window == "pedigree") {
            principal.menuperros->trigger();
            auto* perros = qobject_cast<Perros*>(principal.openWindow());
            QVERIFY(perros);
            QCOMPARE(perros->List1->count(), 2);  // the dogs are shown
            QCOMPARE(tk.messages.size(), 1);      // and not told again
            if (step == "add") {
                perros->Command2->click();
                QVERIFY(!perros->Text1->isEnabled());  // nothing can be typed
            } else {
                perros->List1->setCurrentRow(0);
                QCOMPARE(perros->Text1->text(), "REX");
                if (step == "accept") {
                    // Here the box can be typed in; the refusal comes only when the change is
                    // accepted. For a new dog it comes a step earlier, before the boxes are
                    // enabled.
                    perros->Text6->setText("OTRO DUEÑO");
                    perros->Command1->click();
                } else if (step == "delete") {
                    perros->Command4->click();
                    QCOMPARE(perros->List1->count(), 2);
                } else {
                    perros->Command3->click();
                    Pedigree* pedigree = shownPedigree();
                    QVERIFY(pedigree);
                    QCOMPARE(pedigree->padre[0]->text(), "PADRE");  // shown
                    QCOMPARE(tk.messages.size(), 1);
                    pedigree->Command2->click();
                    // After the refused change the pedigree must still be in its viewing state:
                    // the boxes locked and its Command1 disabled, so there is no half-begun edit
                    // left to accept.
                    QVERIFY(pedigree->padre[0]->isLocked());
                    QVERIFY(!pedigree->Command1->isEnabled());
                    QCOMPARE(pedigree->state(), Pedigree::State::Viewing);
                    pedigree->Command4->click();
                }
            }
        } else if (window == "planned" || window == "born") {
            (window == "planned" ? principal.planificadas : principal.nacidas)->trigger();
            auto* litters = qobject_cast<LitterWindow*>(principal.openWindow());
            QVERIFY(litters);
            QTest::qWait(20);  // a problem of the file would be told over the shown window
            QCOMPARE(litters->List1->count(), 1);
            QCOMPARE(tk.messages.size(), 1);
            if (step == "add") {
                litters->Command2->click();
                QVERIFY(!litters->boxes().front()->isEnabled());
            } else {
                litters->List1->setCurrentRow(0);
                if (step == "accept") {
                    litters->boxes().back()->setText("OTRA");
                    litters->Command4->click();
                    QCOMPARE(litters->boxes().back()->text(), "OTRA");  // kept as typed
                } else {
                    litters->Command6->click();
                    QCOMPARE(litters->List1->count(), 1);
                }
            }
        } else if (window == "main") {
            tk.copyChoices.enqueue(app.path() + "/copia.zip");  // were the list shown
            principal.restaurar->trigger();
            QVERIFY(tk.copyLists.isEmpty());  // refused before any choice
            QVERIFY(principal.isEnabled());
        } else {
            principal.menuexposiciones->trigger();
            auto* expo = qobject_cast<Expo*>(principal.openWindow());
            QVERIFY(expo);
            QCOMPARE(expo->Text1->toPlainText(), "Palermo");
            QCOMPARE(tk.messages.size(), 1);
            expo->Command1->click();
            QVERIFY(expo->Text1->isLocked());
            QCOMPARE(tk.messages.size(), 2);
            // Leaving the notebook would normally be a moment for saving. Were it tried here, it
            // would fail and add a third message, which the count of 2 below would show.
            expo->Command2->click();  // leaving does not try to save
            QVERIFY(principal.isEnabled());
        }
        // What every row ends with: one message from the start and one from the refused step, with
        // the same words but another icon, information first and error then. The last comparison
        // includes the inodes, so even a file rewritten with equal bytes would be noticed.
        QCOMPARE(tk.messages.size(), 2);
        QCOMPARE(tk.messages[1].text, message);
        QCOMPARE(tk.messages[1].icon, MessageIcon::Error);
        QCOMPARE(tk.answers.size(), 1);  // no question was asked
        QCOMPARE(filesOf(app), before);
    }
#endif

    // One file that cannot be written: its window says so when it opens and
    // refuses changes; the others work as usual.
    void readOnlySingleFile_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("dogs") << "Perros.dat";
        QTest::newRow("planned litters") << "Criasplanificadas.dat";
        QTest::newRow("pedigree") << "Pedigree.dat";
        QTest::newRow("notebook") << "Expo.dat";
    }
    void readOnlySingleFile() {
        QFETCH(QString, file);
        TempAppFolder app;
        writeKennel(app);
        const QByteArray bytes = app.readFile(file);
        // The class works on a single file as well: 0444 leaves it readable. The folder itself
        // stays writable, which is why the lock is expected to be taken here, unlike in a
        // read-only folder.
        FolderMode mode(app.dataFile(file), 0444);
        ScriptedToolkit tk(app.path());
        OpenedDataFolder opened = openDataFolder(tk, app.folder());
        QVERIFY(opened.start && opened.lock);
        tk.setDataFolder(opened.folder);
        Principal principal(tk);
        principal.start();
        const QString message = userMessage(IoResult::failure(IoResult::ReadOnlyFile, file));
        QVERIFY(message.contains(QStringLiteral("\"%1\" es de solo lectura").arg(file)));
        // Only the dogs file is told at the start, since the main window holds the dogs.
        QCOMPARE(tk.messages.size(), file == "Perros.dat" ? 1 : 0);

        tk.answers.enqueue(MessageAnswer::Yes);
        // The register is opened for each row, also where another file is the read-only one: it
        // must then have nothing to say, which the total at the end would show.
        principal.menuperros->trigger();
        auto* perros = qobject_cast<Perros*>(principal.openWindow());
        QVERIFY(perros);
        if (file == "Perros.dat" || file == "Pedigree.dat") {
            perros->List1->setCurrentRow(0);
            if (file == "Perros.dat") {
                perros->Command4->click();
            } else {
                perros->Command3->click();
                Pedigree* pedigree = shownPedigree();
                QVERIFY(pedigree);
                QCOMPARE(tk.messages.size(), 1);  // told as it opens
                pedigree->Command2->click();
                pedigree->Command4->click();
            }
        }
        // Closes the register, so that the main window is enabled again and the next menu entry
        // can open its window.
        perros->Command5->click();
        if (file == "Criasplanificadas.dat") {
            principal.planificadas->trigger();
            auto* litters = qobject_cast<LitterWindow*>(principal.openWindow());
            QTRY_COMPARE(tk.messages.size(), 1);  // told over the shown window
            litters->Command2->click();
            QVERIFY(!litters->boxes().front()->isEnabled());
            litters->Command5->click();
        } else if (file == "Expo.dat") {
            principal.menuexposiciones->trigger();
            auto* expo = qobject_cast<Expo*>(principal.openWindow());
            QCOMPARE(tk.messages.size(), 1);
            expo->Command1->click();
            QVERIFY(expo->Text1->isLocked());
            expo->Command2->click();
        }
        // For the dogs' file: at the start, as the register opens, and at the refused deletion, so
        // 3. For the others: as their own window opens and at the refused change, so 2.
        const int told = file == "Perros.dat" ? 3 : 2;  // the register tells it as it opens too
        QCOMPARE(tk.messages.size(), told);
        for (const Shown& shown : tk.messages) QCOMPARE(shown.text, message);
        QCOMPARE(tk.answers.size(), 1);
        QCOMPARE(app.readFile(file), bytes);

        // The other files are changed as usual: a new born litter.
        principal.nacidas->trigger();
        auto* born = qobject_cast<LitterWindow*>(principal.openWindow());
        QVERIFY(born);
        born->Command2->click();
        // One text for each box, in the order of boxes(). The names REX and LAIKA are those of
        // dogs in the register, and "B" and "SEGUNDA" differ from the "A" and "PRIMERA" of the
        // litter already there.
        const QStringList typed = {"REX", "LAIKA", "B", "07/03/83", "3", "2", "SEGUNDA"};
        for (int i = 0; i < typed.size(); ++i) born->boxes()[i]->setText(typed[i]);
        born->Command4->click();
        // The kennel's one born litter and the new one. The count of messages has not moved, so
        // the read-only file did not get in the way of saving another.
        QCOMPARE(born->List1->count(), 2);
        QCOMPARE(tk.messages.size(), told);
    }

    // A full disk: the lock cannot be written. The program says so, shows
    // the dogs and refuses changes, as in a read-only folder.
    void fullDiskAtStartUp() {
        QTemporaryDir dir;
#ifdef Q_OS_WIN
        QSKIP("a small full disk of its own needs a mount of Linux");
#else
        // If the namespace was not obtained, the mount is not even tried. Otherwise a file system
        // of 128 KB in memory is laid over the temporary folder, so filling it takes no space from
        // the real disk.
        if (!mounts_ || ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=128k") != 0)
            QSKIP("this run may not mount file systems");
#endif
        const DataFolder data(dir.path());
        QVERIFY(QDir().mkpath(data.path()));
        {
            // The dogs are written before the disk is filled, as there would be no room
            // afterwards. The braces close the file, and the flush makes a failed write show up
            // here.
            QFile dogs(data.filePath("Perros.dat"));
            QVERIFY(dogs.open(QIODevice::WriteOnly) && dogs.write(dogBytes("REX")) > 0 && dogs.flush());
        }
        {
            QFile filler(dir.path() + "/relleno");
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            // Writes until the disk refuses: 128 KB is 32 blocks of 4096 bytes, a little less with
            // the dogs already there. The flush matters because QFile buffers, so without it
            // write() could go on succeeding after the disk was full.
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        ScriptedToolkit tk(dir.path());
        OpenedDataFolder opened = openDataFolder(tk, data);
        QVERIFY(opened.start);
        // The program starts without a lock, and nothing has been said so far: the reason travels
        // in opened.folder and is told once by start(), after setDataFolder() has passed it on.
        QVERIFY(!opened.lock);
        QVERIFY(tk.messages.isEmpty());
        tk.setDataFolder(opened.folder);
        {
            Principal principal(tk);
            principal.start();
            const QString message = userMessage(IoResult::failure(IoResult::DiskFull, data.path()));
            QVERIFY(message.contains("está lleno"));
            QCOMPARE(tk.messages.size(), 1);
            QCOMPARE(tk.messages[0].text, message);
            QCOMPARE(tk.messages[0].icon, MessageIcon::Error);
            QVERIFY(!tk.messages[0].text.contains("ya está abierto"));
            principal.menuperros->trigger();
            auto* perros = qobject_cast<Perros*>(principal.openWindow());
            QCOMPARE(perros->List1->count(), 1);
            perros->Command2->click();
            QCOMPARE(tk.messages.size(), 2);
            QCOMPARE(tk.messages[1].text, message);
            // The register is deleted by hand while the main window still lives. The block around
            // them ends before the file system is unmounted, so nothing of the program is using it
            // by then.
            delete perros;
        }
        // Neither a lock file cut short nor a temporary file may remain. The hidden files are
        // asked for because those names begin with a dot.
        QCOMPARE(QDir(data.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"Perros.dat"});
#ifndef Q_OS_WIN
        ::umount(QFile::encodeName(dir.path()).constData());
#endif
    }

    // A lock file that cannot be taken over (here a folder of that name):
    // the program does not claim that another copy runs; it opens read-only,
    // saying why.
    void lockThatCannotBeReplacedOpensReadOnly() {
        TempAppFolder app;
        app.writeFile("Perros.dat", dogBytes("REX"));
        // A folder with another folder inside it: it can neither be opened as a file nor removed
        // by a plain delete, so taking the lock over fails for a reason that has nothing to do
        // with another copy.
        QVERIFY(QDir().mkpath(app.dataFile(kLockFileName) + "/dentro"));
        ScriptedToolkit tk(app.path());
        OpenedDataFolder opened = openDataFolder(tk, app.folder());
        QVERIFY(opened.start);
        QVERIFY(tk.messages.isEmpty());
        tk.setDataFolder(opened.folder);
        Principal principal(tk);
        principal.start();
        QCOMPARE(tk.messages.size(), 1);
        QVERIFY(!tk.messages[0].text.contains("ya está abierto"));
        QVERIFY(tk.messages[0].text.startsWith("Los datos están en una carpeta de solo lectura"));
        // The words for a read-only folder are used, but they must also name the lock file, since
        // that is the one thing the user can do something about.
        QVERIFY(tk.messages[0].text.contains(".velmora.lock"));
        principal.menuperros->trigger();
        auto* perros = qobject_cast<Perros*>(principal.openWindow());
        perros->Command2->click();
        QCOMPARE(tk.messages.size(), 2);
        QCOMPARE(tk.messages[1].text, tk.messages[0].text);
        QCOMPARE(app.readFile("Perros.dat"), dogBytes("REX"));
    }
};

// Makes the main() that creates the application object and runs the slots of the class. The moc
// output is included after it because the class is declared in this source file, not in a header,
// and the generated code needs to see its definition.
QTEST_MAIN(TestPrincipal)
#include "test_principal.moc"
