// The editor of one soil material: name, canvas colour, p-y model, the two
// total unit weights, the model's parameters (or, for the user-curve model,
// its table of p-y points) and a live preview of the curve the material
// gives at a fixed representative node.
//
// The dialog works on its own copy of the material and reads the project
// only while it is built (its unit system and, for a material already in
// its list, a copy of the project, so that the preview's note can give the
// defaults the run takes where the layers put the material). A caller runs
// it modally, and after acceptance takes result_material() and asks
// changed() whether anything differs from the material it gave: an
// untouched dialog hands back a material equal to the given one, every
// stored number bit for bit, so that the caller can skip the edit
// altogether.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QColor>
#include <QDialog>
#include <QString>

#include "core/base/value.h"
#include "core/project/records.h"
#include "ui/common/long_line_edit.h"
#include "ui/dialogs/soil_material/user_points.h"
#include "ui/form_kit/refusal_line.h"
#include "ui/py_preview/py_preview_plot.h"

class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace kelvara::ui::common {
class NumericLineEdit;
}
namespace kelvara::ui::form_kit {
class DataTable;
class FieldForm;
}  // namespace kelvara::ui::form_kit

namespace kelvara::ui::dialogs::soil_material {

// The preview's chart as the dialog sees it; the face stands in the plot kit.
using py_preview::PreviewSeries;
using py_preview::PyPreviewPlot;
using py_preview::PyPreviewPlotFactory;

inline constexpr const char* DEFAULT_SOIL_COLOUR = "#E7C66B";
inline constexpr const char* USER_PY_KEY = "user_py";
inline constexpr const char* USER_PY_TITLE = "User-input p-y curves";
// Delay of the preview after a keystroke, restarted by each one.
inline constexpr int PREVIEW_DELAY_MS = 200;

struct SoilMaterialDialogOptions {
    // Makes the preview's chart; the plot kit's chart when empty.
    PyPreviewPlotFactory make_plot;
    // The material's place in the project's list when it edits one there;
    // none for a new material, which no layer uses yet.
    std::optional<std::size_t> soil_index;
};

class SoilMaterialDialog : public QDialog {
    Q_OBJECT

public:
    using Options = SoilMaterialDialogOptions;

    // Copies material; project gives the unit system of its numbers.
    SoilMaterialDialog(const core::project::Project& project, const core::project::SoilMaterial& material,
                       QWidget* parent = nullptr, Options options = {});
    ~SoilMaterialDialog() override;

    // The edited copy, the same object on every call; complete after the
    // dialog was accepted.
    const core::project::SoilMaterial& result_material() const { return mat_; }
    // Whether result_material() differs in any stored detail from the
    // material the dialog was given.
    bool changed() const;

    // --- What the dialog does, callable as its widgets call it. -----------

    // Rebuilds the preview chart and its note from the fields as they stand.
    void refresh_preview();
    // The parameters as the preview and OK take them: the stored ones with
    // every edited field of the form over them (an untouched field keeps its
    // stored value, and a field the material never had stays absent).
    core::Map preview_parameters();
    // Shows hex on the colour button and in the preview (the fall-back
    // colour for a text that is no colour name); the material's stored
    // colour changes only when the user picks a different colour.
    void set_swatch(const QString& hex);
    // Opens the colour chooser; a picked colour is shown and stored.
    void choose_colour();
    // Replaces the user p-y points by the rows of pasted text (tab,
    // semicolon, comma or blank separated); a text that cannot be read
    // entirely is refused with a message and changes nothing.
    void paste_points(const QString& text);

    // --- The widgets, for the caller's and the tests' eyes. ----------------

    common::LongLineEdit* name_edit() const { return e_name_; }
    QPushButton* colour_button() const { return btn_color_; }
    QComboBox* model_combo() const { return cb_model_; }
    common::NumericLineEdit* gamma_unsat_edit() const { return e_gu_; }
    common::NumericLineEdit* gamma_sat_edit() const { return e_gs_; }
    // The parameter form of the shown model; null for a model without fields.
    form_kit::FieldForm* form() const { return form_; }
    // The user p-y point table; null unless the model is the user curve.
    form_kit::DataTable* user_table() const { return user_table_; }
    const std::vector<CurvePoint>& user_rows() const { return user_rows_; }
    QLabel* correlation_label() const { return lbl_korelasi_; }
    PyPreviewPlot* preview_plot() const { return preview_plot_; }
    QLabel* preview_note() const { return lbl_preview_state_; }
    // The line beside the buttons that says why OK was refused; hidden
    // while nothing is.
    form_kit::RefusalLine* refusal_line() const { return lbl_refusal_; }
    QTimer* preview_timer() const { return preview_timer_; }
    const QColor& colour() const { return colour_; }

    // The stored value of a numeric field: the value it was made from while
    // its text is unchanged, else the typed number converted from display
    // units; fallback for blank or unreadable text.
    std::optional<double> stored_value(const common::NumericLineEdit* field,
                                       std::optional<double> fallback = std::nullopt) const;

signals:
    // After every refresh of the preview.
    void preview_refreshed();

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // What a numeric field was made from.
    struct NumberOrigin {
        QString text;
        core::Value value;
        std::string quantity;
    };

    void build_frame(const QString& colour);
    // The name, colour, p-y model and unit weights.
    QGroupBox* build_identity_box(const QString& colour);
    QComboBox* build_model_choice();
    // The chart and the line that says why it shows nothing. The chart
    // comes back in plot, for build_frame to keep once all else stands.
    QGroupBox* build_preview_box(PyPreviewPlot*& plot);
    // The refusal line and OK / Cancel, laid into foot; returns the buttons.
    QDialogButtonBox* build_foot(QHBoxLayout* foot);
    common::NumericLineEdit* number_field(const core::Value& v, const std::string& quantity);
    void model_changed();
    bool model_known() const;
    // On a screen too narrow for the parameters and the preview side by
    // side, puts the preview below them.
    void stack_where_narrow();
    // The parameters and the preview held at their least heights for
    // their widths, wrapped lines and all.
    void hold_content_heights();
    // The content not (yet) moved into a scroll area.
    bool content_in_place() const;

    // The parameter box (soil_parameters.cpp).
    void build_params();
    void clear_params();
    void build_user_table();
    void user_points_changed();
    void sync_user_points();
    std::vector<std::array<double, 2>> user_points_from_table() const;
    core::Map edited_form_values() const;
    bool field_untouched(const std::string& key, const core::Map& now) const;

    // Field-test inputs (field_test_hooks.cpp).
    void attach_correlation();
    void update_correlation();
    void esi_typed();
    void attach_enhanced();
    void sync_enhanced();

    // OK (soil_material_accept.cpp).
    void on_ok();
    bool unit_weights_and_form_valid();
    // A refused number named as its row shows it, with what to enter.
    struct Refusal {
        common::NumericLineEdit* field = nullptr;
        QString text;
    };
    // Every refused number of the dialog, the unit weights first, then
    // the form's in its order; with only_numbers, just those whose text
    // reads as a number (one out of range).
    std::vector<Refusal> refusals(bool only_numbers = false) const;
    // Says on the refusal line what the first refusal is, or hides it.
    void show_refusals();
    // Keeps a shown refusal line in step with the fields.
    void update_refusals();
    bool store_user_points();

    std::string units_;
    // The project as it was opened on, when the material has a place in it.
    std::optional<core::project::Project> placed_in_;
    std::size_t soil_index_ = 0;
    core::project::SoilMaterial original_;
    core::project::SoilMaterial mat_;
    PyPreviewPlotFactory make_plot_;

    common::LongLineEdit* e_name_ = nullptr;
    QPushButton* btn_color_ = nullptr;
    QComboBox* cb_model_ = nullptr;
    common::NumericLineEdit* e_gu_ = nullptr;
    common::NumericLineEdit* e_gs_ = nullptr;
    QGroupBox* gb_par_ = nullptr;
    QVBoxLayout* par_lay_ = nullptr;
    QBoxLayout* body_ = nullptr;
    PyPreviewPlot* preview_plot_ = nullptr;
    QLabel* lbl_preview_state_ = nullptr;
    form_kit::RefusalLine* lbl_refusal_ = nullptr;
    QTimer* preview_timer_ = nullptr;
    std::map<const common::NumericLineEdit*, NumberOrigin> origins_;

    // The params of every model left in this dialog, by model key; made by
    // the first switch of the model.
    std::optional<std::map<std::string, core::Map>> params_by_model_;

    form_kit::FieldForm* form_ = nullptr;
    // Per line-edit field of the form: the text it was built with.
    std::map<std::string, QString> initial_texts_;
    // The form's values right after it was built.
    core::Map initial_values_;

    form_kit::DataTable* user_table_ = nullptr;
    std::vector<CurvePoint> user_rows_;
    // The points the table was built from, and whether they were all the
    // stored list held; with the stored list itself, kept while the user
    // leaves the points as they were.
    std::vector<CurvePoint> built_rows_;
    bool built_rows_complete_ = true;
    core::Value built_points_value_;

    QLabel* lbl_korelasi_ = nullptr;
    QColor colour_;
};

}  // namespace kelvara::ui::dialogs::soil_material
