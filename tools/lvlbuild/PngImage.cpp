/*
 * Decodes a PNG held in memory through libpng into 8-bit BGRA pixels and a 16-bit grey plane. Read
 * points a ReadState at the bytes and calls Decode, during which libpng pulls its input through
 * OnRead and reports faults through OnError. OnError jumps back into Decode, so whatever owns
 * memory sits in the ReadState in Read's frame, where the jump cannot skip its destructor. Read
 * then converts the decoded samples pixel by pixel.
 */
#include "tools/lvlbuild/PngImage.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {

// The stored depth and type describe the file, whereas channels and depth describe the samples
// after expansion. A 4-bit palette image with transparency has a stored depth of 4 but decodes to
// 4 channels of 8 bits.
struct ReadState {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t at = 0;
    std::string message;
    uint32_t width = 0, height = 0;
    int storedDepth = 0, storedType = 0, channels = 0, depth = 0;
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
};

void SetMessage(ReadState* s, const char* message);

void OnRead(png_structp png, png_bytep out, png_size_t n) {
    auto* s = static_cast<ReadState*>(png_get_io_ptr(png));
    // The cursor never passes the size, so this subtraction cannot wrap.
    if (s->size - s->at < n) {
        SetMessage(s, "PNG data cut short");
        png_error(png, "cut short");
    }
    std::memcpy(out, s->data + s->at, n);
    s->at += n;
}

void OnError(png_structp png, png_const_charp message) {
    auto* s = static_cast<ReadState*>(png_get_error_ptr(png));
    // Keeps an earlier, more precise message, such as the one OnRead sets just before raising its
    // error. libpng requires that this handler does not return, hence the jump.
    if (s->message.empty()) s->message = std::string("PNG data corrupt: ") + message;
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}


// Room for the decoded rows; kept out of the function that holds the jump buffer.
__attribute__((noinline)) bool AllocateRows(ReadState* s, size_t rowBytes, size_t height) {
    s->pixels.resize(rowBytes * height);
    s->rows.resize(height);
    // The row pointers lead into the pixel buffer, which must not be resized after this.
    for (size_t y = 0; y < height; ++y) s->rows[y] = s->pixels.data() + y * rowBytes;
    return true;
}

__attribute__((noinline)) void SetMessage(ReadState* s, const char* message) {
    if (s->message.empty()) s->message = message;
}

// Decodes into the state (8- or 16-bit samples, 1 to 4 channels); false on
// any fault, the reason in the state. Only plain values live in this frame.
bool Decode(ReadState* s) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, s, &OnError, &OnWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Returns 0 when first set; any later libpng error arrives here with 1 and releases both
    // structs. It must come before the calls below, which can fail.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, s, &OnRead);
    // Set before the header is read, so an oversized image is refused before its rows are
    // allocated.
    png_set_user_limits(png, PngImage::kMaxSide, PngImage::kMaxSide);
    png_set_chunk_malloc_max(png, 64u << 20);
    png_read_info(png, info);
    s->width = png_get_image_width(png, info);
    s->height = png_get_image_height(png, info);
    s->storedDepth = png_get_bit_depth(png, info);
    s->storedType = png_get_color_type(png, info);
    png_set_expand(png);   // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    png_set_interlace_handling(png);
    // Must follow the transform requests: the channels, depth and row size queried next then
    // describe the expanded rows.
    png_read_update_info(png, info);
    s->channels = png_get_channels(png, info);
    s->depth = png_get_bit_depth(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    // Read steps through the pixels without gaps between rows, so a row must be exactly width
    // times sample size: 100 pixels of 16-bit RGB take 600 bytes.
    if (s->channels < 1 || s->channels > 4 || (s->depth != 8 && s->depth != 16) ||
        rowBytes != static_cast<size_t>(s->width) * s->channels * (s->depth / 8)) {
        SetMessage(s, "PNG layout not understood");
        png_error(png, "layout");
    }
    AllocateRows(s, rowBytes, s->height);
    png_read_image(png, s->rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

bool PngImage::Read(const std::string& bytes, PngImage& out, std::string& error) {
    out = PngImage();
    if (!IsPng(bytes)) return error = "not a PNG file", false;
    ReadState state;
    state.data = reinterpret_cast<const uint8_t*>(bytes.data());
    state.size = bytes.size();
    // The message is still empty when libpng could not create its structs, hence the general text.
    if (!Decode(&state)) return error = state.message.empty() ? "PNG data corrupt" : state.message, false;
    out.width = static_cast<int>(state.width);
    out.height = static_cast<int>(state.height);
    out.bitDepth = state.storedDepth;
    out.colorType = state.storedType;
    const int channels = state.channels;
    const size_t w = state.width, h = state.height;
    out.bgra.resize(w * h * 4);
    out.grey.resize(w * h);
    const bool wide = state.depth == 16;
    for (size_t i = 0; i < w * h; ++i) {
        const uint8_t* p = state.pixels.data() + i * static_cast<size_t>(channels) * (wide ? 2 : 1);
        auto sample = [&](int c) -> uint32_t {   // 0 .. 65535
            // PNG stores 16-bit samples high byte first. Multiplying by 257 spreads 8 bits over
            // the full range: 255 becomes 65535.
            return wide ? (static_cast<uint32_t>(p[c * 2]) << 8 | p[c * 2 + 1]) : p[c] * 257u;
        };
        uint32_t r, g, b, a = 65535;
        if (channels <= 2) {
            r = g = b = sample(0);
            if (channels == 2) a = sample(1);
        } else {
            r = sample(0);
            g = sample(1);
            b = sample(2);
            if (channels == 4) a = sample(3);
        }
        uint8_t* q = &out.bgra[i * 4];
        // Rounds to the nearest 8-bit value and restores 8-bit input exactly: 200 became 51400,
        // and 51528 / 257 is 200 again.
        q[0] = static_cast<uint8_t>((b + 128) / 257);
        q[1] = static_cast<uint8_t>((g + 128) / 257);
        q[2] = static_cast<uint8_t>((r + 128) / 257);
        q[3] = static_cast<uint8_t>((a + 128) / 257);
        // Grey input keeps its full 16 bits. The colour weights add up to 1000, so the largest
        // sum, 65535500, fits 32 bits; pure red gives 19595.
        out.grey[i] = static_cast<uint16_t>(channels <= 2 ? r : (r * 299 + g * 587 + b * 114 + 500) / 1000);
    }
    return true;
}
