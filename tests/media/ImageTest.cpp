/*
 * Checks that Image copies, encodes and decodes pixels faithfully, and that it turns damaged,
 * oversized or foreign input into null. Most tests start from one small generated picture, save it
 * in a temporary directory, and decode it both from the file and from its bytes. The bad inputs
 * are built by hand or by altering those encoded bytes, and stored PNG files are decoded under a
 * time limit. The last test decodes on another thread, where answers arrive only while the test
 * pumps the main-thread queue.
 */
#include "engine/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/MainThread.h"

namespace {
namespace fs = std::filesystem;
using engine::Image;
using Bytes = std::vector<std::uint8_t>;

// The sides differ so that swapping width and height shows up in the comparisons.
constexpr int kWidth = 32;
constexpr int kHeight = 24;

// Four flat quadrants and a transparent bottom-right, so both orientation and alpha show up in a compare.
Bytes quadrantPixels() {
    Bytes rgba(std::size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Four bytes per pixel and no row padding: pixel (16, 12) starts at (12 * 32 + 16) * 4
            // = 1600 and, lying in the bottom-right quadrant, gets 230, 200, 60 and alpha 0.
            std::uint8_t* p = &rgba[(std::size_t(y) * kWidth + x) * 4];
            bool right = x >= kWidth / 2, bottom = y >= kHeight / 2;
            p[0] = right ? 230 : 20;
            p[1] = bottom ? 200 : 40;
            p[2] = (right != bottom) ? 180 : 60;
            p[3] = (right && bottom) ? 0 : 255;
        }
    }
    return rgba;
}

// A file that cannot be opened gives an empty vector, not an error, so callers check the save or
// the size first.
Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The checksum PNG puts after each chunk, computed bit by bit. Subtracting the low bit from 0
// gives a mask of all ones or all zeros, so the polynomial is applied only when that bit was set.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Highest byte first, the order PNG uses: 13 becomes 00 00 00 0D.
void appendBigEndian32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

// A PNG signature and a well-formed IHDR chunk (correct CRC) announcing the given size, then IEND.
Bytes pngHeaderClaiming(std::uint32_t width, std::uint32_t height) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The chunk type is kept with the 13 data bytes because the CRC covers all 17, while the
    // length field written below counts only the 13.
    Bytes ihdr = {'I', 'H', 'D', 'R'};
    appendBigEndian32(ihdr, width);
    appendBigEndian32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    appendBigEndian32(png, 13);
    png.insert(png.end(), ihdr.begin(), ihdr.end());
    appendBigEndian32(png, crc32(ihdr.data(), ihdr.size()));
    Bytes iend = {'I', 'E', 'N', 'D'};
    // An IEND chunk has no data, so its length is 0 and its CRC covers just the type.
    appendBigEndian32(png, 0);
    png.insert(png.end(), iend.begin(), iend.end());
    appendBigEndian32(png, crc32(iend.data(), iend.size()));
    return png;
}

// Replaces the frame size of a valid JPEG with another one.
Bytes withJpegFrameSize(Bytes jpeg, int width, int height) {
    // Scans past the two start bytes for a baseline (C0) or progressive (C2) frame header. After
    // the marker come two length bytes and one precision byte, so height sits at offset 5 and
    // width at 7, both high byte first: 4100 is written as 10 04. The loop bound keeps the last
    // write, at offset 8, inside the data.
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = std::uint8_t(height >> 8);
            jpeg[i + 6] = std::uint8_t(height);
            jpeg[i + 7] = std::uint8_t(width >> 8);
            jpeg[i + 8] = std::uint8_t(width);
            return jpeg;
        }
    }
    // Without a frame header the bytes come back unchanged, and the failure recorded here explains
    // why a case that relied on the new size goes wrong.
    ADD_FAILURE() << "no frame header in the encoded JPEG";
    return jpeg;
}

class ImageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kavo-image-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        source_ = Image::fromPixels(kWidth, kHeight, pixels_.data(), kWidth * 4);
        ASSERT_NE(source_, nullptr);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Returns the encoded form of the quadrant picture by way of a file. EXPECT is used because a
    // gtest ASSERT cannot return from a function that yields a value.
    Bytes encoded(bool jpeg) {
        fs::path path = dir_ / (jpeg ? "encoded.jpg" : "encoded.png");
        EXPECT_TRUE(jpeg ? source_->saveJpeg(path, 95) : source_->savePng(path));
        return readFile(path);
    }

    // Mean absolute difference per channel over the opaque pixels (JPEG carries no alpha).
    double meanOpaqueError(const Image& image) const {
        double total = 0;
        int count = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                std::size_t offset = std::size_t(y) * kWidth * 4 + std::size_t(x) * 4;
                if (pixels_[offset + 3] == 0) continue;
                for (int c = 0; c < 3; ++c)
                    total += std::abs(int(image.pixels()[std::size_t(y) * image.pitch() + x * 4 + c]) -
                                      int(pixels_[offset + c]));
                count += 3;
            }
        }
        return total / count;
    }

    // Sends the same encoded data through both entry points, so that one set of checks covers the
    // two.
    static std::vector<std::unique_ptr<Image>> decodedFromFileAndBytes(const fs::path& path,
                                                                       const Bytes& bytes) {
        std::vector<std::unique_ptr<Image>> images;
        images.push_back(Image::fromFile(path));
        images.push_back(Image::fromBytes(bytes.data(), bytes.size()));
        return images;
    }

    // Looks only at the directory itself, not below it; an empty result means that saving left
    // nothing with this marker behind.
    std::vector<std::string> leftoverTempFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            if (entry.path().filename().string().find(".tmp-") != std::string::npos)
                names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path dir_;
    Bytes pixels_ = quadrantPixels();
    std::unique_ptr<Image> source_;
};

TEST_F(ImageTest, FromPixelsKeepsRowsTopFirstAndTightPitch) {
    // Each source row is 140 bytes, 128 of pixels and 12 of 0xEE filler. If the copy ignored the
    // source pitch, filler would land in the picture and later rows would shift.
    Bytes padded(std::size_t(kWidth * 4 + 12) * kHeight, 0xEE);
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(&pixels_[std::size_t(y) * kWidth * 4], kWidth * 4,
                    &padded[std::size_t(y) * (kWidth * 4 + 12)]);
    auto image = Image::fromPixels(kWidth, kHeight, padded.data(), kWidth * 4 + 12);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pitch(), kWidth * 4);
    EXPECT_EQ(Bytes(image->pixels(), image->pixels() + pixels_.size()), pixels_);
}

TEST_F(ImageTest, FromPixelsRefusesBadArguments) {
    EXPECT_EQ(Image::fromPixels(0, kHeight, pixels_.data(), kWidth * 4), nullptr);
    EXPECT_EQ(Image::fromPixels(kWidth, -1, pixels_.data(), kWidth * 4), nullptr);
    EXPECT_EQ(Image::fromPixels(kWidth, kHeight, nullptr, kWidth * 4), nullptr);
    // One byte less than the 128 a row needs, the largest pitch that is still too small.
    EXPECT_EQ(Image::fromPixels(kWidth, kHeight, pixels_.data(), kWidth * 4 - 1), nullptr);
}

TEST_F(ImageTest, PngRoundTripIsExactThroughFileAndBytes) {
    fs::path path = dir_ / "round.png";
    ASSERT_TRUE(source_->savePng(path));
    Bytes bytes = readFile(path);
    for (const auto& image : decodedFromFileAndBytes(path, bytes)) {
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width(), kWidth);
        EXPECT_EQ(image->height(), kHeight);
        // The comparison includes the transparent quadrant, so its hidden colour must survive as
        // well; clearing or premultiplying those pixels would fail here.
        EXPECT_EQ(Bytes(image->pixels(), image->pixels() + pixels_.size()), pixels_);
    }
}

TEST_F(ImageTest, JpegRoundTripIsCloseThroughFileAndBytes) {
    fs::path path = dir_ / "round.jpg";
    ASSERT_TRUE(source_->saveJpeg(path, 95));
    Bytes bytes = readFile(path);
    ASSERT_GE(bytes.size(), 4u);
    // FF D8 is the JPEG start marker, which shows that the file really holds that format.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    for (const auto& image : decodedFromFileAndBytes(path, bytes)) {
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width(), kWidth);
        EXPECT_EQ(image->height(), kHeight);
        // JPEG is lossy, mostly along the quadrant edges, so the mean difference is bounded
        // instead of asking for equal bytes.
        EXPECT_LT(meanOpaqueError(*image), 6.0);
        EXPECT_EQ(image->pixels()[3], 255);  // decoded JPEG is opaque
    }
}

TEST_F(ImageTest, LowerJpegQualityGivesSmallerFile) {
    ASSERT_TRUE(source_->saveJpeg(dir_ / "low.jpg", 5));
    ASSERT_TRUE(source_->saveJpeg(dir_ / "high.jpg", 100));
    EXPECT_LT(fs::file_size(dir_ / "low.jpg"), fs::file_size(dir_ / "high.jpg"));
}

TEST_F(ImageTest, FromFileResolvesMissingFileToNull) {
    EXPECT_EQ(Image::fromFile((dir_ / "absent.png").string()), nullptr);
    EXPECT_EQ(Image::fromFile(""), nullptr);
}

// A named way to make undecodable bytes. It receives a valid PNG and JPEG to damage, and cases
// that build their data from nothing ignore both.
struct BadInput {
    const char* name;
    std::function<Bytes(const Bytes& png, const Bytes& jpeg)> make;
};

// The claimed sizes lie far beyond the 4096 limit per side (100000 x 100000 would need 40 GB of
// RGBA) or just past it (4097 and 4100), so both absurd and borderline headers are covered.
TEST_F(ImageTest, BadInputsGiveNullWithoutCrashing) {
    const std::vector<BadInput> cases = {
        {"empty", [](const Bytes&, const Bytes&) { return Bytes{}; }},
        {"garbage", [](const Bytes&, const Bytes&) { return Bytes(300, 0x5A); }},
        {"png signature only",
         [](const Bytes& png, const Bytes&) { return Bytes(png.begin(), png.begin() + 8); }},
        {"truncated png",
         [](const Bytes& png, const Bytes&) { return Bytes(png.begin(), png.begin() + png.size() / 2); }},
        {"png missing its last byte",
         [](const Bytes& png, const Bytes&) { return Bytes(png.begin(), png.end() - 1); }},
        {"png claiming 100000 x 100000",
         [](const Bytes&, const Bytes&) { return pngHeaderClaiming(100000, 100000); }},
        {"png claiming 4097 x 1", [](const Bytes&, const Bytes&) { return pngHeaderClaiming(4097, 1); }},
        {"png claiming 0 x 0", [](const Bytes&, const Bytes&) { return pngHeaderClaiming(0, 0); }},
        {"png with flipped pixel data",
         [](const Bytes& png, const Bytes&) {
             Bytes broken = png;
             // The file ends with 12 bytes of IEND, preceded by the 4 CRC bytes of IDAT, so the
             // byte 20 from the end is among the last four data bytes of that chunk.
             broken[broken.size() - 20] ^= 0xFF;  // inside IDAT: its CRC no longer matches
             return broken;
         }},
        {"jpeg start marker only",
         [](const Bytes&, const Bytes&) {
             return Bytes{0xFF, 0xD8, 0xFF, 0xD9};
         }},
        {"truncated jpeg",
         [](const Bytes&, const Bytes& jpeg) {
             return Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() * 2 / 3);
         }},
        {"jpeg claiming 60000 x 60000",
         [](const Bytes&, const Bytes& jpeg) { return withJpegFrameSize(jpeg, 60000, 60000); }},
        {"jpeg claiming 4100 x 4100",
         [](const Bytes&, const Bytes& jpeg) { return withJpegFrameSize(jpeg, 4100, 4100); }},
        {"bitmap (not an accepted format)",
         [](const Bytes&, const Bytes&) {
             Bytes bmp(70, 0);
             bmp[0] = 'B';
             bmp[1] = 'M';
             return bmp;
         }},
    };
    Bytes png = encoded(false), jpeg = encoded(true);
    for (const auto& c : cases) {
        Bytes bytes = c.make(png, jpeg);
        // The empty case also covers a data pointer that may be null together with size 0.
        EXPECT_EQ(Image::fromBytes(bytes.data(), bytes.size()), nullptr) << c.name;
        // The neutral extension gives no hint of the format, and the file is overwritten for each
        // case.
        fs::path path = dir_ / "bad.bin";
        writeFile(path, bytes);
        EXPECT_EQ(Image::fromFile(path), nullptr) << c.name;
    }
}

TEST_F(ImageTest, LimitsRefuseImagesBeyondThem) {
    Bytes png = encoded(false), jpeg = encoded(true);
    struct Case {
        engine::ImageLimits limits;
        bool accepted;
    };
    // The first case sits exactly on the width, height and pixel limits (32, 24 and 768), so these
    // are inclusive. Each later one breaks a single limit: width 31, height 23, 767 pixels, or 64
    // encoded bytes, which both files exceed.
    const std::vector<Case> cases = {
        {{kWidth, kHeight, kWidth * kHeight, 1 << 20}, true},
        {{kWidth - 1, kHeight, 1 << 20, 1 << 20}, false},
        {{kWidth, kHeight - 1, 1 << 20, 1 << 20}, false},
        {{1 << 12, 1 << 12, kWidth * kHeight - 1, 1 << 20}, false},
        {{1 << 12, 1 << 12, 1 << 20, 64}, false},
    };
    for (const auto& c : cases) {
        for (const Bytes* bytes : {&png, &jpeg}) {
            bool decoded = Image::fromBytes(bytes->data(), bytes->size(), c.limits) != nullptr;
            EXPECT_EQ(decoded, c.accepted)
                << c.limits.maxWidth << " x " << c.limits.maxHeight << ", " << c.limits.maxPixels
                << " pixels, " << c.limits.maxEncodedBytes << " bytes, " << (bytes == &png ? "png" : "jpeg");
        }
    }
}

// Saving must not create the parent directory on its own, which the last check confirms.
TEST_F(ImageTest, SavingIntoMissingDirectoryFails) {
    fs::path path = dir_ / "missing" / "out";
    EXPECT_FALSE(source_->savePng(path.string() + ".png"));
    EXPECT_FALSE(source_->saveJpeg(path.string() + ".jpg", 80));
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

TEST_F(ImageTest, FailedSaveLeavesNoTemporaryFile) {
    fs::create_directory(dir_ / "taken.png");  // a directory cannot be replaced by the finished file
    EXPECT_FALSE(source_->savePng(dir_ / "taken.png"));
    // The name ends in .png on purpose of reaching the same blocked target; the method called, not
    // the extension, decides the encoding.
    EXPECT_FALSE(source_->saveJpeg(dir_ / "taken.png", 80));
    EXPECT_TRUE(fs::is_directory(dir_ / "taken.png"));
    EXPECT_EQ(leftoverTempFiles(), std::vector<std::string>{});
}

TEST_F(ImageTest, SaveReplacesExistingFileWhole) {
    fs::path path = dir_ / "screen.jpg";
    // The old content is much longer than the new picture, so writing over it without truncating
    // would leave the size at 100000 and trip the check below.
    writeFile(path, Bytes(100000, 0x11));
    ASSERT_TRUE(source_->saveJpeg(path, 80));
    auto image = Image::fromFile(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), kWidth);
    EXPECT_LT(fs::file_size(path), 100000u);
    EXPECT_EQ(leftoverTempFiles(), std::vector<std::string>{});
}

// Random byte damage and cuts of valid files: each decode either fails or yields a sane image.
TEST_F(ImageTest, MutatedFilesNeverCrash) {
    // A fixed seed repeats the same damage on every run, so a failure can be reproduced.
    std::mt19937 random(20240307);
    for (const Bytes& valid : {encoded(false), encoded(true)}) {
        for (int round = 0; round < 400; ++round) {
            Bytes bytes = valid;
            // Between 1 and 8 bytes are overwritten, and every fifth round also cuts the data to a
            // length from 1 up to its full size, never to nothing.
            int edits = 1 + int(random() % 8);
            for (int i = 0; i < edits; ++i) bytes[random() % bytes.size()] = std::uint8_t(random());
            if (round % 5 == 0) bytes.resize(1 + random() % bytes.size());
            auto image = Image::fromBytes(bytes.data(), bytes.size());
            // Null is a valid outcome here; only an image that was accepted has to satisfy the
            // size and pitch checks.
            if (!image) continue;
            EXPECT_GT(image->width(), 0);
            EXPECT_LE(image->width(), 4096);
            EXPECT_LE(image->height(), 4096);
            EXPECT_EQ(image->pitch(), image->width() * 4);
        }
    }
}

// Files that once froze the PNG decoder for good (a chunk whose length runs past the data) or would have
// asked it for gigabytes: each is refused, at once, before any decoding.
class HostilePng : public ::testing::TestWithParam<const char*> {};

TEST_P(HostilePng, IsRefusedWithoutDecoding) {
    std::ifstream in(std::string(KAVO_TEST_DATA_DIR) + "/hostile-png/" + GetParam() + ".png", std::ios::binary);
    // Needed because an unreadable file would give empty data, which is also refused, and the test
    // would pass without having tried its input.
    ASSERT_TRUE(in);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    // Decoding runs on its own thread so that a hang can be noticed. The bytes are captured by
    // reference and stay alive, since the test either waits for the result or ends the process.
    auto decoding = std::async(std::launch::async, [&data] {
        return engine::Image::fromBytes(data.data(), data.size()) == nullptr;
    });
    // Simply returning after the timeout would hang too, because the destructor of a future from
    // std::async waits for its thread.
    if (decoding.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << GetParam() << " still decoding after 10 s";
        std::_Exit(1);  // the decoder thread cannot be stopped
    }
    EXPECT_TRUE(decoding.get());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HostilePng,
                         ::testing::Values("length-past-end", "length-past-end-then-iend", "truncated-chunk",
                                           "huge-header"),
                         [](const auto& info) {
                             // Test names in gtest may hold only letters, digits and underscores,
                             // so "huge-header" becomes "hugeheader".
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

TEST(ImageInBackground, DecodesOffTheCallingThreadAndAnswersOnTheMainThread) {
    // Has to come first: the callbacks are checked against the thread marked here.
    engine::MainThread::markCurrentThread();
    // Two rows of 8 bytes, 16 in all; the temporary vector lives until the call has returned,
    // which is long enough only because the pixels are copied.
    auto image = engine::Image::fromPixels(2, 2, std::vector<std::uint8_t>(16, 200).data(), 8);
    ASSERT_NE(image, nullptr);
    std::string path = (std::filesystem::temp_directory_path() / "kavo-background.png").string();
    ASSERT_TRUE(image->savePng(path));
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::filesystem::remove(path);

    // Needs no lock, as the callbacks run inside runPending on this same thread. Each answer is
    // the decoded width, or -1 for null.
    std::vector<int> answers;
    engine::Image::decodeInBackground(bytes.str(), {}, [&answers](std::unique_ptr<engine::Image> decoded) {
        EXPECT_TRUE(engine::MainThread::isMainThread());
        answers.push_back(decoded ? decoded->width() : -1);
    });
    engine::Image::decodeInBackground("not an image", {}, [&answers](std::unique_ptr<engine::Image> decoded) {
        answers.push_back(decoded ? decoded->width() : -1);
    });
    // Both answers arrive only if the queue is pumped, and the 10 s limit turns a lost callback
    // into a failed comparison instead of an endless loop.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         answers.size() < 2 && std::chrono::steady_clock::now() < until;) {
        engine::MainThread::runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The two decodes may finish in either order, so the answers are sorted before they are
    // compared with -1 and 2.
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, (std::vector<int>{-1, 2}));
}

}  // namespace
