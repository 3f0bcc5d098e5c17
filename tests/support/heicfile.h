#pragma once
// HEIC photos for the tests and benchmarks, encoded here by libheif (HEVC),
// as a phone writes them: the picture may be turned or mirrored by the file
// (an orientation as a camera's Exif gives it, 1 to 8, written as the
// picture's rotation and mirroring), and may have a small copy beside it.
#include <QByteArray>
#include <QImage>

namespace velmora::testing {

struct HeicOptions {
    int orientation = 1;  // how the stored picture is to be turned to show upright
    // A small copy stored beside the photo, of this picture scaled to fit a
    // square of thumbnailSide (none when null). A picture other than the
    // photo shows which of the two was decoded.
    QImage thumbnail;
    int thumbnailSide = 320;
    int thumbnailOrientation = -1;  // the photo's unless told
    int quality = 90;
    const char* preset = nullptr;  // x265's speed ("fast", ...); libheif's own when none
};

QByteArray heicFile(const QImage& stored, const HeicOptions& options = {});

// The file with the size its picture's header ("ispe") gives set to another,
// as a damaged or hostile file may claim.
QByteArray withClaimedSize(QByteArray heic, QSize size);

}  // namespace velmora::testing
