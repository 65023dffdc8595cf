#include "engine/AudioPlayer.h"

// What every build's sound back-end shares (AudioPlayerMixer.cpp on the desktop, AudioPlayerBrowser.cpp in
// the browser): the one player, and its device opened on first use.

namespace engine {

AudioPlayer& AudioPlayer::instance() {
    static AudioPlayer player;
    return player;
}

bool AudioPlayer::isAvailable() {
    if (device_ == Device::Closed) device_ = openDevice() ? Device::Open : Device::Unavailable;
    return device_ == Device::Open;
}

}  // namespace engine
