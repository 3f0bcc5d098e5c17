// Export to spreadsheet files: what Python's csv module reads back from them
// equals every field of every record, awkward characters included; the bytes
// follow the format (byte-order mark, ";", CR LF, RFC 4180 quoting).
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/posixonly.h"
#include "copies/csvexport.h"
#include "tests/support/kennel.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using namespace velmora::testing;

using Rows = QList<QStringList>;
// Makes Rows a Qt meta type, so that one column of a test table can hold a whole expected file;
// addColumn<Rows> and QFETCH(Rows, rows) both depend on that. The macro has to stand at global
// scope, which is why it comes before the unnamed namespace.
Q_DECLARE_METATYPE(Rows)

namespace {

// The rows Python's csv module reads from the file.
Rows readWithPython(const QString& path) {
    QProcess python;
    // The path goes in as an argument of its own (sys.argv[1]), so no shell or Python quoting
    // touches it. 'utf-8-sig' drops the byte-order mark, which would otherwise stick to the first
    // header cell. newline='' keeps the CR LF inside quoted fields, and strict=True turns bad
    // quoting into an exception and so a non-zero exit code.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                 "    rows = list(csv.reader(f, delimiter=';', strict=True))\n"
                                 "sys.stdout.write(json.dumps(rows))\n"),
                  path});
    // QVERIFY returns without a value and cannot be used in a function that returns Rows, so a
    // Python that does not start, takes over a minute or exits with an error ends the whole test
    // program through qFatal.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        qFatal("python3 failed: %s", python.readAllStandardError().constData());
    Rows rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue& field : row.toArray()) fields << field.toString();
        rows << fields;
    }
    return rows;
}

// The headers are compared cell by cell and in order. These twelve columns must stay in step with
// dogRow, which lists its values by position.
const QStringList kDogHeader{
    "Nombre",         "Sexo",     "Tatuaje",  "Fecha de nacimiento",  "Criador", "Propietario", "Domicilio",
    "Consanguinidad", "Hermanos", "Exámenes", "Servicios realizados", "Foto"};
const QStringList kPlannedHeader{"Padre", "Madre", "Descripción"};
const QStringList kPuppyHeader{
    "Camada",   "Cachorro",         "Nombre",           "Collar",     "Sexo",
    "Color y marcas", "Microchip",  "Peso al nacer (g)", "Último peso (g)", "Fecha del último peso",
    "Estado",   "Notas",            "Propietario",      "Teléfono",   "Correo electrónico",
    "Domicilio", "Fecha de reserva", "Señal (€)",        "Precio (€)", "Fecha de entrega",
    "Notas del propietario"};
const QStringList kBornHeader{"Letra",  "Descripción", "Padre", "Madre", "Fecha de nacimiento",
                              "Machos", "Hembras"};
const QStringList kHealthHeader{"Perro",     "Clase",     "Prueba",      "Escala",
                                "Izquierda", "Derecha",   "Resultado",   "Fecha",
                                "Laboratorio o examinador", "Certificado", "Adjunto", "Nota"};

// Used twice: as a record of Perros.dat and, through dogRow, as the row expected back. A change
// here therefore moves input and expectation together, except for the birth date, which the data
// function overrides.
DogRecord awkwardDog() {
    DogRecord dog = kennelDog(QStringLiteral("REX; EL \"GRANDE\""), QStringLiteral("C:\\Fotos\\rex;1.jpg"));
    dog.owner = QStringLiteral("JOSÉ € PEÑA");
    // Holds a line break, quotes and a semicolon in one field and also ends in CR LF. The last
    // line end belongs to the field and must come back from inside the quotes, not be taken for
    // the end of the row.
    dog.consanguinity = QStringLiteral("LÍNEA 1\r\nLÍNEA \"2\"; FIN\r\n");
    dog.birthDate = QStringLiteral("7/3/83");
    return dog;
}

// Sex and photo are parameters because the sheet shows them differently from the record: a word
// for the sex, and an empty cell for a photo path of "-". The other ten cells are the record's
// fields unchanged.
QStringList dogRow(const DogRecord& dog, const QString& sex, const QString& photo) {
    return {dog.name,          sex,          dog.tattoo, dog.birthDate, dog.breeder, dog.owner, dog.address,
            dog.consanguinity, dog.siblings, dog.exams,  dog.services,  photo};
}

}  // namespace

class TestCsvExport : public QObject {
    Q_OBJECT
private slots:
    void field_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << "REX"
                               << "REX";
        QTest::newRow("empty") << ""
                               << "";
        // The separator is the semicolon, so a comma is an ordinary character and must not bring
        // quotes with it.
        QTest::newRow("comma needs nothing") << "CALLE 5, N 3"
                                             << "CALLE 5, N 3";
        QTest::newRow("semicolon") << "A;B"
                                   << "\"A;B\"";
        // The whole field is wrapped in quotes and each inner quote is written twice: EL "GRANDE"
        // gives EL ""GRANDE"" between an opening and a closing quote, hence three quotes at the
        // end.
        QTest::newRow("quotes doubled") << "EL \"GRANDE\""
                                        << "\"EL \"\"GRANDE\"\"\"";
        QTest::newRow("CR LF kept") << "A\r\nB"
                                    << "\"A\r\nB\"";
        // Single line ends of either kind are widened to CR LF. Without that, the byte scan in
        // readBackByPython could find a lone LF or CR inside a quoted field.
        QTest::newRow("lone LF becomes CR LF") << "A\nB"
                                               << "\"A\r\nB\"";
        QTest::newRow("lone CR becomes CR LF") << "A\rB"
                                               << "\"A\r\nB\"";
    }
    void field() {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(csvField(text), written);
    }

    void readBackByPython_data() {
        QTest::addColumn<QString>("csvName");
        QTest::addColumn<Rows>("rows");
        const DogRecord awkward = awkwardDog();
        DogRecord plain = kennelDog(QStringLiteral("LAIKA"), QStringLiteral("-"), false);
        DogRecord noPath = kennelDog(QStringLiteral("NUBE"), QString());
        QStringList awkwardRow = dogRow(awkward, "Macho", awkward.photoPath);
        // The record stores 7/3/83 and the export pads day and month to two digits, so this one
        // cell cannot be taken from the record.
        awkwardRow[3] = QStringLiteral("07/03/83");  // dates read as the program shows them
        // The second and third dogs cover the two ways of having no photo, "-" and an empty path;
        // both must give an empty cell.
        QTest::newRow("dogs") << "Perros.csv"
                              << Rows{kDogHeader, awkwardRow, dogRow(plain, "Hembra", ""),
                                      dogRow(noPath, "Macho", "")};
        // The first row comes from plannedFile(1), the second from the record that the test
        // appends after a stray line. The stray line itself must leave no row.
        QTest::newRow("planned litters")
            << "Criasplanificadas.csv"
            << Rows{kPlannedHeader, {"REX", "LAIKA 1", "PLAN 1, PRIMAVERA"}, {"A;B", "\"C\"", "€ Ñ"}};
        // The second puppy has little more than a collar and a sex. Its empty values must still
        // give cells, so that the row keeps all 21 columns of the header.
        QTest::newRow("puppies")
            << "Cachorros.csv"
            << Rows{kPuppyHeader,
                    {"A     [CAMADA A]", "1", "Luna; \"la roja\"", "Rojo", "Hembra", "Leonado", "941000011112222", "410",
                     "455", "02/01/2026", "Reservado", "Mancha en el pecho", "Ana Núñez", "600 111 222", "",
                     "Calle Mayor 3", "20/01/2026", "150,00", "900,00", "", ""},
                    {"A     [CAMADA A]", "2", "", "Azul", "Macho", "", "", "", "", "", "En el criadero", "", "", "",
                     "", "", "", "", "", "", ""}};
        QTest::newRow("born litters")
            << "Criasnacidas.csv"
            << Rows{kBornHeader, {"A", "CAMADA A", "REX", "LAIKA", "01/02/03", "3", "2"}};
        // One row per result, the file's setting left out.
        QTest::newRow("health results")
            << "Salud.csv"
            << Rows{kHealthHeader,
                    {"REX", "Caderas (HD)", "", "FCI", "B", "A", "B", "05/03/2024", "Dr. Peña", "", "",
                     "Radiografía en Córdoba.\r\nSedado."},
                    {"LAIKA", "ADN", "PRA-prcd", "", "", "", "portador (N/m)", "29/02/2024", "", "",
                     "C:\\Criadero\\PRA Laika.pdf", ""}};
    }
    void readBackByPython() {
        VELMORA_NEEDS_LINUX_TOOLS();
        QFETCH(QString, csvName);
        QFETCH(Rows, rows);
        TempAppFolder app;
        // These three dogs must match, in order, the ones the data function builds its expected
        // rows from.
        app.writeFile("Perros.dat",
                      dogsFile({awkwardDog(), kennelDog("LAIKA", "-", false), kennelDog("NUBE", "")}));
        app.writeFile("Criasplanificadas.dat",
                      plannedFile(1) + cp1252("linea suelta\r\n~~\r\nA;B\r\n\"C\"\r\n€ Ñ\r\n"));
        app.writeFile("Criasnacidas.dat", bornFile(1));
        app.writeFile("Salud.dat", healthDataFile());
        app.writeFile("Cachorros.dat", puppiesDataFile("Luna; \"la roja\""));
        QTemporaryDir target;

        // Each data row writes all the data files and exports everything, then looks at only one
        // of the resulting files, so the checks on the count of files and warnings are repeated
        // for every row.
        const CsvExportResult result = exportCsv(app.dataFolder(), target.path());
        QVERIFY2(result.ok, qPrintable(result.message));
        // Criasplanificadas.dat has a stray line between two records; this also checks that such a
        // line is skipped without being reported as damage.
        QVERIFY(result.warnings.isEmpty());
        QCOMPARE(result.files.size(), 5);
        const QString path = target.path() + u'/' + csvName;
        QVERIFY(result.files.contains(path));
        QCOMPARE(readWithPython(path), rows);

        const QByteArray bytes = readBytes(path);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.endsWith("\r\n"));
        // Python's reader also accepts a lone LF or CR as the end of a row, so reading back cannot
        // prove the line ends. The scan checks both directions, inside quoted fields as well as
        // between rows.
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n') QVERIFY2(i > 0 && bytes[i - 1] == '\r', "a line feed without its CR");
            if (bytes[i] == '\r')
                QVERIFY2(i + 1 < bytes.size() && bytes[i + 1] == '\n', "a CR without its LF");
        }
        // Hidden files are counted too, so a temporary file left beside the five exported ones
        // would fail the test.
        QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden).size(), 5);
    }

    void missingAndDamagedFiles_data() {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("no data files") << false;
        QTest::newRow("damaged files") << true;
    }
    void missingAndDamagedFiles() {
        VELMORA_NEEDS_LINUX_TOOLS();
        QFETCH(bool, damaged);
        TempAppFolder app;
        if (damaged) {
            QByteArray dogs = dogsFile({kennelDog("REX"), kennelDog("LAIKA")});
            dogs.chop(10);  // the second record cut short
            app.writeFile("Perros.dat", dogs);
            // The added record has its marker and one value where a born litter needs seven.
            app.writeFile("Criasnacidas.dat", bornFile(1) + "~~\r\nB\r\n");
            app.writeFile("Cachorros.dat", puppiesDataFile("Luna") + "~~\r\nPESO\r\n");
        }
        QTemporaryDir target;
        // A file from an earlier export is already there; the comparisons of Perros.csv below show
        // that it is replaced and not added to.
        writeBytes(target.path() + "/Perros.csv", "old");
        const CsvExportResult result = exportCsv(app.dataFolder(), target.path());
        QVERIFY2(result.ok, qPrintable(result.message));
        const Rows dogs = readWithPython(target.path() + "/Perros.csv");
        const Rows born = readWithPython(target.path() + "/Criasnacidas.csv");
        // Neither case writes these two data files. A missing one still gives a file with its
        // header row, and no warning.
        QCOMPARE(readWithPython(target.path() + "/Criasplanificadas.csv"), Rows{kPlannedHeader});
        QCOMPARE(readWithPython(target.path() + "/Salud.csv"), Rows{kHealthHeader});
        if (damaged) {
            // Damage costs only the incomplete record: the header and REX remain, and LAIKA, whose
            // record was cut, is left out.
            QCOMPARE(dogs.size(), 2);
            QCOMPARE(dogs[1].first(), QStringLiteral("REX"));
            QCOMPARE(born.size(), 2);
            QCOMPARE(readWithPython(target.path() + "/Cachorros.csv").size(), 3);
            // One warning for each of the three damaged files, with Perros.dat first. The export
            // as a whole still counts as successful.
            QCOMPARE(result.warnings.size(), 3);
            QVERIFY(result.warnings[0].contains("«Perros.dat» está dañado"));
        } else {
            QCOMPARE(dogs, Rows{kDogHeader});
            QCOMPARE(born, Rows{kBornHeader});
            QCOMPARE(readWithPython(target.path() + "/Cachorros.csv"), Rows{kPuppyHeader});
            QVERIFY(result.warnings.isEmpty());
        }
    }

    void missingTargetFolderFails() {
        TempAppFolder app;
        app.writeFile("Perros.dat", dogsFile({kennelDog("REX")}));
        // The export does not create the target folder. It has to fail with a message and an empty
        // list of files, even though there is a dog to export.
        const CsvExportResult result = exportCsv(app.dataFolder(), app.path() + "/no-existe");
        QVERIFY(!result.ok);
        QVERIFY(result.message.startsWith("No se pudo exportar"));
        QVERIFY(result.files.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCsvExport)
#include "test_csvexport.moc"
