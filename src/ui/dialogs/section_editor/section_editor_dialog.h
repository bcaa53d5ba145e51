// The section editor: the modal dialog in which the user edits one pile
// section (name, type, dimensions, reinforcement, strands, prestress, steel
// shapes and the section options) on a private copy of it, with a drawing
// of the cross-section and the reinforcement warnings beside the tabs.
//
// The dialog reads the project only while it is built (its unit system, its
// analysis mode and the sections around this one) and never changes it: OK
// leaves the edited copy in result_section(), Cancel drops it. Whoever opens
// the dialog commits the result as one edit of the project.
//
// Every dialog of a process, whatever the section type, opens at one size
// per unit system and analysis mode: the largest that any type needs,
// measured once off screen on the first opening.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>
#include <QSize>

#include "core/base/value.h"
#include "core/catalog/custom_rebar.h"
#include "core/project/records.h"
#include "ui/common/long_line_edit.h"
#include "ui/dialogs/section_editor/field_access.h"
#include "ui/dialogs/section_editor/section_preview.h"
#include "ui/dialogs/section_tools/section_tools.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class QHBoxLayout;
class QLayout;

namespace kelvara::ui::common {
class NumericLineEdit;
}
namespace kelvara::ui::form_kit {
class DataTable;
class FieldForm;
}  // namespace kelvara::ui::form_kit

namespace kelvara::ui::dialogs::section_editor {

// The tools' face stands with the tools, below the editor that opens them.
using section_tools::RebarChoice;
using section_tools::RebarCombination;
using section_tools::SectionTools;

class DependentPass;
class EditCommit;
class FieldGates;
class NonlinearPanel;
class PrestressBox;
class Reinforcement;
class RolledShapes;
class Strands;

inline constexpr const char* DIALOG_TITLE = "Define Pile Section Properties";

// What the dialog knows of the project around the section it edits.
struct EditorContext {
    std::string units = "SI";
    // The section's position in the pile, from 0; the number of sections
    // this edit counts (the section's own length is left out of the other
    // sections' length only when index < n_sections); the summed length of
    // all sections in the base depth unit.
    int index = 0;
    int n_sections = 1;
    std::optional<double> total_length;
    bool lrfd = false;
    // The first user-nonlinear section above this one and its thrusts,
    // which this section's bending data must follow.
    std::optional<std::pair<int, std::vector<double>>> thrust_reference;
    // The params of the section directly above when it carries bars.
    std::optional<core::Map> reinforcement_above;

    // The context of section `index` of the project (index equal to the
    // number of sections: a section appended at the end).
    static EditorContext of_project(const core::Project& project, int index);
};

struct SectionEditorOptions {
    QWidget* parent = nullptr;
    // Makes the cross-section picture; the section drawing when empty.
    SectionPreviewFactory make_preview;
    // The section tools; the program's tool dialogs when null.
    std::shared_ptr<SectionTools> tools;
};

class SectionEditorDialog : public QDialog {
    Q_OBJECT

public:
    using Options = SectionEditorOptions;

    SectionEditorDialog(const core::Project& project, const core::Section& section, int index, Options options = {});
    SectionEditorDialog(const EditorContext& context, const core::Section& section, Options options = {});
    ~SectionEditorDialog() override;

    // The edited copy itself; complete once the dialog was accepted.
    const core::Section& result_section() const { return sec_; }

    // The uniform size for a unit system and analysis mode, measured with
    // dialogs made as `options` makes them on the first request.
    static QSize uniform_size(const std::string& units, bool lrfd, const Options& options = {});
    // Forgets the measured sizes (tests).
    static void forget_uniform_sizes();

    // --- What the widgets run, callable as they call it. ---------------------

    // Writes the forms' values into the section and re-applies the input logic.
    void commit();
    // Switches the section to another type.
    void change_type(const std::string& key);
    // Brings every dependent input in line with the section.
    void apply_input_logic();
    // The OK button: checks, commits and accepts, or keeps the dialog open.
    void accept_if_valid();
    // Redraws the picture and renews the warnings.
    void redraw_preview();

    // --- What tests and the panel may look at. -----------------------------------

    QWidget* field(std::string_view key) const { return access_.widget(key); }
    const std::vector<form_kit::FieldForm*>& forms() const { return access_.forms(); }
    common::LongLineEdit* name_edit() const { return e_name_; }
    QComboBox* type_combo() const { return cb_type_; }
    QTabWidget* tabs() const { return opt_tabs_; }
    QLabel* total_label() const { return lbl_total_; }
    QLabel* warning_label() const { return warn_; }
    QLabel* status_label() const { return status_; }
    QLabel* note_label() const { return note_; }
    SectionPreview& preview() const { return *preview_; }
    QCheckBox* option_box(std::string_view key) const;
    common::NumericLineEdit* eq_diameter_edit(bool bottom) const { return bottom ? e_eq_bottom_ : e_eq_top_; }
    QCheckBox* metre_box() const { return metre_box_; }
    NonlinearPanel* nonlinear_panel() const { return nonlinear_panel_; }
    form_kit::DataTable* strand_table() const { return strand_dt_; }
    bool is_measuring() const { return measuring_; }

private:
    friend class DependentPass;
    friend class EditCommit;
    friend class FieldGates;
    friend class PrestressBox;
    friend class Reinforcement;
    friend class RolledShapes;
    friend class Strands;

    void build(const core::Section& section, Options options);
    void fix_up_params();
    void build_frame();
    void set_initial_form_values();

    // Type switching.
    void remember_shadow_selection();

    // Tabs.
    void rebuild_field_tabs();
    // The tabs of the type's fields, each form in at most max_columns.
    void fill_field_tabs(int max_columns);
    void label_bar_sizes(form_kit::FieldForm& form);
    QWidget* group_extra(const std::string& group);
    QWidget* button_row(const std::vector<std::pair<QString, std::function<void()>>>& items);
    void info(const QString& title, const QString& text);

    // Options tab.
    QWidget* build_options_page();
    void sync_caltrans_softening();
    void sync_eq_diameter_enabled();
    void toggle_eq_diameter(bool on);
    void commit_eq_diameter(bool bottom);
    double default_eq_diameter(bool bottom) const;

    // Metre display and total length.
    void install_metre_display();
    void update_total();

    // OK checks.
    bool validate_nonlinear();
    bool validate_required();
    // False, with a box naming the plate and its bound, when the committed
    // steel profile's plates do not fit in it.
    bool plates_fit();
    bool bar_count_missing() const;
    void show_blocked_field(QWidget* widget);

    // Sizing.
    void refresh_form_geometry();
    void fit_size();
    // The dialog's least width is more than its screen's free area leaves.
    bool wider_than_its_screen();
    bool taller_than_its_screen();
    // The layout of the dialog's content, in its scroll area where it has one.
    QLayout* content_layout() const;
    // The total length on a line of its own below the name and type, or
    // beside them.
    void set_total_on_own_line(bool own);
    // The layouts forget the sizes they held of the tabs' old pages, which
    // a hidden tab widget does not tell them of.
    void forget_tab_sizes();

    void update_warnings();

    // The catalogue of custom bars: the one the running pass read, else the
    // file as it is now.
    std::shared_ptr<const core::catalog::CustomBarCatalog> catalogue() const;

    core::Section sec_;
    std::string units_ = "SI";
    int index_ = 0;
    int n_sections_ = 1;
    bool lrfd_ = false;
    std::optional<std::pair<int, std::vector<double>>> thrust_reference_;
    std::optional<core::Map> above_;
    bool applying_ = false;
    core::Map original_params_;
    core::Map initial_form_values_;
    double other_length_ = 0.0;
    core::Map shadow_;
    std::optional<std::map<std::string, core::Map>> params_by_type_;

    FieldAccess access_;
    int trans_tab_idx_ = -1;
    int strand_tab_idx_ = -1;
    QWidget* strand_page_ = nullptr;
    form_kit::DataTable* strand_dt_ = nullptr;
    QPushButton* edit_pos_btn_ = nullptr;
    QPushButton* rebar_opts_btn_ = nullptr;
    NonlinearPanel* nonlinear_panel_ = nullptr;
    std::optional<std::string> last_mphi_type_;
    std::function<void()> ps_refresh_;
    std::optional<std::pair<std::string, std::string>> last_bundle_;
    std::optional<std::string> missing_bar_warned_;
    std::optional<std::string> synced_strand_type_;
    std::optional<bool> remembered_auto_;
    QCheckBox* metre_box_ = nullptr;

    common::LongLineEdit* e_name_ = nullptr;
    QComboBox* cb_type_ = nullptr;
    QLabel* lbl_total_ = nullptr;
    QTabWidget* opt_tabs_ = nullptr;
    std::unique_ptr<SectionPreview> preview_;
    QLabel* note_ = nullptr;
    // The preview box's layout: the preview, its note, and room below them
    // where the preview keeps a square's height.
    QVBoxLayout* preview_layout_ = nullptr;
    // The name and type's row and the row below it.
    QHBoxLayout* header_ = nullptr;
    QHBoxLayout* total_row_ = nullptr;
    QLabel* warn_ = nullptr;
    QLabel* status_ = nullptr;
    QWidget* opt_page_ = nullptr;
    QCheckBox* cb_soft_ = nullptr;
    QCheckBox* cb_caltrans_ = nullptr;
    QCheckBox* cb_estres_ = nullptr;
    QCheckBox* cb_eq_diameter_ = nullptr;
    common::NumericLineEdit* e_eq_top_ = nullptr;
    common::NumericLineEdit* e_eq_bottom_ = nullptr;
    QWidget* eq_row_bottom_ = nullptr;

    std::shared_ptr<SectionTools> tools_;
    SectionPreviewFactory make_preview_;
    // The catalogue one dependent pass reads throughout.
    std::shared_ptr<const core::catalog::CustomBarCatalog> pass_catalogue_;

    std::unique_ptr<EditCommit> commit_;
    std::unique_ptr<DependentPass> pass_;
    std::unique_ptr<FieldGates> gates_;
    std::unique_ptr<Reinforcement> rebar_;
    std::unique_ptr<Strands> strands_;
    std::unique_ptr<RolledShapes> shapes_;
    std::unique_ptr<PrestressBox> prestress_;

    // Set while the uniform size is being measured: the dialogs built then
    // skip their own fit.
    static bool measuring_;
};

}  // namespace kelvara::ui::dialogs::section_editor
