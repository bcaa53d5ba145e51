/*
 * Opens the section editor over a section that has only its type key set, for each registered type
 * in both unit systems, and checks that the editor gives the same type back.
 */
#include <QApplication>
#include <gtest/gtest.h>

#include "core/sections/registry.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"

namespace kelvara::ui::dialogs::section_editor {
namespace {

TEST(SectionEditorSmoke, EveryTypeOpens) {
    for (const char* units : {"SI", "US"}) {
        for (const auto& [key, label] : core::sections::labels()) {
            core::Section s;
            s.type_key = key;
            EditorContext c;
            c.units = units;
            SectionEditorDialog d(c, s);
            EXPECT_EQ(d.result_section().type_key, key);
        }
    }
}

}  // namespace
}  // namespace kelvara::ui::dialogs::section_editor
