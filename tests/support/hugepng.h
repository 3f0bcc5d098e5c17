#pragma once
// A hostile picture: a PNG whose header names a picture far too large to draw.
#include <QByteArray>
#include <QSize>

namespace velmora::testing {

// The CRC of a PNG chunk (over its type and data).
inline quint32 pngCrc(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// A PNG whose header gives a picture of the size, in colour with
// transparency (4 bytes a point), but whose data hold only its first rows: a
// few hundred bytes for a picture of 20000 x 20000 points that would take
// 1.6 GB drawn whole, as a hostile file might.
inline QByteArray hugePngFile(QSize size = {20000, 20000}) {
    const auto be32 = [](quint32 v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i) b[i] = char(v >> (24 - 8 * i));
        return b;
    };
    const auto chunk = [&](const char* type, const QByteArray& data) {
        const QByteArray typed = QByteArray(type) + data;
        return be32(quint32(data.size())) + typed + be32(pngCrc(typed));
    };
    QByteArray header = be32(quint32(size.width())) + be32(quint32(size.height()));
    header += QByteArray("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
    const QByteArray rows = qCompress(QByteArray(4096, '\0')).mid(4);  // a zlib stream, without Qt's length
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", rows) + chunk("IEND", {});
}

}  // namespace velmora::testing
