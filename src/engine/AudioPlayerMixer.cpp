#include "engine/AudioPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <future>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/SharedLibrary.h"
#include "engine/SoundLevels.h"

// SDL_mixer is loaded when the game first needs sound, not linked: with the decoders it links (tracker and
// MIDI players among them) its loading took about a third of the start before the first frame. These are the
// functions the player calls.
#define KAVO_MIXER_FUNCTIONS(F) \
    F(Mix_Init)                 \
    F(Mix_Quit)                 \
    F(Mix_OpenAudio)            \
    F(Mix_CloseAudio)           \
    F(Mix_QuerySpec)            \
    F(Mix_AllocateChannels)     \
    F(Mix_LoadWAV)              \
    F(Mix_QuickLoad_RAW)        \
    F(Mix_FreeChunk)            \
    F(Mix_LoadMUS)              \
    F(Mix_FreeMusic)            \
    F(Mix_PlayMusic)            \
    F(Mix_HaltMusic)            \
    F(Mix_PlayingMusic)         \
    F(Mix_PausedMusic)          \
    F(Mix_GroupAvailable)       \
    F(Mix_Volume)               \
    F(Mix_SetPanning)           \
    F(Mix_PlayChannel)          \
    F(Mix_HaltChannel)          \
    F(Mix_Playing)

namespace engine {

/// SDL_mixer's functions, each named as in its header.
struct MixerLibrary {
#define KAVO_MIXER_MEMBER(name) decltype(&::name) name = nullptr;
    KAVO_MIXER_FUNCTIONS(KAVO_MIXER_MEMBER)
#undef KAVO_MIXER_MEMBER
};

namespace {

constexpr const char* kMixerSoname = "libSDL2_mixer-2.0.so.0";

// nullptr when the library is missing or lacks a function.
const MixerLibrary* loadMixer() {
    static MixerLibrary functions;
    bool bound = SharedLibrary::bind(kMixerSoname, "No sound", [](const SharedLibrary& library) {
        bool complete = true;
#define KAVO_MIXER_RESOLVE(name) complete = library.resolve(#name, functions.name) && complete;
        KAVO_MIXER_FUNCTIONS(KAVO_MIXER_RESOLVE)
#undef KAVO_MIXER_RESOLVE
        return complete;
    });
    return bound ? &functions : nullptr;
}

// The load runs once: on a thread of its own when started ahead, else in the first caller of mixerLibrary().
std::once_flag mixerLoadStarted;
std::shared_future<const MixerLibrary*> mixerLoaded;

void startMixerLoad() {
    std::call_once(mixerLoadStarted,
                   [] { mixerLoaded = std::async(std::launch::async, &loadMixer).share(); });
}

const MixerLibrary* mixerLibrary() {
    std::call_once(mixerLoadStarted,
                   [] { mixerLoaded = std::async(std::launch::deferred, &loadMixer).share(); });
    return mixerLoaded.get();
}

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;
constexpr int kMixChannels = 32;
constexpr int kPitchSteps = 1000;  // pitches closer than 1/1000 share one resampled copy

int pitchStep(float pitch) {
    return static_cast<int>(std::lround(sound::clampedPitch(pitch) * kPitchSteps));
}

Uint8 mixerVolume(float share) {
    return static_cast<Uint8>(std::lround(255.0f * share));
}

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { mixerLibrary()->Mix_FreeChunk(chunk); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

// A resampled copy: the chunk points into `samples`, which it does not own.
struct PitchedEffect {
    std::vector<unsigned char> samples;
    ChunkPtr chunk;
};

}  // namespace

// SDL_mixer's open device with the music and the effects loaded on it; closing frees them all.
struct AudioPlayer::Sounds {
    const MixerLibrary& mix;
    std::string musicFile;
    Mix_Music* music = nullptr;
    std::map<std::string, ChunkPtr> effects;
    std::map<std::pair<std::string, int>, std::unique_ptr<PitchedEffect>> pitchedEffects;

    explicit Sounds(const MixerLibrary& library) : mix(library) {}
    Sounds(const Sounds&) = delete;
    Sounds& operator=(const Sounds&) = delete;

    ~Sounds() {
        mix.Mix_HaltChannel(-1);
        releaseMusic();
        pitchedEffects.clear();
        effects.clear();
        mix.Mix_CloseAudio();
        mix.Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void releaseMusic() {
        if (music) mix.Mix_FreeMusic(music);  // halts it first when it is playing
        music = nullptr;
        musicFile.clear();
    }

    Mix_Chunk* loadedEffect(const std::string& file) {
        if (auto found = effects.find(file); found != effects.end()) return found->second.get();
        std::string path = FileUtils::instance().fullPathForFilename(file);
        if (path.empty()) return nullptr;
        ChunkPtr chunk(mix.Mix_LoadWAV(path.c_str()));
        if (!chunk) return nullptr;
        return effects.emplace(file, std::move(chunk)).first->second.get();
    }

    // Playing the samples as if they had been recorded at pitch x the output rate shifts the pitch by that
    // factor (and the length by its inverse). SDL's one-shot converter does the resampling: its streaming
    // converter drops the last few hundred frames on flush.
    std::unique_ptr<PitchedEffect> resampled(const Mix_Chunk& source, float pitch) const {
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        if (!mix.Mix_QuerySpec(&frequency, &format, &channels)) return nullptr;
        int sourceRate = static_cast<int>(std::lround(frequency * pitch));
        SDL_AudioCVT cvt;
        int built =
            SDL_BuildAudioCVT(&cvt, format, Uint8(channels), sourceRate, format, Uint8(channels), frequency);
        if (built < 0) return nullptr;
        auto effect = std::make_unique<PitchedEffect>();
        effect->samples.assign(source.abuf, source.abuf + source.alen);
        if (built > 0) {
            effect->samples.resize(std::size_t(source.alen) * std::size_t(cvt.len_mult));
            cvt.buf = effect->samples.data();
            cvt.len = static_cast<int>(source.alen);
            if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
            effect->samples.resize(static_cast<std::size_t>(cvt.len_cvt));
        }
        if (effect->samples.empty()) return nullptr;
        effect->chunk.reset(
            mix.Mix_QuickLoad_RAW(effect->samples.data(), static_cast<Uint32>(effect->samples.size())));
        return effect->chunk ? std::move(effect) : nullptr;
    }

    Mix_Chunk* pitchedEffect(const std::string& file, float pitch) {
        Mix_Chunk* base = loadedEffect(file);
        int step = pitchStep(pitch);
        if (!base || step == kPitchSteps) return base;
        std::pair<std::string, int> key{file, step};
        if (auto found = pitchedEffects.find(key); found != pitchedEffects.end())
            return found->second->chunk.get();
        auto effect = resampled(*base, static_cast<float>(step) / kPitchSteps);
        if (!effect) return nullptr;
        return pitchedEffects.emplace(key, std::move(effect)).first->second->chunk.get();
    }
};

AudioPlayer::AudioPlayer() = default;
AudioPlayer::~AudioPlayer() = default;

void AudioPlayer::loadAhead() {
    startMixerLoad();
}

bool AudioPlayer::openDevice() {
    const MixerLibrary* mix = mixerLibrary();
    if (mix == nullptr || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Without the MP3 decoder, MP3 files simply fail to load; WAV needs no init.
    mix->Mix_Init(MIX_INIT_MP3);
    if (mix->Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferFrames) != 0) {
        mix->Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mix->Mix_AllocateChannels(kMixChannels);
    sounds_ = std::make_unique<Sounds>(*mix);
    return true;
}

void AudioPlayer::shutdown() {
    sounds_.reset();
    device_ = Device::Closed;
}

void AudioPlayer::preloadBackgroundMusic(const std::string& file) {
    if (!isAvailable() || (sounds_->music && sounds_->musicFile == file)) return;
    std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) return;
    Mix_Music* music = sounds_->mix.Mix_LoadMUS(path.c_str());
    if (!music) return;
    sounds_->releaseMusic();
    sounds_->music = music;
    sounds_->musicFile = file;
}

void AudioPlayer::playBackgroundMusic(const std::string& file, bool loop) {
    preloadBackgroundMusic(file);
    if (!sounds_ || !sounds_->music || sounds_->musicFile != file) return;
    sounds_->mix.Mix_PlayMusic(sounds_->music, loop ? -1 : 1);
}

void AudioPlayer::stopBackgroundMusic(bool releaseData) {
    if (!sounds_) return;
    sounds_->mix.Mix_HaltMusic();
    if (releaseData) sounds_->releaseMusic();
}

bool AudioPlayer::isBackgroundMusicPlaying() const {
    return sounds_ && sounds_->mix.Mix_PlayingMusic() && !sounds_->mix.Mix_PausedMusic();
}

int AudioPlayer::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (!isAvailable()) return -1;
    Mix_Chunk* chunk = sounds_->pitchedEffect(file, pitch);
    if (!chunk) return -1;
    // Volume and panning go on a free channel before it starts, so not even the first buffer sounds wrong.
    const MixerLibrary& mix = sounds_->mix;
    int channel = mix.Mix_GroupAvailable(-1);
    if (channel < 0) return -1;
    mix.Mix_Volume(channel, static_cast<int>(std::lround(sound::clampedGain(gain) * MIX_MAX_VOLUME)));
    sound::Balance balance = sound::balanceFor(pan);
    // Fails only on a mono device, where panning means nothing.
    mix.Mix_SetPanning(channel, mixerVolume(balance.left), mixerVolume(balance.right));
    return mix.Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
}

void AudioPlayer::preloadEffect(const std::string& file) {
    if (isAvailable()) sounds_->loadedEffect(file);
}

void AudioPlayer::unloadEffect(const std::string& file) {
    if (!sounds_) return;
    std::erase_if(sounds_->pitchedEffects, [&](const auto& entry) { return entry.first.first == file; });
    sounds_->effects.erase(file);  // freeing a chunk halts the channels that play it
}

void AudioPlayer::stopAllEffects() {
    if (sounds_) sounds_->mix.Mix_HaltChannel(-1);
}

bool AudioPlayer::isEffectPlaying(int id) const {
    return sounds_ && id >= 0 && id < kMixChannels && sounds_->mix.Mix_Playing(id) != 0;
}

}  // namespace engine
