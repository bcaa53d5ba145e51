#include "ui/panels/loading/loading_panel.h"

#include <cmath>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QShortcut>
#include <QFrame>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/base/errors.h"
#include "core/model_check/tables.h"
#include "core/project/load_forms.h"
#include "core/runs/load_scope.h"
#include "core/units/units.h"
#include "drawing/common/palette.h"
#include "drawing/common/number_text.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/common/row_widgets.h"
#include "ui/document/project_document.h"
#include "ui/form_kit/table_clipboard.h"
#include "ui/panels/base/panel_host.h"
#include "ui/panels/loading/canvas_shift.h"
#include "ui/panels/loading/loading_columns.h"
#include "ui/panels/loading/target_rows.h"
#include "drawing/plots/series_plot.h"
#include "ui/previews/head_condition.h"
#include "ui/previews/loading_guide.h"

namespace kelvara::ui::panels::loading {

namespace {

const QString SCOPE_TIP = QStringLiteral(
    "This profile is stored either as ONE shared table for every load case, or as a separate table for every load "
    "case. Adding any per-load-case table switches this whole load family to separate mode; fill every load case. "
    "The shared table is preserved as a draft and becomes active again after all per-load-case tables are cleared.");

const char* const WIRED = "loadingGuideWired";

// The most lines of a soil-movement or concentrated-load table that the
// analysis takes (the model check refuses a longer one).
constexpr std::size_t PROFILE_LINES = 100;

struct RowLimit {
    std::size_t rows;
    QString noun;
};

// The row limit of a table the analysis refuses beyond a length; none for
// the distributed loads, which have no such limit.
std::optional<RowLimit> row_limit(std::optional<Family> family) {
    if (!family)
        return RowLimit{static_cast<std::size_t>(core::model_check::MAX_LOAD_ROWS), QStringLiteral("pile-head load cases")};
    switch (*family) {
    case Family::move: return RowLimit{PROFILE_LINES, QStringLiteral("soil movement lines")};
    case Family::conc: return RowLimit{PROFILE_LINES, QStringLiteral("concentrated load lines")};
    case Family::dist: break;
    }
    return std::nullopt;
}

bool has_refused_entry(const QTableWidget* t) {
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c)
            if (const QTableWidgetItem* item = t->item(r, c); item && item->data(common::CELL_ERROR_ROLE).isValid())
                return true;
    return false;
}

}  // namespace

LoadingPanel::LoadingPanel(PanelHost& host) : StepPanel(Step::loading, host) {}

LoadingPanel::~LoadingPanel() = default;

std::vector<core::DistLoadSegment>& LoadingPanel::dist_target() {
    return dist_list(document().project(), scopes_[Family::dist]);
}
std::vector<core::SoilMovementPoint>& LoadingPanel::move_target() {
    return move_list(document().project(), scopes_[Family::move]);
}
std::vector<core::ConcentratedLoad>& LoadingPanel::conc_target() {
    return conc_list(document().project(), scopes_[Family::conc]);
}

form_kit::DataTableOptions LoadingPanel::options_for(std::optional<Family> family, QWidget* parent) {
    form_kit::DataTableOptions options;
    options.system = document().project().options.units;
    options.parent = parent;
    options.stretch_rows = true;
    options.snapshot = [this] { document().begin_edit(); };
    options.commit = [this, family] { commit_table(family); };
    return options;
}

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
    QObject::connect(tabs_, &QTabWidget::currentChanged, context_.get(), [this](int) {
        host().redraw();
        if (shift_) shift_->schedule();
    });
    tabs_->addTab(build_head_tab(), QStringLiteral("Pile Head"));
    tabs_->addTab(build_family_tab(Family::dist), QStringLiteral("Distributed"));
    tabs_->addTab(build_family_tab(Family::move), QStringLiteral("Soil Movement"));
    tabs_->addTab(build_family_tab(Family::conc), QStringLiteral("Concentrated"));

    for (form_kit::DataTable* t : {head_, family_tables_[0], family_tables_[1], family_tables_[2]})
        QObject::connect(t->table(), &QTableWidget::itemSelectionChanged, context_.get(), [this] { host().redraw(); });
    wire_paste(head_->table(), std::nullopt);
    for (const Family f : FAMILIES) wire_paste(family_tables_[index(f)]->table(), f);
    QObject::connect(head_->table(), &QTableWidget::itemSelectionChanged, context_.get(), [this] { update_notice(); });

    tabs_->addTab(build_special_tab(), QStringLiteral("Special"));
    lay->addWidget(tabs_, 1);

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

QWidget* LoadingPanel::build_head_tab() {
    auto* page = new QWidget;
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(8, 8, 8, 8);
    lay->addWidget(new QLabel(QStringLiteral("Up to 100 pile-head load cases."), page));
    const std::string units = document().project().options.units;
    head_ = new form_kit::DataTable(
        head_columns(units),
        std::make_unique<TargetRows<core::PileHeadLoad>>(
            [this]() -> std::vector<core::PileHeadLoad>& { return document().project().pile_head_loads; },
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
    splitter_->setChildrenCollapsible(false);
    splitter_->setHandleWidth(7);
    splitter_->setStyleSheet(
        QStringLiteral("QSplitter::handle:vertical {background: #DCE5EA; border: 2px solid #F4F7F9;}"));
    splitter_->addWidget(head_);
    splitter_->addWidget(guide_);
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    splitter_->setSizes({180, 245});
    splitter_->handle(1)->setToolTip(QStringLiteral("Drag to resize the table and illustrations."));
    lay->addWidget(splitter_, 1);
    QObject::connect(head_->table(), &QTableWidget::itemSelectionChanged, context_.get(), [this] { refresh_guide(); });
    // The boxes of rows that scroll into view are wired as they come.
    QObject::connect(head_, &form_kit::DataTable::cell_widget_made, context_.get(), [this](int r, int c) {
        if (c == 0) wire_guide_box(r);
    });
    return page;
}

QWidget* LoadingPanel::build_family_tab(Family f) {
    auto* page = new QWidget;
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(8, 8, 8, 8);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* caption = new QLabel(QStringLiteral("Applies to:"), page);
    caption->setObjectName(QStringLiteral("Caption"));
    auto* box = new QComboBox(page);
    box->addItems(scope_entries(document().project().pile_head_loads.size()));
    box->setMinimumWidth(190);
    box->setToolTip(SCOPE_TIP);
    QObject::connect(box, &QComboBox::currentIndexChanged, context_.get(), [this, f](int) { scope_changed(f); });
    row->addWidget(caption);
    row->addWidget(box);
    row->addStretch(1);
    lay->addLayout(row);
    scope_boxes_[index(f)] = box;

    auto* plot = plots::make_profile_plot();
    plots_[index(f)] = plot;
    auto* plot_row = new QHBoxLayout;
    plot_row->addWidget(plots::chart_widget(plot), 3);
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
        dist_points_ = core::project::dist_points_from_segments(dist_target());
        table = new form_kit::DataTable(
            dist_columns(), std::make_unique<TargetRows<core::DistLoadPoint>>(
                                [this]() -> std::vector<core::DistLoadPoint>& { return dist_points_; },
                                [] { return core::DistLoadPoint{}; }),
            options);
        break;
    case Family::move:
        table = new form_kit::DataTable(
            move_columns(), std::make_unique<TargetRows<core::SoilMovementPoint>>(
                                [this]() -> std::vector<core::SoilMovementPoint>& { return move_target(); },
                                [] { return core::SoilMovementPoint{}; }),
            options);
        break;
    case Family::conc:
        table = new form_kit::DataTable(
            conc_columns(), std::make_unique<TargetRows<core::ConcentratedLoad>>(
                                [this]() -> std::vector<core::ConcentratedLoad>& { return conc_target(); },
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
    set_axis_labels();
    return page;
}

void LoadingPanel::set_axis_labels() {
    const auto label = [this](const QString& before, std::string_view quantity) {
        return before + units(quantity) + u')';
    };
    if (plots_[0] != nullptr)
        plots::set_axis_labels(plots_[0], label(QStringLiteral("Lateral load intensity ("), "p"),
                               label(QStringLiteral("Depth below head ("), "depth"));
    if (plots_[1] != nullptr)
        plots::set_axis_labels(plots_[1], label(QStringLiteral("Soil movement ("), "length_small"),
                               label(QStringLiteral("Depth ("), "depth"));
    if (plots_[2] != nullptr)
        plots::set_axis_labels(plots_[2],
                               QStringLiteral("Concentrated load (") + units("force") + QStringLiteral(" / ") +
                                   units("moment") + u')',
                               label(QStringLiteral("Depth ("), "depth"));
}

// ---- edits -----------------------------------------------------------------

bool LoadingPanel::paste_rows(std::optional<Family> family, const QString& text) {
    form_kit::DataTable* t = family ? family_tables_[index(*family)] : head_;
    if (t == nullptr) return false;
    std::vector<std::vector<core::Value>> rows;
    try {
        rows = form_kit::detail::read_pasted_rows(text.toStdString(), t->columns(),
                                                  common::display_decimal_point() == QStringLiteral(","), t->system());
    } catch (const core::ValueError& e) {
        host().set_status(QStringLiteral("Paste refused: ") + QString::fromUtf8(e.what()));
        return false;
    }
    // The reader converts; the limits of a typed number hold here too.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size() && c < t->columns().size(); ++c) {
            const form_kit::Column& col = t->columns()[c];
            if (!rows[r][c].is_number() || (!col.lo && !col.hi)) continue;
            const double shown = core::units::to_display(t->system(), col.unit, rows[r][c].to_double());
            if (std::isfinite(shown) && (!col.lo || shown >= *col.lo) && (!col.hi || shown <= *col.hi)) continue;
            host().set_status(QStringLiteral("Paste refused: row %1, column \u201C%2\u201D: enter a number between %3 and %4.")
                                  .arg(r + 1)
                                  .arg(QString::fromStdString(col.header), common::bound_text(col.lo.value_or(0.0)),
                                       common::bound_text(col.hi.value_or(0.0))));
            return false;
        }
    }
    // A table the analysis takes only so long is filled up to that length:
    // the rows beyond it are left out, and the user is told so.
    form_kit::RowList& list = t->rows();
    const std::optional<RowLimit> limit = row_limit(family);
    const std::size_t pasted = rows.size();
    if (limit) {
        const std::size_t room = list.size() < limit->rows ? limit->rows - list.size() : 0;
        if (room == 0) {
            host().set_status(QStringLiteral("Paste refused: up to %1 %2 are allowed, and the table holds %3.")
                                  .arg(limit->rows)
                                  .arg(limit->noun)
                                  .arg(list.size()));
            return false;
        }
        if (rows.size() > room) rows.resize(room);
    }
    if (rows.empty() || !document().begin_edit()) return false;
    for (const std::vector<core::Value>& row : rows) {
        const std::size_t at = list.size();
        list.insert_new(at);
        for (std::size_t c = 0; c < row.size() && c < t->columns().size(); ++c)
            list.set_field(at, t->columns()[c].attr, row[c]);
    }
    t->refresh();
    commit_table(family);
    if (rows.size() < pasted) {
        host().set_status(QStringLiteral("Up to %1 %2 are allowed: %3 of the %4 pasted rows were added, the last %5 left out.")
                              .arg(limit->rows)
                              .arg(limit->noun)
                              .arg(rows.size())
                              .arg(pasted)
                              .arg(pasted - rows.size()));
    }
    return true;
}

void LoadingPanel::wire_paste(QTableWidget* table, std::optional<Family> family) {
    auto* shortcut = new QShortcut(QKeySequence::Paste, table, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, context_.get(),
                     [this, family] { paste_rows(family, QGuiApplication::clipboard()->text()); });
}

void LoadingPanel::store_dist_points() {
    dist_target() = core::project::dist_segments_from_points(dist_points_);
}

void LoadingPanel::commit_table(std::optional<Family> family) {
    if (family == Family::dist) store_dist_points();
    if (!family) shown_loads_ = document().project().pile_head_loads;
    if (!document().finish_edit()) return;
    core::runs::sync_load_flags(document().project());
    host().redraw();
    refresh_plots();
}

void LoadingPanel::reload_family(Family f) {
    if (f == Family::dist) dist_points_ = core::project::dist_points_from_segments(dist_target());
    if (form_kit::DataTable* t = family_tables_[index(f)]) t->refresh();
}

void LoadingPanel::scope_changed(Family f) {
    if (family_tables_[0] == nullptr) return;
    scopes_[f] = std::max(0, scope_boxes_[index(f)]->currentIndex());
    reload_family(f);
    core::runs::sync_load_flags(document().project());
    refresh_plots();
    host().redraw();
}

std::vector<Family> LoadingPanel::refresh_scope_boxes() {
    std::vector<Family> moved;
    const std::size_t n = document().project().pile_head_loads.size();
    scopes_.clamp(n);
    QStringList entries;
    for (const Family f : FAMILIES) {
        QComboBox* box = scope_boxes_[index(f)];
        if (box == nullptr) continue;
        const int before = box->currentIndex();
        // An ordinary edit leaves the number of load cases alone: one
        // comparison, no widget change.
        if (box->count() == static_cast<int>(n) + 1 && before == scopes_[f]) continue;
        if (entries.isEmpty()) entries = scope_entries(n);
        const QSignalBlocker blocker(box);
        if (box->count() != entries.size()) {
            box->clear();
            box->addItems(entries);
        }
        box->setCurrentIndex(scopes_[f]);
        if (box->currentIndex() != before) moved.push_back(f);
    }
    return moved;
}

void LoadingPanel::refresh_scopes_after_commit() {
    if (family_tables_[0] == nullptr) return;
    const std::vector<Family> moved = refresh_scope_boxes();
    for (const Family f : moved) reload_family(f);
    if (!moved.empty()) core::runs::sync_load_flags(document().project());
}

void LoadingPanel::refresh_plots() {
    refresh_scopes_after_commit();
    refresh_guide();
    if (shift_) shift_->schedule();
    if (plots_[0] == nullptr) return;
    const std::string& units = document().project().options.units;
    plots::redraw_series(plots_[0], dist_profile(dist_target(), units), true, false);
    plots::redraw_series(plots_[1], move_profile(move_target(), units), true, false);
    const std::vector<plots::Series> conc = conc_profile(conc_target(), units);
    plots::redraw_series(plots_[2], conc, true, !conc.empty());
}

// ---- the guide and the notice ------------------------------------------------

void LoadingPanel::refresh_guide() {
    if (guide_ == nullptr || head_ == nullptr) return;
    QTableWidget* t = head_->table();
    for (int r = 0; r < std::min(t->rowCount(), common::RowWidgets::FIRST_ROWS); ++r) wire_guide_box(r);
    const auto& loads = document().project().pile_head_loads;
    const int row = described_row(t->currentRow(), loads.size());
    const std::int64_t type = row >= 0 ? loads[static_cast<std::size_t>(row)].load_type : 1;
    guide_->set_head_type(type);
    head_conditions_->setText(previews::head_condition_text(row, type, document().project().options.units));
}

void LoadingPanel::wire_guide_box(int r) {
    auto* box = qobject_cast<QComboBox*>(head_->table()->cellWidget(r, 0));
    if (box == nullptr || box->property(WIRED).toBool()) return;
    box->setProperty(WIRED, true);
    QObject::connect(box, &QComboBox::currentIndexChanged, context_.get(), [this, r](int) { select_guide_row(r); });
}

void LoadingPanel::select_guide_row(int row) {
    if (head_ == nullptr) return;
    head_->table()->selectRow(row);
    refresh_guide();
}

void LoadingPanel::update_notice() {
    if (notice_ == nullptr) return;
    const auto& loads = document().project().pile_head_loads;
    const int row = described_row(head_ != nullptr ? head_->table()->currentRow() : -1, loads.size());
    const QString text = row >= 0 ? own_profile_notice(loads[static_cast<std::size_t>(row)], row) : QString();
    notice_->setText(text);
    notice_->setVisible(!text.isEmpty());
}

// ---- hooks --------------------------------------------------------------------

void LoadingPanel::fill() {
    if (head_ == nullptr) return;
    const std::string& units = document().project().options.units;
    for (form_kit::DataTable* t : {head_, family_tables_[0], family_tables_[1], family_tables_[2]})
        t->set_system(units);
    set_axis_labels();
    const auto& loads = document().project().pile_head_loads;
    if (!shown_loads_ || *shown_loads_ != loads || has_refused_entry(head_->table())) {
        head_->refresh();
        shown_loads_ = loads;
    }
    refresh_scope_boxes();
    dist_points_ = core::project::dist_points_from_segments(dist_target());
    for (form_kit::DataTable* t : family_tables_) t->refresh();
    update_notice();
    refresh_plots();
    for (const SpecialCard& card : cards_) {
        const QSignalBlocker blocker(card.box);
        card.box->setChecked(document().project().special.*card.flag);
    }
    if (!cards_.empty()) {
        apply_mode_gates();
        refresh_card_status();
    }
}

void LoadingPanel::show() {
    refresh_card_status();
    apply_mode_gates();
    refresh_guide();
}

canvas::DrawOutput LoadingPanel::draw(QGraphicsScene& scene, const canvas::DrawInput& in) {
    canvas::DrawInput shown = in;
    shown.loading.head_row = head_ != nullptr ? head_->table()->currentRow() : -1;
    shown.loading.families =
        canvas::FamilyScopes{scopes_[Family::dist], scopes_[Family::move], scopes_[Family::conc]};
    canvas::DrawOutput out = host().draw_model(scene, shown);
    if (out.load_zone) load_zone_ = out.load_zone;
    scene_ = &scene;
    drawn_ = true;
    return out;
}

void LoadingPanel::popup_opened() {
    if (shift_) shift_->schedule();
}

void LoadingPanel::popup_hidden() {
    drawn_ = false;
    if (shift_) shift_->schedule_restore();
}

}  // namespace kelvara::ui::panels::loading
