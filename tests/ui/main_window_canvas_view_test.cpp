// The window's canvas as a view: zoom and pan move the view and never the
// drawing, the rulers follow the drawing shown, a drawing that breaks off
// says so, and File ▸ Export PNG… pictures the scene.
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>

#include <QApplication>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "api/history/command_history.h"
#include "documents_test_host.h"
#include "drawing/canvas/schematic.h"
#include "support/temp_dir.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/png_export.h"
#include "ui_test_support.h"

namespace kelvara::ui::main_window {
namespace {

namespace history = api::command_history;
using testing_support::DocumentsFixture;

QString main_window_canvas_view_example(const char* name) {
    return QDir::cleanPath(QStringLiteral(KELVARA_RESOURCES "/../examples/") + QString::fromLatin1(name));
}

// Runs the queue several times, as one handled event may post the next. The tests call it before
// they take counts that a late draw would upset.
void main_window_canvas_view_settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Sends one wheel turn straight to the viewport, the widget of a scroll area that receives pointer
// events. A dy of 120 is one notch of a common wheel, and its sign gives the direction. sendEvent
// returns after the event is handled, so the event can live on the stack.
void wheel(CanvasView& view, QPointF at, int dy) {
    QWheelEvent ev(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &ev);
}

// The button is the one that changed and held is the state after the event. A press therefore
// names the left button in both, a move has no button but the left one held, and a release has
// nothing held.
void mouse(CanvasView& view, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent ev(type, at, view.viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &ev);
}

TEST(CanvasNavigation, WheelZoomAndPanNeverRebuildTheScene) {
    kelvara::testing::TempDir settings_dir;
    test::ScopedEnv settings{"KELVARA_SETTINGS_DIR", settings_dir.str().c_str()};
    test::RecordingHost host;
    common::ScopedDialogHost scoped{host};
    // Shared, because the drawing hook is moved into the window with the parts while the test goes
    // on reading the same count.
    auto rebuilds = std::make_shared<int>(0);
    WindowParts parts;
    parts.drawings.model_2d = [rebuilds](QGraphicsScene& scene, const drawing::canvas::DrawInput& in) {
        ++*rebuilds;
        // The real drawing is still made, so there are items to count and a scene large enough to
        // zoom and pan.
        return drawing::canvas::draw_schematic(scene, in);
    };
    MainWindow win(std::move(parts));
    win.resize(1200, 800);
    win.show();
    ASSERT_TRUE(win.file_actions().open(main_window_canvas_view_example("soft_clay_pile.kelv")));
    win.step_popups().set_active(Step::geometry, false);
    main_window_canvas_view_settle();
    // The hook must have run before its count can serve as a baseline. Otherwise an unused hook
    // would also show no rebuilds.
    ASSERT_GT(*rebuilds, 0);
    const int drawn = *rebuilds;
    const qsizetype items = win.view().scene().items().size();
    CanvasView& view = *win.view().canvas();
    const double before = view.zoom_factor();
    for (int i = 0; i < 4; ++i) wheel(view, QPointF(400, 300), 120);
    wheel(view, QPointF(400, 300), -120);
    // Read after the wheel turns, since zooming moves the scroll bars too. What changes from here
    // on is the pan's doing.
    const QPoint scroll(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
    mouse(view, QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton, Qt::LeftButton);
    // Ten small moves, from (307, 305) to (370, 350), with the release at the last point, as a
    // real drag arrives.
    for (int i = 1; i <= 10; ++i) mouse(view, QEvent::MouseMove, QPointF(300 + 7 * i, 300 + 5 * i), Qt::NoButton, Qt::LeftButton);
    mouse(view, QEvent::MouseButtonRelease, {370, 350}, Qt::LeftButton, Qt::NoButton);
    main_window_canvas_view_settle();
    // Four notches in and one out leave three, each a factor of 1.18, so the scale grows by about
    // 1.643.
    EXPECT_NEAR(view.zoom_factor(), before * std::pow(1.18, 3), 1e-9);
    EXPECT_NE(QPoint(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value()), scroll);
    EXPECT_EQ(*rebuilds, drawn) << "zoom and pan redrew the model";
    EXPECT_EQ(win.view().scene().items().size(), items);
}

TEST(CanvasRulersInTheWindow, TheModelDrawingShowsTheRulersAndThe3DViewDoesNot) {
    kelvara::testing::TempDir settings_dir;
    test::ScopedEnv settings{"KELVARA_SETTINGS_DIR", settings_dir.str().c_str()};
    test::RecordingHost host;
    common::ScopedDialogHost scoped{host};
    MainWindow win;
    ASSERT_TRUE(win.file_actions().open(main_window_canvas_view_example("soft_clay_pile.kelv")));
    win.step_popups().set_active(Step::geometry, false);
    win.view().draw();
    // The range comes from the project just opened, so a change to that example's geometry changes
    // these numbers.
    EXPECT_EQ(win.view().canvas()->elev_ruler(), (drawing::canvas::ElevationRuler{0.0, 12.0}));
    EXPECT_EQ(win.view().canvas()->ruler_unit, QStringLiteral("m"));
    // No draw() follows the switch: set_3d itself must bring the rulers and the 3D flag up to
    // date, here and on the way back.
    win.view().set_3d(true);
    EXPECT_FALSE(win.view().canvas()->elev_ruler().has_value());
    EXPECT_TRUE(win.view().canvas()->model_3d);
    win.view().set_3d(false);
    EXPECT_TRUE(win.view().canvas()->elev_ruler().has_value());
    EXPECT_FALSE(win.view().canvas()->model_3d);
}

TEST(CanvasIncompleteDrawing, ADrawingThatBreaksOffSaysSoOnTheCanvasUntilOneIsWhole) {
    auto mode = std::make_shared<int>(0);
    WindowParts parts;
    // Stands in for the 2D drawing with three outcomes, chosen by mode: 0 is whole, 1 reports a
    // problem in its output, and 2 throws. The mode is shared so that the test can change it after
    // the hook has gone into the window.
    parts.drawings.model_2d = [mode](QGraphicsScene& scene, const drawing::canvas::DrawInput&) {
        scene.clear();
        scene.addRect(0, 0, 50, 200);
        // Thrown after the rectangle is added, so the scene holds part of a drawing when the error
        // reaches the view.
        if (*mode == 2) throw std::runtime_error("the layers broke");
        drawing::canvas::DrawOutput out;
        if (*mode == 1) {
            out.complete = false;
            out.problem = QStringLiteral("The 2D model drawing is incomplete: a layer broke");
        }
        return out;
    };
    MainWindow win(std::move(parts));
    win.step_popups().set_active(Step::geometry, false);
    win.view().draw();
    EXPECT_TRUE(win.view().canvas()->drawing_note().isEmpty());
    *mode = 1;
    // A problem the drawing reports itself is shown word for word.
    win.view().draw();
    EXPECT_EQ(win.view().canvas()->drawing_note(), QStringLiteral("The 2D model drawing is incomplete: a layer broke"));
    *mode = 2;
    // The exception must not leave draw(). Its text is shown after a general opening, as it does
    // not say by itself that the drawing is incomplete.
    win.view().draw();
    EXPECT_EQ(win.view().canvas()->drawing_note(), QStringLiteral("The drawing is incomplete: the layers broke"));
    *mode = 0;
    // The next whole drawing takes the note away without any other call.
    win.view().draw();
    EXPECT_TRUE(win.view().canvas()->drawing_note().isEmpty());
}

// ---- Export PNG ------------------------------------------------------------------

TEST(PngExportRules, ThePictureSizeIsTwoPixelsAUnitCutAndCapped) {
    // The margins add 40 to the width and 60 to the height before doubling: 100 x 50 gives 280 x
    // 220. Fractions are cut, not rounded: 2 x 140.7 = 281.4 gives 281, and 2 x 110.49 = 220.98
    // gives 220. Where the bounds start makes no difference.
    const struct {
        QRectF bounds;
        QSize size;
    } cases[] = {
        {QRectF(0, 0, 100, 50), QSize(280, 220)},
        {QRectF(0, 0, 100.7, 50), QSize(281, 220)},
        {QRectF(-3, 7, 100.7, 50.49), QSize(281, 220)},
    };
    for (const auto& c : cases) EXPECT_EQ(png_image_size(png_picture_rect(c.bounds)), c.size) << c.bounds.width();
    // A water table five kilometres down: a picture of some megabytes, with
    // the drawing's proportions, not one of gigabytes.
    const QRectF deep = png_picture_rect(QRectF(0, 0, 400, 60000));
    // Uncapped this would be 880 x 120120, over a hundred million pixels. The side and the pixel
    // total are limited separately, so both are checked.
    const QSize capped = png_image_size(deep);
    EXPECT_LE(capped.height(), static_cast<int>(PNG_MAX_SIDE));
    EXPECT_LE(static_cast<double>(capped.width()) * capped.height(), PNG_MAX_PIXELS);
    EXPECT_GE(capped.width(), 100);
    // A thousand kilometres down: still a picture, one pixel across.
    const QSize far = png_image_size(png_picture_rect(QRectF(0, 0, 400, 1.2e7)));
    // With margins the drawing is 440 by 12000060. At a height of 16384 its width would come to
    // about 0.6 pixels, so it is held at one.
    EXPECT_EQ(far.width(), 1);
    EXPECT_GE(far.height(), 16383);
    EXPECT_LE(far.height(), 16384);
    // Whole pixels cannot keep the proportions exactly, hence the allowance of one percent.
    EXPECT_NEAR(static_cast<double>(capped.height()) / capped.width(), deep.height() / deep.width(),
                deep.height() / deep.width() * 0.01);
    // Nothing a picture can be made of.
    for (const QRectF& r : {QRectF(0, 0, 0.2, 0.2), QRectF(0, 0, std::numeric_limits<double>::infinity(), 5),
                            QRectF(0, 0, 0, 5)})
        EXPECT_TRUE(png_image_size(r).isEmpty()) << r.width();
}

// The tests put the answers to the coming dialogs into the host, call export_png, and then look at
// the file, the status line, the dialogs shown and the command history.
class PngExportTest : public DocumentsFixture {
protected:
    // The history once the window's records before now are written: an
    // edit's are written by the history's worker, those behind it after.
    std::size_t entry_count() const {
        win->document().history().settle();
        return history::read().records.size();
    }
    // Needs at least one record, as back() on an empty list is undefined. The map is returned by
    // value because the records read here are gone when the function ends.
    core::Map last_entry() const {
        win->document().history().settle();
        return history::read().records.back().as_map();
    }
    // Leaves the window at the Geometry step, which is why the commands recorded after it carry
    // view=model2d.
    void open_example() {
        ASSERT_TRUE(win->file_actions().open(main_window_canvas_view_example("soft_clay_pile.kelv")));
        win->step_popups().set_active(Step::geometry, false);
    }
};

TEST_F(PngExportTest, AnExampleIsPicturedAtTheSizeOfItsDrawingAndRecordedAsItsCommand) {
    open_example();
    win->view().canvas()->zoom_by(3.7);  // the view's zoom is not the picture's
    const QRectF bounds = win->view().scene().itemsBoundingRect();
    const std::size_t before = entry_count();
    // The answer has no extension, and the export adds ".png" to it.
    host.file_answers = {in_dir("plan")};
    export_png(*win);
    const QString path = in_dir("plan.png");
    ASSERT_TRUE(QFileInfo(path).isFile()) << host.titles().join(", ").toStdString();
    ASSERT_EQ(host.file_dialogs.size(), 1u);
    EXPECT_EQ(host.file_dialogs[0].title, QStringLiteral("Export PNG"));
    EXPECT_EQ(host.file_dialogs[0].filters, QStringList{QStringLiteral("PNG image (*.png)")});
    const QImage image(path);
    // The same sum as in the size rules, taken from the scene's own bounds, so the test holds when
    // the example's drawing changes.
    EXPECT_EQ(image.width(), static_cast<int>(std::trunc(2 * (bounds.width() + 40))));
    EXPECT_EQ(image.height(), static_cast<int>(std::trunc(2 * (bounds.height() + 60))));
    // Its corner is the canvas colour: no ruler, no grid.
    EXPECT_EQ(image.pixelColor(1, 1), QColor(0xFD, 0xFD, 0xFD));
    EXPECT_EQ(status(), QStringLiteral("Exported PNG: ") + path);
    // Exactly one record for one export. The count settles the history first, so a record still
    // being written is included.
    ASSERT_EQ(entry_count(), before + 1);
    EXPECT_EQ(last_entry().at("cmd").as_text(), ("export \"" + path + "\" view=model2d").toStdString());
    EXPECT_EQ(last_entry().at("out").as_text(), "Picture of model2d.");
    EXPECT_TRUE(last_entry().at("ok").as_bool());

    // At the Results step the command has no view and says what it pictured.
    win->step_popups().set_active(Step::results, false);
    // An extension in capitals counts as one: the file keeps this name and gets no second ".png".
    host.file_answers = {in_dir("chart.PNG")};
    export_png(*win);
    EXPECT_TRUE(QFileInfo(in_dir("chart.PNG")).isFile());
    EXPECT_EQ(last_entry().at("cmd").as_text(), ("export \"" + in_dir("chart.PNG") + "\"").toStdString());
    EXPECT_EQ(last_entry().at("out").as_text(), "Picture of the results canvas as shown.");
}

TEST_F(PngExportTest, NothingToPictureCancelAndRefusalWriteAndRecordNothing) {
    // A blank project draws nothing.
    win->file_actions().new_project();
    // With no items left the scene has no bounds to picture, whatever the blank project may have
    // drawn.
    win->view().scene().clear();
    const std::size_t before = entry_count();
    export_png(*win);
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0].text, QStringLiteral("Nothing to export yet."));
    // The message comes in place of the file dialog, so the user is not asked for a name in vain.
    EXPECT_TRUE(host.file_dialogs.empty());

    open_example();
    host.asked.clear();
    const std::size_t opened = entry_count();
    // An empty name is how a Qt file dialog reports that it was cancelled.
    host.file_answers = {QString()};  // cancelled
    export_png(*win);
    const std::string old_bytes = "an earlier picture";
    write_file("plan.png", old_bytes);
    host.file_answers = {in_dir("plan")};
    // The question concerns plan.png although the answer was "plan", so the extension has to be
    // added before the check for an existing file.
    host.answers = {QMessageBox::No};  // plan.png exists: not replaced
    export_png(*win);
    EXPECT_EQ(read_bytes(in_dir("plan.png")), old_bytes);
    // Compared with the count after opening, so whatever the opening itself recorded does not
    // matter.
    EXPECT_EQ(entry_count(), opened);
    EXPECT_GE(opened, before);
}

TEST_F(PngExportTest, ANameWithQuotesIsRecordedAsTheCommandThatWritesIt) {
    open_example();
    // Both kinds of quote are spelled as touching runs.
    const QString odd = in_dir("it\"s 'odd'.png");
    // With a path given, no file dialog is needed, and no answer is queued for one.
    export_png(*win, odd);
    EXPECT_TRUE(QFileInfo(odd).isFile());
    const std::string path = odd.toStdString();
    // The text before the first single quote goes into single quotes, and the rest into double
    // quotes. The name thus ends as it"s followed by 'odd'.png, each run free of the quote that
    // encloses it, with no space between the runs.
    const std::size_t cut = path.find('\'');
    EXPECT_EQ(last_entry().at("cmd").as_text(),
              "export '" + path.substr(0, cut) + "'\"" + path.substr(cut) + "\" view=model2d");
    // One quote kind is spelled by the other.
    const QString quoted = in_dir("it\"s.png");
    export_png(*win, quoted);
    EXPECT_TRUE(QFileInfo(quoted).isFile());
    // With no single quote in the name, one run in single quotes holds all of it.
    EXPECT_EQ(last_entry().at("cmd").as_text(), ("export '" + quoted + "' view=model2d").toStdString());
}

TEST_F(PngExportTest, ADrawingNoPictureCanHoldIsAnErrorAndNeverAnEmptyFile) {
    open_example();
    // A water table far below the tip: the picture is made, smaller.
    win->document().project_for_change().water_table_depth = 1.0e6;
    // The export pictures the scene, not the project, so the changed depth must be drawn first.
    win->view().draw();
    host.file_answers = {in_dir("deep.png")};
    export_png(*win);
    ASSERT_TRUE(QFileInfo(in_dir("deep.png")).isFile()) << host.titles().join(", ").toStdString();
    const QImage deep(in_dir("deep.png"));
    EXPECT_LE(static_cast<double>(deep.width()) * deep.height(), PNG_MAX_PIXELS);
    // A drawing wider than any number gives no image at all: a warning, and
    // no file.
    win->view().scene().clear();
    // The two rectangles span about 3.4e308, more than a double can hold, so the width of their
    // bounds overflows to infinity. No draw() may follow, as it would replace them with the model.
    win->view().scene().addRect(0, 0, 1.7e308, 10, Qt::NoPen);
    win->view().scene().addRect(-1.7e308, 0, 10, 10, Qt::NoPen);
    // Taken after the deep picture was exported, so that its record is not mistaken for one of the
    // failed export.
    const std::size_t before = entry_count();
    host.asked.clear();
    host.file_answers = {in_dir("line.png")};
    export_png(*win);
    EXPECT_FALSE(QFileInfo::exists(in_dir("line.png")));
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0].text, QStringLiteral("Could not save image:\n") + in_dir("line.png"));
    EXPECT_EQ(entry_count(), before);
}

// A soil name of characters no font has (of the supplementary private
// use plane, which no font set draws) is drawn as boxes: the picture is
// saved and recorded, and a warning names the boxes, as the PDF's does.
TEST_F(PngExportTest, TheCharactersDrawnAsBoxesAreNamedAfterTheSave) {
    open_example();
    // The at() call throws if the example has no soil, so a changed example cannot turn this into
    // a write out of range.
    win->document().project_for_change().soils.at(0).name = "Clay 󰀁󰀂";
    win->view().draw();
    // Cleared so that the count below covers this export alone.
    host.asked.clear();
    host.file_answers = {in_dir("boxes.png")};
    export_png(*win);
    EXPECT_TRUE(QFileInfo(in_dir("boxes.png")).isFile());
    // The boxes do not make the export fail: the status still reports the saved file, and the
    // warning comes in addition.
    EXPECT_EQ(status(), QStringLiteral("Exported PNG: ") + in_dir("boxes.png"));
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0].title, QStringLiteral("Export PNG"));
    // Each character is listed once, as itself and then as its code point, in the order of the
    // name.
    EXPECT_EQ(host.asked[0].text, QString::fromUtf8("Warning: no font on this machine has these characters, which "
                                                    "the picture shows as empty boxes: \U000F0001 (U+F0001), "
                                                    "\U000F0002 (U+F0002)."));
    // A name the fonts have says nothing.
    win->document().project_for_change().soils.at(0).name = "Clay";
    win->view().draw();
    host.asked.clear();
    host.file_answers = {in_dir("plain.png")};
    export_png(*win);
    EXPECT_TRUE(QFileInfo(in_dir("plain.png")).isFile());
    EXPECT_TRUE(host.asked.empty()) << host.titles().join(", ").toStdString();
}

// A name with characters no document may hold (U+FFFE, U+FFFF, a control
// character): the warning after the save names the word, as the other
// exports do, and none of them as an empty box.
TEST_F(PngExportTest, CharactersNoDocumentMayHoldAreNamedAfterTheSave) {
    open_example();
    win->document().project_for_change().soils.at(0).name = "Clay\uFFFEx\uFFFFy\x01z";
    win->view().draw();
    host.asked.clear();
    host.file_answers = {in_dir("odd.png")};
    export_png(*win);
    EXPECT_TRUE(QFileInfo(in_dir("odd.png")).isFile());
    ASSERT_EQ(host.asked.size(), 1u) << host.titles().join(", ").toStdString();
    // The whole name is quoted with each such character spelled as its code point, so the user can
    // find the word although the characters cannot be seen.
    EXPECT_EQ(host.asked[0].text, QString::fromUtf8("Warning: the picture does not show characters no document may "
                                                    "hold (NUL and the other control characters, unpaired surrogates, U+FFFE and U+FFFF) "
                                                    "in \"Clay<U+FFFE>x<U+FFFF>y<U+0001>z\"."));
}

TEST_F(PngExportTest, AFailedWriteSaysWhyAndLeavesTheEarlierFile) {
    open_example();
    write_file("kept.png", "earlier");
    // Set up after the earlier file is written, as that write needs a working flush. It stays in
    // force to the end of the test.
    test::ScopedFailingFlush failing(EIO);
    host.file_answers = {in_dir("kept.png")};
    export_png(*win);
    // The failure comes while the new picture is being written, so the earlier file must not have
    // been opened for overwriting by then.
    EXPECT_EQ(read_bytes(in_dir("kept.png")), "earlier");
    // An assertion, because back() below needs at least one message.
    ASSERT_FALSE(host.asked.empty());
    EXPECT_EQ(host.asked.back().title, QStringLiteral("Export PNG"));
    // The wording depends on the system's error text, so the test asks just that there is some.
    EXPECT_FALSE(host.asked.back().text.isEmpty());
}

}  // namespace
}  // namespace kelvara::ui::main_window
