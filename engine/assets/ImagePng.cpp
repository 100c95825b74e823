/*
 * Converts between PNG data in memory and straight RGBA8 pixels with libpng. Reading goes through
 * the simplified png_image interface, where a failure comes back as a return value. Writing uses
 * the row interface, where a failure calls onWriteError, which stores the text in a PngSink and
 * jumps back into writePng. That one PngSink is both error pointer and write target, so it must
 * outlive the writer.
 */
#include "engine/assets/Image.h"

#include <png.h>

#include <csetjmp>
#include <string>

namespace eng {

namespace {

// Where the writer's error and the bytes written go.
struct PngSink {
    std::vector<uint8_t>* bytes;
    std::string message;
};

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    sink->bytes->insert(sink->bytes->end(), data, data + length);
}

void flushNothing(png_structp) {}

// libpng requires that an error handler does not return, so this one jumps to the setjmp in
// writePng. The text is copied first because writePng reads it after destroying the writer.
void onWriteError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
    sink->message = message;
    png_longjmp(png, 1);
}

void onWriteWarning(png_structp, png_const_charp) {}

}  // namespace

bool Image::readPngHeader(const uint8_t* data, size_t length, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, data, length) == 0) {
        error = image.message;
        return false;
    }
    // No png_image_finish_read follows here, so the read state has to be released by hand.
    png_image_free(&image);
    return true;
}

// Decodes PNG data of any colour type to RGBA in one pass straight into rgba, with no
// intermediate surface: the usual picture of the game is a large atlas.
bool Image::decodePng(const uint8_t* data, size_t length, int widthPx, int heightPx, uint8_t* rgba,
                      std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, data, length) == 0) {
        error = image.message;
        return false;
    }
    // png_image_finish_read writes as many pixels as the data's own header says, so a size other
    // than the one the caller gave is refused before rgba is touched.
    if (image.width != static_cast<png_uint_32>(widthPx) ||
        image.height != static_cast<png_uint_32>(heightPx)) {
        png_image_free(&image);
        error = "its header changed";
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 means tightly packed rows, widthPx * 4 bytes each. The call releases the
    // image's state whether it succeeds or fails.
    if (png_image_finish_read(&image, nullptr, rgba, 0, nullptr) == 0) {
        error = image.message;
        return false;
    }
    return true;
}

// Writes straight RGBA rows as an 8-bit RGBA PNG in one pass, appending to png.
bool Image::writePng(const uint8_t* rgba, int widthPx, int heightPx, std::vector<uint8_t>& png,
                     std::string& error) {
    PngSink sink{&png, {}};
    png_structp writer =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, onWriteError, onWriteWarning);
    if (writer == nullptr) {
        error = "no PNG writer";
        return false;
    }
    png_infop info = png_create_info_struct(writer);
    if (info == nullptr) {
        png_destroy_write_struct(&writer, nullptr);
        error = "no PNG writer";
        return false;
    }
    if (setjmp(png_jmpbuf(writer)) != 0) {
        png_destroy_write_struct(&writer, &info);
        error = sink.message;
        return false;
    }
    png_set_write_fn(writer, &sink, appendBytes, flushNothing);
    png_set_IHDR(writer, info, static_cast<png_uint_32>(widthPx),
                 static_cast<png_uint_32>(heightPx), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer, info);
    const size_t rowBytes = static_cast<size_t>(widthPx) * 4;
    for (int row = 0; row < heightPx; ++row) {
        png_write_row(writer, rgba + rowBytes * static_cast<size_t>(row));
    }
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
    return true;
}

}  // namespace eng
