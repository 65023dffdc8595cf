/*
 * Turns encoded PNG or JPEG bytes, or raw RGBA pixels, into an SDL surface that an Image owns, and
 * writes such surfaces back to files. Encoded data first has its structure walked and its size
 * read from the header; only when that passes the caller's limits does SDL_image decode it, and
 * adoptConverted() then brings the result to RGBA. Loading reports failure as a null pointer,
 * saving as false.
 */
#include "engine/Image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "engine/DurableFile.h"
#include "engine/FileUtils.h"
#include "engine/MainThread.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

struct EncodedHeader {
    const char* sdlType;  // the type name SDL_image knows the format by
    int width;
    int height;
};

// Widened before shifting, since a first byte of 0x80 or more shifted by 24 would overflow an int.
// The bytes 00 00 01 00 give 256.
std::uint32_t readBigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

int readBigEndian16(const std::uint8_t* p) {
    return (p[0] << 8) | p[1];
}

// Walks every chunk from the signature to IEND before anything is decoded: a chunk whose length runs past
// the data makes the PNG decoder spin for ever, and a file cut inside IEND would pass it unnoticed. IHDR
// must come first and hold 13 bytes.
std::optional<EncodedHeader> peekPng(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    constexpr std::size_t kChunkFrame = 12;  // length, type and checksum around the chunk's data
    // At least 33 bytes: signature 8, chunk frame 12, IHDR data 13. The fixed offsets read below,
    // up to byte 23, are therefore inside the data.
    if (size < 8 + kChunkFrame + 13 || std::memcmp(data, kSignature, 8) != 0) return std::nullopt;
    if (readBigEndian32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) return std::nullopt;
    std::uint32_t width = readBigEndian32(data + 16);
    std::uint32_t height = readBigEndian32(data + 20);
    // Keeps both sides within int, to which they are cast on return.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return std::nullopt;
    for (std::size_t pos = 8; size - pos >= kChunkFrame;) {
        std::size_t length = readBigEndian32(data + pos);
        // Compared by subtraction, so a huge length cannot wrap the sum. It also keeps pos at or
        // below size, on which the loop's own subtraction relies. After IHDR, pos goes from 8 to 8
        // + 13 + 12 = 33.
        if (length > size - pos - kChunkFrame) return std::nullopt;
        if (std::memcmp(data + pos + 4, "IEND", 4) == 0)
            return EncodedHeader{"PNG", static_cast<int>(width), static_cast<int>(height)};
        pos += length + kChunkFrame;
    }
    return std::nullopt;
}

// C4, C8 and CC lie in the frame header range but mark Huffman tables, a reserved extension and
// arithmetic coding conditions.
bool isJpegFrameMarker(int marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// These markers carry no length field, so the walk must go straight on to the next marker.
bool isJpegStandaloneMarker(int marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// Entropy-coded data never holds FF D9 (a literal FF is always followed by 00), so a stream without an
// end-of-image marker after its frame header has been cut short.
bool hasJpegEnd(const std::uint8_t* data, std::size_t size, std::size_t from) {
    // A `from` beyond the data, as a frame header with an overlong length gives, skips the loop
    // and counts as cut short.
    for (std::size_t i = from; i + 1 < size; ++i)
        if (data[i] == 0xFF && data[i + 1] == 0xD9) return true;
    return false;
}

// Walks the marker segments strictly up to the first frame header; anything the walk cannot follow is
// refused, so the decoder never meets a frame header other than the one checked here.
std::optional<EncodedHeader> peekJpeg(const std::uint8_t* data, std::size_t size) {
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return std::nullopt;
    std::size_t pos = 2;
    while (pos < size) {
        if (data[pos] != 0xFF) return std::nullopt;
        while (pos < size && data[pos] == 0xFF) ++pos;
        if (pos >= size) return std::nullopt;
        int marker = data[pos++];
        if (isJpegStandaloneMarker(marker)) continue;
        // A second start, an end or a scan before any frame header leaves no size to check, so the
        // file is refused.
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA || pos + 2 > size) return std::nullopt;
        int length = readBigEndian16(data + pos);
        if (length < 2) return std::nullopt;
        if (isJpegFrameMarker(marker)) {
            // The seven bytes needed are length (2), precision (1), height (2) and width (2),
            // which puts height at pos + 3 and width at pos + 5.
            if (length < 8 || pos + 7 > size) return std::nullopt;
            int height = readBigEndian16(data + pos + 3);
            int width = readBigEndian16(data + pos + 5);
            if (width == 0 || height == 0 || !hasJpegEnd(data, size, pos + length)) return std::nullopt;
            return EncodedHeader{"JPG", width, height};
        }
        // The length counts its own two bytes but not the marker. A segment with its length at 4
        // and a value of 16 leads to the next marker at 20.
        pos += static_cast<std::size_t>(length);
    }
    return std::nullopt;
}

std::optional<EncodedHeader> peekHeader(const std::uint8_t* data, std::size_t size) {
    if (auto png = peekPng(data, size)) return png;
    return peekJpeg(data, size);
}

// The product is taken in 64 bits: 65535 x 65535 is 4294836225, too large for a 32-bit int.
bool withinLimits(int width, int height, const ImageLimits& limits) {
    return width > 0 && height > 0 && width <= limits.maxWidth && height <= limits.maxHeight &&
           std::int64_t{width} * height <= limits.maxPixels;
}

// Encodes through `encode` into a temporary file that DurableFile renames over `path`.
bool writeAtomically(const std::string& path, const std::function<bool(SDL_RWops*)>& encode) {
    return DurableFile::replaceWith(path, [&encode](int fd) {
        // The stream gets a descriptor of its own: closing it must leave DurableFile's open.
        int own = ::dup(fd);
        FILE* file = own < 0 ? nullptr : ::fdopen(own, "wb");
        if (!file) {
            if (own >= 0) ::close(own);
            return false;
        }
        bool ok = false;
        // SDL_FALSE leaves the FILE open when the stream is closed, so the flush and close below
        // can be checked here.
        if (SDL_RWops* rw = SDL_RWFromFP(file, SDL_FALSE)) {
            ok = encode(rw);
            SDL_RWclose(rw);
        }
        // Buffered data may fail to reach the disk only now, so both results count. Each call
        // stands left of its && so that it runs even after a failed encode and the descriptor is
        // released.
        ok = std::fflush(file) == 0 && ok;
        return std::fclose(file) == 0 && ok;
    });
}

}  // namespace

std::unique_ptr<Image> Image::fromFile(const std::string& name, const ImageLimits& limits,
                                       const std::function<void(int, int)>& headerChecked) {
    std::string path = FileUtils::instance().fullPathForFilename(name);
    if (path.empty()) return nullptr;
    std::error_code ec;
    auto fileSize = fs::file_size(path, ec);
    // Checked before reading, so an oversized file is not loaded into memory; fromBytes() checks
    // the bytes actually read.
    if (ec || fileSize > limits.maxEncodedBytes) return nullptr;
    auto bytes = FileUtils::instance().readWholeFile(path);
    if (!bytes) return nullptr;
    return fromBytes(bytes->data(), bytes->size(), limits, headerChecked);
}

std::unique_ptr<Image> Image::fromBytes(const void* data, std::size_t size, const ImageLimits& limits,
                                        const std::function<void(int, int)>& headerChecked) {
    if (!data || size == 0 || size > limits.maxEncodedBytes || size > static_cast<std::size_t>(INT32_MAX))
        return nullptr;
    auto header = peekHeader(static_cast<const std::uint8_t*>(data), size);
    if (!header || !withinLimits(header->width, header->height, limits)) return nullptr;
    if (headerChecked) headerChecked(header->width, header->height);
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return nullptr;
    // The 1 makes SDL_image close rw, even when decoding fails.
    SDL_Surface* decoded = IMG_LoadTyped_RW(rw, 1, header->sdlType);
    if (!decoded) return nullptr;
    // The limits were checked against the header's size, so a surface of any other size is
    // refused.
    if (decoded->w != header->width || decoded->h != header->height) {
        SDL_FreeSurface(decoded);
        return nullptr;
    }
    return adoptConverted(decoded);
}

void Image::decodeInBackground(std::string bytes, const ImageLimits& limits,
                               std::function<void(std::unique_ptr<Image>)> done) {
    // The closure owns the bytes, the limits and the callback, because it runs after this function
    // has returned.
    auto decode = [bytes = std::move(bytes), limits, done = std::move(done)]() mutable {
        // The shared_ptr keeps the posted lambda copyable, as std::function requires; a captured
        // unique_ptr would not. `done` receives null when decoding fails.
        auto decoded = std::make_shared<std::unique_ptr<Image>>(fromBytes(bytes.data(), bytes.size(), limits));
        MainThread::post([decoded, done = std::move(done)] { done(std::move(*decoded)); });
    };
#ifdef __EMSCRIPTEN__
    // The browser build runs on one thread: the decoding comes between frames instead.
    MainThread::post(std::move(decode));
#else
    std::thread(std::move(decode)).detach();
#endif
}

std::unique_ptr<Image> Image::fromPixels(int width, int height, const void* rgba, int pitch) {
    if (width <= 0 || height <= 0 || !rgba || pitch < width * 4) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    auto image = std::unique_ptr<Image>(new Image(surface));
    const auto* source = static_cast<const std::uint8_t*>(rgba);
    // Copied row by row because the two pitches may differ. With width 3 and a source pitch of 16,
    // 12 bytes are copied and 4 bytes of padding skipped.
    for (int row = 0; row < height; ++row)
        std::memcpy(image->pixels() + std::size_t(row) * surface->pitch, source + std::size_t(row) * pitch,
                    std::size_t(width) * 4);
    return image;
}

// Takes ownership of `decoded` and frees it whether or not the conversion works.
std::unique_ptr<Image> Image::adoptConverted(SDL_Surface* decoded) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!converted) return nullptr;
    // Rows of a decoded image must follow each other without gaps: a width of 100 needs a pitch of
    // exactly 400.
    if (converted->pitch != converted->w * 4) {
        SDL_FreeSurface(converted);
        return nullptr;
    }
    return std::unique_ptr<Image>(new Image(converted));
}

// The surface belongs to this object alone. It is checked for null before each construction here,
// so the accessors below use it unchecked.
Image::~Image() {
    SDL_FreeSurface(surface_);
}

int Image::width() const {
    return surface_->w;
}

int Image::height() const {
    return surface_->h;
}

int Image::pitch() const {
    return surface_->pitch;
}

const std::uint8_t* Image::pixels() const {
    return static_cast<const std::uint8_t*>(surface_->pixels);
}

std::uint8_t* Image::pixels() {
    return static_cast<std::uint8_t*>(surface_->pixels);
}

bool Image::saveJpeg(const std::string& path, int quality) const {
    // A quality of 0 becomes 1 and 150 becomes 100. In the save calls, the 0 after rw leaves the
    // stream open for writeAtomically() to close.
    int clamped = std::clamp(quality, 1, 100);
    return writeAtomically(path,
                           [&](SDL_RWops* rw) { return IMG_SaveJPG_RW(surface_, rw, 0, clamped) == 0; });
}

bool Image::savePng(const std::string& path) const {
    return writeAtomically(path, [&](SDL_RWops* rw) { return IMG_SavePNG_RW(surface_, rw, 0) == 0; });
}

}  // namespace engine
