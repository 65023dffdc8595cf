#include <optional>
#include <string>

#include "engine/AudioPlayer.h"
#include "engine/FileUtils.h"
#include "engine/SoundLevels.h"

// The browser build's player: the browser's own audio (AudioPlayerBrowser.js) decodes each file once and
// mixes off the page's main thread, where a mixer compiled into the game would fill every buffer between
// frames. Decoding is the browser's and asynchronous: a sound asked for while its file decodes starts once it
// has decoded, and counts as playing meanwhile; a file that turns out undecodable then ends that play.

extern "C" {
// Implemented in AudioPlayerBrowser.js.
int kavo_sound_open();
void kavo_sound_close();
int kavo_sound_has(int music, const char* file);
void kavo_sound_decode(int music, const char* file, const char* bytes, int length);
void kavo_sound_play_music(const char* file, int loop);
void kavo_sound_stop_music(int release);
int kavo_sound_music_playing();
int kavo_sound_play_effect(const char* file, int loop, float rate, float left, float right, float gain);
void kavo_sound_unload_effect(const char* file);
void kavo_sound_stop_effects();
int kavo_sound_effect_playing(int id);
}

namespace engine {
namespace {

enum class Track : int { Effect = 0, Music = 1 };

// Hands `file` to the browser's decoder unless it has it already; false when the file cannot be read.
bool handOver(Track track, const std::string& file) {
    if (kavo_sound_has(int(track), file.c_str())) return true;
    std::optional<std::string> bytes = FileUtils::instance().readWholeFile(file);
    if (!bytes || bytes->empty()) return false;
    kavo_sound_decode(int(track), file.c_str(), bytes->data(), static_cast<int>(bytes->size()));
    return true;
}

}  // namespace

// The browser's audio while it is open; closing it stops every sound and forgets every decoded file.
struct AudioPlayer::Sounds {
    Sounds() = default;
    Sounds(const Sounds&) = delete;
    Sounds& operator=(const Sounds&) = delete;
    ~Sounds() { kavo_sound_close(); }
};

AudioPlayer::AudioPlayer() = default;
AudioPlayer::~AudioPlayer() = default;

// Nothing to load: the browser's audio is always there.
void AudioPlayer::loadAhead() {}

bool AudioPlayer::openDevice() {
    if (!kavo_sound_open()) return false;
    sounds_ = std::make_unique<Sounds>();
    return true;
}

void AudioPlayer::shutdown() {
    sounds_.reset();
    device_ = Device::Closed;
}

void AudioPlayer::preloadBackgroundMusic(const std::string& file) {
    if (isAvailable()) handOver(Track::Music, file);
}

void AudioPlayer::playBackgroundMusic(const std::string& file, bool loop) {
    if (isAvailable() && handOver(Track::Music, file)) kavo_sound_play_music(file.c_str(), loop);
}

void AudioPlayer::stopBackgroundMusic(bool releaseData) {
    if (sounds_) kavo_sound_stop_music(releaseData);
}

bool AudioPlayer::isBackgroundMusicPlaying() const {
    return sounds_ && kavo_sound_music_playing();
}

int AudioPlayer::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (!isAvailable() || !handOver(Track::Effect, file)) return -1;
    sound::Balance balance = sound::balanceFor(pan);
    return kavo_sound_play_effect(file.c_str(), loop, sound::clampedPitch(pitch), balance.left, balance.right,
                                  sound::clampedGain(gain));
}

void AudioPlayer::preloadEffect(const std::string& file) {
    if (isAvailable()) handOver(Track::Effect, file);
}

void AudioPlayer::unloadEffect(const std::string& file) {
    if (sounds_) kavo_sound_unload_effect(file.c_str());
}

void AudioPlayer::stopAllEffects() {
    if (sounds_) kavo_sound_stop_effects();
}

bool AudioPlayer::isEffectPlaying(int id) const {
    return sounds_ && kavo_sound_effect_playing(id);
}

}  // namespace engine
