// The Results / Graphics browser opened from the Results step after F9 on
// the examples: every entry is double-clicked in turn and must open its own
// dialog (or the message its Part gives) over the browser, with data in it;
// none may end in "not available". Each dialog is rendered to screens/.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

#include <QAction>
#include <QSpinBox>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QListWidget>
#include <QRadioButton>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "api/session/project_run.h"
#include "core/batch/batch.h"
#include "core/special/lrfd_run.h"
#include "drawing/plots/plot_style.h"
#include "list_click_support.h"
#include "run_action_support.h"
#include "tools_test_support.h"
#include "ui/dialogs/axial_thrust/axial_thrust_dialog.h"
#include "ui/dialogs/results_browser/results_browser.h"
#include "ui/document/project_document.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/results/browser_requests.h"
#include "ui/panels/results/results_panel.h"

namespace kelvara::ui::panels {
namespace {

using dialogs::results_browser::ResultsBrowser;
using main_window::MainWindow;

// Goes two levels up from the test data folder: for a data path of /a/tests/data the examples are
// read from /a/examples.
core::Project example(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";
    return core::batch::load_project((dir / (name + ".kelv")).string());
}

// Handling one event can post another, such as a layout after a show, so a single pass may leave
// work waiting.
void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Whether a dialog shows anything computed: a chart with a series, a table
// with a row, or a drawn scene.
bool shows_data(const QDialog& d) {
    // The search covers nested children and ends at the first hit. An empty chart, a table with
    // only its headers and a view with a missing or empty scene do not count.
    for (const drawing::plots::PlotWidget* p : d.findChildren<drawing::plots::PlotWidget*>())
        if (p->plottableCount() > 0) return true;
    for (const QTableWidget* t : d.findChildren<QTableWidget*>())
        if (t->rowCount() > 0) return true;
    for (const QGraphicsView* v : d.findChildren<QGraphicsView*>())
        if (v->scene() != nullptr && !v->scene()->items().isEmpty()) return true;
    return false;
}

// What one pick opened: the dialog's class (without namespaces) and title,
// or "message" and the box's title.
struct Opened {
    QString entry;
    QString what;
    QString title;
    // Compares entry, class and title together, which lets whole lists of picks be compared in one
    // expectation.
    bool operator==(const Opened&) const = default;
};

// Lets a failed comparison print the picks as readable text.
std::ostream& operator<<(std::ostream& os, const Opened& o) {
    return os << '{' << o.entry.toStdString() << " -> " << o.what.toStdString() << " \"" << o.title.toStdString()
              << "\"}";
}

// For a name like "a::b::SoilChartsDialog" the text after the last colon is kept. Without a colon
// the search gives -1, so the cut starts at 0 and the name stays whole.
QString short_class(const QDialog& d) {
    const QString name = QString::fromLatin1(d.metaObject()->className());
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

// Makes a file name from an entry: "p-y Curves" becomes "p_y_curves". Entries that differ only in
// punctuation would share one picture.
QString slug(const QString& text) {
    QString out;
    for (const QChar c : text.toLower()) out += c.isLetterOrNumber() ? c : QLatin1Char('_');
    return out;
}

using kelvara::ui::test::double_click;

// The entries that close the browser: the model's drawing and the depth
// charts, which the step shows itself.
bool closes_browser(const ResultsBrowser& b, const QString& text) {
    // The geometry entry is matched by its text. For a computed entry a non-empty `kinds` marks a
    // chart that the step shows itself; a text found in neither place leaves the browser open.
    if (text == QString::fromUtf8(dialogs::results_browser::ITEM_GEOMETRY)) return true;
    for (const auto& e : b.computed())
        if (QString::fromStdString(e.title) == text) return !e.kinds.empty();
    return false;
}

// What each entry opens: the dialog's class and title, and whether the
// dialog must show data (the input profiles of a project without such
// input, and the p-y curves without output depths, are empty by design).
struct Expected {
    const char* entry;
    const char* dialog;
    const char* title;
    // False means that an empty dialog is accepted, not that it must be empty.
    bool data;
};
// The single source for both `expected_for` and `needs_data`, which take the first row whose entry
// matches the text exactly. A renamed entry therefore has to be changed here as well.
const std::vector<Expected>& expected_dialogs() {
    static const std::vector<Expected> rows = {
        {"Summary Charts of Soil Properties", "SoilChartsDialog", "Summary Charts of Soil Properties", true},
        {"p-y Curves", "PyCurvesDialog", "Generated p-y Curves", false},
        {"Distributed Lateral Loads vs. Depth", "InputProfileDialog", "Distributed Lateral Loads vs. Depth", false},
        {"p and y Modifiers vs. Depth", "InputProfileDialog", "p and y Modifiers vs. Depth", false},
        {"Nonlinear Moment vs. Curvature", "SpecialResultDialog", "Nonlinear Moment vs. Curvature", true},
        {"Nonlinear EI vs. Moment", "SpecialResultDialog", "Nonlinear EI vs. Moment", true},
        {"Unfactored Interaction Diagram", "AxialThrustDialog", "Axial Thrust Loads for Interaction Diagram", false},
        {"Factored Interaction Diagram", "AxialThrustDialog", "Factored Interaction Diagram", false},
        {"Load Case Demand Interaction Diagram", "DemandInteractionDialog", "Load Case Demand Interaction Diagram",
         true},
        {"LRFD Demand Interaction Diagram", "DemandInteractionDialog", "LRFD Demand Interaction Diagram", true},
        {"Summary Charts (pile-head response vs load)", "SummaryChartsDialog", "Summary Charts", true},
        {"Top Deflection vs. Top Shear", "SummaryChartsDialog", "Top Deflection vs. Top Shear", true},
        {"Maximum Moment vs. Top Shear", "SummaryChartsDialog", "Maximum Moment vs. Top Shear", true},
        {"Top Deflection vs. Maximum Moment", "SummaryChartsDialog", "Top Deflection vs. Maximum Moment", true},
        {"Ground Deflection vs. Top Shear", "SummaryChartsDialog", "Ground Deflection vs. Top Shear", true},
        {"Pushover Shear Force vs. Deflection", "SpecialResultDialog", "Pushover Analysis Results \u2014 Shear", true},
        {"Pushover Moment vs. Deflection", "SpecialResultDialog", "Pushover Analysis Results \u2014 Moment", true},
        {"Pile Buckling Analysis", "SpecialResultDialog", "Pile Buckling Analysis", true},
        {"Pile-Head Stiffness Matrix vs. load level", "SpecialResultDialog", "Pile-Head Stiffness Matrix", true},
        {"Top Deflection vs. Pile Length by Load Case", "SpecialResultDialog",
         "Top Deflection vs. Pile Length by Load Case", true},
        {"LRFD Moment Demand vs. Capacity", "SpecialResultDialog", "LRFD Moment Demand vs. Capacity", true},
        {"LRFD Shear Demand vs. Capacity", "SpecialResultDialog", "LRFD Shear Demand vs. Capacity", true},
    };
    return rows;
}

Opened expected_for(const QString& entry) {
    for (const Expected& e : expected_dialogs())
        if (entry == QString::fromUtf8(e.entry))
            return {entry, QString::fromUtf8(e.dialog), QString::fromUtf8(e.title)};
    // The stiffness curves open a view titled by the curve.
    for (const auto& k : dialogs::results_browser::stiffness_curves())
        if (entry == QString::fromUtf8(k.title)) return {entry, QStringLiteral("SpecialResultDialog"), entry};
    // An entry without a rule gets question marks, which match no real dialog, so a new entry in
    // the browser fails the comparison until it is given a row.
    return {entry, QStringLiteral("?"), QStringLiteral("?")};
}

bool needs_data(const QString& entry) {
    for (const Expected& e : expected_dialogs())
        if (entry == QString::fromUtf8(e.entry)) return e.data;
    // Entries outside the table, such as the stiffness curves, must show data.
    return true;
}

class BrowserFromResults : public ::testing::Test {
protected:
    // Puts the example into a fresh window without running it, for tests that change the project
    // first or store results of their own.
    void load(const std::string& name) {
        QDir().mkpath(QStringLiteral(KELVARA_BINARY_DIR "/screens"));
        win = std::make_unique<MainWindow>();
        win->document().project_for_change() = example(name);
        win->refresh_all_from_project(true);
    }
    void open(const std::string& name) {
        load(name);
        // If the action is not found, the run is skipped and the check below reports the absence
        // of results. That check ends only this helper; the calling test goes on.
        if (QAction* f9 = kelvara::ui::test::f9_action(*win)) f9->trigger();
        ASSERT_TRUE(win->document().has_results()) << name;
    }
    ResultsPanel& panel() const { return dynamic_cast<ResultsPanel&>(win->panel(main_window::Step::results)); }

    // Opens the browser from the step's button and double-clicks every entry
    // that leaves it open; each dialog opened over it is checked for data,
    // rendered and closed. `before` runs first inside the open browser;
    // `on_dialog` may answer a dialog itself (-1: leave it to the default).
    std::vector<Opened> pick_every_entry(const std::function<void(ResultsBrowser&)>& before = {},
                                         const std::function<int(QDialog&)>& on_dialog = {}) {
        // Picks are kept in list order, input entries before computed ones, and tests rely on that
        // order.
        std::vector<Opened> out;
        // Shared between two levels of the same handler: a double-click inside the browser's loop
        // calls the handler again for the dialog it opens, which reads here which entry was
        // picked.
        QString entry;
        // Starts at the number of boxes already asked, so those shown by the run are not taken for
        // answers to a pick.
        std::size_t messages = host.asked.size();
        host.on_dialog = [&](QDialog& d) -> int {
            // The browser itself also arrives as a dialog. This branch drives it to the end;
            // everything after the branch deals with the dialogs opened over it.
            if (auto* b = qobject_cast<ResultsBrowser*>(&d)) {
                b->show();
                settle();
                if (before) before(*b);
                for (QListWidget* list : {b->input_list(), b->computed_list()})
                    for (int i = 0; i < list->count(); ++i) {
                        entry = list->item(i)->text();
                        if (closes_browser(*b, entry)) continue;
                        const std::size_t opened_before = out.size();
                        // Returns only after the opened dialog has been handled, so its record is
                        // already in `out` on the next line.
                        EXPECT_TRUE(double_click(list, entry));
                        for (; messages < host.asked.size(); ++messages)
                            out.push_back({entry, QStringLiteral("message"), host.asked[messages].title});
                        // Exactly one record for each pick: an entry that does nothing adds none,
                        // and one that shows both a box and a dialog adds two.
                        EXPECT_EQ(out.size(), opened_before + 1) << entry.toStdString();
                        EXPECT_TRUE(b->isVisible()) << entry.toStdString();
                    }
                return QDialog::Accepted;
            }
            // Enlarges a small dialog to at least 640 by 460 and leaves a larger one as it is.
            d.resize(d.size().expandedTo(QSize(640, 460)));
            d.show();
            settle();
            EXPECT_TRUE(!needs_data(entry) || shows_data(d)) << entry.toStdString();
            // One picture of each view, from the first example that opens it.
            static QSet<QString> rendered;
            // The set is static and so outlives a single test; later openings of the same entry in
            // this process are checked but not rendered again.
            if (!rendered.contains(entry)) {
                rendered.insert(entry);
                d.grab().save(ui::test::screen_path(QStringLiteral("browser_pick_") + slug(entry)));
            }
            out.push_back({entry, short_class(d), d.windowTitle()});
            // Asked while the dialog is still visible and after its data check, so an answer that
            // changes its controls does not affect what was checked or rendered.
            const int answer = on_dialog ? on_dialog(d) : -1;
            d.hide();
            // A negative answer, or no `on_dialog` at all, ends the dialog as Rejected.
            return answer >= 0 ? answer : QDialog::Rejected;
        };
        // The click comes back when the browser's branch has gone through both lists, so `out` is
        // complete here.
        panel().browser_button()->click();
        return out;
    }

    ui::test::ScriptedHost host;
    common::ScopedDialogHost scope{host};
    // Declared last and so destroyed first: the window goes while the scripted host is still in
    // place.
    std::unique_ptr<MainWindow> win;
};

// Works from the entries that were really offered, so comparing with it proves that each opened
// the right dialog but not that an entry was there. An empty list would match itself, which is why
// the tests also check counts or names.
std::vector<Opened> expected_for_all(const std::vector<Opened>& opened) {
    std::vector<Opened> out;
    for (const Opened& o : opened) out.push_back(expected_for(o.entry));
    return out;
}

std::vector<QString> entries_of(const std::vector<Opened>& opened) {
    std::vector<QString> out;
    for (const Opened& o : opened) out.push_back(o.entry);
    return out;
}

bool has_entry(const std::vector<Opened>& opened, const char* entry) {
    const std::vector<QString> all = entries_of(opened);
    return std::find(all.begin(), all.end(), QString::fromUtf8(entry)) != all.end();
}

// Four outcomes go in and three come out: the one stored as a map with an "error" key is dropped,
// and the others keep their order.
TEST(BrowserSpecialFacts, AStoredFailureIsNoResultAndTheLrfdRecordsAreTheirMaps) {
    namespace special = core::special;
    // The name, axial load and moment differ from the defaults, so that the record compared below
    // carries real values through the conversion.
    special::CombinationRecord record;
    record.combination.name = "Strength I";
    record.combination.axial = -120.0;
    record.dev_moment = 85.0;
    const special::SpecialOutcomes stored = {
        {"pushover", special::SpecialResult{}},
        {"buckling", core::Map{{"error", core::Value("did not converge")}}},
        {"varlen", std::vector<special::TableEntry>{}},
        {"lrfd", std::vector<special::CombinationRecord>{record}},
    };
    const core::Map facts = browser_special(stored);
    EXPECT_EQ(facts.keys(), (std::vector<std::string>{"pushover", "varlen", "lrfd"}));
    // An empty result is still a result.
    EXPECT_TRUE(core::truthy(facts.at("varlen")));
    ASSERT_TRUE(facts.at("lrfd").is_list());
    ASSERT_EQ(facts.at("lrfd").as_list().size(), 1u);
    EXPECT_EQ(facts.at("lrfd").as_list()[0], core::Value(special::record_map(record)));
    EXPECT_TRUE(browser_special({}).empty());
}

TEST_F(BrowserFromResults, EveryEntryOfTheConventionalExamplesOpensItsDialog) {
    for (const char* name : {"soft_clay_pile", "layered_sand_clay", "rc_pile_nonlinear"}) {
        open(name);
        const std::vector<Opened> opened = pick_every_entry();
        EXPECT_EQ(opened, expected_for_all(opened)) << name;
        // Guards against a browser that lists nothing, which would pass the comparison above.
        EXPECT_GE(opened.size(), 9u) << name;
        EXPECT_TRUE(has_entry(opened, "Summary Charts of Soil Properties")) << name;
        if (std::string(name) == "rc_pile_nonlinear") {
            EXPECT_TRUE(has_entry(opened, "Nonlinear Moment vs. Curvature"));
            EXPECT_TRUE(has_entry(opened, "Load Case Demand Interaction Diagram"));
        }
        // Nothing the browser offers says that it is missing from the build.
        EXPECT_FALSE(win->frame().status_message != nullptr &&
                     win->frame().status_message->text().contains(QStringLiteral("not available")))
            << name;
        // Looking changes nothing.
        EXPECT_TRUE(win->document().has_results()) << name;
        // Also covers the load and the run before it, as neither is expected to mark the project
        // as modified.
        EXPECT_FALSE(win->document().modified()) << name;
    }
}

TEST_F(BrowserFromResults, TheSpecialAnalysesOfARunHaveTheirViews) {
    open("special_analyses");
    const std::vector<Opened> opened = pick_every_entry();
    EXPECT_EQ(opened, expected_for_all(opened));
    std::vector<QString> specials;
    const std::vector<QString> all = entries_of(opened);
    // Takes everything from the first pushover entry to the end, so the comparison fixes the order
    // and lets no further entry follow. If that entry were absent, the list would be empty and the
    // comparison would fail.
    const auto first = std::find(all.begin(), all.end(), QStringLiteral("Pushover Shear Force vs. Deflection"));
    specials.assign(first, all.end());
    std::vector<QString> want = {QStringLiteral("Pushover Shear Force vs. Deflection"),
                                 QStringLiteral("Pushover Moment vs. Deflection"),
                                 QStringLiteral("Pile Buckling Analysis"),
                                 QStringLiteral("Pile-Head Stiffness Matrix vs. load level"),
                                 QStringLiteral("Top Deflection vs. Pile Length by Load Case")};
    // The stiffness curves come last, in the order of their own list, so a curve added there is
    // expected here without a change.
    for (const auto& k : dialogs::results_browser::stiffness_curves()) want.push_back(QString::fromUtf8(k.title));
    EXPECT_EQ(specials, want);
}

TEST_F(BrowserFromResults, TheLrfdRecordsOpenTheirViewsAndTheLrfdDiagram) {
    // Loaded without F9, since the results are put in by hand below. The run works on a copy,
    // which keeps the document's project out of its reach.
    load("lrfd_pipe");
    // What the LRFD capacity check stores: the combination run's results.
    core::Project copy = win->document().project();
    kelvara::api::SessionResults stored = kelvara::api::run_results(copy);
    // The results are moved out of `stored`, so it must not be read after this line.
    win->document().update_results([&stored](document::Results& r) { r.run = std::move(stored); });
    const std::vector<Opened> opened = pick_every_entry();
    EXPECT_EQ(opened, expected_for_all(opened));
    EXPECT_TRUE(has_entry(opened, "LRFD Demand Interaction Diagram"));
    EXPECT_TRUE(has_entry(opened, "LRFD Moment Demand vs. Capacity"));
    EXPECT_TRUE(has_entry(opened, "LRFD Shear Demand vs. Capacity"));
    // With LRFD results the LRFD diagram takes the place of the load case one; the two are not
    // offered together.
    EXPECT_FALSE(has_entry(opened, "Load Case Demand Interaction Diagram"));
}

TEST_F(BrowserFromResults, SectionOnlyModeOpensTheSectionToolsAndAThrustChangeIsOneUndoStep) {
    load("rc_pile_nonlinear");
    // No run follows, so the section tools must open from the input alone.
    win->document().project_for_change().options.mode = "nonlinear_ei";
    // A copy, because the reference would show the changed values later. The undo steps are
    // counted after the mode is set, so only what the picks add is measured.
    const core::NonlinearEI before = win->document().project().nonlinear_ei;
    const std::size_t steps = win->document().undo_stack().size();
    const std::vector<Opened> opened = pick_every_entry({}, [](QDialog& d) -> int {
        auto* tool = qobject_cast<dialogs::axial_thrust::AxialThrustDialog*>(&d);
        // The moment and EI views are left to the default answer; only the thrust dialog is edited
        // and accepted.
        if (tool == nullptr) return -1;
        tool->generated_button()->setChecked(true);
        // Moving the count by 2 from its present value ensures a real difference, whatever the
        // example holds.
        tool->count_box()->setValue(tool->count_box()->value() + 2);
        return tool->changed() ? QDialog::Accepted : QDialog::Rejected;
    });
    EXPECT_EQ(entries_of(opened), (std::vector<QString>{QStringLiteral("Nonlinear Moment vs. Curvature"),
                                                         QStringLiteral("Nonlinear EI vs. Moment"),
                                                         QStringLiteral("Unfactored Interaction Diagram")}));
    EXPECT_EQ(opened, expected_for_all(opened));
    EXPECT_NE(win->document().project().nonlinear_ei, before);
    EXPECT_EQ(win->document().undo_stack().size(), steps + 1);
    // The newest undo entry holds the state from before the edit, so undoing it would bring the
    // old thrusts back.
    EXPECT_EQ(win->document().undo_stack().back().nonlinear_ei, before);
    EXPECT_TRUE(win->document().modified());
}

TEST_F(BrowserFromResults, ASpecialResultIsReadWhenPickedAndTheGeometryClosesTheBrowser) {
    open("special_analyses");
    bool closed = false;
    // Replaces the usual handler: anything other than the browser is turned down at once, and only
    // the two picks below are made.
    host.on_dialog = [&](QDialog& d) -> int {
        auto* b = qobject_cast<ResultsBrowser*>(&d);
        if (b == nullptr) return QDialog::Rejected;
        b->show();
        settle();
        // The results go while the browser is open: its entry stays, and the
        // pick says how to get the result again instead of showing the old one.
        win->document().clear_results();
        // The entry is still listed because the open browser does not rebuild its lists. The pick
        // reads the document afresh, finds no result and asks a message box instead of opening a
        // view.
        EXPECT_TRUE(double_click(b->computed_list(), QStringLiteral("Pushover Shear Force vs. Deflection")));
        EXPECT_TRUE(b->isVisible());
        EXPECT_TRUE(double_click(b->input_list(), QStringLiteral("Pile-Soil Geometry")));
        // Recorded inside the handler, while the browser can still be looked at; after the click
        // returns, it could be closed for other reasons.
        closed = !b->isVisible();
        return b->result();
    };
    // The run may already have asked boxes, so the check is for exactly one more than before.
    const std::size_t asked = host.asked.size();
    panel().browser_button()->click();
    ASSERT_EQ(host.asked.size(), asked + 1);
    EXPECT_EQ(host.asked.back().title, QStringLiteral("Pushover"));
    EXPECT_TRUE(host.asked.back().text.startsWith(QStringLiteral("No Pushover results yet.")));
    EXPECT_TRUE(closed);
}

TEST_F(BrowserFromResults, ASweepWithLengthsWithoutASolutionIsAnErrorBoxBeforeItsTableEveryTime) {
    load("special_analyses");
    core::SpecialAnalyses& sp = win->document().project_for_change().special;
    sp.var_len_enabled = true;
    sp.var_len_distribution = 2;
    // One long pile and two very short ones, so that the sweep holds solved lengths for the table
    // as well as lengths without a solution.
    sp.var_len_lengths = core::List{core::Value(20.0), core::Value(0.3), core::Value(0.05)};
    if (QAction* f9 = kelvara::ui::test::f9_action(*win)) f9->trigger();
    ASSERT_TRUE(win->document().has_results());
    const QString no_solution = QStringLiteral(
        "One or more pile lengths have no solution.\n\nSee the Processor Run Notes and the report for details.");
    for (const auto& box : host.asked) EXPECT_NE(box.text, no_solution) << "the run itself shows no sweep";

    // Each opening: the boxes asked before its dialog came up.
    std::vector<std::vector<common::MessageRequest>> before_table;
    host.on_dialog = [&](QDialog& d) -> int {
        auto* b = qobject_cast<ResultsBrowser*>(&d);
        if (b == nullptr) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Critical Pile Length (Top y vs Length)"));
            EXPECT_TRUE(shows_data(d));
            // A copy of the boxes at the moment the table comes up. A warning shown only after the
            // table would be absent from it.
            before_table.push_back(host.asked);
            return QDialog::Rejected;
        }
        b->show();
        settle();
        // The same entry is picked twice to show that the warning is not given just once. Clearing
        // the boxes before each pick leaves only that pick's own in the copy.
        for (int i = 0; i < 2; ++i) {
            host.asked.clear();
            EXPECT_TRUE(double_click(b->computed_list(), QStringLiteral("Top Deflection vs. Pile Length")));
        }
        return QDialog::Accepted;
    };
    panel().browser_button()->click();
    ASSERT_EQ(before_table.size(), 2u);
    for (const auto& boxes : before_table) {
        // Ends the test on a wrong count, so the reads of the first box below stay within the
        // list.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, common::MessageKind::Warning);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Error"));
        EXPECT_EQ(boxes[0].text, no_solution);
    }
}

}  // namespace
}  // namespace kelvara::ui::panels
