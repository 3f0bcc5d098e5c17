// The import window from the main window's "Archivo" menu, driven as a user
// would: a spreadsheet chosen, its delimiter and columns changed and the
// preview following, the summary with a disagreement chosen and dogs checked
// for the register, the import written (with its copy "antes de importar")
// and undone; a genealogy file; files that are refused. And the export.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "app/principal.h"
#include "exchange/gedcom.h"
#include "exchangeui/importwindow.h"
#include "kinship/mergedpedigree.h"
#include "store/codec.h"
#include "tests/support/family.h"
#include "tests/support/guardedfifo.h"
#include "tests/support/guitest.h"
#include "tests/support/register.h"
#include "tests/support/shownas.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const QDateTime kTuesday(QDate(2027, 1, 5), QTime(10, 30));

struct Kennel {
    TempAppFolder app;
    ScriptedToolkit tk{app.path()};
    std::unique_ptr<Principal> principal;

    explicit Kennel(const QByteArray& pedigree = {}) {
        app.writeFile("Perros.dat", dogRecordBytes("REX"));
        app.writeFile("Pedigree.dat", pedigree);
        principal = std::make_unique<Principal>(tk);
        principal->setClock([] { return kTuesday; });
        principal->start();
    }
    QString file(const QString& name, const QByteArray& bytes) const {
        const QString path = app.path() + u'/' + name;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    ImportWindow* open(const QString& path) {
        tk.fileChoices.enqueue(path);
        principal->importarpedigries->trigger();
        auto* window = qobject_cast<ImportWindow*>(principal->openWindow());
        if (!window) return nullptr;
        window->chooseButton->click();
        return window;
    }
    // The program ends and starts again on the same folder.
    void restart() {
        principal.reset();
        principal = std::make_unique<Principal>(tk);
        principal->setClock([] { return kTuesday; });
        principal->start();
    }
    QString lastMessage() const { return tk.messages.isEmpty() ? QString() : tk.messages.last().text; }
};

QStringList column(const QTableWidget* table, int c) {
    QStringList cells;
    for (int r = 0; r < table->rowCount(); ++r) cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
    return cells;
}

void choose(QComboBox* box, const QVariant& data) {
    const int i = box->findData(data);
    QVERIFY(i >= 0);
    box->setCurrentIndex(i);
}

}  // namespace

class TestImportWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initGuiTest(); }

    // Commas in a Windows-1252 file: found out, the columns mapped from their
    // names; choosing another delimiter or column changes the preview at once.
    void mappingAndPreview() {
        Kennel k;
        ImportWindow* w = k.open(k.file("perros.csv", cp1252("Perro,Madre,Padre,Sexo\r\nNIÑO,LUNA,REX,M\r\nLUNA,,,H\r\n")));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Importar pedigríes"));
        QCOMPARE(w->encodingBox->currentData().toByteArray(), QByteArray("windows-1252"));
        QCOMPARE(w->delimiterBox->currentData().toInt(), int(','));
        QVERIFY(w->headerRow->isChecked());
        QCOMPARE(column(w->preview, 1), (QStringList{"NIÑO", "LUNA"}));
        QCOMPARE(column(w->preview, 2), (QStringList{"REX", ""}));
        QCOMPARE(column(w->preview, 3), (QStringList{"LUNA", ""}));
        // The user says the third column is the dam and the second the sire.
        choose(w->mappingBoxes[int(ImportField::Sire)], 1);
        choose(w->mappingBoxes[int(ImportField::Dam)], 2);
        QCOMPARE(column(w->preview, 2), (QStringList{"LUNA", ""}));
        QCOMPARE(column(w->preview, 3), (QStringList{"REX", ""}));
        // Read as UTF-8 the Ñ is no letter of the file any more.
        choose(w->encodingBox, QByteArray("UTF-8"));
        QVERIFY(!column(w->preview, 1).contains(QStringLiteral("NIÑO")));
        choose(w->encodingBox, QByteArray("windows-1252"));
        // Semicolons: one column only, so no row has a name in the sire's column.
        choose(w->delimiterBox, int(';'));
        QCOMPARE(w->preview->rowCount(), 3);  // the header is now a dog's row: nothing maps the name
        choose(w->delimiterBox, int(','));
        QVERIFY(w->makePlan());
        // The mapping is kept for the next file with the same columns.
        ImportWindow* next = k.open(k.file("otros.csv", cp1252("perro,MADRE,padre,Sexo\r\nALBA,NUBE,REX,H\r\n")));
        QVERIFY(next);
        QCOMPARE(next->mappingBoxes[int(ImportField::Sire)]->currentData().toInt(), 2);
        QCOMPARE(next->mappingBoxes[int(ImportField::Dam)]->currentData().toInt(), 1);
    }

    // The columns chosen are kept in the data folder and offered again after
    // the program starts anew: for a spreadsheet with the same column names
    // (written in other capitals, accents or alphabets), and for one without
    // names of as many columns. Nothing of a row is kept.
    void columnsChosenSurviveARestart_data() {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<bool>("headerRow");
        QTest::newRow("names in other capitals and accents")
            << QByteArray("Perro;Progenitor 1;Progenitor 2;Criador\r\nREX;ALBO;LUNA;Peña\r\n")
            << QByteArray("PERRO;progenitor 1;Progenitor 2;CRIADOR\r\nNUBE;ALBO;LUNA;Peña\r\n") << true;
        QTest::newRow("Cyrillic names")
            << QByteArray("Кличка;Отец;Мать;Заводчик\r\nREX;ALBO;LUNA;Peña\r\n")
            << QByteArray("кличка;ОТЕЦ;Мать;заводчик\r\nNUBE;ALBO;LUNA;Peña\r\n") << true;
        QTest::newRow("no names, four columns")
            << QByteArray("REX;ALBO;LUNA;Peña\r\n") << QByteArray("NUBE;KAI;LAIKA;Ruiz\r\nSOL;KAI;LAIKA;Ruiz\r\n")
            << false;
    }
    void columnsChosenSurviveARestart() {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(bool, headerRow);
        Kennel k;
        ImportWindow* w = k.open(k.file("primera.csv", first));
        QVERIFY(w);
        QCOMPARE(w->headerRow->isChecked(), headerRow && QString::fromUtf8(first).startsWith(u'P'));
        w->headerRow->setChecked(headerRow);
        choose(w->mappingBoxes[int(ImportField::Name)], 0);
        choose(w->mappingBoxes[int(ImportField::Sire)], 2);
        choose(w->mappingBoxes[int(ImportField::Dam)], 1);
        choose(w->mappingBoxes[int(ImportField::Breeder)], 3);
        QVERIFY(w->makePlan());
        const QByteArray kept = k.app.readFile("Importaciones.dat");
        QVERIFY(!kept.isEmpty());
        QVERIFY2(!kept.contains("REX") && !kept.contains("Pe"), kept.constData());

        k.restart();
        ImportWindow* again = k.open(k.file("segunda.csv", second));
        QVERIFY(again);
        QCOMPARE(again->headerRow->isChecked(), headerRow);
        QCOMPARE(again->mappingBoxes[int(ImportField::Name)]->currentData().toInt(), 0);
        QCOMPARE(again->mappingBoxes[int(ImportField::Sire)]->currentData().toInt(), 2);
        QCOMPARE(again->mappingBoxes[int(ImportField::Dam)]->currentData().toInt(), 1);
        QCOMPARE(again->mappingBoxes[int(ImportField::Breeder)]->currentData().toInt(), 3);
        QCOMPARE(again->mappingBoxes[int(ImportField::Sex)]->currentData().toInt(), -1);
        // Going on with the same choice writes the same file again.
        QVERIFY(again->makePlan());
        QCOMPARE(k.app.readFile("Importaciones.dat"), kept);
    }

    // A file of remembered columns that is damaged is kept as it is: the
    // import goes on with the guess, and the user is told once that the
    // choice will not be kept.
    void damagedColumnsFileIsKeptAndTold() {
        Kennel k;
        const QByteArray garbage("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        k.app.writeFile("Importaciones.dat", garbage);
        ImportWindow* w = k.open(k.file("perros.csv", "Nombre;Padre;Madre\r\nHIJO;REX;LUNA\r\n"));
        QVERIFY(w);
        QCOMPARE(w->mappingBoxes[int(ImportField::Sire)]->currentData().toInt(), 1);
        const qsizetype before = k.tk.messages.size();
        QVERIFY(w->makePlan());
        QCOMPARE(k.tk.messages.size(), before + 1);
        QVERIFY2(k.lastMessage().contains(QStringLiteral("no se recordarán")) &&
                     k.lastMessage().contains(QStringLiteral("Importaciones.dat")),
                 qPrintable(k.lastMessage()));
        w->backStep->click();
        QVERIFY(w->makePlan());
        QCOMPARE(k.tk.messages.size(), before + 1);
        QCOMPARE(k.app.readFile("Importaciones.dat"), garbage);
        QVERIFY(w->runImport());
        QCOMPARE(k.app.readFile("Importaciones.dat"), garbage);
    }

    // The summary: a disagreement shown both ways, the file's version chosen;
    // two dogs checked for the register; written, then undone.
    void disagreementRegisterAndUndo() {
        const QByteArray before = *encodeText(pedigreeText(familyFrom("S:A/B")));
        Kennel k(before);
        const QByteArray dogsBefore = k.app.readFile("Perros.dat");
        ImportWindow* w = k.open(k.file("perros.csv", "Nombre;Padre;Madre;Sexo\r\nS;C;B;M\r\nHIJO;S;LUNA;M\r\n;X;Y;M\r\n"));
        QVERIFY(w);
        w->nextStep->click();
        QCOMPARE(w->steps->currentIndex(), 1);
        QVERIFY(w->summary->text().contains(QStringLiteral("Desacuerdos con los pedigríes de Velmora: 1")));
        QCOMPARE(w->disagreements->topLevelItemCount(), 1);
        QTreeWidgetItem* s = w->disagreements->topLevelItem(0);
        QCOMPARE(s->childCount(), 1);
        QCOMPARE(s->child(0)->text(0), QStringLiteral("Padre"));
        QCOMPARE(s->child(0)->text(1), QStringLiteral("A"));
        QCOMPARE(s->child(0)->text(2), QStringLiteral("C"));
        QCOMPARE(s->checkState(2), Qt::Unchecked);  // another sire: the present one stays unless chosen
        s->setCheckState(2, Qt::Checked);
        QCOMPARE(w->problems->topLevelItemCount(), 1);
        QCOMPARE(w->problems->topLevelItem(0)->text(0), QStringLiteral("4"));
        QCOMPARE(w->registerList->topLevelItemCount(), 2);
        for (int i = 0; i < 2; ++i) w->registerList->topLevelItem(i)->setCheckState(0, Qt::Checked);
        QVERIFY(w->summary->text().contains(QStringLiteral("Perros nuevos en el registro: 2")));
        w->importButton->click();
        QVERIFY2(k.lastMessage().startsWith(QStringLiteral("Importación hecha")), qPrintable(k.lastMessage()));
        QVERIFY(!w->importButton->isEnabled());
        QVERIFY(w->undoButton->isEnabled());
        QCOMPARE(k.principal->dogs().dogCount(), 3);
        const KinshipPedigree tree = KinshipPedigree::fromFile(k.app.folder());
        QCOMPARE(tree.name(tree.sire(tree.find("S"))), QStringLiteral("C"));
        QVERIFY(QFileInfo(w->beforeCopy()).fileName().startsWith(QStringLiteral("2027-01-05-antes-de-importar")));

        // Undo: asked first; No keeps the import.
        k.tk.answers.enqueue(MessageAnswer::No);
        w->undoButton->click();
        QCOMPARE(k.principal->dogs().dogCount(), 3);
        k.tk.answers.enqueue(MessageAnswer::Yes);
        w->undoButton->click();
        QCOMPARE(k.app.readFile("Pedigree.dat"), before);
        QCOMPARE(k.app.readFile("Perros.dat"), dogsBefore);
        QCOMPARE(k.principal->dogs().dogCount(), 1);
        QVERIFY(!w->undoButton->isEnabled());
        w->backButton->click();
        QTRY_VERIFY(k.principal->openWindow() == nullptr);
    }

    // The list of copies offers the copy made before an import, to undo it.
    void undoThroughTheListOfCopies() {
        Kennel k("");
        ImportWindow* w = k.open(k.file("p.csv", "Nombre;Padre;Madre\r\nX;Y;Z\r\n"));
        QVERIFY(w);
        QVERIFY(w->makePlan());
        QVERIFY(w->runImport());
        w->backButton->click();
        QTRY_VERIFY(k.principal->openWindow() == nullptr);
        k.tk.copyChoices.enqueue(std::nullopt);
        k.principal->restaurar->trigger();
        QCOMPARE(k.tk.copyLists.size(), 1);
        QVERIFY(k.tk.copyLists[0].first().label.contains(QStringLiteral("antes de importar (deshacer la importación)")));
    }

    void genealogyFile() {
        Kennel k;
        const QByteArray ged = "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME Fara\xE2on\n1 SEX M\n0 @I2@ INDI\n1 NAME Alba\n"
                               "0 @I3@ INDI\n1 NAME Cr\xE2ia\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n0 TRLR\n";
        ImportWindow* w = k.open(k.file("arbol.ged", ged));
        QVERIFY(w);
        QVERIFY(!w->delimiterBox->isEnabled());
        QVERIFY(w->fileLabel->text().contains(QStringLiteral("GEDCOM")));
        QCOMPARE(column(w->preview, 1), (QStringList{"FARAÓN", "ALBA", "CRÍA"}));
        QVERIFY(w->makePlan());
        QVERIFY(w->runImport());
        const KinshipPedigree tree = KinshipPedigree::fromFile(k.app.folder());
        QCOMPARE(tree.name(tree.sire(tree.find(QStringLiteral("CRÍA")))), QStringLiteral("FARAÓN"));
    }

    // What the file holds, and its name, shown as written when they look like
    // a page (an <img> naming a file, <b>): the file's line, the notes under
    // the preview; nothing is read for them.
    void fileTextsShownAsWritten_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");  // "~" stands for the file's path
        QTest::newRow("a genealogy file's version, and the file's name")
            << "<b>árbol.ged" << QByteArray("0 HEAD\n1 GEDC\n2 VERS <IMG SRC=\"TUBO.PNG\">\n0 @I1@ INDI\n1 NAME Alba\n0 TRLR\n")
            << "fileLabel" << "~\nArchivo GEDCOM <IMG SRC=\"TUBO.PNG\"> (UTF-8)";
        QTest::newRow("a dog in two rows")
            << "perros.csv"
            << QByteArray("Nombre;Padre;Madre;Sexo\r\n<B>X</B> <IMG SRC=\"TUBO.PNG\">;A;;M\r\n<B>X</B> <IMG SRC=\"TUBO.PNG\">;B;;M\r\n")
            << "previewNote" << "Línea 3: «<B>X</B> <IMG SRC=\"TUBO.PNG\">» ya está en la fila 2 con otros datos";
    }
    void fileTextsShownAsWritten() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, label);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        GuardedFifo fifo(dir.filePath("TUBO.PNG"), QByteArray("x"));
        const InFolder there(dir.path());
        Kennel k;
        const QString path = k.file(name, bytes);
        ImportWindow* w = k.open(path);
        QVERIFY(w);
        (void)w->grab();  // laid out and drawn
        auto* seen = w->findChild<QLabel*>(label);
        QVERIFY(seen);
        const QString expected = QString(shown).replace(u'~', QDir::toNativeSeparators(path));
        QVERIFY2(readerText(seen).contains(expected), qPrintable(readerText(seen)));
        QVERIFY(!fifo.fired());
        QVERIFY(k.tk.messages.isEmpty());
    }

    void refusedFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("said");
        QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "no es un archivo de texto";
        QTest::newRow("empty") << QByteArray() << "vacío";
    }
    void refusedFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, said);
        Kennel k;
        ImportWindow* w = k.open(k.file("x.csv", bytes));
        QVERIFY(w);
        QCOMPARE(k.tk.messages.size(), 1);
        QCOMPARE(k.tk.messages[0].icon, MessageIcon::Error);
        QVERIFY2(k.lastMessage().contains(said), qPrintable(k.lastMessage()));
        QVERIFY(!w->nextStep->isEnabled());
    }

    void exportBothKinds_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("starts");
        QTest::newRow("GEDCOM") << "arbol" << QByteArray("0 HEAD");
        QTest::newRow("CSV") << "arbol.csv" << QByteArray("\xEF\xBB\xBFNombre;Padre;Madre");
    }
    void exportBothKinds() {
        QFETCH(QString, name);
        QFETCH(QByteArray, starts);
        Kennel k(*encodeText(pedigreeText(familyFrom("S:A/B, D:A/B"))));
        const QString path = k.app.path() + u'/' + name;
        k.tk.saveChoices.enqueue(path);
        k.principal->exportarpedigries->trigger();
        const QString written = name.contains(u'.') ? path : path + QStringLiteral(".ged");
        QFile file(written);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(k.lastMessage()));
        QVERIFY(file.readAll().startsWith(starts));
        QVERIFY(k.lastMessage().contains(QStringLiteral("Se exportaron 4 perros")));
    }
};

QTEST_MAIN(TestImportWindow)
#include "test_importwindow.moc"
