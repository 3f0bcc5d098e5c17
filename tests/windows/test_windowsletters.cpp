// The program's fonts drawn by Windows' own platform, not the offscreen one
// of the other suites (tools/test-windows runs this one on an X display under
// Wine): every letter leaves ink, and a letter underlined as a control's
// access letter is drawn with its underline, not replaced by it.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "toolkit/fonts.h"

using namespace velmora;

namespace {

// Pixels darker than mid-grey, in the rows from top to bottom (exclusive).
int darkPixels(const QImage& image, int top = 0, int bottom = -1) {
    if (bottom < 0) bottom = image.height();
    int dark = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 160;
    return dark;
}

constexpr int kBaseline = 28;

QImage drawn(const QFont& font, const QString& text, int flags = 0) {
    QImage image(160, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int ascent = QFontMetrics(font).ascent();
    painter.drawText(QRect(8, kBaseline - ascent, 150, 40), Qt::AlignLeft | Qt::AlignTop | flags, text);
    painter.end();
    return image;
}

}  // namespace

class TestWindowsLetters : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows")); }

    void fonts_data() {
        QTest::addColumn<int>("face");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::newRow("MS Sans Serif 8") << int(Face::MsSansSerif) << 8.0 << false;
        QTest::newRow("MS Sans Serif 8 bold") << int(Face::MsSansSerif) << 8.0 << true;
        QTest::newRow("MS Sans Serif 9") << int(Face::MsSansSerif) << 9.0 << false;
        QTest::newRow("Arial 10") << int(Face::Arial) << 10.0 << false;
        QTest::newRow("Arial 12 bold") << int(Face::Arial) << 12.0 << true;
        QTest::newRow("Courier New 8") << int(Face::CourierNew) << 8.0 << false;
        QTest::newRow("Courier New 10") << int(Face::CourierNew) << 10.0 << false;
    }

    void everyLetterDrawn_data() { fonts_data(); }
    void everyLetterDrawn() {
        QFETCH(int, face);
        QFETCH(double, points);
        QFETCH(bool, bold);
        const QFont font = uiFont(Face(face), points, bold);
        const QString letters = QStringLiteral(
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyzÑñÁÉÍÓÚáéíóúÜü0123456789");
        QString lost;
        for (QChar letter : letters)
            if (darkPixels(drawn(font, QString(letter))) == 0) lost += letter;
        QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("sin tinta: ") + lost));
    }

    void accessLettersDrawn_data() {
        QTest::addColumn<QString>("caption");
        QTest::newRow("&Imprimir") << "&Imprimir";
        QTest::newRow("CO&I") << "CO&I de todas las generaciones";
        QTest::newRow("&Impresión") << "&Impresión:";
        QTest::newRow("&impresión") << "&impresión";
        QTest::newRow("Ve&rtical") << "Ve&rtical";
        QTest::newRow("Gua&rdar") << "Gua&rdar PDF";
    }
    void accessLettersDrawn() {
        QFETCH(QString, caption);
        const QFont font = defaultFont();
        QString plain = caption;
        plain.remove(u'&');
        // Above the baseline the underline draws nothing: the letters alone.
        const int withAccess = darkPixels(drawn(font, caption, Qt::TextShowMnemonic), 0, kBaseline);
        const int without = darkPixels(drawn(font, plain), 0, kBaseline);
        QVERIFY2(without > 0 && std::abs(withAccess - without) <= 2,
                 qPrintable(QStringLiteral("%1 with the access letter, %2 without").arg(withAccess).arg(without)));
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "windows");  // the prefix's default is the suites' offscreen
    QGuiApplication app(argc, argv);
    installFontSubstitutions();
    TestWindowsLetters test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_windowsletters.moc"
