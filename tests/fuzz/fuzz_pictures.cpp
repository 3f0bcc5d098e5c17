// libFuzzer target for the picture decoder: any bytes are taken as a chosen
// picture file is, by their content (bitmaps, GIF, JPEG, PNG, WebP, icons and
// cursors through Qt's readers, WMF through libwmf, EMF through libemf2svg,
// HEIC through libheif, each library loaded as the program loads it), and
// drawn as the register draws them: stretched to the thumbnail's box, and at
// the preview's size, the natural one when it fits a screen. Beyond not
// crashing (the address and undefined-behaviour sanitizers watch every read
// in our code and every allocation), a picture that is taken has a size, and
// every drawing comes out at the size asked for.
//
// Built once for every kind (fuzz_pictures) and once for each of the kinds
// phones and the web give (fuzz_heic, fuzz_webp, fuzz_png: VELMORA_PICTURE_KIND
// names it), which take only bytes of their kind, so that the search stays
// in that decoder.
#include <QGuiApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "dogs/picture.h"

using namespace velmora;

namespace {
void ignoreMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

void check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz_pictures: %s\n", what);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Texts of metafiles are measured and drawn with the application's fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qtArgc = 1;
    static char* qtArgv[] = {(*argv)[0], nullptr};
    static QGuiApplication app(qtArgc, qtArgv);
    (void)argc;
    // Every damaged file makes Qt's readers warn; the log would hold nothing else.
    qInstallMessageHandler(ignoreMessages);
    // A HEIC file is read once and drawn twice, each in a child process:
    // within libFuzzer's time for one input even when every child runs out
    // of its time.
    setHeicTimeLimit(std::chrono::milliseconds(2000));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Not copied: a read past the end of the input is a read past the end of
    // libFuzzer's own buffer, which the address sanitizer sees.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
#ifdef VELMORA_PICTURE_KIND
    if (detectPictureFormat(bytes) != PictureFormat::VELMORA_PICTURE_KIND) return 0;
#endif
    const std::optional<Picture> picture = Picture::fromBytes(bytes);
    if (!picture) return 0;
    const QSize natural = picture->naturalSize();
    check(natural.isValid() && !natural.isEmpty(), "a picture taken without a size");

    // A damaged header may claim any size: such pictures are refused or
    // decoded within the memory limit, but that takes long enough under the
    // sanitizers to slow the search to a crawl. Only their header is read here.
    if (qint64(natural.width()) * natural.height() > 4 * 1024 * 1024) return 0;

    const QSize box(143, 95);
    if (const std::optional<QImage> thumbnail = picture->draw(box))
        check(thumbnail->size() == box, "the thumbnail is not of the box's size");

    const QSize shown = fitInside(natural, QSize(1920, 1080));
    check(shown.width() <= 1920 && shown.height() <= 1080, "the preview does not fit the screen");
    if (const std::optional<QImage> preview = picture->draw(shown))
        check(preview->size() == shown, "the preview is not of the size asked for");
    return 0;
}
