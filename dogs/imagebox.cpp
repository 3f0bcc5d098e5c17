#include "dogs/imagebox.h"

#include <QMouseEvent>

namespace velmora {

ImageBox::ImageBox(QWidget* parent) : QLabel(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setScaledContents(true);
}

QSize ImageBox::pictureSize() const { return contentsRect().size(); }

void ImageBox::setPicture(const QImage& picture) {
    // Held at the box's size, so a picture is not rescaled at every paint. A
    // picture drawn for the box (loadPicture with pictureSize()) is kept as it is.
    const QSize box = pictureSize().isEmpty() ? picture.size() : pictureSize();
    setPixmap(QPixmap::fromImage(picture.size() == box
                                     ? picture
                                     : picture.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void ImageBox::clearPicture() { clear(); }

bool ImageBox::hasPicture() const { return !pixmap().isNull(); }

// The box keeps the mouse while a button is held on it (Qt's implicit grab),
// so the release comes here wherever the pointer is by then.
void ImageBox::mousePressEvent(QMouseEvent* event) {
    event->accept();
    emit mouseDown();
}

void ImageBox::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    emit mouseUp();
}

}  // namespace velmora
