// The window's 3D view is the 3D scene builder: switching to it draws the
// model fitted once, its section silhouettes edit their section on a
// double click, turning the camera keeps the user's zoom, and a drawing
// that fails keeps the fit for the next one.
#include <memory>

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QLabel>
#include <gtest/gtest.h>

#include "core/base/errors.h"
#include "main_window_hook_counters.h"
#include "drawing/canvas/materials.h"
#include "drawing/canvas/section_items.h"
#include "drawing/canvas/three_d/frame_3d.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {
namespace {

class MainWindowCanvas3d : public ::testing::Test {
protected:
    // The parts come with hooks that count their calls, but the 3D drawing is taken from a default
    // ModelDrawings, so that real items reach the scene. This swap must precede the move of parts
    // into the window.
    MainWindowCanvas3d() : calls(std::make_shared<hook_counters::HookCalls>()) {
        WindowParts parts = hook_counters::counting_parts(calls);
        parts.drawings.model_3d = ModelDrawings{}.model_3d;
        win = std::make_unique<MainWindow>(std::move(parts));
        win->document().project_for_change().is_blank_project = false;
        win->document().project_for_change().pile_total_length = 20.0;
        win->document().project_for_change().sections.resize(2);
        // The sections lie end to end, 0 to 10 and 10 to 20, and so fill the pile length of 20.
        for (std::size_t i = 0; i < 2; ++i) {
            win->document().project_for_change().sections[i].type_key = "round_concrete";
            win->document().project_for_change().sections[i].top = 10.0 * static_cast<double>(i);
            win->document().project_for_change().sections[i].bottom = 10.0 * static_cast<double>(i + 1);
            win->document().project_for_change().sections[i].params.set("diameter", 1500.0);
            win->document().project_for_change().sections[i].params.set("length", 10.0);
        }
        win->refresh_all_from_project();
        win->resize(1200, 800);
    }
    // The probe is set through a free function and not held by the fixture. Clearing it here keeps
    // it from reaching the next test, even when a test ends early.
    ~MainWindowCanvas3d() override { drawing::canvas::three_d::set_step_probe_for_tests(nullptr); }

    std::vector<drawing::canvas::SectionSilhouette*> silhouettes() const {
        std::vector<drawing::canvas::SectionSilhouette*> out;
        // Ascending order puts the lowest item first; the tests rely on it to find section 1 at
        // index 1.
        for (QGraphicsItem* item : win->view().scene().items(Qt::AscendingOrder))
            if (auto* s = dynamic_cast<drawing::canvas::SectionSilhouette*>(item)) out.push_back(s);
        return out;
    }

    std::vector<QGraphicsItem*> canvas_items_with_triad() const {
        std::vector<QGraphicsItem*> out;
        // An item without this key gives an invalid variant, which toBool() reads as false.
        for (QGraphicsItem* item : win->view().scene().items())
            if (item->data(drawing::canvas::DATA_TRIAD).toBool()) out.push_back(item);
        return out;
    }

    // Shared with the hooks inside the window, so the counts can be read here after parts was
    // moved.
    std::shared_ptr<hook_counters::HookCalls> calls;
    std::unique_ptr<MainWindow> win;
};

TEST_F(MainWindowCanvas3d, SwitchingTo3DDrawsTheModelWhoseSectionsEditOnADoubleClick) {
    win->view().set_3d(true);
    EXPECT_TRUE(win->view().canvas()->model_3d);
    EXPECT_FALSE(win->view().fit_pending()) << "fitted once";
    const auto sections = silhouettes();
    ASSERT_EQ(sections.size(), 2U);
    EXPECT_EQ(section_index_of(*sections[1]), 1);
    EXPECT_FALSE(canvas_items_with_triad().empty());
    win->view().on_double_click(sections[1]->boundingRect().center());
    EXPECT_EQ(calls->sec_edit, 1);
    EXPECT_EQ(calls->sec_edit_row, 1);
}

TEST_F(MainWindowCanvas3d, TurningTheCameraRedrawsOnceAndKeepsTheUsersZoom) {
    win->view().set_3d(true);
    win->view().zoom(1.7);
    const double zoom = win->view().canvas()->zoom_factor();
    // Kept as a point, not as an item pointer, because the silhouettes are fetched anew after the
    // turn.
    const QPointF head_before = silhouettes()[0]->boundingRect().topLeft();
    for (int i = 0; i < 5; ++i) win->view().rotate_3d(20.0, 10.0);
    // Lets a redraw waiting in the event loop run before the scene is checked.
    QCoreApplication::processEvents();
    // Five turns of 20 make 100, which changes the yaw by -45: 34 - 45 = -11, brought back into
    // range as 349.
    EXPECT_DOUBLE_EQ(win->view().camera().yaw, 34.0 - 45.0 + 360.0);
    EXPECT_EQ(win->view().canvas()->zoom_factor(), zoom);
    EXPECT_NE(silhouettes()[0]->boundingRect().topLeft(), head_before) << "drawn from the turned camera";
}

TEST_F(MainWindowCanvas3d, AFailingDrawingLeavesAnEmptyCanvasAndTheFitForTheNextDrawing) {
    // Set before the switch to 3D, which draws at once. The error comes from a step inside the
    // drawing, and the scene must still end up empty, not half drawn.
    drawing::canvas::three_d::set_step_probe_for_tests([](std::string_view step) {
        if (step == "annotations") throw core::ValueError("broken");
    });
    win->view().set_3d(true);
    EXPECT_TRUE(win->view().scene().items().isEmpty());
    EXPECT_TRUE(win->view().fit_pending());
    drawing::canvas::three_d::set_step_probe_for_tests(nullptr);
    win->view().draw();
    EXPECT_FALSE(win->view().scene().items().isEmpty());
    EXPECT_FALSE(win->view().fit_pending());
}

}  // namespace
}  // namespace kelvara::ui::main_window
