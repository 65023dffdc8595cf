#pragma once
// Desktop vibration: the rumble motor of a connected game controller or joystick, when there is one.

struct _SDL_Joystick;

namespace engine {

/// Opens the first rumble-capable joystick on first use and keeps it open. Main thread only (SDL).
class RumbleDevice {
  public:
    RumbleDevice() = default;
    RumbleDevice(const RumbleDevice&) = delete;
    RumbleDevice& operator=(const RumbleDevice&) = delete;
    /// Closes the device and releases the joystick subsystem if this object started it.
    ~RumbleDevice();
    /// Rumbles for `milliseconds`; false when no rumble device exists.
    bool rumble(unsigned milliseconds);

  private:
    bool openFirstRumbleDevice();

    bool startedSubsystem_ = false;
    _SDL_Joystick* joystick_ = nullptr;
};

}  // namespace engine
