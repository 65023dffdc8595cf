/*
 * Plays small generated sound files through the AudioPlayer singleton and checks what it reports
 * and what the mixer puts out. The fixture writes the files into a temporary directory, selects
 * SDL's dummy driver unless another is set, and hooks a meter onto the mixed output, so that
 * loudness and length can be asserted as numbers. The meter is filled on the audio thread while
 * the tests poll it with time limits. Because the player is shared by the whole process, each test
 * shuts it down at its end, and the hook is taken off before the meter goes away.
 */
#include "engine/AudioPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {
namespace fs = std::filesystem;
using engine::AudioPlayer;
using Clock = std::chrono::steady_clock;

constexpr int kToneRate = 22050;  // differs from the device rate, so loading converts it
// 22050 * 0.25 is 5512.5, which the frame count truncates to 5512, giving 11024 bytes of samples.
constexpr double kToneSeconds = 0.25;
// Far enough above the meter's threshold of 500 that half gain (4000) still counts as sound.
constexpr std::int16_t kToneLevel = 8000;

// Lowest byte first, as RIFF wants it: 0x1234 in 2 bytes becomes 34 12.
void appendLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

// A mono 16-bit PCM RIFF file holding a constant level, which survives resampling unchanged, so that
// the length and loudness of what comes out of the mixer can be measured.
std::vector<std::uint8_t> constantToneWav() {
    const std::uint32_t frames = std::uint32_t(kToneRate * kToneSeconds);
    std::vector<std::uint8_t> wav = {'R', 'I', 'F', 'F'};
    // The size field counts what follows it: 4 for WAVE, 24 for the fmt chunk, 8 for the data
    // header and then the samples, so 36 + 11024 = 11060.
    appendLittleEndian(wav, 36 + frames * 2, 4);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    appendLittleEndian(wav, 16, 4);
    appendLittleEndian(wav, 1, 2);  // PCM
    appendLittleEndian(wav, 1, 2);  // mono
    appendLittleEndian(wav, kToneRate, 4);
    // Bytes per second, then bytes per frame: both follow from one channel of 2-byte samples and
    // must change together with the format.
    appendLittleEndian(wav, kToneRate * 2, 4);
    appendLittleEndian(wav, 2, 2);
    appendLittleEndian(wav, 16, 2);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    appendLittleEndian(wav, frames * 2, 4);
    for (std::uint32_t i = 0; i < frames; ++i) appendLittleEndian(wav, std::uint16_t(kToneLevel), 2);
    return wav;
}

// MPEG-1 Layer III frames, 128 kbit/s, 44.1 kHz, mono, no CRC, with empty side information: each
// decodes to 1152 samples of silence.
std::vector<std::uint8_t> silentMp3(int frameCount) {
    // Integer division drops the fraction of 417.96; a frame of any other length would put the
    // next sync bytes where the decoder does not expect them.
    constexpr int kFrameBytes = 144 * 128000 / 44100;  // 417, no padding
    std::vector<std::uint8_t> mp3;
    for (int f = 0; f < frameCount; ++f) {
        std::vector<std::uint8_t> frame(kFrameBytes, 0);
        frame[0] = 0xFF;
        frame[1] = 0xFB;
        frame[2] = 0x90;
        frame[3] = 0xC0;
        mp3.insert(mp3.end(), frame.begin(), frame.end());
    }
    return mp3;
}

// What the mixer sent to the device, seen from its audio thread: how many frames carried sound and
// their mean level on each side (a mean, because resampling rings briefly at the tone's edges).
struct OutputMeter {
    // Atomic because the audio thread adds to them while the test thread reads and resets them.
    std::atomic<long> loudFrames{0};
    std::atomic<long> sumLeft{0};
    std::atomic<long> sumRight{0};
    std::atomic<long> callbacks{0};

    // The callback count is left running, since callers only compare it with an earlier reading of
    // itself.
    void reset() {
        loudFrames = 0;
        sumLeft = 0;
        sumRight = 0;
    }

    // With no loud frame the mean is 0 instead of a division by zero, which is what the silent
    // cases compare against.
    double meanLeft() const { return loudFrames ? double(sumLeft) / double(loudFrames) : 0.0; }
    double meanRight() const { return loudFrames ? double(sumRight) / double(loudFrames) : 0.0; }

    // The length is in bytes: 4096 bytes are 2048 samples, or 1024 left and right pairs. This
    // relies on signed 16-bit stereo output, which SetUp asserts before installing the hook.
    static void measure(void* self, Uint8* stream, int length) {
        auto& meter = *static_cast<OutputMeter*>(self);
        const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
        for (int i = 0; i + 1 < length / 2; i += 2) {
            int left = std::abs(int(samples[i])), right = std::abs(int(samples[i + 1]));
            // A frame is dropped only when both sides are quiet, so a tone panned fully left still
            // counts and brings the right mean down to about 0.
            if (left <= 500 && right <= 500) continue;
            ++meter.loudFrames;
            meter.sumLeft += left;
            meter.sumRight += right;
        }
        // Counted last, so a thread that sees the new count also finds this buffer in the sums.
        ++meter.callbacks;
    }
};

// Tests the condition before the clock, so one that already holds returns without sleeping, and
// one that comes true during the last sleep still counts.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    auto deadline = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class AudioPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kavo-audio-XXXXXX").string();
        // mkdtemp replaces the Xs inside the string itself, so the pattern holds the real
        // directory name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        write("tone.wav", constantToneWav());
        write("silence.mp3", silentMp3(40));
        // Must precede the first use of the player, because SDL reads the variable when audio
        // starts; the final 0 keeps a value already in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);  // never the machine's real sound card
        ASSERT_TRUE(player().isAvailable()) << "the dummy audio driver should give a device";
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        ASSERT_TRUE(Mix_QuerySpec(&frequency, &format, &channels));
        ASSERT_EQ(format, AUDIO_S16SYS);
        ASSERT_EQ(channels, 2);
        deviceRate_ = frequency;
        Mix_SetPostMix(&OutputMeter::measure, &meter_);
    }

    void TearDown() override {
        // SetUp may have stopped before a device was open, hence the query. The hook holds a
        // pointer to meter_, so it must be gone before the fixture is destroyed.
        if (Mix_QuerySpec(nullptr, nullptr, nullptr)) Mix_SetPostMix(nullptr, nullptr);
        player().shutdown();
        fs::remove_all(dir_);
    }

    static AudioPlayer& player() { return AudioPlayer::instance(); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream out(path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Plays the tone to its end and leaves the meter holding what came out.
    void playToneToEnd(float pitch, float pan, float gain) {
        meter_.reset();
        int id = player().playEffect(path("tone.wav"), false, pitch, pan, gain);
        ASSERT_GE(id, 0);
        ASSERT_TRUE(waitUntil([&] { return !player().isEffectPlaying(id); }, std::chrono::seconds(5)));
        // One callback may already be under way when the effect is reported as finished; the
        // second one surely began later.
        long after = meter_.callbacks + 2;  // let the last mixed buffer reach the meter
        ASSERT_TRUE(waitUntil([&] { return meter_.callbacks >= after; }, std::chrono::seconds(2)));
    }

    fs::path dir_;
    int deviceRate_ = 0;
    OutputMeter meter_;
};

TEST_F(AudioPlayerTest, LoopedMusicPlaysStopsWithoutReleaseAndPlaysAgain) {
    for (const char* track : {"tone.wav", "silence.mp3"}) {
        player().playBackgroundMusic(path(track), true);
        EXPECT_TRUE(player().isBackgroundMusicPlaying()) << track;
        std::this_thread::sleep_for(std::chrono::milliseconds(400));  // past the track's own length
        EXPECT_TRUE(player().isBackgroundMusicPlaying()) << track << " should loop";
        // Stops with the default argument, so the next play covers starting a stopped track again;
        // the stop after that passes true to release it.
        player().stopBackgroundMusic();
        EXPECT_FALSE(player().isBackgroundMusicPlaying()) << track;
        player().playBackgroundMusic(path(track), true);
        EXPECT_TRUE(player().isBackgroundMusicPlaying()) << track;
        player().stopBackgroundMusic(true);
    }
}

TEST_F(AudioPlayerTest, MusicWithoutLoopEndsByItself) {
    player().playBackgroundMusic(path("tone.wav"), false);
    ASSERT_TRUE(player().isBackgroundMusicPlaying());
    EXPECT_TRUE(waitUntil([] { return !player().isBackgroundMusicPlaying(); }, std::chrono::seconds(3)));
}

// Deleting the file tells the two kinds of stop apart: a kept track can still play from memory,
// while a released one needs the file and stays silent.
TEST_F(AudioPlayerTest, StopWithoutReleaseKeepsTheTrackLoaded) {
    player().preloadBackgroundMusic(path("tone.wav"));
    EXPECT_FALSE(player().isBackgroundMusicPlaying());
    player().playBackgroundMusic(path("tone.wav"), true);
    player().stopBackgroundMusic(false);
    fs::remove(path("tone.wav"));
    player().playBackgroundMusic(path("tone.wav"), true);
    EXPECT_TRUE(player().isBackgroundMusicPlaying()) << "kept track should play without its file";
    player().stopBackgroundMusic(true);
    player().playBackgroundMusic(path("tone.wav"), true);
    EXPECT_FALSE(player().isBackgroundMusicPlaying()) << "released track must be loaded again";
}

TEST_F(AudioPlayerTest, MissingOrUndecodableFilesAreNoOps) {
    // Cut off right after the RIFF tag, so the file exists and looks like a WAV but holds nothing
    // to decode.
    write("broken.wav", {'R', 'I', 'F', 'F', 0, 0});
    // The empty name makes path() yield the directory itself, which covers a path that exists but
    // is no sound file.
    for (const char* name : {"absent.wav", "absent.mp3", "broken.wav", ""}) {
        player().playBackgroundMusic(path(name), true);
        EXPECT_FALSE(player().isBackgroundMusicPlaying()) << name;
        EXPECT_EQ(player().playEffect(path(name)), -1) << name;
        player().preloadEffect(path(name));
        player().unloadEffect(path(name));
    }
}

TEST_F(AudioPlayerTest, MissingFileLeavesRunningMusicAlone) {
    player().playBackgroundMusic(path("tone.wav"), true);
    player().playBackgroundMusic(path("absent.mp3"), true);
    EXPECT_TRUE(player().isBackgroundMusicPlaying());
}

// At a device rate of 44100 the tone lasts 11025 frames: pitch 0.5 must give about 22050 and pitch
// 2 about 5512, within 3%.
TEST_F(AudioPlayerTest, PitchChangesLengthByItsInverse) {
    const double baseFrames = kToneSeconds * deviceRate_;
    for (float pitch : {0.5f, 1.0f, 2.0f}) {
        playToneToEnd(pitch, 0.0f, 1.0f);
        EXPECT_NEAR(double(meter_.loudFrames), baseFrames / pitch, baseFrames / pitch * 0.03)
            << "pitch " << pitch;
        EXPECT_NEAR(meter_.meanLeft(), kToneLevel, 100) << "pitch " << pitch;
    }
}

TEST_F(AudioPlayerTest, PanAndGainShapeTheOutput) {
    struct Case {
        float pan, gain;
        int left, right;
    };
    // Panning only lowers the opposite side: at -0.5 the left stays at 8000 and the right falls to
    // 4000, and in the centre both keep their full level.
    const std::vector<Case> cases = {
        {-1.0f, 1.0f, kToneLevel, 0}, {0.0f, 1.0f, kToneLevel, kToneLevel},
        {1.0f, 1.0f, 0, kToneLevel},  {0.0f, 0.5f, kToneLevel / 2, kToneLevel / 2},
        {0.0f, 0.0f, 0, 0},           {-0.5f, 1.0f, kToneLevel, kToneLevel / 2},
    };
    for (const auto& c : cases) {
        playToneToEnd(1.0f, c.pan, c.gain);
        EXPECT_NEAR(meter_.meanLeft(), c.left, 100) << "pan " << c.pan << " gain " << c.gain;
        EXPECT_NEAR(meter_.meanRight(), c.right, 100) << "pan " << c.pan << " gain " << c.gain;
    }
}

// Starts ten effects at once, more than the eight channels SDL_mixer has by default. Nine of them
// loop, so they cannot run out while the ids are being compared.
TEST_F(AudioPlayerTest, EffectsReturnDistinctIdsWhilePlayingTogether) {
    std::vector<int> ids;
    for (float pitch : {0.5f, 1.0f, 2.0f})
        for (float pan : {-1.0f, 0.0f, 1.0f})
            ids.push_back(player().playEffect(path("tone.wav"), true, pitch, pan));
    ids.push_back(player().playEffect(path("silence.mp3")));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ASSERT_GE(ids[i], 0);
        EXPECT_TRUE(player().isEffectPlaying(ids[i]));
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(ids[i], ids[j]);
    }
    player().stopAllEffects();
    for (int id : ids) EXPECT_FALSE(player().isEffectPlaying(id));
}

// The same file is played plain and at double pitch; both loop, so only the unload can end them,
// and it has to reach every variant made from that file.
TEST_F(AudioPlayerTest, UnloadStopsTheEffectAndLaterPlaysLoadItAgain) {
    player().preloadEffect(path("tone.wav"));
    int plain = player().playEffect(path("tone.wav"), true);
    int pitched = player().playEffect(path("tone.wav"), true, 2.0f);
    ASSERT_GE(plain, 0);
    ASSERT_GE(pitched, 0);
    player().unloadEffect(path("tone.wav"));
    EXPECT_FALSE(player().isEffectPlaying(plain));
    EXPECT_FALSE(player().isEffectPlaying(pitched));
    EXPECT_GE(player().playEffect(path("tone.wav"), false, 2.0f), 0);
}

TEST_F(AudioPlayerTest, OutOfRangeArgumentsAreClamped) {
    const double baseFrames = kToneSeconds * deviceRate_;
    playToneToEnd(100.0f, 5.0f, 3.0f);  // pitch 4, fully right, full gain
    // A quarter of the tone is only about 2756 frames at 44100, so the resampled edges weigh more
    // and the tolerance is 5% here.
    EXPECT_NEAR(double(meter_.loudFrames), baseFrames / 4, baseFrames / 4 * 0.05);
    EXPECT_NEAR(meter_.meanLeft(), 0, 100);
    EXPECT_NEAR(meter_.meanRight(), kToneLevel, 100);
    playToneToEnd(std::nanf(""), 0.0f, -1.0f);  // pitch 1, silent
    EXPECT_EQ(meter_.loudFrames, 0);
}

// No fixture: this one must start without any device at all.
TEST(AudioPlayerWithoutDevice, EveryCallIsHarmless) {
    AudioPlayer& player = AudioPlayer::instance();
    // Closes any device left open by earlier use, since the driver name matters only when audio is
    // started again.
    player.shutdown();
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // Copied into a string because setenv may invalidate the pointer from getenv; with nothing set
    // before, the dummy driver takes its place.
    std::string restore = previous ? previous : "dummy";
    setenv("SDL_AUDIODRIVER", "nonexistent", 1);
    EXPECT_FALSE(player.isAvailable());
    player.preloadBackgroundMusic("bgm_back_00.mp3");
    player.playBackgroundMusic("bgm_back_00.mp3", true);
    EXPECT_FALSE(player.isBackgroundMusicPlaying());
    player.stopBackgroundMusic(true);
    player.preloadEffect("se.wav");
    EXPECT_EQ(player.playEffect("se.wav", true, 2.0f, -1.0f, 0.5f), -1);
    EXPECT_FALSE(player.isEffectPlaying(0));
    player.unloadEffect("se.wav");
    player.stopAllEffects();
    player.shutdown();
    setenv("SDL_AUDIODRIVER", restore.c_str(), 1);
    EXPECT_TRUE(player.isAvailable()) << "a later start finds the restored driver";
    player.shutdown();
}

}  // namespace
