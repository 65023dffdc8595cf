#include "engine/AudioPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/FileUtils.h"

#ifndef __EMSCRIPTEN__
#include <future>
#include <mutex>

#include "engine/SharedLibrary.h"
#endif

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

#ifdef __EMSCRIPTEN__
// The browser build links SDL_mixer into its one module.
void startMixerLoad() {}

const MixerLibrary* mixerLibrary() {
    static const MixerLibrary functions = [] {
        MixerLibrary bound;
#define KAVO_MIXER_BIND(name) bound.name = &::name;
        KAVO_MIXER_FUNCTIONS(KAVO_MIXER_BIND)
#undef KAVO_MIXER_BIND
        return bound;
    }();
    return &functions;
}
#else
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
#endif

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;
constexpr int kMixChannels = 32;
constexpr float kMinPitch = 0.25f;
constexpr float kMaxPitch = 4.0f;
constexpr int kPitchSteps = 1000;  // pitches closer than 1/1000 share one resampled copy

float clampedPitch(float pitch) {
    if (!std::isfinite(pitch) || pitch <= 0.0f) return 1.0f;
    return std::clamp(pitch, kMinPitch, kMaxPitch);
}

int pitchStep(float pitch) {
    return static_cast<int>(std::lround(clampedPitch(pitch) * kPitchSteps));
}

float clampedUnit(float value, float low, float fallback) {
    return std::isfinite(value) ? std::clamp(value, low, 1.0f) : fallback;
}

// Full volume on the side the sound leans to, fading the other side out linearly.
void applyPanning(const MixerLibrary& mix, int channel, float pan) {
    float p = clampedUnit(pan, -1.0f, 0.0f);
    auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - p)));
    auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + p)));
    mix.Mix_SetPanning(channel, left, right);  // fails only on a mono device, where panning means nothing
}

}  // namespace

void AudioPlayer::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
    mixerLibrary()->Mix_FreeChunk(chunk);  // a chunk exists only once the library is loaded
}

AudioPlayer& AudioPlayer::instance() {
    static AudioPlayer player;
    return player;
}

bool AudioPlayer::isAvailable() {
    if (device_ == Device::Closed) device_ = openDevice() ? Device::Open : Device::Unavailable;
    return device_ == Device::Open;
}

void AudioPlayer::loadAhead() {
    startMixerLoad();
}

bool AudioPlayer::openDevice() {
    mix_ = mixerLibrary();
    if (mix_ == nullptr || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Without the MP3 decoder, MP3 files simply fail to load; WAV needs no init.
    mix_->Mix_Init(MIX_INIT_MP3);
    if (mix_->Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferFrames) != 0) {
        mix_->Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mix_->Mix_AllocateChannels(kMixChannels);
    return true;
}

void AudioPlayer::shutdown() {
    if (device_ == Device::Open) {
        mix_->Mix_HaltChannel(-1);
        releaseMusic();
        pitchedEffects_.clear();
        effects_.clear();
        mix_->Mix_CloseAudio();
        mix_->Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    device_ = Device::Closed;
}

void AudioPlayer::releaseMusic() {
    if (music_) mix_->Mix_FreeMusic(music_);  // halts it first when it is playing
    music_ = nullptr;
    musicFile_.clear();
}

void AudioPlayer::preloadBackgroundMusic(const std::string& file) {
    if (!isAvailable() || (music_ && musicFile_ == file)) return;
    std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) return;
    Mix_Music* music = mix_->Mix_LoadMUS(path.c_str());
    if (!music) return;
    releaseMusic();
    music_ = music;
    musicFile_ = file;
}

void AudioPlayer::playBackgroundMusic(const std::string& file, bool loop) {
    preloadBackgroundMusic(file);
    if (!music_ || musicFile_ != file) return;
    mix_->Mix_PlayMusic(music_, loop ? -1 : 1);
}

void AudioPlayer::stopBackgroundMusic(bool releaseData) {
    if (device_ != Device::Open) return;
    mix_->Mix_HaltMusic();
    if (releaseData) releaseMusic();
}

bool AudioPlayer::isBackgroundMusicPlaying() const {
    return device_ == Device::Open && mix_->Mix_PlayingMusic() && !mix_->Mix_PausedMusic();
}

Mix_Chunk* AudioPlayer::loadedEffect(const std::string& file) {
    if (auto found = effects_.find(file); found != effects_.end()) return found->second.get();
    std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) return nullptr;
    ChunkPtr chunk(mix_->Mix_LoadWAV(path.c_str()));
    if (!chunk) return nullptr;
    return effects_.emplace(file, std::move(chunk)).first->second.get();
}

// Playing the samples as if they had been recorded at pitch x the output rate shifts the pitch by that
// factor (and the length by its inverse). SDL's one-shot converter does the resampling: its streaming
// converter drops the last few hundred frames on flush.
std::unique_ptr<AudioPlayer::PitchedEffect> AudioPlayer::resampled(const Mix_Chunk& source,
                                                                   float pitch) const {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!mix_->Mix_QuerySpec(&frequency, &format, &channels)) return nullptr;
    int sourceRate = static_cast<int>(std::lround(frequency * clampedPitch(pitch)));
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
        mix_->Mix_QuickLoad_RAW(effect->samples.data(), static_cast<Uint32>(effect->samples.size())));
    return effect->chunk ? std::move(effect) : nullptr;
}

Mix_Chunk* AudioPlayer::pitchedEffect(const std::string& file, float pitch) {
    Mix_Chunk* base = loadedEffect(file);
    int step = pitchStep(pitch);
    if (!base || step == kPitchSteps) return base;
    PitchKey key{file, step};
    if (auto found = pitchedEffects_.find(key); found != pitchedEffects_.end())
        return found->second->chunk.get();
    auto effect = resampled(*base, static_cast<float>(step) / kPitchSteps);
    if (!effect) return nullptr;
    return pitchedEffects_.emplace(key, std::move(effect)).first->second->chunk.get();
}

int AudioPlayer::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (!isAvailable()) return -1;
    Mix_Chunk* chunk = pitchedEffect(file, pitch);
    if (!chunk) return -1;
    // Volume and panning go on a free channel before it starts, so not even the first buffer sounds wrong.
    int channel = mix_->Mix_GroupAvailable(-1);
    if (channel < 0) return -1;
    mix_->Mix_Volume(channel, static_cast<int>(std::lround(clampedUnit(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    applyPanning(*mix_, channel, pan);
    return mix_->Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
}

void AudioPlayer::preloadEffect(const std::string& file) {
    if (isAvailable()) loadedEffect(file);
}

void AudioPlayer::unloadEffect(const std::string& file) {
    if (device_ != Device::Open) return;
    std::erase_if(pitchedEffects_, [&](const auto& entry) { return entry.first.first == file; });
    effects_.erase(file);  // freeing a chunk halts the channels that play it
}

void AudioPlayer::stopAllEffects() {
    if (device_ == Device::Open) mix_->Mix_HaltChannel(-1);
}

bool AudioPlayer::isEffectPlaying(int id) const {
    return device_ == Device::Open && id >= 0 && id < kMixChannels && mix_->Mix_Playing(id) != 0;
}

}  // namespace engine
