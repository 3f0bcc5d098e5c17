// The copies of the kennel's data from the main window's "Archivo" menu: the
// day copy before the first change, a backup, a restore that gives a deleted
// dog back, refusals, and the spreadsheet export.
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "app/principal.h"
#include "dogs/perros.h"
#include "store/kennelfile.h"
#include "tests/support/guitest.h"
#include "tests/support/hugepng.h"
#include "tests/support/litterrecords.h"
#include "tests/support/register.h"
#include "toolkit/copychooser.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Drives the main window's copy, restore and export actions against a temporary data folder, and
// the list of copies as a dialog of its own. A test queues the answers to the dialogs first, then
// triggers the action, then looks at the dialogs and messages recorded by the scripted toolkit and
// at the bytes on disk. An answer queued too late would not be there when the dialog asks for it.
// Time comes from a clock that starts at this fixed moment, so names made from the date, such as
// "2026-12-14", can be compared literally.
const QDateTime kMonday(QDate(2026, 12, 14), QTime(9, 30));

// A running program on its own temporary data folder. Member order matters: the toolkit is built
// from the folder's path, and the window uses the toolkit, so the window is destroyed before both.
// The clock's lambda holds this object's address, so a Kennel must stay where it was built and not
// be copied or moved.
struct Kennel {
    TempAppFolder app;
    ScriptedToolkit tk{app.path()};
    std::unique_ptr<Principal> principal;
    QDateTime now = kMonday;

    Kennel() {
        // The data files are in place before the window is created and started, so the program
        // meets them as an existing register of two dogs, not as an empty one.
        app.writeFile("Perros.dat", dogRecordBytes("REX") + dogRecordBytes("LAIKA"));
        app.writeFile("Pedigree.dat", "");
        app.writeFile("Criasplanificadas.dat", plan("REX", "LAIKA", "PRIMERA"));
        app.writeFile("Criasnacidas.dat", litter("A", "PRIMAVERA"));
        app.writeFile("Expo.dat", cp1252("Exposición de Sevilla: 1º\r\n"));
        principal = std::make_unique<Principal>(tk);
        // The lambda reads the member at each call instead of keeping a value, so a test moves the
        // program's time by assigning to now. Clock and day copies are both set up before start(),
        // so nothing done from there on runs with the real date.
        principal->setClock([this] { return now; });
        principal->enableDailyCopies();
        principal->start();
    }
    // A snapshot of the data folder, name to bytes. Comparing two whole maps finds a file that
    // appeared or vanished as well as one whose bytes changed.
    QMap<QString, QByteArray> files() const {
        QMap<QString, QByteArray> all;
        for (const QString& f : app.dataFiles()) all[f] = app.readFile(f);
        return all;
    }
    // Deletes the first dog in the register, answering Yes.
    void deleteFirstDog() {
        // Goes through the real window, from menu to closing, so the deletion passes the same path
        // as a user's. A QVERIFY that fails here returns from this helper only; the calling test
        // is marked as failed but runs on.
        principal->menuperros->trigger();
        auto* perros = qobject_cast<Perros*>(principal->openWindow());
        QVERIFY(perros);
        clickRow(perros, 0);
        // Queued before the click, because the question is asked and answered while click() is
        // still running.
        tk.answers.enqueue(MessageAnswer::Yes);
        perros->Command4->click();
        perros->Command5->click();
        // The window goes away through the event loop, so this waits for it. Copy, restore and
        // export do nothing while a window is open, and the tests trigger them right after this
        // helper.
        QTRY_VERIFY(principal->openWindow() == nullptr);
    }
    // The folder is not there from the start: a test that expects no copy at all checks that this
    // path does not exist.
    QString copies() const { return app.dataFolder() + QStringLiteral("/Copias"); }
};

}  // namespace

// Tests that need data build their own Kennel, so none depends on what an earlier one left behind.
// A slot whose name ends in _data supplies the rows for the slot of the same name, which then runs
// once for each row.
class TestCopiesMenu : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once, before the first test, so the setup is done before any window is
    // made.
    void initTestCase() { initGuiTest(); }

    void menuEntries() {
        Kennel k;
        const QList<QAction*> items = k.principal->menuarchivo->actions();
        QStringList captions;
        for (const QAction* a : items) captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        // Order, separators and access keys are all compared. The letter after each ampersand is
        // the entry's access key, and no two entries share one: the second export entry takes x
        // because E belongs to the first. A new entry needs a letter still free in this menu.
        QCOMPARE(captions, (QStringList{"&Copia de seguridad...", "&Restaurar copia...", "&Exportar a planilla...",
                                        "&Importar pedigríes...", "E&xportar pedigríes...",
                                        "Corre&gir un nombre en los pedigríes...", "-", "&Datos del criadero...",
                                        "Certificado de &pedigree...", "-",
                                        "&Salir"}));
    }

    // The first change of a day copies the files as they were; a second
    // change that day makes no other copy.
    void dayCopyBeforeTheFirstChange() {
        Kennel k;
        // Taken before the deletion, since the day copy must hold the state before the change and
        // not the one after it.
        const QMap<QString, QByteArray> before = k.files();
        k.deleteFirstDog();
        const QString day = k.copies() + QStringLiteral("/2026-12-14");
        QVERIFY(QFileInfo(day).isDir());
        QFile copied(day + QStringLiteral("/Perros.dat"));
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), before["Perros.dat"]);
        k.deleteFirstDog();
        // The clock has not moved, so the second deletion falls on the same day. The list must
        // hold exactly the one folder: a second copy under another name would fail here too.
        QCOMPARE(QDir(k.copies()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"2026-12-14"});
        // Both dogs are gone, so the file remains but with no bytes in it. This also proves that
        // the second deletion really took place.
        QCOMPARE(k.app.readFile("Perros.dat"), QByteArray());
        QVERIFY(k.tk.messages.size() == 2);  // the two deletion questions, nothing else
    }

    // Backup, a dog deleted, restore: the dog is back, the files equal the
    // backup, and the data before the restore were kept.
    void backupAndRestoreGiveADogBack() {
        Kennel k;
        QTemporaryDir out;
        const QMap<QString, QByteArray> backedUp = k.files();
        // The name is given without an extension and the backup is then looked for as "copia.zip":
        // the program adds the ending when the user leaves it out.
        k.tk.saveChoices.enqueue(out.filePath("copia"));
        k.principal->copiaseguridad->trigger();
        QVERIFY(QFile::exists(out.filePath("copia.zip")));
        QCOMPARE(k.tk.saveDialogs.size(), 1);
        QVERIFY(k.tk.saveDialogs[0].suggested.endsWith(QStringLiteral("Velmora 2026-12-14.zip")));
        QCOMPARE(k.tk.messages.last().icon, MessageIcon::Information);

        k.deleteFirstDog();
        QCOMPARE(k.principal->dogs().dogCount(), 1);
        // Kept for the end of the test: the copy made just before the restore must hold these
        // one-dog bytes, not those of the backup.
        const QByteArray changed = k.app.readFile("Perros.dat");

        // It is now 10:30 on the same day. The day copy already exists, so the data about to be
        // replaced must be kept in a folder of their own.
        k.now = k.now.addSecs(3600);
        k.tk.copyChoices.enqueue(out.filePath("copia.zip"));
        k.tk.answers.enqueue(MessageAnswer::Yes);
        k.principal->restaurar->trigger();
        QCOMPARE(k.tk.copyLists.size(), 1);
        QCOMPARE(k.tk.copyLists[0].size(), 1);  // the day copy made before the deletion
        QCOMPARE(k.principal->dogs().dogCount(), 2);
        QCOMPARE(k.principal->dogs().dogAt(1).name, QStringLiteral("REX"));
        QCOMPARE(k.files().value("Perros.dat"), backedUp["Perros.dat"]);
        // Goes by the names in the backup, so the files that the deletion did not touch are
        // checked as well.
        for (const QString& name : backedUp.keys()) QCOMPARE(k.files().value(name), backedUp[name]);
        // The question showed both sides, and the data before the restore were kept.
        bool asked = false;
        // The recorded messages also include the deletion's question and the backup's notice, so
        // this searches for a Yes/No message with both counts: two dogs in the backup, one in the
        // present data.
        for (const auto& m : k.tk.messages)
            asked = asked || (m.buttons == MessageButtons::YesNo && m.text.contains(QStringLiteral("Perros: 2")) &&
                              m.text.contains(QStringLiteral("Perros: 1")));
        QVERIFY(asked);
        // The pattern leaves out the day copy, "2026-12-14", which lies in the same folder and
        // holds two dogs.
        const QStringList kept = QDir(k.copies()).entryList({"*antes-de-restaurar*"}, QDir::Dirs);
        QCOMPARE(kept.size(), 1);
        QFile before(k.copies() + u'/' + kept[0] + QStringLiteral("/Perros.dat"));
        QVERIFY(before.open(QIODevice::ReadOnly));
        QCOMPARE(before.readAll(), changed);
    }

    // The kennel's logo goes into the backup: the message says so, or names it
    // among the pictures left out when it is not found; the restore's question
    // shows it among what the backup holds.
    void backupTellsOfTheLogo_data() {
        QTest::addColumn<bool>("found");
        QTest::newRow("logo found") << true;
        QTest::newRow("logo not found") << false;
    }
    void backupTellsOfTheLogo() {
        QFETCH(bool, found);
        Kennel k;
        const QString logo = k.app.path() + QStringLiteral("/logo.png");
        // In the other row the path is saved all the same but no file is written there. The QFile
        // closes at the end of this block, so the whole picture is on disk before the backup reads
        // it.
        if (found) {
            QFile file(logo);
            QImage picture(40, 20, QImage::Format_RGB32);
            picture.fill(Qt::darkRed);
            QVERIFY(file.open(QIODevice::WriteOnly) && picture.save(&file, "PNG"));
        }
        // The record goes to disk through a KennelFile of the test's own, with the program already
        // running, so the backup has to find the logo's path in the data file.
        KennelFile kennel(k.app.folder());
        QVERIFY(kennel.read().ok());
        KennelRecord record;
        record.kennelName = QStringLiteral("Criadero Peña");
        record.logoPath = logo;
        QVERIFY(kennel.save(record).ok());
        QTemporaryDir out;
        k.tk.saveChoices.enqueue(out.filePath("copia.zip"));
        k.principal->copiaseguridad->trigger();
        const QString told = k.tk.messages.last().text;
        // One comparison serves both rows: the text must be there when the logo was found and must
        // be missing when it was not. The logo is not counted as a photo, so the number stays 0 in
        // both cases.
        QCOMPARE(told.contains(QStringLiteral("Fotos incluidas: 0 y el logo del criadero.")), found);
        QCOMPARE(
            told.contains(QStringLiteral("No se incluyeron estas fotos (no se encontraron o son demasiado "
                                         "grandes):\n    Logo del criadero: ") +
                          logo),
            !found);

        k.tk.copyChoices.enqueue(out.filePath("copia.zip"));
        // After a No nothing more is said, so the last message is still the question.
        k.tk.answers.enqueue(MessageAnswer::No);
        k.principal->restaurar->trigger();
        const QString question = k.tk.messages.last().text;
        QVERIFY2(question.contains(QStringLiteral("¿Restaurar esta copia?")), qPrintable(question));
        QCOMPARE(question.contains(QStringLiteral("Fotos: 0 y el logo del criadero\n")), found);
    }

    // A backup whose logo is no picture the program can show (bytes of none,
    // a picture too large to draw) is told before the question, and restored
    // without it: no file for it, the kennel's data as the backup has them.
    void backupLogoThatCannotBeShownIsLeftOut_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("said");
        QTest::newRow("random bytes") << QByteArray("\x13\x37 no es una imagen") << "no es una imagen de formato válido";
        // That is 400 million points, so the picture has to be turned down by its size instead of
        // being drawn.
        QTest::newRow("20000 x 20000 points")
            << hugePngFile() << "es una imagen demasiado grande para mostrarla (20000 × 20000 puntos)";
    }
    void backupLogoThatCannotBeShownIsLeftOut() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, said);
        Kennel k;
        QTemporaryDir pictures;
        const QString logo = pictures.filePath(QStringLiteral("logo.png"));
        QFile file(logo);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        // Closing writes out what is still buffered; the backup reads the file by its path.
        file.close();
        KennelFile kennel(k.app.folder());
        QVERIFY(kennel.read().ok());
        KennelRecord record;
        record.kennelName = QStringLiteral("Criadero Peña");
        record.logoPath = logo;
        QVERIFY(kennel.save(record).ok());
        // The bytes as the backup takes them, with the first kennel name and the logo's path.
        const QByteArray kennelData = k.app.readFile("Criadero.dat");
        QTemporaryDir out;
        k.tk.saveChoices.enqueue(out.filePath("copia.zip"));
        k.principal->copiaseguridad->trigger();
        // Another computer: the logo is not where it was, and the kennel's data changed since.
        QVERIFY(QFile::remove(logo));
        // Without this change the file would already equal the backup, and the comparison at the
        // end would pass even if nothing had been restored.
        record.kennelName = QStringLiteral("Otro nombre");
        QVERIFY(kennel.save(record).ok());

        // Drops the backup's own notice, so that message 0 is the question and message 1 the
        // result.
        k.tk.messages.clear();
        k.tk.copyChoices.enqueue(out.filePath("copia.zip"));
        k.tk.answers.enqueue(MessageAnswer::Yes);
        k.principal->restaurar->trigger();
        QCOMPARE(k.tk.messages.size(), 2);
        const QString question = k.tk.messages[0].text;
        QVERIFY2(question.contains(QStringLiteral("El logo del criadero que trae la copia («Fotos/logo.png») ") + said +
                                   QStringLiteral(": se restaura todo lo demás, sin el logo.")),
                 qPrintable(question));
        // The part that lists what the backup holds must not promise a logo that will not be
        // restored.
        QVERIFY(!question.contains(QStringLiteral("y el logo del criadero")));
        QCOMPARE(k.tk.messages[1].icon, MessageIcon::Information);
        QVERIFY(k.tk.messages[1].text.contains(QStringLiteral("El logo del criadero no se restauró")));
        // The kennel's data come back byte for byte, the first name included, even though the logo
        // they point to is left out.
        QCOMPARE(k.app.readFile("Criadero.dat"), kennelData);
        QVERIFY(!QFileInfo::exists(k.app.dataFolder() + QStringLiteral("/Fotos/logo.png")));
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
        // A Yes is waiting, so a restore that did ask would go ahead and change the files. The
        // single message being an error shows that the refusal comes before any question.
        if (confirm) k.tk.answers.enqueue(MessageAnswer::Yes);
        k.principal->restaurar->trigger();
        QCOMPARE(k.tk.messages.size(), 1);
        QCOMPARE(k.tk.messages[0].icon, MessageIcon::Error);
        QVERIFY2(k.tk.messages[0].text.contains(QStringLiteral("no es una copia de seguridad")),
                 qPrintable(k.tk.messages[0].text));
        QCOMPARE(k.files(), before);
        // Not even the copy that comes before a restore is made, because the file is refused
        // first.
        QVERIFY(!QFileInfo::exists(k.copies()));
    }

    void restoreNotConfirmed() {
        Kennel k;
        QTemporaryDir out;
        k.tk.saveChoices.enqueue(out.filePath("copia.zip"));
        k.principal->copiaseguridad->trigger();
        // Makes the data differ from the backup. A restore that ignored the No would bring the
        // count back to 2.
        k.deleteFirstDog();
        const QMap<QString, QByteArray> before = k.files();
        k.tk.copyChoices.enqueue(out.filePath("copia.zip"));
        k.tk.answers.enqueue(MessageAnswer::No);
        k.principal->restaurar->trigger();
        QCOMPARE(k.files(), before);
        QCOMPARE(k.principal->dogs().dogCount(), 1);
    }

    // A damaged data file now makes the copy kept before the restore one that
    // no restore takes: the question says so and names the file, instead of
    // promising that the restore can be undone.
    void restoreQuestionTellsADamagedFileNow() {
        Kennel k;
        QTemporaryDir out;
        k.tk.saveChoices.enqueue(out.filePath("copia.zip"));
        k.principal->copiaseguridad->trigger();
        QVERIFY(QFile::exists(out.filePath("copia.zip")));
        // Written after the backup, so the .zip itself is good and only the present data are
        // damaged. The damage is in the first line, which is the line the question must name.
        k.app.writeFile("Celos.dat", "basura de otro programa\r\n");
        // Taken with the damaged file already in place: a refused restore must leave that file as
        // it is too.
        const QMap<QString, QByteArray> before = k.files();
        k.tk.messages.clear();
        k.tk.copyChoices.enqueue(out.filePath("copia.zip"));
        k.tk.answers.enqueue(MessageAnswer::No);
        k.principal->restaurar->trigger();
        QCOMPARE(k.tk.messages.size(), 1);
        const QString question = k.tk.messages[0].text;
        QCOMPARE(k.tk.messages[0].buttons, MessageButtons::YesNo);
        QVERIFY2(question.contains(QStringLiteral("«Celos.dat» está dañado (línea 1)")), qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("no se podrá restaurar")), qPrintable(question));
        QVERIFY2(!question.contains(QStringLiteral("también se puede deshacer")), qPrintable(question));
        QCOMPARE(k.files(), before);
    }

    // Only while no window is open from the menus.
    void notWhileAWindowIsOpen() {
        Kennel k;
        k.principal->menuperros->trigger();
        QVERIFY(k.principal->openWindow());
        k.principal->restaurar->trigger();
        k.principal->copiaseguridad->trigger();
        k.principal->exportar->trigger();
        // Nothing was queued, but an opened dialog would still be recorded, so empty records show
        // that the actions stopped before asking for anything.
        QVERIFY(k.tk.copyLists.isEmpty());
        QVERIFY(k.tk.saveDialogs.isEmpty());
        delete k.principal->openWindow();
    }

    // In one run, the backup's and the export's dialogs open where their
    // last one was answered; the first time, in the documents folder.
    void copiesDialogsOpenWhereTheLastOneWasAnswered() {
        Kennel k;
        QTemporaryDir out;
        QVERIFY(QDir(out.path()).mkpath("copias") && QDir(out.path()).mkpath("planillas"));
        k.tk.saveChoices.enqueue(out.filePath("copias/primera.zip"));
        k.principal->copiaseguridad->trigger();
        QCOMPARE(QFileInfo(k.tk.saveDialogs[0].suggested).absolutePath(), Toolkit::documentsFolder());
        k.principal->copiaseguridad->trigger();  // cancelled
        // Only the folder of "copias/primera.zip" is remembered; the file name is again made from
        // the date. The dialog recorded here was cancelled, so it shows where the earlier answer
        // led.
        QCOMPARE(k.tk.saveDialogs[1].suggested, out.filePath("copias/Velmora 2026-12-14.zip"));
        k.tk.folderChoices.enqueue(out.filePath("planillas"));
        k.principal->exportar->trigger();
        k.principal->exportar->trigger();  // cancelled
        // The two dialogs remember separately: the backup was already answered in "copias", yet
        // the first export still opens in the documents folder.
        QCOMPARE(k.tk.folderDialogFolders, (QStringList{Toolkit::documentsFolder(), out.filePath("planillas")}));
    }

    void exportToSpreadsheets() {
        Kennel k;
        QTemporaryDir out;
        k.tk.folderChoices.enqueue(out.path());
        k.principal->exportar->trigger();
        // entryList sorts by name, so the order is fixed. Litters of puppies and health get a file
        // although the kennel has no data file for them, while "Expo.dat" gives none.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files),
                 (QStringList{"Cachorros.csv", "Criasnacidas.csv", "Criasplanificadas.csv", "Perros.csv", "Salud.csv"}));
        QCOMPARE(k.tk.messages.size(), 1);
        QCOMPARE(k.tk.messages[0].icon, MessageIcon::Information);
        QFile dogs(out.filePath("Perros.csv"));
        QVERIFY(dogs.open(QIODevice::ReadOnly));
        const QByteArray bytes = dogs.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));  // the byte-order mark spreadsheets look for
        const QString text = QString::fromUtf8(bytes);
        // Fields are separated by semicolons, with the dog's name first.
        QVERIFY(text.contains(QStringLiteral("REX;Macho;T1;07/03/83;ANA;LUIS;CALLE 5")));
    }

    // The list of copies to restore from opens with nothing chosen, "Restaurar"
    // disabled until a copy is chosen, and "Cancelar" the default button: Enter
    // never starts a restore by itself.
    void restoreListChoosesNothingAtFirst_data() {
        // Steps are separated by a comma and a space and run from left to right; rows count from
        // 0. So "row 1, click restaurar" picks the second copy and gives "/c/2", while "row 1,
        // enter" gives nothing, because Enter in the list presses the default button, which is
        // still "Cancelar".
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("chosen");  // the copy restored, "" for none
        QTest::newRow("Enter at once") << "enter" << "";
        QTest::newRow("keypad Enter at once") << "keypad" << "";
        QTest::newRow("Esc") << "esc" << "";
        QTest::newRow("Restaurar clicked before a choice") << "click restaurar" << "";
        QTest::newRow("Alt+R before a choice") << "alt r" << "";
        QTest::newRow("the second copy clicked, then Restaurar") << "row 1, click restaurar" << "/c/2";
        QTest::newRow("the second copy clicked, then Enter") << "row 1, enter" << "";
        QTest::newRow("the second copy clicked, then Alt+R") << "row 1, alt r" << "/c/2";
        QTest::newRow("a copy double-clicked") << "double 2" << "/c/3";
        // Here Enter does restore: the focus has moved from the list to "Restaurar", and the key
        // goes to the focused button.
        QTest::newRow("Down: the newest copy; Tab to Restaurar, Enter") << "down, tab tab, enter" << "/c/1";
        QTest::newRow("Down twice, then Alt+R") << "down, down, alt r" << "/c/2";
        QTest::newRow("Space chooses nothing") << "space, alt r" << "";
    }
    void restoreListChoosesNothingAtFirst() {
        QFETCH(QString, how);
        QFETCH(QString, chosen);
        ScriptedToolkit tk;
        const QList<CopyChoice> copies = {{"/c/1", "lunes", "2 perros"},
                                          {"/c/2", "domingo", "2 perros"},
                                          {"/c/3", "sábado", "1 perro"}};
        CopyChooser chooser(tk, copies);
        chooser.show();
        // Focus and access keys depend on the window being active; before that focusWidget() may
        // not be the list.
        QVERIFY(QTest::qWaitForWindowActive(&chooser));
        QVERIFY(chooser.List1->selectedItems().isEmpty());
        QVERIFY(!chooser.aceptar->isEnabled());
        QVERIFY(chooser.cancelar->isDefault());
        QVERIFY(!chooser.aceptar->isDefault());
        QCOMPARE(QApplication::focusWidget(), chooser.List1);
        // No row looks chosen either.
        QCOMPARE(chooser.List1->currentRow(), -1);

        QListWidget* list = chooser.List1;
        // The rectangle is in the coordinates of the list's viewport, so the clicks below go to
        // the viewport and not to the list itself.
        const auto rowAt = [&](int row) { return list->visualItemRect(list->item(row)).center(); };
        for (const QString& step : how.split(QStringLiteral(", "))) {
            // Looked up again for each step, since an earlier one may have moved the focus.
            QWidget* focus = QApplication::focusWidget();
            // Qt has separate codes for the main Return key and the keypad's Enter, so each has
            // its own step.
            if (step == "enter")
                QTest::keyClick(focus, Qt::Key_Return);
            else if (step == "keypad")
                QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier);
            else if (step == "esc")
                QTest::keyClick(focus, Qt::Key_Escape);
            else if (step == "click restaurar")
                QTest::mouseClick(chooser.aceptar, Qt::LeftButton);
            else if (step == "alt r")
                QTest::keyClick(focus, Qt::Key_R, Qt::AltModifier);
            else if (step == "row 1") {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowAt(1));
                QVERIFY(chooser.aceptar->isEnabled());
            } else if (step == "double 2") {
                // The first click chooses the row, as with a real mouse, and the double click then
                // accepts it.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowAt(2));
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowAt(2));
            } else if (step == "down")
                QTest::keyClick(focus, Qt::Key_Down);
            else if (step == "tab tab") {
                QTest::keyClick(focus, Qt::Key_Tab);
                // Sent to the widget that the first Tab reached, not to the one that had the focus
                // when the step began.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), chooser.aceptar);
            } else if (step == "space")
                QTest::keyClick(focus, Qt::Key_Space);
            else
                QFAIL(qPrintable("unknown step " + step));
        }
        // An access key clicks its button after a short press animation.
        if (chosen.isEmpty()) QTest::qWait(300);
        // An empty choice matches from the start, so only the fixed wait above gives a late click
        // time to show itself. For a path, this keeps trying until the button's click has taken
        // effect.
        QTRY_COMPARE(chooser.chosen(), chosen);
        if (chosen.isEmpty()) {
            // Nothing was chosen: either the list is still open or it was cancelled.
            QVERIFY(chooser.isVisible() || chooser.result() == QDialog::Rejected);
        } else {
            QCOMPARE(chooser.result(), int(QDialog::Accepted));
        }
    }

    // The choice taken back: "Restaurar" is disabled again.
    void restoreListWithoutAChoiceAgain() {
        ScriptedToolkit tk;
        CopyChooser chooser(tk, {{"/c/1", "lunes", "2 perros"}, {"/c/2", "domingo", "2 perros"}});
        chooser.show();
        QVERIFY(QTest::qWaitForWindowActive(&chooser));
        QListWidget* list = chooser.List1;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QVERIFY(chooser.aceptar->isEnabled());
        // A click with Ctrl on a chosen row takes the choice away, leaving the list with none.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualItemRect(list->item(0)).center());
        QVERIFY(list->selectedItems().isEmpty());
        QVERIFY(!chooser.aceptar->isEnabled());
        // Enter goes to "Cancelar", the default button, even though the list still has the focus.
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(chooser.result(), int(QDialog::Rejected));
        QVERIFY(chooser.chosen().isEmpty());
    }

    // Without day copies only a backup .zip can be opened.
    void restoreListWithoutCopies() {
        ScriptedToolkit tk;
        // Answers the file dialog that the button opens. The test makes no file at this path: the
        // chooser passes the path on, and accepts without a second click on "Restaurar".
        tk.fileChoices.enqueue(QStringLiteral("/copias/velmora.zip"));
        CopyChooser chooser(tk, {});
        chooser.show();
        QVERIFY(QTest::qWaitForWindowActive(&chooser));
        QVERIFY(!chooser.aceptar->isEnabled());
        QVERIFY(chooser.cancelar->isDefault());
        QTest::mouseClick(chooser.abrirZip, Qt::LeftButton);
        QCOMPARE(chooser.result(), int(QDialog::Accepted));
        QCOMPARE(chooser.chosen(), QStringLiteral("/copias/velmora.zip"));
    }
};

// Creates the QApplication that the windows need, then runs the slots. The class is declared in
// this source file, so the moc output has to be included after it.
QTEST_MAIN(TestCopiesMenu)
#include "test_copiesmenu.moc"
