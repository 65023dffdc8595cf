#pragma once
// A decoded image in memory, loaded from PNG or JPEG, or made from raw pixels, and saved back out.
// An Image is not shared between threads by itself; any thread may decode its own.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct SDL_Surface;

namespace engine {

/// Upper bounds for an image that is decoded; files beyond them are refused before their pixels are read.
struct ImageLimits {
    /// Largest accepted width in pixels.
    int maxWidth = 4096;
    /// Largest accepted height in pixels.
    int maxHeight = 4096;
    /// Largest accepted width x height.
    std::int64_t maxPixels = 16 * 1024 * 1024;
    /// Largest accepted encoded size in bytes.
    std::size_t maxEncodedBytes = 64 * 1024 * 1024;
};

/// RGBA8888 pixels: rows from top to bottom, each pixel the four bytes R, G, B, A in that order,
/// rows pitch() bytes apart (always width() * 4). The Image owns its surface.
class Image {
  public:
    /// Decodes a PNG or JPEG resource (a name resolved by FileUtils, or an absolute path); nullptr when the
    /// file is missing, unreadable, of another format, damaged, truncated or beyond `limits`.
    /// `headerChecked`, when given, is told the pixel size once the file's structure and size have passed
    /// their checks, before the pixels are decoded.
    static std::unique_ptr<Image> fromFile(const std::string& name, const ImageLimits& limits = {},
                                           const std::function<void(int, int)>& headerChecked = {});
    /// Decodes PNG or JPEG bytes (copied as needed, not kept); nullptr on the same failures as fromFile().
    static std::unique_ptr<Image> fromBytes(const void* data, std::size_t size, const ImageLimits& limits = {},
                                            const std::function<void(int, int)>& headerChecked = {});
    /// Decodes `bytes` as fromBytes() does, on a thread of its own, and hands the image (nullptr on the same
    /// failures) to `done` on the main thread (through MainThread::post): no frame waits on outside bytes.
    /// `done` is only moved off the calling thread, never copied or destroyed there.
    static void decodeInBackground(std::string bytes, const ImageLimits& limits,
                                   std::function<void(std::unique_ptr<Image>)> done);
    /// Copies `height` rows of `width` RGBA8888 pixels, top row first, rows `pitch` bytes apart;
    /// nullptr when a size is not positive, `pitch` is shorter than a row or `rgba` is null.
    static std::unique_ptr<Image> fromPixels(int width, int height, const void* rgba, int pitch);

    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    /// Width in pixels.
    int width() const;
    /// Height in pixels.
    int height() const;
    /// Bytes from one row to the next (width() * 4).
    int pitch() const;
    /// The first byte of the top row; pitch() * height() bytes in the layout described above.
    const std::uint8_t* pixels() const;
    /// The same bytes, writable.
    std::uint8_t* pixels();
    /// The RGBA32 surface that holds the pixels, owned by this Image (for making a texture).
    SDL_Surface* surface() const { return surface_; }

    /// Writes a JPEG of `quality` 1..100 (clamped) through a temporary file renamed over `path`;
    /// false when anything fails, and then `path` is untouched.
    bool saveJpeg(const std::string& path, int quality) const;
    /// Writes a PNG in the same atomic way; false when anything fails.
    bool savePng(const std::string& path) const;

  private:
    explicit Image(SDL_Surface* surface) : surface_(surface) {}
    static std::unique_ptr<Image> adoptConverted(SDL_Surface* decoded);
    SDL_Surface* surface_;
};

}  // namespace engine
