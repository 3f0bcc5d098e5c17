#pragma once
// The preview of a dog's picture: a window without border or caption, and
// without a task-bar entry, exactly the size of the picture it shows. The
// picture shows at its natural size when that fits the screen's available
// area, and scaled down to fit, proportions kept, when it does not. The window
// is built the first time it is needed and then kept, hidden or shown, until
// the program ends.
#include <QLabel>
#include <QWidget>
#include <optional>

#include "dogs/picture.h"

namespace velmora {

class Foto : public QWidget {
    Q_OBJECT
public:
    // The one preview window, built on first use.
    static Foto& instance();
    // Whether it has been built yet.
    static bool isLoaded();

    // Shows the picture, centred on the screen, at its natural size or as
    // large as fits the screen's available area; with no picture, or one that
    // cannot be decoded, an empty window of emptySize.
    void showPicture(const std::optional<Picture>& picture, QSize emptySize);
    void hidePicture();

    // The picture box at the window's top-left corner, sized to its picture.
    QLabel* Picture1 = nullptr;  // the picture at its natural size
private:
    Foto();
};

}  // namespace velmora
