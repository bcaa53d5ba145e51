// The window's LRFD capacity check over a host that records what it was
// asked: its refusals, the run over a copy, what an accepted run stores in
// either analysis mode, the boxes that follow the results dialog, and the
// runs whose failure, change of project or later error leaves nothing
// stored.
#include <algorithm>
#include <future>

#include <QWidget>
#include <gtest/gtest.h>

#include "api/history/command_history.h"
#include "api/session/session.h"
#include "core/model_check/special_findings.h"
#include "core/model_check/tables.h"
#include "core/project/same_saved.h"
#include "core/runs/load_scope.h"
#include "panels_test_support.h"
#include "results_dialogs_support.h"
#include "support/temp_dir.h"
#include "ui/dialogs/lrfd_results/lrfd_check.h"
#include "ui/dialogs/lrfd_results/lrfd_results_dialog.h"
#include "ui/document/project_document.h"
#include "ui/threads/thread_handoff.h"
#include "ui_test_support.h"

namespace kelvara::ui::dialogs::lrfd_results {
namespace {

using core::special::CombinationRecord;

// Stands in for the window that runs the check. What the check reports back is kept in the two
// status texts and the two counters; the other calls do nothing or return an empty value. Drafts
// validate as true, so no test here stops at an open draft.
class CheckHost : public runs::RunHost {
public:
    document::ProjectDocument& document() override { return doc; }
    QWidget* dialog_parent() override { return &parent; }
    bool validate_open_drafts() override { return true; }
    void set_status(const QString& text) override { status = text; }
    void set_results_status(const QString& text) override { results_status = text; }
    void not_yet_available(const QString&) override {}
    void open_step(common::Step) override {}
    void close_step_popups() override { ++closed; }
    void redraw() override {}
    void refill(bool) override {}
    void refresh_results() override { ++refreshed; }
    // The check under test is handed its engine directly, so this override only satisfies the
    // interface and yields an empty chain result.
    runs::SpecialChainRun run_special_chain(const core::Project&, const core::special::SpecialOutcomes&,
                                            const std::function<bool()>&, const runs::RunEngine&) override {
        return {};
    }

    // The document under test. Each test puts its project here with replace before calling
    // lrfd_check, and afterwards reads the stored results, the change count and the undo stack
    // from it.
    document::ProjectDocument doc;
    // A plain widget living on the window thread. Besides being the dialog parent, it is the
    // target to which the discarded-run test queues its edit, so that the edit is made on this
    // thread.
    QWidget parent;
    QString status;
    QString results_status;
    // Counters rather than flags, so a test can tell one call from several: a stored run in the
    // lrfd mode expects exactly 1 of each, a run that fails late expects closed to stay 0.
    int closed = 0;
    int refreshed = 0;
};

// Boxes by "title: text", and the results dialogs that were shown.
struct Shown {
    // Declared before scoped, which is bound to it. Members are destroyed in reverse order, so the
    // scope ends while the scripted host still exists.
    panels::test::ScriptedDialogs host;
    std::vector<QString> dialogs;
    common::ScopedDialogHost scoped{host};
    Shown() {
        // Captures this, so a Shown has to stay where it was built: a copy or a move would leave
        // the handler writing to the old object. The summary text is copied out because the dialog
        // belongs to the code that opened it. Answering Rejected returns at once, without an event
        // loop waiting for a user.
        host.on_dialog = [this](QDialog& d) {
            if (auto* r = dynamic_cast<LrfdResultsDialog*>(&d)) dialogs.push_back(r->summary()->text());
            return int(QDialog::Rejected);
        };
    }
    // Turned into std::string so that the list compares directly with the expected titles of a
    // case and prints readably when it differs.
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const auto& m : host.messages) out.push_back(m.title.toStdString());
        return out;
    }
};

// A pre-run check that finds nothing, so the boxes a test sees come from the check itself. The
// engine is static because LrfdCheckEngine keeps only its address, which has to outlive every
// test.
const runs::RunEngine& clean_gate() {
    static const runs::RunEngine engine{[](const core::Project&) { return runs::Findings{}; }, {}, {}};
    return engine;
}

// Builds one outcome by hand. moment_pass is stored as given and is not worked out from the
// numbers, so a failing record needs both: false, and a demand above the capacity, such as 150
// against 100. The defaults pass: moment 50 against 100, shear 40 against 200.
CombinationRecord record(const char* name, bool converged, bool moment_pass, std::optional<double> phi_mn = 100.0,
                         double dev_moment = 50.0, std::optional<double> phi_vn = 200.0) {
    CombinationRecord r;
    r.combination.name = name;
    r.display_name = name;
    r.converged = converged;
    r.moment_pass = moment_pass;
    r.phiMn = phi_mn;
    r.dev_moment = dev_moment;
    r.phiVn = phi_vn;
    r.dev_shear = 40.0;
    // The verdict box does not show this word as it stands: the case of the combination "Lost"
    // expects it worded as "near-zero pivot".
    if (!converged) r.abort_reason = "singular";
    return r;
}

// A combination whose shear could not be checked: it has no shear capacity.
CombinationRecord no_shear(const char* name, bool moment_pass = true, double dev_moment = 50.0) {
    // Only the capacity is absent; the shear demand of 40 set by record() stays. The tests can so
    // tell "not checked" from "no demand".
    return record(name, true, moment_pass, 100.0, dev_moment, std::nullopt);
}

// An engine that returns the given records whatever the project holds, with a clean gate and a
// follow-up check that finds nothing. The records are captured by value, so the engine may outlive
// the caller's list. Tests replace single members afterwards to make one stage fail or to watch
// it.
LrfdCheckEngine engine_with(std::vector<CombinationRecord> records) {
    LrfdCheckEngine e;
    e.gate = &clean_gate();
    e.run = [records](core::Project&) { return records; };
    e.quick_check = [](const core::Project&) { return runs::Findings{}; };
    return e;
}

// Each call gives a project of its own, so a test can change the mode, the flags or the
// combinations without touching another test.
core::Project lrfd_project() { return test::example("lrfd_pipe"); }

// The special results are a sequence of name and value pairs, not a map, so the entry is looked
// for by its name. This is the tests' sign that a run was stored, and it holds in either mode.
bool has_lrfd_entry(const document::ProjectDocument& doc) {
    for (const auto& e : doc.results().run.special)
        if (e.first == "lrfd") return true;
    return false;
}

TEST(LrfdCheck, WithoutCombinationsItSaysSoAndRunsNothing) {
    CheckHost host;
    core::Project p = lrfd_project();
    p.lrfd_cases.clear();
    host.doc.replace(p);
    Shown shown;
    // Set only inside the replaced run, so it stays false only if the refusal comes before the
    // engine is called.
    bool ran = false;
    LrfdCheckEngine e = engine_with({});
    e.gate = nullptr;
    e.run = [&ran](core::Project&) {
        ran = true;
        return std::vector<CombinationRecord>{};
    };
    lrfd_check(host, e);
    EXPECT_FALSE(ran);
    // asked() lists every box as "title: text" and a line end, so comparing the whole string also
    // proves that no second box followed.
    EXPECT_EQ(shown.host.asked(), "LRFD Capacity Check: Define load combinations first.\n");
    EXPECT_TRUE(host.doc.results().before_run.empty()) << "the pre-run check did not run";
}

TEST(LrfdCheck, TheExampleRunsStoresItsCombinationsAsTheResultsAndShowsThem) {
    CheckHost host;
    host.doc.replace(lrfd_project());
    Shown shown;
    // Unlike most tests here, this one sets only the gate and leaves the engine's own run and
    // follow-up check in place, so the real combinations are computed.
    LrfdCheckEngine e;
    e.gate = &clean_gate();
    lrfd_check(host, e);
    ASSERT_EQ(shown.dialogs.size(), 1U) << shown.host.asked();
    const document::Results& r = host.doc.results();
    ASSERT_TRUE(r.run.load_cases.has_value());
    // The example defines ten combinations, and in its mode the results hold one load case for
    // each of them.
    EXPECT_EQ(r.run.load_cases->size(), 10U);
    EXPECT_TRUE(r.run.model.has_value());
    ASSERT_TRUE(r.run.lrfd.has_value());
    // Compared as maps, the form the reference records come in, so a difference in any mapped
    // field fails the test.
    EXPECT_EQ(record_maps(*r.run.lrfd), test::lrfd_example_records());
    EXPECT_TRUE(has_lrfd_entry(host.doc));
    EXPECT_EQ(host.closed, 1);
    EXPECT_EQ(host.refreshed, 1);
    EXPECT_TRUE(host.results_status.startsWith(QStringLiteral("LRFD capacity check complete")));
    // Storing results must not count as editing: the document stays unmodified and there is
    // nothing to undo.
    EXPECT_FALSE(host.doc.modified()) << "the check changes no input";
    EXPECT_EQ(host.doc.undo_stack().size(), 0U);
    // The example's verdict comes after the dialog, in a box of its own; its
    // pipe has no shear capacity, so the box says shear was not checked
    // instead of passing every combination.
    ASSERT_FALSE(shown.host.messages.empty());
    EXPECT_NE(shown.titles().front(), "Error");
    const QString verdict = shown.host.messages.front().text;
    EXPECT_EQ(shown.host.messages.front().kind, common::MessageKind::Information);
    EXPECT_FALSE(verdict.contains(QStringLiteral("every load combination has a solution and meets"))) << shown.host.asked();
    EXPECT_TRUE(verdict.contains(QStringLiteral(
        "Moment: checked for every combination.\nShear: not checked \u2014 no shear capacity is available.")))
        << shown.host.asked();
}

// The check reads the project: one whose load-scope flags lag its tables
// (read from an older file) stays as it is and counts no change, while the
// combinations run with the flags the tables call for.
TEST(LrfdCheck, TheCheckCountsNoChangeAndRunsWithTheFlagsTheTablesCallFor) {
    CheckHost host;
    core::Project p = lrfd_project();
    // Flipping the flag puts it out of step with the tables whichever value the example has. The
    // assertion after it makes sure of that, since otherwise the test would pass without proving
    // anything.
    p.options.use_conc_load_single = !p.options.use_conc_load_single;
    ASSERT_FALSE(core::runs::load_flags_in_step(p));
    host.doc.replace(p);
    // Taken after replace, so that putting the project in place is not counted against the check.
    const std::uint64_t changes = host.doc.changes();
    Shown shown;
    bool run_in_step = false;
    LrfdCheckEngine e = engine_with({});
    e.run = [&run_in_step](core::Project& q) {
        // Looks at the project the engine is given, not at the document's. The flags are in step
        // here while the document keeps its flipped one, which shows that the run works on a
        // corrected copy.
        run_in_step = core::runs::load_flags_in_step(q);
        return std::vector<CombinationRecord>{record("A", true, true)};
    };
    lrfd_check(host, e);
    ASSERT_TRUE(has_lrfd_entry(host.doc)) << shown.host.asked();
    EXPECT_TRUE(run_in_step);
    EXPECT_EQ(host.doc.changes(), changes);
    // p still has the flipped flag, so equality here means the check did not write its correction
    // back to the document.
    EXPECT_TRUE(core::project::same_saved(host.doc.project(), p));
    EXPECT_FALSE(host.doc.modified());
}

// The verdict box over the outcomes of the checks, below the widgets.
TEST(LrfdCheck, TheVerdictSaysWhatWasCheckedAndPassesOnlyWhenEveryCheckWasMade) {
    const QString passed = QString::fromUtf8(core::model_check::VORDA_DIALOG_LRFD_PASSED.data());
    const QString made = QStringLiteral(
        "LRFD check complete: every load combination has a solution, and the checks that were made meet the "
        "factored load requirements.\n\n");
    const QString serviceability =
        QStringLiteral("\n\nPile-head deflection and rotation still need to be checked against serviceability limits.");
    const QString fails = QStringLiteral(
        "One or more LRFD combinations fail: the moment or shear exceeds the factored section capacity.\n\n");
    struct Case {
        const char* what;
        std::vector<CombinationRecord> records;
        // Empty means that verdict_box gives no verdict at all, which differs from a warning box.
        std::optional<VerdictBox> box;
    };
    // The counts and numbers in the texts follow from the records. With A having a shear capacity
    // of 200 and B none, shear is "checked for 1 of 2 combinations" and the missing one is "#2 B",
    // numbered from 1 in list order. With neither capacity present the box is a warning, even
    // though moment_pass is true.
    const Case cases[] = {
        {"every check made and passed", {record("A", true, true), record("B", true, true)},
         VerdictBox{false, "Information", passed}},
        {"shear not checked for any combination", {no_shear("A"), no_shear("B")},
         VerdictBox{false, "Information",
                    made + "Moment: checked for every combination.\nShear: not checked \u2014 no shear capacity is "
                           "available." + serviceability}},
        {"shear checked for some combinations", {record("A", true, true), no_shear("B")},
         VerdictBox{false, "Information",
                    made + "Moment: checked for every combination.\nShear: checked for 1 of 2 combinations; not "
                           "checked \u2014 no shear capacity is available for #2 B." + serviceability}},
        {"one fails, every check made", {record("A", true, true), record("B", true, false, 100.0, 150.0)},
         VerdictBox{true, "LRFD Capacity Check", fails + "Review B."}},
        {"one fails while shear is not checked", {no_shear("A"), no_shear("B", false, 150.0)},
         VerdictBox{true, "LRFD Capacity Check",
                    fails + "Review B.\n\nMoment: checked for every combination.\nShear: not checked \u2014 no "
                            "shear capacity is available."}},
        {"no check made at all", {record("A", true, true, std::nullopt, 50.0, std::nullopt)},
         VerdictBox{true, "LRFD Capacity Check",
                    "LRFD check complete: every load combination has a solution, but no capacity check could be "
                    "made.\n\nMoment: not checked \u2014 no moment capacity is available.\nShear: not checked "
                    "\u2014 no shear capacity is available."}},
        {"a combination without a solution: no verdict", {record("A", true, true), record("Lost", false, true)},
         std::nullopt},
    };
    for (const Case& c : cases) {
        // The verdict takes the same records in three forms: the list of maps, the checks worked
        // out from each map, and the plain maps that check_lrfd reads. The loop fills the last two
        // in list order, so index i means the same combination in all of them.
        const core::List maps = record_maps(c.records);
        std::vector<CheckPair> checks;
        std::vector<core::Map> plain;
        for (const core::Value& m : maps) {
            checks.push_back(checks_of(m.as_map()));
            plain.push_back(m.as_map());
        }
        const std::optional<VerdictBox> box = verdict_box(maps, checks, core::model_check::check_lrfd(plain));
        ASSERT_EQ(box.has_value(), c.box.has_value()) << c.what;
        // Both are empty at this point, as the assertion above has shown, so there is no box whose
        // fields could be compared.
        if (!box) continue;
        EXPECT_EQ(box->warning, c.box->warning) << c.what;
        EXPECT_EQ(box->title, c.box->title) << c.what;
        EXPECT_EQ(box->text, c.box->text) << c.what;
    }
}

TEST(LrfdCheck, TheVerdictBoxes) {
    const QString passed = QString::fromUtf8(core::model_check::VORDA_DIALOG_LRFD_PASSED.data());
    struct Case {
        const char* what;
        std::vector<CombinationRecord> records;
        std::vector<std::string> titles;
        // Looked for in the last box shown, while the kind and the full pass text are read from
        // the first.
        const char* contains;
    };
    const Case cases[] = {
        {"all pass", {record("A", true, true), record("B", true, true)}, {"Information"}, "LRFD check complete"},
        {"one fails in flexure: a warning, not an error",
         {record("A", true, true), record("B", true, false, 100.0, 150.0)},
         {"LRFD Capacity Check"},
         "One or more LRFD combinations fail"},
        {"a combination without a solution is named",
         {record("A", true, true), record("Lost", false, true)},
         {"LRFD Capacity Check"},
         "#2 Lost: No solution \u2014 near-zero pivot"},
        {"no capacity at all is no pass", {record("A", true, false, std::nullopt, 50.0, std::nullopt)},
         {"LRFD Capacity Check"},
         "no capacity check could be made"},
        {"shear without a capacity is named as not checked", {no_shear("A"), no_shear("B")}, {"Information"},
         "Shear: not checked"},
        {"an overall pass beside a section over capacity is no pass",
         {[] {
             // Contradictory on purpose: the combination passes with 50 against 100, but its
             // section 1 carries 120 against 100. The box has to be a warning that names the
             // contradiction, not a pass.
             CombinationRecord r = record("Odd", true, true);
             r.per_section = {core::special::LrfdSectionRow{}};
             r.per_section[0].section = 1;
             r.per_section[0].dev_moment = 120.0;
             r.per_section[0].phiMn = 100.0;
             return r;
         }()},
         {"LRFD Capacity Check"},
         "#1 Odd: The flexure verdict OK follows the combination's overall pass flag"},
    };
    for (const Case& c : cases) {
        CheckHost host;
        host.doc.replace(lrfd_project());
        Shown shown;
        // Goes through the whole check, so the boxes are seen as the window would show them, after
        // the results dialog. That dialog is expected in every case, also when a combination has
        // no solution.
        lrfd_check(host, engine_with(c.records));
        EXPECT_EQ(shown.dialogs.size(), 1U) << c.what;
        EXPECT_EQ(shown.titles(), c.titles) << c.what << "\n" << shown.host.asked();
        if (!shown.host.messages.empty()) {
            EXPECT_TRUE(shown.host.messages.back().text.contains(QString::fromUtf8(c.contains)))
                << c.what << "\n" << shown.host.asked();
        }
        if (c.titles == std::vector<std::string>{"Information"}) {
            // Compares two truths: the first box holds the full pass text exactly when the case
            // looks for "LRFD check complete". For "all pass" both sides are true; for the missing
            // shear capacity both are false, so an information box there must not carry the full
            // pass text.
            EXPECT_EQ(shown.host.messages[0].text == passed, std::string(c.contains) == "LRFD check complete")
                << c.what;
        } else if (!shown.host.messages.empty()) {
            EXPECT_EQ(shown.host.messages[0].kind, common::MessageKind::Warning) << c.what;
        }
    }
}

TEST(LrfdCheck, AFailedRunShowsOnlyItsFailureAndStoresNothing) {
    CheckHost host;
    host.doc.replace(lrfd_project());
    Shown shown;
    LrfdCheckEngine e = engine_with({});
    // The return type has to be written out: a body that only throws would be deduced as void and
    // would not fit the engine's run.
    e.run = [](core::Project&) -> std::vector<CombinationRecord> { throw core::ValueError("bad pile"); };
    lrfd_check(host, e);
    EXPECT_EQ(shown.host.asked(), "LRFD Capacity Check failed: ValueError: bad pile\n");
    EXPECT_EQ(shown.host.messages[0].kind, common::MessageKind::Critical);
    EXPECT_FALSE(has_lrfd_entry(host.doc));
    EXPECT_TRUE(shown.dialogs.empty());
}

TEST(LrfdCheck, AnErrorAfterTheRunLeavesTheEarlierResultsAsTheyWere) {
    CheckHost host;
    host.doc.replace(lrfd_project());
    host.doc.update_results([](document::Results& r) {
        // Present but empty, a state that neither a fresh document nor a run of one record leaves
        // behind. Finding it unchanged afterwards proves that the results were neither cleared nor
        // replaced.
        r.run.load_cases.emplace();
        r.run.special.emplace_back("lrfd", std::vector<CombinationRecord>{record("Old", true, true)});
    });
    Shown shown;
    LrfdCheckEngine e = engine_with({record("A", true, true)});
    // Runs after the combinations have been computed, so the failure falls between a good run and
    // its storing. Results stored before this step would replace "Old" with "A".
    e.quick_check = [](const core::Project&) -> runs::Findings { throw core::ValueError("check broke"); };
    lrfd_check(host, e);
    EXPECT_EQ(shown.host.asked(), "LRFD Capacity Check failed: ValueError: check broke\n");
    EXPECT_EQ(host.closed, 0);
    ASSERT_TRUE(host.doc.results().run.load_cases.has_value());
    EXPECT_TRUE(host.doc.results().run.load_cases->empty());
    const auto& kept = std::get<std::vector<CombinationRecord>>(host.doc.results().run.special.at(0).second);
    EXPECT_EQ(kept.at(0).display_name, "Old");
    EXPECT_TRUE(shown.dialogs.empty());
}

TEST(LrfdCheck, ARunWhoseProjectChangedMeanwhileIsDiscarded) {
    CheckHost host;
    host.doc.replace(lrfd_project());
    Shown shown;
    LrfdCheckEngine e = engine_with({});
    e.run = [&host](core::Project&) {
        // An edit that arrives through the window pipe while the worker
        // runs, made on the window thread as the pipe makes it; the worker
        // goes on once it is made. Handed over as the program hands work
        // over, which ThreadSanitizer sees (Qt's own blocking call it
        // cannot).
        std::promise<void> edited;
        // The worker waits below until the edit is made, so the window thread has to go on
        // handling events while the run is under way; if lrfd_check blocked it, neither side would
        // move. The wait also keeps the promise, captured by reference, in place until it is set.
        ui::threads::queue_call(&host.parent, [&host, &edited] {
            // Goes through project_for_change, so the document learns of the change; the check can
            // then tell that the records belong to an older project.
            host.doc.project_for_change().lrfd_cases[0].name = "Edited";
            edited.set_value();
        });
        edited.get_future().wait();
        return std::vector<CombinationRecord>{record("A", true, true)};
    };
    lrfd_check(host, e);
    // A discarded run is told in the status line only: no box is shown and no entry is stored,
    // although the engine returned a passing record.
    EXPECT_EQ(host.status, QStringLiteral("The project changed while LRFD Capacity Check was running \u2014 result "
                                          "discarded; run again."));
    EXPECT_TRUE(shown.host.messages.empty());
    EXPECT_FALSE(has_lrfd_entry(host.doc));
}

TEST(LrfdCheck, InTheConventionalModeOnlyTheLrfdEntryIsStored) {
    CheckHost host;
    core::Project p = lrfd_project();
    p.options.mode = "conventional";
    host.doc.replace(p);
    Shown shown;
    lrfd_check(host, engine_with({record("A", true, true)}));
    EXPECT_TRUE(has_lrfd_entry(host.doc));
    // The load cases and the LRFD results stay unset and the results view is not refreshed, where
    // the lrfd mode fills both and refreshes once.
    EXPECT_FALSE(host.doc.results().run.load_cases.has_value());
    EXPECT_FALSE(host.doc.results().run.lrfd.has_value());
    EXPECT_EQ(host.refreshed, 0);
}

// The window's check is written to the shared history as the console
// command that makes the same results: a replay of it in a console session
// computes the very records the window stored.
TEST(LrfdCheck, TheCheckIsRecordedAsTheCommandWhoseReplayMakesIt) {
    struct Case {
        const char* mode;
        const char* command;
    };
    for (const Case& c : {Case{"lrfd", "run"}, Case{"conventional", "special lrfd"}}) {
        SCOPED_TRACE(c.mode);
        testing::TempDir folder;
        // Points the settings at a temporary folder, so the history read below holds only what
        // this pass wrote. The folder is declared first and so outlives the setting; both are made
        // anew for each mode.
        testing::ScopedEnv settings{"KELVARA_SETTINGS_DIR", folder.str().c_str()};
        CheckHost host;
        core::Project p = lrfd_project();
        p.options.mode = c.mode;
        host.doc.replace(p);
        // Recording starts once the project is in place, and exactly one entry is expected from
        // the check that follows.
        host.doc.history().start_recording();
        Shown shown;
        LrfdCheckEngine e;
        e.gate = &clean_gate();
        lrfd_check(host, e);
        // Called before the history is read back, so that the entry is there to be read.
        host.doc.history().settle();
        std::vector<ui::test::HistoryEntry> recorded;
        for (const core::Value& v : api::command_history::read().records) {
            const core::Map& m = v.as_map();
            recorded.push_back({m.at("src").as_text(), m.at("cmd").as_text(), m.at("out").as_text(),
                                m.at("ok").as_bool()});
        }
        ASSERT_EQ(recorded.size(), 1u) << shown.host.asked();
        EXPECT_EQ(recorded[0], (ui::test::HistoryEntry{"gui", c.command,
                                                       "10 of 10 combination(s) converged, 0 over capacity"}));

        // The window's records are taken from the special entry because both modes store it; the
        // conventional mode leaves run.lrfd unset.
        const auto& special = host.doc.results().run.special;
        const auto stored =
            std::find_if(special.begin(), special.end(), [](const auto& e) { return e.first == "lrfd"; });
        ASSERT_NE(stored, special.end());
        // The session gets its own copy of p, the project as it was before the check, so the
        // replay computes from the same input and shares nothing with the document.
        api::Session console{core::Project(p)};
        const api::Reply replayed = console.command(recorded[0].cmd);
        ASSERT_TRUE(replayed.ok) << replayed.text;
        ASSERT_TRUE(console.results().lrfd.has_value());
        EXPECT_EQ(record_maps(*console.results().lrfd),
                  record_maps(std::get<std::vector<CombinationRecord>>(stored->second)));
    }
}

// The project does define combinations, but the run returns none. That is a different refusal from
// having none defined: it comes after the run, has its own text, and still leaves nothing stored.
TEST(LrfdCheck, AnEmptyRunHasNothingToCheck) {
    CheckHost host;
    host.doc.replace(lrfd_project());
    Shown shown;
    lrfd_check(host, engine_with({}));
    EXPECT_EQ(shown.host.asked(), "LRFD Capacity Check: No combinations to check.\n");
    EXPECT_FALSE(has_lrfd_entry(host.doc));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::lrfd_results
