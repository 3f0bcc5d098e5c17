// Finding a dog's picture after the data moved from another computer: the
// stored path, else the file's name in the data folder's "Fotos", else beside
// the data files; letter case ignored; the stored path never changed.
#include <QTest>

#include "store/dogtable.h"
#include "copies/picturelookup.h"
#include "tests/support/kennel.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using namespace velmora::testing;

class TestPictureLookup : public QObject {
    Q_OBJECT
private slots:
    void fileName_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("name");
        QTest::newRow("windows path") << "C:\\Criadero\\Fotos\\rex.jpg"
                                      << "rex.jpg";
        QTest::newRow("unix path") << "/home/ana/fotos/Laika.PNG"
                                   << "Laika.PNG";
        // Both separators count within one path, so the name starts after the last of either kind.
        QTest::newRow("mixed separators") << "D:/fotos\\sub/nube.gif"
                                          << "nube.gif";
        QTest::newRow("bare name") << "rex.jpg"
                                   << "rex.jpg";
        // Nothing follows the last separator, so the name is empty rather than "fotos".
        QTest::newRow("ends with a separator") << "C:\\fotos\\"
                                               << "";
    }
    void fileName() {
        QFETCH(QString, stored);
        QFETCH(QString, name);
        QCOMPARE(pictureFileName(stored), name);
    }

    // Files are made relative to the application folder; "@" in the stored
    // path stands for that folder, and the expected path is relative to it.
    void locate_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stored path exists")
            << QStringList{"otra/rex.jpg", "Perros/Fotos/rex.jpg"} << QStringList{} << "@/otra/rex.jpg"
            << "otra/rex.jpg";
        QTest::newRow("windows path found in Fotos, case ignored")
            << QStringList{"Perros/Fotos/rex.jpg"} << QStringList{} << "C:\\Criadero\\Fotos\\Rex.JPG"
            << "Perros/Fotos/rex.jpg";
        QTest::newRow("path of another unix computer")
            << QStringList{"Perros/Fotos/laika.png"} << QStringList{} << "/home/otra/fotos/laika.png"
            << "Perros/Fotos/laika.png";
        QTest::newRow("found beside the data files")
            << QStringList{"Perros/nube.gif"} << QStringList{} << "D:\\fotos\\NUBE.GIF"
            << "Perros/nube.gif";
        QTest::newRow("Fotos before the data folder")
            << QStringList{"Perros/rex.jpg", "Perros/Fotos/rex.jpg"} << QStringList{} << "C:\\x\\rex.jpg"
            << "Perros/Fotos/rex.jpg";
        QTest::newRow("exact letter case first")
            << QStringList{"Perros/Fotos/REX.jpg", "Perros/Fotos/rex.jpg"} << QStringList{}
            << "C:\\x\\rex.jpg"
            << "Perros/Fotos/rex.jpg";
        QTest::newRow("not found") << QStringList{"Perros/Fotos/laika.png"} << QStringList{}
                                   << "C:\\Criadero\\Fotos\\rex.jpg"
                                   << "";
        QTest::newRow("a folder of that name is no picture")
            << QStringList{} << QStringList{"Perros/Fotos/rex.jpg"} << "C:\\x\\rex.jpg"
            << "";
        QTest::newRow("no picture") << QStringList{"Perros/Fotos/-"} << QStringList{} << "-"
                                    << "";
        QTest::newRow("empty path") << QStringList{"Perros/Fotos/x.jpg"} << QStringList{} << ""
                                    << "";
        QTest::newRow("path to a folder")
            << QStringList{"Perros/Fotos/x.jpg"} << QStringList{} << "C:\\fotos\\"
            << "";
    }
    void locate() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, folders);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        TempAppFolder app;
        QDir().mkpath(app.dataFolder());
        for (const QString& file : files) writeBytes(app.path() + u'/' + file, file.toUtf8());
        for (const QString& folder : folders) QVERIFY(QDir().mkpath(app.path() + u'/' + folder));
        stored.replace(u'@', app.path());

        // The dog as the dogs file holds it; looking must leave the file as it is.
        const QByteArray dogs = dogsFile({kennelDog("REX", stored)});
        app.writeFile("Perros.dat", dogs);
        DogTable table(app.folder());
        QVERIFY(table.loadDogs().ok());
        QCOMPARE(table.dogAt(1).photoPath, stored);

        const QString found = locatePicture(app.dataFolder(), table.dogAt(1).photoPath);
#ifdef Q_OS_WIN
        // Windows' file names ignore case: the file is found under the name the data give it.
        QCOMPARE(found.toLower(), (expected.isEmpty() ? QString() : app.path() + u'/' + expected).toLower());
#else
        QCOMPARE(found, expected.isEmpty() ? QString() : app.path() + u'/' + expected);
#endif
        if (!found.isEmpty()) QCOMPARE(readBytes(found), expected.toUtf8());
        QCOMPARE(app.readFile("Perros.dat"), dogs);
        QCOMPARE(table.dogAt(1).photoPath, stored);
    }
};

QTEST_GUILESS_MAIN(TestPictureLookup)
#include "test_picturelookup.moc"
