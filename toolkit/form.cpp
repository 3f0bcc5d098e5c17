#include "toolkit/form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace velmora {

Form::Form(Toolkit& toolkit, const QString& caption, int widthTwips, int heightTwips)
    : QWidget(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                  Qt::MSWindowsFixedSizeDialogHint),
      toolkit_(toolkit) {
    setWindowTitle(caption);
    setFixedSize(toolkit.twipsToPixelsX(widthTwips), toolkit.twipsToPixelsY(heightTwips));
    centerOnScreen();
}

void Form::makeResizable(QSize minimum, QSize size) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setMinimumSize(minimum);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QSize wanted = size;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() - QSize(20, 60));
    resize(wanted.expandedTo(minimum));
    centerOnScreen();
}

void Form::place(QWidget* control, int left, int top, int width, int height) const {
    const QSize natural = control->sizeHint();
    const int w = width > 0 ? toolkit_.twipsToPixelsX(width) : natural.width();
    const int h = height > 0 ? toolkit_.twipsToPixelsY(height) : natural.height();
    control->setGeometry(toolkit_.twipsToPixelsX(left), toolkit_.twipsToPixelsY(top), w, h);
}

void Form::centerOnScreen() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

void Form::unload() {
    if (unloading_) return;
    unloading_ = true;
    hide();
    emit unloaded();
    deleteLater();
}

void Form::closeEvent(QCloseEvent* event) {
    if (unloading_) {
        event->accept();
        return;
    }
    event->ignore();
    closedByUser();
}

}  // namespace velmora
