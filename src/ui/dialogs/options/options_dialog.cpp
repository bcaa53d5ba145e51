/*
 * Builds the options window and ties its controls to a working copy of the project's options. The
 * constructor takes that copy and the baseline for Cancel, lays out a sidebar beside a stack of
 * pages, fills the pages and then calls load(). A check box writes its flag to the copy as soon as
 * it is toggled, while a numeric field holds only text until Apply or OK validates the rows
 * together and stores them. Each numeric field has an entry in rows_, whose saved text tells an
 * edited row from an untouched one. Sidebar rows, stacked pages and OPTIONS_PAGES share one order,
 * so an index into one fits the others.
 */
#include "ui/dialogs/options/options_dialog.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "config/constants.h"
#include "core/model_check/option_limits.h"
#include "core/units/units.h"
#include "ui/common/dialogs.h"
#include "drawing/common/number_text.h"
#include "ui/common/numeric_line_edit.h"
#include "drawing/common/palette.h"

namespace kelvara::ui::dialogs::options {

namespace {

using core::model_check::CYCLE_RANGE;
using core::model_check::DEFLECTION_LIMIT_RANGE;
using core::model_check::INCREMENT_RANGE;
using core::model_check::ITERATION_RANGE;
using core::model_check::TOLERANCE_RANGE;

// The field's bounds are the ranges a run holds the option to.
double lowest(const core::model_check::OptionRange& r) { return static_cast<double>(r.lowest); }
double highest(const core::model_check::OptionRange& r) { return static_cast<double>(r.highest); }

// Compares the text of the keys, not their addresses. "loading" gives 2 and "solver" gives 4; a
// key that is not in the table gives 0, the Analysis page.
int page_index(const char* key) {
    for (std::size_t i = 0; i < std::size(OPTIONS_PAGES); ++i) {
        if (std::string_view(OPTIONS_PAGES[i].key) == key) return static_cast<int>(i);
    }
    return 0;
}

}  // namespace

// Keeps a reference to the host, so the host must outlive the dialog. The working copy has to be
// filled before build_pages(), because check() and number_row() read their first values and units
// from it.
OptionsDialog::OptionsDialog(OptionsHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    o_ = host_.document().project().options;
    // Records the project, history, results and modified flag as they are at the opening, so that
    // reject() has a state to go back to even if Apply is never pressed.
    commit_baseline();
    setWindowTitle(QString::fromUtf8(OPTIONS_TITLE));
    setObjectName(QStringLiteral("DialogBody"));
    resize(880, 560);
    setMinimumSize(720, 480);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* body = new QHBoxLayout();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    root->addLayout(body, 1);
    sidebar_ = new QListWidget(this);
    sidebar_->setObjectName(QStringLiteral("SidebarOpsi"));
    sidebar_->setFixedWidth(178);
    sidebar_->setFrameShape(QFrame::NoFrame);
    body->addWidget(sidebar_);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("PemisahOpsi"));
    line->setFrameShape(QFrame::VLine);
    body->addWidget(line);
    stack_ = new QStackedWidget(this);
    body->addWidget(stack_, 1);

    // One pass adds the stacked page and the sidebar entry together, which keeps their indices
    // equal. Adding to one without the other would make the sidebar open the wrong page and would
    // break the page number stored in each numeric row.
    for (const OptionsPage& p : OPTIONS_PAGES) {
        auto* w = new QWidget(stack_);
        auto* lay = new QVBoxLayout(w);
        lay->setContentsMargins(22, 18, 22, 14);
        lay->setSpacing(9);
        auto* heading = new QLabel(QString::fromUtf8(p.title), w);
        heading->setObjectName(QStringLiteral("JudulOpsi"));
        lay->addWidget(heading);
        auto* caption = new QLabel(QString::fromUtf8(p.caption), w);
        caption->setObjectName(QStringLiteral("Caption"));
        caption->setWordWrap(true);
        lay->addWidget(caption);
        lay->addSpacing(4);
        stack_->addWidget(w);
        // Only the layout is kept, under the page's key; build_pages() looks it up through page()
        // and appends its controls below the caption.
        pages_[p.key] = lay;
        sidebar_->addItem(QString::fromUtf8(p.title));
    }
    // Row n of the sidebar shows page n of the stack. show_rejected() relies on this connection:
    // it only sets the sidebar row, and the page follows.
    connect(sidebar_, &QListWidget::currentRowChanged, stack_, &QStackedWidget::setCurrentIndex);
    sidebar_->setCurrentRow(0);

    build_pages();

    auto* footer = new QFrame(this);
    footer->setObjectName(QStringLiteral("KakiOpsi"));
    auto* foot = new QHBoxLayout(footer);
    foot->setContentsMargins(16, 8, 16, 10);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Apply | QDialogButtonBox::Cancel, footer);
    connect(buttons_, &QDialogButtonBox::accepted, this, &OptionsDialog::accept);
    // QDialog also calls the virtual reject() for Escape and the close button, so those take the
    // same path as Cancel and undo a conversion too.
    connect(buttons_, &QDialogButtonBox::rejected, this, &OptionsDialog::reject);
    // The result can be dropped here: when a row is invalid or the conversion fails, apply() has
    // told the user itself, and the dialog stays open either way.
    connect(buttons_->button(QDialogButtonBox::Apply), &QAbstractButton::clicked, this, [this] { apply(); });
    buttons_->button(QDialogButtonBox::Ok)->setAutoDefault(false);
    foot->addStretch(1);
    foot->addWidget(buttons_);
    root->addWidget(footer);

    // Comes last, once build_pages() has set the button pointers and filled boxes_ and rows_.
    load();
}

// Throws std::out_of_range for a key that is not in OPTIONS_PAGES, so the pages have to be made
// before this is called.
QVBoxLayout* OptionsDialog::page(const char* key) const { return pages_.at(key); }

// Makes a bold section heading. It is not placed in a layout here; the caller adds it. The colour
// is read from the light palette once, when the label is made.
QLabel* OptionsDialog::sub(const QString& text) {
    auto* l = new QLabel(text, this);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("font-weight:600;color:") +
                     QString::fromStdString(drawing::common::light_palette().at("band_fg")) + QStringLiteral(";"));
    return l;
}

namespace {

// The working copy's flag behind each option box.
bool* flag_of(core::ProgramOptions& o, const std::string& key) {
    // Maps a key to a pointer to member, so one lookup serves whichever options object is passed
    // in. A box whose key has no entry here makes at() throw as soon as the box is built.
    static const std::map<std::string, bool core::ProgramOptions::*> flags = {
        {"incl_batter_slope", &core::ProgramOptions::incl_batter_slope},
        {"use_py_modifiers", &core::ProgramOptions::use_py_modifiers},
        {"incl_tip_shear", &core::ProgramOptions::incl_tip_shear},
        {"incl_tip_moment", &core::ProgramOptions::incl_tip_moment},
        {"incl_side_resistance", &core::ProgramOptions::incl_side_resistance},
        {"include_shear_deformation", &core::ProgramOptions::include_shear_deformation},
        {"use_layering_correction", &core::ProgramOptions::use_layering_correction},
        {"use_layering_same_type", &core::ProgramOptions::use_layering_same_type},
        {"use_pdelta", &core::ProgramOptions::use_pdelta},
        {"use_load_test_data", &core::ProgramOptions::use_load_test_data},
        {"extend_py_to_max_disp", &core::ProgramOptions::extend_py_to_max_disp},
    };
    return &(o.*flags.at(key));
}

}  // namespace

// With inverted set, the box shows and writes the opposite of the flag. For
// "use_layering_same_type" a stored true gives true != true, so the box starts unticked; ticking
// it writes true != true, which is false. The same comparison works in both directions, so reading
// and writing cannot disagree. The flag is looked up again at each toggle, so the box keeps
// working after the working copy is assigned anew.
QCheckBox* OptionsDialog::check(const QString& label, const std::string& key, bool inverted) {
    auto* box = new QCheckBox(label, this);
    // Ticked before the writer is connected, so building writes nothing.
    box->setChecked(*flag_of(o_, key) != inverted);
    connect(box, &QCheckBox::toggled, this, [this, key, inverted](bool on) { *flag_of(o_, key) = on != inverted; });
    boxes_[key] = box;
    return box;
}

// A key without a branch of its own reads the deflection limit, so a new numeric option needs a
// branch both here and in store().
double OptionsDialog::stored(const std::string& key) const {
    if (key == "n_cycles") return static_cast<double>(o_.n_cycles);
    if (key == "n_increments") return static_cast<double>(o_.n_increments);
    if (key == "max_iterations") return static_cast<double>(o_.max_iterations);
    if (key == "convergence_tol") return o_.convergence_tol;
    return o_.deflection_limit;
}

// read_numeric() calls this only after all the rows have passed validation, so one bad row leaves
// the numbers in the working copy as they were.
void OptionsDialog::store(const std::string& key, double v) {
    // Whole-number rows drop the fraction toward zero.
    if (key == "n_cycles") o_.n_cycles = static_cast<std::int64_t>(v);
    else if (key == "n_increments") o_.n_increments = static_cast<std::int64_t>(v);
    else if (key == "max_iterations") o_.max_iterations = static_cast<std::int64_t>(v);
    else if (key == "convergence_tol") o_.convergence_tol = v;
    else o_.deflection_limit = v;
}

// The pointer leads into the rows_ vector, and a later number_row() call may move its elements.
// Don't hold it across the adding of rows. Null when no row has the key.
OptionsDialog::NumericRow* OptionsDialog::row(const std::string& key) {
    for (NumericRow& r : rows_) {
        if (r.key == key) return &r;
    }
    return nullptr;
}

// Sets the remembered text and the field to the same string, which marks the row as untouched:
// read_numeric() then skips it and the exact stored number survives any rounding in the text. A
// key without a row is ignored.
void OptionsDialog::show_value(const std::string& key) {
    if (NumericRow* r = row(key)) {
        r->shown = drawing::common::fmt_num(stored(key));
        r->field->setText(r->shown);
    }
}

// Adds a labelled field to the page and registers it in rows_, which is how validation and storing
// find it. An absent bound leaves that side open, and an empty quantity means no unit label.
common::NumericLineEdit* OptionsDialog::number_row(QVBoxLayout* lay, const QString& label, const std::string& key,
                                                   std::optional<double> lo, std::optional<double> hi,
                                                   const std::string& quantity) {
    auto* holder = new QWidget(this);
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    QLabel* name = nullptr;
    const bool cycles = key == "n_cycles";
    if (cycles) {
        name = new QLabel(label, holder);
    } else {
        // The solver labels are passed without a colon and get it here, while the cycle count's
        // label brings its own. The width is provisional: build_pages() sets a common one once the
        // rows exist.
        name = new QLabel(label + QStringLiteral(":"), holder);
        name->setObjectName(QStringLiteral("FieldLabel"));
        name->setFixedWidth(232);
    }
    // The same text goes into the field and into the row's shown member, so a new row counts as
    // unedited.
    const QString text = drawing::common::fmt_num(stored(key));
    auto* field = new common::NumericLineEdit(text, holder, lo, hi);
    field->setMaximumWidth(cycles ? 104 : 120);
    h->addWidget(name);
    h->addWidget(field);
    field->setAccessibleName(QString(label).remove(u':').trimmed());
    if (!quantity.empty()) {
        auto* unit = new QLabel(QString::fromStdString(core::units::u(o_.units, quantity)), holder);
        unit->setObjectName(QStringLiteral("UnitLabel"));
        h->addWidget(unit);
        // The two vectors grow together: entry i of unit_quantities_ is the quantity behind label
        // i, which is what a change of units needs to rewrite the label.
        unit_labels_.push_back(unit);
        unit_quantities_.push_back(quantity);
    }
    h->addStretch(1);
    lay->addWidget(holder);
    // The message for a rejected row quotes the label, so "Number of Cycles:" is kept as "Number
    // of Cycles".
    QString plain = label;
    if (plain.endsWith(u':')) plain.chop(1);
    // The page is either Loading, for the cycle count, or Solver, for every other key. A numeric
    // row placed on another page needs its own case here, or a rejected value would send the user
    // to the wrong page.
    rows_.push_back(NumericRow{key, field, cycles || key == "n_increments" || key == "max_iterations", text, plain,
                               page_index(cycles ? "loading" : "solver"), name});
    return field;
}

// The handler runs on any change to selected, including setChecked() from code. New buttons start
// unselected, so building the pages runs no handler.
QRadioButton* OptionsDialog::radio(QButtonGroup* group, QVBoxLayout* lay, const QString& text,
                                   std::function<void()> on) {
    auto* b = new QRadioButton(text, this);
    // Only a button that becomes selected acts; its partner's release does not.
    connect(b, &QRadioButton::toggled, this, [on = std::move(on)](bool selected) {
        if (selected) on();
    });
    group->addButton(b);
    lay->addWidget(b);
    return b;
}

// The order of the number_row() calls is the order of rows_, and so decides which invalid row is
// reported first: the cycle count comes before the solver's rows.
void OptionsDialog::build_pages() {
    QVBoxLayout* analysis = page("analysis");
    analysis->addWidget(sub(QStringLiteral("Computation mode")));
    mode_group_ = new QButtonGroup(this);
    mode_conv_ = radio(mode_group_, analysis, QStringLiteral("Conventional analysis"),
                       [this] { set_mode(std::string(config::MODE_CONVENTIONAL)); });
    mode_lrfd_ = radio(mode_group_, analysis, QStringLiteral("LRFD \u2014 load and resistance factors"),
                       [this] { set_mode(std::string(config::MODE_LRFD)); });
    mode_ei_ = radio(mode_group_, analysis, QStringLiteral("Nonlinear EI only \u2014 interaction diagram"),
                     [this] { set_mode(std::string(config::MODE_NONLINEAR_EI)); });
    analysis->addSpacing(8);
    analysis->addWidget(sub(QStringLiteral("Include in the analysis")));
    analysis->addWidget(check(QStringLiteral("Include Pile Batter and/or Ground Slope"), "incl_batter_slope"));
    analysis->addWidget(check(QStringLiteral("Include p-y Modification Factors"), "use_py_modifiers"));
    analysis->addWidget(check(QStringLiteral("Include Shearing Resistance at Pile Tip"), "incl_tip_shear"));
    analysis->addWidget(check(QStringLiteral("Include Moment Resistance at Pile Tip"), "incl_tip_moment"));
    analysis->addWidget(
        check(QStringLiteral("Include Moment due to Side Resistance along Pile"), "incl_side_resistance"));
    analysis->addWidget(check(QStringLiteral("Include Shear Deformation Effects (Only Elastic Sections)"),
                              "include_shear_deformation"));
    analysis->addStretch(1);

    QVBoxLayout* units = page("units");
    units_group_ = new QButtonGroup(this);
    rb_us_ = radio(units_group_, units, QStringLiteral("US Customary (inches, feet, pounds)"),
                   [this] { set_units("US"); });
    rb_si_ = radio(units_group_, units, QStringLiteral("SI (millimeters, meters, kilonewtons)"),
                   [this] { set_units("SI"); });
    units->addStretch(1);

    QVBoxLayout* loading = page("loading");
    load_group_ = new QButtonGroup(this);
    rb_static_ = radio(load_group_, loading, QStringLiteral("Static Loading"),
                       [this] { set_loading(std::string(config::LOADING_STATIC)); });
    rb_cyclic_ = radio(load_group_, loading, QStringLiteral("Cyclic Loading"),
                       [this] { set_loading(std::string(config::LOADING_CYCLIC)); });
    number_row(loading, QStringLiteral("Number of Cycles:"), "n_cycles", lowest(CYCLE_RANGE), highest(CYCLE_RANGE));
    loading->addStretch(1);

    QVBoxLayout* soil = page("soil");
    QCheckBox* layering = check(QStringLiteral("Use Layering Correction (Method of Georgiadis)"), "use_layering_correction");
    soil->addWidget(layering);
    soil->addWidget(check(QStringLiteral("Do not Compute Layering Correction if Layer Above is Same Type"),
                          "use_layering_same_type", true));
    // After the box's own writer, so the gating reads the new value.
    connect(layering, &QCheckBox::toggled, this, [this](bool) { sync_mode_enabled(); });
    soil->addStretch(1);

    QVBoxLayout* solver = page("solver");
    number_row(solver, QStringLiteral("Number of Pile Increments"), "n_increments", lowest(INCREMENT_RANGE),
               highest(INCREMENT_RANGE));
    number_row(solver, QStringLiteral("Maximum Number of Iterations"), "max_iterations", lowest(ITERATION_RANGE),
               highest(ITERATION_RANGE));
    // The tolerance's bound is in the project's units: switching them
    // bounds it anew.
    number_row(solver, QStringLiteral("Convergence Tolerance on Deflections"), "convergence_tol", 0.0,
               TOLERANCE_RANGE.at_most(o_.units), "length");
    // The lower bound itself is refused and there is no upper bound, so a rejected value is
    // described as "greater than" the bound with no "at most" part.
    number_row(solver, QStringLiteral("Deflection Iteration Limit at Pile Head"), "deflection_limit",
               DEFLECTION_LIMIT_RANGE.above, std::nullopt, "length")
        ->exclude_lower_bound();
    // One width for the solver's labels, wide enough that none is cut.
    int label_width = 232;
    // Takes the widest label, but never less than 232. Natural widths of 180, 250, 210 and 240
    // would give 250 for all four, which lines up their fields. The cycle count stands on another
    // page and keeps its natural width.
    for (const NumericRow& r : rows_) {
        if (r.key != "n_cycles") label_width = std::max(label_width, r.name->sizeHint().width());
    }
    for (const NumericRow& r : rows_) {
        if (r.key != "n_cycles") r.name->setFixedWidth(label_width);
    }
    solver->addWidget(check(QStringLiteral("Include P-Delta (axial-load) effects"), "use_pdelta"));
    solver->addStretch(1);

    QVBoxLayout* data = page("data");
    data->addWidget(check(QStringLiteral("Input Load Test Data for Comparison to Computed Values"), "use_load_test_data"));
    data->addWidget(check(QStringLiteral("Extend p-y Curves to Maximum Pile Deflection"), "extend_py_to_max_disp"));
    data->addSpacing(6);
    auto* note = new QLabel(QStringLiteral("Report layout options (printing increment, narrow format) live in Results "
                                           "\u25B8 Export Report / Tables, next to the section checkboxes."),
                            this);
    note->setObjectName(QStringLiteral("Caption"));
    note->setWordWrap(true);
    data->addWidget(note);
    data->addStretch(1);
}

// Gives null for an unknown key, where flag_of() would throw.
QCheckBox* OptionsDialog::option_box(const std::string& key) const {
    const auto it = boxes_.find(key);
    return it == boxes_.end() ? nullptr : it->second;
}

common::NumericLineEdit* OptionsDialog::numeric_field(const std::string& key) const {
    for (const NumericRow& r : rows_) {
        if (r.key == key) return r.field;
    }
    return nullptr;
}

// Null for a mode that is none of these three; show_rejected() then prints the stored mode string
// in place of a button's text.
QRadioButton* OptionsDialog::mode_button(const std::string& mode) const {
    if (mode == config::MODE_CONVENTIONAL) return mode_conv_;
    if (mode == config::MODE_LRFD) return mode_lrfd_;
    if (mode == config::MODE_NONLINEAR_EI) return mode_ei_;
    return nullptr;
}

// Accepted is reached only through accept(), after apply() has succeeded. Pressing Apply and then
// Cancel therefore returns false although the applied options stay in the project, so false does
// not mean that nothing changed.
bool run_options_dialog(OptionsHost& host, QWidget* parent) {
    auto* dialog = new OptionsDialog(host, parent);
    return common::run_modal(dialog) == QDialog::Accepted;
}

}  // namespace kelvara::ui::dialogs::options
