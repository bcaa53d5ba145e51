// What the special-analysis tests share: the special-analyses example, a
// runner that does the work on the calling thread (or refuses it like a
// busy or cancelled worker), a reporter that keeps what it was told, and a
// log sink that keeps the error lines.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QString>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "core/base/log.h"
#include "results_dialogs_support.h"
#include "ui/dialogs/special_results/special_runs.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::dialogs::test {

inline core::Project special_example() { return example("special_analyses"); }

// What the entries told the user.
struct Told {
    std::vector<std::pair<QString, QString>> warnings;
    std::vector<std::pair<QString, QString>> criticals;
    std::vector<QString> statuses;
};

// A run's context: work on the calling thread under a recorded title; the
// n-th run (from 0) in `refuse_at` is refused as `refusal` says.
class Harness {
public:
    enum class Refusal { busy, cancel };

    special_results::RunContext context() {
        special_results::RunContext c;
        c.run = [this](const QString& title, const std::function<void()>& work) {
            const std::size_t n = titles.size();
            titles.push_back(title);
            if (refuse_at && *refuse_at == n) {
                if (refusal == Refusal::busy) throw runs::RunInProgress(title.toStdString());
                throw runs::Cancelled(title.toStdString() + " was cancelled.");
            }
            work();
            if (after_work) after_work();
        };
        c.still_current = [this] { return current; };
        c.report.warning = [this](const QString& t, const QString& x) { told.warnings.emplace_back(t, x); };
        c.report.critical = [this](const QString& t, const QString& x) { told.criticals.emplace_back(t, x); };
        c.report.status = [this](const QString& x) { told.statuses.push_back(x); };
        return c;
    }

    std::vector<QString> titles;
    Told told;
    std::optional<std::size_t> refuse_at;
    Refusal refusal = Refusal::cancel;
    bool current = true;
    std::function<void()> after_work;
};

// Keeps the formatted log lines written while it lives.
class LogLines {
public:
    LogLines() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)) {
        previous_ = core::log::threshold();
        sink_->set_pattern("%l %n: %v");
        core::log::configure_root({sink_}, spdlog::level::info);
    }
    ~LogLines() { core::log::configure_root({}, previous_); }
    std::vector<std::string> lines() const { return sink_->last_formatted(); }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
    spdlog::level::level_enum previous_;
};

}  // namespace kelvara::ui::dialogs::test
