// The first opening of a step pop-up on a large project: the panel it
// shows is not restyled then, the step is drawn once at most (not at all
// where the canvas shows its picture already), and the pop-up's
// columns are measured as wide as Qt's own measure finds them.
#include <cstdint>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QGraphicsScene>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "loading_panel_fixture.h"
#include "support/temp_dir.h"
#include "ui/canvas/canvas_view.h"
#include "ui/common/steps.h"
#include "ui/document/project_document.h"
#include "ui/main_window/column_measure.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popups.h"
#include "ui/main_window/view_state.h"

namespace kelvara::ui::main_window {
namespace {

using common::Step;

void settle_first_open() {
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
}

// An example grown past the thousand rows Qt measures a column over: its
// layers repeated, and a hundred pile-head load cases.
core::Project grown_example(const char* example, int layers) {
    core::Project p = panels::loading::test::example_project(example);
    const core::Layer first = p.layers.front();
    p.layers.clear();
    for (int i = 0; i < layers; ++i) {
        core::Layer l = first;
        l.name = "Layer " + std::to_string(i + 1);
        l.thickness = 0.25 + 0.01 * (i % 40);
        l.soil_idx = i % static_cast<int>(p.soils.size());
        p.layers.push_back(l);
    }
    const core::PileHeadLoad load = p.pile_head_loads.empty() ? core::PileHeadLoad{} : p.pile_head_loads.front();
    p.pile_head_loads.clear();
    for (int i = 0; i < 100; ++i) {
        core::PileHeadLoad l = load;
        l.v1 = 10.0 + 1.5 * i;
        p.pile_head_loads.push_back(l);
    }
    return p;
}

// Counts the style changes Qt sends to the controls inside one widget.
class StyleChanges : public QObject {
public:
    explicit StyleChanges(const QWidget* inside) : inside_(inside) { qApp->installEventFilter(this); }
    ~StyleChanges() override { qApp->removeEventFilter(this); }
    int count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto* w = qobject_cast<const QWidget*>(watched);
        if (event->type() == QEvent::StyleChange && w != nullptr && (w == inside_ || inside_->isAncestorOf(w)))
            ++count_;
        return false;
    }

private:
    const QWidget* inside_;
    int count_ = 0;
};

class StepPopupFirstOpen : public ::testing::Test {
protected:
    void load(core::Project p) {
        win.document().replace(std::move(p));
        win.document().clear_history();
        win.services().refill(false);
        win.show();
        settle_first_open();
    }

    kelvara::testing::TempDir dir;
    kelvara::testing::ScopedEnv settings{"KELVARA_SETTINGS_DIR", dir.str().c_str()};
    MainWindow win;
};

// Moved into its pop-up at the first opening, a panel holding a choice box
// in each of a screen of rows had Qt restyle every control it held.
TEST_F(StepPopupFirstOpen, RestylesNoneOfThePanelsControls) {
    load(grown_example("layered_sand_clay.kelv", 1200));
    for (const Step step : {Step::sections, Step::geometry, Step::assign, Step::output_depths, Step::loading}) {
        SCOPED_TRACE(common::step_index(step));
        const QWidget* panel = win.panel_widget(step);
        StyleChanges changes(panel);
        win.step_popups().set_active(step, true);
        settle_first_open();
        ASSERT_TRUE(panel->isVisible());
        EXPECT_EQ(changes.count(), 0);
        win.step_popups().close_all(true);
        settle_first_open();
    }
}

// Drawn before its pop-up opened and again as the Loading table took its
// first row on showing, the step was drawn twice for one picture.
TEST_F(StepPopupFirstOpen, DrawsTheStepOnceAtMostAsItOpens) {
    load(grown_example("layered_sand_clay.kelv", 1200));
    for (const Step step : {Step::sections, Step::geometry, Step::assign, Step::output_depths, Step::loading}) {
        SCOPED_TRACE(common::step_index(step));
        const std::uint64_t before = win.view().draws();
        win.step_popups().set_active(step, true);
        EXPECT_LE(win.view().draws(), before + 1);
        win.step_popups().close_all(true);
        settle_first_open();
    }
}

// What the canvas holds: its items' count and the rectangle they cover.
std::pair<int, QRectF> picture_of(const ViewState& view) {
    return {static_cast<int>(view.scene().items().size()), view.scene().itemsBoundingRect()};
}

// Opening Geometry on 5,000 layers drew and painted every layer again for
// the picture the canvas already showed. The canvas is drawn anew only
// where the step's picture differs from the one shown: another kind of
// step's, or the project or its results changed; and what it kept is what
// a drawing anew makes.
TEST_F(StepPopupFirstOpen, DrawsTheCanvasOnlyWhereTheStepsPictureDiffers) {
    load(panels::loading::test::example_project("layered_sand_clay.kelv"));
    win.step_popups().set_active(Step::project, false);
    struct Case {
        Step step;
        bool changed_first;  // a layer changed before the step opens
        bool drawn;
    };
    const std::vector<Case> cases = {
        {Step::geometry, false, false},     {Step::sections, false, false}, {Step::assign, false, false},
        {Step::output_depths, false, false}, {Step::soil_params, true, true}, {Step::options, false, false},
        {Step::loading, false, true},        {Step::analysis, false, true},  {Step::geometry, false, true},
        {Step::project, false, false},
    };
    double thickness = 1.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(common::step_index(c.step));
        if (c.changed_first) {
            thickness += 0.25;
            ASSERT_TRUE(win.document().edit([thickness](core::Project& p) { p.layers.at(0).thickness = thickness; }));
        }
        const std::uint64_t before = win.view().draws();
        const std::pair<int, QRectF> shown = picture_of(win.view());
        win.step_popups().set_active(c.step, true);
        settle_first_open();
        EXPECT_EQ(win.view().draws() > before, c.drawn);
        if (!c.drawn) {
            win.view().draw();
            EXPECT_EQ(picture_of(win.view()), shown);
        }
        win.step_popups().close_all(false);
        settle_first_open();
    }
}

// The 3D view is drawn at every switch; the Results step shows the
// model's picture with the results over the pile, drawn anew as its plot
// choice changes the diagram.
TEST_F(StepPopupFirstOpen, DrawsThe3dViewAtEverySwitchAndThePlotChoiceAnew) {
    load(panels::loading::test::example_project("layered_sand_clay.kelv"));
    win.step_popups().set_active(Step::project, false);
    win.view().set_3d(true);
    for (const Step step : {Step::geometry, Step::sections}) {
        const std::uint64_t before = win.view().draws();
        win.step_popups().set_active(step, false);
        EXPECT_EQ(win.view().draws(), before + 1);
    }
    win.view().set_3d(false);
    win.step_popups().set_active(Step::geometry, false);
    std::uint64_t before = win.view().draws();
    win.step_popups().set_active(Step::results, false);
    EXPECT_EQ(win.view().draws(), before);
    before = win.view().draws();
    win.document().update_results([](document::Results& r) { r.kinds = std::vector<std::string>{"moment"}; });
    win.step_popups().set_active(Step::geometry, false);
    EXPECT_EQ(win.view().draws(), before + 1);
}

// Counts the paints of one widget.
class Paints : public QObject {
public:
    explicit Paints(QWidget& widget) { widget.installEventFilter(this); }
    int count() const { return count_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count_;
        return false;
    }

private:
    int count_ = 0;
};

// A key on a step's button draws the step and has the button repaint the
// window at once, the new drawing with it; the scene's notice of that
// drawing, posted for the next turn, painted the canvas a second time,
// half a second more on 5,000 layers. One drawing, one paint.
TEST_F(StepPopupFirstOpen, ADrawingPaintedAtOnceIsNotPaintedAgain) {
    load(grown_example("layered_sand_clay.kelv", 300));
    win.step_popups().set_active(Step::loading, false);
    settle_first_open();
    QWidget& canvas = *win.view().canvas()->viewport();
    for (const Step step : {Step::geometry, Step::loading}) {
        SCOPED_TRACE(common::step_index(step));
        win.document().update_results([](document::Results&) {});
        const Paints paints(canvas);
        win.step_popups().set_active(step, false);
        // As the step's button repaints itself on its key: the window's
        // other changes are painted with it.
        win.frame().step_buttons.at(common::step_slot(step))->repaint();
        ASSERT_EQ(paints.count(), 1);
        settle_first_open();
        EXPECT_EQ(paints.count(), 1);
    }
}

// Every table of every step pop-up, on each example and on one grown past
// a thousand rows: each column measures as Qt measures it, at the top of
// the table and scrolled to its end (where other rows hold choice boxes).
TEST_F(StepPopupFirstOpen, ColumnsMeasureAsQtMeasuresThem) {
    struct Case {
        const char* example;
        int layers;  // 0: the example as it is
    };
    const std::vector<Case> cases = {{"layered_sand_clay.kelv", 0}, {"lrfd_pipe.kelv", 0},
                                     {"rc_pile_nonlinear.kelv", 0}, {"soft_clay_pile.kelv", 0},
                                     {"special_analyses.kelv", 0},  {"soft_clay_pile.kelv", 1200}};
    int compared = 0;
    // Tables of Qt's own classes, which are measured over their distinct
    // cells (a class of its own is asked as Qt asks it).
    int plain = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.example) + " " + std::to_string(c.layers));
        load(c.layers == 0 ? panels::loading::test::example_project(c.example) : grown_example(c.example, c.layers));
        for (const Step step : common::ALL_STEPS) {
            win.step_popups().set_active(step, true);
            settle_first_open();
            QWidget* popup = win.panel_widget(step)->window();
            if (!popup->isVisible()) continue;
            SCOPED_TRACE(common::step_index(step));
            for (QTableView* table : popup->findChildren<QTableView*>()) {
                if (!table->isVisible() || table->model() == nullptr) continue;
                const auto* view = static_cast<const QAbstractItemView*>(table);
                plain += typeid(*table) == typeid(QTableWidget) ? 1 : 0;
                for (const bool at_end : {false, true}) {
                    if (at_end) {
                        table->scrollToBottom();
                        settle_first_open();
                    }
                    for (int col = 0; col < table->model()->columnCount(); ++col) {
                        if (table->isColumnHidden(col)) continue;
                        EXPECT_EQ(column_content_width(*table, col), view->sizeHintForColumn(col))
                            << "column " << col << (at_end ? " at the end" : " at the top");
                        ++compared;
                    }
                }
            }
            win.step_popups().close_all(true);
            settle_first_open();
        }
    }
    EXPECT_GT(compared, 0);
    EXPECT_GT(plain, 0);
}

}  // namespace
}  // namespace kelvara::ui::main_window
