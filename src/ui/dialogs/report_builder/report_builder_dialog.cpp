// The report builder's construction: the model check on opening, the
// widget tree with its texts, defaults and enabling rules, and the wiring
// of every change to the debounced preview.
#include "ui/dialogs/report_builder/report_builder_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include "config/constants.h"
#include "core/base/display_number.h"
#include "core/base/errors.h"
#include "core/model_check/check_model.h"
#include "core/units/units.h"
#include "reports/figures/figure_rendering.h"
#include "ui/common/dialogs.h"
#include "ui/common/file_dialogs.h"
#include "drawing/common/qt_text.h"
#include "ui/common/cell_actions.h"
#include "ui/dialogs/report_builder/builder_rules.h"
#include "ui/dialogs/report_builder/report_builder_parts.h"
#include "ui/window_keeper/window_keeper.h"

namespace kelvara::ui::dialogs::report_builder {

namespace {

using drawing::common::qtext;

// Each of these tips goes on a box that is disabled, to say why it cannot be ticked.
constexpr const char* RESULTS_TIP = "Run the analysis (F9) first to include the results sections.";
constexpr const char* CHART_TIP = "Run the analysis first, or this result is unavailable for the model.";
constexpr const char* SECTIONS_TIP = "No section has drawable dimensions yet (diameter / width / depth).";

// The special charts ticked at first: all but the stiffness curves
// against shear and moment.
bool ticked_at_first(const std::string& key) {
    // Built once, on the first call. A key missing from this list starts unticked, so a new kind
    // of special chart stays off on opening until it is added here.
    static const std::vector<std::string> TICKED = {"k22_y", "k32_y", "k23_r", "k33_r", "pushover_shear",
                                                    "pushover_moment", "buckling", "varlen", "sheardemand",
                                                    "lrfd_moment", "lrfd_shear"};
    return std::find(TICKED.begin(), TICKED.end(), key) != TICKED.end();
}

// The grid is installed as the box's own layout, so the box owns it and becomes the parent of
// whatever is added to it.
QGridLayout* figure_grid(QGroupBox* box) {
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    return grid;
}

// The cast is made on a pointer, so an exception of another type gives null rather than throwing,
// and its what() is used instead of describe().
std::string error_text(const std::exception& e) {
    const auto* own = dynamic_cast<const core::Error*>(&e);
    return own != nullptr ? own->describe() : std::string(e.what());
}

}  // namespace

// The order in the body matters. The model check runs first because build_intro shows its problem,
// the widgets come before the timer, and the first preview comes last because it needs both. The
// host is kept by reference and must outlive the dialog.
ReportBuilderDialog::ReportBuilderDialog(ReportBuilderHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    // The name proposed is bare; the dialog opens in the project's folder.
    ask_save_name_ = [this](QWidget* p, const QString& caption, const QString& proposed, const QString& filter) {
        auto* dialog = new QFileDialog(p, caption, QString(), filter);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        // The current file is asked for on each call, so the folder follows the project as it
        // stands at that export. The folder is set before the bare name is selected, so that the
        // name is taken within it.
        common::open_in(*dialog, common::folder_of(host_.current_file()));
        dialog->selectFile(proposed);
        // A cancelled question gives an empty string, the same answer as an accepted dialog
        // without a file, where value(0) falls back to an empty string instead of reading past the
        // list.
        if (common::run_modal(dialog) != QDialog::Accepted) return QString();
        return dialog->selectedFiles().value(0);
    };
    check_on_opening();
    setObjectName(QStringLiteral("DialogBody"));
    setWindowTitle(QStringLiteral("Report Builder"));
    build_widgets();
    // The timer does not exist while build_widgets runs, yet every choice is wired there to
    // schedule_preview, which uses it. That holds only because each widget gets its default before
    // its signal is connected; a default set after the connect would reach a null timer.
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &ReportBuilderDialog::refresh_preview);
    // The first preview is built directly, without the debounce, so the dialog already has its
    // content when the constructor returns.
    refresh_preview();
}

ReportBuilderDialog::~ReportBuilderDialog() = default;

void ReportBuilderDialog::check_on_opening() {
    // A check that fails is said so in the builder and in the report's
    // validation section: an empty list would read as a clean model.
    try {
        // The host may return no findings without throwing; the check is then run here directly,
        // on the calling thread. An exception from either way ends in the same handler below, so
        // the findings are filled in every case that handler covers.
        std::optional<Findings> found = host_.check_model(this, host_.project());
        if (!found) found = core::model_check::check_model(host_.project(), true);
        validation_findings_ = std::move(*found);
    } catch (const std::exception& e) {
        const std::string reason = error_text(e);
        check_problem_ = qtext("The model check could not be completed (" + reason +
                            "); the report's validation section says so.");
        // This replaces the whole list, leaving exactly one finding. It carries the same reason as
        // the sentence shown in the builder, so the screen and the report agree.
        validation_findings_ = {core::model_check::CheckFinding::warning(
            "VALIDATOR-ERROR", "The model check could not be completed (" + reason + ").",
            "Check the model again before relying on this report.")};
    }
}

void ReportBuilderDialog::build_widgets() {
    const core::Project& proj = host_.project();
    const api::SessionResults& results = host_.results();
    // Results without load cases and results with an empty set of them both count as no results.
    // The presence test must come first, since the second test reads through it.
    const bool has_results = results.load_cases && !results.load_cases->empty();
    const bool nonlinear_ei = proj.options.mode == config::MODE_NONLINEAR_EI;
    // Only whether there are depths matters here; build_figure_boxes asks for the list again to
    // fill its rows.
    const std::vector<double> depths = reports::output_depth_choices(proj);
    // This must be set before build_choices, because build_figure_boxes reads it to decide which
    // charts and section drawings can be ticked.
    offer_ = reports::figures::figure_offer({proj, results});

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(8);
    build_intro(outer);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // The stretch gives spare height to this row rather than to the intro or the buttons. Within
    // the row the preview has the only stretch, so a wider dialog widens the preview while the
    // choices keep their fixed width.
    outer->addLayout(row, 1);
    row->addWidget(build_choices(has_results, !depths.empty(), nonlinear_ei));
    row->addWidget(build_preview_box(), 1);
    build_exports(outer);

    std::optional<std::pair<int, int>> available;
    // A dialog can be without a screen; the size is then worked out with no free area given.
    if (const QScreen* s = screen()) {
        const QRect area = window_keeper::screen_free_area(*s);
        available = std::pair{area.width(), area.height()};
    }
    const auto [w, h] = dialog_size(available);
    resize(w, h);
}

// What the dialog is for, and the model check's problem when it has one.
void ReportBuilderDialog::build_intro(QVBoxLayout* outer) {
    auto* intro = new QLabel(QStringLiteral(
        "Choose report sections and figures. Word/PDF include the selected model views and charts; Excel contains "
        "the selected tables, one sheet per table."));
    intro->setObjectName(QStringLiteral("Caption"));
    intro->setWordWrap(true);
    outer->addWidget(intro);
    // The label is created even when the check went well and is merely hidden, so check_label()
    // has a widget to return in both cases. A hidden label takes no room in the layout.
    lbl_check_ = new QLabel(check_problem_);
    lbl_check_->setObjectName(QStringLiteral("Caption"));
    lbl_check_->setWordWrap(true);
    lbl_check_->setStyleSheet(QStringLiteral("color: #B3261E;"));
    lbl_check_->setVisible(!check_problem_.isEmpty());
    outer->addWidget(lbl_check_);
}

// The scrolled column of choices: the sections, the output options, the
// figures and the buttons that choose every section or none.
QScrollArea* ReportBuilderDialog::build_choices(bool has_results, bool has_depths, bool nonlinear_ei) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("ReportChoicesScroll"));
    // The choices inside take the focus, each scrolled into sight as it
    // does; the area round them is no stop of its own.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content is 360 wide, which leaves 18 pixels beside it for the vertical scroll bar. The
    // horizontal bar is off, so the two widths must be changed together or the right edge of the
    // choices is cut.
    scroll->setFixedWidth(378);
    auto* choices = new QWidget;
    choices->setFixedWidth(360);
    auto* column = new QVBoxLayout(choices);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* gb_sections = new QGroupBox(QStringLiteral("Report Sections"));
    auto* sections_layout = new QVBoxLayout(gb_sections);
    sections_layout->setSpacing(4);
    build_section_boxes(sections_layout, has_results, has_depths, nonlinear_ei);
    column->addWidget(gb_sections);

    column->addWidget(build_output_options());

    build_figure_boxes(column);

    auto* set_row = new QHBoxLayout;
    auto* all = new QPushButton(QStringLiteral("All Sections"));
    auto* none = new QPushButton(QStringLiteral("No Sections"));
    // Each box that changes restarts the debounce timer, so one click on either button ends in a
    // single preview however many boxes it flips.
    connect(all, &QPushButton::clicked, this, [this] { set_all_sections(true); });
    connect(none, &QPushButton::clicked, this, [this] { set_all_sections(false); });
    set_row->addWidget(all);
    set_row->addWidget(none);
    set_row->addStretch();
    column->addLayout(set_row);
    column->addStretch();
    // The widget is handed over once its layout is filled, and the scroll area owns it from here
    // on.
    scroll->setWidget(choices);
    return scroll;
}

// The printing increment of the profile tables and the narrow format.
QGroupBox* ReportBuilderDialog::build_output_options() {
    auto* gb_output = new QGroupBox(QStringLiteral("Output Options"));
    auto* output_layout = new QVBoxLayout(gb_output);
    output_layout->setSpacing(4);
    auto* pi_row = new QHBoxLayout;
    pi_row->setSpacing(6);
    sp_pi_ = new QSpinBox;
    // The lower bound keeps the increment from ever being zero, and the starting value of 1 prints
    // every node.
    sp_pi_->setRange(1, 999);
    sp_pi_->setValue(1);
    sp_pi_->setToolTip(QStringLiteral(
        "Print every N-th node in the response-profile tables. N = 1 prints every node (a 100-increment pile gives "
        "101 rows per load case).\nThe 'Soil spr. Es*H' column follows this value too — the spring is computed with "
        "the printing increment, not the node spacing."));
    // The column has a fixed width: with a desktop's larger font the option
    // wraps onto a second line rather than being cut.
    auto* every = new QLabel(QStringLiteral("Print pile response every"));
    every->setWordWrap(true);
    // The minimum is the width of the longer wrapped line: the text may break into "Print pile"
    // and "response every", but not into three lines. It is measured with the label's own font, so
    // it grows with the desktop's.
    every->setMinimumWidth(every->fontMetrics().horizontalAdvance(QStringLiteral("response every")));
    pi_row->addWidget(every, 1);
    pi_row->addWidget(sp_pi_);
    auto* unit = new QLabel(QStringLiteral("node(s)"));
    // The unit is kept at its full width, so only the wrapping label beside it gives way when the
    // row is tight.
    unit->setMinimumWidth(unit->sizeHint().width());
    pi_row->addWidget(unit);
    pi_row->addStretch();
    output_layout->addLayout(pi_row);
    chk_narrow_ = new QCheckBox(QStringLiteral("Use narrow output report format"));
    chk_narrow_->setToolTip(QStringLiteral(
        "Drop the three widest profile columns (bending stiffness, soil spring Es*H, distributed lateral load) so the "
        "table fits a portrait page."));
    output_layout->addWidget(chk_narrow_);
    connect(sp_pi_, &QSpinBox::valueChanged, this, &ReportBuilderDialog::schedule_preview);
    connect(chk_narrow_, &QCheckBox::toggled, this, &ReportBuilderDialog::schedule_preview);
    return gb_output;
}

// The preview of the report and its summary line.
QGroupBox* ReportBuilderDialog::build_preview_box() {
    auto* gb_preview = new QGroupBox(QStringLiteral("Preview"));
    auto* preview_layout = new QVBoxLayout(gb_preview);
    preview_layout->setContentsMargins(8, 8, 8, 8);
    // The label stays empty here; refresh_preview writes its text.
    lbl_preview_ = new QLabel;
    lbl_preview_->setObjectName(QStringLiteral("Caption"));
    // A large report's line names the rows and tables left out of the
    // preview; on one line it would widen the dialog past the screen and
    // squeeze the export buttons off its edge.
    lbl_preview_->setWordWrap(true);
    preview_layout->addWidget(lbl_preview_);
    preview_ = new PreviewBrowser;
    preview_->setObjectName(QStringLiteral("ReportPreview"));
    // Named after its group: the summary line above it changes with every choice.
    preview_->setAccessibleName(QStringLiteral("Preview"));
    preview_->setFrameShape(QFrame::StyledPanel);
    // A click on an external link in the report does not open the desktop's browser.
    preview_->setOpenExternalLinks(false);
    preview_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lines break between words only, as in the PDF: a narrow preview never
    // splits a header word or a number to fit a column.
    preview_->setWordWrapMode(QTextOption::WordWrap);
    preview_layout->addWidget(preview_, 1);
    return gb_preview;
}

// The export buttons and the dialog's Close.
void ReportBuilderDialog::build_exports(QVBoxLayout* outer) {
    auto* exports = new QHBoxLayout;
    exports->addStretch();
    auto* word = new QPushButton(QStringLiteral("Export Word (.docx)…"));
    auto* pdf = new QPushButton(QStringLiteral("Export PDF…"));
    auto* excel = new QPushButton(QStringLiteral("Export Excel (tables)…"));
    connect(word, &QPushButton::clicked, this, &ReportBuilderDialog::export_word);
    connect(pdf, &QPushButton::clicked, this, &ReportBuilderDialog::export_pdf);
    connect(excel, &QPushButton::clicked, this, &ReportBuilderDialog::export_excel);
    for (QPushButton* b : {word, pdf, excel}) {
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter can then
        // press one of them. With this off, Enter pressed in another field does not start an
        // export.
        b->setAutoDefault(false);
        exports->addWidget(b);
    }
    outer->addLayout(exports);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::Close), &QPushButton::clicked, this, &QDialog::accept);
    outer->addWidget(buttons);
}

void ReportBuilderDialog::build_section_boxes(QVBoxLayout* layout, bool has_results, bool has_depths,
                                              bool nonlinear_ei) {
    // Each section gets a box, whether or not it can be chosen, and falls into one of three cases:
    // hidden, disabled with a tip, or enabled with its default tick. The cases are tested in that
    // order, so curve tables without any depth are hidden even when results are missing too.
    for (const reports::ReportSectionInfo& info : reports::report_sections()) {
        const std::string key(info.key);
        QString text = key == "pycurves" ? QStringLiteral("Results — Generated p-y Curve Tables") : qtext(info.title);
        // A single ampersand in a check box's text marks the next character as its shortcut and is
        // not drawn. Doubled, it shows as one: "A && B" reads "A & B".
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* box = new QCheckBox(text);
        // The hidden box is still recorded below, so section_box finds it. Being disabled and
        // unticked, it is neither chosen for the report nor ticked by All Sections.
        if (key == "pycurves" && !has_depths) {
            box->setChecked(false);
            box->setEnabled(false);
            box->setVisible(false);
        } else if ((info.needs_results || key == "pycurves") && !has_results) {
            box->setChecked(false);
            box->setEnabled(false);
            box->setToolTip(QString::fromUtf8(RESULTS_TIP));
        } else {
            box->setEnabled(true);
            // The curve tables start unticked even when available, and "mcurves" starts ticked
            // only in the nonlinear EI mode. For "mcurves" in another mode the first test is true
            // and the bracket is false, so the box is enabled but unticked; every other key starts
            // ticked.
            box->setChecked(key != "pycurves" && (key != "mcurves" || nonlinear_ei));
        }
        connect(box, &QCheckBox::toggled, this, &ReportBuilderDialog::schedule_preview);
        // The boxes are kept in the order of report_sections().
        checks_.emplace_back(key, box);
        layout->addWidget(box);
    }
}

void ReportBuilderDialog::build_figure_boxes(QVBoxLayout* column) {
    const core::Project& proj = host_.project();
    auto* gb_views = new QGroupBox(QStringLiteral("Model Views"));
    QGridLayout* views = figure_grid(gb_views);
    // The model is drawn from the project alone, so both views can always
    // be drawn; a new blank project is not drawn unasked.
    chk_model_2d_ = new QCheckBox(QStringLiteral("2D model overview"));
    chk_model_2d_->setChecked(!proj.is_blank_project);
    chk_model_3d_ = new QCheckBox(QStringLiteral("3D model overview"));
    chk_sections_ = new QCheckBox(QStringLiteral("Pile section drawings"));
    // Without a section that can be drawn the box is both disabled and unticked, so it never
    // counts as a choice.
    const bool drawable = !offer_.section_indexes.empty();
    chk_sections_->setEnabled(drawable);
    chk_sections_->setChecked(drawable);
    if (!drawable) chk_sections_->setToolTip(QString::fromUtf8(SECTIONS_TIP));
    views->addWidget(chk_model_2d_, 0, 0);
    views->addWidget(chk_model_3d_, 0, 1);
    views->addWidget(chk_sections_, 1, 0, 1, 2);
    // Connected after the defaults above, so setting those does not ask for a preview.
    for (QCheckBox* box : {chk_model_2d_, chk_model_3d_, chk_sections_})
        connect(box, &QCheckBox::toggled, this, &ReportBuilderDialog::schedule_preview);
    column->addWidget(gb_views);

    auto* gb_charts = new QGroupBox(QStringLiteral("Result Charts"));
    QGridLayout* charts = figure_grid(gb_charts);
    int i = 0;
    for (const reports::ResultFigureKind& kind : reports::result_figure_kinds()) {
        const std::string key(kind.key);
        auto* box = new QCheckBox(qtext(kind.title));
        const bool offered = std::find(offer_.chart_kinds.begin(), offer_.chart_kinds.end(), key) != offer_.chart_kinds.end();
        box->setEnabled(offered);
        // Four kinds start ticked, and only when they are offered. A kind that is not offered
        // keeps a disabled, unticked box with a tip rather than being left out, so the grid looks
        // the same for every project.
        box->setChecked(offered && (key == "moment" || key == "y" || key == "soil_p" || key == "shear"));
        if (!offered) box->setToolTip(QString::fromUtf8(CHART_TIP));
        // Two boxes to a row, filled from the left: the fourth, with i = 3, lands in row 1, column
        // 1.
        charts->addWidget(box, i / 2, i % 2);
        connect(box, &QCheckBox::toggled, this, &ReportBuilderDialog::schedule_preview);
        plot_checks_.emplace_back(key, box);
        ++i;
    }
    column->addWidget(gb_charts);

    // Without special charts the whole group is left out, unlike the result charts above, and
    // special_box then returns null for every key.
    if (!offer_.special_charts.empty()) {
        auto* gb_special = new QGroupBox(QStringLiteral("Special Analysis Charts"));
        QGridLayout* grid = figure_grid(gb_special);
        std::vector<std::string> titles;
        // The titles are copied in the order of the offer, and the loop below uses one index for
        // places, titles and keys alike. It relies on special_chart_places giving one place per
        // title in the same order.
        for (const auto& [key, title] : offer_.special_charts) titles.push_back(title);
        const std::vector<GridPlace> places = special_chart_places(titles);
        for (std::size_t k = 0; k < places.size(); ++k) {
            const std::string& key = offer_.special_charts[k].first;
            auto* box = new QCheckBox(qtext(titles[k]));
            box->setChecked(ticked_at_first(key));
            grid->addWidget(box, places[k].row, places[k].column, 1, places[k].span);
            connect(box, &QCheckBox::toggled, this, &ReportBuilderDialog::schedule_preview);
            special_checks_.emplace_back(key, box);
        }
        column->addWidget(gb_special);
    }

    // The group and its list are created even when there are no depths, so py_group() and
    // py_depth_list() have widgets to return.
    gb_py_curves_ = new QGroupBox(QStringLiteral("p-y Curve Figure — Output Depths"));
    auto* py_layout = new QVBoxLayout(gb_py_curves_);
    py_layout->setSpacing(4);
    py_depths_ = new QListWidget;
    // The choice lies in the check marks alone; a highlighted row would suggest a second kind of
    // choice.
    py_depths_->setSelectionMode(QAbstractItemView::NoSelection);
    py_depths_->setAlternatingRowColors(true);
    py_depths_->setMaximumHeight(96);
    // Without a selection Qt's action on a row does nothing: a screen
    // reader ticks a depth as Space does.
    common::set_cell_actions(py_depths_, {common::check_toggle_action()});
    py_layout->addWidget(py_depths_);
    const std::vector<double> depths = reports::output_depth_choices(proj);
    // There are three cases: depths with a computed model give a ticked row each, depths without
    // one give a single explanatory row, and no depths leave the list empty. The test is for the
    // model, not for load cases as in build_widgets.
    if (!depths.empty() && host_.results().model) {
        const std::string& units = proj.options.units;
        for (const double d : depths) {
            // Constructed with the list as its parent, the item adds itself at the end, so the
            // rows keep the order of the depths.
            auto* item = new QListWidgetItem(
                qtext("Depth " + core::display_number(core::units::to_display(units, "depth", d)) + " " +
                   core::units::u(units, "depth")),
                py_depths_);
            // The row's text is converted to the display units and formatted, so it cannot be read
            // back exactly. The depth itself is kept here in stored units, as selected_py_depths()
            // returns it.
            item->setData(Qt::UserRole, d);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    } else if (!depths.empty()) {
        auto* item = new QListWidgetItem(QStringLiteral("Run the analysis to generate the defined curves."), py_depths_);
        // With no flags the row cannot be ticked or focused, and it carries no depth.
        item->setFlags(Qt::NoItemFlags);
        py_depths_->setEnabled(false);
    }
    // Connected only after the rows are filled: setting an item's data, flags or check state emits
    // itemChanged, which would reach schedule_preview before the timer exists.
    connect(py_depths_, &QListWidget::itemChanged, this, &ReportBuilderDialog::schedule_preview);
    if (depths.empty()) {
        // The group is in no layout in this case, so the dialog is made its parent to own and
        // delete it. It must also be hidden explicitly, or it would appear on top of the other
        // widgets when the dialog is shown.
        gb_py_curves_->setParent(this);
        gb_py_curves_->setVisible(false);
    } else {
        column->addWidget(gb_py_curves_);
    }
}

// Starting a running timer restarts it, so the preview waits for a pause in the changes. Two
// changes 100 ms apart give one preview, 240 ms after the first.
void ReportBuilderDialog::schedule_preview() { timer_->start(PREVIEW_DELAY_MS); }

// Returns null for an unknown key. A box that is found may still be disabled or hidden, so finding
// one does not mean the section can be chosen.
QCheckBox* ReportBuilderDialog::section_box(const std::string& key) const {
    for (const auto& [k, box] : checks_)
        if (k == key) return box;
    return nullptr;
}

// Every result chart kind has a box here, so a box that is found may be one the project cannot
// offer; test whether it is enabled.
QCheckBox* ReportBuilderDialog::chart_box(const std::string& kind) const {
    for (const auto& [k, box] : plot_checks_)
        if (k == kind) return box;
    return nullptr;
}

// Only offered charts have a box, so null can also mean that the chart exists but not for this
// project.
QCheckBox* ReportBuilderDialog::special_box(const std::string& key) const {
    for (const auto& [k, box] : special_checks_)
        if (k == key) return box;
    return nullptr;
}

void open_report_builder(ReportBuilderHost& host, QWidget* parent) {
    // There is no delete here because run_modal sees to it; the pointer must not be kept after the
    // call. How the dialog was closed makes no difference, so the result is dropped.
    auto* dialog = new ReportBuilderDialog(host, parent);
    common::run_modal(dialog);
}

}  // namespace kelvara::ui::dialogs::report_builder
