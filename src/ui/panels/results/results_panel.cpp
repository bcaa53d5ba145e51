#include "ui/panels/results/results_panel.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGraphicsScene>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>

#include "ui/canvas/drawing_snapshot.h"
#include "ui/canvas/plot_view.h"
#include "drawing/canvas/result_kinds.h"
#include "drawing/canvas/result_panels.h"
#include "ui/common/flow_layout.h"
#include "ui/common/icons.h"
#include "ui/document/project_document.h"
#include "ui/form_kit/field_form.h"
#include "ui/panels/base/panel_host.h"
#include "ui/panels/base/result_widgets.h"
#include "ui/panels/results/results_body.h"
#include "ui/runs/result_summary.h"
#include "ui/window_keeper/content_scroll.h"

namespace kelvara::ui::panels {

namespace {

// The chart's least size.
constexpr int CHART_LEAST_WIDTH = 560;
constexpr int CHART_LEAST_HEIGHT = 220;
// Between the chart and the legend's list beside it.
constexpr int LEGEND_LIST_SPACING = 6;

std::vector<std::string> default_kinds() {
    return {drawing::canvas::DEFAULT_RESULT_KINDS.begin(), drawing::canvas::DEFAULT_RESULT_KINDS.end()};
}

// The desktop's small font size in pixels, the least the chart's texts
// show at. Its smallest readable font rather than the style sheet's sizes
// of the window's own texts: it is what the desktop takes as the least a
// reader is asked to read, and follows what the user set there. Where the
// desktop names none, Qt answers with the application's font.
double least_chart_text_px() {
    return QFontInfo(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont)).pixelSize();
}

QStringList to_list(const std::vector<std::string>& kinds) {
    QStringList list;
    for (const std::string& k : kinds) list << QString::fromStdString(k);
    return list;
}

}  // namespace

const std::vector<PlotChoice>& plot_choices() {
    static const std::vector<PlotChoice> choices = {
        {"y, M, V, p", {}},       {"Deflection", {"y"}},        {"Moment", {"moment"}},
        {"Shear", {"shear"}},     {"Soil Reaction", {"soil_p"}}, {"Slope", {"slope"}},
    };
    return choices;
}

QString plot_caption(const std::vector<std::string>& kinds) {
    return to_list(kinds).join(QString::fromUtf8("  \u00b7  ")) + QString::fromUtf8(PLOT_CAPTION_HINT);
}

namespace {

// Hands Return and Enter pressed on a button to its window, whose default
// button answers them.
class ReturnToWindow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* ev) override {
        if (ev->type() != QEvent::KeyPress && ev->type() != QEvent::KeyRelease) return false;
        const auto* key = static_cast<QKeyEvent*>(ev);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->modifiers() & ~Qt::KeypadModifier)
            return false;
        auto* button = qobject_cast<QWidget*>(watched);
        if (button == nullptr) return false;
        if (ev->type() == QEvent::KeyPress) QCoreApplication::sendEvent(button->window(), ev);
        return true;
    }
};

}  // namespace

ResultsPanel::ResultsPanel(PanelHost& host, ResultsActions actions)
    : StepPanel(Step::results, host), actions_(std::move(actions)) {}

QWidget* ResultsPanel::build() {
    auto* inner = new QWidget;
    auto* body_widget = new ResultsBody(inner);
    panel_ = body_widget;
    auto* outer = new QVBoxLayout(inner);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);
    QWidget* heading = form_kit::section_header(QStringLiteral("Results / Graphics"),
                                                QStringLiteral("Computed response after running the analysis."));
    outer->addWidget(heading);
    auto* body = new QWidget(inner);
    // The controls above the chart's part, or beside it (ResultsBody).
    auto* lay = new QBoxLayout(QBoxLayout::TopToBottom, body);
    lay->setContentsMargins(12, 4, 12, 6);
    lay->setSpacing(8);
    lay->addWidget(build_controls());
    QWidget* caption_widget = build_chart_caption();
    build_chart_view();
    auto* chart_part = new QVBoxLayout;
    chart_part->setSpacing(8);
    // The openers over the chart while the controls stand beside it.
    auto* openers_row = new QHBoxLayout;
    openers_row->addStretch();
    chart_part->addLayout(openers_row);
    chart_part->addWidget(caption_widget);
    auto* chart_row = new QHBoxLayout;
    chart_row->setSpacing(LEGEND_LIST_SPACING);
    chart_row->addWidget(view_, 1);
    chart_row->addWidget(build_legend_list());
    chart_part->addLayout(chart_row, 1);
    lay->addLayout(chart_part, 1);
    outer->addWidget(body, 1);
    body_widget->squeezable = {controls_, view_};
    body_widget->keep_in_view = view_;
    body_widget->controls = static_cast<ControlsScroll*>(controls_);
    body_widget->choice = plot_buttons_.front();
    body_widget->parts = {heading,      outer,          lay,
                          openers_row,  caption_widget, chart_row,
                          chart_part,   summary_row_,   summary_buttons_,
                          choices_row_, {py_curves_button_, browser_button_}, CHART_LEAST_WIDTH};

    ResultWidgets widgets{scene_, caption_, summary_, summary_button_, py_curves_button_, report_button_, {}};
    for (QPushButton* b : plot_buttons_) widgets.plot_buttons.emplace_back(b);
    reset_when_results_dropped(document(), std::move(widgets), panel_);
    // After the reset above: the chart it cleared is painted as it is, and
    // the list of its load cases beside it goes with them.
    QObject::connect(&document(), &document::ProjectDocument::results_changed, panel_, [this] {
        ++results_stamp_;
        if (has_results() || view_ == nullptr) return;
        view_->drawn_anew({});
        view_->set_plot_frames({});
        show_legend_list(false);
    });
    // The pop-up opens with the focus on the first of these buttons; Return
    // closes it (its OK) as in every step pop-up, and Space presses the
    // button that has the focus. A desktop whose buttons take Return too
    // (GNOME's) would press the focused one instead.
    auto* keys = new ReturnToWindow(panel_);
    for (QPushButton* b : panel_->findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->installEventFilter(keys);
    }
    return panel_;
}

// The summary and the plot choices above the chart, in an area of their
// own that scrolls where the pop-up is short: the chart keeps its least
// height in view rather than being pushed below the pop-up's fold.
QWidget* ResultsPanel::build_controls() {
    auto* content = new QWidget;
    auto* lay = new QVBoxLayout(content);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(8);
    lay->addWidget(build_summary_box());
    lay->addWidget(build_plot_box());
    // In the column beside the chart the boxes keep to their height.
    lay->addStretch();
    auto* controls = new ControlsScroll;
    controls->setWidget(content);
    // The first row of the plot choices.
    controls->keep_in_view(plot_buttons_.front());
    controls_ = controls;
    return controls_;
}

// The legend the chart leaves out where it has no room for it beside its
// plots (many load cases): a list of its own beside the chart, which
// scrolls.
QListWidget* ResultsPanel::build_legend_list() {
    legend_list_ = new QListWidget;
    legend_list_->setAccessibleName(QStringLiteral("Load cases"));
    legend_list_->setSelectionMode(QAbstractItemView::NoSelection);
    legend_list_->setFocusPolicy(Qt::NoFocus);
    legend_list_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    legend_list_->hide();
    return legend_list_;
}

void ResultsPanel::show_legend_list(bool shown) {
    if (!shown) {
        legend_list_->hide();
        legend_list_->clear();
        view_->setMinimumWidth(CHART_LEAST_WIDTH);
        return;
    }
    legend_list_->clear();
    int widest = 0;
    const QFontMetrics metrics(legend_list_->font());
    for (const drawing::canvas::LegendRow& row : drawing::canvas::result_legend_rows(plot_input(false))) {
        QPixmap sample(24, 12);
        sample.fill(Qt::transparent);
        QPainter paint(&sample);
        paint.setPen(QPen(row.color, 2.0));
        paint.drawLine(0, 6, 24, 6);
        paint.end();
        legend_list_->addItem(new QListWidgetItem(QIcon(sample), row.text));
        widest = std::max(widest, metrics.horizontalAdvance(row.text));
    }
    legend_list_->setIconSize(QSize(24, 12));
    legend_list_->setFixedWidth(widest + 24 + 32 + legend_list_->verticalScrollBar()->sizeHint().width());
    legend_list_->show();
    // The chart and the list beside it keep to the chart's least width
    // together, so that on a small screen at twice the scale nothing above
    // them is pushed past the pop-up's right edge.
    view_->setMinimumWidth(std::max(CHART_LEAST_WIDTH - legend_list_->width() - LEGEND_LIST_SPACING, 0));
}

// The summary of the last run, with its table and the report.
QGroupBox* ResultsPanel::build_summary_box() {
    auto [sbox, sbox_lay] = group_box(QStringLiteral("Summary of Load Cases"));
    summary_box_ = sbox;
    summary_ = new QLabel(QString::fromUtf8(RESULT_SUMMARY_HINT));
    summary_->setObjectName(QStringLiteral("ResultCard"));
    // The summary can be wider than the step: it takes the width the
    // buttons beside it leave and wraps there, never cut off and never
    // squeezing the buttons below their texts.
    summary_->setWordWrap(true);
    summary_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    summary_button_ = new QPushButton(QString::fromUtf8(VIEW_TABLE_ENTRY));
    summary_button_->setEnabled(false);
    report_button_ = new QPushButton(QString::fromUtf8("Export Report\u2026"));
    report_button_->setEnabled(false);
    report_button_->setToolTip(QString::fromUtf8("Export a Word/PDF/Excel report \u2014 run the analysis first."));
    QObject::connect(summary_button_, &QPushButton::clicked, summary_button_, [this] { open_summary_table(); });
    QObject::connect(report_button_, &QPushButton::clicked, report_button_, [this] {
        if (actions_.export_report) {
            actions_.export_report();
        } else {
            not_available(QString::fromUtf8("Export Report\u2026"));
        }
    });
    sbox_lay->setContentsMargins(0, 0, 0, 0);
    // The summary beside its buttons, or above them in a column.
    summary_row_ = new QBoxLayout(QBoxLayout::LeftToRight);
    summary_row_->addWidget(summary_, 1);
    summary_buttons_ = new QBoxLayout(QBoxLayout::LeftToRight);
    summary_buttons_->addWidget(summary_button_);
    summary_buttons_->addWidget(report_button_);
    summary_row_->addLayout(summary_buttons_);
    sbox_lay->addLayout(summary_row_);
    return sbox;
}

// The plot choices and the chart openers.
QGroupBox* ResultsPanel::build_plot_box() {
    auto [pbox, pbox_lay] = group_box(QStringLiteral("Plot"));
    plot_box_ = pbox;
    plot_group_ = new QButtonGroup(panel_);
    plot_group_->setExclusive(true);
    // The choices and the two openers in one row where the width holds
    // them, wrapped onto as few rows as it takes where not.
    pbox_lay->setContentsMargins(0, 0, 0, 0);
    auto* choices_widget = new QWidget;
    auto* crow = new common::FlowLayout(choices_widget);
    choices_row_ = crow;
    const std::vector<PlotChoice>& choices = plot_choices();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        auto* b = new QPushButton(QString::fromUtf8(choices[i].label));
        b->setMinimumHeight(30);
        b->setCheckable(true);
        b->setChecked(i == 0);
        b->setEnabled(false);
        plot_group_->addButton(b);
        b->setProperty("result_kinds", to_list(choices[i].kinds.empty() ? default_kinds() : choices[i].kinds));
        // The state change as well as the click: a screen reader's toggle
        // action checks the button without clicking it, and a click on the
        // plot already chosen shows it afresh without changing the state.
        auto was_checked = std::make_shared<bool>(false);
        QObject::connect(b, &QPushButton::pressed, b, [b, was_checked] { *was_checked = b->isChecked(); });
        QObject::connect(b, &QPushButton::toggled, b, [this, kinds = choices[i].kinds](bool on) {
            if (on) show_result_plot(kinds);
        });
        QObject::connect(b, &QPushButton::clicked, b, [this, kinds = choices[i].kinds, was_checked] {
            if (*was_checked) show_result_plot(kinds);
            *was_checked = false;
        });
        crow->addWidget(b);
        plot_buttons_.push_back(b);
    }
    pbox_lay->addWidget(choices_widget);
    py_curves_button_ = new QPushButton(QString::fromUtf8("p-y Curves\u2026"));
    py_curves_button_->setEnabled(false);
    QObject::connect(py_curves_button_, &QPushButton::clicked, py_curves_button_, [this] { open_py_curves(); });
    browser_button_ = new QPushButton(QString::fromUtf8("  Open Results / Graphics browser\u2026"));
    browser_button_->setIcon(common::load_icon(QStringLiteral("chart-spline"), QStringLiteral("#25303A"), 16));
    QObject::connect(browser_button_, &QPushButton::clicked, browser_button_, [this] { open_results_browser(); });
    crow->addWidget(py_curves_button_);
    crow->addWidget(browser_button_);
    return pbox;
}

// The caption with the way to enlarge the chart and back.
QWidget* ResultsPanel::build_chart_caption() {
    auto* caption_widget = new QWidget;
    auto* caprow = new QHBoxLayout(caption_widget);
    caprow->setContentsMargins(0, 0, 0, 0);
    caprow->setSpacing(6);
    caption_ = new QLabel(QString::fromUtf8(RESULT_PLOT_HINT));
    caption_->setObjectName(QStringLiteral("Caption"));
    // The caption wraps in a narrow pop-up, so that the button beside it
    // keeps the room of its icon and text.
    caption_->setWordWrap(true);
    enlarge_button_ = new QPushButton(QStringLiteral("  Expand"));
    // Read without the blanks that set the text off from the icon; the name
    // follows the text as it turns to "Collapse" and back.
    enlarge_button_->setAccessibleName(QStringLiteral("Expand"));
    enlarge_button_->setIcon(common::load_icon(QStringLiteral("maximize"), QStringLiteral("#3A4854"), 14));
    enlarge_button_->setToolTip(QStringLiteral(
        "Hide everything above the chart and grow the window upward (double-click the chart does the same)"));
    QObject::connect(enlarge_button_, &QPushButton::clicked, enlarge_button_, [this] { toggle_enlarged(); });
    caprow->addWidget(caption_, 1);
    caprow->addWidget(enlarge_button_);

    return caption_widget;
}

// The chart's scene and its pan-and-zoom view.
void ResultsPanel::build_chart_view() {
    scene_ = new QGraphicsScene(panel_);
    view_ = new canvas::PlotView(scene_, [this] { redraw_plot(); }, panel_);
    view_->setAccessibleName(caption_->text());
    // Wide enough for the titles at the least text size, tall enough to
    // read the plots by depth.
    view_->setMinimumSize(CHART_LEAST_WIDTH, CHART_LEAST_HEIGHT);
    view_->set_preferred_size(QSize(880, 410));
    view_->set_on_double([this] { toggle_enlarged(); });
    // With many load cases the chart is hundreds of smoothed curves.
    view_->set_pictures_off_thread(true);
    // The crisp chart after a wheel burst is drawn and painted off the
    // window's thread, from copies of what the chart shows now.
    view_->set_scene_source([this]() -> canvas::SceneBuild {
        if (!has_results()) return {};
        const std::vector<std::string> kinds = chosen_kinds();
        return canvas::drawing_snapshot(
            [kinds](QGraphicsScene& scene, const drawing::canvas::DrawInput& in) {
                return drawing::canvas::draw_result_panels(scene, in, kinds);
            },
            plot_input(false));
    });
}

drawing::canvas::DrawOutput ResultsPanel::draw(QGraphicsScene& scene, const drawing::canvas::DrawInput& in) {
    return host().draw_model(scene, in);
}

bool ResultsPanel::has_results() const {
    const document::LoadResults* results = document().load_cases();
    return results != nullptr && !results->empty();
}

std::vector<std::string> ResultsPanel::chosen_kinds() const {
    const std::optional<std::vector<std::string>>& kinds = document().results().kinds;
    return kinds && !kinds->empty() ? *kinds : default_kinds();
}

void ResultsPanel::refresh_results() {
    if (summary_ == nullptr) return;
    const document::ProjectDocument& doc = document();
    if (!doc.has_results()) {
        ResultWidgets widgets{scene_, caption_, summary_, summary_button_, py_curves_button_, report_button_, {}};
        for (QPushButton* b : plot_buttons_) widgets.plot_buttons.emplace_back(b);
        widgets.reset();
        return;
    }
    runs::ResultSummaryWidgets widgets{summary_, summary_button_, py_curves_button_, report_button_, {}};
    for (QPushButton* b : plot_buttons_) widgets.plot_buttons.emplace_back(b);
    runs::update_result_summary(widgets, *doc.load_cases(), doc.model() != nullptr, doc.project().options.units);
    check_plot_buttons();
    view_->set_fit_once(true);
    view_->set_user_adjusted(false);
    redraw_plot();
}

void ResultsPanel::check_plot_buttons() {
    if (plot_group_ == nullptr) return;
    const QStringList chosen = to_list(chosen_kinds());
    plot_group_->setExclusive(false);
    for (QPushButton* b : plot_buttons_) {
        const QSignalBlocker quiet(b);
        b->setChecked(b->property("result_kinds").toStringList() == chosen);
    }
    plot_group_->setExclusive(true);
}

void ResultsPanel::show_result_plot(const std::vector<std::string>& kinds) {
    if (!has_results()) return;
    const std::vector<std::string> chosen = kinds.empty() ? default_kinds() : kinds;
    document().update_results([&chosen](document::Results& r) { r.kinds = chosen; });
    check_plot_buttons();
    if (view_ != nullptr) {
        view_->set_fit_once(true);
        view_->set_user_adjusted(false);
        redraw_plot();
        static_cast<ResultsBody*>(panel_)->keep_chart_in_view();
        bring_chart_into_view();
    }
    host().redraw_result_kinds();
}

void ResultsPanel::bring_chart_into_view() {
    // Once the pop-up has laid the new chart out.
    QTimer::singleShot(0, view_, [this] {
        window_keeper::ContentScroll* scroll = nullptr;
        for (QWidget* w = view_->parentWidget(); w != nullptr && scroll == nullptr; w = w->parentWidget())
            scroll = qobject_cast<window_keeper::ContentScroll*>(w);
        if (scroll == nullptr || !scroll->shrinks() || scroll->widget() == nullptr || !view_->isVisible()) return;
        const int top = view_->mapTo(scroll->widget(), QPoint(0, 0)).y();
        const int bottom = top + view_->height();
        QScrollBar& bar = *scroll->verticalScrollBar();
        const int shown = scroll->viewport()->height();
        if (top >= bar.value() && bottom <= bar.value() + shown) return;
        // A pop-up too short for the plot choices and the chart at its
        // least together: the chart chosen comes into view, wholly where the
        // view holds it, and takes the keyboard from a choice scrolled away.
        bar.setValue(bottom - top <= shown ? bottom - shown : top);
        const QWidget* focus = QApplication::focusWidget();
        if (focus != nullptr && scroll->widget()->isAncestorOf(focus) && focus->visibleRegion().isEmpty())
            view_->setFocus(Qt::OtherFocusReason);
    });
}

drawing::canvas::DrawInput ResultsPanel::plot_input(bool fit) const {
    drawing::canvas::DrawInput in;
    in.project = &document().project();
    in.results = document().load_cases();
    in.result_kinds = chosen_kinds();
    in.step = common::step_index(Step::results);
    in.view_size = QSizeF(view_->viewport()->size());
    // A fresh fit lays the panels out for the view at scale 1; otherwise the
    // tick density follows the zoom the user chose.
    in.view_scale = fit ? 1.0 : view_->transform().m11();
    // Zoomed or panned, or fitted with texts too small, the axes are
    // numbered over the part in view and kept, with the titles and the
    // legend, inside it, their texts at least the desktop's small size.
    in.ranges = view_->ranges();
    if (!fit && (view_->moved_by_user() || texts_held_in_view_))
        in.view_rect = view_->mapToScene(view_->viewport()->rect()).boundingRect();
    in.least_text_px = least_chart_text_px();
    return in;
}

void ResultsPanel::redraw_plot() {
    if (scene_ == nullptr) return;
    const std::vector<std::string> kinds = chosen_kinds();
    if (!has_results()) {
        scene_->clear();
        view_->drawn_anew({});
        view_->set_plot_frames({});
        show_legend_list(false);
        caption_->setText(QString::fromUtf8(RESULT_PLOT_HINT));
        view_->setAccessibleName(caption_->text());
        return;
    }
    const bool fit = view_->fit_once();
    drawing::canvas::DrawInput in = plot_input(fit);
    const drawing::canvas::DrawOutput out = drawing::canvas::draw_result_panels(*scene_, in, kinds);
    view_->set_plot_frames(out.plot_frames);
    if (out.legend_outside != legend_list_->isVisibleTo(panel_)) show_legend_list(out.legend_outside);
    give_chart_the_width(out.axes_short && names_too_many_to_show());
    if (out.fit) {
        const QRectF& r = out.fit->rect;
        // Zoomed, the scene rectangle stays as fitted: the texts kept in
        // view must not move the view they were placed for.
        if (out.fit->set_scene_rect && !r.isEmpty() && !in.view_rect) view_->setSceneRect(r);
        if (fit) {
            view_->set_fit_once(false);
            if (!r.isEmpty()) {
                view_->resetTransform();
                view_->fitInView(r, Qt::KeepAspectRatio);
            }
            // Fitted into a view smaller than the chart's layout, the texts
            // would show below their least size: they are drawn as a zoomed
            // chart's are, at their size on screen inside the view the fit
            // gave, which stays as it is.
            texts_held_in_view_ = out.smallest_text * view_->transform().m11() < in.least_text_px;
            if (texts_held_in_view_) {
                in = plot_input(false);
                drawing::canvas::draw_result_panels(*scene_, in, kinds);
            }
        }
    }
    tell_chart_drawn(in, kinds);
    caption_->setText(plot_caption(kinds));
    // The chart is read by what its caption says it shows.
    view_->setAccessibleName(caption_->text());
}

bool ResultsPanel::names_too_many_to_show() const {
    if (!legend_list_->isVisibleTo(panel_) || legend_list_->count() == 0) return false;
    const int row = std::max(1, legend_list_->sizeHintForRow(0));
    return legend_list_->count() * row > legend_list_->viewport()->height();
}

void ResultsPanel::give_chart_the_width(bool short_axes) {
    // Beside the controls' column and the list naming its load cases, more
    // than the list shows at once, a chart can be too narrow to number its
    // axes: the chart is then what the pop-up is for, and the controls go
    // above it, where it has the pop-up's width, for as long as the results
    // stay. Given back as soon as the wider chart numbers its axes, the
    // column would take the width again and the two would take turns.
    auto* body = static_cast<ResultsBody*>(panel_);
    if (results_stamp_ != width_given_for_) {
        width_given_for_ = results_stamp_;
        if (body->chart_has_the_width()) QTimer::singleShot(0, panel_, [body] { body->give_chart_the_width(false); });
    }
    if (!short_axes || !body->beside() || body->chart_has_the_width()) return;
    QTimer::singleShot(0, panel_, [body] { body->give_chart_the_width(true); });
}

void ResultsPanel::tell_chart_drawn(const drawing::canvas::DrawInput& in, const std::vector<std::string>& kinds) {
    const document::ProjectDocument& doc = document();
    drawing::canvas::DrawInput drawn = in;
    drawn.project = nullptr;
    drawn.results = nullptr;
    view_->drawn_anew([this, drawn, kinds, replacements = doc.replacements(), changes = doc.changes(),
                       results = results_stamp_]() -> canvas::SceneBuild {
        const document::ProjectDocument& now = document();
        // Drawn from other inputs than the chart in the scene, the picture
        // would not be the scene's.
        if (now.replacements() != replacements || now.changes() != changes || results_stamp_ != results ||
            !has_results())
            return {};
        drawing::canvas::DrawInput own = drawn;
        own.project = &now.project();
        own.results = now.load_cases();
        return canvas::drawing_snapshot(
            [kinds](QGraphicsScene& scene, const drawing::canvas::DrawInput& at) {
                return drawing::canvas::draw_result_panels(scene, at, kinds);
            },
            own);
    });
}

void ResultsPanel::not_available(const QString& entry) {
    if (actions_.not_available) {
        actions_.not_available(entry);
    } else {
        host().set_status(entry + QStringLiteral(" is not available in this version."));
    }
}

}  // namespace kelvara::ui::panels
