// The panels' field and table bindings, the project information panel and
// the program options summary.
#include <functional>
#include <memory>
#include <string>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/units/units.h"
#include "panels_test_support.h"
#include "ui/common/cell_marks.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/common/table_look.h"
#include "ui/form_kit/data_table.h"
#include "ui/panels/program_options/program_options_panel.h"
#include "ui/panels/project_info/project_info_panel.h"

namespace kelvara::ui::panels {
namespace {

using test::PanelTestHost;

// A panel with two number boxes, bound to the elevation shift and to the
// pile length above ground (empty means zero, both shown as depths), and a
// data table over the output depths.
class FieldsPanel : public StepPanel {
public:
    explicit FieldsPanel(PanelHost& host) : StepPanel(Step::output_depths, host) {}
    // The parts are laid out by hand, without a layout, and are handed to w as children. The raw
    // pointers kept in the class are therefore valid only while the widget returned here lives.
    QWidget* build() override {
        auto* w = new QWidget;
        shift = number_box({}, 90, QStringLiteral("0"));
        // A binding is a reader, a writer, a unit kind and the value an emptied box stands for.
        // The project keeps depths in inches under US units, so the box shows feet while the
        // writer receives inches: 8.5 typed arrives as 102. A missing value is stored as 0.0 by
        // value_or.
        bind_number(shift, {[](const core::Project& p) { return std::optional<double>(p.elevation_shift); },
                            [](core::Project& p, std::optional<double> v) { p.elevation_shift = v.value_or(0.0); },
                            "depth", 0.0});
        shift->setParent(w);
        free_length = number_box({}, 90, QStringLiteral("0"));
        bind_number(free_length,
                    {[](const core::Project& p) { return std::optional<double>(p.pile_head_above_ground); },
                     [](core::Project& p, std::optional<double> v) { p.pile_head_above_ground = v.value_or(0.0); },
                     "depth", 0.0});
        free_length->setParent(w);
        // With no layout both boxes would sit at the top left corner, one over the other, so the
        // second goes 40 pixels down.
        free_length->move(0, 40);
        std::vector<form_kit::Column> columns(1);
        columns[0].header = "Depth";
        columns[0].attr = "depth";
        columns[0].unit = "depth";
        // The bound is open, so 0 itself is refused along with the negative depths; the smallest
        // accepted entry lies just above it.
        columns[0].lo = 0.0;
        columns[0].lo_open = true;
        // One row holding an empty map: the table has a cell to type into, yet no "depth" is
        // stored. That lets the tests tell a refused entry (get gives nullptr) from a stored zero.
        rows = std::make_shared<std::vector<core::Map>>(1);
        // The table edits this vector and not the project, so the table tests look for their
        // values in rows, while the undo steps are still counted on the host's document. The
        // lambda supplies the record for a row added later.
        table = data_table(std::move(columns),
                           std::make_unique<form_kit::VectorRows<core::Map>>(*rows, [] { return core::Map(); }));
        table->setParent(w);
        return w;
    }
    // Only texts are written here, each turned from stored to display units. The writers must not
    // run as a result, which AFillNeverCommits holds to.
    void fill() override {
        shift->setText(display_text(document().project().elevation_shift, "depth"));
        free_length->setText(display_text(document().project().pile_head_above_ground, "depth"));
    }
    // Null until build has run; the widgets belong to the built widget, not to the panel class.
    common::NumericLineEdit* shift = nullptr;
    common::NumericLineEdit* free_length = nullptr;
    form_kit::DataTable* table = nullptr;
    std::shared_ptr<std::vector<core::Map>> rows;
};

class BindingsTest : public ::testing::Test {
protected:
    // Starts from a default project, so everything but the unit system and the shift has its
    // default, the length above ground included.
    void open(const std::string& units, double shift) {
        core::Project p;
        p.options.units = units;
        p.elevation_shift = shift;
        host.open(std::move(p));
    }
    // The order of these two matters: members are made in the order they are declared and
    // destroyed in reverse, so the host exists before the panel that refers to it and outlives it.
    PanelTestHost host;
    test::Built<FieldsPanel> built{host};
    common::NumericLineEdit* box() { return built.panel.shift; }
};

// 100 in is 8.33333 ft when cut to six digits, and reading that text back would give 99.99996 in.
// Committing the shown text must therefore leave the stored number alone, or pressing Return in an
// untouched box would slowly change the project. A new text does count: 8.5 ft becomes 102 in,
// with one undo step and one redraw.
TEST_F(BindingsTest, AUsDepthShowsInFeetAndOnlyANewValueIsStored) {
    open("US", 100.0);
    EXPECT_EQ(box()->text(), QStringLiteral("8.33333"));
    test::type_into(box(), QStringLiteral("8.33333"));
    EXPECT_EQ(host.doc.project().elevation_shift, 100.0) << "the shown text is no edit";
    EXPECT_EQ(host.undo_steps(), 0u);
    test::type_into(box(), QStringLiteral("8.5"));
    EXPECT_EQ(host.doc.project().elevation_shift, 102.0);
    EXPECT_EQ(host.undo_steps(), 1u);
    EXPECT_TRUE(host.doc.modified());
    EXPECT_EQ(host.redraws, 1);
}

// Emptying the box is an edit like any other the first time, 2.5 to 0, and the box then shows the
// "0" it stored. The second time the stored value is already 0, so no step may be added.
TEST_F(BindingsTest, AnEmptiedBoxStoresItsEmptyValueOnceAndShowsIt) {
    open("SI", 2.5);
    test::clear_field(box());
    EXPECT_EQ(host.doc.project().elevation_shift, 0.0);
    EXPECT_EQ(box()->text(), QStringLiteral("0"));
    EXPECT_EQ(host.undo_steps(), 1u);
    test::clear_field(box());
    EXPECT_EQ(host.undo_steps(), 1u) << "the field already holds the empty value";
}

TEST_F(BindingsTest, RefusedNumbersMarkTheBoxAndKeepTheProject) {
    // The range is set on the box itself, which all rounds of the loop share, so once is enough.
    // It is what turns 1e9 and -1e9 into refusals; the other texts are malformed, not finite, or,
    // as 1e999, too large for a double.
    box()->configure_range(-1.0e6, 1.0e6, true);
    for (const char* text : {"abc", "nan", "inf", "-inf", "1e999", "1e9", "-1e9", "2..5"}) {
        open("SI", 2.5);
        test::type_into(box(), QString::fromLatin1(text));
        EXPECT_EQ(host.doc.project().elevation_shift, 2.5) << text;
        EXPECT_EQ(host.undo_steps(), 0u) << text;
        EXPECT_TRUE(box()->property(common::INVALID_PROPERTY).toBool()) << text;
        EXPECT_EQ(host.status, QStringLiteral("Correct the highlighted numeric value before continuing.")) << text;
        EXPECT_FALSE(box()->toolTip().isEmpty()) << text;
    }
}

// "Correct the highlighted ..." stays while an entry it refused is left
// marked, and goes once none is: corrected and committed, corrected by
// typing alone, emptied, or refilled from the project.
TEST_F(BindingsTest, TheRefusalLeavesTheStatusLineOnceNoRefusedEntryIsLeft) {
    const QString refused = QStringLiteral("Correct the highlighted numeric value before continuing.");
    // The second box exists for this test's sake: the message belongs to the whole panel, so one
    // box alone could not show that a correction elsewhere leaves it standing.
    common::NumericLineEdit* other = built.panel.free_length;
    struct Case {
        const char* what;
        std::function<void(QLineEdit*)> correct;
    };
    const Case cases[] = {
        {"corrected and committed", [](QLineEdit* f) { test::type_into(f, QStringLiteral("3")); }},
        {"corrected by typing", [](QLineEdit* f) {
             // Typed without Return, so nothing is committed: the mark and the message have to go
             // on the change of the text alone.
             f->setFocus();
             f->selectAll();
             QTest::keyClicks(f, QStringLiteral("3"));
         }},
        {"emptied", [](QLineEdit* f) { test::clear_field(f); }},
        {"refilled", [this](QLineEdit*) { host.refill(false); }},
    };
    // Each way of correcting is tried twice, first with one refused entry and then with two, and
    // each half opens the project anew so that it starts with fresh texts and no mark.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open("SI", 2.5);
        test::type_into(box(), QStringLiteral("abc"));
        ASSERT_EQ(host.status, refused);
        c.correct(box());
        EXPECT_FALSE(box()->property(common::INVALID_PROPERTY).toBool());
        EXPECT_EQ(host.status, QString());

        // With a second refused entry left, the first one's correction
        // keeps the message; the second's takes it away.
        open("SI", 2.5);
        test::type_into(box(), QStringLiteral("abc"));
        // A lone minus sign is the start of a number but not one, so it is refused on commit just
        // as "abc" is.
        test::type_into(other, QStringLiteral("-"));
        ASSERT_EQ(host.status, refused);
        // A refill writes both boxes from the project at once, so there is no state with only the
        // first one corrected to look at.
        if (std::string(c.what) == "refilled") continue;
        c.correct(box());
        EXPECT_EQ(host.status, refused);
        c.correct(other);
        EXPECT_EQ(host.status, QString());
    }
    // Another message is never taken away.
    open("SI", 2.5);
    // The refusal's text is replaced by "Saved" while the box is still marked. Correcting the box
    // may then clear only a message that is still the refusal's own, which means comparing the
    // text and not simply emptying the line.
    test::type_into(box(), QStringLiteral("abc"));
    host.set_status(QStringLiteral("Saved"));
    test::type_into(box(), QStringLiteral("3"));
    EXPECT_EQ(host.status, QStringLiteral("Saved"));
}

// Setting a box's text from code changes the text as typing does, and opening a project must not
// count as an edit: no undo step, and the document stays unmodified.
TEST_F(BindingsTest, AFillNeverCommits) {
    open("SI", 2.5);
    EXPECT_EQ(host.undo_steps(), 0u);
    EXPECT_FALSE(host.doc.modified());
    EXPECT_EQ(box()->text(), QStringLiteral("2.5"));
}

TEST_F(BindingsTest, AUsDepthCellStoresInchesAndTheHeaderFollowsTheUnits) {
    open("US", 0.0);
    QTableWidget* t = built.panel.table->table();
    EXPECT_EQ(built.panel.table->header_labels(), QStringList{QStringLiteral("Depth (ft)")});
    // 10 ft is stored as 120 in, and the cell keeps showing 10, so the conversion runs once in
    // each direction.
    test::type_into_cell(t, 0, 0, QStringLiteral("10"));
    ASSERT_NE(built.panel.rows->at(0).get("depth"), nullptr);
    EXPECT_EQ(built.panel.rows->at(0).get("depth")->to_double(), 120.0);
    EXPECT_EQ(host.undo_steps(), 1u);
    EXPECT_EQ(t->item(0, 0)->text(), QStringLiteral("10"));

    // The units are changed in the document directly, so the refill alone has to bring the header
    // from feet to metres.
    host.doc.project_for_change().options.units = "SI";
    host.refill(false);
    EXPECT_EQ(built.panel.table->header_labels(), QStringList{QStringLiteral("Depth (m)")});
}

TEST_F(BindingsTest, ARefusedCellIsMarkedAndChangesNothing) {
    open("SI", 0.0);
    QTableWidget* t = built.panel.table->table();
    // All texts go into the same cell, one after the other, so a value stored by one round would
    // also fail the later ones.
    for (const char* text : {"abc", "0", "-3", "nan", "inf"}) {
        test::type_into_cell(t, 0, 0, QString::fromLatin1(text));
        EXPECT_EQ(built.panel.rows->at(0).get("depth"), nullptr) << text;
        EXPECT_EQ(host.undo_steps(), 0u) << text;
        EXPECT_FALSE(t->item(0, 0)->data(drawing::common::CELL_ERROR_ROLE).toString().isEmpty()) << text;
    }
    // The mark left is that of the last text, "inf": a number that is not finite gets the same
    // message as one below the bound.
    EXPECT_EQ(t->item(0, 0)->data(drawing::common::CELL_ERROR_ROLE).toString(),
              QStringLiteral("Enter a number greater than 0."));
}

// A panel with one choice box over the loading type.
class ChoicePanel : public StepPanel {
public:
    explicit ChoicePanel(PanelHost& host) : StepPanel(Step::options, host) {}
    QWidget* build() override {
        // Each choice pairs the key kept in the project with the label shown. The project holds
        // "cyclic" while the user reads "Cyclic", so the two may differ freely.
        box = combo({{"static", QStringLiteral("Static")}, {"cyclic", QStringLiteral("Cyclic")}},
                    [](const core::Project& p) { return p.options.loading_type; },
                    [](core::Project& p, const std::string& v) { p.options.loading_type = v; });
        return box;
    }
    QComboBox* box = nullptr;
};

TEST(ChoiceBinding, AStoredValueOutsideTheChoicesShowsTheFirstAndWritesNothingUntilPicked) {
    PanelTestHost host;
    // Set before the panel is built, so that its first fill already meets a value that is neither
    // of the two keys.
    host.doc.project_for_change().options.loading_type = "odd";
    test::Built<ChoicePanel> built(host);
    EXPECT_EQ(built.panel.box->currentText(), QStringLiteral("Static"));
    EXPECT_EQ(host.doc.project().options.loading_type, "odd");
    EXPECT_EQ(host.undo_steps(), 0u);
    // Index 0 is already current, and setting it again would change nothing in a QComboBox; index
    // 1 is the one that makes a real change, which the binding takes as the user's pick.
    built.panel.box->setCurrentIndex(1);
    EXPECT_EQ(host.doc.project().options.loading_type, "cyclic");
    EXPECT_EQ(built.panel.box->toolTip(), QStringLiteral("Cyclic"));
    EXPECT_EQ(host.undo_steps(), 1u);
    EXPECT_EQ(host.redraws, 0) << "a choice does not redraw";
}

TEST(ProjectInfoPanelTest, FieldsCommitTheirTextsOnceAndAFillRecordsNothing) {
    PanelTestHost host;
    test::Built<ProjectInfoPanel> built(host);
    core::Project p;
    p.info.title = "Pier 4";
    host.open(p);
    ProjectInfoPanel& panel = built.panel;
    EXPECT_EQ(panel.title_edit()->text(), QStringLiteral("Pier 4"));
    EXPECT_EQ(host.undo_steps(), 0u);

    test::type_into(panel.title_edit(), QStringLiteral("Pier 4"));
    EXPECT_EQ(host.undo_steps(), 0u) << "the stored title again";
    // The blanks around the title are part of the text: no trimming, so " Pier 4 " differs from
    // the stored "Pier 4" and makes a step.
    test::type_into(panel.title_edit(), QStringLiteral(" Pier 4 "));
    EXPECT_EQ(host.doc.project().info.title, " Pier 4 ") << "stored as typed";
    EXPECT_EQ(host.undo_steps(), 1u);
    test::type_into(panel.company_edit(), QStringLiteral("Acme"));
    EXPECT_EQ(host.doc.project().info.company, "Acme");

    // The description is committed when it loses the focus, and Qt moves the focus only among
    // visible widgets, so the panel has to be shown first. The single-line fields above commit on
    // Return and need none of this.
    built.widget->show();
    panel.description_edit()->setFocus();
    QTest::keyClicks(panel.description_edit(), QStringLiteral("line one"));
    QTest::keyClick(panel.description_edit(), Qt::Key_Return);
    QTest::keyClicks(panel.description_edit(), QStringLiteral("two"));
    EXPECT_EQ(host.doc.project().info.notes, "") << "Enter types a line break, no commit";
    panel.title_edit()->setFocus();
    test::settle();
    EXPECT_EQ(host.doc.project().info.notes, "line one\ntwo");
    // The description is entered and left again with nothing typed; the count taken here shows
    // that losing the focus is not by itself an edit.
    const std::size_t steps = host.undo_steps();
    panel.description_edit()->setFocus();
    panel.title_edit()->setFocus();
    test::settle();
    EXPECT_EQ(host.undo_steps(), steps) << "an unchanged description records nothing";
    EXPECT_EQ(host.redraws, 0) << "the canvas does not show these texts";
}

TEST(ProgramOptionsSummary, ReadsTheOptionsAndTheLoads) {
    core::Project defaults;
    EXPECT_EQ(options_summary(defaults),
              QString::fromUtf8("<b>Analysis mode:</b> Conventional Analysis<br><b>Units:</b> SI &nbsp;\u00B7&nbsp; "
                                "<b>Loading:</b> static<br><b>Pile increments:</b> 100 &nbsp;\u00B7&nbsp; <b>Max "
                                "iterations:</b> 500<br><b>Enabled options:</b> Layering correction (Georgiadis), "
                                "Layering across same soil type, P-Delta"));
    core::Project cyclic;
    cyclic.options.loading_type = "cyclic";
    // The option for layering across the same soil type keeps its default here, which the first
    // summary lists. It disappears because it is tied to the layering correction, and with P-Delta
    // off too the list falls back to "(none)".
    cyclic.options.use_layering_correction = false;
    cyclic.options.use_pdelta = false;
    EXPECT_TRUE(options_summary(cyclic).contains(QStringLiteral("<b>Loading:</b> cyclic (100 cycles)")));
    EXPECT_TRUE(options_summary(cyclic).endsWith(QStringLiteral("<b>Enabled options:</b> (none)")))
        << "same-type layering is not listed without the layering correction";
    core::Project odd;
    // A mode without a known label is printed as stored, so a strange project file shows what it
    // holds. The single default load is enough to add "Conc. Loads" after P-Delta.
    odd.options.mode = "mystery";
    odd.concentrated_loads.emplace_back();
    EXPECT_TRUE(options_summary(odd).startsWith(QStringLiteral("<b>Analysis mode:</b> mystery<br>")));
    EXPECT_TRUE(options_summary(odd).endsWith(QStringLiteral("P-Delta, Conc. Loads")));
}

// Until the first fill the label holds a dash, not an empty text. The button is clicked to show
// that the panel only reports: the click itself leaves no step and no modified mark.
TEST(ProgramOptionsPanelTest, ShowsADashUntilFilledAndNeverEditsTheProject) {
    PanelTestHost host;
    test::Built<ProgramOptionsPanel> built(host);
    EXPECT_EQ(built.panel.summary_label()->text(), QString::fromUtf8("\u2014"));
    host.open(core::Project());
    EXPECT_TRUE(built.panel.summary_label()->text().startsWith(QStringLiteral("<b>Analysis mode:</b>")));
    built.panel.edit_button()->click();
    EXPECT_EQ(host.undo_steps(), 0u);
    EXPECT_FALSE(host.doc.modified());
}

}  // namespace
}  // namespace kelvara::ui::panels
