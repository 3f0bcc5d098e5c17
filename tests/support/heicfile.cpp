/*
 * Encodes a QImage as HEIC bytes in memory through libheif's C interface, and can alter the size
 * such bytes claim. The picture is copied into a libheif image, encoded into a context with its
 * optional thumbnail, and the context is then written out through a callback that fills a
 * QByteArray. Any libheif error ends the process, so resources are released by hand only on the
 * path that succeeds.
 */
#include "tests/support/heicfile.h"

#include <libheif/heif.h>

#include <QtEndian>
#include <cstring>

namespace velmora::testing {

namespace {

void check(heif_error error, const char* what) {
    if (error.code != heif_error_Ok) qFatal("libheif: %s: %s", what, error.message);
}

// The caller owns the image returned and must release it.
heif_image* heifImage(const QImage& source) {
    const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
    heif_image* image = nullptr;
    check(heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                            &image),
          "image");
    check(heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8), "plane");
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    // Rows are copied one by one because libheif and QImage may each pad their rows differently;
    // only the 3 bytes of each pixel are taken.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + qsizetype(y) * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    return image;
}

// The last argument is the user data given to heif_context_write; appending keeps the result whole
// however many pieces arrive.
heif_error appendTo(heif_context*, const void* data, size_t size, void* bytes) {
    static_cast<QByteArray*>(bytes)->append(static_cast<const char*>(data), qsizetype(size));
    return {heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

}  // namespace

QByteArray heicFile(const QImage& stored, const HeicOptions& options) {
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    check(heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder), "HEVC encoder");
    check(heif_encoder_set_lossy_quality(encoder, options.quality), "quality");
    if (options.preset) check(heif_encoder_set_parameter_string(encoder, "preset", options.preset), "preset");
    heif_encoding_options* encoding = heif_encoding_options_alloc();
    encoding->image_orientation = heif_orientation(options.orientation);

    heif_image* image = heifImage(stored);
    heif_image_handle* handle = nullptr;
    check(heif_context_encode_image(context, image, encoder, encoding, &handle), "encoding");
    heif_image_release(image);
    if (!options.thumbnail.isNull()) {
        // The photo's options are used again, so the orientation is set anew: with the photo at 6,
        // -1 keeps 6 and 1 leaves the thumbnail unturned.
        encoding->image_orientation = heif_orientation(
            options.thumbnailOrientation < 0 ? options.orientation : options.thumbnailOrientation);
        heif_image* small = heifImage(options.thumbnail);
        heif_image_handle* thumbnail = nullptr;
        check(heif_context_encode_thumbnail(context, small, handle, encoder, encoding, options.thumbnailSide,
                                            &thumbnail),
              "thumbnail");
        // libheif can report success and still give no handle, which check would let through.
        if (!thumbnail) qFatal("libheif made no thumbnail: the picture is smaller than its side");
        heif_image_handle_release(thumbnail);
        heif_image_release(small);
    }
    heif_image_handle_release(handle);
    heif_encoding_options_free(encoding);
    heif_encoder_release(encoder);

    QByteArray bytes;
    heif_writer writer{};
    writer.writer_api_version = 1;
    writer.write = appendTo;
    // The context keeps the encoded pictures, so it can be written after their handles are
    // released.
    check(heif_context_write(context, &writer, &bytes), "writing");
    heif_context_free(context);
    return bytes;
}

// Changes only the first "ispe" found, in its own copy of the bytes; the encoded picture keeps its
// real size.
QByteArray withClaimedSize(QByteArray heic, QSize size) {
    const qsizetype at = heic.indexOf("ispe");
    if (at < 0) qFatal("no ispe box");
    // The box's version and flags, then the width and the height.
    qToBigEndian(quint32(size.width()), heic.data() + at + 8);
    // Counted from the type: 4 bytes of type, 4 of version and flags and 4 of width put the height
    // at 12.
    qToBigEndian(quint32(size.height()), heic.data() + at + 12);
    return heic;
}

}  // namespace velmora::testing
