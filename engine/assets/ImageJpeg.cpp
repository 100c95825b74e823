#include "engine/assets/Image.h"

#include <jerror.h>
#include <jpeglib.h>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

#include <csetjmp>
#include <string>

namespace eng {

namespace {

// libjpeg's error manager with a way back out of the decoder. The manager comes first:
// libjpeg hands back a pointer to it.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool cut;
};

void onJpegError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings are not printed. A stream that ends before its pixels do is a cut file: the decoder
// would fill the rest with grey, so it counts as damage. Other warnings (stray bytes between
// markers) are tolerated, as every viewer does.
void onJpegMessage(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
        reinterpret_cast<JpegErrors*>(info->err)->cut = true;
    }
}

void watchErrors(jpeg_decompress_struct& info, JpegErrors& errors) {
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = onJpegError;
    errors.manager.emit_message = onJpegMessage;
    errors.message[0] = '\0';
    errors.cut = false;
}

// CMYK as 4 bytes a pixel, in place, to RGBA. Adobe's files (the usual CMYK JPEGs) store the
// inks inverted.
void cmykToRgba(uint8_t* pixels, size_t count, bool inverted) {
    for (size_t i = 0; i < count; ++i) {
        uint8_t* p = pixels + i * 4;
        const unsigned k = inverted ? p[3] : 255u - p[3];
        for (int c = 0; c < 3; ++c) {
            const unsigned ink = inverted ? p[c] : 255u - p[c];
            p[c] = static_cast<uint8_t>(ink * k / 255u);
        }
        p[3] = 255;
    }
}

}  // namespace

bool Image::readJpegHeader(const uint8_t* data, size_t length, std::string& error) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    watchErrors(info, errors);
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        error = errors.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
    jpeg_read_header(&info, TRUE);
    jpeg_destroy_decompress(&info);
    return true;
}

// Decodes straight into rgba, row by row, with the decoder's own colour conversion to RGBA
// (grey and YCbCr pictures alike) and a pass of its own for CMYK.
bool Image::decodeJpeg(const uint8_t* data, size_t length, int widthPx, int heightPx, uint8_t* rgba,
                       std::string& error) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    watchErrors(info, errors);
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        error = errors.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    if (info.output_width != static_cast<JDIMENSION>(widthPx) ||
        info.output_height != static_cast<JDIMENSION>(heightPx) || info.output_components != 4) {
        jpeg_destroy_decompress(&info);
        error = "its header changed";
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(widthPx) * 4;
    while (info.output_scanline < info.output_height && !errors.cut) {
        JSAMPROW row = rgba + rowBytes * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    if (errors.cut) {
        jpeg_destroy_decompress(&info);
        error = "it ends before its last row";
        return false;
    }
    // Every row is decoded: a stream that ends now, before its end marker, lost nothing.
    const bool inverted = info.saw_Adobe_marker != 0;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (cmyk)
        cmykToRgba(rgba, static_cast<size_t>(widthPx) * static_cast<size_t>(heightPx), inverted);
    return true;
}

}  // namespace eng
