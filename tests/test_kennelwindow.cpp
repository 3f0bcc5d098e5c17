// The window "Datos del criadero", driven as a user drives it: the kennel's
// data typed and saved in "Criadero.dat" as the file rules say, the logo
// chosen (any picture the register takes) and shown, a file that cannot be
// changed only shown, another program's change never written over, and
// changes not saved asked about on the way out.
#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include "tests/support/posixonly.h"
#include "app/principal.h"
#include "certificate/kennelwindow.h"
#include "tests/support/guardedfifo.h"
#include "tests/support/guitest.h"
#include "tests/support/hugepng.h"
#include "tests/support/outsideedit.h"
#include "tests/support/pictures.h"
#include "tests/support/scriptedtoolkit.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const QString kCriadero = QStringLiteral("Criadero.dat");

// The record as the file holds it, written out by hand.
QByteArray record(const QString& name, const QString& address, const QString& logo) {
    return cp1252(QStringLiteral("~~\r\n%1\r\nAna Núñez\r\n %2 \r\n%3\r\nSevilla\r\n954 000 000\r\n"
                                 "ana@example.es\r\nwww.example.es\r\n%4\r\n")
                      .arg(name)
                      .arg(address.size())
                      .arg(address, logo));
}

struct Open {
    TempAppFolder app;
    ScriptedToolkit tk{app.path()};
    std::unique_ptr<Principal> principal;
    QPointer<KennelWindow> window;

    explicit Open(const std::optional<QByteArray>& file = std::nullopt) {
        if (file) app.writeFile(kCriadero, *file);
        principal = std::make_unique<Principal>(tk);
        principal->loadData();
        principal->criadero->trigger();
        window = qobject_cast<KennelWindow*>(principal->openWindow());
        if (!window) qFatal("the window did not open");
    }
    ~Open() { delete window.data(); }
    bool returned() const { return !window || window->isUnloading(); }
    QString picture(const QString& name, const QByteArray& bytes) const {
        const QString path = app.path() + u'/' + name;
        writeFile(path, bytes);
        return path;
    }
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write");
    }
};

void fill(KennelWindow* w, const QString& name) {
    w->kennelName->setFocus();
    typeText(w->kennelName, name);
    typeText(w->breederName, QStringLiteral("Ana Núñez"));
    typeText(w->address, QStringLiteral("Calle Real 5\n41001 Sevilla"));
    typeText(w->town, QStringLiteral("Sevilla"));
    typeText(w->phone, QStringLiteral("954 000 000"));
    typeText(w->email, QStringLiteral("ana@example.es"));
    typeText(w->website, QStringLiteral("www.example.es"));
}

}  // namespace

class TestKennelWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initGuiTest(); }

    void typedDataAreSaved() {
        Open o;
        QVERIFY(o.tk.messages.isEmpty());
        QVERIFY(o.window->kennelName->text().isEmpty());
        QVERIFY(!o.app.exists(kCriadero));  // opening creates nothing
        fill(o.window, QStringLiteral("Los Álamos"));
        const QString logo = o.picture(QStringLiteral("logo.bmp"), bitmapFile({120, 60}));
        o.tk.fileChoices.enqueue(logo);
        QTest::mouseClick(o.window->chooseLogoButton, Qt::LeftButton);
        QCOMPARE(o.window->logoPath(), logo);
        QCOMPARE(o.window->logoFile->text(), QDir::toNativeSeparators(logo));
        QTest::mouseClick(o.window->acceptButton, Qt::LeftButton);
        QVERIFY(o.tk.messages.isEmpty());
        QCOMPARE(o.app.readFile(kCriadero), record("Los Álamos", "Calle Real 5\r\n41001 Sevilla", logo));
        QVERIFY(o.returned());
        QVERIFY(o.principal->isEnabled());
    }

    void showsTheStoredDataAndTheLogo() {
        Open first(record("El Pinar", "Camino 1", "-"));
        QCOMPARE(first.window->kennelName->text(), QStringLiteral("El Pinar"));
        QCOMPARE(first.window->address->toPlainText(), QStringLiteral("Camino 1"));
        QVERIFY(first.window->logoFile->text().startsWith("Sin logo"));

        TempAppFolder other;
        const QString logo = other.path() + "/logo.gif";
        Open::writeFile(logo, gifFile({40, 20}));
        Open o(record("El Pinar", "Camino 1\r\nSevilla", logo));
        QCOMPARE(o.window->address->toPlainText(), QStringLiteral("Camino 1\nSevilla"));
        QCOMPARE(o.window->logoFile->text(), QDir::toNativeSeparators(logo));
        // The logo as it prints: the picture drawn inside the header's box, on white.
        o.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(o.window));
        const QImage shown = o.window->logoPreview->pixmap().toImage();
        QVERIFY(!shown.isNull());
        bool red = false, blue = false;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                red = red || (c.red() > 200 && c.blue() < 60);
                blue = blue || (c.blue() > 200 && c.red() < 60);
            }
        QVERIFY(red && blue);
        // A logo that is not where it was stored is said so, and the certificate goes without it.
        QVERIFY(QFile::remove(logo));
        Open gone(record("El Pinar", "Camino 1", logo));
        QVERIFY(gone.window->logoFile->text().contains("No se encuentra el logo"));
    }

    // A logo stored in the file is checked as one chosen is: a picture too
    // large to draw (a PNG of 20000 x 20000 points in a few hundred bytes)
    // or bytes of no picture are said when the window opens, shown in place
    // of the logo's path, and refused again when chosen.
    void storedLogoIsCheckedAsAChosenOne_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("refused");
        QTest::newRow("20000 x 20000 points")
            << hugePngFile() << "es una imagen demasiado grande para mostrarla (20000 × 20000 puntos)"
            << "La imagen elegida es demasiado grande para mostrarla (20000 × 20000 puntos). Elija una imagen más chica.";
        QTest::newRow("random bytes") << QByteArray("\x13\x37\xc0\xde no es una imagen")
                                      << "no es una imagen de formato válido"
                                      << "El archivo elegido no es de formato válido.";
    }
    void storedLogoIsCheckedAsAChosenOne() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, said);
        QFETCH(QString, refused);
        TempAppFolder pictures;
        const QString logo = pictures.path() + "/logo.png";
        Open::writeFile(logo, bytes);
        Open o(record("El Pinar", "Camino 1", logo));
        QCOMPARE(o.tk.messages.size(), 1);
        QVERIFY2(o.tk.messages[0].text.contains(said), qPrintable(o.tk.messages[0].text));
        QVERIFY(o.tk.messages[0].text.contains(logo));
        QCOMPARE(o.tk.messages[0].icon, MessageIcon::Error);
        QVERIFY(o.window->logoFile->text().contains(said));
        QCOMPARE(o.window->logoPath(), logo);  // kept in the data, to mend the file or choose another
        o.tk.fileChoices.enqueue(logo);
        QTest::mouseClick(o.window->chooseLogoButton, Qt::LeftButton);
        QCOMPARE(o.tk.messages.size(), 2);
        QCOMPARE(o.tk.messages[1].text, refused);
        QTest::mouseClick(o.window->backButton, Qt::LeftButton);
        QVERIFY(o.returned());
        QCOMPARE(o.app.readFile(kCriadero), record("El Pinar", "Camino 1", logo));
    }

    // A logo's path as the file holds it, however it reads (here like a
    // page's picture naming a FIFO): shown as written, in the note and its
    // tip, and nothing is read for it.
    void storedLogoPathIsShownAsWritten() {
        QTemporaryDir dir;
        GuardedFifo fifo(dir.filePath("tubo.png"), QByteArray("x"));
        const QString path = QStringLiteral("<img src=\"%1\">").arg(dir.filePath("tubo.png"));
        Open o(record("El Pinar", "Camino 1", path));
        (void)o.window->grab();  // laid out and drawn
        const QString note = QAccessible::queryAccessibleInterface(o.window->logoFile)->text(QAccessible::Name);
        QVERIFY2(note.contains("«" + path + "»"), qPrintable(note));
        QTextDocument tip;
        const QString tipText = o.window->logoFile->toolTip();
        if (Qt::mightBeRichText(tipText)) tip.setHtml(tipText);
        else tip.setPlainText(tipText);
        QCOMPARE(tip.toPlainText(), QDir::toNativeSeparators(path));
        QVERIFY(!fifo.fired());
    }

    // A logo in the user's own folder is shown from "~", as the desktop shows
    // such paths; the file keeps the whole path, and the tooltip shows it.
#ifdef Q_OS_WIN
    VELMORA_POSIX_ONLY_CASE(aLogoInTheUsersFolderIsShownFromHome, "\"~\" names the user's folder on the POSIX systems alone")
#else
    void aLogoInTheUsersFolderIsShownFromHome() {
        TempAppFolder home;
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        const auto restore = qScopeGuard([&] { qputenv("HOME", oldHome); });
        QVERIFY(QDir().mkpath(home.path() + "/Documentos/Criadero"));
        const QString logo = home.path() + "/Documentos/Criadero/logo.bmp";
        Open::writeFile(logo, bitmapFile({120, 60}));
        {
            Open o(record("El Pinar", "Camino 1", logo));
            QCOMPARE(o.window->logoFile->text(), QStringLiteral("~/Documentos/Criadero/logo.bmp"));
            QCOMPARE(o.window->logoFile->toolTip(), logo);
            QCOMPARE(o.window->logoPath(), logo);
            typeText(o.window->town, QStringLiteral(" del Aljarafe"));
            QTest::mouseClick(o.window->acceptButton, Qt::LeftButton);
            QCOMPARE(o.app.readFile(kCriadero), record("El Pinar", "Camino 1", logo).replace(
                                                     "Sevilla", cp1252(QStringLiteral("Sevilla del Aljarafe"))));
        }
    }
#endif

    // A file that is no picture: said, and the dialog again; removing the logo stores "-".
    void choosingAndRemovingTheLogo() {
        Open o(record("El Pinar", "Camino 1", "-"));
        const QString text = o.picture(QStringLiteral("nota.jpg"), "no es una imagen");
        const QString logo = o.picture(QStringLiteral("logo.jpg"), jpegFile({60, 60}));
        o.tk.fileChoices << text << logo;
        QTest::mouseClick(o.window->chooseLogoButton, Qt::LeftButton);
        QCOMPARE(o.tk.fileDialogs.size(), 2);
        QCOMPARE(o.tk.messages.size(), 1);
        QCOMPARE(o.tk.messages[0].text, QStringLiteral("El archivo elegido no es de formato válido."));
        QCOMPARE(o.window->logoPath(), logo);
        QVERIFY(o.window->removeLogoButton->isEnabled());
        QTest::mouseClick(o.window->removeLogoButton, Qt::LeftButton);
        QVERIFY(o.window->logoPath().isEmpty());
        QVERIFY(!o.window->removeLogoButton->isEnabled());
        QTest::mouseClick(o.window->acceptButton, Qt::LeftButton);
        QCOMPARE(o.app.readFile(kCriadero), record("El Pinar", "Camino 1", "-"));
    }

    // A damaged file is only shown: said once, nothing can be changed or
    // saved. Also one whose first bytes are garbage: its record marker gone,
    // it holds no record, and is not taken for a kennel without data.
    void damagedFileIsOnlyShown_data() {
        QTest::addColumn<QByteArray>("damaged");
        QTest::newRow("a count past the end") << record("El Pinar", "Camino 1", "-").replace(" 8 ", " 900 ");
        QTest::newRow("its first bytes garbage") << record("El Pinar", "Camino 1", "-").replace(0, 4, "\x1f\x8b\x08\x00");
        QTest::newRow("its marker mistyped") << record("El Pinar", "Camino 1", "-").replace(0, 2, "~-");
    }
    void damagedFileIsOnlyShown() {
        QFETCH(QByteArray, damaged);
        Open o(damaged);
        QCOMPARE(o.tk.messages.size(), 1);
        QVERIFY(o.tk.messages[0].text.contains("«Criadero.dat»") || o.tk.messages[0].text.contains("\"Criadero.dat\""));
        QVERIFY(o.tk.messages[0].text.contains("dañado"));
        QVERIFY(o.window->kennelName->isReadOnly());
        QVERIFY(o.window->address->isReadOnly());
        QVERIFY(!o.window->acceptButton->isEnabled());
        QVERIFY(!o.window->chooseLogoButton->isEnabled());
        QTest::keyClick(o.window->kennelName, Qt::Key_Return);  // Aceptar is the default button
        QTest::mouseClick(o.window->backButton, Qt::LeftButton);
        QCOMPARE(o.tk.messages.size(), 1);  // no question
        QVERIFY(o.returned());
        QCOMPARE(o.app.readFile(kCriadero), damaged);
    }

    // A data folder that cannot be written was told when the program
    // started: the window shows the data, says nothing more and takes no change.
    void readOnlyFolderIsOnlyShown() {
        TempAppFolder app;
        app.writeFile(kCriadero, record("El Pinar", "Camino 1", "-"));
        ScriptedToolkit tk(app.path());
        DataFolder folder = app.folder();
        folder.setReadOnly(IoResult::failure(IoResult::ReadOnlyFolder, app.dataFolder()));
        tk.setDataFolder(folder);
        KennelWindow window(tk);
        window.load();
        QVERIFY(tk.messages.isEmpty());
        QCOMPARE(window.kennelName->text(), QStringLiteral("El Pinar"));
        QVERIFY(window.kennelName->isReadOnly());
        QVERIFY(!window.acceptButton->isEnabled());
        QVERIFY(!window.removeLogoButton->isEnabled());
    }

    // Another program changed the file while the window was open: nothing is
    // written over it, the window says so and keeps what was typed; the
    // next "Aceptar" saves it over the file as it is now.
    void changedByAnotherProgram() {
        Open o(record("El Pinar", "Camino 1", "-"));
        o.window->kennelName->clear();
        typeText(o.window->kennelName, QStringLiteral("Los Olivos"));
        const QByteArray theirs = changeBehind(o.app, kCriadero, Outside::LineAdded);
        QTest::mouseClick(o.window->acceptButton, Qt::LeftButton);
        QCOMPARE(o.tk.messages.size(), 1);
        QVERIFY(o.tk.messages[0].text.contains("Otro programa cambió el archivo \"Criadero.dat\""));
        QCOMPARE(o.app.readFile(kCriadero), theirs);
        QVERIFY(!o.returned());
        QCOMPARE(o.window->kennelName->text(), QStringLiteral("Los Olivos"));
        QTest::mouseClick(o.window->acceptButton, Qt::LeftButton);
        QCOMPARE(o.app.readFile(kCriadero), record("Los Olivos", "Camino 1", "-"));
        QVERIFY(o.returned());
    }

    // "Volver" with changes not saved asks; "No" leaves the file as it was, "Sí" saves.
    void goingBackAsksAboutChanges_data() {
        QTest::addColumn<bool>("save");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void goingBackAsksAboutChanges() {
        QFETCH(bool, save);
        Open o(record("El Pinar", "Camino 1", "-"));
        QTest::mouseClick(o.window->backButton, Qt::LeftButton);  // nothing changed: no question
        QVERIFY(o.tk.messages.isEmpty());
        QVERIFY(o.returned());

        Open p(record("El Pinar", "Camino 1", "-"));
        typeText(p.window->phone, QStringLiteral(" 1"));
        p.tk.answers.enqueue(save ? MessageAnswer::Yes : MessageAnswer::No);
        p.window->close();  // the close box, as "Volver"
        QCOMPARE(p.tk.messages.size(), 1);
        QCOMPARE(p.tk.messages[0].text, QStringLiteral("Los datos del criadero cambiaron. ¿Desea guardarlos?"));
        QCOMPARE(p.tk.messages[0].buttons, MessageButtons::YesNo);
        QVERIFY(p.returned());
        QByteArray expected = record("El Pinar", "Camino 1", "-");
        if (save) expected.replace("954 000 000", "954 000 000 1");
        QCOMPARE(p.app.readFile(kCriadero), expected);
    }

    void windowCanBeResized() {
        Open o;
        QVERIFY(o.window->minimumSize() != o.window->maximumSize());
        QVERIFY(!(o.window->windowFlags() & Qt::MSWindowsFixedSizeDialogHint));
        QCOMPARE(o.window->windowTitle(), QStringLiteral("Datos del criadero"));
    }
};

QTEST_MAIN(TestKennelWindow)
#include "test_kennelwindow.moc"
