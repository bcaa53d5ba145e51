// F9 on a project with ticked special analyses: after the accepted
// conventional run the window runs the chain of special analyses on the
// background worker, and its outcomes are those the console's run keeps;
// a Cancel or an edit during the chain leaves no outcome of a run that did
// not finish for the project as it is.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <QAction>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "run_action_support.h"
#include "ui_test_support.h"

#include "api/session/session.h"
#include "api/session/session_analysis.h"
#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/batch/batch.h"
#include "runs_test_host.h"
#include "support/time_bounds.h"
#include "ui/dialogs/special_results/result_dispatch.h"
#include "ui/main_window/main_window.h"
#include "ui/runs/analysis_run.h"

namespace kelvara::ui::runs {
namespace {

using namespace std::chrono_literals;
using main_window::MainWindow;
using testing_support::RecordingHost;

const std::filesystem::path RUNS_SPECIAL_CHAIN_EXAMPLES =
    std::filesystem::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";

const core::Project& runs_special_chain_example() {
    static const core::Project p = core::batch::load_project((RUNS_SPECIAL_CHAIN_EXAMPLES / "special_analyses.kelv").string());
    return p;
}

std::vector<std::string> keys_of(const core::special::SpecialOutcomes& store) {
    std::vector<std::string> out;
    for (const auto& [key, value] : store) out.push_back(key);
    return out;
}

// The store as the text of its JSON form: shortest round-trip numbers, so
// that equal texts mean equal bits.
std::string store_text(const core::special::SpecialOutcomes& store) {
    return core::to_json(api::detail::special_results_json(store));
}

class SpecialChainRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        win = std::make_unique<MainWindow>();
        win->document().project_for_change() = runs_special_chain_example();
        engine = engine_run();
    }
    QString status() const { return win->frame().status_message != nullptr ? win->frame().status_message->text() : QString(); }
    QAction* run_action() const { return kelvara::ui::test::f9_action(*win); }
    const core::special::SpecialOutcomes& stored() const { return win->document().results().run.special; }

    // A stand-in for the analyses: key `slow` waits until `release` says
    // so (or 20 s pass), every other key gives a small map at once.
    void stand_in(const std::string& slow, std::function<bool()> release) {
        engine.special = [this, slow, release](std::string_view key, core::Project&) -> core::special::SpecialOutcome {
            ran.push_back(std::string(key));
            if (key == slow) {
                started = true;
                const auto give_up = std::chrono::steady_clock::now() + kelvara::testing::HANG_BOUND;
                while (!release() && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(2ms);
            }
            core::Map m;
            m.set("key", core::Value(std::string(key)));
            return m;
        };
    }

    std::unique_ptr<MainWindow> win;
    RecordingHost host;
    common::ScopedDialogHost scope{host};
    RunEngine engine;
    std::vector<std::string> ran;  // written by the worker while the window waits
    std::atomic<bool> started{false};
};

TEST_F(SpecialChainRunTest, F9RunsTheTickedAnalysesAndStoresWhatTheConsolesRunStores) {
    ASSERT_TRUE(win->document().project().special.stiffness_enabled);
    QAction* f9 = run_action();
    ASSERT_NE(f9, nullptr);
    f9->trigger();
    ASSERT_NE(win->document().load_cases(), nullptr);
    EXPECT_EQ(win->step_popups().current_step(), main_window::Step::results);
    for (const auto& box : host.boxes) EXPECT_NE(box.title.right(7), QStringLiteral(" failed")) << box.text.toStdString();

    api::Session session(runs_special_chain_example());
    session.run();
    const api::SessionResults& typed = session.results();
    const api::SessionResults& shown = win->document().results().run;
    EXPECT_EQ(keys_of(shown.special), (std::vector<std::string>{"topy_lc", "stiffness", "pushover", "buckling"}));
    EXPECT_EQ(keys_of(shown.special), keys_of(typed.special));
    EXPECT_EQ(store_text(shown.special), store_text(typed.special));
    EXPECT_EQ(shown.findings, typed.findings);
    EXPECT_EQ(status(), QStringLiteral("Analysis complete \u2014 %1 load case(s), %1 converged").arg(shown.load_cases->size()));

    // The stored results open in their views; a switched-off analysis tells
    // how to get one.
    using dialogs::special_results::special_view_plan;
    const core::Project& proj = win->document().project();
    for (const char* key : {"topy_lc", "stiffness", "pushover", "pushover_m", "buckling"}) {
        const auto plan = special_view_plan(key, shown.special, proj);
        EXPECT_TRUE(plan.view.has_value()) << key;
        EXPECT_FALSE(plan.info.has_value()) << key;
    }
    const auto missing = special_view_plan("varlen", shown.special, proj);
    ASSERT_TRUE(missing.info.has_value());
    EXPECT_TRUE(missing.info->text.startsWith(QStringLiteral("No Variable Pile Length results yet.")));
}

TEST_F(SpecialChainRunTest, CancelDuringTheChainKeepsTheConventionalResultsAndStoresNoOutcomeOfTheCancelledRun) {
    stand_in("pushover", [] { return core::CANCEL_EVENT.is_set(); });
    testing_support::CancelFirstProgress press(*win);
    run_analysis(win->services(), engine);
    EXPECT_EQ(press.title, QStringLiteral("Pushover"));
    ASSERT_NE(win->document().load_cases(), nullptr) << "the conventional results stay";
    EXPECT_FALSE(win->document().load_cases()->empty());
    EXPECT_EQ(win->step_popups().current_step(), main_window::Step::results);
    // The sweep and the stiffness matrix had finished before; buckling,
    // after the cancel, never ran.
    EXPECT_EQ(keys_of(stored()), (std::vector<std::string>{"topy_lc", "stiffness"}));
    EXPECT_EQ(ran.back(), "pushover");
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "buckling"), 0);
    EXPECT_EQ(status(), QStringLiteral("Pushover cancelled."));
}

TEST_F(SpecialChainRunTest, AnEditDuringTheChainDiscardsItsOutcomes) {
    struct Case {
        const char* name;
        bool drops_results;  // an edit through the document, as the pipe makes it
    };
    for (const Case& c : {Case{"plain change", false}, Case{"modified mark", true}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        ran.clear();
        started = false;
        std::atomic<bool> edited{false};
        stand_in("pushover", [&edited] { return edited.load(); });
        QTimer edit;
        edit.setInterval(5);
        QObject::connect(&edit, &QTimer::timeout, [&] {
            if (!started || edited) return;
            document::ProjectDocument& doc = win->document();
            if (c.drops_results) {
                doc.edit([](core::Project& p) { p.pile_total_length = p.pile_total_length.value() + 1.0; });
            } else {
                doc.project_for_change().pile_total_length = doc.project().pile_total_length.value() + 1.0;
            }
            edited = true;
        });
        edit.start();
        run_analysis(win->services(), engine);
        ASSERT_TRUE(edited);
        EXPECT_TRUE(stored().empty()) << "no outcome of the chain is kept";
        EXPECT_EQ(std::count(ran.begin(), ran.end(), "buckling"), 0);
        EXPECT_EQ(status(), QStringLiteral("The project changed while Pushover was running \u2014 result discarded; "
                                           "run again."));
        EXPECT_EQ(win->document().has_results(), !c.drops_results);
    }
}

}  // namespace
}  // namespace kelvara::ui::runs
