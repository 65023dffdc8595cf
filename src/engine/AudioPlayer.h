#pragma once
// The game's simple audio player: one background music track and any number of short effects.
// Main thread only. The audio device opens on first use; without one every call does nothing.

#include <memory>
#include <string>

namespace engine {

/// Plays WAV and MP3 files named as resources (resolved by FileUtils) as music or effects.
class AudioPlayer {
  public:
    /// The process-wide player.
    static AudioPlayer& instance();

    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    /// Starts `file` as the music, from its beginning, forever when `loop`, else once; replaces another
    /// track. A file that cannot be found or decoded changes nothing.
    void playBackgroundMusic(const std::string& file, bool loop);
    /// Loads `file` as the music track without playing it (stopping and replacing another loaded track).
    void preloadBackgroundMusic(const std::string& file);
    /// Stops the music; with `releaseData` the track is also freed, else it stays loaded for the next play.
    void stopBackgroundMusic(bool releaseData = false);
    /// True while music is playing.
    bool isBackgroundMusicPlaying() const;

    /// Plays `file` once (or forever when `loop`) at `pitch` (0.25..4, by resampling), `pan` (-1 left ..
    /// 1 right) and `gain` (0..1), each clamped; returns the effect's channel id, or -1 when nothing plays.
    int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f);
    /// Loads `file` so that its first play does not wait for decoding.
    void preloadEffect(const std::string& file);
    /// Stops every play of `file` and frees it with all its pitched copies.
    void unloadEffect(const std::string& file);
    /// Stops every effect.
    void stopAllEffects();
    /// True when `id` (from playEffect) is still sounding.
    bool isEffectPlaying(int id) const;

    /// Starts loading the sound library off the main thread, so that the first sound does not wait for it.
    void loadAhead();
    /// True when the audio device is open, opening it when that was not yet tried.
    bool isAvailable();
    /// Stops everything, frees all loaded sounds and closes the device; the next call opens it anew.
    void shutdown();

  private:
    enum class Device { Closed, Open, Unavailable };
    // The sounds loaded on the open device, as the build's sound back-end keeps them: SDL_mixer's on the
    // desktop, the browser's own audio in the browser build.
    struct Sounds;

    AudioPlayer();
    ~AudioPlayer();
    bool openDevice();

    Device device_ = Device::Closed;
    std::unique_ptr<Sounds> sounds_;  // set while the device is open
};

}  // namespace engine
