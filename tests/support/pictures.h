#pragma once
// Small picture files for the tests, one per kind the register takes, made
// here: the raster ones with Qt's writers where Qt has one, the others byte by
// byte after their published layouts.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QtEndian>
#include <cstring>

namespace velmora::testing {

inline void putLe16(QByteArray& bytes, quint16 value) {
    char b[2];
    qToLittleEndian(value, b);
    bytes.append(b, 2);
}
inline void putLe32(QByteArray& bytes, quint32 value) {
    char b[4];
    qToLittleEndian(value, b);
    bytes.append(b, 4);
}

// A picture of the size: red on the left half, blue on the right half.
inline QImage twoColourImage(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    painter.fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()), Qt::blue);
    return image;
}

// "BMP", "JPEG", "PNG", "ICO": what Qt's writers make of the picture.
inline QByteArray encodedWithQt(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format)) qFatal("cannot write %s fixture", format);
    return bytes;
}

inline QByteArray bitmapFile(QSize size = {80, 60}) { return encodedWithQt(twoColourImage(size), "BMP"); }
inline QByteArray jpegFile(QSize size = {80, 60}) { return encodedWithQt(twoColourImage(size), "JPEG"); }
inline QByteArray pngFile(QSize size = {80, 60}) { return encodedWithQt(twoColourImage(size), "PNG"); }
inline QByteArray iconFile(QSize size = {32, 32}) { return encodedWithQt(twoColourImage(size), "ICO"); }

// A cursor file is an icon file whose header says type 2 (the directory
// entry's planes and bit count then give the hot spot).
inline QByteArray cursorFile(QSize size = {32, 32}) {
    QByteArray bytes = iconFile(size);
    bytes[2] = 2;
    return bytes;
}

// A GIF of the size: colour 0 red on the left half, colour 1 blue on the
// right. Its LZW data sends a clear code before every pixel, so every code
// stays 3 bits wide and no string table is needed.
inline QByteArray gifFile(QSize size = {6, 4}) {
    QByteArray bytes("GIF89a");
    putLe16(bytes, quint16(size.width()));
    putLe16(bytes, quint16(size.height()));
    bytes.append(char(0x80));                     // global colour table of 2 entries
    bytes.append(char(0));                        // background colour
    bytes.append(char(0));                        // aspect ratio
    bytes.append("\xFF\x00\x00\x00\x00\xFF", 6);  // red, blue
    bytes.append(char(0x2C));                     // image descriptor
    putLe16(bytes, 0);
    putLe16(bytes, 0);
    putLe16(bytes, quint16(size.width()));
    putLe16(bytes, quint16(size.height()));
    bytes.append(char(0));  // no local table, not interlaced
    bytes.append(char(2));  // LZW minimum code size: clear = 4, end = 5

    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    auto code = [&](quint32 value) {
        bits |= value << count;
        count += 3;
        while (count >= 8) {
            data.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            code(4);
            code(x < size.width() / 2 ? 0 : 1);
        }
    }
    code(5);
    if (count > 0) data.append(char(bits & 0xFF));
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        bytes.append(char(block.size()));
        bytes.append(block);
    }
    bytes.append(char(0));     // end of the image data
    bytes.append(char(0x3B));  // trailer
    return bytes;
}

// A placeable Windows metafile of the size in pixels at 96 units per inch
// (80 × 60 unless told): a red rectangle over most of it, from an eighth of
// the width and a sixth of the height to as much short of the other sides.
// Without its window records, the placeable header alone says where the
// picture lies, as some programs write them.
inline QByteArray wmfFile(QSize size = {80, 60}, bool withWindow = true) {
    const quint16 w = quint16(size.width());
    const quint16 h = quint16(size.height());
    QByteArray records;
    auto record = [&](quint16 function, std::initializer_list<quint16> params) {
        putLe32(records, quint32(3 + params.size()));
        putLe16(records, function);
        for (quint16 p : params) putLe16(records, p);
    };
    if (withWindow) {
        record(0x020B, {0, 0});  // META_SETWINDOWORG y, x
        record(0x020C, {h, w});  // META_SETWINDOWEXT height, width
    }
    putLe32(records, 7);     // META_CREATEBRUSHINDIRECT: solid, red
    putLe16(records, 0x02FC);
    putLe16(records, 0);
    putLe32(records, 0x000000FF);
    putLe16(records, 0);
    record(0x012D, {0});  // META_SELECTOBJECT 0
    record(0x041B, {quint16(h - h / 6), quint16(w - w / 8), quint16(h / 6),
                    quint16(w / 8)});  // META_RECTANGLE bottom, right, top, left
    record(0x0000, {});                // META_EOF

    QByteArray header;  // META_HEADER
    putLe16(header, 1);
    putLe16(header, 9);
    putLe16(header, 0x0300);
    putLe32(header, quint32((18 + records.size()) / 2));
    putLe16(header, 1);
    putLe32(header, 7);
    putLe16(header, 0);

    QByteArray placeable;
    putLe32(placeable, 0x9AC6CDD7);
    putLe16(placeable, 0);
    for (quint16 v : {quint16(0), quint16(0), w, h}) putLe16(placeable, v);
    putLe16(placeable, 96);
    putLe32(placeable, 0);
    quint16 checksum = 0;
    for (int i = 0; i < 10; ++i) checksum ^= qFromLittleEndian<quint16>(placeable.constData() + 2 * i);
    putLe16(placeable, checksum);
    return placeable + header + records;
}

// An enhanced metafile with bounds of 80 × 60 pixels: header, the stock black
// brush, a rectangle and the end record.
inline QByteArray emfFile() {
    QByteArray records;
    putLe32(records, 37);  // EMR_SELECTOBJECT
    putLe32(records, 12);
    putLe32(records, 0x80000004);  // stock BLACK_BRUSH
    putLe32(records, 43);          // EMR_RECTANGLE
    putLe32(records, 24);
    for (quint32 v : {10, 10, 70, 50}) putLe32(records, v);
    putLe32(records, 14);  // EMR_EOF
    putLe32(records, 20);
    putLe32(records, 0);
    putLe32(records, 16);
    putLe32(records, 20);

    QByteArray header;
    putLe32(header, 1);                                       // EMR_HEADER
    putLe32(header, 88);                                      // its size
    for (quint32 v : {0, 0, 80, 60}) putLe32(header, v);      // bounds, pixels
    for (quint32 v : {0, 0, 2117, 1588}) putLe32(header, v);  // frame, 0.01 mm
    putLe32(header, 0x464D4520);                              // " EMF"
    putLe32(header, 0x10000);                                 // version
    putLe32(header, quint32(88 + records.size()));            // bytes
    putLe32(header, 4);                                       // records
    putLe16(header, 1);                                       // handles
    putLe16(header, 0);
    putLe32(header, 0);  // no description
    putLe32(header, 0);
    putLe32(header, 0);                                          // no palette
    for (quint32 v : {1024, 768, 271, 203}) putLe32(header, v);  // reference device: pixels, mm
    return header + records;
}

// The enhanced metafile above with a description in its header record: the
// texts (UTF-16, each ended by a zero, the last by two) right after the
// header's 88 bytes, the record padded to whole 32-bit words.
inline QByteArray emfWithDescription(const QString& texts) {
    const QByteArray emf = emfFile();
    QByteArray description(reinterpret_cast<const char*>(texts.utf16()), texts.size() * 2);
    while (description.size() % 4 != 0) description.append('\0');
    QByteArray header = emf.left(88) + description;
    auto setLe32 = [&header](qsizetype at, quint32 value) { qToLittleEndian(value, header.data() + at); };
    setLe32(4, quint32(header.size()));                     // the header record's size
    setLe32(48, quint32(emf.size() + description.size()));  // the file's
    setLe32(60, quint32(texts.size()));                     // the description's length, UTF-16 units
    setLe32(64, 88);                                        // and where it is
    return header + emf.mid(88);
}

// A picture of the size in four quarters: red top left, blue top right, green
// bottom left, yellow bottom right. Turned or mirrored, it shows which way.
inline QImage quarteredImage(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, w, h), Qt::red);
    painter.fillRect(QRect(w, 0, size.width() - w, h), Qt::blue);
    painter.fillRect(QRect(0, h, w, size.height() - h), Qt::green);
    painter.fillRect(QRect(w, h, size.width() - w, size.height() - h), Qt::yellow);
    return image;
}

// The JPEG with an Exif block right after its start marker whose only entry
// is the orientation (1 to 8: how the stored rows are to be turned to show
// the picture upright), as a camera held sideways writes it.
inline QByteArray withExifOrientation(const QByteArray& jpeg, quint16 orientation) {
    QByteArray tiff("MM\x00\x2A\x00\x00\x00\x08", 8);  // big-endian, first directory at 8
    auto be16 = [&tiff](quint16 v) {
        tiff.append(char(v >> 8));
        tiff.append(char(v & 0xFF));
    };
    be16(1);       // one entry:
    be16(0x0112);  // Orientation,
    be16(3);       // of type SHORT,
    be16(0);       // one value,
    be16(1);
    be16(orientation);  // which comes first in its four bytes
    be16(0);
    be16(0);  // no next directory
    be16(0);
    const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    const quint16 length = quint16(payload.size() + 2);
    segment.append(char(length >> 8));
    segment.append(char(length & 0xFF));
    segment.append(payload);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// A JPEG of the size, red on the left half and blue on the right, made from a
// picture of one bit per pixel so that even a 200-megapixel one takes little
// memory to make.
inline QByteArray largeJpegFile(QSize size) {
    QImage image(size, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    image.fill(0);
    const int half = size.width() / 2;
    for (int y = 0; y < size.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = half; x < size.width() && x % 8 != 0; ++x) line[x / 8] |= uchar(0x80 >> (x % 8));
        const int firstWhole = (half + 7) / 8;
        std::memset(line + firstWhole, 0xFF, size_t((size.width() + 7) / 8 - firstWhole));
    }
    return encodedWithQt(image, "JPEG");
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write fixture");
}

}  // namespace velmora::testing
