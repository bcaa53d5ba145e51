// How long an action keeps the window's thread: a precise timer ticks on
// that thread every millisecond while the action runs, and the longest
// stretch between two of its turns (or before the first, or after the
// last) is the longest the window could not paint or take input. An action
// that waits in a nested event loop (the background worker's) lets it tick.
#pragma once

#include <algorithm>
#include <chrono>
#include <optional>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace kelvara::bench {

class WindowHold {
public:
    using Clock = std::chrono::steady_clock;

    WindowHold() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { turn(); });
    }

    // Runs action and measures it, with what it left to the event loop
    // (a deferred drawing, a queued reply) over the next settle_ms.
    template <class Action>
    void measure(const Action& action, int settle_ms = 200) {
        longest_ = {};
        first_turn_.reset();
        start_ = last_ = Clock::now();
        timer_.start();
        action();
        total_ = Clock::now() - start_;
        QEventLoop settle;
        QTimer::singleShot(settle_ms, &settle, &QEventLoop::quit);
        settle.exec();
        turn();
        timer_.stop();
    }

    // The longest stretch without a turn of the event loop, in ms.
    double longest_ms() const { return ms(longest_); }
    // From the action's start to the event loop's first turn, in ms.
    double first_turn_ms() const { return ms(first_turn_.value_or(total_)); }
    double total_ms() const { return ms(total_); }

private:
    static double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
    void turn() {
        const Clock::time_point now = Clock::now();
        longest_ = std::max(longest_, now - last_);
        if (!first_turn_) first_turn_ = now - start_;
        last_ = now;
    }

    QTimer timer_;
    Clock::time_point start_, last_;
    Clock::duration longest_{}, total_{};
    std::optional<Clock::duration> first_turn_;
};

}  // namespace kelvara::bench
