#pragma once
// The preview of a dog's picture: a window without border or caption, and
// without a task-bar entry, exactly the size of the picture it shows. It is
// built the first time it is needed and then kept, hidden or shown, until the
// program ends.
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <optional>

namespace velmora {

class Foto : public QWidget {
    Q_OBJECT
public:
    // The one preview window, built on first use.
    static Foto& instance();
    // Whether it has been built yet.
    static bool isLoaded();

    // Shows the picture at its natural size, centred on the screen; with no
    // picture, an empty window of emptySize.
    void showPicture(const std::optional<QImage>& picture, QSize emptySize);
    void hidePicture();

    // The picture box at the window's top-left corner, sized to its picture.
    QLabel* Picture1 = nullptr;  // the picture at its natural size
private:
    Foto();
};

}  // namespace velmora
