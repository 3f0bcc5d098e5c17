#pragma once
// Windows owned by the window that opened them. An owned window is transient
// for its owner (WM_TRANSIENT_FOR on X11, the parent of an xdg toplevel on
// Wayland): the window manager keeps it above its owner, and bringing the owner
// forward brings the owned windows with it. The program's windows are no
// widget children of their owners, so that a disabled owner leaves them enabled.
class QWidget;

namespace velmora {

// Makes `window` owned by the window that holds `owner`. The window's type
// must be one the window system keeps above its owner (a dialog or a tool
// window). Nothing happens without an owner.
void setOwner(QWidget* window, QWidget* owner);
// The window that owns this one, if any.
QWidget* ownerOf(const QWidget* window);

// The window at the front of the chain that starts at `window`: the shown
// window it owns that takes input, then the one that window owns, and so on;
// `window` itself when it owns none.
QWidget* frontOfChain(QWidget* window);
// Brings the front of that chain forward and gives it the keyboard. Called
// when the user brings forward a window that waits on a window it owns (a
// click on the disabled main window, Alt+Tab to a disabled register): the one
// taking input goes on top.
void bringChainForward(QWidget* window);

}  // namespace velmora
