#pragma once
// The image box of the register: shows a picture stretched to its box inside a
// thin border, and tells when a mouse button goes down on it and comes up again.
#include <QImage>
#include <QLabel>

namespace velmora {

class ImageBox : public QLabel {
    Q_OBJECT
public:
    explicit ImageBox(QWidget* parent = nullptr);
    // The size a picture is stretched to: the box inside its border.
    QSize pictureSize() const;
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
