#pragma once
// A dog's picture: which files hold one, how they are read, and the image box
// that shows it small on the register.
#include <QImage>
#include <QLabel>
#include <QList>
#include <QString>
#include <optional>

#include "toolkit/toolkit.h"

namespace velmora {

// The kinds of picture file the register takes. Anything else is refused,
// whatever the file is called.
enum class PictureFormat { Bitmap, Gif, Jpeg, Wmf, Emf, Icon, Cursor };

// Tells the kind of picture from the first bytes of a file (its magic numbers);
// nothing when they belong to none of the kinds above.
std::optional<PictureFormat> detectPictureFormat(const QByteArray& head);

// The picture held in the bytes, at its natural size; nothing when they hold
// no readable picture of one of the kinds above.
std::optional<QImage> decodePicture(const QByteArray& bytes);

// The picture of the file at its natural size; nothing when the file cannot
// be read or holds no readable picture of one of the kinds above.
std::optional<QImage> loadPicture(const QString& path);

// The filters of the file-open dialog in which a picture is chosen; the first
// one, every picture kind, is selected when the dialog opens.
QList<FileFilter> pictureFilters();

// The image box: shows a picture stretched to its box inside a thin border,
// and tells when a mouse button goes down on it and comes up again.
class ImageBox : public QLabel {
    Q_OBJECT
public:
    explicit ImageBox(QWidget* parent = nullptr);
    void setPicture(const QImage& picture);
    void clearPicture();
    bool hasPicture() const;

signals:
    void mouseDown();
    void mouseUp();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace velmora
