/*
 * Drives the Run Analysis path of a real MainWindow: the checks before a run, the engine's work on
 * a worker thread, and what is stored, shown or discarded at the end. The fixture puts the
 * soft-clay example into the window, and a test swaps single functions of its RunEngine to hold,
 * fail or observe a run. Message boxes land in a RecordingHost, where tests read them back.
 * run_analysis returns after the run has ended, so a test that must act in mid-run sets up a
 * QTimer or callback first and makes the engine function wait on an atomic flag. Other tests call
 * the gate, the finish and the text builders directly.
 */
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include <QAction>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "run_action_support.h"
#include "ui_test_support.h"

#include "api/session/session.h"
#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/base/work_steps.h"
#include "core/batch/batch.h"
#include "core/model_check/check_model.h"
#include "core/model_check/tables.h"
#include "core/project/same_saved.h"
#include "core/runs/load_scope.h"
#include "core/soil_models/registry.h"
#include "runs_test_host.h"
#include "support/run_hold.h"
#include "support/time_bounds.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popups.h"
#include "ui/runs/analysis_run.h"
#include "ui/runs/background_worker.h"
#include "ui/runs/safety_questions.h"

namespace kelvara::ui::runs {
namespace {

using namespace std::chrono_literals;
using core::model_check::CheckFinding;
using core::runs::LoadCaseResult;
using main_window::MainWindow;
using testing_support::RecordingHost;

// Goes two levels up from the test data directory: with KELVARA_TEST_DATA at /r/tests/data this
// gives /r/examples.
const std::filesystem::path EXAMPLES =
    std::filesystem::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";

// The file is loaded on the first call and the same const project serves the later ones. Tests
// change the window's copy, so example() can still stand for the project as loaded when they
// compare at the end.
const core::Project& example() {
    static const core::Project p = core::batch::load_project((EXAMPLES / "soft_clay_pile.kelv").string());
    return p;
}

// A window on the soft-clay example whose engine is the real one until a
// test swaps a part of it.
class AnalysisRunTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a function swapped in the engine, or an
    // edit to the window's project, does not carry over to the next test.
    void SetUp() override {
        win = std::make_unique<MainWindow>();
        win->document().project_for_change() = example();
        engine = engine_run();
    }
    QString status() const { return win->frame().status_message != nullptr ? win->frame().status_message->text() : QString(); }
    // Triggering this action runs with the window's own engine; what a test swaps in the fixture's
    // engine counts just where that engine is passed by hand, as to run_analysis.
    QAction* run_action() const { return kelvara::ui::test::f9_action(*win); }

    std::unique_ptr<MainWindow> win;
    // Records each box in boxes and replies to questions from answers, so a test sets answers
    // before the call that may ask. Declared ahead of scope, it is built before scope needs it and
    // destroyed after scope has ended.
    RecordingHost host;
    common::ScopedDialogHost scope{host};
    RunEngine engine;
};

TEST_F(AnalysisRunTest, F9OnAnExampleRunsEveryLoadCaseAndShowsTheResultsStep) {
    QAction* f9 = run_action();
    ASSERT_NE(f9, nullptr);
    f9->trigger();
    // trigger() comes back after the whole run, its end included, so the results can be read at
    // once without waiting for events.
    ASSERT_TRUE(win->document().load_cases());
    EXPECT_EQ(win->document().load_cases()->size(), 5U);
    EXPECT_TRUE(win->document().model());
    EXPECT_EQ(win->step_popups().current_step(), main_window::Step::results);
    EXPECT_EQ(status(), QStringLiteral("Analysis complete \u2014 5 load case(s), 5 converged"));
    // The run works on a copy; flags were already in line.
    EXPECT_TRUE(core::project::same_saved(win->document().project(), example()));
}

// The Results pop-up a run opens is sized and placed with the results in
// it, as the sidebar opens it: filled after its opening, it would grow
// past the place it was given, off a small screen.
TEST_F(AnalysisRunTest, TheResultsPopupARunOpensDoesNotGrowOnceOpened) {
    win->show();
    run_action()->trigger();
    main_window::StepPopup* popup = win->step_popups().popup(main_window::Step::results);
    ASSERT_TRUE(popup->isVisible());
    // The size is taken before any further event is handled. The rounds of processEvents below
    // then let pending layout work happen, which is when a pop-up filled too late would grow.
    const QSize opened = popup->size();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(popup->size(), opened);
}

// A run reads the project: whether its load-scope flags follow its tables
// (as every edit leaves them) or lag them (as in a project read from an
// older file), it counts no change and the project stays as it was, while
// the run itself has the flags its tables call for.
TEST_F(AnalysisRunTest, ARunCountsNoChangeAndLeavesTheProjectAsItWas) {
    for (const bool lagging : {false, true}) {
        SCOPED_TRACE(lagging ? "flags lagging" : "flags in step");
        if (lagging) {
            core::ProgramOptions& o = win->document().project_for_change().options;
            // Turning over one flag is enough to put it at odds with the load tables, since the
            // example starts in step. The assertion below makes sure that each pass really starts
            // from the state it is named for.
            o.use_conc_load_single = !o.use_conc_load_single;
        }
        ASSERT_EQ(core::runs::load_flags_in_step(win->document().project()), !lagging);
        const core::Project before = win->document().project();
        // Read after the flag has been turned over, so the comparison at the end measures the run
        // alone and not the preparation.
        const std::uint64_t changes = win->document().changes();
        bool checked_in_step = false;
        bool run_in_step = false;
        // This function and the run_all below note the state of the project they are handed and
        // then do the real work, so the run still ends with true results.
        engine.check = [&checked_in_step](const core::Project& p) {
            checked_in_step = core::runs::load_flags_in_step(p);
            return core::model_check::check_model(p);
        };
        engine.run_all = [&run_in_step](core::Project& p) {
            run_in_step = core::runs::load_flags_in_step(p);
            return core::runs::run_all(p);
        };
        run_analysis(win->services(), engine);
        ASSERT_TRUE(win->document().load_cases()) << status().toStdString();
        EXPECT_TRUE(checked_in_step);
        EXPECT_TRUE(run_in_step);
        EXPECT_EQ(win->document().changes(), changes);
        EXPECT_TRUE(core::project::same_saved(win->document().project(), before));
        // A run must leave nothing to save and nothing to undo: with an entry on the undo stack,
        // the user's next undo would take back the run instead of their last edit.
        EXPECT_FALSE(win->document().modified());
        EXPECT_TRUE(win->document().undo_stack().empty());
    }
}

// F9 and a typed run take one road: the scripting layer's run, whose
// results and post-run findings the window stores as the session stores
// its own.
TEST_F(AnalysisRunTest, TheWindowsRunStoresWhatTheSessionsRunStores) {
    run_action()->trigger();
    ASSERT_NE(win->document().load_cases(), nullptr);
    // A second, separate computation from the same starting project, made without the window,
    // gives the values to compare with.
    api::Session session(example());
    session.run();
    const api::SessionResults& typed = session.results();
    const api::SessionResults& shown = win->document().results().run;
    EXPECT_EQ(shown.findings, typed.findings);
    // Both pointers are checked before they are dereferenced, and the sizes before the loop, which
    // indexes both lists by the length of one.
    ASSERT_TRUE(shown.load_cases && typed.load_cases);
    ASSERT_EQ(shown.load_cases->size(), typed.load_cases->size());
    for (std::size_t i = 0; i < typed.load_cases->size(); ++i) {
        // The deflections are compared for exact equality, with no tolerance: two runs through the
        // same code on the same input must agree to the last bit, so a difference means that the
        // two paths have parted.
        EXPECT_EQ((*shown.load_cases)[i].top_deflection, (*typed.load_cases)[i].top_deflection) << i;
        EXPECT_EQ((*shown.load_cases)[i].solve.iterations, (*typed.load_cases)[i].solve.iterations) << i;
    }
    EXPECT_TRUE(shown.model.has_value());
}

TEST_F(AnalysisRunTest, CancelInTheProgressDialogKeepsThePreviousResults) {
    // The 7 marks the earlier results. Reading 7 back at the end shows that the cancelled run
    // neither replaced nor cleared them.
    test::set_load_cases(win->document(), 1, 7);
    // Stands in for a long computation that notices a cancel: it polls the event every 5 ms and
    // leaves by throwing Cancelled. HANG_BOUND ends the loop if the press never comes, so the test
    // fails on its checks instead of hanging.
    engine.run_all = [](core::Project&) -> core::runs::RunAllResult {
        const auto give_up = std::chrono::steady_clock::now() + kelvara::testing::HANG_BOUND;
        while (!core::CANCEL_EVENT.is_set() && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(5ms);
        throw core::Cancelled(core::CANCEL_MESSAGE);
    };
    // Must exist before run_analysis is called, because that call does not return until the run is
    // over and nothing after it could press the button in time.
    testing_support::CancelFirstProgress press(*win);
    run_analysis(win->services(), engine);
    EXPECT_EQ(press.title, QStringLiteral("Run Analysis"));
    EXPECT_EQ(status(), QStringLiteral("Analysis cancelled \u2014 previous results kept."));
    EXPECT_EQ(test::load_cases_mark(win->document()), 7) << "the previous results";
}

// The steps the engine tells on the worker (the layers of a long layering
// correction) are shown on the run's progress dialog after its title, as
// the console shows them on its step line.
TEST_F(AnalysisRunTest, TheEnginesStepsAreShownOnTheProgressDialog) {
    const QString wanted = QStringLiteral("Run Analysis \u2014 computing\u2026 layering correction, layer 7 of 9");
    // Set on the window's thread by the timer and read on the worker, hence atomic. The label is
    // touched on the window's thread alone and needs no such care.
    std::atomic<bool> seen{false};
    QString label;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (auto* d : win->findChildren<QProgressDialog*>())
            if (d->isVisible() && d->labelText() == wanted) {
                label = d->labelText();
                seen.store(true);
            }
    });
    watch.start();
    // A copy of the engine as it was before the swap. Calling engine.run_all from inside its own
    // replacement would call the replacement again without end.
    const RunEngine real = engine;
    engine.run_all = [&seen, &real](core::Project& p) {
        core::tell_work_step("layering correction, layer 7 of 9");
        // Holds the worker until the timer has seen the text. Without the wait the computation
        // could finish and close the dialog between two looks of the 20 ms timer, and the test
        // would fail by chance.
        const auto give_up = std::chrono::steady_clock::now() + kelvara::testing::HANG_BOUND;
        while (!seen.load() && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(5ms);
        return real.run_all(p);
    };
    run_analysis(win->services(), engine);
    EXPECT_EQ(label, wanted);
    EXPECT_TRUE(win->document().has_results());
}

// Two flags fix the order across the threads: the worker sets started, the timer then edits and
// sets edited, and after that the worker reads its length.
TEST_F(AnalysisRunTest, AnEditDuringTheRunDiscardsItsOutcomeAndNeverReachesTheWorker) {
    const double length = win->document().project().pile_total_length.value();
    double seen_by_worker = 0.0;
    std::atomic<bool> started{false};
    std::atomic<bool> edited{false};
    engine.run_all = [&](core::Project& p) {
        started = true;
        const auto give_up = std::chrono::steady_clock::now() + kelvara::testing::HANG_BOUND;
        while (!edited && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(2ms);
        // Read after the edit on purpose. If the worker shared the window's project it would find
        // length + 1.0 here; the old length proves that it has its own copy.
        seen_by_worker = p.pile_total_length.value();
        // An empty result will do, since the outcome is to be thrown away whatever it holds.
        return core::runs::RunAllResult{{}, {}};
    };
    // The edit comes once the worker has its copy, as a pipe edit would.
    QTimer edit;
    edit.setInterval(5);
    QObject::connect(&edit, &QTimer::timeout, [&] {
        // A tick before the worker has started must do nothing, or the edit could become part of
        // the project the run begins with. The test of edited keeps it to a single edit.
        if (!started || edited) return;
        win->document().project_for_change().pile_total_length = length + 1.0;
        edited = true;
    });
    edit.start();
    run_analysis(win->services(), engine);
    ASSERT_TRUE(edited);
    EXPECT_EQ(seen_by_worker, length);
    EXPECT_FALSE(win->document().load_cases());
    EXPECT_EQ(status(),
              QStringLiteral("The project changed while the analysis was running \u2014 results discarded; run again."));
}

// What happens to the window while the worker runs decides whether the run
// is kept: a project replaced by another, even an equal one (an undo, a
// reopened file), discards it; saving under another name changes no data
// and keeps it.
TEST_F(AnalysisRunTest, AReplacedProjectDiscardsTheRunAndASaveUnderANewNameKeepsIt) {
    // One thing done to the window while the worker is held, and whether the run's results must be
    // there afterwards.
    struct Case {
        const char* what;
        std::function<void(MainWindow&)> during_run;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"saved under a new name", [](MainWindow& w) { w.document().set_file(QStringLiteral("elsewhere.kelv")); }, true},
        {"replaced by an equal project", [](MainWindow& w) { w.restore(core::Project(w.document().project()), false); }, false},
    };
    for (const Case& c : cases) {
        // Clears what the previous case left. The first case keeps its run, and its results could
        // otherwise be taken for those of the second, which must have none.
        test::set_load_cases(win->document(), std::nullopt);
        std::atomic<bool> started{false};
        std::atomic<bool> acted{false};
        engine.run_all = [&](core::Project& p) {
            started = true;
            const auto give_up = std::chrono::steady_clock::now() + kelvara::testing::HANG_BOUND;
            while (!acted && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(2ms);
            // Returns a model but no load cases, so a kept run is stored as an empty list. The
            // check below therefore tests for a non-null pointer and not for a count.
            return core::runs::RunAllResult{{}, core::runs::pile_model(p)};
        };
        QTimer act;
        act.setInterval(5);
        // Runs on the window's thread while the worker waits, so during_run changes the window in
        // the middle of the run; acted lets it happen once.
        QObject::connect(&act, &QTimer::timeout, [&] {
            if (!started || acted) return;
            c.during_run(*win);
            acted = true;
        });
        act.start();
        run_analysis(win->services(), engine);
        ASSERT_TRUE(acted) << c.what;
        EXPECT_EQ(win->document().load_cases() != nullptr, c.kept) << c.what;
    }
}

TEST_F(AnalysisRunTest, AProjectHoldingANaNKeepsTheOutcomeOfAnUndisturbedRun) {
    // NaN is not equal to itself, so comparing the project with a copy of it by value would report
    // a change that nobody made. A run decided that way would be discarded each time for such a
    // project.
    win->document().project_for_change().extra.set("note_value", core::Value(std::nan("")));
    engine.run_all = [](core::Project& p) { return core::runs::RunAllResult{{}, core::runs::pile_model(p)}; };
    run_analysis(win->services(), engine);
    EXPECT_TRUE(win->document().load_cases());
    EXPECT_EQ(status(), QStringLiteral("Analysis complete — 0 load case(s), 0 converged"));
}

TEST_F(AnalysisRunTest, AFailedRunIsReportedInACriticalBox) {
    // Thrown on the worker, the error has to be carried over to the window's thread, where its
    // message is placed under the "Analysis failed:" line of the box.
    engine.run_all = [](core::Project&) -> core::runs::RunAllResult { throw core::ValueError("no section"); };
    run_analysis(win->services(), engine);
    // An ASSERT and not an EXPECT, because back() on an empty vector is undefined behaviour.
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back().kind, common::MessageKind::Critical);
    EXPECT_EQ(host.boxes.back().title, QStringLiteral("Run Analysis"));
    EXPECT_EQ(host.boxes.back().text, QStringLiteral("Analysis failed:\nno section"));
    EXPECT_FALSE(win->document().load_cases());
}

TEST_F(AnalysisRunTest, F9DuringAnotherRunOnlySaysSo) {
    bool asked = false;
    kelvara::testing::RunHold hold;
    // Another run occupies the worker, and the callback given last plays the user pressing F9
    // while it lasts.
    run_in_background(win.get(), QStringLiteral("Other"), [&hold] { hold.work(); },
                      [&](QProgressDialog*) {
                          const kelvara::testing::RunHold::LetGo go(hold);
                          // The callback may be called more than once; asked limits it to one
                          // attempt and also proves, after the run, that the attempt was made.
                          if (asked) return;
                          asked = true;
                          run_analysis(win->services(), engine);
                      });
    ASSERT_TRUE(asked);
    EXPECT_FALSE(win->document().load_cases());
    // The refusal goes to the status line alone. A box would stand in the way of the progress
    // dialog of the run still going on.
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(status(), QStringLiteral("An analysis is already running \u2014 wait for it to finish or cancel it."));
}

struct RefusedCase {
    const char* name;
    void (*prepare)(core::Project&);
    QString status;     // empty: an information box instead
};

// Adds the parameter through WithParamInterface because AnalysisRunTest already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class AnalysisRunRefused : public AnalysisRunTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(AnalysisRunRefused, NothingIsComputed) {
    GetParam().prepare(win->document().project_for_change());
    bool ran = false;
    // Replaces the computation with a mark, so the test notices an engine call even if its result
    // were dropped afterwards.
    engine.run_all = [&](core::Project&) {
        ran = true;
        return core::runs::RunAllResult{};
    };
    run_analysis(win->services(), engine);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(win->document().load_cases());
    if (GetParam().status.isEmpty()) {
        ASSERT_EQ(host.boxes.size(), 1U);
        EXPECT_EQ(host.boxes[0].text,
                  QStringLiteral("Define pile sections, soil layers, and at least one pile-head load before running."));
    } else {
        EXPECT_EQ(status(), GetParam().status);
    }
}

// Each case spoils one thing in the otherwise runnable example. The first two are told in a box,
// while nonlinear_ei is a valid choice with nothing to compute here and is answered in the status
// line.
INSTANTIATE_TEST_SUITE_P(
    Projects, AnalysisRunRefused,
    ::testing::Values(RefusedCase{"blank", [](core::Project& p) { p.is_blank_project = true; }, {}},
                    RefusedCase{"no_load", [](core::Project& p) { p.pile_head_loads.clear(); }, {}},
                    RefusedCase{"nonlinear_ei", [](core::Project& p) { p.options.mode = "nonlinear_ei"; },
                                QStringLiteral("Nonlinear EI only \u2014 moment-curvature and interaction diagrams are "
                                               "listed in Results / Graphics.")}),
    [](const ::testing::TestParamInfo<RefusedCase>& i) { return std::string(i.param.name); });

// ---- the refusals and the safety question ---------------------------------

TEST(RunGateTexts, LayersWithoutSoilAreNamedInLayerOrder) {
    core::Project p;
    // With two materials the valid indices are 0 and 1. The layers below cover the ways to have
    // none: -1, an index equal to the count, and no index.
    p.soils.assign(2, core::SoilMaterial{});
    p.layers.assign(5, core::Layer{});
    p.layers[0].name = "Clay A";
    p.layers[0].soil_idx = -1;
    p.layers[1].soil_idx = 1;  // valid
    // An unnamed layer is called by its position counted from one, so index 2 appears as "Layer 3"
    // in the text.
    p.layers[2].name = "";
    p.layers[2].soil_idx = 2;  // one past the last soil
    p.layers[3].soil_idx = std::nullopt;
    p.layers[3].name = "Sand";
    p.layers[4].soil_idx = 0;  // valid
    EXPECT_EQ(layers_without_soil_text(p),
              QStringLiteral("These layers have NO soil material assigned and would provide zero soil resistance:\n\n"
                             "Clay A, Layer 3, Sand\n\nAssign materials in the Assign step before running the "
                             "analysis."));
    // Keeps the first two layers. With the first now on material 0 and the second still on 1, both
    // are assigned, and an empty text means that there is nothing to refuse.
    p.layers.resize(2);
    p.layers[0].soil_idx = 0;
    EXPECT_TRUE(layers_without_soil_text(p).isEmpty());
}

TEST(RunGateTexts, AnUnknownModelKeyIsNamedOnceWhateverTheMaterialsSharingIt) {
    core::Project p;
    p.soils.assign(3, core::SoilMaterial{});
    // Materials left at their default key give no text, so what is named later comes from the keys
    // set in this test.
    EXPECT_TRUE(unimplemented_models_text(p, ModelUse::by_no_layer).isEmpty());
    p.soils[0].model_key = "zz_future";
    p.soils[2].model_key = "zz_future";
    // The key given, not the registry's first model that get() falls back to.
    EXPECT_EQ(unimplemented_models_text(p, ModelUse::by_no_layer),
              QStringLiteral("These p-y models are not yet implemented:\n\nzz_future"
                             "\n\nRun anyway (those layers treated as no soil resistance)?"));
    // This key sits on the second material, after one zz_future and before another, yet is named
    // first: the text lists each key once and in alphabetical order, not in the order of the
    // materials.
    p.soils[1].model_key = "aa_older";
    EXPECT_EQ(unimplemented_models_text(p, ModelUse::by_no_layer),
              QStringLiteral("These p-y models are not yet implemented:\n\naa_older, "
                             "zz_future\n\nRun anyway (those layers treated as no soil resistance)?"));
    EXPECT_TRUE(unimplemented_models_text(p, ModelUse::by_layers).isEmpty());
    // A layer on the second material makes its model a refusal, the others
    // stay a question.
    p.layers.assign(1, core::Layer{});
    p.layers[0].soil_idx = 1;
    // From here the two uses split the keys between them: aa_older, now under a layer, moves to
    // the refusal and drops out of the question, while zz_future stays in the question.
    EXPECT_EQ(unimplemented_models_text(p, ModelUse::by_layers),
              QStringLiteral("These p-y models are not yet implemented:\n\naa_older\n\nChoose an implemented p-y "
                             "model for their materials before running the analysis."));
    EXPECT_EQ(unimplemented_models_text(p, ModelUse::by_no_layer),
              QStringLiteral("These p-y models are not yet implemented:\n\nzz_future"
                             "\n\nRun anyway (those layers treated as no soil resistance)?"));
}

// What the console and the assistant's tools refuse as an error, the
// window refuses too, with a warning box and never a question: an
// assistant's call could not answer one, and a person could run an error.
struct GateCase {
    const char* name;
    void (*change)(core::Project&);
    bool refused;           // a warning box refuses the run
    bool asked;             // a question is asked (answered OK)
    const char* named;      // a text the box shows
};

class RunGateCases : public AnalysisRunTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(RunGateCases, AnErrorRefusesTheRunAndOnlyAnUnusedModelIsAsked) {
    GetParam().change(win->document().project_for_change());
    // The model check reports nothing, so the boxes counted below come from the soil and p-y model
    // tests of the gate and not from other findings.
    engine.check = [](const core::Project&) { return Findings{}; };
    // OK is ready for any question, so a case that asks where it should refuse would get through
    // the gate and fail the test, instead of being stopped by a missing answer.
    host.answers = {QMessageBox::Ok, QMessageBox::Ok};
    EXPECT_EQ(pre_run_gate(win->services(), engine), !GetParam().refused);
    // The boxes are counted by kind, since the return value alone would not show a question asked
    // before a refusal, or two warnings where one is due.
    std::size_t questions = 0;
    std::size_t warnings = 0;
    for (const auto& box : host.boxes) {
        EXPECT_EQ(box.title, QStringLiteral("Run Analysis"));
        questions += box.kind == common::MessageKind::Question ? 1 : 0;
        warnings += box.kind == common::MessageKind::Warning ? 1 : 0;
        if (box.kind == common::MessageKind::Warning) {
            EXPECT_TRUE(box.text.contains(QString::fromUtf8(GetParam().named))) << box.text.toStdString();
        }
    }
    EXPECT_EQ(questions, GetParam().asked ? 1U : 0U);
    EXPECT_EQ(warnings, GetParam().refused ? 1U : 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Projects, RunGateCases,
    ::testing::Values(
        GateCase{"no_soils", [](core::Project& p) { p.soils.clear(); }, true, false, "NO soil material"},
        GateCase{"index_past_the_soils", [](core::Project& p) { p.layers[0].soil_idx = 5; }, true, false,
                 "NO soil material"},
        GateCase{"used_model_unknown",
                 [](core::Project& p) { p.soils[static_cast<std::size_t>(*p.layers[0].soil_idx)].model_key = "zz_future"; },
                 true, false, "zz_future"},
        GateCase{"both_at_once",
                 [](core::Project& p) {
                     // Two errors in one project: an unknown model under the first layer and an
                     // added layer whose index 99 is past the materials. One box is expected, and
                     // it speaks of the missing soil, so that test comes first.
                     p.soils[static_cast<std::size_t>(*p.layers[0].soil_idx)].model_key = "zz_future";
                     core::Layer below = p.layers.back();
                     below.soil_idx = 99;
                     p.layers.push_back(below);
                 },
                 true, false, "NO soil material"},
        GateCase{"unused_model_unknown",
                 [](core::Project& p) {
                     // The spare material goes to the end of the list, so the indices held by the
                     // layers still point where they did and no layer uses the spare one.
                     core::SoilMaterial spare = p.soils[0];
                     spare.model_key = "zz_future";
                     p.soils.push_back(spare);
                 },
                 false, true, ""}),
    [](const ::testing::TestParamInfo<GateCase>& i) { return std::string(i.param.name); });

TEST_F(AnalysisRunTest, CancelInTheQuestionAboutAnUnusedModelStopsTheRun) {
    core::SoilMaterial spare = win->document().project().soils[0];
    spare.model_key = "zz_future";
    win->document().project_for_change().soils.push_back(spare);
    engine.check = [](const core::Project&) { return Findings{}; };
    // The same project passes the gate when the answer is OK, so the false result below comes from
    // the Cancel.
    host.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(pre_run_gate(win->services(), engine));
    ASSERT_EQ(host.boxes.size(), 1U);
    EXPECT_EQ(host.boxes[0].kind, common::MessageKind::Question);  // reaches the user, never auto-answered
    EXPECT_EQ(host.boxes[0].standard, QMessageBox::Ok | QMessageBox::Cancel);
}

// ---- the finish of an accepted run -------------------------------------------

class FinishRunTest : public AnalysisRunTest {
protected:
    // The base SetUp must come first, as it makes the window read here. run_all takes a project it
    // may change, so it is given a copy, and its true results are the raw material that the tests
    // below reshape.
    void SetUp() override {
        AnalysisRunTest::SetUp();
        core::Project copy = win->document().project();
        ran = core::runs::run_all(copy);
    }
    core::runs::RunAllResult ran;
};

TEST_F(FinishRunTest, FailedAndSwitchedOffCasesAreCountedAndReported) {
    // Out of the first three results, the first becomes switched off, the second stays converged
    // and the third fails. The status must then say 3 cases, 1 converged and 1 with no solution: a
    // "not_run" case counts in the total but in neither of the others.
    std::vector<LoadCaseResult> cases(ran.results.begin(), ran.results.begin() + 3);
    cases[0].solve.converged = false;
    cases[0].solve.abort_reason = "not_run";
    cases[2].solve.converged = false;
    cases[2].solve.abort_reason = "excessive_deflection";
    // Findings put in before_run ahead of the finish are the 2 notes of the status line, so
    // finish_run must not lose them when it stores the new results.
    win->document().update_results([](document::Results& r) {
        r.before_run = {CheckFinding::warning("GAMMA-ROCK", "a"), CheckFinding::warning("LIQ-DEPTH", "b")};
    });
    api::SessionResults stored;
    stored.load_cases = cases;
    stored.model = ran.model;
    finish_run(win->services(), api::with_findings(win->document().project(), std::move(stored), {}));
    EXPECT_EQ(win->document().load_cases()->size(), 3U);
    EXPECT_EQ(status(), QStringLiteral("Analysis complete \u2014 3 load case(s), 1 converged, 1 with no solution "
                                       "(Runtime Error), 2 note(s) in Processor Run Notes"));
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes[0].title, QStringLiteral("Error"));
    EXPECT_TRUE(host.boxes[0].text.startsWith(
        QString::fromUtf8(core::model_check::VORDA_DIALOG_NO_SOLUTION.data()) + QStringLiteral("\n\n\u2022 ")));
}

// A singular case ends the run: the window names the cases it left out in
// its status line and in the Error box, as every other door does.
TEST_F(FinishRunTest, TheCasesASingularStopLeftOutAreNamed) {
    // Two results for a project with five load cases, as a run leaves them when it stops at the
    // second. The missing range comes from that difference: cases 3 to 5.
    std::vector<LoadCaseResult> cases(ran.results.begin(), ran.results.begin() + 2);
    cases[1].solve.converged = false;
    cases[1].solve.abort_reason = "singular";
    api::SessionResults stored;
    stored.load_cases = cases;
    stored.model = ran.model;
    finish_run(win->services(), api::with_findings(win->document().project(), std::move(stored), {}));
    const QString stop = QStringLiteral("The run stopped at load case 2 (no solution: near-zero pivot); load cases 3 "
                                        "to 5 were not run.");
    // Just the end of the line is compared, which leaves the counts in front of it free to change.
    EXPECT_TRUE(status().endsWith(stop)) << status().toStdString();
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes[0].title, QStringLiteral("Error"));
    EXPECT_TRUE(host.boxes[0].text.endsWith(QStringLiteral("\n\n") + stop)) << host.boxes[0].text.toStdString();
}

TEST_F(AnalysisRunTest, ResultFindingBoxesSplitStopsFromWarnings) {
    // The two RUN codes are parted by an ordinary warning on purpose: they must still be gathered
    // in one Error box, in the order given, and W-9 must get a box of its own after it.
    warn_result_findings(win->services(), {CheckFinding::warning("RUN00048", "Pushover stopped.", "Raise it."),
                                CheckFinding::warning("W-9", "Odd curve."),
                                CheckFinding::warning("RUN00045", "Stiffness stopped.", "Raise it.")});
    ASSERT_EQ(host.boxes.size(), 2U);
    EXPECT_EQ(host.boxes[0].title, QStringLiteral("Error"));
    const QString r48 = QString::fromUtf8(core::model_check::VORDA_DIALOG_R48.data());
    const QString r45 = QString::fromUtf8(core::model_check::VORDA_DIALOG_R45.data());
    // The fixed text for each code comes first, then one bullet per finding with its advice behind
    // an arrow. W-9 was made without advice, so its bullet in the second box has no arrow line.
    EXPECT_EQ(host.boxes[0].text, r48 + QStringLiteral("\n\n") + r45 +
                                      QStringLiteral("\n\n\u2022 Pushover stopped.\n  \u2192 Raise it.\n\n"
                                                     "\u2022 Stiffness stopped.\n  \u2192 Raise it."));
    EXPECT_EQ(host.boxes[1].title, QStringLiteral("Analysis result warnings"));
    EXPECT_EQ(host.boxes[1].text,
              QStringLiteral("The analysis reports these warnings for the computed result:\n\n\u2022 Odd curve."));
}

}  // namespace
}  // namespace kelvara::ui::runs
