// The report builder ("Report Builder"): on the left the report sections,
// the output options of the printed tables and the figures (model views,
// section drawings, result charts, special-analysis charts, the p-y curves
// at chosen output depths); on the right a live preview of the report that
// an export of those choices writes; at the bottom its export as Word, PDF
// or Excel. Its choices are fixed when it opens (what needs results, which
// charts exist); the preview and the exports read the window afresh.
//
// The report's text and tables are built on the background worker and the
// file is written there, with the progress dialog after 0.6 s and Cancel
// (which ends the PDF child and leaves an older file in place); the figures
// are drawn on the GUI thread from the same copy of the project and results
// as the tables, each once per state of the project and its results. The
// preview draws them one per turn of the event loop while the worker
// encodes them and writes the preview's page (report_builder_preview.cpp).
//
// The window opens it with open_report_builder(host, parent), which runs
// it modally and has it deleted afterwards.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>
#include <QPixmap>
#include <QString>

#include "reports/content/report_figures.h"
#include "reports/content/report_model.h"
#include "ui/dialogs/report_builder/report_builder_host.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressDialog;
class QScrollArea;
class QSpinBox;
class QTextBrowser;
class QTimer;
class QVBoxLayout;

namespace kelvara::reports {
struct HtmlOptions;
}

namespace kelvara::ui::dialogs::report_builder {

// The debounce of the preview after a change of a choice.
inline constexpr int PREVIEW_DELAY_MS = 140;

class ReportBuilderDialog : public QDialog {
    Q_OBJECT

public:
    // Runs the model check of the project (on the background worker through
    // the host), builds the widgets with their default choices and the
    // first preview; not shown.
    explicit ReportBuilderDialog(ReportBuilderHost& host, QWidget* parent = nullptr);
    ~ReportBuilderDialog() override;

    // A report build: the report of the current choices with its figures,
    // and its title; none when nothing is chosen (with the "Export" box
    // unless quiet), or when the background build was cancelled or refused.
    struct Built {
        reports::Report report;
        std::string title;
    };
    std::optional<Built> build(bool quiet = false);

    // The chosen report sections (ticked and enabled), in report order.
    std::vector<std::string> selected_sections() const;
    // The chosen figure keys, in report order.
    std::vector<std::string> selected_figures() const;
    // The ticked depths of the p-y figure, stored units, in list order.
    std::vector<double> selected_py_depths() const;
    bool has_selection() const;
    // Ticks (or unticks) every enabled report-section box.
    void set_all_sections(bool on);

    // The picture of a figure key, drawn once per state of the project and
    // its results; the p-y figure likewise per list of depths.
    reports::Picture figure_bytes(const std::string& key);

    // The exports of the three buttons.
    void export_word();
    void export_pdf();
    void export_excel();

    // The findings of the model check on opening, for the validation
    // section; a failed check is one warning that says so.
    const Findings& validation_findings() const { return validation_findings_; }
    // Empty, or the sentence the builder shows when the check failed.
    const QString& check_problem() const { return check_problem_; }
    // What the figure choices offer (fixed at opening).
    const reports::FigureOffer& offer() const { return offer_; }

    // The save-file question of an export (caption, proposed name, filter),
    // replaceable so that tests need no file dialog.
    using AskSaveName = std::function<QString(QWidget* parent, const QString& caption, const QString& proposed,
                                              const QString& filter)>;
    void set_save_name_question(AskSaveName ask) { ask_save_name_ = std::move(ask); }
    // Told the path of an export's temporary name once whatever sat there
    // is cleared and before the file is made at it: where a test plants
    // what another user could.
    using NameCleared = std::function<void(const std::string& path)>;
    void set_name_cleared_hook(NameCleared hook) { name_cleared_ = std::move(hook); }

    // The widgets other code and tests drive.
    QCheckBox* section_box(const std::string& key) const;
    QSpinBox* print_increment_box() const { return sp_pi_; }
    QCheckBox* narrow_box() const { return chk_narrow_; }
    QCheckBox* model_2d_box() const { return chk_model_2d_; }
    QCheckBox* model_3d_box() const { return chk_model_3d_; }
    QCheckBox* sections_box() const { return chk_sections_; }
    QCheckBox* chart_box(const std::string& kind) const;
    QCheckBox* special_box(const std::string& key) const;
    QGroupBox* py_group() const { return gb_py_curves_; }
    QListWidget* py_depth_list() const { return py_depths_; }
    QLabel* summary_label() const { return lbl_preview_; }
    QLabel* check_label() const { return lbl_check_; }
    QTextBrowser* preview() const { return preview_; }
    QTimer* preview_timer() const { return timer_; }
    // How many figures were drawn so far (cache misses), for tests.
    int figures_drawn() const { return figures_drawn_; }
    // How many previews were shown so far, and how many pictures the
    // preview's document had to load itself (not handed over drawn).
    int previews_built() const { return previews_built_; }
    int preview_image_loads() const;

    // Restarts the preview's debounce timer.
    void schedule_preview();
    // Rebuilds the preview and its summary line now.
    void refresh_preview();

private:
    struct State;
    void check_on_opening();
    void build_widgets();
    void build_intro(QVBoxLayout* outer);
    QScrollArea* build_choices(bool has_results, bool has_depths, bool nonlinear_ei);
    QGroupBox* build_output_options();
    QGroupBox* build_preview_box();
    void build_exports(QVBoxLayout* outer);
    void build_section_boxes(QVBoxLayout* layout, bool has_results, bool has_depths, bool nonlinear_ei);
    void build_figure_boxes(QVBoxLayout* column);
    std::shared_ptr<const State> current_state();
    reports::FigureChoice figure_choice() const;
    reports::Picture draw_figure(const State& state, const std::string& key);
    reports::Picture draw_py_figure(const State& state, const std::vector<double>& depths);
    void add_figures(reports::Report& report, const State& state);
    // The report's tables for the chosen sections, built on the background
    // worker from state; none when the run was cancelled or could not start.
    std::optional<reports::Report> build_tables(const std::shared_ptr<const State>& state,
                                                const std::vector<std::string>& sections);
    struct PreviewPage;
    struct PreviewFigures;
    std::optional<PreviewPage> build_preview();
    // The chosen figures: those whose bytes are cached, those to draw.
    PreviewFigures preview_figures(const reports::FigureOffer& offer, const reports::FigureChoice& choice,
                                   const std::vector<double>& depths) const;
    // The rest of the preview's page, on the worker, once out holds the
    // new figures encoded: the figures added to report, the pictures to
    // decode, the names, the trimmed HTML, the summary and the logo.
    static void compose_page(PreviewPage& out, const State& state, reports::Report report,
                             const PreviewFigures& figures, const reports::FigureOffer& offer,
                             const reports::FigureChoice& choice, const reports::HtmlOptions& options);
    // Keeps the page's new bytes and pictures for the previews after it.
    void keep_pictures(PreviewPage& page, const std::vector<double>& depths);
    // A writer writes into `file` as it stands (the temporary file's own
    // path) and names it `shown` in its messages.
    using Writer = std::function<std::optional<int>(const reports::Report&, const std::string& file,
                                                    const std::string& shown, const std::string& title)>;
    void export_report(const QString& ext, const QString& filter, const Writer& writer,
                       const std::function<void(QProgressDialog*)>& on_tick = {});
    void record_export(const std::string& path);

    ReportBuilderHost& host_;
    // What the last export's file cannot show (a PDF's characters that no
    // font has), said with its outcome; set on the worker, read after it.
    std::string export_warning_;
    Findings validation_findings_;
    QString check_problem_;
    reports::FigureOffer offer_;
    // The figures drawn for one state of the project and results.
    std::shared_ptr<const State> figure_state_;
    std::map<std::string, reports::Picture> figure_cache_;
    std::map<std::vector<double>, reports::Picture> py_cache_;
    // The same figures as the preview's document shows them.
    std::map<std::string, QPixmap> figure_pixmaps_;
    std::map<std::vector<double>, QPixmap> py_pixmaps_;
    int figures_drawn_ = 0;
    int previews_built_ = 0;
    AskSaveName ask_save_name_;
    NameCleared name_cleared_;

    std::vector<std::pair<std::string, QCheckBox*>> checks_;
    QSpinBox* sp_pi_ = nullptr;
    QCheckBox* chk_narrow_ = nullptr;
    QCheckBox* chk_model_2d_ = nullptr;
    QCheckBox* chk_model_3d_ = nullptr;
    QCheckBox* chk_sections_ = nullptr;
    std::vector<std::pair<std::string, QCheckBox*>> plot_checks_;
    std::vector<std::pair<std::string, QCheckBox*>> special_checks_;
    QGroupBox* gb_py_curves_ = nullptr;
    QListWidget* py_depths_ = nullptr;
    QLabel* lbl_check_ = nullptr;
    QLabel* lbl_preview_ = nullptr;
    QTextBrowser* preview_ = nullptr;
    QTimer* timer_ = nullptr;
};

// Opens the builder for the window and runs it modally; the dialog is
// deleted once control is back in the event loop.
void open_report_builder(ReportBuilderHost& host, QWidget* parent);

}  // namespace kelvara::ui::dialogs::report_builder
