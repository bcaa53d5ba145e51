// A refill of the window's steps reads the project and changes nothing:
// the document's change count, which the history's tick looks at before it
// takes and compares a snapshot of the whole project, stands still.
#include <cstdint>
#include <utility>

#include <gtest/gtest.h>

#include "panels_test_support.h"
#include "support/load_test_levels.h"
#include "ui/common/steps.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/base/step_panel.h"
#include "ui_test_support.h"

namespace kelvara::ui::main_window {
namespace {

TEST(RefillReadsOnly, RefillingEveryStepLeavesTheChangeCountWhereItWas) {
    MainWindow win;
    core::Project p = panels::test::example("lrfd_pipe.kelv");
    kelvara::testing::add_load_test_levels(p, 12);
    win.document().replace(std::move(p));
    win.refresh_all_from_project();
    const document::ProjectDocument& doc = win.document();

    for (const StepRow& row : STEPS) {
        const std::uint64_t before = doc.changes();
        win.panel(row.step).fill();
        EXPECT_EQ(doc.changes(), before) << "the fill of " << row.key;
    }
    const std::uint64_t before = doc.changes();
    win.refresh_all_from_project();
    EXPECT_EQ(doc.changes(), before) << "a refill of the whole window";
}

}  // namespace
}  // namespace kelvara::ui::main_window
