#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

// A typed announcement: whoever owns a Signal emits it, whoever cares subscribes. Lower layers of the game
// announce what happened (a victory, a purchase, a reward paid) and higher ones listen, so nothing has to
// call upwards.
//
// Delivery is synchronous and its order is fixed: listeners run in the order they subscribed, every time.
// While an emit runs, a listener subscribed during it first hears the next emit, and a listener
// unsubscribed during it (by itself or another) is not called any more, even in that emit. Emits may nest:
// a listener may emit this or another signal, which is delivered in full before the outer emit goes on.
// An exception from a listener leaves the emit as a direct call would, skipping the listeners after it.
//
// A Subscription ends its listener when it is destroyed or reset, so a component that holds its own
// subscriptions as members never hears a signal after it is gone. Either side may go first: a
// subscription that outlives its signal is harmless.
class Subscription {
  public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            end_ = std::exchange(other.end_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        if (end_) std::exchange(end_, nullptr)();
    }
    bool active() const { return end_ != nullptr; }

  private:
    template <class...>
    friend class Signal;
    explicit Subscription(std::function<void()> end) : end_(std::move(end)) {}
    std::function<void()> end_;
};

template <class... Args>
class Signal {
  public:
    using Listener = std::function<void(const Args&...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Subscription subscribe(Listener listener) {
        const uint64_t id = slots_->nextId++;
        slots_->list.push_back({id, std::move(listener), true});
        std::weak_ptr<Slots> weak = slots_;
        return Subscription([weak, id] {
            if (auto slots = weak.lock()) slots->end(id);
        });
    }

    void emit(const Args&... args) const {
        std::shared_ptr<Slots> slots = slots_;  // a listener may destroy the signal's owner
        const size_t count = slots->list.size();
        ++slots->emitting;
        struct Leave {
            Slots& s;
            ~Leave() {
                if (--s.emitting == 0) s.sweep();
            }
        } leave{*slots};
        // A deque keeps references to its elements while listeners subscribe more at its end.
        for (size_t i = 0; i < count; ++i) {
            const Slot& slot = slots->list[i];
            if (slot.live) slot.call(args...);
        }
    }

    size_t listenerCount() const {
        size_t n = 0;
        for (const Slot& slot : slots_->list) n += slot.live ? 1 : 0;
        return n;
    }

  private:
    struct Slot {
        uint64_t id;
        Listener call;
        bool live;
    };
    struct Slots {
        std::deque<Slot> list;
        uint64_t nextId = 1;
        int emitting = 0;

        void end(uint64_t id) {
            for (Slot& slot : list)
                if (slot.id == id) slot.live = false;
            if (emitting == 0) sweep();
        }
        void sweep() {
            std::erase_if(list, [](const Slot& s) { return !s.live; });
        }
    };
    std::shared_ptr<Slots> slots_ = std::make_shared<Slots>();
};
