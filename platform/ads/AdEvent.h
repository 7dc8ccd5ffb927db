#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Callback.h"

// One event of the ad network with its subscribers. A subscriber is named by an owner key (usually the
// subscribing object's address), so "unsubscribe, then subscribe" leaves exactly one subscription however
// often it runs. Main thread only. Emitting calls every subscriber that was there when the event began,
// each guarded: a handler that throws is logged and the others still run.
template <class... Args>
class AdEvent {
  public:
    using Handler = std::function<void(Args...)>;

    explicit AdEvent(std::string name) : name_(std::move(name)) {}

    void subscribe(const void* owner, Handler handler) {
        subscribers_.push_back({owner, std::move(handler)});
    }
    // Removes every subscription of owner; false when it had none.
    bool unsubscribe(const void* owner) {
        size_t before = subscribers_.size();
        std::erase_if(subscribers_, [owner](const Subscriber& s) { return s.owner == owner; });
        return subscribers_.size() != before;
    }
    size_t subscriberCount() const { return subscribers_.size(); }
    const std::string& name() const { return name_; }

    void emit(const Args&... args) const {
        // A handler may subscribe or unsubscribe: work on the list as it was.
        std::vector<Subscriber> now = subscribers_;
        for (const Subscriber& s : now) Callback::run("ad event", name_, [&] { s.handler(args...); });
    }

  private:
    struct Subscriber {
        const void* owner;
        Handler handler;
    };
    std::string name_;
    std::vector<Subscriber> subscribers_;
};
