#include "dogs/foto.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace velmora {

namespace {
QPointer<Foto> g_foto;
}  // namespace

Foto& Foto::instance() {
    if (!g_foto) {
        g_foto = new Foto;
        // Dropped with the program; it has no unload action of its own.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, g_foto.data(), [] { delete g_foto.data(); });
    }
    return *g_foto;
}

bool Foto::isLoaded() { return !g_foto.isNull(); }

Foto::Foto() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("Foto"));
    setWindowTitle(QStringLiteral("Foto"));
    // Showing the preview must not take the focus from the register.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setContentsMargins(0, 0, 0, 0);
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setContentsMargins(0, 0, 0, 0);
    Picture1->move(0, 0);
}

void Foto::showPicture(const std::optional<Picture>& picture, QSize emptySize) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // Decoded straight at the size shown: a photo of many megapixels is never
    // held whole.
    const std::optional<QImage> image =
        picture ? picture->draw(fitInside(picture->naturalSize(), area.size())) : std::nullopt;
    if (image) {
        Picture1->setPixmap(QPixmap::fromImage(*image));
        Picture1->setFixedSize(image->size());
    } else {
        Picture1->clear();
        Picture1->setFixedSize(emptySize.expandedTo(QSize(1, 1)));
    }
    setFixedSize(Picture1->size());
    if (screen) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
    show();
}

void Foto::hidePicture() {
    if (isVisible()) hide();
}

}  // namespace velmora
