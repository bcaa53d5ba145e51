// The Results / Graphics step: the one-line summary of the last run with
// the load case table and report export, the row of plot choices, the
// openers of the computed p-y curves and of the results browser, and the
// embedded chart of the chosen result kinds against depth for all load
// cases. Choosing a plot replaces the embedded chart and redraws the canvas,
// whose internal-force diagram follows the same choice. The chosen kinds
// live on the document, so they outlast the results and are charted again
// after the next run.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QRect>
#include <QString>

#include "ui/panels/base/step_panel.h"

class QBoxLayout;
class QButtonGroup;
class QGraphicsScene;
class QGroupBox;
class QLabel;
class QLayout;
class QListWidget;
class QScrollArea;
class QPushButton;

namespace kelvara::ui::canvas {
class PlotView;
}

namespace kelvara::ui::panels {

inline constexpr const char* PLOT_CAPTION_HINT =
    "   \u2014   scroll to zoom (the axis numbering follows the zoom), drag to pan, Home to fit again";
inline constexpr const char* VIEW_TABLE_ENTRY = "View Table\u2026";

// The plot choices in button order: label and kinds (empty: the default
// four).
struct PlotChoice {
    const char* label;
    std::vector<std::string> kinds;
};
const std::vector<PlotChoice>& plot_choices();

// The caption over the chart for these kinds.
QString plot_caption(const std::vector<std::string>& kinds);

// The enlarged geometry of a dialog at g on a screen whose available area
// is screen: at most 10 % wider and never wider than the area less 32,
// kept 16 pixels inside it at the sides, the bottom edge where it was, and
// grown upward to 16 pixels below the area's top at most.
QRect enlarged_geometry(const QRect& g, const QRect& screen);

// What the panel asks of the window beyond the panel host.
struct ResultsActions {
    // Export Report…; none: not available.
    std::function<void()> export_report;
    // Says in the status bar that an entry is not available in this build.
    std::function<void(const QString& entry)> not_available;
};

class ResultsPanel : public StepPanel {
public:
    explicit ResultsPanel(PanelHost& host, ResultsActions actions = {});

    QWidget* build() override;
    bool has_drawing() const override { return true; }
    bool draws_the_model() const override { return true; }
    drawing::canvas::DrawOutput draw(QGraphicsScene& scene, const drawing::canvas::DrawInput& in) override;
    void refresh_results() override;

    // Charts kinds (empty: the default four) with a fresh fit and redraws
    // the canvas; nothing without results.
    void show_result_plot(const std::vector<std::string>& kinds);
    // Redraws the chart at the view's zoom and writes the caption.
    void redraw_plot();
    // What the chart is drawn from, laid out for a fresh fit or the zoom.
    drawing::canvas::DrawInput plot_input(bool fit) const;
    // Enlarges the chart area of the step's pop-up, or restores it.
    void toggle_enlarged();
    void open_results_browser();
    void open_py_curves();
    void open_summary_table();

    QLabel* summary_label() const { return summary_; }
    QPushButton* summary_button() const { return summary_button_; }
    QPushButton* report_button() const { return report_button_; }
    QPushButton* py_curves_button() const { return py_curves_button_; }
    QPushButton* browser_button() const { return browser_button_; }
    QPushButton* enlarge_button() const { return enlarge_button_; }
    const std::vector<QPushButton*>& plot_buttons() const { return plot_buttons_; }
    QLabel* plot_caption_label() const { return caption_; }
    QGraphicsScene* plot_scene() const { return scene_; }
    canvas::PlotView* plot_view() const { return view_; }
    QGroupBox* summary_box() const { return summary_box_; }
    QGroupBox* plot_box() const { return plot_box_; }
    QScrollArea* controls_area() const { return controls_; }
    // The legend beside the chart where the chart has no room for it.
    QListWidget* legend_list() const { return legend_list_; }

private:
    QWidget* build_controls();
    QListWidget* build_legend_list();
    void show_legend_list(bool shown);
    QGroupBox* build_summary_box();
    QGroupBox* build_plot_box();
    QWidget* build_chart_caption();
    void build_chart_view();
    std::vector<std::string> chosen_kinds() const;
    bool has_results() const;
    void check_plot_buttons();
    void refit_later();
    // Tells the chart's view the chart drawn from in, for its picture made
    // off the window's thread while nothing it was drawn from changed.
    void tell_chart_drawn(const drawing::canvas::DrawInput& in, const std::vector<std::string>& kinds);
    void not_available(const QString& entry);

    ResultsActions actions_;
    QWidget* panel_ = nullptr;
    QGroupBox* summary_box_ = nullptr;
    QGroupBox* plot_box_ = nullptr;
    QScrollArea* controls_ = nullptr;
    QBoxLayout* summary_row_ = nullptr;
    QBoxLayout* summary_buttons_ = nullptr;
    QLayout* choices_row_ = nullptr;
    QListWidget* legend_list_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* summary_button_ = nullptr;
    QPushButton* report_button_ = nullptr;
    QButtonGroup* plot_group_ = nullptr;
    std::vector<QPushButton*> plot_buttons_;
    QPushButton* py_curves_button_ = nullptr;
    QPushButton* browser_button_ = nullptr;
    QLabel* caption_ = nullptr;
    QPushButton* enlarge_button_ = nullptr;
    QGraphicsScene* scene_ = nullptr;
    canvas::PlotView* view_ = nullptr;
    // The last fit showed the texts below their least size: they are drawn
    // inside the view at their size on screen, as when zoomed.
    bool texts_held_in_view_ = false;
    // Counts the results stored, changed or dropped.
    std::uint64_t results_stamp_ = 0;
    // The pop-up's geometry before the chart was enlarged; none while not.
    std::optional<QRect> small_geometry_;
};

}  // namespace kelvara::ui::panels
