// A dog's picture: which files load (by their content, not their name; only
// regular files, and no more of them than the cap), the choice in the
// register's file dialog, the thumbnail drawn at its box's size, phone photos
// of many megapixels, the camera's orientation, and the preview window of the
// picture at its natural size, or scaled down to fit the screen, while the
// mouse is held on the thumbnail.
#include <QtGlobal>
#ifdef Q_OS_WIN
#include <windows.h>
#undef near  // an old keyword that windows.h defines away
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/posixonly.h"
#include "dogs/foto.h"
#include "dogs/picture.h"
#include "services/sharedlibrary.h"
#include "tests/support/guardedfifo.h"
#include "tests/support/heicfile.h"
#include "tests/support/pictures.h"
#include "tests/support/register.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

bool near(QColor a, QColor b, int tolerance = 40) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

const QString kInvalid = QStringLiteral(
    "El archivo elegido no es de formato válido. Se pueden elegir fotos e imágenes JPEG, PNG, WebP, HEIC o "
    "HEIF, GIF, mapas de bits BMP o DIB, metarchivos WMF o EMF, e iconos o cursores ICO o CUR.");

// A picture file as another program wrote it (tests/fixtures/pictures/make).
QByteArray fixtureFile(const char* name) {
    QFile file(QStringLiteral(VELMORA_PICTURE_FIXTURES "/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) qFatal("no fixture %s", name);
    return file.readAll();
}

// The file's first box with every brand of the HEIC family named another.
QByteArray withBrandsReplaced(QByteArray heic, const QByteArray& brand) {
    const qsizetype end = qFromBigEndian<quint32>(heic.constData());
    for (qsizetype at = 8; at + 4 <= end; at += 4)
        if (heic.mid(at, 4) == "heic" || heic.mid(at, 4) == "mif1" || heic.mid(at, 4) == "miaf")
            heic.replace(at, 4, brand);
    return heic;
}

// The bytes this process has read from files so far (Linux counts them in
// /proc/self/io).
#ifdef Q_OS_WIN
qint64 bytesReadSoFar() {
    IO_COUNTERS counters{};
    if (!GetProcessIoCounters(GetCurrentProcess(), &counters)) qFatal("no I/O counters");
    return qint64(counters.ReadTransferCount);
}
#else
qint64 bytesReadSoFar() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) qFatal("no /proc/self/io");
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    qFatal("no rchar in /proc/self/io");
}
#endif

// The kinds of path that are not regular files: made in the folder when
// needed. The FIFO's guard is returned to be kept while the path is used.
QString specialPath(const QString& kind, const QTemporaryDir& dir, std::unique_ptr<GuardedFifo>& fifo) {
#ifndef Q_OS_WIN
    if (kind == u"fifo") {
        const QString path = dir.filePath(QStringLiteral("tubo.jpg"));
        fifo = std::make_unique<GuardedFifo>(path, jpegFile({40, 30}));
        return path;
    }
#endif
    if (kind == u"folder") {
        const QString path = dir.filePath(QStringLiteral("carpeta.jpg"));
        QDir().mkdir(path);
        return path;
    }
    return kind;  // a device by its path
}

void addSpecialPaths() {
    QTest::addColumn<QString>("kind");
#ifdef Q_OS_WIN
    QTest::newRow("NUL") << "NUL";
    QTest::newRow("//./NUL") << "//./NUL";
    QTest::newRow("CON") << "CON";
#else
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("/dev/zero") << "/dev/zero";
    QTest::newRow("/dev/null") << "/dev/null";
#endif
    QTest::newRow("folder") << "folder";
}

// The colours at the four corners (inset a little), top left first, clockwise.
QList<QColor> corners(const QImage& image) {
    const int dx = std::max(1, image.width() / 8);
    const int dy = std::max(1, image.height() / 8);
    const int right = image.width() - 1 - dx;
    const int bottom = image.height() - 1 - dy;
    return {image.pixelColor(dx, dy), image.pixelColor(right, dy), image.pixelColor(right, bottom),
            image.pixelColor(dx, bottom)};
}

bool nearAll(const QList<QColor>& seen, const QList<QColor>& expected) {
    if (seen.size() != expected.size()) return false;
    for (qsizetype i = 0; i < seen.size(); ++i)
        if (!near(seen[i], expected[i], 60)) return false;
    return true;
}

QString names(const QList<QColor>& colours) {
    QStringList out;
    for (const QColor& c : colours) out << c.name();
    return out.join(u' ');
}

QSize availableArea() { return QGuiApplication::primaryScreen()->availableGeometry().size(); }

// Whether the shown size is the natural one made to fit the area: inside it,
// touching it on one side, and of the same proportions to within a pixel.
bool fittedKeepingProportions(QSize shown, QSize natural, QSize area) {
    if (shown.width() > area.width() || shown.height() > area.height()) return false;
    if (shown.width() != area.width() && shown.height() != area.height()) return false;
    const qint64 cross = qint64(shown.width()) * natural.height() - qint64(shown.height()) * natural.width();
    return std::abs(cross) <= std::max(natural.width(), natural.height());
}

// The eight orientations a camera writes (Exif's, which HEIC files hold as
// their picture's rotation and mirroring), for quarteredImage(): whether the
// picture is shown with its sides swapped, and the colours then at its
// corners, top left first, clockwise.
void addOrientations() {
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("sideways");
    QTest::addColumn<QList<QColor>>("expected");
    const QColor red(Qt::red), blue(Qt::blue), green(Qt::green), yellow(Qt::yellow);
    QTest::newRow("1: as stored") << 1 << false << QList<QColor>{red, blue, yellow, green};
    QTest::newRow("2: mirrored") << 2 << false << QList<QColor>{blue, red, green, yellow};
    QTest::newRow("3: upside down") << 3 << false << QList<QColor>{yellow, green, red, blue};
    QTest::newRow("4: mirrored upside down") << 4 << false << QList<QColor>{green, yellow, blue, red};
    QTest::newRow("5: turned right, mirrored") << 5 << true << QList<QColor>{red, green, yellow, blue};
    QTest::newRow("6: turned right") << 6 << true << QList<QColor>{green, red, blue, yellow};
    QTest::newRow("7: turned left, mirrored") << 7 << true << QList<QColor>{yellow, blue, red, green};
    QTest::newRow("8: turned left") << 8 << true << QList<QColor>{blue, yellow, green, red};
}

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
#ifndef Q_OS_WIN  // metafiles are not shown there (pictureLibraryMissing)
        QTest::newRow("wmf") << wmfFile() << "dibujo.wmf" << QSize(80, 60) << QPoint(40, 30) << red;
        QTest::newRow("emf") << emfFile() << "dibujo.emf" << QSize(80, 60) << QPoint(40, 30)
                             << QColor(0, 0, 0);
        QTest::newRow("emf with a description")
            << emfWithDescription(QStringLiteral("Velmora\u0000Perro\u0000\u0000")) << "dibujo.emf"
            << QSize(80, 60) << QPoint(40, 30) << QColor(0, 0, 0);
#endif
        QTest::newRow("icon") << iconFile({32, 32}) << "icono.ico" << QSize(32, 32) << QPoint(30, 5) << blue;
        QTest::newRow("cursor") << cursorFile({32, 32}) << "flecha.cur" << QSize(32, 32) << QPoint(2, 5)
                                << red;
        // As phones and the web give them, written by other programs.
        QTest::newRow("jpeg named .jpeg")
            << jpegFile({80, 60}) << "perro.jpeg" << QSize(80, 60) << QPoint(10, 30) << red;
        QTest::newRow("png") << pngFile({80, 60}) << "perro.png" << QSize(80, 60) << QPoint(70, 30) << blue;
        // Cut after its picture, inside a chunk that claims two gigabytes.
        QTest::newRow("png cut in a text chunk after its picture")
            << pngFile({80, 60}).chopped(12) + QByteArray("\x76\0\0\x25tEXtComment\0Vel", 19) << "perro.png"
            << QSize(80, 60) << QPoint(70, 30) << blue;
        QTest::newRow("png by ImageMagick")
            << fixtureFile("perro.png") << "perro.png" << QSize(80, 60) << QPoint(10, 30) << red;
        QTest::newRow("webp by cwebp")
            << fixtureFile("perro.webp") << "perro.webp" << QSize(80, 60) << QPoint(70, 30) << blue;
        QTest::newRow("webp by Qt") << encodedWithQt(twoColourImage({80, 60}), "WEBP") << "perro.webp"
                                    << QSize(80, 60) << QPoint(10, 30) << red;
        QTest::newRow("heic by heif-enc")
            << fixtureFile("perro.heic") << "IMG_0001.HEIC" << QSize(80, 60) << QPoint(70, 30) << blue;
        QTest::newRow("heic by heif-enc, with its small copy")
            << fixtureFile("perro-con-miniatura.heic") << "IMG_0002.HEIC" << QSize(80, 60) << QPoint(10, 30)
            << red;
#ifndef Q_OS_WIN  // no HEIC encoder in the Windows build
        QTest::newRow("heif by libheif")
            << heicFile(twoColourImage({96, 64})) << "perro.heif" << QSize(96, 64) << QPoint(80, 30) << blue;
#endif
        // The content decides, whatever the name says.
        QTest::newRow("heic named jpg")
            << fixtureFile("perro.heic") << "perro.jpg" << QSize(80, 60) << QPoint(10, 30) << red;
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
        QTest::newRow("png") << pngFile() << int(PictureFormat::Png);
        QTest::newRow("webp") << fixtureFile("perro.webp") << int(PictureFormat::Webp);
        QTest::newRow("heic") << fixtureFile("perro.heic") << int(PictureFormat::Heic);
#ifndef Q_OS_WIN  // no HEIC encoder in the Windows build
        QTest::newRow("heif, mif1 first") << heicFile(twoColourImage({64, 48})) << int(PictureFormat::Heic);
#endif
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
        // Qt or libheif read these, but they are not picture kinds the register takes.
        // (Where Qt writes no TIFF, as in the Windows build, there is none to refuse.)
        if (QImageWriter::supportedImageFormats().contains("tiff"))
            QTest::newRow("tiff") << encodedWithQt(twoColourImage({80, 60}), "TIFF") << "foto.tif";
        QTest::newRow("avif brands") << withBrandsReplaced(fixtureFile("perro.heic"), "avif") << "foto.avif";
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
        QTest::newRow("png cut short") << pngFile().left(40) << "foto.png";
        QTest::newRow("png header only") << pngFile().left(33) << "foto.png";
        QTest::newRow("png cut in a text chunk of two gigabytes before its picture")
            << pngFile().left(33) + QByteArray("\x76\0\0\x25tEXtComment\0Vel", 19) + pngFile().mid(33, 60)
            << "foto.png";
        QTest::newRow("webp cut short") << fixtureFile("perro.webp").left(40) << "foto.webp";
        QTest::newRow("webp header only") << fixtureFile("perro.webp").left(16) << "foto.webp";
        QTest::newRow("heic box only") << fixtureFile("perro.heic").left(40) << "foto.heic";
        QTest::newRow("heic cut short") << fixtureFile("perro.heic").left(300) << "foto.heic";
        QTest::newRow("heic without its last bytes") << fixtureFile("perro.heic").chopped(100) << "foto.heic";

        // A header whose largest record is larger than the file (libwmf would
        // allocate what it says), a record running past the end.
        QByteArray hugeRecord = wmfFile();
        hugeRecord.replace(22 + 12, 4, QByteArray("\xFF\xFF\xFF\x7F", 4));
        QTest::newRow("wmf claiming a record of 4 GB") << hugeRecord << "dibujo.wmf";
        QByteArray longRecord = wmfFile();
        longRecord.replace(22 + 18, 4, QByteArray("\x00\x01\x00\x00", 4));
        QTest::newRow("wmf record past the end") << longRecord << "dibujo.wmf";
        // 28 bytes that claim a screen of 65286 × 768 pixels: Qt's reader would
        // need 200 MB to decode them, more than its limit.
        QTest::newRow("gif claiming a huge screen")
            << QByteArray("GIF89a\x06\xFF\x00\x03\x00\x00\xFF,\x00\x00\xD8\xFF\x01\x00\x00\x00\x00\xFAGG);",
                          28)
            << "dibujo.gif";
        // A description said to lie past the header record (libemf2svg would
        // read it wherever it is said to be), or to run past its end.
        QByteArray farDescription = emfWithDescription(QStringLiteral("Velmora\u0000Perro\u0000\u0000"));
        qToLittleEndian(quint32(200), farDescription.data() + 64);
        QTest::newRow("emf description past its header") << farDescription << "dibujo.emf";
        // Its first text ends with the file: libemf2svg then reads past the
        // end (the sanitizer build sees it).
        QByteArray descriptionAtTheEnd = emfFile();
        qToLittleEndian(quint32(descriptionAtTheEnd.size() - 2), descriptionAtTheEnd.data() + 64);
        QTest::newRow("emf description at the end of the file") << descriptionAtTheEnd << "dibujo.emf";
        QByteArray longDescription = emfWithDescription(QStringLiteral("Velmora\u0000Perro\u0000\u0000"));
        qToLittleEndian(quint32(400), longDescription.data() + 60);
        QTest::newRow("emf description longer than its header") << longDescription << "dibujo.emf";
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
        QCOMPARE(
            shown,
            (QStringList{
                "Todos los archivos de imágenes | "
                "*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.jpe;*.wmf;*.emf;*.ico;*.cur;*.heic;*.heif;*.png;*.webp",
                "Mapas de bits (*.bmp;*.dib) | *.bmp;*.dib",
                "Imágenes GIF (*.gif) | *.gif",
                "Imágenes JPEG (*.jpg) | *.jpg;*.jpeg;*.jpe",
                "Metarchivos (*.wmf;*.emf) | *.wmf;*.emf",
                "Iconos (*.ico;*.cur) | *.ico;*.cur",
                "Fotos de teléfono y de Internet (*.heic;*.heif;*.png;*.webp) | *.heic;*.heif;*.png;*.webp",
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
#ifndef Q_OS_WIN  // Windows allows no line break in a file's name
        QTest::newRow("line break") << QStringLiteral("perro\nrex.jpg");
#endif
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
#ifndef Q_OS_WIN  // metafiles are not shown there
        QTest::newRow("metafile") << wmfFile() << QSize(80, 60) << int(Qt::LeftButton);
#endif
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

    // Only regular files are read: a FIFO, a device or a folder is refused at
    // once (a FIFO would otherwise wait for a writer for ever, /dev/zero
    // never ends).
    void specialFilesRefused_data() { addSpecialPaths(); }
    void specialFilesRefused() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        std::unique_ptr<GuardedFifo> fifo;
        const QString path = specialPath(kind, dir, fifo);
        QVERIFY(!readPictureFile(path));
        QVERIFY(!Picture::fromFile(path));
        QVERIFY(!loadPicture(path));
        QVERIFY(!loadPicture(path, {40, 30}));
        if (fifo) QVERIFY(!fifo->fired());
    }

    // The limit counts the bytes actually read, whatever size the file reports.
    void readUpToTheLimit_data() {
        QTest::addColumn<int>("fileSize");
        QTest::addColumn<bool>("read");
        QTest::newRow("empty") << 0 << true;
        QTest::newRow("one byte short of the limit") << 99 << true;
        QTest::newRow("at the limit") << 100 << true;
        QTest::newRow("one byte over") << 101 << false;
        QTest::newRow("far over") << 70000 << false;
    }
    void readUpToTheLimit() {
        QFETCH(int, fileSize);
        QFETCH(bool, read);
        QTemporaryDir dir;
        const QString path = dir.filePath("datos");
        QByteArray bytes(fileSize, '\0');
        for (int i = 0; i < fileSize; ++i) bytes[i] = char(i * 7);
        writeBytes(path, bytes);
        const std::optional<QByteArray> got = readPictureFile(path, 100);
        QCOMPARE(bool(got), read);
        if (got) QCOMPARE(*got, bytes);
    }

    // Files of /proc report a size of 0 but are not empty: the bytes read are
    // counted, not the size reported.
    void reportedSizeIsNotTrusted() {
        const QString status = QStringLiteral("/proc/self/status");
        QCOMPARE(QFileInfo(status).size(), qint64(0));
        const std::optional<QByteArray> whole = readPictureFile(status);
        QVERIFY(whole);
        QVERIFY(whole->startsWith("Name:"));
        QVERIFY(whole->size() > 64);
        QVERIFY(!readPictureFile(status, 64));
    }

    // A file larger than the cap is refused before it is read.
    void fileOverTheCapIsNotRead() {
        QTemporaryDir dir;
        const QString path = dir.filePath("enorme.jpg");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(jpegFile()) > 0);
        QVERIFY(file.resize(kLargestPictureFile + 1));  // the rest is a hole, no disk used
        file.close();
        const qint64 before = bytesReadSoFar();
        QVERIFY(!readPictureFile(path));
        QVERIFY(!loadPicture(path));
        QVERIFY(!loadPicture(path, {40, 30}));
        const qint64 read = bytesReadSoFar() - before;
        QVERIFY2(read < 1024 * 1024, qPrintable(QString::number(read)));
    }

    // A stored picture path that is no regular file: the dog shows at once
    // with an empty thumbnail and an empty preview, without a message.
    void storedPathNotAFile_data() { addSpecialPaths(); }
    void storedPathNotAFile() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        std::unique_ptr<GuardedFifo> fifo;
        const QString path = specialPath(kind, dir, fifo);
        OpenRegister r(dogRecordBytes("REX", path));
        Perros* p = r.perros;
        clickRow(p, 0);
        QCOMPARE(p->selectedDog, std::optional<int>(1));
        QCOMPARE(boxText(p->Text1), QStringLiteral("REX"));
        QVERIFY(!p->Image1->hasPicture());
        QCOMPARE(p->formPhoto, path);
        QTest::mousePress(p->Image1, Qt::LeftButton);
        QVERIFY(Foto::instance().isVisible());
        QVERIFY(Foto::instance().Picture1->pixmap().isNull());
        QTest::mouseRelease(p->Image1, Qt::LeftButton);
        QVERIFY(r.tk.messages.isEmpty());
        if (fifo) QVERIFY(!fifo->fired());
    }

    // Chosen, such a path is refused as no picture: the message, the dialog
    // again, and no picture when that is cancelled.
    void chosenPathNotAFile_data() { addSpecialPaths(); }
    void chosenPathNotAFile() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        std::unique_ptr<GuardedFifo> fifo;
        const QString path = specialPath(kind, dir, fifo);
        OpenRegister r;
        Perros* p = r.perros;
        p->Command2->click();
        typeDog(p, {"rex", "t1", "07/03/83", "ana", "luis", "calle 5", "no", "no", "ok", "no"});
        r.tk.fileChoices.enqueue(path);
        r.tk.fileChoices.enqueue(std::nullopt);
        p->Command6->click();
        QCOMPARE(r.tk.fileDialogs.size(), 2);
        QCOMPARE(r.tk.messages.size(), 1);
        QCOMPARE(r.tk.messages[0].text, kInvalid);
        QCOMPARE(p->formPhoto, QString());
        QVERIFY(!p->Image1->hasPicture());
        p->Command1->click();
        QCOMPARE(r.principal->dogs().dogAt(1).photoPath, QStringLiteral("-"));
        if (fifo) QVERIFY(!fifo->fired());
    }

    // Photos of today's phones, however many megapixels, are pictures: read
    // from their header, drawn at the size asked for.
    void phonePhotos_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("48 megapixels") << QSize(8000, 6000);
        QTest::newRow("48 megapixels, upright") << QSize(6000, 8000);
        QTest::newRow("200 megapixels") << QSize(16320, 12240);
    }
    void phonePhotos() {
        QFETCH(QSize, size);
        QTemporaryDir pictures;
        const QString path = pictures.filePath("IMG_0001.jpg");
        writeBytes(path, largeJpegFile(size));
        const std::optional<Picture> picture = Picture::fromFile(path);
        QVERIFY(picture);
        QCOMPARE(picture->naturalSize(), size);
        const std::optional<QImage> small = picture->draw({143, 95});
        QVERIFY(small);
        QCOMPARE(small->size(), QSize(143, 95));
        QVERIFY(nearAll(corners(*small), {Qt::red, Qt::blue, Qt::blue, Qt::red}));

        // Chosen for a new dog: taken, shown at the box's size, stored.
        OpenRegister r;
        Perros* p = r.perros;
        p->Command2->click();
        typeDog(p, {"rex", "t1", "07/03/83", "ana", "luis", "calle 5", "no", "no", "ok", "no"});
        r.tk.fileChoices.enqueue(path);
        p->Command6->click();
        QVERIFY(r.tk.messages.isEmpty());
        QCOMPARE(r.tk.fileDialogs.size(), 1);
        QCOMPARE(p->formPhoto, path);
        QVERIFY(p->Image1->hasPicture());
        QCOMPARE(p->Image1->pixmap().size(), p->Image1->contentsRect().size());
        const QImage thumb = p->Image1->pixmap().toImage();
        QVERIFY(nearAll(corners(thumb), {Qt::red, Qt::blue, Qt::blue, Qt::red}));
        p->Command1->click();
        QCOMPARE(r.principal->dogs().dogAt(1).photoPath, path);

        // Selected again and previewed: as large as the screen allows.
        clickRow(p, 0);
        QVERIFY(p->Image1->hasPicture());
        QCOMPARE(p->Image1->pixmap().size(), p->Image1->contentsRect().size());
        QTest::mousePress(p->Image1, Qt::LeftButton);
        const Foto& foto = Foto::instance();
        QVERIFY(foto.isVisible());
        QVERIFY2(fittedKeepingProportions(foto.size(), size, availableArea()),
                 qPrintable(QStringLiteral("%1x%2").arg(foto.size().width()).arg(foto.size().height())));
        QCOMPARE(foto.Picture1->pixmap().size(), foto.size());
        QTest::mouseRelease(p->Image1, Qt::LeftButton);
        QVERIFY(r.tk.messages.isEmpty());
    }

    // A photo drawn nearly as large as it is, as for a screen of 8K: Qt's
    // reader would need more than its allocation limit to decode it at that
    // size, so it is decoded smaller and enlarged. Also at its natural size.
    void photoDrawnNearlyWhole_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("7000x5250") << QSize(7000, 5250);
        QTest::newRow("natural size") << QSize(8000, 6000);
    }
    void photoDrawnNearlyWhole() {
        QFETCH(QSize, size);
        QVERIFY(qint64(size.width()) * size.height() * 4 >
                qint64(QImageReader::allocationLimit()) * 1024 * 1024);
        const std::optional<Picture> picture = Picture::fromBytes(largeJpegFile({8000, 6000}));
        QVERIFY(picture);
        const std::optional<QImage> drawn = picture->draw(size);
        QVERIFY(drawn);
        QCOMPARE(drawn->size(), size);
        QVERIFY(nearAll(corners(*drawn), {Qt::red, Qt::blue, Qt::blue, Qt::red}));
    }

    // A picture larger than the screen's available area is previewed scaled
    // down to fit it, proportions kept, centred in it; one that fits keeps
    // its natural size.
    void previewFitsTheScreen_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("natural");
        const QSize area = availableArea();
        const QSize wide(area.width() * 5 / 2, area.height() / 2);
        const QSize tall(area.width() / 2, area.height() * 3);
        const QSize oneOver(area.width() + 1, area.height());
        const QSize both(area.width() * 2, area.height() * 3 / 2);
        QTest::newRow("jpeg wider than the screen") << jpegFile(wide) << wide;
        QTest::newRow("jpeg taller than the screen") << jpegFile(tall) << tall;
        QTest::newRow("jpeg one pixel too wide") << jpegFile(oneOver) << oneOver;
        QTest::newRow("bitmap larger both ways") << bitmapFile(both) << both;
#ifndef Q_OS_WIN  // metafiles are not shown there
        QTest::newRow("metafile wider than the screen") << wmfFile(wide) << wide;
#endif
        QTest::newRow("jpeg the size of the screen") << jpegFile(area) << area;
    }
    void previewFitsTheScreen() {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, natural);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QTemporaryDir pictures;
        const QString path = pictures.filePath("grande");
        writeBytes(path, bytes);
        OpenRegister r(dogRecordBytes("REX", path));
        Perros* p = r.perros;
        clickRow(p, 0);
        QTest::mousePress(p->Image1, Qt::LeftButton);
        const Foto& foto = Foto::instance();
        QVERIFY(foto.isVisible());
        const QSize shown = foto.size();
        if (natural.width() <= area.width() && natural.height() <= area.height())
            QCOMPARE(shown, natural);
        else
            QVERIFY2(fittedKeepingProportions(shown, natural, area.size()),
                     qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));
        QCOMPARE(foto.Picture1->geometry(), QRect(QPoint(0, 0), shown));
        QCOMPARE(foto.Picture1->pixmap().size(), shown);
        QVERIFY(area.contains(foto.geometry()));
        QVERIFY(std::abs(foto.geometry().center().x() - area.center().x()) <= 1);
        QVERIFY(std::abs(foto.geometry().center().y() - area.center().y()) <= 1);
        // The picture itself, scaled, not a part of it.
        const QImage image = foto.Picture1->pixmap().toImage();
        const int y = image.height() / 2;
        const QColor left = image.pixelColor(image.width() / 16, y);
        const QColor right = image.pixelColor(image.width() - 1 - image.width() / 16, y);
        if (detectPictureFormat(bytes) == PictureFormat::Wmf)
            QVERIFY(near(image.pixelColor(image.width() / 2, y), Qt::red));  // the rectangle drawn
        else
            QVERIFY(near(left, Qt::red) && near(right, Qt::blue));
        QTest::mouseRelease(p->Image1, Qt::LeftButton);
        QVERIFY(!foto.isVisible());
    }

    // The size a preview takes, for pictures that fit and pictures that do not.
    void fitInsideArea_data() {
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QSize>("fitted");
        QTest::newRow("smaller") << QSize(80, 60) << QSize(800, 600) << QSize(80, 60);
        QTest::newRow("the same") << QSize(800, 600) << QSize(800, 600) << QSize(800, 600);
        QTest::newRow("twice as large") << QSize(1600, 1200) << QSize(800, 600) << QSize(800, 600);
        QTest::newRow("too wide") << QSize(2000, 300) << QSize(800, 600) << QSize(800, 120);
        QTest::newRow("too tall") << QSize(300, 2000) << QSize(800, 600) << QSize(90, 600);
        QTest::newRow("photo on a wide screen")
            << QSize(8000, 6000) << QSize(1920, 1040) << QSize(1386, 1040);
        QTest::newRow("a thread") << QSize(100000, 1) << QSize(800, 600) << QSize(800, 1);
    }
    void fitInsideArea() {
        QFETCH(QSize, natural);
        QFETCH(QSize, area);
        QFETCH(QSize, fitted);
        QCOMPARE(fitInside(natural, area), fitted);
    }

    // A JPEG holding the camera's orientation shows upright everywhere: at
    // its natural size, in the thumbnail and in the preview, also when the
    // preview is scaled down to fit the screen.
    void orientationHonoured_data() { addOrientations(); }
    void orientationHonoured() {
        QFETCH(int, orientation);
        QFETCH(bool, sideways);
        QFETCH(QList<QColor>, expected);
        const QSize area = availableArea();
        // Small, and larger than the screen both ways once upright.
        const QSize large(area.height() * 2, area.width() * 2);
        for (const QSize stored : {QSize(80, 60), large}) {
            const QSize upright = sideways ? stored.transposed() : stored;
            QTemporaryDir pictures;
            const QString path = pictures.filePath("de lado.jpg");
            writeBytes(path, withExifOrientation(encodedWithQt(quarteredImage(stored), "JPEG"),
                                                 quint16(orientation)));

            const std::optional<Picture> picture = Picture::fromFile(path);
            QVERIFY(picture);
            QCOMPARE(picture->naturalSize(), upright);
            const std::optional<QImage> whole = picture->draw();
            QVERIFY(whole);
            QCOMPARE(whole->size(), upright);
            QVERIFY2(nearAll(corners(*whole), expected), qPrintable(names(corners(*whole))));
            const QSize half(upright.width() / 2, upright.height() / 2);
            const std::optional<QImage> drawn = picture->draw(half);
            QVERIFY(drawn);
            QCOMPARE(drawn->size(), half);
            QVERIFY2(nearAll(corners(*drawn), expected), qPrintable(names(corners(*drawn))));

            OpenRegister r(dogRecordBytes("REX", path));
            Perros* p = r.perros;
            clickRow(p, 0);
            const QImage thumb = p->Image1->pixmap().toImage();
            QCOMPARE(thumb.size(), p->Image1->contentsRect().size());
            QVERIFY2(nearAll(corners(thumb), expected), qPrintable(names(corners(thumb))));
            QTest::mousePress(p->Image1, Qt::LeftButton);
            const Foto& foto = Foto::instance();
            const QSize shown = foto.size();
            if (stored == large)
                QVERIFY(fittedKeepingProportions(shown, upright, area));
            else
                QCOMPARE(shown, upright);
            const QImage preview = foto.Picture1->pixmap().toImage();
            QCOMPARE(preview.size(), shown);
            QVERIFY2(nearAll(corners(preview), expected), qPrintable(names(corners(preview))));
            QTest::mouseRelease(p->Image1, Qt::LeftButton);
        }
    }

    // A phone's HEIC photo holds how the camera was turned as the rotation
    // and mirroring of its picture: shown upright everywhere, at its natural
    // size, at any other, in the thumbnail and in the preview.
    void heicShownUpright_data() { addOrientations(); }
    void heicShownUpright() {
        VELMORA_NEEDS_HEIC_ENCODER();
        QFETCH(int, orientation);
        QFETCH(bool, sideways);
        QFETCH(QList<QColor>, expected);
        const QSize stored(160, 96);
        const QSize upright = sideways ? stored.transposed() : stored;
        QTemporaryDir pictures;
        const QString path = pictures.filePath("IMG_0003.HEIC");
        writeBytes(path, heicFile(quarteredImage(stored), {.orientation = orientation}));

        const std::optional<Picture> picture = Picture::fromFile(path);
        QVERIFY(picture);
        QCOMPARE(picture->format(), PictureFormat::Heic);
        QCOMPARE(picture->naturalSize(), upright);
        for (const QSize size :
             {upright, QSize(upright.width() / 2, upright.height() / 3), QSize(300, 200)}) {
            const std::optional<QImage> drawn = picture->draw(size);
            QVERIFY(drawn);
            QCOMPARE(drawn->size(), size);
            QVERIFY2(nearAll(corners(*drawn), expected), qPrintable(names(corners(*drawn))));
        }

        // Chosen for a new dog, accepted, and previewed.
        OpenRegister r;
        Perros* p = r.perros;
        p->Command2->click();
        typeDog(p, {"rex", "t1", "07/03/83", "ana", "luis", "calle 5", "no", "no", "ok", "no"});
        r.tk.fileChoices.enqueue(path);
        p->Command6->click();
        QVERIFY(r.tk.messages.isEmpty());
        QCOMPARE(r.tk.fileDialogs.size(), 1);
        const QImage thumb = p->Image1->pixmap().toImage();
        QCOMPARE(thumb.size(), p->Image1->contentsRect().size());
        QVERIFY2(nearAll(corners(thumb), expected), qPrintable(names(corners(thumb))));
        p->Command1->click();
        QCOMPARE(r.principal->dogs().dogAt(1).photoPath, path);
        clickRow(p, 0);
        QTest::mousePress(p->Image1, Qt::LeftButton);
        const Foto& foto = Foto::instance();
        QCOMPARE(foto.size(), upright);
        const QImage preview = foto.Picture1->pixmap().toImage();
        QVERIFY2(nearAll(corners(preview), expected), qPrintable(names(corners(preview))));
        QTest::mouseRelease(p->Image1, Qt::LeftButton);
    }

    // A phone stores a small copy beside each HEIC photo. A size it covers,
    // as the thumbnail's, is drawn from it (here all green, unlike the photo);
    // a larger one from the photo. A small copy turned otherwise than the
    // photo, or too small, is not used.
    void heicSmallCopy_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("copyOrientation");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("fromCopy");
        QTest::newRow("thumbnail's size") << 1 << 1 << QSize(143, 95) << true;
        QTest::newRow("the copy's own size") << 1 << 1 << QSize(320, 240) << true;
        QTest::newRow("larger than the copy") << 1 << 1 << QSize(321, 240) << false;
        QTest::newRow("natural size") << 1 << 1 << QSize(640, 480) << false;
        QTest::newRow("both turned") << 6 << 6 << QSize(95, 143) << true;
        QTest::newRow("photo turned, copy not") << 6 << 1 << QSize(95, 143) << false;
    }
    void heicSmallCopy() {
        VELMORA_NEEDS_HEIC_ENCODER();
        QFETCH(int, orientation);
        QFETCH(int, copyOrientation);
        QFETCH(QSize, size);
        QFETCH(bool, fromCopy);
        QImage green(640, 480, QImage::Format_RGB32);
        green.fill(Qt::green);
        const QByteArray heic =
            heicFile(twoColourImage({640, 480}), {.orientation = orientation,
                                                  .thumbnail = green,
                                                  .thumbnailSide = 320,
                                                  .thumbnailOrientation = copyOrientation});
        const std::optional<Picture> picture = Picture::fromBytes(heic);
        QVERIFY(picture);
        QCOMPARE(picture->naturalSize(), orientation == 6 ? QSize(480, 640) : QSize(640, 480));
        const std::optional<QImage> drawn = picture->draw(size);
        QVERIFY(drawn);
        QCOMPARE(drawn->size(), size);
        const QColor middle = drawn->pixelColor(size.width() / 2, size.height() / 2 + 1);
        const QColor corner = drawn->pixelColor(2, 2);
        if (fromCopy) {
            QVERIFY2(near(middle, Qt::green) && near(corner, Qt::green), qPrintable(corner.name()));
        } else {
            // The photo: red on its stored left, which a right turn puts on top.
            QVERIFY2(near(corner, Qt::red), qPrintable(corner.name()));
            QVERIFY(!near(middle, Qt::green));
        }
    }

    // A HEIC photo is decoded whole: one that claims more megapixels than
    // can be decoded is refused before, with its own message.
    void heicTooLargeToDecode() {
        VELMORA_NEEDS_HEIC_ENCODER();
        QTemporaryDir pictures;
        const QString huge = pictures.filePath("enorme.heic");
        writeBytes(huge, withClaimedSize(heicFile(twoColourImage({96, 64})), {10000, 8000}));
        QString problem;
        QVERIFY(!Picture::fromFile(huge, &problem));
        const QString message = QStringLiteral(
            "No se puede mostrar el archivo elegido (una foto HEIC): tiene 80 megapíxeles, y Velmora muestra "
            "fotos de hasta 64.");
        QCOMPARE(problem, message);
        OpenRegister r;
        r.perros->Command2->click();
        r.tk.fileChoices.enqueue(huge);
        r.tk.fileChoices.enqueue(std::nullopt);
        r.perros->Command6->click();
        QCOMPARE(r.tk.fileDialogs.size(), 2);
        QCOMPARE(r.tk.messages.size(), 1);
        QCOMPARE(r.tk.messages[0].text, message);
        QCOMPARE(r.tk.messages[0].icon, MessageIcon::Error);
        QCOMPARE(r.perros->formPhoto, QString());
    }

    // HEIC files that lie about their picture's size (within what can be
    // decoded), or whose coded picture is garbled (the HEVC decoder hides
    // the damage), and files found by fuzzing on which libheif itself stops
    // the process (a grid naming a tile that is not in the file) or claims
    // gigabytes (a grid, or a small copy, far larger than the photo it
    // belongs to): drawn at the size asked for, or refused; never a crash.
    void hostileHeic_data() {
        QTest::addColumn<QByteArray>("bytes");
#ifdef Q_OS_WIN  // no HEIC encoder in the Windows build: a photo made by heif-enc
        const QByteArray heic = fixtureFile("perro.heic");
#else
        const QByteArray heic = heicFile(twoColourImage({96, 64}));
#endif
        QTest::newRow("claiming a larger size") << withClaimedSize(heic, {4000, 3000});
        QTest::newRow("claiming a smaller size") << withClaimedSize(heic, {8, 6});
        QTest::newRow("claiming one pixel") << withClaimedSize(heic, {1, 1});
        QTest::newRow("claiming no pixels") << withClaimedSize(heic, {0, 0});
        QByteArray garbled = heic;
        for (qsizetype at = garbled.size() - 200; at < garbled.size(); ++at) garbled[at] = char(at * 37);
        QTest::newRow("picture data garbled") << garbled;
        QTest::newRow("a grid naming a tile not in the file") << fixtureFile("hostil-tesela-que-no-existe.heic");
        QTest::newRow("a grid of gigabytes") << fixtureFile("hostil-rejilla-de-gigabytes.heic");
        QTest::newRow("a small copy of gigabytes") << fixtureFile("hostil-miniatura-de-gigabytes.heic");
    }
    void hostileHeic() {
        QFETCH(QByteArray, bytes);
        const std::optional<Picture> picture = Picture::fromBytes(bytes);
        if (!picture) return;  // refused: as good as drawn
        QVERIFY(!picture->naturalSize().isEmpty());
        for (const QSize size : {QSize(143, 95), picture->naturalSize()}) {
            const std::optional<QImage> drawn = picture->draw(size);
            if (drawn) QCOMPARE(drawn->size(), size);
        }
    }

    // A picture whose library cannot be loaded on this computer (not
    // installed): the chosen file is refused with the message that names the
    // library and its package, and the dialog opens again; a dog's stored
    // picture of that kind shows nothing, without a message. Once the
    // library loads, the same file is a picture.
    void pictureLibraryMissing_data() {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
#ifdef Q_OS_WIN
        // The libraries come with the program; metafiles are not shown in this build.
        QTest::newRow("heic")
            << "libheif" << fixtureFile("perro.heic")
            << "No se puede mostrar el archivo elegido (una foto HEIC): falta la biblioteca "
               "libheif («libheif.dll»), que se instala con Velmora; instale Velmora de nuevo.";
        const char* const noMetafiles = "esta versión de Velmora para Windows no muestra metarchivos; guarde el "
                                        "dibujo como PNG o JPEG y elíjalo de nuevo.";
        QTest::newRow("wmf") << "libwmf" << wmfFile()
                             << QString("No se puede mostrar el archivo elegido (un metarchivo WMF): ") + noMetafiles;
        QTest::newRow("emf") << "libemf2svg" << emfFile()
                             << QString("No se puede mostrar el archivo elegido (un metarchivo EMF): ") + noMetafiles;
#else
        QTest::newRow("heic")
            << "libheif" << fixtureFile("perro.heic")
            << "No se puede mostrar el archivo elegido (una foto HEIC): falta la biblioteca "
               "libheif («libheif.so.1»), que instala el paquete «libheif1».";
        QTest::newRow("wmf")
            << "libwmf" << wmfFile()
            << "No se puede mostrar el archivo elegido (un metarchivo WMF): falta la biblioteca "
               "libwmf («libwmf-0.2.so.7»), que instala el paquete «libwmf-0.2-7».";
        QTest::newRow("emf")
            << "libemf2svg" << emfFile()
            << "No se puede mostrar el archivo elegido (un metarchivo EMF): falta la biblioteca "
               "libemf2svg («libemf2svg.so.1»), que instala el paquete «libemf2svg1».";
#endif
    }
    void pictureLibraryMissing() {
        QFETCH(QString, library);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir pictures;
        const QString path = pictures.filePath("dibujo");
        writeBytes(path, bytes);
        {
            const ScopedLibraryRefusal missing({library});
            OpenRegister r(dogRecordBytes("LAIKA", path));
            Perros* p = r.perros;
            clickRow(p, 0);
            QVERIFY(!p->Image1->hasPicture());
            QVERIFY(r.tk.messages.isEmpty());
            p->Command2->click();
            r.tk.fileChoices.enqueue(path);
            r.tk.fileChoices.enqueue(std::nullopt);
            p->Command6->click();
            QCOMPARE(r.tk.fileDialogs.size(), 2);
            QCOMPARE(r.tk.messages.size(), 1);
            QCOMPARE(r.tk.messages[0].text, message);
            QCOMPARE(r.tk.messages[0].icon, MessageIcon::Error);
            QCOMPARE(p->formPhoto, QString());
        }
#ifdef Q_OS_WIN
        if (library != u"libheif") return;  // metafiles are not shown there at all
#endif
        QVERIFY(loadPicture(path, {143, 95}));
    }

    // The variants other programs write (HEIC of 10 bits a colour, with
    // transparency, turned and mirrored, with a small copy; lossless and
    // transparent WebP; PNG with a palette, interlaced, of 16-bit grey): the
    // seeds of the fuzz targets of those kinds, each a picture of its kind.
    void variantsOfOtherPrograms_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("kind");
        const QList<std::pair<const char*, PictureFormat>> kinds = {
            {"heic", PictureFormat::Heic}, {"webp", PictureFormat::Webp}, {"png", PictureFormat::Png}};
        for (const auto& [folder, kind] : kinds) {
            const QDir corpus(QStringLiteral(VELMORA_CORPUS "/") + QLatin1String(folder));
            for (const QString& file : corpus.entryList(QDir::Files))
                QTest::addRow("%s/%s", folder, qPrintable(file)) << corpus.filePath(file) << int(kind);
        }
    }
    void variantsOfOtherPrograms() {
        QFETCH(QString, path);
        QFETCH(int, kind);
        QString problem;
        const std::optional<Picture> picture = Picture::fromFile(path, &problem);
        QVERIFY2(picture, qPrintable(problem));
        QCOMPARE(int(picture->format()), kind);
        for (const QSize size : {picture->naturalSize(), QSize(143, 95)}) {
            const std::optional<QImage> drawn = picture->draw(size);
            QVERIFY(drawn);
            QCOMPARE(drawn->size(), size);
        }
    }
};

QTEST_MAIN(TestPicture)
#include "test_picture.moc"
