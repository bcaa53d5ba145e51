// The pan that brings the drawn loads out from under the Loading pop-up.
#include <gtest/gtest.h>

#include "ui/panels/loading/canvas_shift.h"

namespace kelvara::ui::panels::loading {
namespace {

const QRect VIEW(0, 0, 1000, 600);

TEST(RevealOffset, TheLoadsGoToTheMiddleOfTheWiderFreeStrip) {
    const QRect loads(480, 200, 40, 100);  // centre x 499 (integer centre)
    // Covered 300..699: 300 free on the left, 1000 - 699 = 301 on the right.
    auto o = reveal_offset(VIEW, QRect(300, 0, 400, 600), loads);
    ASSERT_TRUE(o);
    EXPECT_DOUBLE_EQ(o->x(), 699 + 301 / 2.0 - loads.center().x());
    EXPECT_DOUBLE_EQ(o->y(), 0.0);
    // Equal strips go right too: covered 300..700 leaves 300 and 300.
    o = reveal_offset(VIEW, QRect(300, 0, 401, 600), loads);
    ASSERT_TRUE(o);
    EXPECT_DOUBLE_EQ(o->x(), 700 + 300 / 2.0 - loads.center().x());
    // A wider left strip takes the loads.
    o = reveal_offset(VIEW, QRect(500, 0, 400, 600), loads);
    ASSERT_TRUE(o);
    EXPECT_DOUBLE_EQ(o->x(), 250.0 - loads.center().x());
}

TEST(RevealOffset, LoadsInSightAndUncoveredStayWhereTheyAre) {
    EXPECT_FALSE(reveal_offset(VIEW, QRect(300, 0, 400, 600), QRect(750, 100, 40, 100)));
}

TEST(RevealOffset, WithoutACoveredPartTheLoadsAreCentredAndKeptInTheMargins) {
    auto o = reveal_offset(VIEW, QRect(), QRect(100, 40, 40, 100));
    ASSERT_TRUE(o);
    EXPECT_DOUBLE_EQ(o->x(), 500.0 - QRect(100, 40, 40, 100).center().x());
    EXPECT_DOUBLE_EQ(o->y(), 32.0);
    // Already centred within a pixel and inside the margins: no pan.
    const QRect centred(480, 200, 41, 100);
    EXPECT_FALSE(reveal_offset(VIEW, QRect(), centred));
    // Low loads are lifted to the bottom margin, a box too tall is not.
    o = reveal_offset(VIEW, QRect(), QRect(480, 500, 41, 90));
    ASSERT_TRUE(o);
    EXPECT_DOUBLE_EQ(o->y(), (600 - 24) - QRect(480, 500, 41, 90).bottom());
    o = reveal_offset(VIEW, QRect(300, 0, 400, 600), QRect(480, 80, 41, 560));
    ASSERT_TRUE(o);
    EXPECT_DOUBLE_EQ(o->y(), 0.0);
}

}  // namespace
}  // namespace kelvara::ui::panels::loading

// On the window: the pan made while the Loading pop-up is open goes back
// when it hides, and leaves no record behind.
#include <cstdint>

#include <QEvent>
#include <QScrollBar>
#include <QTest>

#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>

#include "drawing/canvas/materials.h"
#include "ui/main_window/canvas_view.h"
#include "ui/canvas/canvas_view.h"
#include "loading_panel_fixture.h"

namespace kelvara::ui::panels::loading {
namespace {

class CanvasShiftWindow : public test::LoadingWindow {
protected:
    // The Loading step open on the window, its opening's own pan ended
    // before the user moves the view.
    void open_loading() {
        load(test::example_project("soft_clay_pile.kelv"));
        win.resize(1400, 900);
        win.show();
        win.step_popups().set_active(common::Step::loading);
        QCoreApplication::processEvents();
        shift = panel().canvas_shift();
        ASSERT_NE(shift, nullptr);
        ASSERT_TRUE(settled());
    }
    // Waits for conditions, not for fixed times: a loaded machine runs the
    // animations late.
    bool settled() {
        return QTest::qWaitFor([&] { return !shift->gliding(); }, 10000);
    }
    CanvasShift* shift = nullptr;
};

TEST_F(CanvasShiftWindow, ThePanGoesBackWhenThePopupHides) {
    ASSERT_NO_FATAL_FAILURE(open_loading());
    QGraphicsView* view = win.view().canvas();
    // The user's own scroll: the view no longer keeps its fit through
    // resizes, so what it shows is the user's to get back.
    view->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    view->centerOn(QPointF(5000, 5000));
    const QPointF away = view->mapToScene(view->viewport()->rect().center());
    shift->reveal();
    EXPECT_TRUE(shift->pan_outstanding());
    ASSERT_TRUE(settled());

    panel().tabs()->window()->hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shift->pan_outstanding(); }, 10000));
    ASSERT_TRUE(settled());
    const QPointF back = view->mapToScene(view->viewport()->rect().center());
    EXPECT_LT(QLineF(away, back).length(), 2.0);
}

// Painted frame by frame, the glide painted every layer again for each of
// its frames, on thousands of layers many frames' worth each: its frames
// now show one picture of the scene, moved with the view, and the scene is
// painted once more, as the glide ends.
TEST_F(CanvasShiftWindow, TheGlidesFramesShowOnePictureAndTheSceneIsPaintedAsItEnds) {
    ASSERT_NO_FATAL_FAILURE(open_loading());
    canvas::CanvasView* view = win.view().canvas();
    view->centerOn(QPointF(5000, 5000));
    QTest::qWait(50);
    // The frames painted while the view glides, and the scene's paints
    // among them.
    struct Frames : QObject {
        CanvasShift* shift = nullptr;
        canvas::CanvasView* view = nullptr;
        int painted = 0;
        std::uint64_t scene_before = 0;
        std::uint64_t scene_during = 0;
        bool eventFilter(QObject*, QEvent* ev) override {
            if (ev->type() != QEvent::Paint || !shift->gliding()) return false;
            // A paint's count is taken as the next one comes: the filter
            // runs before the view paints.
            if (painted++ == 0) scene_before = view->scene_paints();
            scene_during = view->scene_paints();
            return false;
        }
    } frames;
    frames.shift = shift;
    frames.view = view;
    view->viewport()->installEventFilter(&frames);
    shift->reveal();
    ASSERT_TRUE(shift->gliding());
    ASSERT_TRUE(settled());
    const std::uint64_t at_end = view->scene_paints();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->scene_paints() > at_end; }, 10000));
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    view->viewport()->removeEventFilter(&frames);
    EXPECT_GE(frames.painted, 2);
    EXPECT_EQ(frames.scene_during, frames.scene_before);
    EXPECT_EQ(at_end, frames.scene_during);
    EXPECT_EQ(view->scene_paints(), at_end + 1);
    EXPECT_FALSE(view->sliding());
}

// The pan brings the pile head's label into sight with the loads: where the
// free strip beside the pop-up is narrow, the label ran past the viewport's
// right edge.
TEST(CanvasShiftLabels, ThePileHeadLabelIsShownWholeBesideThePopup) {
    QGraphicsScene scene(-2000, -2000, 4000, 4000);
    scene.addRect(0, 0, 40, 80)->setData(drawing::canvas::DATA_LOAD, QStringLiteral("force"));
    QGraphicsSimpleTextItem* label = scene.addSimpleText(QStringLiteral("Pile head (z = 0)"));
    label->setFlag(QGraphicsItem::ItemIgnoresTransformations, true);
    label->setPos(45, -8);
    label->setData(drawing::canvas::DATA_LOAD_LABEL, true);
    QGraphicsView view(&scene);
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setGeometry(0, 0, 1000, 600);
    view.show();
    // The pop-up covers all but a strip 220 px wide at the right.
    QWidget popup;
    popup.setGeometry(0, 0, 780, 600);
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    const int label_width = static_cast<int>(label->boundingRect().width());
    // Wider than the half strip beside the centred loads, narrower than the strip.
    ASSERT_GT(label_width, 90);
    ASSERT_LT(label_width + 45, 220);
    CanvasShift shift(&view, {.view = [&view] { return &view; },
                              .popup = [&popup] { return &popup; },
                              .load_zone = [] { return std::optional<QRectF>(); },
                              .active = [] { return true; }});
    shift.reveal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shift.gliding(); }, 10000));
    const QRect shown =
        label->deviceTransform(view.viewportTransform()).mapRect(label->boundingRect()).toAlignedRect();
    const QRect vp = view.viewport()->rect();
    EXPECT_TRUE(vp.contains(shown)) << "the label spans x " << shown.left() << " to " << shown.right()
                                    << " in a viewport " << vp.width() << " wide";
}

}  // namespace
}  // namespace kelvara::ui::panels::loading
