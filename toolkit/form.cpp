#include "toolkit/form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "toolkit/ownership.h"

namespace velmora {

Form::Form(Toolkit& toolkit, const QString& caption, int widthTwips, int heightTwips)
    // A dialog for the window system: the kind of window it keeps above its owner.
    : QWidget(nullptr,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                  Qt::MSWindowsFixedSizeDialogHint),
      toolkit_(toolkit) {
    setWindowTitle(caption);
    setFixedSize(toolkit.twipsToPixelsX(widthTwips), toolkit.twipsToPixelsY(heightTwips));
    centerOnScreen();
}

void Form::makeResizable(int widthTwips, int heightTwips, int leastWidthTwips, int leastHeightTwips) {
    // Still a dialog-type window, so that it stays owned by (above) its opener;
    // no minimize button, which would take the owner down with it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    const QSize least(toolkit_.twipsToPixelsX(leastWidthTwips), toolkit_.twipsToPixelsY(leastHeightTwips));
    setMinimumSize(least);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QSize wanted(toolkit_.twipsToPixelsX(widthTwips), toolkit_.twipsToPixelsY(heightTwips));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() - QSize(20, 60));
    resize(wanted.expandedTo(least));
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

void Form::showOwnedBy(QWidget* owner) {
    setOwner(this, owner);
    show();
}

void Form::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || isEnabled() || !isActiveWindow()) return;
    // After the activation has run its course: the window that waits is not
    // where the keys should go.
    QTimer::singleShot(0, this, [this] {
        if (isActiveWindow() && !isEnabled() && frontOfChain(this) != this) bringChainForward(this);
    });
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
