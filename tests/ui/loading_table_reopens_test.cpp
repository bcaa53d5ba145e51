// The Loading pop-up of a project of three pile-head load cases, opened
// from the sidebar: the table shows every case whole from the first, none
// scrolled out of sight above; and, made too short for them by the splitter
// (as a short pop-up on a scaled laptop leaves it), left scrolled to the
// last case and closed, it shows case 1 in its first row when opened again.
// So a value typed in the row on top goes to the case the user takes it
// for. Both run again on a 1366x768 laptop scaled by 1.25 and on 1280x720
// scaled by 1.5, where the pop-up opens short (tests/ui/CMakeLists.txt).
#include <algorithm>
#include <string>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "support/example_window.h"
#include "ui/form_kit/data_table.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/loading/loading_panel.h"

namespace kelvara::ui::main_window {
namespace {

TEST(LoadingTableReopens, TheFirstRowShownIsTheFirstLoadCase) {
    MainWindow win;
    testing::open_example_maximised(win, "layered_sand_clay.kelv");
    auto& loading = dynamic_cast<panels::loading::LoadingPanel&>(win.panel(Step::loading));
    const int cases = static_cast<int>(win.document().project().pile_head_loads.size());
    ASSERT_EQ(cases, 3);
    QTableWidget* table = loading.head_table()->table();
    for (int opening = 1; opening <= 3; ++opening) {
        win.step_popups().set_active(Step::loading, true);
        testing::settle_events();
        StepPopup* popup = win.step_popups().popup(Step::loading);
        ASSERT_TRUE(popup->isVisible());
        EXPECT_EQ(table->rowAt(0), 0) << "opening " << opening << ": the top row shown is case "
                                      << table->rowAt(0) + 1 << " (pop-up " << popup->width() << " x "
                                      << popup->height() << ")";
        EXPECT_EQ(table->verticalScrollBar()->value(), 0) << "opening " << opening;
        // The splitter's handle dragged up until the table has room for a
        // case and a half; the last case made current scrolls it down.
        auto* splitter = qobject_cast<QSplitter*>(loading.head_table()->parentWidget());
        ASSERT_NE(splitter, nullptr);
        const QList<int> sizes = splitter->sizes();
        ASSERT_EQ(sizes.size(), 2);
        const int short_table = table->horizontalHeader()->height() + table->rowHeight(0) * 3 / 2 +
                                2 * table->frameWidth();
        const int moved = std::max(0, sizes[0] - short_table);
        splitter->setSizes({sizes[0] - moved, sizes[1] + moved});
        testing::settle_events();
        table->setCurrentCell(cases - 1, 1);
        table->scrollToBottom();
        testing::settle_events();
        ASSERT_GT(table->verticalScrollBar()->value(), 0) << "opening " << opening << ": the table did not scroll";
        popup->accept();
        testing::settle_events();
    }
    win.step_popups().close_all(false);
}

TEST(LoadingCasesInView, EveryLoadCaseShowsWholeWhenTheLoadingPopupOpens) {
    MainWindow win;
    testing::open_example_maximised(win, "layered_sand_clay.kelv");
    auto& loading = dynamic_cast<panels::loading::LoadingPanel&>(win.panel(Step::loading));
    const std::size_t cases = win.document().project().pile_head_loads.size();
    ASSERT_EQ(cases, 3U);
    // Opened, closed with a later case current, and opened again.
    for (int opening = 1; opening <= 2; ++opening) {
        win.step_popups().set_active(Step::loading, true);
        testing::settle_events();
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
        testing::settle_events();
    }
    win.step_popups().close_all(false);
}

}  // namespace
}  // namespace kelvara::ui::main_window
