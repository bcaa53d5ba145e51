// The LRFD step in the window by clicks and typing: an unfactored load
// typed in its editor, the presets loaded, the capacity check run from the
// step's button and from F9, its results dialog searched, filtered and
// sorted, the verdict read; pictures of the step and of the results dialog
// after the run in the build's screens folder; the saved file holds what
// was typed and loaded.
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "run_action_support.h"
#include "canvas_test_support.h"
#include "core/batch/batch.h"
#include "panels_test_support.h"
#include "support/temp_dir.h"
#include "ui/dialogs/input_data/curve_table_dialog.h"
#include "ui/dialogs/lrfd_results/lrfd_results_dialog.h"
#include "ui/form_kit/data_table.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/lrfd/lrfd_panel.h"
#include "ui/panels/lrfd/lrfd_tables.h"

namespace kelvara::ui::main_window {
namespace {

using dialogs::input_data::CurveTableDialog;
using dialogs::lrfd_results::LrfdResultsDialog;
using panels::test::settle;

QStringList visible_names(const QTableWidget* t) {
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        if (!t->isRowHidden(r)) out << t->item(r, 1)->text();
    return out;
}

TEST(LrfdEndToEnd, LoadsPresetsAndTheCheckByClicksReachTheResultsAndTheSavedFile) {
    const core::Project start = panels::test::example("lrfd_pipe.kelv");
    const kelvara::testing::TempDir dir;
    const QString path = QString::fromStdString((dir / "lrfd.kelv").string());

    panels::test::ScriptedDialogs dialogs;
    const common::ScopedDialogHost scoped(dialogs);
    std::function<void(QDialog&)> on_editor;
    QString results_summary;
    QStringList searched;
    int sorted_column = -1;
    bool descending = false;
    std::vector<double> sorted_ratios;
    QString count_text;
    QString details_text;
    bool picture = false;
    dialogs.on_dialog = [&](QDialog& d) {
        if (auto* editor = dynamic_cast<CurveTableDialog*>(&d)) {
            editor->setAttribute(Qt::WA_DontShowOnScreen);
            editor->show();
            editor->activateWindow();
            QApplication::setActiveWindow(editor);
            settle();
            if (on_editor) on_editor(*editor);
            return int(QDialog::Accepted);
        }
        auto* results = dynamic_cast<LrfdResultsDialog*>(&d);
        if (results == nullptr) return int(QDialog::Rejected);
        results->setAttribute(Qt::WA_DontShowOnScreen);
        results->show();
        settle();
        results_summary = results->summary()->text();
        picture = drawing::canvas::test::saved_and_drawn(results->grab().toImage(), QStringLiteral("lrfd_results_dialog"));
        QTest::keyClicks(results->search(), QStringLiteral("(9-2A)"));
        settle();
        searched = visible_names(results->table());
        count_text = results->count()->text();
        results->search()->clear();
        results->filter()->setCurrentIndex(0);
        // A click on "M D/C" sorts the rows by it, in the order its header shows.
        const QHeaderView* header = results->table()->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(5) + header->sectionSize(5) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        settle();
        sorted_column = header->sortIndicatorSection();
        descending = header->sortIndicatorOrder() == Qt::DescendingOrder;
        for (int r = 0; r < results->table()->rowCount(); ++r)
            sorted_ratios.push_back(results->table()->item(r, 5)->text().toDouble());
        results->table()->selectRow(0);
        details_text = results->details()->text();
        results->reject();
        return int(QDialog::Rejected);
    };

    MainWindow win;
    win.document().replace(start);
    win.refresh_all_from_project(true);
    win.step_popups().set_active(Step::lrfd);
    settle();
    auto& panel = dynamic_cast<panels::LrfdPanel&>(win.panel(Step::lrfd));

    // A third load, typed into the loads editor.
    on_editor = [](QDialog& d) {
        auto& editor = dynamic_cast<CurveTableDialog&>(d);
        QTest::mouseClick(editor.table()->action_button(QStringLiteral("Add Row")), Qt::LeftButton);
        settle();
        QTableWidget* t = editor.table()->table();
        panels::test::type_into_cell(t, 2, 0, QStringLiteral("Gust"));
        auto* type = qobject_cast<QComboBox*>(t->cellWidget(2, 1));
        ASSERT_NE(type, nullptr);
        type->setCurrentIndex(4);
        panels::test::type_into_cell(t, 2, 2, QStringLiteral("25"));
        panels::test::type_into_cell(t, 2, 3, QStringLiteral("5"));
    };
    QTest::mouseClick(panel.loads_button(), Qt::LeftButton);
    settle();
    on_editor = nullptr;
    ASSERT_EQ(win.document().project().lrfd_loads.size(), 3U);
    QTest::mouseClick(panel.presets_button(), Qt::LeftButton);
    settle();
    ASSERT_EQ(panel.summary_table()->rowCount(), 32);

    QTest::mouseClick(panel.check_button(), Qt::LeftButton);
    settle();
    ASSERT_FALSE(results_summary.isEmpty()) << dialogs.asked();
    EXPECT_TRUE(results_summary.startsWith(QStringLiteral("32 combinations"))) << results_summary.toStdString();
    EXPECT_TRUE(picture);
    EXPECT_EQ(searched, (QStringList{"ACI318-2008 (9-2a) Roof for ties", "ACI318-2008 (9-2a) Roof for spirals"}));
    EXPECT_EQ(count_text, QStringLiteral("2 / 32"));
    EXPECT_EQ(sorted_column, 5);
    ASSERT_EQ(sorted_ratios.size(), 32U);
    for (std::size_t i = 1; i < sorted_ratios.size(); ++i)
        EXPECT_TRUE(descending ? sorted_ratios[i - 1] >= sorted_ratios[i] : sorted_ratios[i - 1] <= sorted_ratios[i]) << i;
    EXPECT_TRUE(details_text.startsWith(QStringLiteral("#"))) << details_text.toStdString();
    // The verdict follows the dialog; a failing capacity is no "Error".
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_NE(dialogs.messages[0].title, QStringLiteral("Error")) << dialogs.asked();
    ASSERT_NE(win.document().load_cases(), nullptr);
    EXPECT_EQ(win.document().load_cases()->size(), 32U);
    EXPECT_TRUE(win.step_popups().popup(Step::lrfd) == nullptr || !win.step_popups().popup(Step::lrfd)->isVisible())
        << "the check closes the step's pop-up, keeping its edits";

    // The step after the run, as a person sees it.
    win.step_popups().set_active(Step::lrfd);
    settle();
    QWidget* pw = win.panel_widget(Step::lrfd);
    // The step's pop-up widens to show its table's columns in full; the
    // off-screen display is too narrow to let it.
    pw->window()->resize(1400, 620);
    settle();
    EXPECT_TRUE(drawing::canvas::test::saved_and_drawn(pw->grab().toImage(), QStringLiteral("panel_lrfd_si")));

    // F9 runs the same check in the LRFD mode.
    results_summary.clear();
    dialogs.messages.clear();
    QAction* f9 = kelvara::ui::test::f9_action(win);
    ASSERT_NE(f9, nullptr);
    f9->trigger();
    settle();
    EXPECT_TRUE(results_summary.startsWith(QStringLiteral("32 combinations"))) << dialogs.asked();

    ASSERT_TRUE(win.file_actions().save(path));
    const core::Project saved = core::batch::load_project(path.toStdString());
    ASSERT_EQ(saved.lrfd_loads.size(), 3U);
    EXPECT_EQ(saved.lrfd_loads[2].name, "Gust");
    EXPECT_EQ(saved.lrfd_loads[2].type_index, 5);
    EXPECT_EQ(saved.lrfd_loads[2].shear, 25.0);
    EXPECT_EQ(saved.lrfd_loads[2].moment, 5.0);
    EXPECT_EQ(saved.lrfd_loads[0], start.lrfd_loads[0]);
    EXPECT_EQ(saved.lrfd_cases, panels::lrfd::aci318_2008_cases());
}

}  // namespace
}  // namespace kelvara::ui::main_window
