#include "toolkit/ownership.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace velmora {

void setOwner(QWidget* window, QWidget* owner) {
    if (!window || !owner) return;
    QWidget* ownerWindow = owner->window();
    // Both need their window-system windows: the owner is shown already, the
    // owned window may not be yet.
    (void)ownerWindow->winId();
    (void)window->winId();
    window->windowHandle()->setTransientParent(ownerWindow->windowHandle());
}

QWidget* ownerOf(const QWidget* window) {
    const QWindow* handle = window ? window->windowHandle() : nullptr;
    const QWindow* owner = handle ? handle->transientParent() : nullptr;
    if (!owner) return nullptr;
    for (QWidget* candidate : QApplication::topLevelWidgets())
        if (candidate->windowHandle() == owner) return candidate;
    return nullptr;
}

namespace {

// A shown window owned by `owner` that can take the keyboard (not the picture
// preview); a modal one (a message, a dialog) first.
QWidget* ownedInputWindow(const QWidget* owner) {
    QWidget* found = nullptr;
    for (QWidget* candidate : QApplication::topLevelWidgets()) {
        if (candidate == owner || !candidate->isVisible()) continue;
        if (candidate->windowFlags() & Qt::WindowDoesNotAcceptFocus) continue;
        if (ownerOf(candidate) != owner) continue;
        if (!found || candidate->isModal()) found = candidate;
    }
    return found;
}

}  // namespace

QWidget* frontOfChain(QWidget* window) {
    QWidget* front = window;
    // A chain is short (main window, register, pedigree, a message); the
    // bound only guards against a loop of owners.
    for (int depth = 0; front && depth < 16; ++depth) {
        QWidget* next = ownedInputWindow(front);
        if (!next) break;
        front = next;
    }
    return front;
}

void bringChainForward(QWidget* window) {
    QWidget* front = frontOfChain(window);
    if (!front) return;
    front->raise();
    front->activateWindow();
}

}  // namespace velmora
