// The LRFD capacity check on the background worker: the real run over a
// copy of the project, a run whose project changed meanwhile, a cancelled
// run and one refused while another is active.
#include <chrono>
#include <thread>

#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/base/cancel.h"
#include "core/project/same_saved.h"
#include "results_dialogs_support.h"
#include "support/run_hold.h"
#include "support/time_bounds.h"
#include "ui/dialogs/lrfd_results/lrfd_check_run.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::dialogs::lrfd_results {
namespace {

using namespace std::chrono_literals;
using State = LrfdCheckOutcome::State;

// Calls run_lrfd_check and compares the state, records and message it returns for a run that
// finishes, is discarded, is cancelled or is refused. Two hooks steer it: the first tells after
// the run whether the project is still current, the second replaces the computation, and an empty
// one leaves the default. The call returns when the run has ended, so a cancel must come from a
// timer started earlier and a refusal from a call made inside another run's callback.
TEST(LrfdCheckRun, RunsOverACopyAndKeepsThePileSolutions) {
    const core::Project p = test::example("lrfd_pipe");
    const LrfdCheckOutcome out = run_lrfd_check(nullptr, p, {[] { return true; }, {}});
    EXPECT_EQ(out.state, State::done);
    ASSERT_EQ(out.records.size(), 10u);
    for (const auto& r : out.records) EXPECT_NE(r.case_result, nullptr);
    // The records from the background worker must equal those of a direct run_lrfd call on the
    // same example.
    EXPECT_EQ(record_maps(out.records), test::lrfd_example_records());
    EXPECT_TRUE(core::project::same_saved(p, test::example("lrfd_pipe"))) << "the project handed in is not touched";
}

TEST(LrfdCheckRun, ARunWhoseProjectChangedIsDiscarded) {
    const LrfdCheckOutcome out = run_lrfd_check(nullptr, test::example("lrfd_pipe"), {[] { return false; }, {}});
    EXPECT_EQ(out.state, State::discarded);
    // Results of an outdated project are dropped, not handed over with a warning.
    EXPECT_TRUE(out.records.empty());
    EXPECT_TRUE(out.message.startsWith(QStringLiteral("The project changed")));
}

TEST(LrfdCheckRun, CancelledAndRefusedRunsSaySo) {
    QWidget parent;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QProgressDialog* d : parent.findChildren<QProgressDialog*>())
            if (d->isVisible())
                if (auto* cancel = d->findChild<QPushButton*>()) QTest::mouseClick(cancel, Qt::LeftButton);
    });
    poll.start();
    // The return type is spelled out because the body only throws; it would otherwise be deduced
    // as void and not fit the hook.
    const auto wait = [](core::Project&) -> std::vector<core::special::CombinationRecord> {
        const auto give_up = std::chrono::steady_clock::now() + kelvara::testing::HANG_BOUND;
        while (!core::CANCEL_EVENT.is_set() && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(5ms);
        throw core::Cancelled(core::CANCEL_MESSAGE);
    };
    // An empty project will do, as wait ignores it; parent is needed for the timer to find the
    // progress dialog.
    const LrfdCheckOutcome cancelled = run_lrfd_check(&parent, core::Project{}, {{}, wait});
    poll.stop();
    EXPECT_EQ(cancelled.state, State::cancelled);
    EXPECT_TRUE(cancelled.records.empty());

    std::optional<LrfdCheckOutcome> refused;
    kelvara::testing::RunHold hold;
    runs::run_in_background(
        nullptr, QStringLiteral("Other"), [&hold] { hold.work(); },
        [&](QProgressDialog*) {
            // Destroyed when the callback ends, thus after the refused call has returned.
            const kelvara::testing::RunHold::LetGo go(hold);
            if (!refused) refused = run_lrfd_check(nullptr, core::Project{});
        });
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->state, State::refused);
    EXPECT_EQ(refused->message,
              QStringLiteral("An analysis is already running \u2014 wait for it to finish or cancel it."));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::lrfd_results
