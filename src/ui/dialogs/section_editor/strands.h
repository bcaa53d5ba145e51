// Strand sizes and strand rows of the prestressed section types: the sizes
// offered follow the strand type (the CFCC table for CFCC strands, the
// type's catalogue otherwise), the global size stays one of them, and the
// rows of the strand table take a size of the active type with its area
// when the table is edited or the strand type changes.
#pragma once

#include <vector>

#include "core/fieldspec/fieldspec.h"

namespace kelvara::ui::dialogs::section_editor {

class SectionEditorDialog;

// The three CFCC size choices.
std::vector<core::fieldspec::Choice> cfcc_size_choices();

class Strands {
public:
    explicit Strands(SectionEditorDialog& dialog) : d_(dialog) {}

    // The (size key, label) choices of the section's strand type.
    std::vector<core::fieldspec::Choice> size_choices() const;
    // Keeps the strand-size choice filled with those choices and the
    // stored size valid.
    void apply_sizes();
    // Brings the strand rows in line with the strand type; without force
    // only after a change of the type since the last call.
    void sync_rows(bool force);
    // The strand table's commit: normalises the rows and redraws.
    void table_commit();

private:
    void update_cells();

    SectionEditorDialog& d_;
};

}  // namespace kelvara::ui::dialogs::section_editor
