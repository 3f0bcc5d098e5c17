#pragma once
// A dog's picture: which files hold one, how they are read, and how the
// picture is drawn at the size it is shown. Needs Qt Gui and Qt Svg, no
// widgets (the image box that shows it small is in dogs/imagebox.h).
// Raster kinds are read by Qt's readers (WebP by the plugin of Debian's
// qt6-image-formats-plugins), metafiles by libwmf and libemf2svg (on Windows
// by the system's GDI, in a child process), HEIC photos by libheif; those
// libraries are loaded when the first picture that needs one is read, not
// when the program starts.
#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QList>
#include <QSize>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

#include "toolkit/toolkit.h"

class QSvgRenderer;

namespace velmora {

// The kinds of picture file the register takes. Anything else is refused,
// whatever the file is called.
enum class PictureFormat { Bitmap, Gif, Jpeg, Wmf, Emf, Icon, Cursor, Png, Webp, Heic };

// Larger files are not taken for pictures: reading one would only exhaust
// memory. A phone's photo of 200 megapixels is some tens of megabytes.
inline constexpr qint64 kLargestPictureFile = qint64(256) * 1024 * 1024;

// Tells the kind of picture from the first bytes of a file (its magic numbers;
// for HEIC, the brands of its first box); nothing when they belong to none of
// the kinds above.
std::optional<PictureFormat> detectPictureFormat(const QByteArray& head);

// The bytes of the file at the path, when it is a regular file of at most
// limit bytes. Anything else (a folder, a FIFO, a device such as /dev/zero, a
// file that cannot be opened or read) gives nothing, at once: the file is
// opened without waiting, and no more than limit + 1 bytes are ever read,
// whatever size the file reports.
std::optional<QByteArray> readPictureFile(const QString& path, qint64 limit = kLargestPictureFile);

// A picture whose kind and upright size are known, drawn only when asked for
// and then straight at the size wanted: a raster picture keeps its encoded
// bytes (a JPEG is decoded at a fraction of its size when it is shown small,
// a HEIC photo from the small copy phones store beside it when that is large
// enough), a metafile the drawing it was turned into.
class Picture {
public:
    // Nothing when the bytes are of no kind above or their header is not
    // readable. The picture itself is only decoded by draw(). When the bytes
    // are of a kind that cannot be shown here (its library or Qt's plugin
    // cannot be loaded, a HEIC photo too large to decode), *problem receives
    // the message that says so: "No se puede mostrar el archivo elegido (una
    // foto HEIC): falta la biblioteca libheif ...".
    static std::optional<Picture> fromBytes(const QByteArray& bytes, QString* problem = nullptr);
    // The same from the file at the path (readPictureFile).
    static std::optional<Picture> fromFile(const QString& path, QString* problem = nullptr);

    PictureFormat format() const { return format_; }
    // The size it has when shown upright: a photo taken sideways, whose JPEG
    // (Exif orientation) or HEIC file (rotation and mirroring of its
    // picture) holds the turn, is as tall as it was taken.
    QSize naturalSize() const { return natural_; }
    // The picture upright and stretched to exactly the size (the natural size
    // when none is given); nothing when it cannot be decoded, or would take
    // more than 256 MB at that size.
    std::optional<QImage> draw(QSize size = QSize()) const;

private:
    Picture() = default;
    PictureFormat format_ = PictureFormat::Bitmap;
    QSize natural_;
    QByteArray encoded_;  // raster pictures and, on Windows, metafiles: the file's bytes
    QSize stored_;        // raster pictures: the size before the rotation of the file is applied
    QImageIOHandler::Transformations transformation_ = QImageIOHandler::TransformationNone;
    std::shared_ptr<QSvgRenderer> drawing_;  // metafiles
};

// HEIC photos are read and decoded by libheif in a child process, so that a
// damaged file never ends the program (services/childprocess.h); one whose
// decoding takes longer than this (30 s unless changed), or the reading of
// its header longer than 5 s, is not shown. The fuzzing of the decoder
// shortens it.
void setHeicTimeLimit(std::chrono::milliseconds time);

// The picture held in the bytes, at its natural size; nothing when they hold
// no readable picture of one of the kinds above.
std::optional<QImage> decodePicture(const QByteArray& bytes);

// The picture of the file at its natural size; nothing when the file cannot
// be read, holds no readable picture of one of the kinds above, or would take
// more than 256 MB drawn whole (a photo of 200 megapixels does: it is only
// ever drawn smaller).
std::optional<QImage> loadPicture(const QString& path);
// The same, drawn stretched to the size: what a box of that size shows. A
// file that gives an image here is a readable picture. *problem as for
// Picture::fromBytes.
std::optional<QImage> loadPicture(const QString& path, QSize size, QString* problem = nullptr);

// The size at which a picture of the natural size is shown in an area: its
// own when it fits, or else scaled down to fit, keeping its proportions.
QSize fitInside(QSize natural, QSize area);

// The filters of the file-open dialog in which a picture is chosen; the first
// one, every picture kind, is selected when the dialog opens.
QList<FileFilter> pictureFilters();

// The message for a chosen file that is no picture: the register's refusal,
// and the formats that are taken.
QString invalidPictureMessage();

}  // namespace velmora
