/*
 * Turns a request for one special analysis into a RunOutcome. Each compute function first tests
 * the settings and may return refused before anything is copied or started; otherwise it hands a
 * lambda with the engine call to run_special. That function copies the project, runs the lambda
 * through the context's Runner and maps every standard exception to a state and a message. The
 * context's callbacks are the link to the window, and the reporting ones and the currency test may
 * be left empty. A value comes only with the state done, so callers look at the state first.
 */
#include "ui/dialogs/special_results/special_runs.h"

#include <algorithm>
#include <array>
#include <exception>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/log.h"
#include "core/runs/load_scope.h"
#include "core/special/length_sweep.h"
#include "core/special/pushover.h"
#include "core/special/stiffness.h"
#include "core/special/top_y_per_lc.h"
#include "ui/common/dialogs.h"
#include "ui/dialogs/special_results/result_views.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::dialogs::special_results {

namespace {

namespace special = core::special;

QString label_of(const char* label) { return QString::fromUtf8(label); }

// The refused state is returned whether or not a warning callback is set, so a silent context
// still learns the outcome.
RunOutcome refuse(const RunContext& c, const char* title, const char* text) {
    if (c.report.warning) c.report.warning(label_of(title), label_of(text));
    return {RunState::refused, std::nullopt};
}

void tell_status(const RunContext& c, const QString& text) {
    if (c.report.status) c.report.status(text);
}

// A setting left at zero lets the sweep choose.
std::optional<double> given(double v) { return v == 0.0 ? std::nullopt : std::optional<double>(v); }

}  // namespace

// The returned function holds the bare parent pointer, so the widget has to outlive every call of
// the runner.
Runner background_runner(QWidget* parent) {
    return [parent](const QString& title, const std::function<void()>& work) {
        runs::run_in_background(parent, title, work);
    };
}

Reporter message_box_reporter(QWidget* parent, std::function<void(const QString&)> status) {
    Reporter r;
    r.warning = [parent](const QString& title, const QString& text) { common::warning(parent, title, text); };
    r.critical = [parent](const QString& title, const QString& text) { common::critical(parent, title, text); };
    // An empty function may be stored here, because tell_status tests it before each call.
    r.status = std::move(status);
    return r;
}

RunOutcome run_special(const QString& label, const core::Project& project,
                       const std::function<api::SpecialOutcome(core::Project&)>& fn, const RunContext& context) {
    // The worker has a project of its own: the caller's may change while it
    // waits (the window pipe), and some analyses try lengths on theirs.
    core::Project work = project;
    // Filled from inside the work lambda and read only after the Runner has returned, so the two
    // uses do not overlap.
    std::optional<api::SpecialOutcome> result;
    // Handlers are tried from the top, so the busy and cancel cases must stay above the general
    // ones, which could otherwise take them for failures. An exception that is not a
    // std::exception or one of the types named here passes through to the caller.
    try {
        // Done on the copy, so the caller's flags stay as they were, and inside the try block, so
        // an error here is reported like one from the analysis.
        core::runs::sync_load_flags(work);
        // Capturing locals by reference holds only because a Runner returns after the work has
        // ended. One that returned earlier would leave the lambda writing to a dead stack frame.
        context.run(label, [&] { result = fn(work); });
    } catch (const runs::RunInProgress&) {
        tell_status(context, QStringLiteral("An analysis is already running \u2014 wait for it to finish or cancel it."));
        return {RunState::busy, std::nullopt};
    } catch (const core::AlreadyRunning&) {
        // The core has its own exception for a run already in progress; it gives the same text and
        // state as the worker's, so callers need not tell them apart.
        tell_status(context, QStringLiteral("An analysis is already running \u2014 wait for it to finish or cancel it."));
        return {RunState::busy, std::nullopt};
    } catch (const runs::Cancelled&) {
        tell_status(context, label + QStringLiteral(" cancelled."));
        return {RunState::cancelled, std::nullopt};
    } catch (const core::Error& e) {
        // The log entry is written even when no critical callback is set, so a failure leaves a
        // trace in a silent context too.
        core::log::get("kelvara.ui.special")->error("{} failed: {}", label.toStdString(), e.describe());
        if (context.report.critical)
            context.report.critical(label + QStringLiteral(" failed"), QString::fromStdString(e.describe()));
        return {RunState::failed, std::nullopt};
    } catch (const std::exception& e) {
        core::log::get("kelvara.ui.special")->error("{} failed: {}", label.toStdString(), e.what());
        if (context.report.critical)
            context.report.critical(label + QStringLiteral(" failed"),
                                    QStringLiteral("Exception: ") + QString::fromUtf8(e.what()));
        return {RunState::failed, std::nullopt};
    }
    // Asked last, so a cancelled or failed run keeps its own state even if the project changed
    // meanwhile.
    if (context.still_current && !context.still_current()) {
        tell_status(context, QStringLiteral("The project changed while ") + label +
                                 QStringLiteral(" was running \u2014 result discarded; run again."));
        return {RunState::discarded, std::nullopt};
    }
    return {RunState::done, std::move(result)};
}

RunOutcome compute_topy_lc(const core::Project& project, const RunContext& context) {
    RunOutcome out = run_special(
        label_of(TOPY_LC_LABEL), project,
        [](core::Project& p) -> api::SpecialOutcome {
            special::ArgsSweepPerLc kw;
            return special::top_y_vs_length_per_lc(p, kw);
        },
        context);
    // An empty table becomes a state of its own without a value, and so the chain stores nothing
    // for it. The std::get relies on the lambda above returning the per-load-case table.
    if (out.state == RunState::done && std::get<TopyResult>(*out.value).empty()) return {RunState::empty, std::nullopt};
    return out;
}

RunOutcome compute_varlen(const core::Project& project, const RunContext& context) {
    if (project.pile_head_loads.empty()) {
        // The settings' own control load takes the place of load case 1.
        bool own_load = true;
        // The flag starts as true and an exception leaves it so. The run then goes ahead, and an
        // unknown code is reported by the analysis itself rather than as a missing load case.
        try {
            own_load = special::varlen_control_load(project.special).has_value();
        } catch (const core::Error&) {
            // An unknown condition code is the analysis's to report.
        }
        if (!own_load) return refuse(context, VARLEN_LABEL, "Define load case 1 (with pile-head shear) first.");
    }
    // Lengths without a solution are told by the result's view, each time
    // it is shown.
    return run_special(
        label_of(VARLEN_LABEL), project,
        [](core::Project& p) -> api::SpecialOutcome {
            // Settings are read from the worker's copy, not from the caller's project, which may
            // change during the run.
            const core::SpecialAnalyses& sp = p.special;
            special::ArgsSweep args;
            args.top = given(sp.var_len_top);
            args.bottom = given(sp.var_len_bottom);
            args.increment = given(sp.var_len_increment);
            // Like the three lengths above, a zero count is left unset. A top of 20, a bottom of 0
            // and an increment of 2 pass on 20, nothing and 2.
            if (sp.var_len_count != 0) args.count = sp.var_len_count;
            return special::critical_length(p, args);
        },
        context);
}

RunOutcome compute_stiffness(const core::Project& project, const RunContext& context) {
    // Method 2 takes its largest deflection and rotation from the settings.
    if (project.pile_head_loads.empty() && project.special.stiffness_option != 2)
        return refuse(context, STIFFNESS_LABEL, "Define load case 1 (V & M) first.");
    return run_special(
        label_of(STIFFNESS_LABEL), project,
        [](core::Project& p) -> api::SpecialOutcome { return special::pile_head_stiffness(p); }, context);
}

RunOutcome compute_pushover(const core::Project& project, const RunContext& context) {
    const core::SpecialAnalyses& sp = project.special;
    // Method 1 needs a load case and skips the deflection tests below. The other methods need
    // deflections: at least one positive entry for distribution 2, else a positive maximum.
    if (sp.pushover_method == 1) {
        if (project.pile_head_loads.empty())
            return refuse(context, PUSHOVER_LABEL, "Pushover based on Load Case 1 needs a pile-head load case.");
    } else if (sp.pushover_distribution == 2) {
        // An unreadable entry counts as not positive instead of ending the test. The list -1, 0,
        // 0.5 passes through its last entry, and an empty list is refused.
        const bool positive = std::any_of(sp.pushover_disps.begin(), sp.pushover_disps.end(), [](const core::Value& d) {
            try {
                return core::py_float(d) > 0.0;
            } catch (const core::Error&) {
                return false;
            }
        });
        if (!positive)
            return refuse(context, PUSHOVER_LABEL,
                          "Pushover is enabled but not configured: enter at least one positive deflection "
                          "(User-specified).");
    } else if (!(static_cast<double>(sp.pushover_max_defl) > 0.0)) {
        return refuse(context, PUSHOVER_LABEL,
                      "Pushover is enabled but not configured: set a positive maximum pushover deflection.");
    }
    return run_special(
        label_of(PUSHOVER_LABEL), project,
        [](core::Project& p) -> api::SpecialOutcome { return special::pushover(p); }, context);
}

RunOutcome compute_buckling(const core::Project& project, const RunContext& context) {
    const core::SpecialAnalyses& sp = project.special;
    // Written as a negated comparison so that NaN is refused along with zero and negative thrusts;
    // the test of the maximum pushover deflection has the same form.
    if (!(static_cast<double>(sp.buckling_max_thrust) > 0.0))
        return refuse(context, BUCKLING_LABEL,
                      "Pile Buckling is enabled but not configured: set a positive maximum axial thrust.");
    // The buckling settings' own lateral load takes the place of load case 1.
    const bool own_load = sp.buckling_shear != 0.0 || sp.buckling_moment != 0.0 || sp.buckling_slope != 0.0 ||
                          sp.buckling_rot_stiffness != 0.0;
    // One nonzero field is enough: a moment of 50 with the other three at zero lets the run go
    // ahead without any load case.
    if (project.pile_head_loads.empty() && !own_load)
        return refuse(context, BUCKLING_LABEL, "Define load case 1 (constant lateral load) first.");
    return run_special(
        label_of(BUCKLING_LABEL), project,
        [](core::Project& p) -> api::SpecialOutcome { return special::pile_buckling(p); }, context);
}

RunOutcome compute_sheardemand(const core::Project& project, const RunContext& context) {
    // No setting is tested beforehand, so an input the analysis rejects by throwing ends as failed
    // with a critical message, not as refused with a warning.
    return run_special(
        label_of(SHEAR_DEMAND_LABEL), project,
        [](core::Project& p) -> api::SpecialOutcome { return special::shear_demand(p); }, context);
}

RunOutcome compute_special(std::string_view key, const core::Project& project, const RunContext& context) {
    if (key == "topy_lc") return compute_topy_lc(project, context);
    if (key == "varlen") return compute_varlen(project, context);
    if (key == "stiffness") return compute_stiffness(project, context);
    if (key == "pushover") return compute_pushover(project, context);
    if (key == "buckling") return compute_buckling(project, context);
    if (key == "sheardemand") return compute_sheardemand(project, context);
    // Unlike the refusals above, this one gives no warning; the caller sees it only in the state.
    return {RunState::refused, std::nullopt};
}

}  // namespace kelvara::ui::dialogs::special_results
