#include "ui/panels/load_test/load_test_panel.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/input_validation/validated_read.h"
#include "core/project/same_saved.h"
#include "core/units/units.h"
#include "ui/dialogs/input_data/table_rows.h"
#include "ui/document/project_document.h"
#include "ui/form_kit/data_table.h"
#include "ui/panels/base/curve_editor.h"
#include "ui/panels/base/panel_frame.h"
#include "ui/panels/base/panel_host.h"

namespace kelvara::ui::panels {

namespace {

const char* const MOMENT_CAPTION = ": Bending Moment vs. Depth Data";
const char* const DEFLECTION_CAPTION = ": Lateral Deflection vs. Depth Data";
// What a table cell takes off the width of the button it holds.
constexpr int CELL_BUTTON_INSET = 16;

core::LoadTestLevel new_level() { return core::LoadTestLevel{}; }

// The project's load levels, reached through the document at every access:
// New, Open, undo and redo put another project in place, and rows that held
// the old list would write into a project that is gone.
class LevelRows final : public form_kit::RowList {
public:
    explicit LevelRows(document::ProjectDocument& doc) : doc_(&doc) {}

    std::size_t size() const override { return shown().size(); }
    std::optional<core::Value> field(std::size_t i, std::string_view attr) const override {
        return dialogs::input_data::record_field(shown().at(i), attr);
    }
    void set_field(std::size_t i, std::string_view attr, const core::Value& v) override {
        if (i >= shown().size()) throw std::out_of_range("no such load level");
        const bool judged = judged_now();
        dialogs::input_data::set_record_field(levels().edit(i), attr, v);
        judge_again(judged, {i});
    }
    // An added or deleted level makes only its own chunk of the list the
    // project's; the rest stays shared with the undo steps.
    void insert_new(std::size_t i) override {
        const bool judged = judged_now();
        core::project::SharedList<core::LoadTestLevel>& r = levels();
        const std::size_t at = std::min(i, r.size());
        r.insert(at, new_level());
        judge_again(judged, {at});
    }
    void erase(std::size_t i) override {
        if (i >= shown().size()) return;
        const bool judged = judged_now();
        levels().erase(i);
        judge_again(judged, {});
    }

private:
    // Reading leaves the levels shared with the undo steps; writing makes
    // the part written the project's own.
    const core::project::SharedList<core::LoadTestLevel>& shown() const { return doc_->project().load_test.points; }
    core::project::SharedList<core::LoadTestLevel>& levels() const {
        return doc_->project_for_change().load_test.points;
    }
    // A list judged valid stays so after an edit of a few of its levels
    // once those are judged: else the next command through the pipe or the
    // command line would judge every level again, on the window's thread.
    bool judged_now() const { return shown().checked(); }
    void judge_again(bool judged_before, const std::vector<std::size_t>& changed) const {
        (void)core::input_validation::judge_changed_levels(doc_->project(), judged_before, changed);
    }

    document::ProjectDocument* doc_;
};

form_kit::Column number_column(const char* header, const char* attr, const char* unit) {
    form_kit::Column c;
    c.header = header;
    c.attr = attr;
    c.unit = unit;
    return c;
}

form_kit::Column profile_column(const char* header, const char* attr, const char* caption, int width,
                                std::function<void(std::size_t)> open) {
    form_kit::Column c;
    c.header = header;
    c.attr = attr;
    c.kind = form_kit::ColumnKind::Button;
    c.width = width;
    c.tip.clear();
    c.text_fn = [caption](std::size_t row) { return std::to_string(row + 1) + caption; };
    c.on_click = [open = std::move(open)](form_kit::RowList&, std::size_t row) { open(row); };
    return c;
}

}  // namespace

QString load_test_info(const core::Project& p) {
    const auto unit = [&p](std::string_view q) { return QString::fromStdString(core::units::u(p.options.units, q)); };
    QString text = QString::number(p.load_test.points.size()) +
                   QStringLiteral(" load level(s). Values are entered in the project units (") + unit("length") +
                   QStringLiteral(", ") + unit("force") + QStringLiteral(", ") + unit("moment") +
                   QStringLiteral("); profile depths are measured below the pile head (") + unit("depth") +
                   QStringLiteral(").");
    if (!p.load_test.file_name.empty())
        text += QStringLiteral(" Last file: ") + QString::fromStdString(p.load_test.file_name);
    return text;
}

std::vector<form_kit::Column> load_test_columns(int moment_width, int deflection_width,
                                                std::function<void(std::size_t row, bool moment)> on_profile) {
    std::vector<form_kit::Column> columns;
    // Deflection first: the order of the test report, not of the record.
    columns.push_back(number_column("Pile-head Deflection", "y", "length"));
    columns.push_back(number_column("Pile-head Shear", "x", "force"));
    columns.push_back(profile_column("Bending Moment Data", "moment", MOMENT_CAPTION, moment_width,
                                     [on_profile](std::size_t row) { on_profile(row, true); }));
    columns.push_back(profile_column("Lateral Deflection Data", "deflection", DEFLECTION_CAPTION, deflection_width,
                                     [on_profile](std::size_t row) { on_profile(row, false); }));
    return columns;
}

LoadTestPanel::LoadTestPanel(PanelHost& host) : StepPanel(Step::load_test, host) {}

QWidget* LoadTestPanel::build() {
    auto [panel, lay] = panel_frame(QStringLiteral("Data from Lateral Load Test"),
                                    QStringLiteral("Measured load-test data, shown next to the computed results."));

    auto [entry, entry_lay] = group_box(QStringLiteral("Entry of Load Test Data"));
    bending_ = new QCheckBox(QStringLiteral("Include bending moment vs. depth data for each lateral load level"));
    deflection_ = new QCheckBox(QStringLiteral("Include lateral deflection vs. depth data for each lateral load level"));
    entry_lay->addWidget(bending_);
    entry_lay->addWidget(deflection_);
    lay->addWidget(entry);

    auto [display, display_lay] = group_box(QStringLiteral("Display of Load Test Data in Graphs"));
    shown_ = new QCheckBox(QStringLiteral("Show the load test data in the graphs of computed results"));
    display_lay->addWidget(shown_);
    lay->addWidget(display);

    QObject::connect(bending_, &QCheckBox::toggled, bending_, [this](bool on) { flag_toggled(Flag::has_bending, on); });
    QObject::connect(deflection_, &QCheckBox::toggled, deflection_,
                     [this](bool on) { flag_toggled(Flag::has_deflection, on); });
    QObject::connect(shown_, &QCheckBox::toggled, shown_, [this](bool on) { flag_toggled(Flag::enabled, on); });

    auto [levels, levels_lay] = group_box(QStringLiteral("Load Test Pile-head Shear vs. Deflection"));
    QPushButton sample;
    sample.ensurePolished();
    const auto width_of = [&sample](const char* caption) {
        return sample.fontMetrics().horizontalAdvance(QStringLiteral("88") + QString::fromUtf8(caption)) + 34;
    };
    table_ = data_table(load_test_columns(width_of(MOMENT_CAPTION), width_of(DEFLECTION_CAPTION),
                                          [this](std::size_t row, bool moment) { edit_profile(row, moment); }),
                        std::make_unique<LevelRows>(document()), 2,
                        // The table shows the levels as this change left them,
                        // so that a refill after its undo tells the rows it
                        // brings back; the info line counts the levels, which
                        // a row added or deleted has just changed.
                        [this] {
                            shown_levels_ = document().project().load_test.points;
                            update_columns();
                        });
    // The levels are read from the project, never from the cells: rows
    // out of view wait until they are seen.
    table_->write_rows_when_seen();
    levels_lay->addWidget(table_);

    auto* buttons = new QWidget;
    auto* buttons_lay = new QHBoxLayout(buttons);
    buttons_lay->setContentsMargins(0, 0, 0, 0);
    read_ = new QPushButton(QString::fromUtf8("  Read Load Test Data from File\u2026"));
    save_ = new QPushButton(QString::fromUtf8("  Save Load Test Data to File\u2026"));
    QObject::connect(read_, &QPushButton::clicked, read_, [this] { read_file(); });
    QObject::connect(save_, &QPushButton::clicked, save_, [this] { save_file(); });
    buttons_lay->addWidget(read_);
    buttons_lay->addWidget(save_);
    buttons_lay->addStretch(1);
    levels_lay->addWidget(buttons);

    info_ = new QLabel(QString::fromUtf8("\u2014"));
    info_->setObjectName(QStringLiteral("Caption"));
    info_->setWordWrap(true);
    levels_lay->addWidget(info_);
    levels_lay->addStretch(1);

    lay->addWidget(levels, 1);
    update_columns();
    return panel;
}

void LoadTestPanel::popup_opened() {
    // The pop-up's style sheet may draw the cells' buttons larger than the
    // font the widths were first measured in, and the labels grow with the
    // levels' numbers: a caption cut off at both ends says nothing, so a
    // column too narrow for its widest caption grows (never shrinks, which
    // would undo the user's own widths).
    QTableWidget* t = table_->table();
    for (const int column : {MOMENT_COLUMN, DEFLECTION_COLUMN}) {
        const int need = table_->content_width(column) + CELL_BUTTON_INSET;
        if (t->columnWidth(column) < need) t->horizontalHeader()->resizeSection(column, need);
    }
}

void LoadTestPanel::flag_toggled(Flag flag, bool on) {
    if (document().filling()) return;
    edit([flag, on](core::Project& p) {
        core::LoadTest& lt = p.load_test;
        switch (flag) {
            case Flag::enabled:
                lt.enabled = on;
                break;
            case Flag::has_bending:
                lt.has_bending = on;
                break;
            case Flag::has_deflection:
                lt.has_deflection = on;
                break;
        }
    });
    update_columns();
}

void LoadTestPanel::update_columns() {
    if (table_ == nullptr) return;
    const core::LoadTest& lt = document().project().load_test;
    // Hidden, not cleared: the profiles stay with their levels.
    table_->table()->setColumnHidden(MOMENT_COLUMN, !lt.has_bending);
    table_->table()->setColumnHidden(DEFLECTION_COLUMN, !lt.has_deflection);
    if (info_ == nullptr) return;
    info_->setText(load_test_info(document().project()));
}

namespace {

// The rows of the levels that differ between two lists of one length,
// among those the table has written: a row it has not written yet shows
// its level as it is whenever it is seen, so comparing it would only cost
// (a project opened over another of thousands of levels shares none of
// them, and writes a screen of rows).
std::vector<int> changed_rows(const core::project::SharedList<core::LoadTestLevel>& before,
                              const core::project::SharedList<core::LoadTestLevel>& now,
                              const form_kit::DataTable& table, std::uint64_t& compared) {
    std::vector<int> rows;
    before.each_unshared(now, [&](std::size_t i, const core::LoadTestLevel& a, const core::LoadTestLevel& b) {
        const int row = static_cast<int>(i);
        if (table.waits_to_be_seen(row)) return true;
        ++compared;
        if (!core::project::same_saved(a, b)) rows.push_back(row);
        return true;
    });
    return rows;
}

// Whether the first `count` levels of two lists are alike in the rows the
// table has written.
bool same_first_levels(const core::project::SharedList<core::LoadTestLevel>& before,
                       const core::project::SharedList<core::LoadTestLevel>& now, std::size_t count,
                       const form_kit::DataTable& table, std::uint64_t& compared) {
    return before.each_unshared(now, [&](std::size_t i, const core::LoadTestLevel& a, const core::LoadTestLevel& b) {
        if (i >= count || table.waits_to_be_seen(static_cast<int>(i))) return true;
        ++compared;
        return core::project::same_saved(a, b);
    });
}

}  // namespace

void LoadTestPanel::fill() {
    if (shown_ == nullptr) return;
    {
        const document::ProjectDocument::Guard filling(document(), document::ProjectDocument::Guard::filling);
        const core::LoadTest& lt = document().project().load_test;
        shown_->setChecked(lt.enabled);
        bending_->setChecked(lt.has_bending);
        deflection_->setChecked(lt.has_deflection);
    }
    // The window refills every step after any change; a table of thousands
    // of levels is written again only when the unit system it shows them in
    // changed since it was filled, or when their number changed other than
    // at the end (an added level, or the last one gone, its undo and its
    // redo write that row alone); otherwise only in the rows whose level
    // changed.
    const core::Project& p = document().project();
    const auto& levels = p.load_test.points;
    const std::size_t kept = std::min(shown_levels_.size(), levels.size());
    if (shown_units_ != p.options.units)
        table_->set_rows(std::make_unique<LevelRows>(document()));
    else if (shown_levels_.size() == levels.size())
        table_->refresh_rows(changed_rows(shown_levels_, levels, *table_, levels_compared_));
    else if (same_first_levels(shown_levels_, levels, kept, *table_, levels_compared_))
        table_->refresh_from(static_cast<int>(kept));
    else
        table_->set_rows(std::make_unique<LevelRows>(document()));
    shown_units_ = p.options.units;
    shown_levels_ = levels;
    update_columns();
}

void LoadTestPanel::edit_profile(std::size_t row, bool moment) {
    const core::Project& p = document().project();
    if (row >= p.load_test.points.size()) return;
    const QString number = QString::number(row + 1);
    const QString title = moment ? QStringLiteral("Bending Moment vs. Depth Data  ") + number
                                 : QStringLiteral("Lateral Deflection vs. Depth Data  ") + number;
    std::vector<form_kit::Column> columns = {
        curve_column("Depth", "x", "depth"),
        moment ? curve_column("Bending Moment", "y", "moment") : curve_column("Deflection", "y", "length")};
    const core::LoadTestLevel& level = p.load_test.points[row];
    const std::vector<core::CurvePoint> profile = (moment ? level.moment : level.deflection).to_vector();
    std::optional<std::vector<core::CurvePoint>> edited =
        edit_curve(title, std::move(columns), profile, p.options.units, host().dialog_parent());
    if (!edited) return;
    edit(
        [&](core::Project& q) {
            // The pop-up is modal, but the list may have changed length
            // under it through the window's command line.
            if (row >= q.load_test.points.size()) return;
            const bool judged = q.load_test.points.checked();
            core::LoadTestLevel& target = q.load_test.points.edit(row);
            (moment ? target.moment : target.deflection) = std::move(*edited);
            (void)core::input_validation::judge_changed_levels(q, judged, {row});
        },
        Then::refill);
}

}  // namespace kelvara::ui::panels
