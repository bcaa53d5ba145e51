// Shared set-up of the main-window tests: a window built from hooks that
// count their calls, and a log sink that keeps the window's error lines.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <QTableWidget>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "core/base/log.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window::hook_counters {

struct HookCalls {
    std::array<int, STEP_COUNT> fill{};
    std::array<int, STEP_COUNT> on_show{};
    std::array<int, STEP_COUNT> draw{};
    int draw_geometry = 0;
    int draw_3d = 0;
    int sec_edit = 0;
    int sec_edit_row = -1;
    int show_loads = 0;
};

// The standard panels, with every hook counted; draw_geometry and draw_3d
// count and draw nothing.
inline WindowHooks counting_hooks(std::shared_ptr<HookCalls> calls) {
    WindowHooks hooks = default_window_hooks();
    for (std::size_t i = 0; i < hooks.steps.size(); ++i) {
        auto& s = hooks.steps[i];
        s.fill = [calls, i, fill = s.fill](MainWindow& w) {
            ++calls->fill[i];
            if (fill) fill(w);
        };
        s.on_show = [calls, i](MainWindow&) { ++calls->on_show[i]; };
        if (s.draw) s.draw = [calls, i](MainWindow&) { ++calls->draw[i]; };
    }
    hooks.draw_geometry = [calls](MainWindow&) { ++calls->draw_geometry; };
    hooks.draw_3d = [calls](MainWindow&) { ++calls->draw_3d; };
    hooks.schedule_show_loads = [calls](MainWindow&) { ++calls->show_loads; };
    hooks.sec_edit = [calls](MainWindow& w) {
        ++calls->sec_edit;
        calls->sec_edit_row = w.t_sec != nullptr ? w.t_sec->currentRow() : -1;
    };
    return hooks;
}

// Keeps the log lines written while it lives.
class LogCapture {
public:
    LogCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)) {
        previous_ = core::log::threshold();
        sink_->set_pattern("%l %n: %v");
        core::log::configure_root({sink_}, spdlog::level::info);
    }
    ~LogCapture() { core::log::configure_root({}, previous_); }
    std::vector<std::string> lines() const { return sink_->last_formatted(); }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
    spdlog::level::level_enum previous_;
};

}  // namespace kelvara::ui::main_window::hook_counters
