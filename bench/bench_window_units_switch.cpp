// A switch of the unit system on a project of 1,000, 8,500 and 30,000
// load-test levels with their 40-row profiles, an action of the window
// that changes every level. Typed in the Command Line ("units US",
// then "units SI" again), with the Load Test pop-up open and the history
// recording, it converts the whole project, takes its undo step and
// refills the panels; at these sizes the conversion is made behind the
// window. switch_held_ms is the longest the window's thread
// stayed away from its event loop in the switch, records_held_ms the
// longest while the history's records of the change came in and were shown.
//
// The same switch through Program Options: US (or SI) picked, "Convert
// values" or "Relabel only" answered, OK; options_held_ms is the longest
// the window's thread stayed away from its event loop from the pick to the
// dialog closed (a relabelling is made at OK).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <future>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include "support/history_window.h"
#include "support/load_test_levels.h"
#include "support/window_hold.h"
#include "ui/command_line/command_window.h"
#include "ui/common/dialogs.h"
#include "ui/dialogs/options/options_dialog.h"
#include "ui/document/project_document.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/tool_launchers.h"

namespace {

using kelvara::ui::main_window::Step;

struct LevelsWindow : kelvara::bench::HistoryWindow {
    explicit LevelsWindow(int levels)
        : HistoryWindow([levels](kelvara::ui::document::ProjectDocument& doc) {
              kelvara::core::Project p = kelvara::bench::layered_sand_clay();
              kelvara::testing::add_load_test_levels(p, levels);
              doc.replace(std::move(p));
          }) {
        win.refresh_all_from_project();
        win.step_popups().set_active(Step::load_test);
        QApplication::processEvents();
    }
};

void BM_units_switch_typed(benchmark::State& st) {
    LevelsWindow w(static_cast<int>(st.range(0)));
    kelvara::ui::document::HistoryChannel& history = w.win.document().history();
    double switch_ms = 0.0;
    double records_ms = 0.0;
    bool us = true;
    for (auto _ : st) {
        w.cw->input()->setText(us ? QStringLiteral("units US") : QStringLiteral("units SI"));
        us = !us;
        st.PauseTiming();
        kelvara::bench::WindowHold hold;
        st.ResumeTiming();
        hold.measure([&] { w.cw->enter_line(); }, 0);
        st.PauseTiming();
        // The history's records of the change come in while the window
        // serves, and are shown in the log.
        kelvara::bench::WindowHold after;
        after.measure([&] {
            const std::shared_future<void> written = history.settled();
            while (written.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            w.cw->history_tick();
            while (w.cw->log_pending()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }, 50);
        // A conversion made behind the window holds the Command Line's
        // typing a little while after it, as any run does.
        while (w.cw->input_locked()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        switch_ms = std::max(switch_ms, hold.longest_ms());
        records_ms = std::max(records_ms, after.longest_ms());
        st.ResumeTiming();
    }
    st.counters["switch_held_ms"] = switch_ms;
    st.counters["records_held_ms"] = records_ms;
}

BENCHMARK(BM_units_switch_typed)->Arg(1000)->Arg(8500)->Arg(30000)->Iterations(2)->Unit(benchmark::kMillisecond);

// Shows the options dialog, picks the other system, answers the question
// with `answer` and presses OK, measuring all of it.
class SwitchInOptions : public kelvara::ui::common::DialogHost {
public:
    QString answer;
    double held_ms = 0.0;

    int exec_dialog(QDialog& dialog) override {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            for (QAbstractButton* b : box->buttons())
                if (b->text() == answer) b->click();
            return box->result();
        }
        auto* options = qobject_cast<kelvara::ui::dialogs::options::OptionsDialog*>(&dialog);
        if (options == nullptr) return QDialog::Rejected;
        options->show();
        QCoreApplication::processEvents();
        QRadioButton* other = options->us_button()->isChecked() ? options->si_button() : options->us_button();
        kelvara::bench::WindowHold hold;
        hold.measure([&] {
            other->click();
            options->buttons()->button(QDialogButtonBox::Ok)->click();
        }, 50);
        held_ms = std::max(held_ms, hold.longest_ms());
        return options->result();
    }
    QMessageBox::StandardButton show_message(const kelvara::ui::common::MessageRequest&) override {
        return QMessageBox::Ok;
    }
};

void BM_units_switch_in_options(benchmark::State& st) {
    LevelsWindow w(static_cast<int>(st.range(0)));
    SwitchInOptions host;
    host.answer = st.range(1) == 0 ? QStringLiteral("Convert values") : QStringLiteral("Relabel only");
    const kelvara::ui::common::ScopedDialogHost scope(host);
    for (auto _ : st) {
        kelvara::ui::main_window::open_options_dialog(w.win);
        st.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The history's worker starts from the event loop.
        const std::shared_future<void> written = w.win.document().history().settled();
        while (written.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        st.ResumeTiming();
    }
    st.counters["options_held_ms"] = host.held_ms;
}
BENCHMARK(BM_units_switch_in_options)
    ->ArgsProduct({{1000, 8500, 30000}, {0, 1}})
    ->ArgNames({"levels", "relabel"})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
