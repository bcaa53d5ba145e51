// Shared set-up of the main-window tests: a window built from panels and
// drawings that count their calls, and a log sink that keeps the window's
// error lines.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <QTableWidget>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "core/base/log.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/base/placeholder_panel.h"
#include "ui/panels/sections/sections_panel.h"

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

// A standard panel whose hooks are counted: its fills (which still fill),
// its showings and its drawings (which draw nothing), and the opening of
// the Loading pop-up.
template <class Base>
class Counting : public Base {
public:
    template <class... Args>
    explicit Counting(std::shared_ptr<HookCalls> calls, Args&&... args)
        : Base(std::forward<Args>(args)...), calls_(std::move(calls)) {}
    void fill() override {
        ++calls_->fill[slot()];
        Base::fill();
    }
    void show() override { ++calls_->on_show[slot()]; }
    drawing::canvas::DrawOutput draw(QGraphicsScene&, const drawing::canvas::DrawInput&) override {
        ++calls_->draw[slot()];
        return {};
    }
    void popup_opened() override {
        if (this->step() == Step::loading) ++calls_->show_loads;
    }

protected:
    std::size_t slot() const { return common::step_slot(this->step()); }
    std::shared_ptr<HookCalls> calls_;
};

// The sections panel, whose edit of the current row is counted.
class CountingSections : public Counting<panels::SectionsPanel> {
public:
    CountingSections(std::shared_ptr<HookCalls> calls, panels::PanelHost& host)
        : Counting<panels::SectionsPanel>(std::move(calls), host) {}

protected:
    void edit_current_section() override {
        ++calls_->sec_edit;
        calls_->sec_edit_row = table() != nullptr ? table()->currentRow() : -1;
    }
};

// The standard panels, with every hook counted; the model drawings count
// and draw nothing.
inline WindowParts counting_parts(std::shared_ptr<HookCalls> calls) {
    WindowParts parts;
    for (const StepRow& row : STEPS) {
        if (row.step == Step::sections) {
            parts.panels[row.step] = [calls](panels::PanelHost& host) {
                return std::make_unique<CountingSections>(calls, host);
            };
        } else {
            parts.panels[row.step] = [calls, &row](panels::PanelHost& host) {
                return std::make_unique<Counting<panels::PlaceholderPanel>>(calls, row.step, host, row.draws_model);
            };
        }
    }
    parts.drawings.model_2d = [calls](QGraphicsScene&, const drawing::canvas::DrawInput&) -> drawing::canvas::DrawOutput {
        ++calls->draw_geometry;
        return {};
    };
    parts.drawings.model_3d = [calls](QGraphicsScene&, const drawing::canvas::DrawInput&) -> drawing::canvas::DrawOutput {
        ++calls->draw_3d;
        return {};
    };
    return parts;
}

// The sections panel's table of a window.
inline QTableWidget* sections_table(const MainWindow& win) {
    return dynamic_cast<panels::SectionsPanel&>(win.panel(Step::sections)).table();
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
