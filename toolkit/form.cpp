/*
 * Builds fixed-size windows from twip measurements and runs their life from showing to deletion.
 * Closing by title bar or Escape goes through closedByUser(), which by default leads to unload(),
 * where hiding, the unloaded signal and deferred deletion follow one another. The unloading_ flag
 * ties closeEvent() and unload() together, so the teardown runs once. F1 and the help button share
 * one anchor, read when they are used.
 */
#include "toolkit/form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

#include "toolkit/ownership.h"

namespace velmora {

Form::~Form() {
    // The search is recursive, so controls nested in frames are silenced too; QWidget's destructor
    // deletes them after this body.
    for (QObject* control : findChildren<QObject*>()) control->blockSignals(true);
}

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

// Changing window flags hides a window already shown, so call this before showing it.
void Form::makeResizable(int widthTwips, int heightTwips, int leastWidthTwips, int leastHeightTwips) {
    // Still a dialog-type window, so that it stays owned by (above) its opener;
    // no minimize button, which would take the owner down with it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    const QSize least(toolkit_.twipsToPixelsX(leastWidthTwips), toolkit_.twipsToPixelsY(leastHeightTwips));
    setMinimumSize(least);
    // Lifts the maximum that the constructor's setFixedSize() left, without which the window could
    // not grow.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QSize wanted(toolkit_.twipsToPixelsX(widthTwips), toolkit_.twipsToPixelsY(heightTwips));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() - QSize(20, 60));
    // The least size is applied last and wins over the screen limit: with 1024x768 available,
    // wanted is cut to 1004x708, but a least height of 720 gives 720.
    resize(wanted.expandedTo(least));
    centerOnScreen();
}

void Form::place(QWidget* control, int left, int top, int width, int height) const {
    // Read at the time of the call, so a control sized naturally needs its text and font set
    // beforehand.
    const QSize natural = control->sizeHint();
    const int w = width > 0 ? toolkit_.twipsToPixelsX(width) : natural.width();
    const int h = height > 0 ? toolkit_.twipsToPixelsY(height) : natural.height();
    control->setGeometry(toolkit_.twipsToPixelsX(left), toolkit_.twipsToPixelsY(top), w, h);
}

void Form::centerOnScreen() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // For an 800x600 window in a 1920x1040 area at 0,0 this is (959,519) - (399,299), so it
        // moves to (560,220).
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
        // Checked again because focus or the enabled state may have changed since the event was
        // queued.
        if (isActiveWindow() && !isEnabled() && frontOfChain(this) != this) bringChainForward(this);
    });
}

void Form::unload() {
    if (unloading_) return;
    // Set before the signal, so that a handler calling unload() again returns at once.
    unloading_ = true;
    hide();
    emit unloaded();
    // Deferred because the call may come from one of this window's own event handlers.
    deleteLater();
}

void Form::setHelpAnchor(const QString& anchor) {
    helpAnchor_ = anchor;
    // Later calls only change the anchor; a second F1 shortcut would make the key ambiguous and
    // neither would fire activated.
    if (helpKey_) return;
    helpKey_ = true;
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setObjectName(QStringLiteral("ayudaF1"));
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, [this] { toolkit_.showHelp(this, helpAnchor_); });
}

QAbstractButton* Form::makeHelpButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("ayuda"));
    button->setText(QStringLiteral("?"));
    button->setToolTip(QStringLiteral("Ayuda sobre esta ventana (F1)"));
    button->setAccessibleName(QStringLiteral("Ayuda"));
    button->setFocusPolicy(Qt::TabFocus);
    connect(button, &QToolButton::clicked, this, [this] { toolkit_.showHelp(this, helpAnchor_); });
    return button;
}

void Form::keyPressEvent(QKeyEvent* event) {
    // Reached only when the control with the keyboard left the key alone.
    if (closesOnEscape_ && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        closedByUser();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form::closeEvent(QCloseEvent* event) {
    if (unloading_) {
        event->accept();
        return;
    }
    // Refused first, so the window stays open unless closedByUser() unloads it.
    event->ignore();
    closedByUser();
}

}  // namespace velmora
