#include <memory>
#include <optional>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include "support/button_text.h"
#include "drawing/common/palette.h"
#include "ui/common/stylesheet.h"
#include "ui/main_window/step_popup.h"
#include "ui/main_window/table_fit.h"
#include "ui/window_keeper/content_scroll.h"
#include "ui/window_keeper/window_keeper.h"

namespace kelvara::ui::main_window {
namespace {

// A table whose columns ask for the content widths it is given.
class HintTable : public QTableView {
public:
    explicit HintTable(std::vector<int> hints) : hints_(std::move(hints)) {
        model_.setColumnCount(static_cast<int>(hints_.size()));
        model_.setRowCount(2);
        setModel(&model_);
        verticalHeader()->setFixedWidth(30);
    }
    int sizeHintForColumn(int column) const override { return hints_.at(static_cast<std::size_t>(column)); }
    QStandardItemModel model_;

private:
    std::vector<int> hints_;
};

class PopupSizingTest : public ::testing::Test {
protected:
    PopupSizingTest() : panel(new QWidget), layout(new QVBoxLayout(panel)), dlg(win, Step::soil_params, panel) {}

    QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    QSize screen_limit() const { return {available().width() - 40, available().height() - 60}; }
    void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    MainWindow win;
    QWidget* panel;
    QVBoxLayout* layout;
    StepPanelPopup dlg;
};

TEST_F(PopupSizingTest, UncutWidthSumsTheColumnsAsTheyAskToBeShown) {
    auto* t = new HintTable({100, 60});
    layout->addWidget(t);
    t->setColumnWidth(0, 80);
    t->setColumnWidth(1, 120);
    dlg.resize(500, 300);
    t->setFixedWidth(440);
    t->setMinimumWidth(0);  // not pinned
    const int frame = t->frameWidth();
    // Column 0 claims its content + 8; column 1 its wider current width.
    EXPECT_EQ(dlg.uncut_width(), 30 + 2 * frame + 4 + 108 + 120 + 60);
}

TEST_F(PopupSizingTest, ColumnClaimsFollowTitlesCapsAndStretching) {
    auto* t = new HintTable({10, 500, 500, 20});
    layout->addWidget(t);
    const QString title = QStringLiteral("Undrained shear strength");
    t->model_.setHorizontalHeaderLabels({title, "", "", "x"});
    t->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    t->setColumnWidth(2, 250);
    t->setColumnWidth(3, 5);
    t->setColumnHidden(3, true);
    t->setColumnWidth(0, 5);
    t->resize(dlg.width(), t->height());
    const int title_claim = QFontMetrics(t->horizontalHeader()->font()).horizontalAdvance(title) + 22;
    // A long title wins over a narrow content; a very wide content counts
    // 190 when it stretches, its current 250 when it does not; a hidden
    // column counts nothing.
    EXPECT_EQ(dlg.uncut_width(), 30 + 2 * t->frameWidth() + 4 + std::min(title_claim, 190) + 190 + 250);
}

TEST_F(PopupSizingTest, TablesPinnedHiddenOrWithoutAModelAreLeftOutAndTwoTablesDoNotAdd) {
    auto* pinned = new HintTable({600});
    pinned->setFixedWidth(300);
    auto* hidden = new HintTable({700});
    hidden->hide();
    auto* no_model = new QTableView;
    layout->addWidget(pinned);
    layout->addWidget(hidden);
    layout->addWidget(no_model);
    EXPECT_EQ(dlg.uncut_width(), 0);

    auto* a = new HintTable({100});
    auto* b = new HintTable({150});
    layout->addWidget(a);
    layout->addWidget(b);
    a->resize(dlg.width(), 100);
    b->resize(dlg.width(), 100);
    EXPECT_EQ(dlg.uncut_width(), 30 + 2 * b->frameWidth() + 4 + 158);
}

TEST_F(PopupSizingTest, FirstShowingGrowsToTheUncutWidthWithinTheScreen) {
    auto* t = new HintTable({150, 150});
    layout->addWidget(t);
    dlg.open_popup();
    settle();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_GE(dlg.width(), dlg.sizeHint().width());
    EXPECT_EQ(dlg.width(), std::min(dlg.uncut_width(), screen_limit().width()));

    auto* wide = new HintTable({190, 190, 190, 190, 190, 190});
    layout->addWidget(wide);
    settle();
    EXPECT_EQ(dlg.width(), screen_limit().width()) << "the screen limit wins over the uncut width";
}

TEST_F(PopupSizingTest, ButtonsAreSeventyFivePixelsAfterEveryShowing) {
    for (int opening = 0; opening < 2; ++opening) {
        dlg.open_popup();
        settle();
        for (QAbstractButton* b : dlg.button_box()->buttons()) {
            EXPECT_EQ(b->width(), 75);
            EXPECT_EQ(b->minimumWidth(), 75);
            EXPECT_EQ(b->maximumWidth(), 75);
        }
        dlg.accept_edits();
    }
}

// Whether a button's text, and its icon, fit in the room its style leaves
// for its contents.
::testing::AssertionResult shows_whole(const QAbstractButton& b) {
    if (kelvara::testing::shows_its_text(b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << b.text().toStdString() << " needs " << kelvara::testing::button_text_need(b)
                                         << " px, has " << kelvara::testing::button_text_room(b) << " in a button "
                                         << b.width() << " px wide";
}

// On a desktop the style puts its icons beside the OK and Cancel texts.
TEST_F(PopupSizingTest, ButtonsWithTheDesktopsIconsStayWideEnoughForTheirText) {
    qApp->setStyleSheet(common::build_qss(drawing::common::light_palette()));
    dlg.button_box()->button(QDialogButtonBox::Ok)->setIcon(dlg.style()->standardIcon(QStyle::SP_DialogOkButton));
    dlg.button_box()->button(QDialogButtonBox::Cancel)->setIcon(
        dlg.style()->standardIcon(QStyle::SP_DialogCancelButton));
    for (int opening = 0; opening < 2; ++opening) {
        dlg.open_popup();
        settle();
        const QList<QAbstractButton*> buttons = dlg.button_box()->buttons();
        for (QAbstractButton* b : buttons) {
            EXPECT_TRUE(shows_whole(*b)) << "opening " << opening;
            EXPECT_EQ(b->width(), buttons.front()->width()) << "the buttons stay even";
            EXPECT_GE(b->width(), 75);
        }
        dlg.accept_edits();
    }
}

// The pop-ups of the window as it builds them, with the program's look:
// every opening is wide enough for the whole title in a title bar (a bold
// title beside at least 100 px of the window manager's icon and buttons)
// and no narrower than the opening before.
TEST(StepPopupSizing, EveryOpeningShowsTheWholeTitleAndNeverComesUpSmaller) {
    qApp->setStyleSheet(common::build_qss(drawing::common::light_palette()));
    MainWindow win;
    win.show();
    for (const Step step : {Step::project, Step::options, Step::results}) {
        StepPopup* popup = win.step_popups().popup(step);
        QFont bold = popup->font();
        bold.setBold(true);
        const int title_need = QFontMetrics(bold).horizontalAdvance(popup->windowTitle()) + 100;
        int before = 0;
        for (int opening = 0; opening < 3; ++opening) {
            win.step_popups().set_active(step);
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            ASSERT_TRUE(popup->isVisible());
            EXPECT_GE(popup->width(), title_need) << common::step_index(step) << " opening " << opening;
            EXPECT_GE(popup->width(), before) << common::step_index(step) << " opening " << opening;
            before = popup->width();
            popup->accept();
        }
    }
}

// Content that likes 300 x 200 but can be squeezed.
class Squeezable : public QWidget {
public:
    QSize sizeHint() const override { return {300, 200}; }
    QSize minimumSizeHint() const override { return {40, 40}; }
};

TEST_F(PopupSizingTest, ReopensAtTheSizeTheUserGaveUnlessTheContentNeedsMore) {
    layout->addWidget(new Squeezable);
    dlg.open_popup();
    settle();
    const QSize content = dlg.sizeHint();
    EXPECT_EQ(dlg.size(), content);
    dlg.resize(content + QSize(60, 40));
    dlg.accept_edits();
    ASSERT_EQ(dlg.remembered_size(), content + QSize(60, 40));
    dlg.open_popup();
    settle();
    EXPECT_EQ(dlg.size(), content + QSize(60, 40));
    dlg.accept_edits();

    dlg.resize(10, 10);  // while hidden: not remembered
    EXPECT_EQ(dlg.remembered_size(), content + QSize(60, 40));
    dlg.open_popup();
    dlg.resize(content.width() - 50, content.height() + 20);
    dlg.accept_edits();
    dlg.open_popup();
    settle();
    EXPECT_EQ(dlg.size(), QSize(content.width(), content.height() + 20));
    dlg.accept_edits();

    dlg.forget_size();
    dlg.open_popup();
    settle();
    EXPECT_EQ(dlg.size(), content);
}

// A panel taller than the screen, whose rows like a width they can be
// squeezed below.
class TallRows : public QWidget {
public:
    explicit TallRows(int height) : height_(height) {}
    QSize sizeHint() const override { return {500, height_}; }
    QSize minimumSizeHint() const override { return {100, height_}; }

private:
    int height_;
};

// A panel that must scroll down keeps the width its rows like beside the
// scroll bar: the pop-up takes the bar's width more.
TEST_F(PopupSizingTest, APanelThatScrollsDownKeepsItsWidthBesideTheScrollBar) {
    auto* rows = new TallRows(available().height() + 200);
    layout->addWidget(rows);
    dlg.open_popup();
    settle();
    const auto* scroll = dlg.findChild<window_keeper::ContentScroll*>();
    ASSERT_NE(scroll, nullptr);
    ASSERT_TRUE(scroll->shrinks());
    EXPECT_TRUE(available().contains(dlg.frameGeometry()));
    EXPECT_GE(rows->width(), rows->sizeHint().width()) << "popup " << dlg.width();
}

// It has that width already when Qt asks for the window to be mapped: a
// window manager framing it can give a resize asked for afterwards back its
// first size, and the pop-up, placed for the wider one, would then stand
// short of the screen's edge over the sidebar, its rows cut by the bar.
TEST_F(PopupSizingTest, APanelThatScrollsDownIsMappedAtItsWidthBesideTheScrollBar) {
    const std::unique_ptr<QObject> keeper(window_keeper::install_window_keeper(qApp));
    auto* rows = new TallRows(available().height() + 200);
    layout->addWidget(rows);
    dlg.winId();
    ASSERT_NE(dlg.windowHandle(), nullptr);
    std::optional<int> width_when_mapped;
    QObject::connect(dlg.windowHandle(), &QWindow::visibleChanged, &dlg, [&](bool visible) {
        if (visible && !width_when_mapped) width_when_mapped = dlg.width();
    });
    dlg.open_popup();
    settle();
    ASSERT_TRUE(width_when_mapped.has_value());
    ASSERT_GE(rows->width(), rows->sizeHint().width());
    EXPECT_EQ(*width_when_mapped, dlg.width()) << "widened for the scroll bar after it was mapped";
}

TEST_F(PopupSizingTest, ASizeBeyondTheScreenIsBroughtBackAtTheNextGrowStep) {
    dlg.open_popup();
    settle();
    dlg.resize(screen_limit() + QSize(200, 200));
    dlg.grow_if_short();
    EXPECT_EQ(dlg.size(), screen_limit());
}

TEST_F(PopupSizingTest, GrowStepsPostAtMostThreeFollowUps) {
    dlg.open_popup();
    settle();
    EXPECT_EQ(dlg.grow_passes(), 0) << "a grow step with nothing to change posts nothing";
    auto* t = new HintTable({60});
    layout->addWidget(t);
    settle();
    for (int i = 0; i < 5; ++i) {
        t->setFixedWidth(0);
        t->setMinimumWidth(0);
        t->setMaximumWidth(QWIDGETSIZE_MAX);
        t->setColumnWidth(0, dlg.width() + 40);
        t->resize(dlg.width(), t->height());
        dlg.grow_if_short();
    }
    EXPECT_EQ(dlg.grow_passes(), 3);
}

TEST_F(PopupSizingTest, AddingRowsToAFittedTableGrowsTheDialogAndRemovingNeverShrinksIt) {
    auto* t = new QTableWidget(1, 2);
    layout->addWidget(t);
    fit_table_h(t);
    dlg.open_popup();
    settle();
    const int one_row = dlg.height();
    for (int i = 0; i < 12; ++i) t->insertRow(0);
    settle();
    EXPECT_GT(dlg.height(), one_row);
    EXPECT_EQ(dlg.height(), dlg.sizeHint().height()) << "grown to hold the fitted table";
    EXPECT_EQ(t->height(), t->maximumHeight());
    const int thirteen_rows = dlg.height();
    for (int i = 0; i < 12; ++i) t->removeRow(0);
    settle();
    EXPECT_EQ(dlg.height(), thirteen_rows);
}

}  // namespace
}  // namespace kelvara::ui::main_window
