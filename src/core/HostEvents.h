#pragma once
// What the host sends back through its entry points, handed to whoever listens at the time: the result screen
// listens for rewards while it is shown, start-up for the version name and an earlier installation's data.
// The host side never needs to know which screen is running.

#include <functional>
#include <string>

/// The host's answers and events.
enum class HostEvent {
    RewardEarned,       ///< the rewarded video was watched to its end
    RewardVideoClosed,  ///< the rewarded video was closed after it paid out
    VersionName,        ///< the app's version name (the value)
    EarlierData,        ///< data of an earlier installation (the value)
    Notice,             ///< a host without its own interface says what it did (the string-table key)
};

/// Subscriptions to host events. Main thread only (the host calls the entry points there).
class HostEvents {
  public:
    using Handler = std::function<void(const std::string& value)>;

    /// Keeps a handler subscribed for its lifetime. Move-only.
    class Subscription {
      public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept : id_(other.id_) { other.id_ = 0; }
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { reset(); }
        /// Unsubscribes now.
        void reset();

      private:
        friend class HostEvents;
        explicit Subscription(unsigned id) : id_(id) {}
        unsigned id_ = 0;
    };

    /// Calls `handler` with each `event` until the returned subscription ends.
    [[nodiscard]] static Subscription subscribe(HostEvent event, Handler handler);
    /// Hands `value` to every current subscriber of `event`, oldest first.
    static void publish(HostEvent event, const std::string& value = {});

    HostEvents() = delete;
};
