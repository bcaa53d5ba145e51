// The soft-clay example's pile-head loads entered into the Loading step by
// clicks and typing, into a copy of the example stripped of them: the
// saved file holds the example's loads and runs to its results.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/runs/runs.h"
#include "support/temp_dir.h"
#include "ui/form_kit/data_table.h"
#include "loading_panel_fixture.h"

namespace kelvara::ui::panels::loading {
namespace {

using test::LoadingWindow;

// The directory is declared before settings because the initializer of settings reads its path.
// Members are destroyed in reverse order, so settings ends while the directory object still
// exists.
class LoadingEntry : public LoadingWindow {
protected:
    kelvara::testing::TempDir dir;
    kelvara::testing::ScopedEnv settings{"KELVARA_SETTINGS_DIR", dir.str().c_str()};

    // Clicks the cell, which opens its editor, types text into it and
    // presses Enter.
    void type_into(int row, int col, const QString& text) {
        QTableWidget* t = head();
        // The rectangle is in viewport coordinates, so the cell has to be scrolled into view
        // before its centre can be clicked.
        t->scrollToItem(t->item(row, col));
        const QRect cell = t->visualItemRect(t->item(row, col));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cell.center());
        QCoreApplication::processEvents();
        QLineEdit* editor = open_editor(t);
        // A click that opens no editor is followed by F2, the edit key of Qt's item views.
        if (editor == nullptr) {
            QTest::keyClick(t, Qt::Key_F2);
            editor = open_editor(t);
        }
        ASSERT_NE(editor, nullptr) << row << "," << col;
        // Selecting the old text first makes the typed text replace it instead of being added to
        // it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // The search also finds line edits that are hidden, so only a visible one counts as the open
    // editor.
    static QLineEdit* open_editor(QTableWidget* t) {
        for (QLineEdit* e : t->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }
};

// Seventeen significant digits bring any finite double back exactly: 0.1 is typed as
// 0.10000000000000001 and reads as the same value. The exact comparisons below depend on it.
QString number(double v) { return QString::number(v, 'g', 17); }

TEST_F(LoadingEntry, TheExamplesLoadsTypedInSaveAndRunToItsResults) {
    const core::Project example = test::example_project("soft_clay_pile.kelv");
    core::Project stripped = example;
    stripped.pile_head_loads.clear();
    load(stripped);
    win.show();
    win.step_popups().set_active(common::Step::loading);
    QWidget* popup = panel().tabs()->window();
    ASSERT_TRUE(popup->isVisible());
    QApplication::setActiveWindow(popup);

    QPushButton* add = panel().head_table()->action_button(QStringLiteral("Add Row"));
    for (std::size_t i = 0; i < example.pile_head_loads.size(); ++i) {
        const core::PileHeadLoad& lc = example.pile_head_loads[i];
        QTest::mouseClick(add, Qt::LeftButton);
        const int row = static_cast<int>(i);
        // Add Row must append one row each time, since the loop index serves as the row to type
        // into.
        ASSERT_EQ(head()->rowCount(), row + 1);
        auto* type_box = qobject_cast<QComboBox*>(head()->cellWidget(row, 0));
        ASSERT_NE(type_box, nullptr);
        // Load types count from 1 and the box's entries from 0, so type 4 is entry 3.
        type_box->setCurrentIndex(static_cast<int>(lc.load_type) - 1);
        type_into(row, 1, number(lc.v1));
        type_into(row, 2, number(lc.v2));
        type_into(row, 3, number(lc.axial));
    }
    // Only the type and three numbers are entered, so this also requires the remaining fields of
    // an added row to match the example's.
    EXPECT_EQ(win.document().project().pile_head_loads, example.pile_head_loads);

    const QString path = QString::fromStdString((dir.path() / "typed.kelv").string());
    ASSERT_TRUE(win.file_actions().save(path));
    // The project is read back from disk, so the run below uses what the file holds and not the
    // window's copy.
    core::Project saved = core::batch::load_project(path.toStdString());
    EXPECT_EQ(saved.pile_head_loads, example.pile_head_loads);
    core::Project reference = example;
    const core::runs::RunAllResult want = core::runs::run_all(reference);
    const core::runs::RunAllResult got = core::runs::run_all(saved);
    // The sizes must agree before the loop indexes both lists. The values are compared without a
    // tolerance because both runs start from equal loads.
    ASSERT_EQ(got.results.size(), want.results.size());
    for (std::size_t i = 0; i < want.results.size(); ++i) {
        EXPECT_EQ(got.results[i].top_deflection, want.results[i].top_deflection) << i;
        EXPECT_EQ(got.results[i].max_moment, want.results[i].max_moment) << i;
        EXPECT_EQ(got.results[i].solve.converged, want.results[i].solve.converged) << i;
    }
}

}  // namespace
}  // namespace kelvara::ui::panels::loading
