/*
 * Pins down how Signal and Subscription behave: the order of listeners, changes made while an emit
 * is running, and which side may be destroyed first. Listeners append to a list of strings, and
 * the tests compare that whole list, so a missing, extra or misplaced call shows up. A
 * Subscription keeps its listener attached for as long as it is held, which is why the tests store
 * the result of subscribe() in variables.
 */
#include "platform/engine/Signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A recorder: each listener writes its name and what it heard.
struct Heard {
    std::vector<std::string> lines;
    // The listener captures this, so the Heard must stay in place while the listener can still
    // run. The name is copied: "c" hearing 1 writes "c:1".
    Signal<int>::Listener as(std::string name) {
        return [this, name](int v) { lines.push_back(name + ":" + std::to_string(v)); };
    }
};

// Subscribed as c, a, b so that an order by name would fail.
TEST(Signal, ListenersRunInTheOrderTheySubscribedAtEveryEmit) {
    Signal<int> signal;
    Heard heard;
    Subscription c = signal.subscribe(heard.as("c"));
    Subscription a = signal.subscribe(heard.as("a"));
    Subscription b = signal.subscribe(heard.as("b"));
    signal.emit(1);
    signal.emit(2);
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"c:1", "a:1", "b:1", "c:2", "a:2", "b:2"}));
}

TEST(Signal, ChangesDuringAnEmitFollowTheWrittenRules) {
    struct Case {
        const char* what;
        std::vector<std::string> expected;  // after emit(1) then emit(2)
    };
    // Each case: three listeners a, b, c; b does something to the others when it first runs.
    const std::vector<Case> cases = {
        {"b subscribes d", {"a:1", "b:1", "c:1", "a:2", "b:2", "c:2", "d:2"}},
        {"b ends c", {"a:1", "b:1", "a:2", "b:2"}},
        {"b ends a", {"a:1", "b:1", "c:1", "b:2", "c:2"}},
        {"b ends itself", {"a:1", "b:1", "c:1", "a:2", "c:2"}},
        {"b emits 9", {"a:1", "b:1", "a:9", "b:9", "c:9", "c:1", "a:2", "b:2", "c:2"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Held as a string so that the comparisons below compare text and not pointers.
        const std::string what = k.what;
        Signal<int> signal;
        Heard heard;
        // Declared ahead of b's listener, which captures them by reference. c is still empty then,
        // but is filled before the first emit.
        Subscription a = signal.subscribe(heard.as("a")), b, c, d;
        bool done = false;
        b = signal.subscribe([&](int v) {
            heard.lines.push_back("b:" + std::to_string(v));
            // Without this flag the nested emit(9) would call b again, which would emit again
            // without end.
            if (done) return;
            done = true;
            // d is added while emit(1) is running and is first called by emit(2), so no "d:1" is
            // expected.
            if (what == "b subscribes d") d = signal.subscribe(heard.as("d"));
            if (what == "b ends c") c.reset();
            if (what == "b ends a") a.reset();
            if (what == "b ends itself") b.reset();
            if (what == "b emits 9") signal.emit(9);
        });
        c = signal.subscribe(heard.as("c"));
        signal.emit(1);
        signal.emit(2);
        EXPECT_EQ(heard.lines, k.expected);
    }
}

TEST(Signal, EitherSideMayGoFirst) {
    Heard heard;
    auto signal = std::make_unique<Signal<int>>();
    {
        Subscription gone = signal->subscribe(heard.as("gone"));
        EXPECT_EQ(signal->listenerCount(), 1u);
    }
    EXPECT_EQ(signal->listenerCount(), 0u);
    signal->emit(1);
    EXPECT_TRUE(heard.lines.empty());

    Subscription outlives = signal->subscribe(heard.as("x"));
    signal.reset();
    // The subscription is not told that its signal has gone: it counts as active until it is
    // reset.
    EXPECT_TRUE(outlives.active());
    outlives.reset();  // the signal is gone: nothing to end, nothing breaks
    EXPECT_FALSE(outlives.active());
}

TEST(Signal, AListenerMayDestroyTheSignalItHears) {
    std::optional<Signal<int>> signal;
    signal.emplace();
    Heard heard;
    Subscription first = signal->subscribe([&](int) {
        heard.lines.push_back("first");
        signal.reset();
    });
    Subscription second = signal->subscribe(heard.as("second"));  // still runs: the emit holds the list
    signal->emit(1);
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"first", "second:1"}));
}

TEST(Signal, AThrowingListenerStopsTheEmitLikeADirectCallAndTheSignalStillWorks) {
    Signal<int> signal;
    Heard heard;
    Subscription a = signal.subscribe(heard.as("a"));
    Subscription b = signal.subscribe([](int v) {
        if (v == 1) throw std::runtime_error("no");
    });
    Subscription c = signal.subscribe(heard.as("c"));
    // a has run by the time b throws, and c is never reached, so only "a:1" is recorded. On
    // emit(2) b stays silent and c writes "c:2".
    EXPECT_THROW(signal.emit(1), std::runtime_error);
    a.reset();  // the aborted emit left no emit running: this ends at once
    EXPECT_EQ(signal.listenerCount(), 2u);
    signal.emit(2);
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"a:1", "c:2"}));
}

TEST(Signal, MovedSubscriptionsKeepTheirListener) {
    Signal<std::string, int> signal;
    std::vector<std::string> heard;
    Subscription s =
        signal.subscribe([&](const std::string& what, int n) { heard.push_back(what + std::to_string(n)); });
    Subscription moved = std::move(s);
    EXPECT_FALSE(s.active());  // NOLINT(bugprone-use-after-move): a moved-from subscription is empty
    signal.emit("gold", 5);
    // Assigning an empty subscription ends the listener held until now, so the second emit is not
    // heard.
    moved = Subscription();
    signal.emit("gold", 6);
    EXPECT_EQ(heard, (std::vector<std::string>{"gold5"}));
}

}  // namespace
