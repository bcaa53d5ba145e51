// The step panels' base without a window: the edit helper every panel
// calls and what it asks of its host, the form kit's table wired to the
// document's edit entry, the placeholder panel, and the sections table.
#include <memory>

#include <QGraphicsScene>
#include <QLabel>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "drawing/common/number_text.h"
#include "ui/document/project_document.h"
#include "ui/form_kit/data_table.h"
#include "ui/panels/base/panel_host.h"
#include "ui/panels/base/placeholder_panel.h"
#include "ui/panels/base/unit_labels.h"
#include "ui/panels/sections/sections_panel.h"
#include "ui_test_support.h"

namespace kelvara::ui::panels {
namespace {

// A host that only counts what a panel asks of it.
class CountingHost : public PanelHost {
public:
    document::ProjectDocument& document() override { return doc; }
    const document::ProjectDocument& document() const override { return doc; }
    void refill(bool fit) override {
        ++refills;
        last_fit = fit;
    }
    void redraw() override { ++redraws; }
    // Returns an empty result and paints nothing; the tests need only the number of calls.
    drawing::canvas::DrawOutput draw_model(QGraphicsScene&, const drawing::canvas::DrawInput&) override {
        ++model_drawings;
        return {};
    }
    void set_status(const QString& text) override { status = text; }
    // Clears the status only while it still shows the given text, so withdrawing an old message
    // leaves a newer one in place.
    void withdraw_status(const QString& text) override {
        if (status == text) status.clear();
    }
    UnitLabels& unit_labels() override { return labels; }
    QWidget* dialog_parent() override { return nullptr; }

    document::ProjectDocument doc;
    UnitLabels labels;
    int refills = 0;
    int redraws = 0;
    int model_drawings = 0;
    // Starts as true so that the false expected after an edit can only come from a refill call.
    bool last_fit = true;
    QString status;
};

// The project's output depths as rows of a form-kit table: their depth.
class DepthRows : public form_kit::RowList {
public:
    // Keeps a reference to the project's own vector, so table edits change the project directly.
    // The vector must outlive this object.
    explicit DepthRows(std::vector<core::CurvePoint>& rows) : rows_(rows) {}
    std::size_t size() const override { return rows_.size(); }
    // The attribute name is ignored because the table has a single column, the depth in x. An
    // index past the end throws from at().
    std::optional<core::Value> field(std::size_t i, std::string_view) const override {
        return core::Value(rows_.at(i).x);
    }
    void set_field(std::size_t i, std::string_view, const core::Value& v) override { rows_.at(i).x = v.to_double(); }
    // The position is capped at the row count, so a larger index appends: with 2 rows, i = 5
    // inserts at 2. Without the cap the iterator would pass the end of the vector.
    void insert_new(std::size_t i) override {
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(std::min(i, rows_.size())), core::CurvePoint{});
    }
    // There is no range check here, so i must be below size(); erasing at the end iterator is
    // undefined.
    void erase(std::size_t i) override { rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i)); }

private:
    std::vector<core::CurvePoint>& rows_;
};

// A panel whose edits the tests make, with a form-kit table over the
// project's output depths.
class DepthsPanel : public StepPanel {
public:
    explicit DepthsPanel(PanelHost& host) : StepPanel(Step::output_depths, host) {}
    // The table works on the live output depths of the document's project, and table_options()
    // from the base connects its edits to the document's edit entry. That link gives a table edit
    // its undo step and redraw without further code here. The returned widget belongs to the
    // caller.
    QWidget* build() override {
        std::vector<form_kit::Column> columns(1);
        columns[0].header = "Depth";
        columns[0].attr = "x";
        columns[0].unit = "depth";
        table_ = new form_kit::DataTable(
            std::move(columns),
            std::make_unique<DepthRows>(document().project_for_change().output_depths),
            table_options());
        return table_;
    }
    using StepPanel::edit;
    using StepPanel::Then;
    // Points at the widget that build() returned and does not own it: null before build(), and not
    // to be used once the caller has deleted the widget.
    form_kit::DataTable* table_ = nullptr;
};

class PanelsBaseTest : public ::testing::Test {
protected:
    CountingHost host;
};

TEST_F(PanelsBaseTest, AnEditIsTheDocumentsEditEntryThenTheRedrawOrTheRefill) {
    DepthsPanel panel(host);
    ui::test::set_load_cases(host.doc, 1);
    // Without a second argument an edit asks for a redraw and no refill.
    ASSERT_TRUE(panel.edit([](core::Project& p) { p.elevation_shift = 1.5; }));
    EXPECT_EQ(static_cast<double>(host.doc.project().elevation_shift), 1.5);
    EXPECT_EQ(host.doc.undo_stack().size(), 1u);
    EXPECT_TRUE(host.doc.modified());
    EXPECT_FALSE(host.doc.has_results());
    EXPECT_EQ(host.redraws, 1);
    EXPECT_EQ(host.refills, 0);

    // With Then::refill the refill takes the place of the redraw, so the redraw count stays at 1.
    ASSERT_TRUE(panel.edit([](core::Project& p) { p.elevation_shift = 2.5; }, DepthsPanel::Then::refill));
    EXPECT_EQ(host.refills, 1);
    EXPECT_FALSE(host.last_fit) << "an edit keeps the view where the user left it";
    EXPECT_EQ(host.redraws, 1);

    {
        // While this guard lives, the document counts as being filled and the edit returns false.
        // The braces end the guard before the checks that follow.
        const document::ProjectDocument::Guard filling(host.doc, document::ProjectDocument::Guard::filling);
        EXPECT_FALSE(panel.edit([](core::Project& p) { p.elevation_shift = 9.0; }));
    }
    EXPECT_EQ(static_cast<double>(host.doc.project().elevation_shift), 2.5);
    // The sum of 2 is the one redraw and the one refill from the two accepted edits.
    EXPECT_EQ(host.redraws + host.refills, 2) << "a refused edit asks the window for nothing";
}

TEST_F(PanelsBaseTest, AFormKitTableEditIsOneUndoStepWithTheMarkAndTheRedraw) {
    DepthsPanel panel(host);
    std::unique_ptr<QWidget> widget(panel.build());
    form_kit::DataTable& table = *panel.table_;
    // Adding a row through the table passes through the same edit entry as a panel's own edit: one
    // undo step, the modified mark and one redraw.
    table.add_row();
    ASSERT_EQ(host.doc.project().output_depths.size(), 1u);
    EXPECT_EQ(host.doc.undo_stack().size(), 1u);
    EXPECT_TRUE(host.doc.modified());
    EXPECT_EQ(host.redraws, 1);

    // Setting the item's text sends the table's change signal, as a finished cell edit would, so
    // this becomes the second undo step and the second redraw.
    table.table()->item(0, 0)->setText(QStringLiteral("3.5"));
    EXPECT_EQ(host.doc.project().output_depths[0].x, 3.5);
    EXPECT_EQ(host.doc.undo_stack().size(), 2u);
    EXPECT_EQ(host.redraws, 2);

    // The document's undo step holds the table's rows as they were.
    EXPECT_EQ(host.doc.undo_stack().back().output_depths.size(), 1u);
    // The latest undo step has the row from add_row() with its depth still at 0.0, from before 3.5
    // was entered.
    EXPECT_EQ(host.doc.undo_stack().back().output_depths[0].x, 0.0);
}

TEST_F(PanelsBaseTest, APlaceholderShowsItsStepsTitleAndDrawsTheModelOnlyWhenItsStepShowsIt) {
    // The flag given to the constructor is the answer of has_drawing(); the title comes from the
    // step and is the same either way.
    for (const bool draws : {true, false}) {
        PlaceholderPanel panel(Step::geometry, host, draws);
        std::unique_ptr<QWidget> widget(panel.build());
        const QLabel* title = widget->findChild<QLabel*>();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), QStringLiteral("Geometry"));
        EXPECT_EQ(panel.has_drawing(), draws);
    }
    PlaceholderPanel panel(Step::geometry, host, true);
    QGraphicsScene scene;
    // The placeholder has no drawing of its own and passes the call on to the host's draw_model(),
    // once.
    panel.draw(scene, drawing::canvas::DrawInput{});
    EXPECT_EQ(host.model_drawings, 1);
}

TEST_F(PanelsBaseTest, TheSectionsTableShowsEverySectionAndSelectsTheOneToEdit) {
    host.doc.project_for_change().is_blank_project = false;
    host.doc.project_for_change().sections.resize(3);
    for (std::size_t i = 0; i < 3; ++i) {
        host.doc.project_for_change().sections[i].name = "S" + std::to_string(i + 1);
        // Three sections of length 4.0 stacked from the top put the third one between 4 + 4 = 8
        // and 8 + 4 = 12, the two numbers checked in its row.
        host.doc.project_for_change().sections[i].params.set("length", 4.0);
    }
    SectionsPanel panel(host);
    std::unique_ptr<QWidget> widget(panel.build());
    // The rows are written by fill() from the project as it is at that moment, so the sections
    // have to be set up first.
    panel.fill();
    QTableWidget* table = panel.table();
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(2, 0)->text(), QStringLiteral("3"));
    EXPECT_EQ(table->item(2, 2)->text(), drawing::common::fmt_num(8.0));
    EXPECT_EQ(table->item(2, 3)->text(), drawing::common::fmt_num(12.0));
    ui::test::RecordingHost dialogs;  // the editor is refused
    const common::ScopedDialogHost scope(dialogs);
    // Indices count from 0, so this is the second section. Its row becomes the current one even
    // though the editor is refused.
    panel.edit_section(1);
    EXPECT_EQ(table->currentRow(), 1);
    EXPECT_TRUE(panel.has_drawing());

    // A blank project shows no numbers.
    host.doc.project_for_change().is_blank_project = true;
    // Changing the flag alone does not touch the table; another fill() is needed. The cell itself
    // stays and only its text becomes empty, so item(0, 2) can still be read.
    panel.fill();
    EXPECT_EQ(table->item(0, 2)->text(), QString());
}

}  // namespace
}  // namespace kelvara::ui::panels
