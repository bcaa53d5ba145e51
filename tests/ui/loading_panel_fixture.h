// A main window on a project of the test's choosing, and its Loading panel.
#pragma once

#include <filesystem>

#include <QComboBox>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/batch/batch.h"
#include "ui/common/steps.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/loading/loading_panel.h"

namespace kelvara::ui::panels::loading::test {

inline core::Project example_project(const char* name) {
    const std::filesystem::path dir = std::filesystem::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";
    return core::batch::load_project((dir / name).string());
}

class LoadingWindow : public ::testing::Test {
protected:
    void load(core::Project p) {
        win.document().replace(std::move(p));
        win.document().clear_history();
        win.document().set_modified(false);
        win.services().refill(false);
    }
    LoadingPanel& panel() { return dynamic_cast<LoadingPanel&>(win.panel(common::Step::loading)); }
    QTableWidget* grid(Family f) { return panel().family_table(f)->table(); }
    QTableWidget* head() { return panel().head_table()->table(); }
    // The cell's text typed and committed, as the editor does on Enter.
    void type(QTableWidget* t, int row, int col, const QString& text) { t->item(row, col)->setText(text); }
    void choose_scope(Family f, int index) { panel().scope_box(f)->setCurrentIndex(index); }
    std::size_t undo_steps() { return win.document().undo_stack().size(); }

    main_window::MainWindow win;
};

}  // namespace kelvara::ui::panels::loading::test
