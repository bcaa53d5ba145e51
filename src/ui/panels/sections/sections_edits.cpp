// The five edits of the pile's section list. Add, insert and edit open the
// section editor first and change the list only after OK (an edit only
// when it really changed something); copy and delete act at once. After a
// change, continued reinforcement and the shared thrust series of the user
// nonlinear sections are restored.
#include <QStringList>
#include <QTableWidget>

#include "core/sections/registry.h"
#include "core/sections/section_list.h"
#include "ui/common/dialogs.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"
#include "ui/document/project_document.h"
#include "ui/panels/base/panel_host.h"
#include "ui/panels/sections/sections_panel.h"

namespace kelvara::ui::panels {

namespace {

std::string default_name(std::size_t position) { return "Section " + std::to_string(position); }

}  // namespace

std::optional<core::Section> SectionsPanel::open_editor(const core::Section& section, int index, bool inserting) {
    const core::Project& project = document().project();
    dialogs::section_editor::EditorContext context =
        dialogs::section_editor::EditorContext::of_project(project, index);
    // A section being inserted is not among the sections yet: the editor's
    // running total is the pile's total plus the length typed, never less
    // the length of the section whose params the new one copies.
    if (inserting) context.n_sections = index;
    dialogs::section_editor::SectionEditorOptions options;
    options.parent = host().dialog_parent();
    auto* dialog = new dialogs::section_editor::SectionEditorDialog(context, section, options);
    if (common::run_modal(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog->result_section();
}

std::vector<long long> SectionsPanel::align_sections(core::Project& p) {
    core::sections::continue_reinforcement(p.sections);
    return core::sections::align_usermphi_thrusts(p.sections);
}

void SectionsPanel::tell_aligned(const std::vector<long long>& changed) {
    if (changed.empty()) return;
    const core::sections::ThrustReference ref = core::sections::usermphi_thrust_reference(document().project().sections);
    QStringList numbers;
    for (long long n : changed) numbers << QString::number(n);
    common::information(host().dialog_parent(), QStringLiteral("Nonlinear Bending Data"),
                        QStringLiteral("Axial thrust values of Section ") +
                            QString::number(ref.spot ? static_cast<long long>(*ref.spot) + 1 : 0) +
                            QStringLiteral(" copied to section(s) ") + numbers.join(QStringLiteral(", ")) +
                            QStringLiteral("."));
}

void SectionsPanel::add_section() {
    const core::Project& project = document().project();
    const std::size_t n = project.sections.size();
    if (static_cast<int>(n) >= core::sections::MAX_SECTIONS) return;
    core::Section fresh;
    fresh.name = default_name(n + 1);
    if (const int r = selected_row(); r >= 0) {
        fresh.type_key = project.sections[static_cast<std::size_t>(r)].type_key;
        fresh.params = project.sections[static_cast<std::size_t>(r)].params;
    } else {
        fresh.type_key = "elastic";
        fresh.params = core::sections::default_params("elastic", project.options.units);
    }
    const std::optional<core::Section> result = open_editor(fresh, static_cast<int>(n), false);
    if (!result) return;
    std::vector<long long> aligned;
    if (!edit([&](core::Project& p) {
            p.sections.push_back(*result);
            aligned = align_sections(p);
        }, Then::nothing))
        return;
    tell_aligned(aligned);
    host().refill(false);
}

void SectionsPanel::insert_section() {
    const int r = selected_row();
    const core::Project& project = document().project();
    if (r < 0 || static_cast<int>(project.sections.size()) >= core::sections::MAX_SECTIONS) return;
    core::Section fresh;
    fresh.name = default_name(static_cast<std::size_t>(r) + 1);
    fresh.type_key = project.sections[static_cast<std::size_t>(r)].type_key;
    fresh.params = project.sections[static_cast<std::size_t>(r)].params;
    const std::optional<core::Section> result = open_editor(fresh, r, true);
    // The list may have changed under the modal editor (a command run in
    // the window meanwhile): the position must still be inside it.
    if (!result || r > static_cast<int>(document().project().sections.size()) ||
        static_cast<int>(document().project().sections.size()) >= core::sections::MAX_SECTIONS)
        return;
    std::vector<long long> aligned;
    if (!edit([&](core::Project& p) {
            p.sections.insert(p.sections.begin() + r, *result);
            core::sections::renumber_default_names(p.sections);
            aligned = align_sections(p);
        }, Then::nothing))
        return;
    tell_aligned(aligned);
    host().refill(false);
    table_->selectRow(r + 1);
}

void SectionsPanel::edit_current_section() {
    const int r = selected_row();
    if (r < 0) return;
    const core::Section stored = document().project().sections[static_cast<std::size_t>(r)];
    const std::optional<core::Section> result = open_editor(stored, r, false);
    if (!result) return;
    // Replace only the section the editor was opened on, as it was then.
    auto& secs = document().project().sections;
    if (static_cast<std::size_t>(r) >= secs.size() || !(secs[static_cast<std::size_t>(r)] == stored)) return;
    if (section_unchanged(&*result, &stored, document().project().options.units)) return;
    std::vector<long long> aligned;
    if (!edit([&](core::Project& p) {
            p.sections[static_cast<std::size_t>(r)] = *result;
            aligned = align_sections(p);
        }, Then::nothing))
        return;
    tell_aligned(aligned);
    host().refill(false);
}

void SectionsPanel::copy_section() {
    const int r = selected_row();
    if (r < 0 || static_cast<int>(document().project().sections.size()) >= core::sections::MAX_SECTIONS) return;
    edit([r](core::Project& p) {
        core::Section copy = p.sections[static_cast<std::size_t>(r)];
        copy.name = default_name(static_cast<std::size_t>(r) + 2);
        p.sections.insert(p.sections.begin() + r + 1, std::move(copy));
        core::sections::renumber_default_names(p.sections);
    }, Then::refill);
}

void SectionsPanel::delete_section() {
    const int r = selected_row();
    if (r < 0 || document().project().sections.size() <= 1) return;
    std::vector<long long> aligned;
    if (!edit([&](core::Project& p) {
            p.sections.erase(p.sections.begin() + r);
            core::sections::renumber_default_names(p.sections);
            aligned = align_sections(p);
        }, Then::nothing))
        return;
    tell_aligned(aligned);
    host().refill(false);
}

}  // namespace kelvara::ui::panels
