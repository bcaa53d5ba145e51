/*
 * Checks how a table is sized to its rows and columns, first through detail::refit_table and then
 * through fit_table_h, which defers the same work to the event loop. The height is the header plus
 * a limited number of 28 px rows, the frame and a small margin. The width is pinned or only given
 * a minimum, depending on whether a visible column stretches. Tests of the deferred path have to
 * run the posted events before they read the new limits.
 */
#include <memory>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "ui/common/table_look.h"
#include "ui/main_window/table_fit.h"

namespace kelvara::ui::main_window {
namespace {

// A horizontal header that reports the height it is told, as a laid-out
// header would; hint 0 and height 0 is a header that has no size yet.
class SizedHeader : public QHeaderView {
public:
    // The real height and the hint are set apart, so a test can make either one the larger.
    SizedHeader(int height, int hint) : QHeaderView(Qt::Horizontal), hint_(hint) { setFixedHeight(height); }
    QSize sizeHint() const override { return {QHeaderView::sizeHint().width(), hint_}; }

private:
    int hint_;
};

std::unique_ptr<QTableWidget> table_with_header(int rows, int header_height, int header_hint) {
    auto t = std::make_unique<QTableWidget>(rows, 2);
    // The table takes ownership of the header and deletes it along with itself.
    t->setHorizontalHeader(new SizedHeader(header_height, header_hint));
    return t;
}

// Runs what is already waiting in the event loop, which is where fit_table_h puts its fits.
void run_posted() { QCoreApplication::processEvents(); }

TEST(TableFitHeight, CountsTheHeaderAndOneToFourteenRows) {
    struct Case {
        int rows, header_height, header_hint, counted_rows, header_counted;
    };
    // With 3 rows and a 30 px header the height is 30 + 84 + 2 = 116 plus twice the frame. Twenty
    // rows count as 14, giving 30 + 392 + 2 = 424 plus the frame, and an empty table still gets
    // room for one row.
    const Case cases[] = {
        {3, 30, 30, 3, 30}, {20, 30, 30, 14, 30}, {0, 30, 30, 1, 30},
        {14, 24, 31, 14, 31},  // the size hint wins when it is taller
        {2, 0, 0, 2, 26},      // a header with no size yet counts as 26
    };
    for (const Case& c : cases) {
        auto t = table_with_header(c.rows, c.header_height, c.header_hint);
        t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Starts with Expanding so that the change to Fixed can be seen; the horizontal policy
        // must come through untouched.
        t->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        detail::refit_table(t.get(), FIT_MIN_ROWS, FIT_MAX_ROWS);
        const int h = c.header_counted + c.counted_rows * 28 + 2 * t->frameWidth() + 2;
        EXPECT_EQ(t->minimumHeight(), h) << c.rows;
        EXPECT_EQ(t->maximumHeight(), h) << c.rows;
        EXPECT_EQ(t->verticalHeader()->defaultSectionSize(), 28);
        EXPECT_EQ(t->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        EXPECT_EQ(t->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    }
}

TEST(TableFitHeight, AVisibleHorizontalScrollBarAddsItsHeight) {
    auto t = table_with_header(3, 30, 30);
    t->setColumnWidth(0, 400);
    // The 400 px column is wider than the 200 px table, so there is something to scroll.
    t->resize(200, 300);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A widget counts as visible only once it is shown, and the bar's height is added only for a
    // visible bar.
    t->show();
    ASSERT_TRUE(t->horizontalScrollBar()->isVisible());
    const int without_bar = 30 + 3 * 28 + 2 * t->frameWidth() + 2;
    detail::refit_table(t.get(), FIT_MIN_ROWS, FIT_MAX_ROWS);
    EXPECT_EQ(t->maximumHeight(), without_bar + t->horizontalScrollBar()->height());

    // The second fit has to shrink the table again: limits set by the first one must not hold its
    // height up.
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    detail::refit_table(t.get(), FIT_MIN_ROWS, FIT_MAX_ROWS);
    EXPECT_EQ(t->maximumHeight(), without_bar);
}

// Two or three columns of given widths and modes, a 30 px row-number column.
struct Columns {
    // The three lists run in parallel, one entry for each column, and need the same length because
    // table_with_columns indexes them together.
    std::vector<int> widths;
    std::vector<QHeaderView::ResizeMode> modes;
    std::vector<bool> hidden;
};

std::unique_ptr<QTableWidget> table_with_columns(const Columns& c) {
    auto t = std::make_unique<QTableWidget>(2, static_cast<int>(c.widths.size()));
    // A known width for the row-number column lets the tests write it as 30 in their sums.
    t->verticalHeader()->setFixedWidth(30);
    for (int i = 0; i < t->columnCount(); ++i) {
        t->horizontalHeader()->setSectionResizeMode(i, c.modes[i]);
        t->setColumnWidth(i, c.widths[i]);
        t->setColumnHidden(i, c.hidden[i]);
    }
    return t;
}

TEST(TableFitWidth, FixedColumnsPinTheWidthStretchingOnesOnlyRaiseTheMinimum) {
    using M = QHeaderView::ResizeMode;
    struct Case {
        const char* name;
        Columns columns;
        bool pinned;
        int min_columns;  // the fixed columns' widths in the minimum
        bool any_limit;
    };
    // A table is pinned when no visible column stretches. "all fixed" gives 80 + 60 = 140, plus 30
    // and the frame, as both minimum and maximum. "one stretches" counts only the 80 px column and
    // leaves the maximum open. Hidden columns count neither way: the hidden 70 px column adds
    // nothing, and a hidden stretching column does not stop the pinning.
    const Case cases[] = {
        {"all fixed", {{80, 60}, {M::Fixed, M::Interactive}, {false, false}}, true, 140, true},
        {"one stretches", {{80, 50}, {M::Fixed, M::Stretch}, {false, false}}, false, 80, true},
        {"all stretch", {{80, 50}, {M::Stretch, M::Stretch}, {false, false}}, false, 0, false},
        {"hidden fixed column", {{80, 70, 50}, {M::Fixed, M::Fixed, M::Stretch}, {false, true, false}}, false, 80, true},
        {"hidden stretch column", {{80, 70}, {M::Fixed, M::Stretch}, {false, true}}, true, 80, true},
    };
    for (const Case& c : cases) {
        auto t = table_with_columns(c.columns);
        detail::refit_table(t.get(), FIT_MIN_ROWS, FIT_MAX_ROWS);
        const int frame = t->frameWidth();
        if (!c.any_limit) {
            EXPECT_EQ(t->minimumWidth(), 0) << c.name;
            EXPECT_EQ(t->maximumWidth(), QWIDGETSIZE_MAX) << c.name;
        } else if (c.pinned) {
            // length() covers the visible sections, so this sum leaves hidden columns out.
            const int width = t->horizontalHeader()->length() + 2 * frame + 30;
            EXPECT_EQ(t->horizontalHeader()->length(), c.min_columns) << c.name;
            EXPECT_EQ(t->minimumWidth(), width) << c.name;
            EXPECT_EQ(t->maximumWidth(), width) << c.name;
        } else {
            // The minimum has 4 px of slack that the pinned width lacks: 30 + 4 + 80 = 114 plus
            // the frame for "one stretches".
            EXPECT_EQ(t->minimumWidth(), 30 + 2 * frame + 4 + c.min_columns) << c.name;
            EXPECT_EQ(t->maximumWidth(), QWIDGETSIZE_MAX) << c.name;
        }
    }
}

TEST(TableFitWidth, PinnedWidthLeavesOutAHiddenRowNumberColumnAndCountsAVisibleScrollBar) {
    using M = QHeaderView::ResizeMode;
    auto t = table_with_columns({{80, 60}, {M::Fixed, M::Fixed}, {false, false}});
    // Hiding the row numbers removes their 30 px from the sum, even though a fixed width was set
    // for them.
    t->verticalHeader()->hide();
    t->setRowCount(40);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    t->show();
    ASSERT_TRUE(t->verticalScrollBar()->isVisible());
    detail::refit_table(t.get(), FIT_MIN_ROWS, FIT_MAX_ROWS);
    // The visible vertical bar takes its space from the columns, so its width is added to their
    // 140 px.
    const int width = 140 + 2 * t->frameWidth() + t->verticalScrollBar()->width();
    EXPECT_EQ(t->minimumWidth(), width);
    EXPECT_EQ(t->maximumWidth(), width);
}

TEST(TableFitWidth, APinnedWidthCapsALaterMinimum) {
    using M = QHeaderView::ResizeMode;
    auto t = table_with_columns({{80, 60}, {M::Fixed, M::Fixed}, {false, false}});
    detail::refit_table(t.get(), FIT_MIN_ROWS, FIT_MAX_ROWS);
    const int pinned = t->maximumWidth();
    // The stretching second column would now ask for a minimum of 30 + 4 + 300 = 334 plus the
    // frame. The first fit's maximum of 170 plus the frame is still in force, and the minimum is
    // held to it.
    t->setColumnWidth(0, 300);
    t->horizontalHeader()->setSectionResizeMode(1, M::Stretch);
    detail::refit_table(t.get(), FIT_MIN_ROWS, FIT_MAX_ROWS);
    EXPECT_EQ(t->maximumWidth(), pinned);
    EXPECT_EQ(t->minimumWidth(), pinned);
}

TEST(TableFitWidth, ATableWithoutAModelGetsItsHeightOnly) {
    // A plain QTableView has no model until one is set, so there are no columns to measure and the
    // width limits keep Qt's defaults.
    QTableView t;
    detail::refit_table(&t, FIT_MIN_ROWS, FIT_MAX_ROWS);
    EXPECT_EQ(t.minimumHeight(), t.maximumHeight());
    EXPECT_EQ(t.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(t.minimumWidth(), 0);
    EXPECT_EQ(t.maximumWidth(), QWIDGETSIZE_MAX);
}

// Shown, so that its header has the height it is laid out at.
TEST(FitTableH, FitsOnTheNextTurnAndInstallsTheLookOnce) {
    QTableWidget t(3, 2);
    t.show();
    fit_table_h(&t);
    EXPECT_EQ(t.maximumHeight(), QWIDGETSIZE_MAX) << "the fit waits for the event loop";
    EXPECT_TRUE(t.property(AUTOFIT_PROPERTY).toBool());
    EXPECT_TRUE(t.property(common::TABLE_LOOK_PROPERTY).toBool());
    // Read after the first call because installing the look replaces the table's header.
    auto* header = t.horizontalHeader();
    EXPECT_NE(dynamic_cast<common::TableHeader*>(header), nullptr);
    run_posted();
    const int three_rows = t.maximumHeight();
    EXPECT_EQ(t.minimumHeight(), three_rows);
    EXPECT_EQ(t.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    fit_table_h(&t);
    EXPECT_EQ(t.horizontalHeader(), header) << "no second look";
    run_posted();
    EXPECT_EQ(t.maximumHeight(), three_rows);
}

TEST(FitTableH, RowChangesRefitWithTheFirstCallsLimits) {
    QTableWidget t(3, 2);
    t.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t.show();
    fit_table_h(&t);
    run_posted();
    const int three_rows = t.maximumHeight();

    // Three rows are cut to two, so the height drops by one row of 28 px.
    fit_table_h(&t, 1, 2);  // this call's own fit counts at most 2 rows
    run_posted();
    EXPECT_EQ(t.maximumHeight(), three_rows - 28);

    t.insertRow(3);
    EXPECT_EQ(t.maximumHeight(), three_rows - 28) << "the refit waits for the event loop";
    run_posted();
    // Four rows are counted although the second call allowed two: a refit caused by a row change
    // keeps the limits of the first call.
    EXPECT_EQ(t.maximumHeight(), three_rows + 28);

    // Two rows are left, which is again one row less than at the start.
    t.removeRow(0);
    t.removeRow(0);
    run_posted();
    EXPECT_EQ(t.maximumHeight(), three_rows - 28);
}

TEST(FitTableH, ATableDestroyedBeforeItsFitIsSkipped) {
    auto t = std::make_unique<QTableWidget>(3, 2);
    fit_table_h(t.get());
    // Leaves a row change pending besides the first fit. Both must notice that the table is gone
    // when the events run after the reset; the test passes by getting to its end.
    t->insertRow(0);
    t.reset();
    run_posted();
    SUCCEED();
}

}  // namespace
}  // namespace kelvara::ui::main_window
