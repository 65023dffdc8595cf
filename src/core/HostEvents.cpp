/*
 * Keeps one list of listeners in order of subscription. A Subscription holds only the id of its
 * entry and removes it when reset or destroyed; id 0 means it holds none.
 */
#include "core/HostEvents.h"

#include <algorithm>
#include <vector>

namespace {

struct Listener {
    unsigned id;
    HostEvent event;
    HostEvents::Handler handler;
};

std::vector<Listener>& listeners() {
    // Built during the first subscribe(), so it outlives static subscriptions, which still need it
    // when they are destroyed at exit.
    static std::vector<Listener> all;
    return all;
}

}  // namespace

HostEvents::Subscription& HostEvents::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // Ends the subscription held so far; overwriting its id would leave that handler listening
        // for good.
        reset();
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

void HostEvents::Subscription::reset() {
    if (id_ == 0) return;
    std::erase_if(listeners(), [this](const Listener& l) { return l.id == id_; });
    id_ = 0;
}

HostEvents::Subscription HostEvents::subscribe(HostEvent event, Handler handler) {
    static unsigned lastId = 0;
    // Ids start at 1, which keeps 0 free.
    listeners().push_back({++lastId, event, std::move(handler)});
    return Subscription(lastId);
}

void HostEvents::publish(HostEvent event, const std::string& value) {
    // A handler may end subscriptions (its screen closes): each listener is looked up again before its call.
    std::vector<unsigned> ids;
    for (const Listener& l : listeners())
        if (l.event == event) ids.push_back(l.id);
    for (unsigned id : ids) {
        auto& all = listeners();
        auto it = std::find_if(all.begin(), all.end(), [id](const Listener& l) { return l.id == id; });
        if (it == all.end()) continue;
        Handler handler = it->handler;  // the call may erase the listener itself
        handler(value);
    }
}
