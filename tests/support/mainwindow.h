#pragma once
// The main window started in a fresh application folder, with the scripted
// toolkit, and a way to open one of its windows from a menu entry.
#include <QAction>

#include "app/principal.h"
#include "tests/support/tempfolder.h"
#include "tests/support/scriptedtoolkit.h"

namespace velmora::testing {

struct MainWindow {
    TempAppFolder app;
    ScriptedToolkit tk{app.path()};
    Principal principal{tk};

    MainWindow() { principal.start(); }

    // Runs the menu entry; the window of type W that it opened, or null.
    template <typename W>
    W* open(QAction* entry) {
        entry->trigger();
        return qobject_cast<W*>(principal.openWindow());
    }
};

}  // namespace velmora::testing
