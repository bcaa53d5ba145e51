// The main window and its step pop-ups on a real X display with a window
// manager (started by on_desktop.sh): there the dialogs' buttons carry the
// desktop's icons and every pop-up has the manager's title bar, which the
// off-screen platform of the other window tests has neither of. Screens
// are saved to the build folder's screens/ (desktop_*.png).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWindow>
#include <gtest/gtest.h>

#include "support/button_text.h"
#include "support/label_collisions.h"
#include "desktop_events.h"
#include "desktop_framing.h"
#include "x_server.h"

#include "ui/common/dialogs.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/startup.h"
#include "ui/main_window/step_popup.h"

namespace kelvara::ui::main_window {
namespace {

using desktop::example;
using desktop::grab_screen;
using desktop::settle;
using desktop::wait_for;

void save_screen(const QRect& part, const QString& name) {
    grab_screen(part).save(desktop::screens_folder() + QStringLiteral("/desktop_") + name + QStringLiteral(".png"));
}

// The title bar the window manager put above a top-level window.
QRect title_bar(const QWidget& w) {
    const QRect frame = w.frameGeometry();
    return QRect(frame.left(), frame.top(), frame.width(), w.geometry().top() - frame.top());
}

// The pixels of a title bar that stand out from its fill (the title's
// glyphs, the window icon, the buttons): far from the bar's most common
// colour in its row.
int marked_pixels(const QImage& bar) {
    int marked = 0;
    for (int y = 0; y < bar.height(); ++y) {
        std::map<QRgb, int> counts;
        for (int x = 0; x < bar.width(); ++x) ++counts[bar.pixel(x, y)];
        const QRgb fill = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                              return a.second < b.second;
                          })->first;
        for (int x = 0; x < bar.width(); ++x) {
            const QRgb p = bar.pixel(x, y);
            if (std::abs(qGray(p) - qGray(fill)) > 60) ++marked;
        }
    }
    return marked;
}

// The marked pixels of a window's title bar once the window manager has
// painted it: it paints the frame in its own time, which on a loaded machine
// comes well after the window is shown or resized, so two grabs in a row
// must agree on a painted bar.
// The bar is read where the server has it, in its pixels: Qt's, rounded on
// a screen scaled by 1.25, can take in a row of the window's own content.
int painted_title_marks(const QWidget& w) {
    int last = -1;
    int marks = 0;
    wait_for([&] {
        // The part on the screen: a pop-up made wide can pass its side.
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        const std::optional<QRect> bar = desktop::x_title_bar(w);
        marks = bar ? marked_pixels(screen.copy(*bar & screen.rect())) : 0;
        const bool steady = marks > 0 && marks == last;
        last = marks;
        if (!steady) settle(100);
        return steady;
    });
    return marks;
}

// Whether a button's text, and its icon, fit in the room its style leaves
// for its contents.
::testing::AssertionResult shows_whole(const QAbstractButton& b) {
    if (kelvara::testing::shows_its_text(b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << b.text().toStdString() << " needs " << kelvara::testing::button_text_need(b)
                                         << " px, has " << kelvara::testing::button_text_room(b) << " in a button "
                                         << b.width() << " px wide";
}

using OnDesktop = desktop::MainWindowTest<>;

// Every opening of a step's pop-up, the first and the next: the title bar
// shows the whole title, the buttons show their text and icon, and the
// pop-up never comes up smaller than it was.
TEST_F(OnDesktop, StepPopupsShowTheirTitleAndButtonsWholeAtEveryOpening) {
    for (const Step step : {Step::project, Step::options, Step::results}) {
        auto* dialog = dynamic_cast<StepPanelPopup*>(win->step_popups().popup(step));
        ASSERT_NE(dialog, nullptr);
        const std::string title = dialog->windowTitle().toStdString();
        std::vector<int> widths;
        std::vector<int> title_marks;
        for (int opening = 1; opening <= 2; ++opening) {
            win->step_popups().set_active(step);
            ASSERT_TRUE(wait_for([dialog] { return dialog->isVisible() && title_bar(*dialog).height() > 0; }))
                << title;
            desktop::standing_frame(*dialog);
            const std::string where = title + ", opening " + std::to_string(opening);
            save_screen(dialog->frameGeometry(),
                        QStringLiteral("step_%1_opening_%2")
                            .arg(common::step_index(step), 2, 10, QLatin1Char('0'))
                            .arg(opening));
            for (const QAbstractButton* b : dialog->button_box()->buttons()) {
                EXPECT_FALSE(b->icon().isNull()) << where << ": a desktop's buttons carry icons";
                EXPECT_TRUE(shows_whole(*b)) << where;
            }
            widths.push_back(dialog->width());
            title_marks.push_back(painted_title_marks(*dialog));
            if (opening == 2) break;
            dialog->accept_edits();
            ASSERT_TRUE(wait_for([dialog] { return !dialog->isVisible(); })) << where;
            // Reopened once the window manager has taken the old frame down
            // (a window mapped again before that stays without a frame).
            wait_for([dialog] { return desktop::x_frame_down(*dialog); });
        }
        EXPECT_GE(widths[1], widths[0]) << title << ": the second opening is not smaller";
        // The title as shown against the same title bar made wide enough for
        // any title: as many of its pixels stand out, so none was cut.
        dialog->resize(900, dialog->height());
        ASSERT_TRUE(wait_for([dialog] { return dialog->frameGeometry().width() >= 900; })) << title;
        desktop::standing_frame(*dialog);
        const int wide = painted_title_marks(*dialog);
        for (std::size_t i = 0; i < title_marks.size(); ++i) {
            EXPECT_GE(title_marks[i], wide * 97 / 100)
                << title << ", opening " << i + 1 << ": the title bar shows " << title_marks[i]
                << " marked pixels at the pop-up's size, " << wide << " when wide";
        }
        dialog->accept_edits();
        ASSERT_TRUE(wait_for([dialog] { return !dialog->isVisible(); })) << title;
    }
}

// The drawing's box inside the canvas' viewport, clear of its edges.
::testing::AssertionResult whole_model_shown(MainWindow& win) {
    const QRect shown = win.view().canvas()->mapFromScene(win.view().scene().itemsBoundingRect()).boundingRect();
    if (win.view().canvas()->viewport()->rect().adjusted(4, 4, -4, -4).contains(shown)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the drawing is at (" << shown.x() << ", " << shown.y() << "), "
                                         << shown.width() << " x " << shown.height();
}

// Opening one project after another and Fit to View show the whole model.
TEST_F(OnDesktop, OpeningAProjectAndFitToViewShowTheWholeModel) {
    const QRect canvas(win->view().canvas()->mapToGlobal(QPoint(0, 0)), win->view().canvas()->size());
    int n = 0;
    for (const char* name : {"layered_sand_clay.kelv", "soft_clay_pile.kelv"}) {
        ASSERT_TRUE(win->file_actions().open(example(name))) << name;
        wait_for([this] { return static_cast<bool>(whole_model_shown(*win)); });
        save_screen(canvas, QStringLiteral("canvas_opened_%1").arg(++n));
        EXPECT_TRUE(whole_model_shown(*win)) << name;
    }
    win->view().zoom(3.0);
    win->view().canvas()->verticalScrollBar()->setValue(win->view().canvas()->verticalScrollBar()->maximum());
    wait_for([this] { return !whole_model_shown(*win); });
    ASSERT_FALSE(whole_model_shown(*win));
    QAction* fit = nullptr;
    for (QAction* a : win->findChildren<QAction*>()) {
        if (a->text() == QStringLiteral("Fit to View")) fit = a;
    }
    ASSERT_NE(fit, nullptr);
    fit->trigger();
    wait_for([this] { return static_cast<bool>(whole_model_shown(*win)); });
    save_screen(canvas, QStringLiteral("canvas_fitted"));
    EXPECT_TRUE(whole_model_shown(*win));
}

// The canvas' labels stand apart from each other, from the section badges
// and from the origin marker, as the window shows each example: on a
// screen scaled by 2 the drawing is fitted to half as many of Qt's pixels,
// and labels placed by scene units ran into each other.
TEST_F(OnDesktop, TheCanvasLabelsStandApartAtTheWindowsScale) {
    CanvasView& canvas = *win->view().canvas();
    for (const char* name : {"layered_sand_clay.kelv", "soft_clay_pile.kelv", "lrfd_pipe.kelv"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(win->file_actions().open(example(name)));
        wait_for([this] { return static_cast<bool>(whole_model_shown(*win)); });
        const QPointF origin = canvas.mapFromScene(QPointF(0.0, 0.0));
        std::vector<QRectF> marks;
        for (const QRectF& mark : canvas.label_marks()) marks.push_back(mark.translated(origin));
        for (const auto& [a, b] :
             kelvara::testing::label_collisions(win->view().scene(), canvas.zoom_factor(), origin, marks))
            ADD_FAILURE() << a.toStdString() << " touches " << b.toStdString();
    }
}

// Help > About opens centred over the main window, its frame as the X
// server holds it: a message box sizes itself in its own show handler,
// after the keeper has centred it for the size it had before. The first
// dialog of a session is centred for a frame guessed before the window
// manager has framed any, so the second opening is the one judged.
TEST_F(OnDesktop, AboutOpensCentredOverTheWindow) {
    QAction* entry = nullptr;
    for (QAction* a : win->findChildren<QAction*>()) {
        if (a->text().remove(QLatin1Char('&')) == QStringLiteral("About")) entry = a;
    }
    ASSERT_NE(entry, nullptr) << "Help has no About";
    desktop::FramingHost host;
    std::optional<QRect> about;
    host.inside = [&about](QDialog& d) { about = desktop::x_frame(d); };
    const common::ScopedDialogHost scoped(host);
    for (int opening = 1; opening <= 2; ++opening) {
        about.reset();
        entry->trigger();
        ASSERT_TRUE(about.has_value()) << "About was not framed";
    }
    const std::optional<QRect> main = desktop::x_frame(*win);
    ASSERT_TRUE(main.has_value());
    const QPoint off = about->center() - main->center();
    // Whole pixels, and an odd size, put the middle a pixel or two of Qt's
    // off, which are more of the server's on a scaled screen.
    const int near = static_cast<int>(std::ceil(2 * QGuiApplication::primaryScreen()->devicePixelRatio()));
    for (const int along : {off.x(), off.y()}) {
        EXPECT_LE(std::abs(along), near) << "About's frame at (" << about->x() << ", " << about->y() << "), "
                                      << about->width() << " x " << about->height() << ", over a window of "
                                      << main->width() << " x " << main->height();
    }
}

// The Results / Graphics pop-up that the run of an example opens; none
// where the run gave no results.
QDialog* results_popup_of_a_run(MainWindow& win) {
    if (!win.file_actions().open(example("layered_sand_clay.kelv"))) return nullptr;
    desktop::standing_frame(win);
    run_analysis(win);
    if (!wait_for([&win] { return win.document().has_results(); }, 120000)) return nullptr;
    return win.step_popups().popup(Step::results);
}

// The Results / Graphics pop-up a run opens is sized for its results as
// the sidebar's is, on the free area, and keeps its frame once framed
// (under Fluxbox at 1.25 it came up as tall as the screen, at its top).
TEST_F(OnDesktop, TheResultsPopupARunOpensIsSizedForItsContentAndStaysOnScreen) {
    desktop::FramingHost host;
    const common::ScopedDialogHost scoped(host);
    QDialog* popup = results_popup_of_a_run(*win);
    ASSERT_NE(popup, nullptr) << "the run opened no results";
    // Framed on the free area and standing still there (two looks agree):
    // while it opens the manager places it in its own time and the keeper
    // brings it back, so a frame seen on the way is no verdict; one never
    // on the area is.
    const QRect area = desktop::x_free_area();
    std::optional<QRect> framed;
    const bool placed = wait_for([popup, &framed, &area] {
        const std::optional<QRect> now = popup->isVisible() ? desktop::x_frame(*popup) : std::nullopt;
        const bool still = now && framed && *now == *framed && area.contains(*now);
        framed = now;
        if (!still) settle(150);
        return still;
    });
    ASSERT_TRUE(framed.has_value()) << "the pop-up was never framed";
    ASSERT_TRUE(placed) << desktop::frame_beside_free_area("opened by the run", *framed, area);
    // Left alone once the keeper no longer watches its opening, it stays
    // so: time passes on purpose for a late move to show.
    wait_for([popup] { return !desktop::keeper_watches(*popup); });
    settle(1000);
    const std::optional<QRect> later = desktop::x_frame(*popup);
    ASSERT_TRUE(later.has_value());
    EXPECT_EQ(*later, *framed) << desktop::frame_beside_free_area("later", *later, area);
}

// The Results / Graphics pop-up a run opens, once framed and left alone,
// put elsewhere by the window manager: asked past the pop-up's own widget,
// the pop-up learns of the place only from the manager's answer, as it does
// of a late answer to an earlier request on a busy machine, or of a
// person's drag. With the title bar above the screen it is brought back
// onto it; partly past the right, where a person may have dragged it, it
// stays.
TEST_F(OnDesktop, TheResultsPopupOfARunPlacedLateWithItsTitleBarAboveTheScreenComesBack) {
    desktop::FramingHost host;
    const common::ScopedDialogHost scoped(host);
    QDialog* popup = results_popup_of_a_run(*win);
    ASSERT_NE(popup, nullptr) << "the run opened no results";
    ASSERT_TRUE(wait_for([popup] { return popup->isVisible() && desktop::x_frame(*popup).has_value(); }));
    // The place is asked in Qt's pixels and the frame read in the server's.
    const QRect qt_area = desktop::free_area();
    const QRect area = desktop::x_free_area();
    struct Case {
        const char* what;
        int frame_x;
        int frame_y;
        bool brought_back;
    };
    const Case cases[] = {
        {"title bar above the screen", qt_area.left() + 40, qt_area.top() - 20, true},
        {"partly past the right", qt_area.right() - 300, qt_area.top() + 40, false},
    };
    for (const Case& c : cases) {
        // Once the keeper no longer watches the opening pop-up's placements.
        wait_for([popup] { return !desktop::keeper_watches(*popup); });
        popup->windowHandle()->setFramePosition(QPoint(c.frame_x, c.frame_y));
        const QPoint at = desktop::to_server(QPoint(c.frame_x, c.frame_y));
        std::optional<QRect> frame;
        const auto placed = [&] {
            frame = desktop::x_frame(*popup);
            if (!frame) return false;
            return c.brought_back ? area.contains(*frame) : frame->topLeft() == at;
        };
        EXPECT_TRUE(wait_for(placed, 10000))
            << desktop::frame_beside_free_area(c.what, frame.value_or(QRect()), area);
        // Where it ends up, once the manager and the program are done: time
        // passes on purpose for a later move to show.
        settle(1500);
        frame = desktop::x_frame(*popup);
        ASSERT_TRUE(frame.has_value()) << c.what;
        if (c.brought_back) {
            EXPECT_TRUE(area.contains(*frame)) << desktop::frame_beside_free_area(c.what, *frame, area);
        } else {
            EXPECT_EQ(frame->topLeft(), at) << desktop::frame_beside_free_area(c.what, *frame, area);
        }
    }
}

}  // namespace
}  // namespace kelvara::ui::main_window

int main(int argc, char** argv) { return kelvara::ui::main_window::desktop::run_desktop_tests(argc, argv); }
