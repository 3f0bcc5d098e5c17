// The copies of the kennel's data from the main window's "Archivo" menu: the
// day copy before the first change, a backup, a restore that gives a deleted
// dog back, refusals, and the spreadsheet export.
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>

#include "app/principal.h"
#include "dogs/perros.h"
#include "tests/support/guitest.h"
#include "tests/support/litterrecords.h"
#include "tests/support/register.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const QDateTime kMonday(QDate(2026, 12, 14), QTime(9, 30));

struct Kennel {
    TempAppFolder app;
    ScriptedToolkit tk{app.path()};
    std::unique_ptr<Principal> principal;
    QDateTime now = kMonday;

    Kennel() {
        app.writeFile("Perros.dat", dogRecordBytes("REX") + dogRecordBytes("LAIKA"));
        app.writeFile("Pedigree.dat", "");
        app.writeFile("Criasplanificadas.dat", plan("REX", "LAIKA", "PRIMERA"));
        app.writeFile("Criasnacidas.dat", litter("A", "PRIMAVERA"));
        app.writeFile("Expo.dat", cp1252("Exposición de Sevilla: 1º\r\n"));
        principal = std::make_unique<Principal>(tk);
        principal->setClock([this] { return now; });
        principal->enableDailyCopies();
        principal->start();
    }
    QMap<QString, QByteArray> files() const {
        QMap<QString, QByteArray> all;
        for (const QString& f : app.dataFiles()) all[f] = app.readFile(f);
        return all;
    }
    // Deletes the first dog in the register, answering Yes.
    void deleteFirstDog() {
        principal->menuperros->trigger();
        auto* perros = qobject_cast<Perros*>(principal->openWindow());
        QVERIFY(perros);
        clickRow(perros, 0);
        tk.answers.enqueue(MessageAnswer::Yes);
        perros->Command4->click();
        perros->Command5->click();
        QTRY_VERIFY(principal->openWindow() == nullptr);
    }
    QString copies() const { return app.dataFolder() + QStringLiteral("/Copias"); }
};

}  // namespace

class TestCopiesMenu : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initGuiTest(); }

    void menuEntries() {
        Kennel k;
        const QList<QAction*> items = k.principal->menuarchivo->actions();
        QStringList captions;
        for (const QAction* a : items) captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(captions, (QStringList{"&Copia de seguridad...", "&Restaurar copia...", "&Exportar a planilla...",
                                        "-", "Datos del &criadero...", "Certificado de &pedigree...", "-",
                                        "&Salir"}));
    }

    // The first change of a day copies the files as they were; a second
    // change that day makes no other copy.
    void dayCopyBeforeTheFirstChange() {
        Kennel k;
        const QMap<QString, QByteArray> before = k.files();
        k.deleteFirstDog();
        const QString day = k.copies() + QStringLiteral("/2026-12-14");
        QVERIFY(QFileInfo(day).isDir());
        QFile copied(day + QStringLiteral("/Perros.dat"));
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), before["Perros.dat"]);
        k.deleteFirstDog();
        QCOMPARE(QDir(k.copies()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"2026-12-14"});
        QCOMPARE(k.app.readFile("Perros.dat"), QByteArray());
        QVERIFY(k.tk.messages.size() == 2);  // the two deletion questions, nothing else
    }

    // Backup, a dog deleted, restore: the dog is back, the files equal the
    // backup, and the data before the restore were kept.
    void backupAndRestoreGiveADogBack() {
        Kennel k;
        QTemporaryDir out;
        const QMap<QString, QByteArray> backedUp = k.files();
        k.tk.saveChoices.enqueue(out.filePath("copia"));
        k.principal->copiaseguridad->trigger();
        QVERIFY(QFile::exists(out.filePath("copia.zip")));
        QCOMPARE(k.tk.saveDialogs.size(), 1);
        QVERIFY(k.tk.saveDialogs[0].suggested.endsWith(QStringLiteral("Velmora 2026-12-14.zip")));
        QCOMPARE(k.tk.messages.last().icon, MessageIcon::Information);

        k.deleteFirstDog();
        QCOMPARE(k.principal->dogs().dogCount(), 1);
        const QByteArray changed = k.app.readFile("Perros.dat");

        k.now = k.now.addSecs(3600);
        k.tk.copyChoices.enqueue(out.filePath("copia.zip"));
        k.tk.answers.enqueue(MessageAnswer::Yes);
        k.principal->restaurar->trigger();
        QCOMPARE(k.tk.copyLists.size(), 1);
        QCOMPARE(k.tk.copyLists[0].size(), 1);  // the day copy made before the deletion
        QCOMPARE(k.principal->dogs().dogCount(), 2);
        QCOMPARE(k.principal->dogs().dogAt(1).name, QStringLiteral("REX"));
        QCOMPARE(k.files().value("Perros.dat"), backedUp["Perros.dat"]);
        for (const QString& name : backedUp.keys()) QCOMPARE(k.files().value(name), backedUp[name]);
        // The question showed both sides, and the data before the restore were kept.
        bool asked = false;
        for (const auto& m : k.tk.messages)
            asked = asked || (m.buttons == MessageButtons::YesNo && m.text.contains(QStringLiteral("Perros: 2")) &&
                              m.text.contains(QStringLiteral("Perros: 1")));
        QVERIFY(asked);
        const QStringList kept = QDir(k.copies()).entryList({"*antes-de-restaurar*"}, QDir::Dirs);
        QCOMPARE(kept.size(), 1);
        QFile before(k.copies() + u'/' + kept[0] + QStringLiteral("/Perros.dat"));
        QVERIFY(before.open(QIODevice::ReadOnly));
        QCOMPARE(before.readAll(), changed);
    }

    // A file that is not a backup is refused and nothing changes; so does a
    // restore the user does not confirm.
    void refusals_data() {
        QTest::addColumn<QByteArray>("zip");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("random bytes named .zip") << QByteArray("esto no es un zip\r\n") << true;
        QTest::newRow("empty file") << QByteArray() << true;
    }
    void refusals() {
        QFETCH(QByteArray, zip);
        QFETCH(bool, confirm);
        Kennel k;
        QTemporaryDir out;
        QFile file(out.filePath("falsa.zip"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(zip);
        file.close();
        const QMap<QString, QByteArray> before = k.files();
        k.tk.copyChoices.enqueue(file.fileName());
        if (confirm) k.tk.answers.enqueue(MessageAnswer::Yes);
        k.principal->restaurar->trigger();
        QCOMPARE(k.tk.messages.size(), 1);
        QCOMPARE(k.tk.messages[0].icon, MessageIcon::Error);
        QVERIFY2(k.tk.messages[0].text.contains(QStringLiteral("no es una copia de seguridad")),
                 qPrintable(k.tk.messages[0].text));
        QCOMPARE(k.files(), before);
        QVERIFY(!QFileInfo::exists(k.copies()));
    }

    void restoreNotConfirmed() {
        Kennel k;
        QTemporaryDir out;
        k.tk.saveChoices.enqueue(out.filePath("copia.zip"));
        k.principal->copiaseguridad->trigger();
        k.deleteFirstDog();
        const QMap<QString, QByteArray> before = k.files();
        k.tk.copyChoices.enqueue(out.filePath("copia.zip"));
        k.tk.answers.enqueue(MessageAnswer::No);
        k.principal->restaurar->trigger();
        QCOMPARE(k.files(), before);
        QCOMPARE(k.principal->dogs().dogCount(), 1);
    }

    // Only while no window is open from the menus.
    void notWhileAWindowIsOpen() {
        Kennel k;
        k.principal->menuperros->trigger();
        QVERIFY(k.principal->openWindow());
        k.principal->restaurar->trigger();
        k.principal->copiaseguridad->trigger();
        k.principal->exportar->trigger();
        QVERIFY(k.tk.copyLists.isEmpty());
        QVERIFY(k.tk.saveDialogs.isEmpty());
        delete k.principal->openWindow();
    }

    void exportToSpreadsheets() {
        Kennel k;
        QTemporaryDir out;
        k.tk.folderChoices.enqueue(out.path());
        k.principal->exportar->trigger();
        QCOMPARE(QDir(out.path()).entryList(QDir::Files),
                 (QStringList{"Criasnacidas.csv", "Criasplanificadas.csv", "Perros.csv"}));
        QCOMPARE(k.tk.messages.size(), 1);
        QCOMPARE(k.tk.messages[0].icon, MessageIcon::Information);
        QFile dogs(out.filePath("Perros.csv"));
        QVERIFY(dogs.open(QIODevice::ReadOnly));
        const QByteArray bytes = dogs.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));  // the byte-order mark spreadsheets look for
        const QString text = QString::fromUtf8(bytes);
        QVERIFY(text.contains(QStringLiteral("REX;Macho;T1;07/03/83;ANA;LUIS;CALLE 5")));
    }
};

QTEST_MAIN(TestCopiesMenu)
#include "test_copiesmenu.moc"
