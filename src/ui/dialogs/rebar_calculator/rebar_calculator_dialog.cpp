/*
 * Lets the user pick a bar arrangement for a section from a table that follows the criteria beside
 * it. A changed criterion leads to recompute, which rebuilds the table and drops the pick; a
 * changed current cell leads to select, which takes the pick from the data stored on that cell and
 * redraws the preview. The pick, picked_, is the state that the Use button, a double click and the
 * returned choice all depend on. The section's own parameters are not written: the preview draws a
 * changed copy, and the caller receives the choice as a value.
 */
#include "ui/dialogs/rebar_calculator/rebar_calculator_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/base/numtext.h"
#include "core/catalog/rebar_calculator.h"
#include "core/sections/registry.h"
#include "ui/canvas/section_preview.h"
#include "ui/common/dialogs.h"
#include "drawing/common/palette.h"
#include "ui/common/resource_paths.h"
#include "ui/common/table_look.h"

namespace kelvara::ui::dialogs::rebar_calculator {

namespace {

// The name shown for each bar family code.
QString family_name(const std::string& code) {
    if (code == "US") return QStringLiteral("US");
    if (code == "CAN") return QStringLiteral("Canadian (M)");
    if (code == "EURO") return QStringLiteral("European");
    if (code == "JD") return QStringLiteral("Japanese (JD)");
    if (code == "AS") return QStringLiteral("Australian");
    if (code == "NZ") return QStringLiteral("New Zealand");
    if (code == "METRIK") return QStringLiteral("Metric (D)");
    // A family without a name here is shown by its code, so it can still be chosen.
    return QString::fromStdString(code);
}

QString general(double x) { return QString::fromStdString(core::format_float(x, "g")); }

// A row of radio buttons registered in group under the given ids.
QWidget* radio_row(QWidget* parent, QButtonGroup* group, const QStringList& texts, const QList<int>& ids) {
    // texts and ids run in parallel and need the same length. The ids are what checkedId() returns
    // later, so they carry the meaning: the bundle size in one row, the mode in the other.
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        auto* b = new QRadioButton(texts[i], w);
        group->addButton(b, ids[i]);
        h->addWidget(b);
    }
    h->addStretch();
    return w;
}

// Limits and defaults of the two ratio fields in one mode. In Range mode a and b are the lower and
// upper ratio, in Target mode the ratio aimed at and its tolerance.
struct ModeRow {
    double a_lo, a_hi, a_default, b_lo, b_hi, b_default;
    const char* separator;
};
constexpr ModeRow RANGE_MODE{0.1, 8.0, 0.5, 0.05, 8.0, 4.0, "\u2013"};
// The lowest target with the widest tolerance gives 0.5 − 0.5 = 0, so the lower bound cannot fall
// below zero. Keep a_lo at least as large as b_hi when changing these.
constexpr ModeRow TARGET_MODE{0.5, 6.0, 1.5, 0.05, 0.5, 0.15, "\u00b1"};

}  // namespace

// The millimetre lengths are worked out once, here, since no field of the dialog changes the
// section's dimensions. The widgets are built first and computed on last.
RebarCalculatorDialog::RebarCalculatorDialog(const core::Map& params, std::string_view type_key,
                                             std::string_view units, QWidget* parent)
    : QDialog(parent), p_(params), type_(type_key), units_(units), mm_(section_lengths_mm(params, units)) {
    setObjectName(QStringLiteral("DialogBody"));
    setWindowTitle(QString::fromUtf8(REBAR_CALCULATOR_TITLE));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(14, 12, 14, 12);
    root->setSpacing(10);
    caption_ = new QLabel(caption_text(mm_, units_), this);
    caption_->setObjectName(QStringLiteral("Caption"));
    root->addWidget(caption_);

    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    root->addLayout(body, 1);
    body->addWidget(build_criteria());

    kisi_ = new QTableWidget(this);
    kisi_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    kisi_->setAccessibleName(QStringLiteral("Bar arrangements"));
    kisi_->setSelectionMode(QAbstractItemView::SingleSelection);
    kisi_->setSelectionBehavior(QAbstractItemView::SelectItems);
    kisi_->verticalHeader()->setDefaultSectionSize(drawing::common::ROW_H_INFO);
    kisi_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    kisi_->setMinimumWidth(380);
    common::install_table_look(kisi_);
    kisi_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    kisi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The first two arguments are the new cell, the ignored two the cell left behind. Following
    // the current cell covers the arrow keys as well as the mouse.
    connect(kisi_, &QTableWidget::currentCellChanged, this, [this](int r, int c, int, int) { select(r, c); });
    // A screen reader's action on a cell selects it without making it
    // current: it becomes the current cell, and so the pick, as on a click.
    connect(kisi_, &QTableWidget::itemSelectionChanged, this, [this] {
        const QList<QTableWidgetItem*> chosen = kisi_->selectedItems();
        // The comparison with the current item ends the exchange: making the item current can
        // change the selection again, and that second call finds nothing left to do.
        if (chosen.size() == 1 && chosen.front() != kisi_->currentItem()) kisi_->setCurrentItem(chosen.front());
    });
    connect(kisi_, &QTableWidget::cellDoubleClicked, this, [this](int, int) { accept_choice(); });
    auto* middle = new QWidget(this);
    auto* mid = new QVBoxLayout(middle);
    mid->setContentsMargins(0, 0, 0, 0);
    mid->setSpacing(0);
    mid->addWidget(kisi_);
    // recompute gives the table a fixed height, so this stretch takes up the space left below it.
    mid->addStretch(1);
    body->addWidget(middle, 1);

    auto* right = new QWidget(this);
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->setSpacing(6);
    preview_ = new canvas::section_drawing::SectionPreview(right);
    rv->addWidget(preview_, 1);
    ringkas_ = new QLabel(QStringLiteral("\u2014"), right);
    ringkas_->setObjectName(QStringLiteral("Caption"));
    ringkas_->setAlignment(Qt::AlignCenter);
    rv->addWidget(ringkas_);
    slot_ = new QLabel(right);
    slot_->setObjectName(QStringLiteral("SlotIlustrasi"));
    slot_->setAlignment(Qt::AlignCenter);
    rv->addWidget(slot_);
    load_illustration(illustration_folder());
    body->addWidget(right);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    btn_use_ = box->addButton(QStringLiteral("Use"), QDialogButtonBox::AcceptRole);
    btn_use_->setObjectName(QStringLiteral("PrimaryButton"));
    // select enables it once a cell with a candidate is current.
    btn_use_->setEnabled(false);
    connect(btn_use_, &QPushButton::clicked, this, &RebarCalculatorDialog::accept_choice);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    root->addWidget(box);

    resize(1040, 520);
    // Has to stay last: it fills the table and, through select, touches the preview, the summary
    // and the Use button, which must all exist by then. It also draws the section as it stands,
    // before a pick.
    recompute();
}

// Builds the fields that recompute reads. The combo boxes keep the value to compute with as item
// data and show a separate text, so a label can change without affecting the result.
QWidget* RebarCalculatorDialog::build_criteria() {
    auto* w = new QWidget(this);
    auto* form = new QFormLayout(w);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(8);
    w->setFixedWidth(250);

    c_kel_ = new QComboBox(w);
    const std::string default_family = core::catalog::default_family(units_);
    for (const auto& fam : core::catalog::BAR_FAMILIES()) {
        c_kel_->addItem(family_name(fam.code_id), QString::fromStdString(fam.code_id));
        // The item just added is the last, at count − 1. If no family matches the default, the
        // first one stays current.
        if (fam.code_id == default_family) c_kel_->setCurrentIndex(c_kel_->count() - 1);
    }
    form->addRow(QStringLiteral("Bars"), c_kel_);

    g_bun_ = new QButtonGroup(this);
    g_bun_->setExclusive(true);
    form->addRow(QStringLiteral("Bundle"), radio_row(w, g_bun_, {QStringLiteral("1"), QStringLiteral("2"),
                                                                 QStringLiteral("3")}, {1, 2, 3}));
    // bundle_id returns 1, 2 or 3, and each is registered above, so button() finds one for any
    // section.
    g_bun_->button(bundle_id(p_))->setChecked(true);

    c_kbar_ = new QComboBox(w);
    for (double k : core::catalog::DIAMETER_MULTIPLES()) c_kbar_->addItem(general(k) + QStringLiteral(" \u00d7 bar \u2300"), k);
    // The default is a position, the second multiple in the catalogue's list, so reordering that
    // list changes the default. The two boxes below work the same way.
    c_kbar_->setCurrentIndex(1);
    form->addRow(QStringLiteral("Clear spacing \u2265"), c_kbar_);
    c_kagg_ = new QComboBox(w);
    for (double k : core::catalog::AGGREGATE_MULTIPLES()) c_kagg_->addItem(general(k) + QStringLiteral(" \u00d7 aggregate"), k);
    c_kagg_->setCurrentIndex(1);
    form->addRow(QString(), c_kagg_);
    c_kagg_->setAccessibleName(QStringLiteral("Clear spacing, aggregate multiple"));
    c_abs_ = new QComboBox(w);
    for (double d : core::catalog::ABSOLUTE_SPACINGS_IN()) {
        // Just the text is converted; the item's data stays in inches, as Criteria expects. An
        // entry of 2 reads "2 in" for US and "50.8 mm" otherwise, and both hand over 2.
        const QString text = units_ == "US" ? general(d) + QStringLiteral(" in") : general(d * 25.4) + QStringLiteral(" mm");
        c_abs_->addItem(text, d);
    }
    c_abs_->setCurrentIndex(2);
    form->addRow(QString(), c_abs_);
    c_abs_->setAccessibleName(QStringLiteral("Clear spacing, absolute"));

    g_mode_ = new QButtonGroup(this);
    g_mode_->setExclusive(true);
    form->addRow(QStringLiteral("Steel %"),
                 radio_row(w, g_mode_, {QStringLiteral("Range"), QStringLiteral("Target")}, {0, 1}));
    g_mode_->button(0)->setChecked(true);
    auto* ab = new QWidget(w);
    auto* abl = new QHBoxLayout(ab);
    abl->setContentsMargins(0, 0, 0, 0);
    abl->setSpacing(4);
    // Made without a parent; adding them to the layout of ab below gives them one.
    s_a_ = ratio_spin(RANGE_MODE.a_default, RANGE_MODE.a_lo, RANGE_MODE.a_hi);
    s_b_ = ratio_spin(RANGE_MODE.b_default, RANGE_MODE.b_lo, RANGE_MODE.b_hi);
    s_a_->setAccessibleName(QStringLiteral("Steel % from"));
    s_b_->setAccessibleName(QStringLiteral("Steel % to"));
    lbl_ab_ = new QLabel(QString::fromUtf8(RANGE_MODE.separator), ab);
    abl->addStretch(1);
    abl->addWidget(s_a_);
    abl->addWidget(lbl_ab_);
    abl->addWidget(s_b_);
    // The row without a label spans the panel, so the two fields and the
    // separator between them fit in its fixed width.
    form->addRow(ab);

    // Connected last, so that the initial states compute nothing.
    for (QComboBox* c : {c_kel_, c_kbar_, c_kagg_, c_abs_})
        connect(c, &QComboBox::currentIndexChanged, this, [this](int) { recompute(); });
    // A switch in an exclusive group reports the button going off as well as the one coming on.
    // The handler ignores the arguments and reads the group, so the last run leaves the right
    // state.
    connect(g_bun_, &QButtonGroup::idToggled, this, [this](int, bool) { recompute(); });
    // Goes through change_mode, which sets the fields for the new mode and then recomputes itself.
    connect(g_mode_, &QButtonGroup::idToggled, this, [this](int, bool) { change_mode(); });
    for (QDoubleSpinBox* s : {s_a_, s_b_})
        connect(s, &QDoubleSpinBox::valueChanged, this, [this](double) { recompute(); });
    return w;
}

// The range is set before the value because setValue clamps to the range in force.
QDoubleSpinBox* RebarCalculatorDialog::ratio_spin(double v, double lo, double hi) {
    auto* s = new QDoubleSpinBox;
    s->setRange(lo, hi);
    s->setDecimals(2);
    s->setSingleStep(0.05);
    s->setSuffix(QStringLiteral(" %"));
    s->setValue(v);
    return s;
}

// Puts both fields at the defaults of the chosen mode; numbers typed in the other mode are not
// kept.
void RebarCalculatorDialog::change_mode() {
    const ModeRow& m = g_mode_->checkedId() == 1 ? TARGET_MODE : RANGE_MODE;
    {
        // Without the blockers recompute would run on half-switched fields. Going from Range to
        // Target, for example, the new limits first clamp the second field from 4.00 to 0.50, and
        // only then does it become 0.15.
        const QSignalBlocker block_a(s_a_);
        const QSignalBlocker block_b(s_b_);
        s_a_->setRange(m.a_lo, m.a_hi);
        s_a_->setValue(m.a_default);
        s_b_->setRange(m.b_lo, m.b_hi);
        s_b_->setValue(m.b_default);
        lbl_ab_->setText(QString::fromUtf8(m.separator));
        // m refers to one of the two constants, so comparing addresses tells which mode was taken.
        const bool target = &m == &TARGET_MODE;
        s_a_->setAccessibleName(target ? QStringLiteral("Steel % target") : QStringLiteral("Steel % from"));
        s_b_->setAccessibleName(target ? QStringLiteral("Steel % tolerance") : QStringLiteral("Steel % to"));
    }
    // Runs once the fields agree with each other, and stands in for the signals held back above.
    recompute();
}

std::pair<double, double> RebarCalculatorDialog::ratio_bounds() const {
    // The namespace is needed: inside the class the plain name means this member, not the free
    // function.
    return rebar_calculator::ratio_bounds(g_mode_->checkedId() == 1, s_a_->value(), s_b_->value());
}

// Reads all the criteria afresh, lays out the candidates, fills the table and clears the pick. The
// grid is local, so whatever select needs later has to be stored on the cells.
void RebarCalculatorDialog::recompute() {
    const auto [lo, hi] = ratio_bounds();
    Criteria c;
    c.family = c_kel_->currentData().toString().toStdString();
    c.bundle = g_bun_->checkedId();
    c.k_bar = c_kbar_->currentData().toDouble();
    c.k_agg = c_kagg_->currentData().toDouble();
    c.absolute_in = c_abs_->currentData().toDouble();
    c.rho_min = lo;
    c.rho_max = hi;
    const CandidateGrid grid = candidate_grid(mm_, c);
    rows_ = grid.rows;
    columns_ = grid.columns;

    {
        // Clearing and resizing can move the current cell, which would call select in the middle
        // of the rebuild. The block ends before the explicit select below.
        const QSignalBlocker block(kisi_);
        kisi_->clear();
        kisi_->setRowCount(static_cast<int>(rows_.size()));
        kisi_->setColumnCount(static_cast<int>(columns_.size()));
        QStringList col_labels, row_labels;
        for (const std::string& k : columns_) col_labels << QString::fromStdString(core::catalog::short_label(k));
        for (int n : rows_) row_labels << row_label(n, c.bundle);
        // Labels are applied just to rows and columns that exist, so the counts are set first.
        kisi_->setHorizontalHeaderLabels(col_labels);
        kisi_->setVerticalHeaderLabels(row_labels);
        const auto& palette = drawing::common::light_palette();
        const auto soft = palette.find("accent_soft");
        const QBrush brush(QColor(QString::fromStdString(soft != palette.end() ? soft->second : "#E8F1FB")));
        for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
            for (int col = 0; col < static_cast<int>(columns_.size()); ++col) {
                auto* item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignCenter);
                const auto found = grid.cells.find({rows_[static_cast<std::size_t>(r)],
                                                    columns_[static_cast<std::size_t>(col)]});
                if (found != grid.cells.end()) {
                    const RebarOption& o = found->second;
                    item->setText(QString::fromStdString(core::format_float(o.rho, ".2f")));
                    item->setBackground(brush);
                    // select reads these four values back by position, so their order and number
                    // must match there. The ratio is stored in full, while the cell's text has two
                    // decimals.
                    item->setData(Qt::UserRole, QVariantList{o.n, QString::fromStdString(o.key), o.rho, o.bar_gap});
                } else {
                    // Enabled but not selectable, and without stored data: if it becomes current
                    // all the same, select finds no candidate and leaves no pick.
                    item->setFlags(Qt::ItemIsEnabled);
                }
                kisi_->setItem(r, col, item);
            }
        }
    }
    int rows_height = 0;
    for (int r = 0; r < kisi_->rowCount(); ++r) rows_height += kisi_->rowHeight(r);
    kisi_->setFixedHeight(grid_height(kisi_->horizontalHeader()->sizeHint().height(), kisi_->frameWidth(), rows_height));
    // The table was silent during the rebuild, so the old pick is dropped by hand; it may not meet
    // the new criteria.
    select(-1, -1);
}

// Negative indices, a missing item and a cell without a candidate all end as no pick. The Use
// button, the summary and the preview then follow picked_, so they stay in step with it.
void RebarCalculatorDialog::select(int r, int c) {
    const QTableWidgetItem* item = r >= 0 && c >= 0 ? kisi_->item(r, c) : nullptr;
    const QVariantList data = item != nullptr ? item->data(Qt::UserRole).toList() : QVariantList{};
    picked_.reset();
    // A cell without a candidate yields an empty list, so the count tells the two kinds of cell
    // apart.
    if (data.size() == 4)
        picked_ = RebarOption{data[0].toInt(), data[1].toString().toStdString(), data[2].toDouble(), data[3].toDouble()};
    btn_use_->setEnabled(picked_.has_value());
    core::Map copy = p_;
    const int bundle = g_bun_->checkedId();
    if (picked_) {
        // The pick replaces the bar layout the section had, including a setting for no bars, so
        // the preview shows the chosen arrangement.
        copy.set("bar_size", core::Value(picked_->key));
        copy.set("num_bars", core::Value(static_cast<long long>(picked_->n)));
        copy.set("bundle", core::Value(bundle_kind(bundle)));
        copy.set("pattern", core::Value("circle"));
        copy.set("plain_no_rebars", core::Value(false));
        // Removed so that a diameter or area given for the former bar does not stand beside the
        // new size.
        copy.erase("bar_dia");
        copy.erase("bar_area");
        ringkas_->setText(summary_text(*picked_, bundle, units_));
    } else {
        ringkas_->setText(QStringLiteral("\u2014"));
    }
    // A section without a type key is drawn round, without asking the registry.
    const std::string shape = type_.empty() ? std::string("round") : core::sections::get(type_).shape;
    try {
        preview_->draw(shape, copy, type_, units_);
    } catch (const std::exception&) {
        // The preview only illustrates; the choice stands without it.
    }
}

// The Use button is off without a pick, but a double click can land on a cell without a candidate;
// the check keeps the dialog open then.
void RebarCalculatorDialog::accept_choice() {
    if (picked_) accept();
}

std::optional<CalculatorChoice> RebarCalculatorDialog::choice() const {
    if (!picked_) return std::nullopt;
    // The bundle is read from the buttons, not from the pick. The two agree because changing the
    // bundle recomputes and so clears the pick.
    return CalculatorChoice{picked_->key, picked_->n, bundle_kind(g_bun_->checkedId())};
}

QString RebarCalculatorDialog::illustration_folder() { return common::image_dir() + QStringLiteral("/ilustrasi"); }

// Tries the svg, then the png. A file that exists but does not load is passed over like a missing
// one, and with neither the label is hidden so that it takes no room. The picture is scaled to a
// width of 240 with its proportions kept.
void RebarCalculatorDialog::load_illustration(const QString& folder) {
    for (const QString& ending : {QStringLiteral("svg"), QStringLiteral("png")}) {
        const QString file = QDir(folder).filePath(QStringLiteral("kalkulator_tulangan.") + ending);
        if (!QFileInfo(file).isFile()) continue;
        const QPixmap pixmap(file);
        if (pixmap.isNull()) continue;
        slot_->setPixmap(pixmap.scaledToWidth(240, Qt::SmoothTransformation));
        slot_->setVisible(true);
        return;
    }
    slot_->setVisible(false);
}

// Returns nothing on Cancel and leaves applying the choice to the caller. The choice is read after
// run_modal returns, so the dialog has to outlive the modal run.
std::optional<CalculatorChoice> choose_rebar(QWidget* parent, const core::Map& params, std::string_view type_key,
                                             std::string_view units) {
    auto* dialog = new RebarCalculatorDialog(params, type_key, units, parent);
    if (common::run_modal(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog->choice();
}

}  // namespace kelvara::ui::dialogs::rebar_calculator
