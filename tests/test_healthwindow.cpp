// The window "Salud y pruebas", driven as a user drives it: opened from its
// menu, the dogs listed and searched, a result added, changed and removed
// (with the question) and every accepted change checked in the bytes of
// "Salud.dat"; a refused value, a damaged file, another program's change, the
// attachment chosen and opened, and the setting of "libre por herencia".
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "app/principal.h"
#include "healthui/healthwindow.h"
#include "store/pedigreefile.h"
#include "tests/support/family.h"
#include "tests/support/guardedfifo.h"
#include "tests/support/guitest.h"
#include "tests/support/kennel.h"
#include "tests/support/outsideedit.h"
#include "tests/support/scriptedtoolkit.h"
#include "tests/support/shownas.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const QString kSalud = QStringLiteral("Salud.dat");

// One record as the file holds it, written out by hand.
QByteArray line(const QStringList& values, const QString& note = {}) {
    QString text = QStringLiteral("~~\r\n");
    for (const QString& v : values) text += v + QStringLiteral("\r\n");
    return cp1252(text + QStringLiteral(" %1 \r\n%2\r\n").arg(note.size()).arg(note));
}

const QByteArray kLaikaCea = line({"LAIKA", "ADN", "CEA", "", "", "", "portador (N/m)", "11/11/2022", "Laboklin",
                                   "L-9", "-"});
const QByteArray kZeusCea = line({"ZEUS", "ADN", "CEA", "", "", "", "libre (N/N)", "10/01/2019", "", "", "-"});
const QByteArray kHeraCea = line({"HERA", "ADN", "CEA", "", "", "", "libre (N/N)", "10/01/2019", "", "", "-"});

struct Open {
    TempAppFolder app;
    ScriptedToolkit tk{app.path()};
    std::unique_ptr<Principal> principal;
    QPointer<HealthWindow> window;

    explicit Open(const std::optional<QByteArray>& health = std::nullopt) {
        app.writeFile("Perros.dat", dogsFile({kennelDog("REX"), kennelDog("LAIKA", "-", false)}));
        // A planned litter of REX and LAIKA with its pedigree: a key of the pedigrees that is no dog.
        app.writeFile("Pedigree.dat", cp1252(pedigreeText(familyFrom("REX:ZEUS/HERA, LAIKA:ZEUS/LUNA")) +
                                             pedigreeEntryText(entryWith("REX - LAIKA     [PRIMERA]",
                                                                         {{"P0", "REX"}, {"M0", "LAIKA"}}))));
        app.writeFile("Criasplanificadas.dat", cp1252("~~\r\nREX\r\nLAIKA\r\nPRIMERA\r\n"));
        if (health) app.writeFile(kSalud, *health);
        principal = std::make_unique<Principal>(tk);
        principal->loadData();
        principal->saludypruebas->trigger();
        window = qobject_cast<HealthWindow*>(principal->openWindow());
        if (!window) qFatal("the window did not open");
    }
    ~Open() { delete window.data(); }
};

QStringList listed(const HealthWindow* w) {
    QStringList names;
    for (int i = 0; i < w->dogList->topLevelItemCount(); ++i)
        names << w->dogList->topLevelItem(i)->text(0) + u'|' + w->dogList->topLevelItem(i)->text(1);
    return names;
}

void choose(QComboBox* box, const QString& text) {
    const int i = box->findText(text);
    if (i < 0) qFatal("no %s in the box", qPrintable(text));
    box->setCurrentIndex(i);
}

void click(QPushButton* b) {
    QVERIFY2(b->isEnabled(), qPrintable(b->text()));
    QTest::mouseClick(b, Qt::LeftButton);
}

void chooseRow(HealthWindow* w, int row) { w->results->setCurrentItem(w->results->topLevelItem(row)); }

}  // namespace

class TestHealthWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initGuiTest(); }

    // "&Salud" stands before "A&yuda"; every letter of the bar is its own.
    void menu() {
        Open o;
        const QList<QAction*> bar = o.principal->menuBar()->actions();
        QStringList captions;
        for (QAction* a : bar) captions << a->text();
        QCOMPARE(captions.indexOf("&Salud") + 1, captions.indexOf("A&yuda"));
        QSet<QChar> letters;
        for (const QString& c : captions) letters.insert(c[c.indexOf(u'&') + 1].toLower());
        QCOMPARE(letters.size(), captions.size());
        QCOMPARE(o.principal->saludypruebas->text(), QStringLiteral("&Salud y pruebas..."));
        QCOMPARE(o.window->windowTitle(), QStringLiteral("Salud y pruebas"));
        QVERIFY(!o.principal->isEnabled());
        click(o.window->backButton);
        QVERIFY(o.window->isUnloading() || !o.window);
        QVERIFY(o.principal->isEnabled());
    }

    // The register's dogs and the dogs with results; a search finds the other
    // dogs of the pedigrees too. A dog free by inheritance says so.
    void listsAndSearches() {
        Open o(kLaikaCea + kZeusCea + kHeraCea);
        QVERIFY(o.tk.messages.isEmpty());
        QCOMPARE(listed(o.window), (QStringList{"HERA|CEA libre", "LAIKA|CEA portador",
                                                "REX|CEA libre por herencia", "ZEUS|CEA libre"}));
        typeText(o.window->search, QStringLiteral("lu"));
        QCOMPARE(listed(o.window), (QStringList{"LUNA|en los pedigríes; sin resultados"}));
        // Enter shows the first dog found.
        QTest::keyClick(o.window->search, Qt::Key_Return);
        QCOMPARE(o.window->shownDog(), QStringLiteral("LUNA"));
        o.window->search->clear();
        typeText(o.window->search, QStringLiteral("rex"));
        QCOMPARE(listed(o.window), (QStringList{"REX|CEA libre por herencia"}));  // not the litter
        o.window->search->clear();
        o.window->showDog(QStringLiteral("REX"));
        QCOMPARE(o.window->dogTitle->text(), QStringLiteral("REX: CEA libre por herencia"));
        QCOMPARE(o.window->results->topLevelItemCount(), 1);
        QTreeWidgetItem* inherited = o.window->results->topLevelItem(0);
        QCOMPARE(inherited->text(1), QStringLiteral("libre por herencia (sus padres son libres)"));
        QVERIFY(!(inherited->flags() & Qt::ItemIsSelectable));  // no result to change or remove
        QVERIFY(!o.window->changeButton->isEnabled());
    }

    // A search sets capitals and the accents of the vowels aside ("ñ" is a
    // letter of its own), and the list stands in the order of the alphabet.
    void searchSetsAccentsAside_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("nothing typed") << "" << QStringList{"ÁUREA", "LAIKA", "NORA", "ÑANDÚ", "REX"};
        QTest::newRow("no accent typed") << "aurea" << QStringList{"ÁUREA"};
        QTest::newRow("the accent typed") << "Áurea" << QStringList{"ÁUREA"};
        QTest::newRow("an accent typed where none is") << "laíka" << QStringList{"LAIKA"};
        QTest::newRow("a dog of the pedigrees") << "odin" << QStringList{"ODÍN"};
        QTest::newRow("ñ") << "ñandu" << QStringList{"ÑANDÚ"};
        QTest::newRow("n is not ñ") << "nandu" << QStringList{};
        QTest::newRow("part of a name") << "ra" << QStringList{"NORA", "HERA"};
        QTest::newRow("in the pedigrees and with results") << "a" << QStringList{"ÁUREA", "LAIKA", "NORA", "ÑANDÚ", "HERA"};
    }
    void searchSetsAccentsAside() {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        const auto cea = [](const char* dog) {
            return line({QString::fromUtf8(dog), "ADN", "CEA", "", "", "", "libre (N/N)", "10/01/2019", "", "", "-"});
        };
        Open o(cea("ÑANDÚ") + cea("NORA") + cea("ÁUREA"));
        o.app.writeFile("Pedigree.dat", cp1252(pedigreeText(familyFrom("REX:ODÍN/HERA"))));
        o.window->load();
        typeText(o.window->search, typed);
        QStringList names;
        for (const QString& shown : listed(o.window)) names << shown.section(u'|', 0, 0);
        QCOMPARE(names, found);
    }

    // Hips by sides: the dog's grade is the worse; the record as the rules write it.
    void addsAResult() {
        Open o;
        o.window->showDog(QStringLiteral("REX"));
        click(o.window->addButton);
        QVERIFY(o.window->isEditing());
        QVERIFY(!o.window->dogList->isEnabled());
        choose(o.window->kindBox, "Caderas (HD)");
        choose(o.window->schemeBox, "FCI");
        choose(o.window->leftBox, "B1");
        choose(o.window->rightBox, "A2");
        QCOMPARE(o.window->resultBox->currentText(), QStringLiteral("B1"));
        QVERIFY(!o.window->resultBox->isEnabled());
        typeText(o.window->dateBox, QStringLiteral("5/3/2024"));
        typeText(o.window->examinerBox, QStringLiteral("Dr. Peña"));
        typeText(o.window->noteBox, QStringLiteral("Sedado\nen Córdoba"));
        click(o.window->acceptButton);
        QVERIFY(o.tk.messages.isEmpty());
        QCOMPARE(o.app.readFile(kSalud), line({"REX", "HD", "", "FCI", "B1", "A2", "B1", "05/03/2024", "Dr. Peña",
                                               "", "-"},
                                              "Sedado\r\nen Córdoba"));
        QVERIFY(!o.window->isEditing());
        QCOMPARE(o.window->dogTitle->text(), QStringLiteral("REX: HD B1"));
        QCOMPARE(o.window->results->currentItem()->text(1), QStringLiteral("B1 (izquierda B1, derecha A2)"));
    }

    // What cannot be stored is said; the boxes keep it and nothing is written.
    void refusesWhatCannotBeStored_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("genotype");
        QTest::addColumn<QString>("said");
        QTest::newRow("a year of two digits") << "05/03/24" << "libre (N/N)" << "año de cuatro cifras";
        QTest::newRow("no such day") << "31/02/2024" << "libre (N/N)" << "una fecha real";
        QTest::newRow("no genotype") << "05/03/2024" << "" << "resultado de la prueba de ADN";
    }
    void refusesWhatCannotBeStored() {
        QFETCH(QString, date);
        QFETCH(QString, genotype);
        QFETCH(QString, said);
        Open o(kLaikaCea);
        o.window->showDog(QStringLiteral("LAIKA"));
        click(o.window->addButton);
        choose(o.window->kindBox, "ADN");
        o.window->testBox->setEditText(QStringLiteral("PRA-prcd"));
        if (!genotype.isEmpty()) choose(o.window->resultBox, genotype);
        typeText(o.window->dateBox, date);
        click(o.window->acceptButton);
        QCOMPARE(o.tk.messages.size(), 1);
        QCOMPARE(o.tk.messages[0].icon, MessageIcon::Error);
        QVERIFY2(o.tk.messages[0].text.contains(said), qPrintable(o.tk.messages[0].text));
        QVERIFY(o.window->isEditing());
        QCOMPARE(o.window->dateBox->text(), date);
        QCOMPARE(o.app.readFile(kSalud), kLaikaCea);
    }

    // Changed in place; removed only when the question is answered yes.
    void changesAndRemoves() {
        Open o(kZeusCea + kLaikaCea);
        o.window->showDog(QStringLiteral("LAIKA"));
        chooseRow(o.window, 0);
        click(o.window->changeButton);
        QCOMPARE(o.window->kindBox->currentText(), QStringLiteral("ADN"));
        QCOMPARE(o.window->testBox->currentText(), QStringLiteral("CEA"));
        QCOMPARE(o.window->resultBox->currentText(), QStringLiteral("portador (N/m)"));
        choose(o.window->resultBox, "libre (N/N)");
        click(o.window->acceptButton);
        const QByteArray changed = line({"LAIKA", "ADN", "CEA", "", "", "", "libre (N/N)", "11/11/2022", "Laboklin",
                                         "L-9", "-"});
        QCOMPARE(o.app.readFile(kSalud), kZeusCea + changed);

        chooseRow(o.window, 0);
        o.tk.answers.enqueue(MessageAnswer::No);
        click(o.window->removeButton);
        QCOMPARE(o.tk.messages.size(), 1);
        QCOMPARE(o.tk.messages[0].text,
                 QStringLiteral("¿Está seguro que desea borrar el resultado «ADN: CEA libre (N/N), 11/11/2022» de LAIKA?"));
        QCOMPARE(o.tk.messages[0].buttons, MessageButtons::YesNo);
        QCOMPARE(o.app.readFile(kSalud), kZeusCea + changed);
        o.tk.answers.enqueue(MessageAnswer::Yes);
        click(o.window->removeButton);
        QCOMPARE(o.app.readFile(kSalud), kZeusCea);
        QCOMPARE(o.window->dogTitle->text(), QStringLiteral("LAIKA: sin resultados"));
    }

    // A damaged file is only shown: said once, nothing can be changed.
    void damagedFileIsOnlyShown() {
        const QByteArray damaged = kLaikaCea + "~~\r\nREX\r\nHD\r\n";
        Open o(damaged);
        QCOMPARE(o.tk.messages.size(), 1);
        QVERIFY(o.tk.messages[0].text.contains("Salud.dat"));
        QVERIFY(o.tk.messages[0].text.contains("dañado"));
        o.window->showDog(QStringLiteral("LAIKA"));
        QCOMPARE(o.window->results->topLevelItemCount(), 1);
        QVERIFY(!o.window->addButton->isEnabled());
        chooseRow(o.window, 0);
        QVERIFY(!o.window->changeButton->isEnabled());
        QVERIFY(!o.window->removeButton->isEnabled());
        QVERIFY(!o.window->inheritanceBox->isEnabled());
        click(o.window->backButton);
        QCOMPARE(o.app.readFile(kSalud), damaged);
    }

    // Another program changed the file: nothing is written over it, the
    // window says so, reads it again and keeps what was typed; the next
    // "Aceptar" stores it beside the other program's records.
    void changedByAnotherProgram() {
        Open o(kLaikaCea);
        o.window->showDog(QStringLiteral("REX"));
        click(o.window->addButton);
        choose(o.window->kindBox, "Codos (ED)");
        choose(o.window->resultBox, "1");
        typeText(o.window->dateBox, QStringLiteral("01/06/2023"));
        o.app.writeFile(kSalud, kLaikaCea + kZeusCea);
        click(o.window->acceptButton);
        QCOMPARE(o.tk.messages.size(), 1);
        QVERIFY(o.tk.messages[0].text.contains("Otro programa cambió el archivo \"Salud.dat\""));
        QCOMPARE(o.app.readFile(kSalud), kLaikaCea + kZeusCea);
        QVERIFY(o.window->isEditing());
        QCOMPARE(o.window->resultBox->currentText(), QStringLiteral("1"));
        QVERIFY(listed(o.window).contains("ZEUS|CEA libre"));
        click(o.window->acceptButton);
        QCOMPARE(o.app.readFile(kSalud),
                 kLaikaCea + kZeusCea + line({"REX", "ED", "", "IEWG", "", "", "1", "01/06/2023", "", "", "-"}));
    }

    // The certificate's picture or PDF is chosen by its path and opened with the desktop's viewer.
    void attachment() {
        Open o(kLaikaCea);
        const QString pdf = o.app.path() + QStringLiteral("/CEA Laika.pdf");
        writeBytes(pdf, "%PDF-1.4\n");
        o.window->showDog(QStringLiteral("LAIKA"));
        chooseRow(o.window, 0);
        QVERIFY(!o.window->openAttachmentButton->isEnabled());
        click(o.window->changeButton);
        o.tk.fileChoices.enqueue(pdf);
        click(o.window->chooseAttachmentButton);
        QCOMPARE(o.tk.fileDialogs.size(), 1);
        QVERIFY(o.tk.fileDialogs[0][0].patterns.contains("*.pdf"));
        QCOMPARE(o.window->attachmentBox->text(), pdf);
        click(o.window->acceptButton);
        QCOMPARE(o.app.readFile(kSalud), line({"LAIKA", "ADN", "CEA", "", "", "", "portador (N/m)", "11/11/2022",
                                               "Laboklin", "L-9", pdf}));
        chooseRow(o.window, 0);
        click(o.window->openAttachmentButton);
        QCOMPARE(o.tk.openedDocuments, QStringList{pdf});
        // A file no longer there is said so; nothing is started.
        QVERIFY(QFile::remove(pdf));
        click(o.window->openAttachmentButton);
        QCOMPARE(o.tk.openedDocuments.size(), 1);
        QVERIFY(o.tk.messages.last().text.contains("No se encuentra el archivo adjunto"));
    }

    // A program, as the chooser gives it or as a hand-edited file names it,
    // is never handed to the desktop, which would start it.
    void programsAreNoAttachments() {
        const QString program = QStringLiteral("/usr/bin/xterm");
        Open o(line({"LAIKA", "ADN", "CEA", "", "", "", "portador (N/m)", "11/11/2022", "Laboklin", "L-9",
                     program + QStringLiteral(".sh")}));
        writeBytes(o.app.path() + "/limpiar.sh", "#!/bin/sh\n");
        o.window->showDog(QStringLiteral("LAIKA"));
        chooseRow(o.window, 0);
        click(o.window->openAttachmentButton);
        QVERIFY(o.tk.openedDocuments.isEmpty());
        QVERIFY(o.tk.messages.last().text.contains("no es un documento que Velmora abra"));
        // Chosen in the dialog: refused, and the dialog asked again.
        click(o.window->changeButton);
        const QString before = o.window->attachmentBox->text();
        o.tk.fileChoices.enqueue(o.app.path() + "/limpiar.sh");
        click(o.window->chooseAttachmentButton);
        QCOMPARE(o.tk.fileDialogs.size(), 2);
        QCOMPARE(o.window->attachmentBox->text(), before);
        QVERIFY(o.tk.messages.last().text.contains("no es un documento que Velmora abra"));
    }

    // The generations "libre por herencia" reaches: stored as the file's
    // setting, and the list follows at once.
    void inheritanceSetting() {
        Open o(kZeusCea + kHeraCea);
        QVERIFY(listed(o.window).contains("REX|CEA libre por herencia"));
        QCOMPARE(o.window->inheritanceBox->value(), 2);
        o.window->inheritanceBox->setValue(0);
        QCOMPARE(o.app.readFile(kSalud),
                 kZeusCea + kHeraCea + line({"", "AJUSTE", "Generaciones libre por herencia", "", "", "", "0", "",
                                             "", "", "-"}));
        QVERIFY(listed(o.window).contains("REX|sin resultados"));
    }

    // A result of a kind this program does not know (a later version, a file
    // edited by hand) is shown and kept byte for byte; it can be removed, not changed.
    void resultOfAnotherKindIsKept() {
        const QByteArray later = line({"REX", "MRI", "Siringomielia", "", "", "", "grado 1", "03/03/2023", "", "", "-"},
                                      "Resonancia.");
        Open o(later);
        o.window->showDog(QStringLiteral("REX"));
        QCOMPARE(o.window->results->topLevelItemCount(), 1);
        QCOMPARE(o.window->results->topLevelItem(0)->text(0), QStringLiteral("MRI Siringomielia"));
        chooseRow(o.window, 0);
        QVERIFY(!o.window->changeButton->isEnabled());
        QVERIFY(o.window->removeButton->isEnabled());
        click(o.window->addButton);
        choose(o.window->kindBox, "Codos (ED)");
        choose(o.window->resultBox, "0");
        typeText(o.window->dateBox, QStringLiteral("01/01/2024"));
        click(o.window->acceptButton);
        QCOMPARE(o.app.readFile(kSalud),
                 later + line({"REX", "ED", "", "IEWG", "", "", "0", "01/01/2024", "", "", "-"}));
    }

    // What the file holds is shown as written in every cell and tip: a test's
    // name, a result, an examiner, a certificate number, a note and a path
    // that read like a page's picture (<img> naming a file) are words, and
    // nothing is read for them.
    void fileTextsAreShownAsWritten() {
        QTemporaryDir dir;
        GuardedFifo fifo(dir.filePath("tubo.png"), QByteArray("x"));
        const QString img = QStringLiteral("<img src=\"%1\">").arg(dir.filePath("tubo.png"));
        const QString note = img + QStringLiteral("\r\nsegunda <b>línea</b>");
        const QString path = dir.filePath(img + QStringLiteral(".pdf"));
        Open o(line({"REX", "ADN", img, "", "", "", "libre (N/N)", "01/01/2020", img, img, path}, note) +
               line({"REX", "OTRA", "Corazón", "", "", "", img, "01/01/2020", "", "", "-"}));
        QVERIFY(o.tk.messages.isEmpty());
        QTreeWidgetItem* rex = o.window->dogList->findItems("REX", Qt::MatchExactly).value(0);
        QVERIFY(rex);
        const QString line = img + QStringLiteral(" libre · Corazón ") + img;
        QCOMPARE(rex->text(1), line);
        QCOMPARE(tipOfCell(o.window->dogList, o.window->dogList->indexFromItem(rex, 1)), line);
        o.window->showDog(QStringLiteral("REX"));
        QCOMPARE(o.window->dogTitle->text(), QStringLiteral("REX: ") + line);
        QCOMPARE(o.window->results->topLevelItemCount(), 2);
        const QAbstractItemModel* cells = o.window->results->model();
        QCOMPARE(cells->index(0, 0).data().toString(), QStringLiteral("ADN: ") + img);
        QCOMPARE(cells->index(0, 3).data().toString(), img);
        QCOMPARE(cells->index(0, 4).data().toString(), img);
        QCOMPARE(tipOfCell(o.window->results, cells->index(0, 5)), path);
        QCOMPARE(tipOfCell(o.window->results, cells->index(0, 6)),
                 img + QStringLiteral("\nsegunda <b>línea</b>"));
        QCOMPARE(cells->index(1, 1).data().toString(), img);
        (void)o.window->grab();  // laid out and drawn
        QVERIFY(!fifo.fired());
    }

    // Leaving with a result typed and not accepted asks first.
    void leavingAsksAboutWhatWasTyped() {
        Open o;
        o.window->showDog(QStringLiteral("REX"));
        click(o.window->addButton);
        choose(o.window->kindBox, "Ojos");
        choose(o.window->resultBox, "libre");
        typeText(o.window->dateBox, QStringLiteral("02/02/2024"));
        o.tk.answers.enqueue(MessageAnswer::Yes);
        click(o.window->backButton);
        QCOMPARE(o.tk.messages.size(), 1);
        QCOMPARE(o.tk.messages[0].icon, MessageIcon::Question);
        QCOMPARE(o.app.readFile(kSalud), line({"REX", "OJOS", "", "", "", "", "libre", "02/02/2024", "", "", "-"}));
        QVERIFY(!o.window || o.window->isUnloading());
    }
};

QTEST_MAIN(TestHealthWindow)
#include "test_healthwindow.moc"
