// The Pile Sections step: the free length above the ground, the table of
// the pile's sections head to tip (type, top, bottom, length), the five
// list edits and a to-scale preview of the pile. Top, bottom and the total
// pile length are a cache of the lengths, rewritten into the project at
// every refill; the table's current row is the section the edits act on.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/project/records.h"
#include "ui/panels/base/step_panel.h"
#include "ui/panels/base/unit_labels.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace kelvara::ui::previews {
class PilePreview;
}

namespace kelvara::ui::panels {

// The headers of the full sections table, re-titled in the project's units.
const std::vector<UnitHeader>& section_table_headers();

// A section's length: params "length", with an absent, empty, zero or false
// value as 0.0; a text that is no number throws the invalid-value kind.
double section_length(const core::Section& sec);
// Rewrites top and bottom of every section from the lengths, head down,
// and the pile's total length as their sum (0 without sections). A pile
// none of whose sections gives a length keeps its depths.
void recompute_section_depths(core::Project& project);
// Whether recompute_section_depths would change the project as it is
// saved.
bool section_depths_stale(const core::Project& project);
// Whether an edited section is the stored one: the same type, and equal
// in every field once the params the editor only added with their
// defaults are left out.
bool section_unchanged(const core::Section* edited, const core::Section* stored, std::string_view units);

// The texts of the sections buttons.
inline constexpr const char* ADD_SECTION = "Add Section";
inline constexpr const char* INSERT_SECTION = "Insert Section";
inline constexpr const char* EDIT_SECTION = "Edit Section";
inline constexpr const char* COPY_SECTION = "Copy Section";
inline constexpr const char* DELETE_SECTION = "Delete Section";

class SectionsPanel : public StepPanel {
public:
    explicit SectionsPanel(PanelHost& host);

    QWidget* build() override;
    void fill() override;
    void show() override;
    bool has_drawing() const override { return true; }
    bool draws_the_model() const override { return true; }
    drawing::canvas::DrawOutput draw(QGraphicsScene& scene, const drawing::canvas::DrawInput& in) override;

    // Selects row i of the table and edits that section.
    void edit_section(int i);

    // The list edits (sections_edits.cpp); each acts on the current row.
    void add_section();
    void insert_section();
    void copy_section();
    void delete_section();

    QTableWidget* table() const { return table_; }
    common::NumericLineEdit* free_length_edit() const { return free_; }
    QLabel* total_label() const { return total_; }
    QPushButton* button(const char* text) const;
    previews::PilePreview* preview() const { return preview_; }

protected:
    // The edit of the table's current row in the section editor.
    virtual void edit_current_section();

private:
    void fill_table();
    void show_free_length();
    void update_actions();
    int selected_row() const;
    // Runs the section editor on section, which takes (or will take)
    // position index; inserting says it is not among the sections yet.
    // The edited copy after OK.
    std::optional<core::Section> open_editor(const core::Section& section, int index, bool inserting);
    // After a change of the list: continued reinforcement and one thrust
    // series for the user nonlinear sections; returns the sections whose
    // thrusts were replaced.
    static std::vector<long long> align_sections(core::Project& p);
    void tell_aligned(const std::vector<long long>& changed);

    QTableWidget* table_ = nullptr;
    common::NumericLineEdit* free_ = nullptr;
    QLabel* total_ = nullptr;
    std::map<std::string, QPushButton*> buttons_;
    previews::PilePreview* preview_ = nullptr;
};

}  // namespace kelvara::ui::panels
