// The Loading step: the pile-head load cases, the distributed loads, soil
// movements and concentrated loads with their "Applies to" scope per load
// case and their profile plots, the loading guide, and the cards of the
// five special analyses. Every edit is the document's edit entry (undo
// snapshot, change, modified mark that drops the results), then the
// panel's own refresh of what shows the changed data and the canvas
// redraw; a fill records nothing. The canvas draws the loads of the
// selected load case and of the lists the tabs edit.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QGraphicsScene>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include "core/project/records.h"
#include "ui/dialogs/special_settings/special_dialogs.h"
#include "ui/panels/base/step_panel.h"
#include "ui/panels/loading/loading_data.h"
#include "ui/panels/loading/special_status.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;

namespace kelvara::drawing::plots {
class PlotWidget;
}
namespace kelvara::ui::previews {
class LoadingGuide;
}

namespace kelvara::ui::panels::loading {

class CanvasShift;

// One special-analysis card: its widgets, the twin switches it writes,
// its feature key and what its status line and settings button do.
struct SpecialCard {
    QFrame* frame = nullptr;
    QCheckBox* box = nullptr;
    QPushButton* button = nullptr;
    QLabel* status = nullptr;
    QLabel* detail = nullptr;
    bool core::SpecialAnalyses::*flag = nullptr;
    bool core::ProgramOptions::*option = nullptr;
    const char* feature = "";
    QString (*status_fn)(const StatusInput&) = nullptr;
    // The line under the title when it follows the settings; none keeps it.
    QString (*description_fn)(const StatusInput&) = nullptr;
    dialogs::special_settings::SettingsOutcome (*open)(const core::Project&, QWidget*) = nullptr;
};

class LoadingPanel : public StepPanel {
public:
    explicit LoadingPanel(PanelHost& host);
    ~LoadingPanel() override;

    QWidget* build() override;
    void fill() override;
    void show() override;
    bool has_drawing() const override { return true; }
    drawing::canvas::DrawOutput draw(QGraphicsScene& scene, const drawing::canvas::DrawInput& in) override;
    void popup_opened() override;
    void popup_hidden() override;
    void apply_mode_gates() override;

    // ---- what the tests and the window reach
    QTabWidget* tabs() const { return tabs_; }
    form_kit::DataTable* head_table() const { return head_; }
    form_kit::DataTable* family_table(Family f) const { return family_tables_[index(f)]; }
    QComboBox* scope_box(Family f) const { return scope_boxes_[index(f)]; }
    drawing::plots::PlotWidget* plot(Family f) const { return plots_[index(f)]; }
    QLabel* notice() const { return notice_; }
    QLabel* head_conditions() const { return head_conditions_; }
    previews::LoadingGuide* guide() const { return guide_; }
    const std::vector<SpecialCard>& cards() const { return cards_; }
    const Scopes& scopes() const { return scopes_; }
    const std::vector<core::DistLoadPoint>& dist_points() const { return dist_points_; }
    CanvasShift* canvas_shift() const { return shift_.get(); }

    // The list a family's table edits now (the project-wide one or a load
    // case's own): for reading, and inside an edit for the change.
    const std::vector<core::DistLoadSegment>& dist_target() const;
    const std::vector<core::SoilMovementPoint>& move_target() const;
    const std::vector<core::ConcentratedLoad>& conc_target() const;
    std::vector<core::DistLoadSegment>& dist_to_change();
    std::vector<core::SoilMovementPoint>& move_to_change();
    std::vector<core::ConcentratedLoad>& conc_to_change();

    // Redraws the three profile plots after refreshing the scope boxes, the
    // guide and the canvas shift; runs after every commit of a table.
    void refresh_plots();
    // Rewrites every card's status line.
    void refresh_card_status();
    // Selects load case row (the load-type box of a row does it).
    void select_guide_row(int row);
    void wire_guide_box(int row);
    // Appends the rows of tab-separated text (Ctrl+V on a table) to the
    // pile-head table (no family) or a family's table, all or nothing: a
    // malformed row changes nothing and its message goes to the status bar.
    bool paste_rows(std::optional<Family> family, const QString& text);

private:
    static std::size_t index(Family f) { return static_cast<std::size_t>(f); }
    QWidget* build_head_tab();
    QWidget* build_family_tab(Family f);
    QWidget* build_special_tab();
    void add_card(QVBoxLayout* lay, SpecialCard card, const QString& title, const QString& description,
                  const QString& icon, const QString& tint);
    form_kit::DataTableOptions options_for(std::optional<Family> family, QWidget* parent);
    void commit_table(std::optional<Family> family);
    void wire_paste(QTableWidget* table, std::optional<Family> family);
    void store_dist_points();
    // The load flags follow the tables that hold rows.
    void keep_load_flags_in_step();
    void scope_changed(Family f);
    void reload_family(Family f);
    std::vector<Family> refresh_scope_boxes();
    void refresh_scopes_after_commit();
    void refresh_guide();
    // Gives the pile-head table, from the illustrations below it, the
    // height that shows all its load cases, as far as they have room to
    // spare; the case a value is typed in is then the one it reads.
    void keep_cases_in_view();
    void update_notice();
    void toggle_card(const SpecialCard& card, bool on);
    void open_settings(const SpecialCard& card);
    void set_axis_labels();
    StatusInput status_input() const;

    QTabWidget* tabs_ = nullptr;
    QLabel* notice_ = nullptr;
    QLabel* head_conditions_ = nullptr;
    previews::LoadingGuide* guide_ = nullptr;
    QSplitter* splitter_ = nullptr;
    form_kit::DataTable* head_ = nullptr;
    std::array<form_kit::DataTable*, 3> family_tables_{};
    std::array<QComboBox*, 3> scope_boxes_{};
    std::array<drawing::plots::PlotWidget*, 3> plots_{};
    std::array<QWidget*, 3> family_pages_{};
    std::vector<SpecialCard> cards_;
    std::vector<core::DistLoadPoint> dist_points_;
    Scopes scopes_;
    std::unique_ptr<CanvasShift> shift_;
    // What the last drawing of the step left: its scene, the zone of the
    // pile-head glyphs, and whether the step is on show since.
    QPointer<QGraphicsScene> scene_;
    std::optional<QRectF> load_zone_;
    bool drawn_ = false;
    // The load cases the pile-head table shows: a refill that finds the
    // same ones (and no refused entry) leaves its hundreds of cell widgets
    // alone.
    std::optional<std::vector<core::PileHeadLoad>> shown_loads_;
    // The context of every connection to the panel's own handlers: it goes
    // first when the panel goes, so that widgets outliving the panel (the
    // window's pop-ups hold them) never call into it.
    std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
};

}  // namespace kelvara::ui::panels::loading
