// The Loading panel's widgets: the band, the notice, the pile-head tab with
// its guide and the three load-family tabs with their scope box, chart and
// table. The edits and refills they wire to are in loading_panel.cpp.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QComboBox>
#include <QFrame>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/project/load_forms.h"
#include "drawing/plots/series_plot.h"
#include "ui/document/project_document.h"
#include "ui/panels/base/panel_host.h"
#include "ui/panels/loading/canvas_shift.h"
#include "ui/panels/loading/loading_columns.h"
#include "ui/panels/loading/loading_panel.h"
#include "ui/panels/loading/target_rows.h"
#include "ui/previews/loading_guide.h"

namespace kelvara::ui::panels::loading {

namespace {

const QString SCOPE_TIP = QStringLiteral(
    "This profile is stored either as ONE shared table for every load case, or as a separate table for every load "
    "case. Adding any per-load-case table switches this whole load family to separate mode; fill every load case. "
    "The shared table is preserved as a draft and becomes active again after all per-load-case tables are cleared.");

}  // namespace

// An empty family stands for the pile-head table. Both callbacks outlive this call, so family is
// captured by value and the document is looked up again each time they run. The unit system, by
// contrast, is read once, when the table is made.
form_kit::DataTableOptions LoadingPanel::options_for(std::optional<Family> family, QWidget* parent) {
    form_kit::DataTableOptions options;
    options.system = document().project().options.units;
    options.parent = parent;
    options.stretch_rows = true;
    options.snapshot = [this] { document().begin_edit(); };
    options.commit = [this, family] { commit_table(family); };
    return options;
}

// Builds the widgets in an order the wiring depends on: the four table tabs first, because the
// loops below them dereference head_ and the family tables, then the Special tab, then the canvas
// shift, and last the mode gates, which need the pages and the cards to exist.
QWidget* LoadingPanel::build() {
    auto* panel = new QWidget;
    auto* lay = new QVBoxLayout(panel);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(8);

    auto* band = new QFrame(panel);
    band->setObjectName(QStringLiteral("StepBand"));
    auto* band_lay = new QHBoxLayout(band);
    band_lay->setContentsMargins(9, 0, 9, 0);
    auto* band_text = new QLabel(QStringLiteral("Loading"), band);
    band_text->setObjectName(QStringLiteral("StepBandText"));
    band_lay->addWidget(band_text);
    band_lay->addStretch(1);
    lay->addWidget(band);

    notice_ = new QLabel(panel);
    notice_->setObjectName(QStringLiteral("Caption"));
    notice_->setWordWrap(true);
    notice_->hide();
    lay->addWidget(notice_);

    tabs_ = new QTabWidget(panel);
    // Qt emits currentChanged as soon as the first tab goes into an empty tab widget, so this
    // handler already runs during the build. At that moment a first build has no shift_ yet, hence
    // the test before schedule().
    QObject::connect(tabs_, &QTabWidget::currentChanged, context_.get(), [this](int) {
        host().redraw();
        if (shift_) shift_->schedule();
    });
    tabs_->addTab(build_head_tab(), QStringLiteral("Pile Head"));
    tabs_->addTab(build_family_tab(Family::dist), QStringLiteral("Distributed"));
    tabs_->addTab(build_family_tab(Family::move), QStringLiteral("Soil Movement"));
    tabs_->addTab(build_family_tab(Family::conc), QStringLiteral("Concentrated"));

    // The canvas is redrawn whenever the selection moves in one of the four load tables. The
    // Special tab has no table and takes no part in this.
    for (form_kit::DataTable* t : {head_, family_tables_[0], family_tables_[1], family_tables_[2]})
        QObject::connect(t->table(), &QTableWidget::itemSelectionChanged, context_.get(), [this] { host().redraw(); });
    wire_paste(head_->table(), std::nullopt);
    for (const Family f : FAMILIES) wire_paste(family_tables_[index(f)]->table(), f);
    // The pile-head table has a further connection for the notice. Qt calls the slots of one
    // signal in the order they were connected, so a new selection refreshes the guide first (wired
    // in build_head_tab), then redraws, then updates the notice.
    QObject::connect(head_->table(), &QTableWidget::itemSelectionChanged, context_.get(), [this] { update_notice(); });

    tabs_->addTab(build_special_tab(), QStringLiteral("Special"));
    lay->addWidget(tabs_, 1);

    // The sources are functions rather than values because scene, glyph zone and drawn state
    // change with each drawing of the step; the shift reads them when it needs them. scene_ is a
    // QPointer and turns null when its scene is deleted, and a scene without views also gives a
    // null view.
    shift_ = std::make_unique<CanvasShift>(
        panel, CanvasShift::Sources{
                   .view = [this]() -> QGraphicsView* {
                       return scene_ && !scene_->views().isEmpty() ? scene_->views().first() : nullptr;
                   },
                   .popup = [this]() -> QWidget* { return tabs_ != nullptr ? tabs_->window() : nullptr; },
                   .load_zone = [this] { return load_zone_; },
                   .active = [this] { return drawn_; },
               });
    apply_mode_gates();
    return panel;
}

// Moves height from the guide to the table, never back. Example: with splitter sizes {180, 245}, a
// guide minimum of 200, a table 180 high and a need of 260, the table lacks 80 but only 45 can be
// spared, so the sizes become {225, 200} and the table still scrolls.
void LoadingPanel::keep_cases_in_view() {
    if (splitter_ == nullptr || head_ == nullptr || guide_ == nullptr) return;
    QTableWidget* t = head_->table();
    const QList<int> sizes = splitter_->sizes();
    if (sizes.size() != 2) return;
    // A shorter pop-up takes its height from the table first, the
    // illustrations keeping theirs: cut short of its last case, a table
    // that scrolls by whole rows shows the cases after the first with
    // blank room below them.
    const QScrollBar* across = t->horizontalScrollBar();
    // The height that shows every row without scrolling: column header, the summed heights of all
    // rows (the vertical header's length counts those scrolled out of sight too), the frame at top
    // and bottom, and the horizontal scroll bar only while it is visible, since it covers part of
    // the rows.
    const int need = t->horizontalHeader()->height() + t->verticalHeader()->length() + 2 * t->frameWidth() +
                     (across != nullptr && across->isVisible() ? across->height() : 0);
    const int spare = sizes[1] - guide_->minimumSizeHint().height();
    // Negative when the table is already high enough or the guide is already below its minimum;
    // the sizes then stay as they are.
    const int given = std::min(need - t->height(), spare);
    if (given > 0) splitter_->setSizes({sizes[0] + given, sizes[1] - given});
    // Done even when no height was moved, as the view may have been scrolled before: the current
    // cell is brought into sight, or the first case when there is no current cell.
    if (t->currentIndex().isValid()) {
        t->scrollTo(t->currentIndex());
    } else {
        t->scrollToTop();
    }
}

// Builds the page of the load cases. The table and the guide share a splitter, and a new selection
// in the table refreshes the guide.
QWidget* LoadingPanel::build_head_tab() {
    auto* page = new QWidget;
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(8, 8, 8, 8);
    lay->addWidget(new QLabel(QStringLiteral("Up to 100 pile-head load cases."), page));
    const std::string units = document().project().options.units;
    head_ = new form_kit::DataTable(
        head_columns(units),
        std::make_unique<TargetRows<core::PileHeadLoad>>(
            [this]() -> const std::vector<core::PileHeadLoad>& { return document().project().pile_head_loads; },
            [this]() -> std::vector<core::PileHeadLoad>& { return document().project_for_change().pile_head_loads; },
            [] { return core::PileHeadLoad{}; }, [this](std::size_t row) { scopes_.case_inserted(row); },
            [this](std::size_t row) { scopes_.case_erased(row); }),
        options_for(std::nullopt, page));
    head_->table()->verticalHeader()->setVisible(true);
    head_->set_accessible_title(QStringLiteral("Pile Head"));
    head_->table()->verticalHeader()->setToolTip(QStringLiteral("Load case number"));
    head_conditions_ = new QLabel(page);
    head_conditions_->setObjectName(QStringLiteral("Caption"));
    head_conditions_->setWordWrap(true);
    lay->addWidget(head_conditions_);
    guide_ = new previews::LoadingGuide(page);
    splitter_ = new QSplitter(Qt::Vertical, page);
    // Without this, dragging the handle far enough would shrink the table or the illustrations to
    // nothing.
    splitter_->setChildrenCollapsible(false);
    splitter_->setHandleWidth(7);
    splitter_->setStyleSheet(
        QStringLiteral("QSplitter::handle:vertical {background: #DCE5EA; border: 2px solid #F4F7F9;}"));
    splitter_->addWidget(head_);
    splitter_->addWidget(guide_);
    // When the page grows, the extra height goes to the table; the illustrations keep theirs.
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    splitter_->setSizes({180, 245});
    splitter_->handle(1)->setToolTip(QStringLiteral("Drag to resize the table and illustrations."));
    lay->addWidget(splitter_, 1);
    QObject::connect(head_->table(), &QTableWidget::itemSelectionChanged, context_.get(), [this] { refresh_guide(); });
    // The boxes of rows that scroll into view are wired as they come.
    QObject::connect(head_, &form_kit::DataTable::cell_widget_made, context_.get(), [this](int r, int c) {
        // Column 0 holds the load-type box, the one cell widget that also selects the illustration
        // in the guide.
        if (c == 0) wire_guide_box(r);
    });
    return page;
}

// Builds one tab for any of the three families; only the columns and the list behind the table
// differ. Box, plot, table and page are stored under the family's index, which is how the other
// methods find them.
QWidget* LoadingPanel::build_family_tab(Family f) {
    auto* page = new QWidget;
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(8, 8, 8, 8);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* caption = new QLabel(QStringLiteral("Applies to:"), page);
    caption->setObjectName(QStringLiteral("Caption"));
    auto* box = new QComboBox(page);
    // Filled before the signal is connected: adding the first entries moves the current index from
    // -1 to 0, and scope_changed would otherwise run while this family's plot and table do not
    // exist yet.
    box->addItems(scope_entries(document().project().pile_head_loads.size()));
    box->setMinimumWidth(190);
    box->setToolTip(SCOPE_TIP);
    QObject::connect(box, &QComboBox::currentIndexChanged, context_.get(), [this, f](int) { scope_changed(f); });
    row->addWidget(caption);
    row->addWidget(box);
    row->addStretch(1);
    lay->addLayout(row);
    scope_boxes_[index(f)] = box;

    auto* plot = drawing::plots::make_profile_plot();
    plots_[index(f)] = plot;
    auto* plot_row = new QHBoxLayout;
    plot_row->addWidget(drawing::plots::chart_widget(plot), 3);
    // The cards are numbered from 1 and the families from 0, so the family at index 2 gets card 3.
    auto* card = new previews::LoadingCard(static_cast<int>(index(f)) + 1, page);
    card->setMinimumWidth(180);
    card->setMaximumWidth(230);
    card->setMaximumHeight(255);
    plot_row->addWidget(card, 1);
    lay->addLayout(plot_row);

    const std::string units = document().project().options.units;
    const form_kit::DataTableOptions options = options_for(f, page);
    form_kit::DataTable* table = nullptr;
    switch (f) {
    case Family::dist:
        // The project keeps distributed loads as segments, while the table edits points. They are
        // converted here, before the table is made, and both row functions return this panel-owned
        // list. An edit in the table therefore changes dist_points_ and does not by itself touch
        // the segments.
        dist_points_ = core::project::dist_points_from_segments(dist_target());
        table = new form_kit::DataTable(
            dist_columns(), std::make_unique<TargetRows<core::DistLoadPoint>>(
                                [this]() -> const std::vector<core::DistLoadPoint>& { return dist_points_; },
                                [this]() -> std::vector<core::DistLoadPoint>& { return dist_points_; },
                                [] { return core::DistLoadPoint{}; }),
            options);
        break;
    case Family::move:
        // Unlike the distributed loads, these rows are the project's own records. The target is
        // looked up at each access and no reference is kept, so the same table follows the
        // "Applies to" choice from one list to another.
        table = new form_kit::DataTable(
            move_columns(), std::make_unique<TargetRows<core::SoilMovementPoint>>(
                                [this]() -> const std::vector<core::SoilMovementPoint>& { return move_target(); },
                                [this]() -> std::vector<core::SoilMovementPoint>& { return move_to_change(); },
                                [] { return core::SoilMovementPoint{}; }),
            options);
        break;
    case Family::conc:
        table = new form_kit::DataTable(
            conc_columns(), std::make_unique<TargetRows<core::ConcentratedLoad>>(
                                [this]() -> const std::vector<core::ConcentratedLoad>& { return conc_target(); },
                                [this]() -> std::vector<core::ConcentratedLoad>& { return conc_to_change(); },
                                [] { return core::ConcentratedLoad{}; }),
            options);
        break;
    }
    family_tables_[index(f)] = table;
    // The tabs' tables and boxes look alike; each is announced with its tab.
    const QString tab = f == Family::dist ? QStringLiteral("Distributed")
                        : f == Family::move ? QStringLiteral("Soil Movement")
                                            : QStringLiteral("Concentrated");
    table->set_accessible_title(tab);
    box->setAccessibleName(QStringLiteral("Applies to (") + tab + u')');
    lay->addWidget(table, 1);
    family_pages_[index(f)] = page;
    // Runs once per family tab; plots of tabs not built yet are still null and are skipped, so the
    // first call labels one plot and the third all three.
    set_axis_labels();
    return page;
}

// Labels whichever plots exist, so it can be called at any stage of the build and again later.
void LoadingPanel::set_axis_labels() {
    // Closes the bracket that the given text leaves open: "Depth (" with the unit m becomes "Depth
    // (m)". The text passed in must therefore end with the opening bracket.
    const auto label = [this](const QString& before, std::string_view quantity) {
        return before + units(quantity) + u')';
    };
    if (plots_[0] != nullptr)
        drawing::plots::set_axis_labels(plots_[0], label(QStringLiteral("Lateral load intensity ("), "p"),
                               label(QStringLiteral("Depth below head ("), "depth"));
    if (plots_[1] != nullptr)
        drawing::plots::set_axis_labels(plots_[1], label(QStringLiteral("Soil movement ("), "length_small"),
                               label(QStringLiteral("Depth ("), "depth"));
    // One axis carries both forces and moments, so its title names two units, such as "(kN /
    // kN·m)"; label() takes a single unit and cannot build it.
    if (plots_[2] != nullptr)
        drawing::plots::set_axis_labels(plots_[2],
                               QStringLiteral("Concentrated load (") + units("force") + QStringLiteral(" / ") +
                                   units("moment") + u')',
                               label(QStringLiteral("Depth ("), "depth"));
}

}  // namespace kelvara::ui::panels::loading
