// What the tests of the replies made off the window's thread share: a host
// that declines every question, a gate where the thread making a reply
// waits until the test lets it on (or its exit waits, as long as the C
// library's giving back the memory of a large freed reply takes), the event
// loop turned as the window's own loop turns it, and the reply read whole.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalSocket>

#include "api/session/session.h"
#include "core/base/json.h"
#include "core/project/records.h"
#include "support/load_test_levels.h"
#include "support/time_bounds.h"
#include "ui/common/dialogs.h"

namespace kelvara::ui::live::later {

// A blank project's load test of `levels` levels beside 60 layers named by
// `stem` and their number: with a stem not ASCII, histories are cut inside
// a level and after many short rows of characters of several bytes.
inline core::Project levels_beside_named_layers(int levels, const std::string& stem) {
    core::Project p = api::Session::blank("SI");
    kelvara::testing::add_load_test_levels(p, levels);
    const core::Layer first = p.layers.front();
    p.layers.clear();
    for (int i = 0; i < 60; ++i) {
        core::Layer layer = first;
        layer.name = stem + std::to_string(i + 1);
        p.layers.push_back(layer);
    }
    return p;
}

class DecliningHost : public common::DialogHost {
public:
    int exec_dialog(QDialog&) override { return 0; }
    QMessageBox::StandardButton show_message(const common::MessageRequest&) override { return QMessageBox::No; }
};

class Gate {
public:
    void open() {
        const std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    void pass() {
        std::unique_lock<std::mutex> lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// Declared thread_local in the work of a thread, holds that thread's exit
// (after all its work) until the gate opens.
struct HeldExit {
    Gate* gate = nullptr;
    ~HeldExit() {
        if (gate != nullptr) gate->pass();
    }
};

// Opens the gate once the test is done with it, or after the hang bound
// should the window's thread hang waiting for it: release() then tells.
class GateBound {
public:
    explicit GateBound(Gate& gate)
        : thread_([this, &gate] {
              std::unique_lock<std::mutex> lock(mutex_);
              fired_ = !ended_.wait_for(lock, kelvara::testing::HANG_BOUND, [this] { return done_; });
              lock.unlock();
              gate.open();
          }) {}
    GateBound(const GateBound&) = delete;
    GateBound& operator=(const GateBound&) = delete;
    ~GateBound() {
        release();
        thread_.join();
    }
    // Opens the gate now; whether the bound had opened it before.
    bool release() {
        const std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
        ended_.notify_all();
        return fired_;
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    bool fired_ = false;
    std::thread thread_;
};

// Until done() holds, or the hang bound at most.
inline void turn_loop_until(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < kelvara::testing::HANG_BOUND.count()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

inline std::string whole_reply_of(QLocalSocket& socket) {
    QByteArray got;
    turn_loop_until([&] {
        got += socket.readAll();
        return got.endsWith('\n');
    });
    return got.toStdString();
}

// The reply line as the pipe writes it.
inline std::string line_of(const core::Value& reply) {
    core::JsonWriteOptions raw;
    raw.ensure_ascii = false;
    return core::to_json(reply, raw) + "\n";
}

}  // namespace kelvara::ui::live::later
