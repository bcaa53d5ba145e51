/*
 * Runs the Loading step: it shows the load cases and the three load families in tables, and
 * carries edits on to the project, the plots, the guide and the canvas. Reads go through the
 * *_target() methods and writes through the *_to_change() ones, both led by the choices in
 * scopes_. The distributed-load table works on dist_points_, a copy that has to be turned back
 * into segments before an edit is finished. commit_table() finishes an edit and then updates the
 * load flags, the canvas and the plots; fill() goes the other way, from the project into the
 * widgets.
 */
#include "ui/panels/loading/loading_panel.h"

#include <cmath>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QShortcut>
#include <QGraphicsScene>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>

#include "core/base/errors.h"
#include "core/model_check/tables.h"
#include "core/project/load_forms.h"
#include "core/runs/load_scope.h"
#include "core/units/units.h"
#include "drawing/common/palette.h"
#include "drawing/canvas/loads.h"
#include "drawing/common/number_text.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/common/row_widgets.h"
#include "ui/document/project_document.h"
#include "ui/form_kit/table_clipboard.h"
#include "ui/panels/base/panel_host.h"
#include "ui/panels/loading/canvas_shift.h"
#include "drawing/plots/series_plot.h"
#include "ui/previews/head_condition.h"
#include "ui/previews/loading_guide.h"

namespace kelvara::ui::panels::loading {

namespace {

// Name of the property that marks a load-type box as connected, so that repeated refreshes do not
// connect it twice.
const char* const WIRED = "loadingGuideWired";

// The most lines of a soil-movement or concentrated-load table that the
// analysis takes (the model check refuses a longer one).
constexpr std::size_t PROFILE_LINES = 100;

// The noun is a plural that fits into the paste messages after the number.
struct RowLimit {
    std::size_t rows;
    QString noun;
};

// The row limit of a table the analysis refuses beyond a length; none for
// the distributed loads, which have no such limit.
std::optional<RowLimit> row_limit(std::optional<Family> family) {
    // Throughout this class, an empty family means the pile-head load-case table.
    if (!family)
        return RowLimit{static_cast<std::size_t>(core::model_check::MAX_LOAD_ROWS), QStringLiteral("pile-head load cases")};
    switch (*family) {
    case Family::move: return RowLimit{PROFILE_LINES, QStringLiteral("soil movement lines")};
    case Family::conc: return RowLimit{PROFILE_LINES, QStringLiteral("concentrated load lines")};
    case Family::dist: break;
    }
    return std::nullopt;
}

// Looks for a cell that carries an error mark. fill() asks this because such a table needs a
// refresh even when the project's load cases have not changed. A cell without an item is passed
// over.
bool has_refused_entry(const QTableWidget* t) {
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c)
            if (const QTableWidgetItem* item = t->item(r, c); item && item->data(drawing::common::CELL_ERROR_ROLE).isValid())
                return true;
    return false;
}

}  // namespace

LoadingPanel::LoadingPanel(PanelHost& host) : StepPanel(Step::loading, host) {}

LoadingPanel::~LoadingPanel() = default;

// Readers use these three, so that merely looking at a list does not take the project for a
// change.
const std::vector<core::DistLoadSegment>& LoadingPanel::dist_target() const {
    return drawing::canvas::dist_target(document().project(), scopes_[Family::dist]);
}
const std::vector<core::SoilMovementPoint>& LoadingPanel::move_target() const {
    return drawing::canvas::move_target(document().project(), scopes_[Family::move]);
}
const std::vector<core::ConcentratedLoad>& LoadingPanel::conc_target() const {
    return drawing::canvas::conc_target(document().project(), scopes_[Family::conc]);
}
// The scope is looked up at each call: choice 0 gives the project-wide list and choice 2 the own
// list of load case 2.
std::vector<core::DistLoadSegment>& LoadingPanel::dist_to_change() {
    return dist_list(document().project_for_change(), scopes_[Family::dist]);
}
std::vector<core::SoilMovementPoint>& LoadingPanel::move_to_change() {
    return move_list(document().project_for_change(), scopes_[Family::move]);
}
std::vector<core::ConcentratedLoad>& LoadingPanel::conc_to_change() {
    return conc_list(document().project_for_change(), scopes_[Family::conc]);
}

void LoadingPanel::keep_load_flags_in_step() {
    // Taken for a change only when the flags lag the tables: a refill that
    // finds them in step changes nothing.
    if (!core::runs::load_flags_in_step(document().project())) core::runs::sync_load_flags(document().project_for_change());
}

// ---- edits -----------------------------------------------------------------

bool LoadingPanel::paste_rows(std::optional<Family> family, const QString& text) {
    // The whole text is read and checked before begin_edit(), so a refused paste leaves the
    // project and the table as they were.
    form_kit::DataTable* t = family ? family_tables_[index(*family)] : head_;
    if (t == nullptr) return false;
    // A table the analysis takes only so long is filled up to that length:
    // the rows beyond it are left out unread, and the user is told so.
    form_kit::RowList& list = t->rows();
    const std::optional<RowLimit> limit = row_limit(family);
    std::optional<std::size_t> room;
    if (limit) {
        // The sizes are unsigned, so a list already longer than the limit must give 0 here instead
        // of wrapping round to a huge number. With a limit of 100 and 97 rows present, the room is
        // 3.
        room = list.size() < limit->rows ? limit->rows - list.size() : 0;
        if (*room == 0) {
            host().set_status(QStringLiteral("Paste refused: up to %1 %2 are allowed, and the table holds %3.")
                                  .arg(limit->rows)
                                  .arg(limit->noun)
                                  .arg(list.size()));
            return false;
        }
    }
    form_kit::detail::PastedRows pasted;
    try {
        // The reader is told the decimal sign and unit system on display, since pasted text is
        // written the way the table shows it.
        pasted = form_kit::detail::read_pasted_rows(text, t->columns(),
                                                    drawing::common::display_decimal_point() == QStringLiteral(","), t->system(),
                                                    room);
    } catch (const core::ValueError& e) {
        host().set_status(QStringLiteral("Paste refused: ") + QString::fromUtf8(e.what()));
        return false;
    }
    const std::vector<std::vector<core::Value>>& rows = pasted.rows;
    // The reader converts; the limits of a typed number hold here too.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // A pasted row may be shorter or longer than the table is wide; cells past the last column
        // are ignored.
        for (std::size_t c = 0; c < rows[r].size() && c < t->columns().size(); ++c) {
            const form_kit::Column& col = t->columns()[c];
            if (!rows[r][c].is_number() || (!col.lo && !col.hi)) continue;
            // The limits are in shown units and the value is in stored ones, so it is converted
            // back first: a depth of 100 ft, stored as 1200 in, is compared as 100.
            const double shown = core::units::to_display(t->system(), col.unit, rows[r][c].to_double());
            // The test for a finite number is needed on its own: where a column has one limit, an
            // infinity would pass on the open side.
            if (std::isfinite(shown) && (!col.lo || shown >= *col.lo) && (!col.hi || shown <= *col.hi)) continue;
            // The last three texts go in through a single arg() call, so a percent sign followed
            // by a digit in a header is not taken for a place mark.
            host().set_status(QStringLiteral("Paste refused: row %1, column \u201C%2\u201D: enter a number between %3 and %4.")
                                  .arg(r + 1)
                                  .arg(QString::fromStdString(col.header), common::bound_text(col.lo.value_or(0.0)),
                                       common::bound_text(col.hi.value_or(0.0))));
            return false;
        }
    }
    // The empty test comes first, so that a paste without rows opens no edit. Once begin_edit()
    // has succeeded, the code must reach commit_table(), which finishes the edit.
    if (rows.empty() || !document().begin_edit()) return false;
    for (const std::vector<core::Value>& row : rows) {
        // Rows are added at the end. The position is read anew each time because insert_new()
        // lengthens the list, and fields that the pasted row lacks keep what the new row came
        // with.
        const std::size_t at = list.size();
        list.insert_new(at);
        for (std::size_t c = 0; c < row.size() && c < t->columns().size(); ++c)
            list.set_field(at, t->columns()[c].attr, row[c]);
    }
    // The table must show the new rows before the commit, because commit_table() records the load
    // cases as already shown and a later fill() may then skip the refresh.
    t->refresh();
    commit_table(family);
    // The total counts the rows of the pasted text, including those left out for lack of room:
    // five rows pasted into a room of 3 report 3 added and 2 left out.
    if (limit && rows.size() < pasted.total) {
        host().set_status(QStringLiteral("Up to %1 %2 are allowed: %3 of the %4 pasted rows were added, the last %5 left out.")
                              .arg(limit->rows)
                              .arg(limit->noun)
                              .arg(rows.size())
                              .arg(pasted.total)
                              .arg(pasted.total - rows.size()));
    }
    return true;
}

void LoadingPanel::wire_paste(QTableWidget* table, std::optional<Family> family) {
    // The shortcut also works while a child of the table, such as a cell's editor, has the focus.
    // The table owns it.
    auto* shortcut = new QShortcut(QKeySequence::Paste, table, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    // With context_ as the receiver, the connection ends with that object, so the captured panel
    // pointer is not used after it is gone.
    QObject::connect(shortcut, &QShortcut::activated, context_.get(),
                     [this, family] { paste_rows(family, QGuiApplication::clipboard()->text()); });
}

// Replaces the whole segment list of the chosen scope with one built from the table's points.
void LoadingPanel::store_dist_points() {
    dist_to_change() = core::project::dist_segments_from_points(dist_points_);
}

// The distributed points are stored before finish_edit(), so that they belong to the same edit.
// The head loads are noted as shown, so that the next fill() finds them equal and leaves that
// table alone.
void LoadingPanel::commit_table(std::optional<Family> family) {
    if (family == Family::dist) store_dist_points();
    if (!family) shown_loads_ = document().project().pile_head_loads;
    // When the document reports nothing to finish, the flags, the canvas and the plots are left as
    // they are.
    if (!document().finish_edit()) return;
    keep_load_flags_in_step();
    host().redraw();
    refresh_plots();
}

void LoadingPanel::reload_family(Family f) {
    // The points are rebuilt before the refresh because the distributed-load table shows them and
    // not the segments; otherwise it would still show the former scope's rows.
    if (f == Family::dist) dist_points_ = core::project::dist_points_from_segments(dist_target());
    if (form_kit::DataTable* t = family_tables_[index(f)]) t->refresh();
}

void LoadingPanel::scope_changed(Family f) {
    if (family_tables_[0] == nullptr) return;
    // A combo box without a choice reports -1, which is taken as the shared list. The scope is set
    // before the reload, since the targets are looked up through it.
    scopes_[f] = std::max(0, scope_boxes_[index(f)]->currentIndex());
    reload_family(f);
    keep_load_flags_in_step();
    refresh_plots();
    host().redraw();
}

// Brings the boxes in line with the load cases and returns the families whose index changed, so
// that the caller can reload their tables. If choice 3 is left with two cases, clamp() makes it 0,
// the box moves from 3 to 0 and the family is returned.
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
        // The entries are built at most once and shared by the boxes that need them.
        if (entries.isEmpty()) entries = scope_entries(n);
        // Without the blocker, refilling a box would call scope_changed() in the middle of this
        // loop.
        const QSignalBlocker blocker(box);
        if (box->count() != entries.size()) {
            box->clear();
            box->addItems(entries);
        }
        // Clearing a box loses its index, so the choice is set again from scopes_, and compared
        // with the index read before the clearing.
        box->setCurrentIndex(scopes_[f]);
        if (box->currentIndex() != before) moved.push_back(f);
    }
    return moved;
}

void LoadingPanel::refresh_scopes_after_commit() {
    if (family_tables_[0] == nullptr) return;
    const std::vector<Family> moved = refresh_scope_boxes();
    for (const Family f : moved) reload_family(f);
    // A changed scope can point at another list, so the flags are checked again; with no move
    // there is nothing to check.
    if (!moved.empty()) keep_load_flags_in_step();
}

void LoadingPanel::refresh_plots() {
    // Has to come first: it brings the scopes back into range and reloads moved families before
    // the plots below read their targets.
    refresh_scopes_after_commit();
    refresh_guide();
    // The guide and the canvas pan are served even when the plots have not been built. The pan is
    // scheduled and not run at once, so it measures the loads after the present event is done.
    if (shift_) shift_->schedule();
    if (plots_[0] == nullptr) return;
    const std::string& units = document().project().options.units;
    drawing::plots::redraw_series(plots_[0], dist_profile(dist_target(), units), true, false);
    drawing::plots::redraw_series(plots_[1], move_profile(move_target(), units), true, false);
    const std::vector<drawing::plots::Series> conc = conc_profile(conc_target(), units);
    drawing::plots::redraw_series(plots_[2], conc, true, !conc.empty());
}

// ---- the guide and the notice ------------------------------------------------

void LoadingPanel::refresh_guide() {
    if (guide_ == nullptr || head_ == nullptr) return;
    QTableWidget* t = head_->table();
    // Called on each refresh because rows may have gained new boxes since; those already marked
    // are skipped. Rows past FIRST_ROWS are not wired here.
    for (int r = 0; r < std::min(t->rowCount(), common::RowWidgets::FIRST_ROWS); ++r) wire_guide_box(r);
    const auto& loads = document().project().pile_head_loads;
    const int row = described_row(t->currentRow(), loads.size());
    // Without a load case, the guide falls back to load type 1.
    const std::int64_t type = row >= 0 ? loads[static_cast<std::size_t>(row)].load_type : 1;
    guide_->set_head_type(type);
    head_conditions_->setText(previews::head_condition_text(row, type, document().project().options.units));
}

// Picking a load type also selects its row, so that the guide and the head-condition line describe
// the case just changed.
void LoadingPanel::wire_guide_box(int r) {
    auto* box = qobject_cast<QComboBox*>(head_->table()->cellWidget(r, 0));
    if (box == nullptr || box->property(WIRED).toBool()) return;
    box->setProperty(WIRED, true);
    QObject::connect(box, &QComboBox::currentIndexChanged, context_.get(), [this, r](int) { select_guide_row(r); });
}

void LoadingPanel::select_guide_row(int row) {
    if (head_ == nullptr) return;
    // The row is selected first, because refresh_guide() takes the case to describe from the
    // table's current row.
    head_->table()->selectRow(row);
    refresh_guide();
}

void LoadingPanel::update_notice() {
    if (notice_ == nullptr) return;
    const auto& loads = document().project().pile_head_loads;
    // Before the head table exists the current row counts as -1, so the notice describes the first
    // case if there is one.
    const int row = described_row(head_ != nullptr ? head_->table()->currentRow() : -1, loads.size());
    const QString text = row >= 0 ? own_profile_notice(loads[static_cast<std::size_t>(row)], row) : QString();
    notice_->setText(text);
    notice_->setVisible(!text.isEmpty());
}

// ---- hooks --------------------------------------------------------------------

void LoadingPanel::fill() {
    if (head_ == nullptr) return;
    const std::string& units = document().project().options.units;
    // All tables get the unit system before any is refreshed, so that their values are shown in
    // the project's units.
    for (form_kit::DataTable* t : {head_, family_tables_[0], family_tables_[1], family_tables_[2]})
        t->set_system(units);
    set_axis_labels();
    const auto& loads = document().project().pile_head_loads;
    // The head table is refreshed when its cases differ from those last shown or a cell holds an
    // error mark; otherwise it is left as it is.
    if (!shown_loads_ || *shown_loads_ != loads || has_refused_entry(head_->table())) {
        head_->refresh();
        shown_loads_ = loads;
    }
    // The scopes are put in range before the distributed points are read through them. The
    // returned list is not needed, since all three family tables are refreshed below.
    refresh_scope_boxes();
    dist_points_ = core::project::dist_points_from_segments(dist_target());
    for (form_kit::DataTable* t : family_tables_) t->refresh();
    update_notice();
    refresh_plots();
    for (const SpecialCard& card : cards_) {
        // Setting a box from the project is not an edit by the user, so its signal is held back.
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

drawing::canvas::DrawOutput LoadingPanel::draw(QGraphicsScene& scene, const drawing::canvas::DrawInput& in) {
    // The caller's input is const, so the current row and the scopes go into a copy; the model is
    // then drawn with the same lists that the tables show.
    drawing::canvas::DrawInput shown = in;
    shown.loading.head_row = head_ != nullptr ? head_->table()->currentRow() : -1;
    shown.loading.families =
        drawing::canvas::FamilyScopes{scopes_[Family::dist], scopes_[Family::move], scopes_[Family::conc]};
    drawing::canvas::DrawOutput out = host().draw_model(scene, shown);
    // A drawing that reports no zone leaves the last known one in place.
    if (out.load_zone) load_zone_ = out.load_zone;
    scene_ = &scene;
    drawn_ = true;
    return out;
}

void LoadingPanel::popup_opened() {
    if (shift_) shift_->schedule();
    // A table shorter than its cases keeps the scroll it was closed with:
    // opened again on case 2 in its top row, a value typed there is taken
    // for case 1's. Each opening starts at the first case.
    for (form_kit::DataTable* t : {head_, family_tables_[0], family_tables_[1], family_tables_[2]})
        if (t != nullptr) t->table()->scrollToTop();
    // Once the opened pop-up is laid out at the size it opens with, the
    // table takes the height its cases need from the illustrations below.
    QTimer::singleShot(0, context_.get(), [this] { keep_cases_in_view(); });
}

void LoadingPanel::popup_hidden() {
    drawn_ = false;
    // A reveal still waiting in the event loop returns early once the pop-up is hidden, so it does
    // not work against the way back.
    if (shift_) shift_->schedule_restore();
}

}  // namespace kelvara::ui::panels::loading
