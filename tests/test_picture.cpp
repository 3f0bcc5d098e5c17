// A dog's picture: which files load (by their content, not their name), the
// choice in the register's file dialog, the thumbnail, and the preview window
// of the picture at its natural size while the mouse is held on the thumbnail.
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "dogs/foto.h"
#include "dogs/picture.h"
#include "tests/support/pictures.h"
#include "tests/support/register.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

bool near(QColor a, QColor b, int tolerance = 40) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

const QString kInvalid = QStringLiteral("El archivo elegido no es de formato válido.");

}  // namespace

class TestPicture : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initGuiTest(); }

    void picturesThatLoad_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("where");
        QTest::addColumn<QColor>("colour");
        const QColor red(255, 0, 0), blue(0, 0, 255);
        QTest::newRow("bitmap") << bitmapFile({80, 60}) << "perro.bmp" << QSize(80, 60) << QPoint(70, 30)
                                << blue;
        QTest::newRow("dib") << bitmapFile({80, 60}) << "perro.dib" << QSize(80, 60) << QPoint(10, 30) << red;
        QTest::newRow("gif") << gifFile({6, 4}) << "perro.gif" << QSize(6, 4) << QPoint(5, 3) << blue;
        QTest::newRow("gif left") << gifFile({6, 4}) << "perro.gif" << QSize(6, 4) << QPoint(0, 0) << red;
        QTest::newRow("jpeg") << jpegFile({80, 60}) << "perro.jpg" << QSize(80, 60) << QPoint(10, 30) << red;
        QTest::newRow("wmf") << wmfFile() << "dibujo.wmf" << QSize(80, 60) << QPoint(40, 30) << red;
        QTest::newRow("emf") << emfFile() << "dibujo.emf" << QSize(80, 60) << QPoint(40, 30)
                             << QColor(0, 0, 0);
        QTest::newRow("icon") << iconFile({32, 32}) << "icono.ico" << QSize(32, 32) << QPoint(30, 5) << blue;
        QTest::newRow("cursor") << cursorFile({32, 32}) << "flecha.cur" << QSize(32, 32) << QPoint(2, 5)
                                << red;
        // The content decides, whatever the name says.
        QTest::newRow("jpeg named gif")
            << jpegFile({80, 60}) << "perro.gif" << QSize(80, 60) << QPoint(70, 30) << blue;
        QTest::newRow("bitmap without extension")
            << bitmapFile({8, 8}) << "perro" << QSize(8, 8) << QPoint(1, 1) << red;
    }
    void picturesThatLoad() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, fileName);
        QFETCH(QSize, size);
        QFETCH(QPoint, where);
        QFETCH(QColor, colour);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        writeBytes(path, bytes);
        const std::optional<QImage> picture = loadPicture(path);
        QVERIFY(picture);
        QCOMPARE(picture->size(), size);
        const QColor seen = picture->pixelColor(where);
        QVERIFY2(near(seen, colour), qPrintable(seen.name(QColor::HexArgb)));
    }

    void contentKinds_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::newRow("bitmap") << bitmapFile() << int(PictureFormat::Bitmap);
        QTest::newRow("gif") << gifFile() << int(PictureFormat::Gif);
        QTest::newRow("jpeg") << jpegFile() << int(PictureFormat::Jpeg);
        QTest::newRow("wmf") << wmfFile() << int(PictureFormat::Wmf);
        QTest::newRow("wmf without placeable header") << wmfFile().mid(22) << int(PictureFormat::Wmf);
        QTest::newRow("emf") << emfFile() << int(PictureFormat::Emf);
        QTest::newRow("icon") << iconFile() << int(PictureFormat::Icon);
        QTest::newRow("cursor") << cursorFile() << int(PictureFormat::Cursor);
    }
    void contentKinds() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        const std::optional<PictureFormat> found = detectPictureFormat(bytes);
        QVERIFY(found);
        QCOMPARE(int(*found), kind);
    }

    void filesRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("text") << QByteArray("Hola, esto no es una foto.\r\n") << "notas.txt";
        QTest::newRow("text named jpg") << QByteArray("Hola, esto no es una foto.\r\n") << "foto.jpg";
        QTest::newRow("text named bmp starting BM")
            << QByteArray("BMW del criador, 1990, rojo, con papeles\r\n") << "auto.bmp";
        QTest::newRow("empty file") << QByteArray() << "vacio.gif";
        // Qt reads these, but they are not picture kinds the register takes.
        QTest::newRow("png") << pngFile() << "foto.png";
        QTest::newRow("png named bmp") << pngFile() << "foto.bmp";
        QTest::newRow("svg") << QByteArray(
                                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                                    "<rect width=\"10\" height=\"10\"/></svg>")
                             << "dibujo.svg";
        // Damaged pictures of the right kinds.
        QTest::newRow("jpeg cut short") << jpegFile().left(20) << "foto.jpg";
        QTest::newRow("gif header only") << gifFile().left(13) << "foto.gif";
        QTest::newRow("bitmap header only") << bitmapFile().left(30) << "foto.bmp";
        QTest::newRow("wmf cut short") << wmfFile().left(40) << "dibujo.wmf";
        QTest::newRow("emf cut short") << emfFile().left(100) << "dibujo.emf";
        QTest::newRow("emf without end record") << emfFile().left(emfFile().size() - 20) << "dibujo.emf";
    }
    void filesRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, fileName);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        writeBytes(path, bytes);
        QVERIFY(!loadPicture(path));
    }

    void pathsRefused() {
        QTemporaryDir dir;
        QVERIFY(!loadPicture(dir.filePath("no-existe.jpg")));
        QVERIFY(!loadPicture(dir.path()));  // a folder
        QVERIFY(!loadPicture(QString()));
        QVERIFY(!loadPicture(QStringLiteral("-")));
    }

    // The dialog's filters, the first one selected (first in the list).
    void dialogFilters() {
        OpenRegister r;
        r.perros->Command2->click();
        r.perros->Command6->click();
        QCOMPARE(r.tk.fileDialogs.size(), 1);
        QStringList shown;
        for (const FileFilter& f : r.tk.fileDialogs[0]) shown << f.description + " | " + f.patterns;
        QCOMPARE(shown,
                 (QStringList{
                     "Todos los archivos de imágenes | *.bmp;*.dib;*.gif;*.jpg;*.wmf;*.emf;*.ico;*.cur",
                     "Mapas de bits (*.bmp;*.dib) | *.bmp;*.dib",
                     "Imágenes GIF (*.gif) | *.gif",
                     "Imágenes JPEG (*.jpg) | *.jpg",
                     "Metarchivos (*.wmf;*.emf) | *.wmf;*.emf",
                     "Iconos (*.ico;*.cur) | *.ico;*.cur",
                     "Todos los archivos (*.*) | *.*",
                 }));
        // Cancelled at once: nothing changes.
        QCOMPARE(r.perros->formPhoto, QStringLiteral("-"));
        QVERIFY(!r.perros->Image1->hasPicture());
        QVERIFY(r.tk.messages.isEmpty());
    }

    // A JPEG chosen for a new dog shows stretched in the thumbnail; the accept
    // stores its full path; after a restart the dog shows the same picture.
    void chosenJpegIsStoredAndShownAgain() {
        OpenRegister r;
        QTemporaryDir pictures;
        const QString path = pictures.filePath("Rex en la playa.JPG");
        writeBytes(path, jpegFile({80, 60}));
        Perros* p = r.perros;
        p->Command2->click();
        typeDog(p, {"rex", "t1", "7/3/83", "ana", "luis", "calle 5", "no", "no", "ok", "no"});
        r.tk.fileChoices.enqueue(path);
        p->Command6->click();
        QCOMPARE(p->formPhoto, path);
        QVERIFY(p->Image1->hasPicture());
        QVERIFY(p->Image1->hasScaledContents());
        QCOMPARE(p->Image1->pixmap().size(), p->Image1->contentsRect().size());  // stretched to the box
        QVERIFY(p->Image1->frameShape() == QFrame::Box && p->Image1->lineWidth() == 1);
        const QImage thumb = p->Image1->pixmap().toImage();
        QVERIFY(near(thumb.pixelColor(5, thumb.height() / 2), Qt::red));
        QVERIFY(near(thumb.pixelColor(thumb.width() - 5, thumb.height() / 2), Qt::blue));

        p->Command1->click();
        QVERIFY(r.dogsFile().endsWith(("\r\n" + path + "\r\n").toUtf8()));
        QVERIFY(!p->Image1->hasPicture());  // the form is reset

        r.restart();
        clickRow(r.perros, 0);
        QCOMPARE(r.perros->formPhoto, path);
        QVERIFY(r.perros->Image1->hasPicture());
        QVERIFY(r.tk.messages.isEmpty());
    }

    // A refused file gives the message and the dialog again; a bitmap then shows.
    void invalidChoiceThenBitmap() {
        OpenRegister r;
        QTemporaryDir pictures;
        const QString text = pictures.filePath("notas.txt");
        const QString bitmap = pictures.filePath("perro.bmp");
        writeBytes(text, "no es una foto\r\n");
        writeBytes(bitmap, bitmapFile({40, 30}));
        r.perros->Command2->click();
        r.tk.fileChoices.enqueue(text);
        r.tk.fileChoices.enqueue(bitmap);
        r.perros->Command6->click();
        QCOMPARE(r.tk.fileDialogs.size(), 2);
        QCOMPARE(r.tk.messages.size(), 1);
        QCOMPARE(r.tk.messages[0].text, kInvalid);
        QCOMPARE(r.tk.messages[0].icon, MessageIcon::Error);
        QCOMPARE(r.tk.messages[0].buttons, MessageButtons::Ok);
        QCOMPARE(r.perros->formPhoto, bitmap);
        QVERIFY(r.perros->Image1->hasPicture());
    }

    // A picture whose path the file cannot hold (characters outside the code
    // page, a line break in a name) is refused at once, like an unreadable
    // one, and the dialog shows again.
    void pathThatCannotBeStored_data() {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("outside the code page") << QStringLiteral("perro 犬.jpg");
        QTest::newRow("line break") << QStringLiteral("perro\nrex.jpg");
    }
    void pathThatCannotBeStored() {
        QFETCH(QString, fileName);
        QTemporaryDir pictures;
        const QString odd = pictures.filePath(fileName);
        const QString plain = pictures.filePath("perro.jpg");
        writeBytes(odd, jpegFile());
        writeBytes(plain, jpegFile());
        QVERIFY(loadPicture(odd));  // a good picture, only its name is the trouble
        OpenRegister r;
        Perros* p = r.perros;
        p->Command2->click();
        typeDog(p, {"rex", "t1", "07/03/83", "ana", "luis", "calle 5", "no", "no", "ok", "no"});
        r.tk.fileChoices.enqueue(odd);
        r.tk.fileChoices.enqueue(plain);
        p->Command6->click();
        QCOMPARE(r.tk.fileDialogs.size(), 2);
        QCOMPARE(r.tk.messages.size(), 1);
        QVERIFY(r.tk.messages[0].text.contains("no se pueden guardar"));
        QCOMPARE(r.tk.messages[0].icon, MessageIcon::Error);
        QCOMPARE(p->formPhoto, plain);
        p->Command1->click();
        QCOMPARE(r.principal->dogs().dogAt(1).photoPath, plain);
        QVERIFY(r.dogsFile().endsWith(("\r\n" + plain + "\r\n").toUtf8()));
    }

    // After a refused file and a cancel the thumbnail keeps the earlier
    // picture, but the accept stores the dog without one.
    void invalidChoiceThenCancel_data() {
        QTest::addColumn<bool>("newDog");
        QTest::newRow("new dog") << true;
        QTest::newRow("dog shown") << false;
    }
    void invalidChoiceThenCancel() {
        QFETCH(bool, newDog);
        QTemporaryDir pictures;
        const QString jpeg = pictures.filePath("rex.jpg");
        const QString text = pictures.filePath("rex.txt");
        writeBytes(jpeg, jpegFile());
        writeBytes(text, "texto");
        OpenRegister r(newDog ? QByteArray() : dogRecordBytes("REX", jpeg));
        Perros* p = r.perros;
        if (newDog) {
            p->Command2->click();
            typeDog(p, {"rex", "t1", "07/03/83", "ana", "luis", "calle 5", "no", "no", "ok", "no"});
            r.tk.fileChoices.enqueue(jpeg);
            p->Command6->click();
        } else {
            clickRow(p, 0);
        }
        QVERIFY(p->Image1->hasPicture());
        r.tk.fileChoices.enqueue(text);
        r.tk.fileChoices.enqueue(std::nullopt);
        p->Command6->click();
        QCOMPARE(r.tk.messages.size(), 1);
        QCOMPARE(r.tk.messages[0].text, kInvalid);
        QVERIFY(p->Image1->hasPicture());
        QCOMPARE(p->formPhoto, QString());
        p->Command1->click();
        QCOMPARE(
            r.dogsFile(),
            cp1252(
                "~~\r\nREX\r\nTrue\r\nT1\r\n07/03/83\r\nANA\r\nLUIS\r\nCALLE 5\r\n 2 \r\nNO\r\n 2 \r\nNO\r\n"
                " 2 \r\nOK\r\n 2 \r\nNO\r\n-\r\n"));
    }

    // A picture chosen for a new dog that is gone when the dog is accepted:
    // the accept stops without a word and the form keeps what was typed.
    void newDogPictureGoneBeforeAccept() {
        OpenRegister r;
        QTemporaryDir pictures;
        const QString jpeg = pictures.filePath("rex.jpg");
        writeBytes(jpeg, jpegFile());
        Perros* p = r.perros;
        p->Command2->click();
        typeDog(p, {"rex", "t1", "07/03/83", "ana", "luis", "calle 5", "no", "no", "ok", "no"});
        r.tk.fileChoices.enqueue(jpeg);
        p->Command6->click();
        QVERIFY(QFile::remove(jpeg));
        p->Command1->click();
        QVERIFY(r.tk.messages.isEmpty());
        QCOMPARE(r.dogsFile(), QByteArray());
        QCOMPARE(r.principal->dogs().dogCount(), 0);
        QCOMPARE(boxText(p->Text1), QStringLiteral("rex"));
        QVERIFY(p->Text1->isEnabled());
        QVERIFY(p->Command1->isEnabled());
        QCOMPARE(p->formPhoto, jpeg);
        // Choosing no picture (a refused file, then cancel) lets the dog in.
        r.tk.fileChoices.enqueue(pictures.path());
        r.tk.fileChoices.enqueue(std::nullopt);
        p->Command6->click();
        p->Command1->click();
        QCOMPARE(r.principal->dogs().dogCount(), 1);
        QCOMPARE(r.principal->dogs().dogAt(1).photoPath, QStringLiteral("-"));
    }

    // A stored picture that cannot be loaded any more: empty thumbnail, empty
    // preview, no message, and its path stays the dog's.
    void storedPictureUnreadable_data() {
        QTest::addColumn<bool>("fileExists");
        QTest::newRow("moved away") << false;
        QTest::newRow("damaged") << true;
    }
    void storedPictureUnreadable() {
        QFETCH(bool, fileExists);
        QTemporaryDir pictures;
        const QString path = pictures.filePath("rex.jpg");
        if (fileExists) writeBytes(path, jpegFile().left(30));
        const QByteArray file = dogRecordBytes("REX", path);
        OpenRegister r(file);
        Perros* p = r.perros;
        clickRow(p, 0);
        QCOMPARE(p->selectedDog, std::optional<int>(1));
        QVERIFY(!p->Image1->hasPicture());
        QCOMPARE(p->formPhoto, path);
        QTest::mousePress(p->Image1, Qt::LeftButton);
        QVERIFY(Foto::instance().isVisible());
        QVERIFY(Foto::instance().Picture1->pixmap().isNull());
        QTest::mouseRelease(p->Image1, Qt::LeftButton);
        QVERIFY(!Foto::instance().isVisible());
        p->Command1->click();  // accepted unchanged: the path is kept
        QCOMPARE(r.dogsFile(), file);
        QVERIFY(r.tk.messages.isEmpty());
    }

    // The preview: a borderless window of the stored picture's natural size
    // while the button is held, hidden on release.
    void previewAtNaturalSize_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("button");
        QTest::newRow("jpeg 80x60") << jpegFile({80, 60}) << QSize(80, 60) << int(Qt::LeftButton);
        QTest::newRow("bitmap 800x600, right button")
            << bitmapFile({800, 600}) << QSize(800, 600) << int(Qt::RightButton);
        QTest::newRow("metafile") << wmfFile() << QSize(80, 60) << int(Qt::LeftButton);
    }
    void previewAtNaturalSize() {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        QFETCH(int, button);
        QTemporaryDir pictures;
        const QString path = pictures.filePath("foto");
        writeBytes(path, bytes);
        OpenRegister r(dogRecordBytes("REX", path));
        Perros* p = r.perros;
        clickRow(p, 0);
        QTest::mousePress(p->Image1, Qt::MouseButton(button));
        Foto& foto = Foto::instance();
        QVERIFY(foto.isVisible());
        QCOMPARE(foto.size(), size);
        QCOMPARE(foto.Picture1->geometry(), QRect(QPoint(0, 0), size));
        QCOMPARE(foto.Picture1->pixmap().size(), size);
        QVERIFY(foto.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(foto.windowType(), Qt::Tool);
        QVERIFY(!foto.isActiveWindow());
        // Released away from the thumbnail: hidden all the same.
        QTest::mouseRelease(p->Image1, Qt::MouseButton(button), {}, QPoint(-200, -200));
        QVERIFY(!foto.isVisible());
        QCOMPARE(&Foto::instance(), &foto);  // built once and kept
        QVERIFY(r.tk.messages.isEmpty());
    }

    // A picture chosen but not yet accepted shows in the thumbnail, while the
    // preview still shows the stored one.
    void previewShowsTheStoredPicture() {
        QTemporaryDir pictures;
        const QString stored = pictures.filePath("guardada.jpg");
        const QString chosen = pictures.filePath("nueva.bmp");
        writeBytes(stored, jpegFile({80, 60}));
        writeBytes(chosen, bitmapFile({120, 90}));
        OpenRegister r(dogRecordBytes("REX", stored));
        Perros* p = r.perros;
        clickRow(p, 0);
        r.tk.fileChoices.enqueue(chosen);
        p->Command6->click();
        QCOMPARE(p->formPhoto, chosen);
        QTest::mousePress(p->Image1, Qt::LeftButton);
        QCOMPARE(Foto::instance().size(), QSize(80, 60));
        QTest::mouseRelease(p->Image1, Qt::LeftButton);
        QVERIFY(!Foto::instance().isVisible());
    }

    // A shown dog without a picture: an empty preview while the button is held.
    void previewOfADogWithoutPicture() {
        OpenRegister r(dogRecordBytes("REX"));
        Perros* p = r.perros;
        clickRow(p, 0);
        QTest::mousePress(p->Image1, Qt::LeftButton);
        QVERIFY(Foto::instance().isVisible());
        QVERIFY(Foto::instance().Picture1->pixmap().isNull());
        QTest::mouseRelease(p->Image1, Qt::LeftButton);
        QVERIFY(!Foto::instance().isVisible());
    }

    // While a new dog is typed there is nothing stored to preview: nothing shows.
    void pressWhileANewDogIsTyped() {
        QTemporaryDir pictures;
        const QString jpeg = pictures.filePath("rex.jpg");
        writeBytes(jpeg, jpegFile());
        OpenRegister r(dogRecordBytes("LAIKA", jpeg));
        Perros* p = r.perros;
        p->Command2->click();
        r.tk.fileChoices.enqueue(jpeg);
        p->Command6->click();
        QTest::mousePress(p->Image1, Qt::LeftButton);
        QVERIFY(!Foto::isLoaded() || !Foto::instance().isVisible());
        QTest::mouseRelease(p->Image1, Qt::LeftButton);
        QVERIFY(!Foto::isLoaded() || !Foto::instance().isVisible());
        QVERIFY(r.tk.messages.isEmpty());
    }

    // Data brought from another computer keep picture paths that do not exist
    // here; the picture is found by its file name among the data, letter case
    // ignored, and the stored path is kept as it was.
    void pictureFoundByNameAmongTheData_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("placed");  // where the picture was put, inside the data folder
        QTest::addColumn<bool>("found");
        QTest::newRow("Windows path, Fotos") << "C:\\Criadero\\Fotos\\REX.JPG" << "Fotos/rex.jpg" << true;
        QTest::newRow("other computer's folder, beside the data") << "/home/otra/fotos/rex.jpg" << "rex.jpg" << true;
        QTest::newRow("not brought along") << "C:\\Criadero\\Fotos\\toby.jpg" << "Fotos/rex.jpg" << false;
    }
    void pictureFoundByNameAmongTheData() {
        QFETCH(QString, stored);
        QFETCH(QString, placed);
        QFETCH(bool, found);
        const QByteArray record = dogRecordBytes("REX", stored);
        OpenRegister r(record);
        QDir(r.app.dataFolder()).mkpath("Fotos");
        writeBytes(r.app.dataFolder() + u'/' + placed, jpegFile());
        clickRow(r.perros, 0);
        QCOMPARE(r.perros->Image1->hasPicture(), found);
        QCOMPARE(r.perros->formPhoto, stored);
        r.perros->Command1->click();  // accepted unchanged: the stored path stays
        QCOMPARE(r.dogsFile(), record);
    }

};

QTEST_MAIN(TestPicture)
#include "test_picture.moc"
