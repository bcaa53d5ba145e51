// The Results / Graphics browser driven by double-clicks after real runs:
// the dialogs it opens itself, the requests it hands to the window, what it
// ignores, and when it closes.
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "results_dialogs_support.h"
#include "list_click_support.h"
#include "ui/dialogs/interaction_demand/demand_dialog.h"
#include "ui/dialogs/results_browser/results_browser.h"
#include "ui/dialogs/soil_charts/soil_charts_dialog.h"
#include "ui/dialogs/summary_charts/summary_charts_dialog.h"

namespace kelvara::ui::dialogs::results_browser {
namespace {

using Kind = BrowserRequest::Kind;

// Holds the open browser and a copy of each request it hands out, in order, so a test can check
// both what opened and what did not. The callback keeps a pointer to this object, so a Fixture
// must stay where it was built: make it as a local and don't move it. As requests is declared
// before browser, it is destroyed after it and is still there for a late callback.
struct Fixture {
    std::vector<BrowserRequest> requests;
    std::unique_ptr<ResultsBrowser> browser;

    explicit Fixture(BrowserInputs in) {
        browser = std::make_unique<ResultsBrowser>(std::move(in),
                                                   [this](const BrowserRequest& r) { requests.push_back(r); });
        browser->show();
        test::settle();
    }
};

// Inputs as they stand once a run is done, with no special results and an empty callable at the
// end. The project is passed by address, so the run must outlive the browser made from it.
BrowserInputs after_run(const test::ExampleRun& run) {
    return {&run.project, run.results, run.model, {}, {}};
}

using kelvara::ui::test::double_click;

TEST(ResultsBrowserGui, OpensItsOwnChartsOverTheBrowserAfterARun) {
    const auto& run = test::example_run("rc_pile_nonlinear");
    Fixture f(after_run(run));
    ResultsBrowser& b = *f.browser;
    EXPECT_EQ(b.windowTitle(), QStringLiteral("Results / Graphics"));
    EXPECT_EQ(b.hint()->text(),
              QStringLiteral("Double-click a computational result to plot it in the Results / Graphics window."));

    test::KeepingHost host;
    common::ScopedDialogHost scoped(host);
    // Set before the first double-click, as the checks belong to the dialogs those clicks open.
    // The casts choose the checks by dialog type; a dialog of none of the three types is checked
    // for its parent only.
    host.inspect = [&](QDialog& d) {
        EXPECT_EQ(d.parentWidget(), &b);
        if (auto* soil = qobject_cast<soil_charts::SoilChartsDialog*>(&d)) {
            EXPECT_FALSE(soil->charts().empty());
        }
        if (auto* demand = qobject_cast<interaction_demand::DemandInteractionDialog*>(&d)) {
            EXPECT_EQ(demand->outcome(), interaction_demand::DemandOutcome::computed);
            // An ASSERT inside the lambda returns from the lambda alone, which guards the index
            // below, and the test itself goes on.
            ASSERT_EQ(demand->data().size(), 1u);
            EXPECT_EQ(demand->data()[0].demand.size(), run.results->size());
        }
        if (auto* summary = qobject_cast<summary_charts::SummaryChartsDialog*>(&d)) {
            EXPECT_FALSE(summary->chart_data().empty());
        }
    };
    ASSERT_TRUE(double_click(b.input_list(), QStringLiteral("Summary Charts of Soil Properties")));
    ASSERT_TRUE(double_click(b.input_list(), QStringLiteral("Load Case Demand Interaction Diagram")));
    ASSERT_TRUE(double_click(b.computed_list(), QStringLiteral("Summary Charts (pile-head response vs load)")));
    ASSERT_TRUE(double_click(b.computed_list(), QStringLiteral("Top Deflection vs. Maximum Moment")));
    // Comparing the whole list shows that each of the four clicks opened one dialog, in click
    // order. A dialog's title may differ from its entry: the pile-head entry opens plain "Summary
    // Charts".
    EXPECT_EQ(host.titles, (std::vector<QString>{QStringLiteral("Summary Charts of Soil Properties"),
                                                 QStringLiteral("Load Case Demand Interaction Diagram"),
                                                 QStringLiteral("Summary Charts"),
                                                 QStringLiteral("Top Deflection vs. Maximum Moment")}));
    // A chart the browser opens itself must not also be asked of the window, or it would come up
    // twice.
    EXPECT_TRUE(f.requests.empty());
    EXPECT_TRUE(b.isVisible());
}

TEST(ResultsBrowserGui, HandsTheWindowsChartsToItsOpener) {
    const auto& run = test::example_run("rc_pile_nonlinear");
    Fixture f(after_run(run));
    ResultsBrowser& b = *f.browser;
    test::KeepingHost host;
    common::ScopedDialogHost scoped(host);
    for (const char* text : {"p-y Curves", "Distributed Lateral Loads vs. Depth", "p and y Modifiers vs. Depth",
                             "Nonlinear Moment vs. Curvature", "Nonlinear EI vs. Moment"})
        ASSERT_TRUE(double_click(b.input_list(), QString::fromUtf8(text))) << text;
    // The requests come in click order, so the indexes below follow the list above: 0 is p-y
    // Curves, 1 the distributed loads, 2 the modifiers, 3 moment-curvature, 4 EI against moment.
    ASSERT_EQ(f.requests.size(), 5u);
    EXPECT_EQ(f.requests[0].kind, Kind::py_curves);
    EXPECT_EQ(f.requests[1].key, "dist");
    EXPECT_EQ(f.requests[2].key, "mod");
    EXPECT_EQ(f.requests[3].kind, Kind::section_curves);
    EXPECT_EQ(f.requests[3].key, "mphi");
    EXPECT_EQ(f.requests[4].key, "ei_m");
    EXPECT_TRUE(b.isVisible());

    ASSERT_TRUE(double_click(b.computed_list(), QStringLiteral("Deflection, Curvature, Moment (3-panel)")));
    ASSERT_EQ(f.requests.size(), 6u);
    EXPECT_EQ(f.requests[5].kind, Kind::result_plot);
    // A three-panel entry is one request with three kinds, in the order the entry names them, and
    // not three requests.
    EXPECT_EQ(f.requests[5].kinds, (std::vector<std::string>{"y", "curvature", "moment"}));
    EXPECT_FALSE(b.isVisible()) << "a depth chart closes the browser";
    // A hidden window could also have been rejected, so the result is checked as well.
    EXPECT_EQ(b.result(), QDialog::Accepted);
    EXPECT_TRUE(host.titles.empty());
}

// Enter on the current entry opens it as a double-click does: the input
// charts keep the browser open, a depth chart is plotted and closes it.
TEST(ResultsBrowserGui, EnterOnAnEntryOpensItAsADoubleClickDoes) {
    const auto& run = test::example_run("rc_pile_nonlinear");
    Fixture f(after_run(run));
    ResultsBrowser& b = *f.browser;
    test::KeepingHost host;
    common::ScopedDialogHost scoped(host);
    // False means no entry has exactly this text, so the ASSERT around the call stops the test
    // before it reads a request that was never made.
    const auto enter_on = [](QListWidget* list, const QString& text) {
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        if (found.isEmpty()) return false;
        // Return acts on the current entry, so the focus and the current item must be set before
        // the key is sent.
        list->setFocus();
        list->setCurrentItem(found.front());
        QTest::keyClick(list, Qt::Key_Return);
        test::settle();
        return true;
    };
    ASSERT_TRUE(enter_on(b.input_list(), QStringLiteral("Distributed Lateral Loads vs. Depth")));
    ASSERT_EQ(f.requests.size(), 1u);
    EXPECT_EQ(f.requests[0].key, "dist");
    EXPECT_TRUE(b.isVisible());

    ASSERT_TRUE(enter_on(b.computed_list(), QStringLiteral("Deflection, Curvature, Moment (3-panel)")));
    ASSERT_EQ(f.requests.size(), 2u);
    EXPECT_EQ(f.requests[1].kind, Kind::result_plot);
    EXPECT_EQ(f.requests[1].kinds, (std::vector<std::string>{"y", "curvature", "moment"}));
    EXPECT_FALSE(b.isVisible());
}

TEST(ResultsBrowserGui, BeforeARunComputedEntriesDoNothingAndPyCurvesSaySo) {
    const core::Project p = test::example("soft_clay_pile");
    // Null results and a null model stand for a project not yet run. The project is declared
    // first, so it outlives the browser that points to it.
    Fixture f({&p, nullptr, nullptr, {}, {}});
    ResultsBrowser& b = *f.browser;
    EXPECT_EQ(b.hint()->text(), QStringLiteral("Run an analysis (F9) first, then double-click a result to plot."));
    test::KeepingHost host;
    common::ScopedDialogHost scoped(host);
    ASSERT_TRUE(double_click(b.computed_list(), QStringLiteral("Moment M vs. Depth")));
    ASSERT_TRUE(double_click(b.computed_list(), QStringLiteral("Summary Charts (pile-head response vs load)")));
    ASSERT_TRUE(double_click(b.input_list(), QStringLiteral("p-y Curves")));
    EXPECT_TRUE(f.requests.empty());
    EXPECT_TRUE(host.titles.empty());
    // Three clicks give one message: the two computed entries stay silent, and the title below
    // shows that p-y Curves is the one that spoke.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, QStringLiteral("p-y Curves"));
    EXPECT_EQ(host.messages[0].text, QStringLiteral("Run the analysis first to generate p-y curves."));
    EXPECT_EQ(host.messages[0].parent, &b);
    EXPECT_TRUE(b.isVisible());

    // The geometry needs no results, so it is handed over even before a run. Unlike the input
    // charts requested in the tests above, it closes the browser.
    ASSERT_TRUE(double_click(b.input_list(), QStringLiteral("Pile-Soil Geometry")));
    ASSERT_EQ(f.requests.size(), 1u);
    EXPECT_EQ(f.requests[0].kind, Kind::geometry);
    EXPECT_FALSE(b.isVisible());
}

TEST(ResultsBrowserGui, SpecialResultsAndTheLrfdDiagram) {
    core::Project p = test::example("lrfd_pipe");
    const auto& soft = test::example_run("soft_clay_pile");
    // The stiffness map is empty, yet the K23 entry below still makes its request: having the key
    // is enough here.
    core::Map special{{"lrfd", test::lrfd_example_records()}, {"stiffness", core::Map{}}};
    Fixture f({&p, soft.results, soft.model, special, [] { return true; }});
    ResultsBrowser& b = *f.browser;
    test::KeepingHost host;
    common::ScopedDialogHost scoped(host);
    host.inspect = [](QDialog& d) {
        auto* demand = qobject_cast<interaction_demand::DemandInteractionDialog*>(&d);
        // Every dialog in this test must be the demand diagram, and the pointer is used right
        // after, so a failed cast has to leave the lambda here.
        ASSERT_NE(demand, nullptr);
        ASSERT_EQ(demand->data().size(), 1u);
        // The points are counted against the LRFD records, not the load case results also passed
        // in, which come from another example.
        EXPECT_EQ(demand->data()[0].demand.size(), test::lrfd_example_records().size());
    };
    ASSERT_TRUE(double_click(b.input_list(), QStringLiteral("LRFD Demand Interaction Diagram")));
    EXPECT_EQ(host.titles, (std::vector<QString>{QStringLiteral("LRFD Demand Interaction Diagram")}));
    // The LRFD diagram takes the place of the load case one: the text that opened a dialog in the
    // first test cannot be double-clicked here.
    EXPECT_FALSE(double_click(b.input_list(), QStringLiteral("Load Case Demand Interaction Diagram")));
    ASSERT_TRUE(double_click(b.computed_list(), QStringLiteral("LRFD Moment Demand vs. Capacity")));
    ASSERT_TRUE(double_click(b.computed_list(), QStringLiteral("K23 vs. Rotation")));
    ASSERT_EQ(f.requests.size(), 2u);
    EXPECT_EQ(f.requests[0].kind, Kind::special_result);
    EXPECT_EQ(f.requests[0].key, "lrfd_moment");
    EXPECT_EQ(f.requests[1].kind, Kind::stiffness_curve);
    EXPECT_EQ(f.requests[1].key, "k23_r");
    EXPECT_TRUE(b.isVisible());
    // Close ends the dialog as accepted, although Qt gives that button the reject role. A depth
    // chart ends it the same way, so the result alone does not tell the two apart.
    QTest::mouseClick(b.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close), Qt::LeftButton);
    EXPECT_EQ(b.result(), QDialog::Accepted);
}

// Both lists show every entry whole, with no horizontal scroll bar over
// their last rows, and each row can be scrolled to and double-clicked.
TEST(ResultsBrowserGui, EveryEntryIsShownWholeAndEveryRowCanBeReached) {
    const auto& run = test::example_run("rc_pile_nonlinear");
    // As large as a desktop's font, which the off-screen platform's is not.
    struct BigFont {
        // Initialised before the constructor's body runs, so it holds the font from before the
        // change. The object is declared ahead of the fixture, so the browser is built with the
        // large font and is gone before the old one returns.
        QFont old = QApplication::font();
        BigFont() {
            QFont big = old;
            big.setPointSizeF(old.pointSizeF() * 1.4);
            QApplication::setFont(big);
        }
        ~BigFont() { QApplication::setFont(old); }
    } font;
    Fixture f(after_run(run));
    ResultsBrowser& b = *f.browser;
    for (QListWidget* list : {b.input_list(), b.computed_list()}) {
        ASSERT_GT(list->count(), 0);
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
        const QRect room = list->viewport()->rect();
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            // The width of the bare text, without margins: the least a row must offer to show its
            // entry whole.
            const int need = list->fontMetrics().horizontalAdvance(item->text());
            // Scrolling comes before measuring, because the item's rectangle is given in viewport
            // coordinates and moves with the scroll position.
            list->scrollToItem(item);
            const QRect shown = list->visualItemRect(item);
            EXPECT_GE(shown.width(), need) << item->text().toStdString();
            EXPECT_TRUE(room.contains(shown)) << item->text().toStdString();
            // Looks the row up from its own centre, as a mouse click would, so a row that is drawn
            // but cannot be hit fails too.
            EXPECT_EQ(list->itemAt(shown.center()), item) << item->text().toStdString();
        }
    }
    QDir().mkpath(QStringLiteral(KELVARA_BINARY_DIR "/screens"));
    b.grab().save(QStringLiteral(KELVARA_BINARY_DIR "/screens/results_browser_entries.png"));
    test::KeepingHost host;
    common::ScopedDialogHost scoped(host);
    QListWidgetItem* last = b.computed_list()->item(b.computed_list()->count() - 1);
    ASSERT_TRUE(double_click(b.computed_list(), last->text()));
    // The last entry may open a dialog or make a request; the sum accepts either, 1 + 0 or 0 + 1,
    // but not neither or both.
    EXPECT_EQ(f.requests.size() + host.titles.size(), 1u) << last->text().toStdString();
}

}  // namespace
}  // namespace kelvara::ui::dialogs::results_browser
