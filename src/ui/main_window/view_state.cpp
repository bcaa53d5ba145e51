// The floating 2D/3D switch is a child of the canvas in no layout, so it
// never takes room from the drawing; it goes back to the canvas' top right
// corner on every resize.
#include "ui/main_window/view_state.h"

#include <exception>
#include <utility>
#include <string>

#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>

#include "core/base/log.h"
#include "drawing/canvas/materials.h"
#include "ui/accessibility/default_button.h"
#include "ui/canvas/drawing_snapshot.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/frame_texts.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/base/step_panel.h"
#include "ui/panels/sections/sections_panel.h"

namespace kelvara::ui::main_window {

namespace {

// The zero-delay timer that gathers the camera turns of one event-loop turn
// into one redraw: a drag reports every pointer move, and drawing the whole
// 3D model for each would lag behind the pointer.
constexpr const char* CAMERA_REDRAW = "CameraRedraw";

}  // namespace

ViewState::ViewState(MainWindow& win, const ModelDrawings& drawings) : win_(win), drawings_(drawings) {}

ViewState::~ViewState() = default;

void ViewState::build(FrameWidgets& frame) {
    scene_ = std::make_unique<QGraphicsScene>();
    canvas_ = new CanvasView(scene_.get());
    QObject::connect(&win_.document(), &document::ProjectDocument::results_changed, canvas_,
                     [this] { ++results_changes_; });
    canvas_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    canvas_->setMinimumSize(320, 200);
    showing_3d_ = false;
    camera_ = Camera3d{CAMERA_YAW0, CAMERA_PITCH0};
    build_switch(frame);
}

void ViewState::build_switch(FrameWidgets& frame) {
    auto* box = new QFrame(canvas_);
    box->setObjectName(QStringLiteral("KotakDimensi"));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(2);

    auto* group = new QButtonGroup(&win_);
    group->setExclusive(true);
    struct Choice {
        int id;
        const char* text;
        const char* tip;
    };
    const Choice choices[] = {
        {0, "2D", "Plan/section view (2D)"},
        {1, "3D", "3D view — drag the MIDDLE mouse button to rotate"},
    };
    frame.view_switch_buttons.clear();
    for (const Choice& c : choices) {
        auto* button = new QPushButton(QString::fromUtf8(c.text), box);
        button->setObjectName(QStringLiteral("SegButton"));
        button->setCheckable(true);
        button->setChecked(c.id == 0);
        button->setFixedSize(30, 21);
        // The application sheet gives every push button a minimum width and
        // height of its own, which would win over the fixed size once the
        // sheet polishes the button; the button's own sheet keeps it 30 × 21
        // (content plus the 1 px 4 px padding the switch's buttons have).
        button->setStyleSheet(QStringLiteral(
            "padding: 1px 4px; min-width: 22px; max-width: 22px; min-height: 19px; max-height: 19px;"));
        button->setToolTip(QString::fromUtf8(c.tip));
        layout->addWidget(button);
        group->addButton(button, c.id);
        frame.view_switch_buttons.push_back(button);
    }
    // The state change, not the click: a screen reader's toggle action
    // checks a button without clicking it.
    QObject::connect(group, &QButtonGroup::idToggled, &win_, [this](int id, bool on) {
        if (on) set_3d(id != 0);
    });
    // The box floats over the canvas, outside its viewport, where a scroll
    // area's accessible children would never list it.
    canvas_->setProperty(accessibility::OVERLAY_CHILDREN_PROPERTY, true);

    auto* redraw = new QTimer(&win_);
    redraw->setObjectName(QString::fromLatin1(CAMERA_REDRAW));
    redraw->setSingleShot(true);
    redraw->setInterval(0);
    QObject::connect(redraw, &QTimer::timeout, &win_, [this] { draw(); });

    box->adjustSize();
    frame.view_switch = box;
    box->raise();
    place_switch();
}

void ViewState::place_switch() {
    QWidget* box = win_.frame().view_switch;
    if (box == nullptr || canvas_ == nullptr) {
        return;
    }
    box->adjustSize();
    box->move(switch_box_position(canvas_->width(), box->width()));
    box->raise();
}

void ViewState::set_3d(bool on) {
    if (on == showing_3d_) {
        return;
    }
    showing_3d_ = on;
    fit_pending_ = true;
    draw();
    win_.status_bar().set_message(on ? QStringLiteral("3D view") : QStringLiteral("2D view"));
}

void ViewState::rotate_3d(double dx, double dy) {
    if (!showing_3d_) {
        return;
    }
    const CameraAngles turned = turn_camera({camera_.yaw, camera_.pitch}, dx, dy);
    camera_.yaw = turned.yaw;
    camera_.pitch = turned.pitch;
    auto* redraw = win_.findChild<QTimer*>(QString::fromLatin1(CAMERA_REDRAW), Qt::FindDirectChildrenOnly);
    if (redraw == nullptr) {
        draw();
    } else if (!redraw->isActive()) {
        redraw->start();
    }
}

void ViewState::draw() {
    draw_picture();
    hand_over_scene_changes();
}

void ViewState::hand_over_scene_changes() {
    // The scene tells its views of the new drawing in a call posted for
    // the next turn: a paint made meanwhile (the one a button makes of
    // the window as a key presses it) shows the new drawing already, and
    // the notice would paint the canvas a second time, on thousands of
    // layers many frames' worth each. The views take it now.
    QCoreApplication::sendPostedEvents(scene_.get(), QEvent::MetaCall);
}

void ViewState::draw_result_kinds() {
    if (!draw_diagram_only()) draw();
}

bool ViewState::draw_diagram_only() {
    const std::optional<ModelPicture> now = model_picture(win_.step_popups().current_step());
    // The choice is the one change of the results since the drawing: any
    // other (a run, results taken back) draws the picture whole.
    if (!shown_ || !now || fit_pending_ || !drawings_.model_2d_kinds || now->changes != shown_->changes ||
        now->loading != shown_->loading || now->results != shown_->results + 1)
        return false;
    std::optional<drawing::canvas::DrawOutput> out;
    try {
        out = drawings_.model_2d_kinds(*scene_, drawing_input());
    } catch (...) {
        return false;  // drawn whole, which says what failed
    }
    if (!out) return false;
    ++diagram_draws_;
    apply_diagram(*out);
    shown_->results = now->results;
    hand_over_scene_changes();
    return true;
}

void ViewState::draw_picture() {
    ++draws_;
    shown_.reset();
    canvas_->model_3d = showing_3d_;
    // A drawing that breaks off says so on the canvas, so that what it drew
    // before does not pass for the whole picture.
    const auto broke_off = [this](const QString& reason) {
        canvas_->set_drawing_note(reason.isEmpty() ? QStringLiteral("The drawing is incomplete.")
                                                   : QStringLiteral("The drawing is incomplete: ") + reason);
        canvas_->take_in_drawing();
    };
    if (showing_3d_) {
        canvas_->set_scene_source({});
        try {
            draw_model_3d();
        } catch (const std::exception& e) {
            core::log::get("kelvara.ui.main_window")->error("draw() mode 3D gagal\n{}", e.what());
            broke_off(QString::fromUtf8(e.what()));
        } catch (...) {
            core::log::get("kelvara.ui.main_window")->error("draw() mode 3D gagal");
            broke_off({});
        }
        return;
    }
    const Step step = win_.step_popups().current_step();
    const std::string_view key = step_row(step).key;
    canvas_->set_scene_source({});
    try {
        panels::StepPanel& shown = win_.panel(step);
        if (shown.has_drawing()) {
            apply_drawing(shown.draw(*scene_, drawing_input()));
        } else {
            draw_model_2d();
        }
        canvas_->set_scene_source(scene_source(shown, step));
        shown_ = model_picture(step);
    } catch (const std::exception& e) {
        core::log::get("kelvara.ui.main_window")->error("draw() panel '{}' gagal\n{}", key, e.what());
        broke_off(QString::fromUtf8(e.what()));
    } catch (...) {
        core::log::get("kelvara.ui.main_window")->error("draw() panel '{}' gagal", key);
        broke_off({});
    }
}

void ViewState::draw_step() {
    const Step step = win_.step_popups().current_step();
    if (!shown_ || fit_pending_ || model_picture(step) != shown_) {
        draw();
        return;
    }
    // The same picture: only the zoom preview's source follows the step.
    canvas_->set_scene_source(scene_source(std::as_const(win_).panel(step), step));
}

canvas::ZoomPreview::SceneSource ViewState::scene_source(const panels::StepPanel& shown, Step step) {
    // Only the model drawing is a pure function of the window's inputs
    // (the Results step draws it too); a step's own drawing reads its
    // panel, so its crisp picture is painted here after a wheel burst.
    if (shown.has_drawing() && step != Step::results) return {};
    return [this] { return canvas::drawing_snapshot(drawings_.model_2d, drawing_input()); };
}

std::optional<ViewState::ModelPicture> ViewState::model_picture(Step step) const {
    if (showing_3d_ || !std::as_const(win_).panel(step).draws_the_model()) return std::nullopt;
    return ModelPicture{win_.document().changes(), results_changes_,
                        drawing::canvas::is_load_step(common::step_index(step))};
}

void ViewState::zoom(double factor) { canvas_->zoom_by(factor); }

drawing::canvas::DrawInput ViewState::drawing_input() const {
    const document::ProjectDocument& doc = win_.document();
    drawing::canvas::DrawInput in;
    in.project = &doc.project();
    in.results = doc.load_cases();
    in.result_kinds = doc.results().kinds.value_or(std::vector<std::string>{});
    in.step = common::step_index(win_.step_popups().current_step());
    in.px_per_m = CanvasView::PX_PER_M;
    in.camera = {camera_.yaw, camera_.pitch};
    return in;
}

void ViewState::draw_model_2d() { apply_drawing(drawings_.model_2d(*scene_, drawing_input())); }

void ViewState::draw_model_3d() { apply_drawing(drawings_.model_3d(*scene_, drawing_input())); }

void ViewState::apply_drawing(const drawing::canvas::DrawOutput& out) {
    // The labels are spaced once, for the view as the drawing leaves it.
    const CanvasView::SpacingHold spacing(*canvas_);
    for (const auto& [item, index] : out.section_items) mark_section_item(*item, index);
    canvas_->set_ruler(out.elevation_ruler);
    // A drawing that failed part-way says so over what it drew; the failure
    // itself is in the log.
    canvas_->set_drawing_note(out.complete ? QString() : out.problem);
    if (out.fit && out.fit->set_scene_rect) {
        canvas_->set_room(out.fit->rect);
    } else {
        canvas_->take_in_drawing();
    }
    if (out.fit && fit_pending_) {
        fit_pending_ = false;
        if (!out.fit->rect.isEmpty()) canvas_->fit_to(out.fit->rect);
    }
    // The soil under a diagram drawn again for a plot choice is painted
    // once, not under every choice.
    canvas_->set_standing(out.standing_items);
}

void ViewState::apply_diagram(const drawing::canvas::DrawOutput& out) {
    // The ruler, the note and the room of the picture shown stand: setting
    // them again would paint the whole canvas, every layer on thousands of
    // them, for a diagram that covers a strip of it.
    if (out.elevation_ruler != canvas_->elev_ruler() || !out.complete || !canvas_->drawing_note().isEmpty() ||
        (out.fit && out.fit->set_scene_rect)) {
        apply_drawing(out);
        return;
    }
    const CanvasView::SpacingHold spacing(*canvas_);
    for (const auto& [item, index] : out.section_items) mark_section_item(*item, index);
    canvas_->take_in_part();
}

void ViewState::on_double_click(QPointF scene_pos) {
    // Topmost first; labels and loads drawn over a section do not hide it.
    for (QGraphicsItem* item : scene_->items(scene_pos)) {
        if (const std::optional<int> idx = section_index_of(*item)) {
            edit_section(*idx);
            return;
        }
    }
}

void ViewState::edit_section(int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= win_.document().project().sections.size()) return;
    // Another step's pop-up holds a snapshot for its Cancel, which would
    // silently undo a section edit made behind it.
    if (win_.step_popups().fenced(Step::sections)) return;
    // The panel asked for is filled first when a change it shows came while
    // it was off screen.
    if (auto* sections = dynamic_cast<panels::SectionsPanel*>(&win_.panel(Step::sections))) sections->edit_section(i);
}

}  // namespace kelvara::ui::main_window
