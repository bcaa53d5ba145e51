// The Loading pop-up of a project of three pile-head load cases, opened
// from the sidebar: the table shows every case whole from the first, none
// scrolled out of sight above, so that the row a value is typed in is the
// case it reads. It runs again on a 1366x768 laptop scaled by 1.25
// (LoadingCasesInViewOnALaptopScaled1_25) and on 1280x720 scaled by 1.5
// (LoadingCasesInViewScaled1_5), where the pop-up is short.
#include <filesystem>
#include <string>

#include <QApplication>
#include <QScrollBar>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/batch/batch.h"
#include "drawing/common/palette.h"
#include "ui/common/stylesheet.h"
#include "ui/form_kit/data_table.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/loading/loading_panel.h"

namespace kelvara::ui::main_window {
namespace {

void settle() {
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
}

TEST(LoadingCasesInView, EveryLoadCaseShowsWholeWhenTheLoadingPopupOpens) {
    qApp->setStyleSheet(common::build_qss(drawing::common::light_palette()));
    const std::filesystem::path examples =
        std::filesystem::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";
    MainWindow win;
    win.document().project_for_change() =
        core::batch::load_project((examples / "layered_sand_clay.kelv").string());
    win.refresh_all_from_project(true);
    win.showMaximized();
    settle();
    auto& loading = dynamic_cast<panels::loading::LoadingPanel&>(win.panel(Step::loading));
    const std::size_t cases = win.document().project().pile_head_loads.size();
    ASSERT_EQ(cases, 3U);
    // Opened, closed with a later case current, and opened again.
    for (int opening = 1; opening <= 2; ++opening) {
        win.set_active(Step::loading, true);
        settle();
        StepPopup* popup = win.step_popups().popup(Step::loading);
        ASSERT_TRUE(popup->isVisible());
        QTableWidget* table = loading.head_table()->table();
        const QRect view = table->viewport()->rect();
        EXPECT_EQ(table->verticalScrollBar()->value(), 0) << "opening " << opening;
        for (int row = 0; row < static_cast<int>(cases); ++row) {
            const QRect cell = table->visualRect(table->model()->index(row, 0));
            EXPECT_TRUE(view.contains(cell))
                << "opening " << opening << ": case " << row + 1 << " at y = " << cell.y() << ", " << cell.height()
                << " px high, in a table showing " << view.height() << " px (pop-up " << popup->width() << " x "
                << popup->height() << ")";
        }
        table->setCurrentCell(static_cast<int>(cases) - 1, 1);
        popup->accept();
        settle();
    }
    win.step_popups().close_all(false);
}

}  // namespace
}  // namespace kelvara::ui::main_window
