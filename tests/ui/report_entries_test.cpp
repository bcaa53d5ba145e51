// The window's report and text entries reach their dialogs with the open
// document: the report builder reads the window's project and results, the
// text viewer shows the input echo and the run notes of the document.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include "api/session/run_notes.h"
#include "report_builder_test_host.h"
#include "reports/text/plain_text.h"
#include "ui/dialogs/report_builder/report_builder_dialog.h"
#include "ui/dialogs/text_viewer/text_viewer_dialog.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {
namespace {

using dialogs::report_builder::ReportBuilderDialog;
using dialogs::report_builder::test::KeptMessages;
using dialogs::report_builder::test::fixture;
using dialogs::report_builder::test::run_results;
using dialogs::text_viewer::TextViewerDialog;

// Looks through the direct entries of each top-level menu, not through submenus. The mnemonic
// ampersand is removed from a copy of the menu's title only; an entry's own text must match
// exactly. Gives null when nothing matches.
QAction* entry(MainWindow& win, const QString& menu_title, const QString& text) {
    for (QAction* top : win.menuBar()->actions())
        if (top->text().remove('&') == menu_title && top->menu() != nullptr)
            for (QAction* a : top->menu()->actions())
                if (a->text() == text) return a;
    return nullptr;
}

class ReportEntries : public ::testing::Test {
protected:
    void SetUp() override {
        // The title is set before the project goes into the document, and the run is made from the
        // same p, so the stored results belong to the open project.
        core::Project p = fixture("runs/soft_clay.json");
        p.info.title = "Entry pile";
        win_.document().replace(p);
        win_.document().update_results([&](document::Results& r) { r.run = run_results(p); });
    }
    MainWindow win_;
    // Declared after the window, so it is set up after it and destroyed before it.
    KeptMessages boxes_;
};

TEST_F(ReportEntries, TheReportBuilderReadsTheWindowsProjectAndResults) {
    std::optional<std::string> title;
    std::vector<std::string> charts;
    // The hook runs inside exec_dialog, while the dialog exists, so what the test needs is copied
    // out to locals. The cast is unchecked and relies on this entry opening a report builder.
    boxes_.inspect = [&](QDialog& d) {
        auto& builder = static_cast<ReportBuilderDialog&>(d);
        charts = builder.offer().chart_kinds;
        if (const auto built = builder.build(true)) title = built->title;
    };
    QAction* action = entry(win_, QStringLiteral("Results"), QStringLiteral("Export Report / Tables (Word · PDF · Excel)…"));
    ASSERT_NE(action, nullptr);
    action->trigger();
    EXPECT_EQ(boxes_.opened, std::vector<QString>{QStringLiteral("Report Builder")});
    // A build that gave nothing leaves the optional empty, which compares unequal to the text and
    // fails here.
    EXPECT_EQ(title, "Entry pile");
    // The charts on offer are those of the document's results.
    EXPECT_FALSE(charts.empty());
    EXPECT_EQ(charts.front(), "y");
}

TEST_F(ReportEntries, TheTextViewsShowTheDocumentsInputAndRunNotes) {
    const document::ProjectDocument& doc = win_.document();
    // The notes input holds pointers into the document, and both optionals are dereferenced
    // unchecked, so it needs the results stored by SetUp and a document that stays unchanged while
    // it is used.
    api::RunNotesInput in;
    in.project = &doc.project();
    in.results = &*doc.results().run.load_cases;
    in.model = &*doc.results().run.model;
    struct Case {
        QString menu, text, title;
        std::string shown;
    };
    const Case cases[] = {
        {QStringLiteral("Analysis"), QStringLiteral("View Input Text File"), QStringLiteral("Input Data (Text)"),
         reports::input_text(doc.project())},
        {QStringLiteral("Analysis"), QStringLiteral("View Processor Run Notes"), QStringLiteral("Processor Run Notes"),
         api::run_notes_text(in)},
    };
    for (const Case& c : cases) {
        QString shown;
        // The hook is set anew each round because it captures that round's shown by reference; one
        // kept from the round before would write to a destroyed string.
        boxes_.inspect = [&](QDialog& d) { shown = static_cast<TextViewerDialog&>(d).text(); };
        QAction* action = entry(win_, c.menu, c.text);
        ASSERT_NE(action, nullptr) << c.text.toStdString();
        action->trigger();
        // Calling back() on an empty list is undefined, so the test stops here if no dialog
        // opened. The list grows over the rounds, hence the last title is compared.
        ASSERT_FALSE(boxes_.opened.empty());
        EXPECT_EQ(boxes_.opened.back(), c.title);
        EXPECT_EQ(shown.toStdString(), c.shown) << c.text.toStdString();
    }
    // The fixed heading shows that the notes have content; the comparison above would also hold
    // for two empty texts.
    EXPECT_NE(cases[1].shown.find("Kelvara - Processor Run Notes"), std::string::npos);
}

}  // namespace
}  // namespace kelvara::ui::main_window
