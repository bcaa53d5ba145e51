/*
 * Tests what stands between asking for an analysis and running it: the model check gate, the
 * extension of the lowest soil layer, and the refusal of unusable input. The fixture supplies a
 * real main window, an engine whose check replays scripted findings, and a host that records
 * message boxes and answers them as told beforehand. A gate test therefore sets script and answer
 * first, calls the gate, then reads the outcome from the return value, the recorded boxes, the
 * document's results and undo stack, and the status text. The wording of invalid values is tested
 * directly through invalid_data_text, without a window.
 */
#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include <QLabel>
#include <gtest/gtest.h>

#include "core/base/cancel.h"
#include "core/model_check/check_finding.h"
#include "support/run_hold.h"
#include "ui/main_window/main_window.h"
#include "ui/runs/background_worker.h"
#include "ui/runs/run_gates.h"
#include "runs_test_host.h"

namespace kelvara::ui::runs {
namespace {

using core::model_check::CheckFinding;
using main_window::MainWindow;
using testing_support::RecordingHost;

// A window whose project has a pile of 20 m, 1 m of it above ground, on
// layers of 5 m and 10 m, and a model check that answers from a script.
class GateTest : public ::testing::Test {
protected:
    void SetUp() override {
        win = std::make_unique<MainWindow>();
        win->document().project_for_change().is_blank_project = false;
        win->document().project_for_change().pile_total_length = 20.0;
        win->document().project_for_change().pile_head_above_ground = 1.0;
        win->document().project_for_change().layers.assign(2, core::Layer{});
        win->document().project_for_change().layers[0].thickness = 5.0;
        win->document().project_for_change().layers[1].thickness = 10.0;
        // Notes the lowest layer's thickness at each call, so tests can count the checks and see
        // which project state each one got. The script must be set before the gate is called, and
        // the project needs at least one layer, since back() is read.
        engine.check = [this](const core::Project& p) {
            checked_thickness.push_back(p.layers.back().thickness.value());
            if (script.empty()) return Findings{};
            Findings out = script.front();
            // The last entry stays and is replayed from then on: a script of one entry answers
            // every check alike, while {{PROFILE}, {}} fails the first check and passes the later
            // ones.
            if (script.size() > 1) script.erase(script.begin());
            return out;
        };
    }
    // Without a status label this gives an empty string, so a comparison with the expected text
    // fails instead of reading through null.
    QString status() const { return win->frame().status_message != nullptr ? win->frame().status_message->text() : QString(); }

    std::unique_ptr<MainWindow> win;
    RecordingHost host;
    // Must stay below host, which it is built from: members are initialized in the order of
    // declaration. The window is made only in SetUp, when this scope is already in place.
    common::ScopedDialogHost scope{host};
    RunEngine engine;
    std::vector<Findings> script;
    std::vector<double> checked_thickness;
};

// The fixture's layers end at 5 + 10 = 15 m and its pile tip lies at 20 - 1 = 19 m, which is the
// gap this finding reports. It is the finding for which the box offers to extend the lowest layer.
const CheckFinding PROFILE = CheckFinding::error("PROFILE-ABOVE-TIP", "The soil profile ends at 15 m.",
                                                 "Extend the lowest soil layer to the pile tip or below.");
const CheckFinding SECTION_ERROR = CheckFinding::error("SEC-X", "Section 1 has no width.");
// Kept in before_run, but neither shown in the box nor put into after_run; DEFERRED is not shown
// either, but does go to after_run.
const CheckFinding NOTE = CheckFinding::warning("GAMMA-ROCK", "Rock unit weight assumed.");
const CheckFinding DEFERRED = CheckFinding::warning("W-LATE", "Late warning.", "See the report for details.");
const CheckFinding PLAIN = CheckFinding::warning("W-1", "Check the layer.", "Use a smaller step.");

// One scripted check and what the gate makes of it. The buttons are listed in alphabetical order,
// because the test sorts the recorded ones before it compares.
struct CheckCase {
    const char* name;
    Findings findings;
    bool passes;
    QString box_text;  // empty: no box
    QStringList buttons;
};

// Takes WithParamInterface rather than TestWithParam because GateTest already derives from
// ::testing::Test, which must not be a base twice.
class GateCases : public GateTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(GateCases, TheCheckDecidesTheRunAndTheBox) {
    const CheckCase& c = GetParam();
    script = {c.findings};
    EXPECT_EQ(pass_model_check(win->services(), win->document().project(), engine), c.passes);
    if (c.box_text.isEmpty()) {
        EXPECT_TRUE(host.boxes.empty());
    } else {
        ASSERT_EQ(host.boxes.size(), 1U);
        EXPECT_EQ(host.boxes[0].title, QStringLiteral("Model check"));
        EXPECT_EQ(host.boxes[0].text, c.box_text);
        QStringList buttons = host.boxes[0].buttons;  // in layout order
        buttons.sort();
        EXPECT_EQ(buttons, c.buttons);
    }
    EXPECT_EQ(win->document().results().before_run, c.findings);  // every finding kept for the run notes
}

const QString NOTES = QStringLiteral("The model check notes these items:");
const QString PROBLEMS =
    QStringLiteral("The model check found these problems. Correct them before running the analysis:");

// A single error refuses the run and selects the PROBLEMS text even with a warning beside it;
// warnings alone show their box and let the run pass.
INSTANTIATE_TEST_SUITE_P(
    Findings, GateCases,
    ::testing::Values(CheckCase{"none", {}, true, {}, {}},
                    CheckCase{"notes_and_deferred_only", {NOTE, DEFERRED}, true, {}, {}},
                    CheckCase{"warnings", {PLAIN, DEFERRED}, true, NOTES, {QStringLiteral("OK")}},
                    CheckCase{"error", {SECTION_ERROR, PLAIN}, false, PROBLEMS, {QStringLiteral("Back to Input")}},
                    CheckCase{"profile_above_tip",
                              {PROFILE},
                              false,
                              PROBLEMS,
                              {QStringLiteral("Back to Input"), QStringLiteral("Extend Lowest Layer to Pile Tip")}}),
    [](const ::testing::TestParamInfo<CheckCase>& i) { return std::string(i.param.name); });

// The shown findings keep the order of the check, so the warning comes before the error. A hint
// gets its own arrow line, and SECTION_ERROR, which has none, ends after its message. The deferred
// finding is stored although the gate refuses the run.
TEST_F(GateTest, TheBoxListsTheShownFindingsWithTheirHintsAndDefersTheRest) {
    script = {{PLAIN, DEFERRED, NOTE, SECTION_ERROR}};
    EXPECT_FALSE(pass_model_check(win->services(), win->document().project(), engine));
    ASSERT_EQ(host.boxes.size(), 1U);
    EXPECT_EQ(host.boxes[0].informative, QStringLiteral("\u26A0  Check the layer.\n     \u2192 Use a smaller step.\n\n"
                                                         "\u2716  Section 1 has no width."));
    EXPECT_EQ(win->document().results().after_run, Findings{DEFERRED});
}

// One INPUT-DATA finding is enough to divert the whole answer: SECTION_ERROR beside it brings up
// no second box.
TEST_F(GateTest, InvalidDataGoesToItsOwnBoxAndNotToTheModelCheckBox) {
    script = {{CheckFinding::error("INPUT-DATA", "layers[2].thickness: must be positive",
                                   "Correct the indicated field before analysis."),
               SECTION_ERROR}};
    host.answers = {QMessageBox::Close};
    EXPECT_FALSE(pass_model_check(win->services(), win->document().project(), engine));
    ASSERT_EQ(host.boxes.size(), 1U);
    EXPECT_EQ(host.boxes[0].title, QStringLiteral("Invalid project data"));
}

// The tip at 19 m less the 5 m of the upper layer leaves 14 m for the lowest, 4 m more than its 10
// m. The whole extension is one undo step, so a single undo brings back the 10 m.
TEST_F(GateTest, ExtendingTheLowestLayerIsUndoableAndTheCheckRunsAgain) {
    script = {{PROFILE}, {}};
    host.click = QStringLiteral("Extend Lowest Layer to Pile Tip");
    const std::size_t undo_before = win->document().undo_stack().size();
    EXPECT_TRUE(pass_model_check(win->services(), win->document().project(), engine));
    EXPECT_EQ(checked_thickness, (std::vector<double>{10.0, 14.0}));  // the second check saw the extension
    EXPECT_DOUBLE_EQ(win->document().project().layers[1].thickness.value(), 14.0);
    EXPECT_DOUBLE_EQ(win->document().project().layers[0].thickness.value(), 5.0);
    EXPECT_EQ(win->document().undo_stack().size(), undo_before + 1);
    EXPECT_TRUE(win->document().modified());
    EXPECT_EQ(status(), QStringLiteral("Lowest soil layer extended by 4 m to the pile tip (19 m)."));
    win->file_actions().undo();
    EXPECT_DOUBLE_EQ(win->document().project().layers[1].thickness.value(), 10.0);
}

TEST_F(GateTest, TheExtensionIsReportedInDisplayDepthUnits) {
    // The same pile in US units: lengths stored in inches, depths shown in feet.
    win->document().project_for_change().options.units = "US";
    // In inches the tip lies at 240 - 12 = 228 and the layers end at 60 + 120 = 180. The missing
    // 48 in are stored as 120 + 48 = 168 and reported as 4 ft, the tip as 228 / 12 = 19 ft.
    win->document().project_for_change().pile_total_length = 240.0;
    win->document().project_for_change().pile_head_above_ground = 12.0;
    win->document().project_for_change().layers[0].thickness = 60.0;
    win->document().project_for_change().layers[1].thickness = 120.0;
    EXPECT_TRUE(extend_lowest_layer(win->services(), win->document().project()));
    EXPECT_DOUBLE_EQ(win->document().project().layers[1].thickness.value(), 168.0);
    EXPECT_EQ(status(), QStringLiteral("Lowest soil layer extended by 4 ft to the pile tip (19 ft)."));
}

TEST_F(GateTest, AnExtensionThatChangesNothingEndsTheGateWithoutMessage) {
    win->document().project_for_change().layers[1].thickness = 14.0;  // already at the tip
    // This one entry would be replayed at a second check, so a gate that checked again after an
    // extension of nothing would show up as a second box and a second noted thickness.
    script = {{PROFILE}};
    host.click = QStringLiteral("Extend Lowest Layer to Pile Tip");
    EXPECT_FALSE(pass_model_check(win->services(), win->document().project(), engine));
    EXPECT_EQ(host.boxes.size(), 1U);
    EXPECT_TRUE(win->document().undo_stack().empty());
    EXPECT_EQ(checked_thickness.size(), 1U);
}

TEST_F(GateTest, OnlyTheWindowsOwnProjectWithLayersIsExtended) {
    // A copy with the same values: it is refused because it is not the document's own object,
    // however equal its content.
    core::Project other = win->document().project();
    EXPECT_FALSE(extend_lowest_layer(win->services(), other));
    EXPECT_DOUBLE_EQ(other.layers[1].thickness.value(), 10.0);
    win->document().project_for_change().layers.clear();
    EXPECT_FALSE(extend_lowest_layer(win->services(), win->document().project()));
    EXPECT_TRUE(win->document().undo_stack().empty());
}

TEST_F(GateTest, ACancelledCheckKeepsThePreviousFindingsAndSaysSo) {
    win->document().update_results([](document::Results& r) {
        r.before_run = {PLAIN};
        r.after_run = {DEFERRED};
    });
    // The user's Cancel arrives while the check is working.
    engine.check = [](const core::Project&) {
        // Set from inside the check, so the cancel surely falls within its work, without a dialog
        // or timing. The error returned next must be dropped: no box appears and the findings
        // placed above stay.
        core::CANCEL_EVENT.set();
        return Findings{SECTION_ERROR};
    };
    EXPECT_FALSE(pass_model_check(win->services(), win->document().project(), engine));
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(win->document().results().before_run, Findings{PLAIN});
    EXPECT_EQ(win->document().results().after_run, Findings{DEFERRED});
    EXPECT_EQ(status(), QStringLiteral("Model check cancelled \u2014 the analysis was not run."));
}

TEST_F(GateTest, ACheckRequestedDuringAnotherRunIsRefusedWithAStatusText) {
    // Starts as true so that only a real refusal can clear it; asked limits the request to the
    // first tick and proves that it was made.
    bool gate = true;
    bool asked = false;
    kelvara::testing::RunHold hold;
    run_in_background(win.get(), QStringLiteral("Other"), [&hold] { hold.work(); },
                      [&](QProgressDialog*) {
        const kelvara::testing::RunHold::LetGo go(hold);
        if (asked) return;
        asked = true;
        gate = pass_model_check(win->services(), win->document().project(), engine);
    });
    ASSERT_TRUE(asked);
    EXPECT_FALSE(gate);
    EXPECT_EQ(status(), QStringLiteral("An analysis is already running \u2014 wait for it to finish or cancel it."));
}

// The messages, the lines expected between the fixed opening and closing sentences, and the index
// of the step to open, or nullopt where no message names a known field.
struct LineCase {
    std::vector<std::string> messages;
    QString listed;
    std::optional<int> step;
};

// Named by its messages in the test list, not by the bytes of the case.
void PrintTo(const LineCase& c, std::ostream* out) {
    for (const std::string& m : c.messages) *out << '"' << m << "\" ";
}

class InvalidDataLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(InvalidDataLines, EachMessageBecomesOneLineNamingItsStepAndBox) {
    const InvalidDataText out = invalid_data_text(GetParam().messages);
    EXPECT_EQ(out.text, QStringLiteral("Some values cannot be used:\n\n") + GetParam().listed +
                            QStringLiteral("\n\nCorrect these fields before analysis."));
    EXPECT_EQ(out.step ? std::optional<int>(common::step_index(*out.step)) : std::nullopt, GetParam().step);
}

// A known field name is replaced by its step and box, with the rest of the path in brackets:
// "layers[2].thickness: R" becomes "Geometry ▸ Soil Layers ([2].thickness): R." with a full stop
// added. An unknown one such as "project" is listed unchanged. For pile_total_length the message's
// own reason gives way to a fixed instruction. In the last case soils comes before layers, so the
// step is 4 and not 3.
INSTANTIATE_TEST_SUITE_P(
    Messages, InvalidDataLines,
    ::testing::Values(
        LineCase{{"pile_total_length: anything"},
                 QStringLiteral("\u2022  Pile Sections \u25B8 Pile Sections: enter the section lengths."),
                 2},
        LineCase{{"layers[2].thickness: R"}, QStringLiteral("\u2022  Geometry \u25B8 Soil Layers ([2].thickness): R."), 3},
        LineCase{{"project: no pile"}, QStringLiteral("\u2022  project: no pile"), std::nullopt},
        // The first known field fixes the step.
        LineCase{{"project: x", "soils[0].model_key: unknown", "layers: empty"},
                 QStringLiteral("\u2022  project: x\n\u2022  Soil Parameters \u25B8 Soil Materials ([0].model_key): "
                                "unknown.\n\u2022  Geometry \u25B8 Soil Layers: empty."),
                 4}));

TEST(InvalidData, AListCutAtTwentySaysHowManyMoreValuesAreInvalid) {
    // 20 is the limit itself, where all are listed and no closing count appears; 25 leaves 25 - 20
    // = 5 to be counted. Equal messages are not merged.
    for (const std::size_t n : {20U, 25U}) {
        SCOPED_TRACE(n);
        const std::vector<std::string> messages(n, "project: bad");
        const QStringList lines = invalid_data_text(messages).text.split(QLatin1Char('\n'));
        EXPECT_EQ(lines.count(QStringLiteral("\u2022  project: bad")), 20);
        EXPECT_EQ(lines.contains(QStringLiteral("\u2026 and 5 more invalid value(s).")), n == 25);
    }
}

TEST_F(GateTest, TheInvalidDataBoxOffersOpenOnlyForAKnownStepAndOpensItOnOpen) {
    EXPECT_FALSE(refuse_invalid_data(win->services(), {"project: bad"}));
    ASSERT_EQ(host.boxes.size(), 1U);
    EXPECT_EQ(host.boxes[0].standard, QMessageBox::Ok);
    EXPECT_FALSE(host.boxes[0].text.contains(QStringLiteral("Click Open")));

    // Close has to come first: it must leave the window at the project step, which could not be
    // told once Open had moved it to loading. The gate refuses either way, and the step comes from
    // the second message, as "project" names none.
    for (const auto answer : {QMessageBox::Close, QMessageBox::Open}) {
        host.boxes.clear();
        host.answers = {answer};
        EXPECT_FALSE(refuse_invalid_data(win->services(), {"project: bad", "pile_head_loads[0].shear: not a number"}));
        ASSERT_EQ(host.boxes.size(), 1U);
        EXPECT_EQ(host.boxes[0].standard, QMessageBox::Open | QMessageBox::Close);
        EXPECT_TRUE(host.boxes[0].text.endsWith(QStringLiteral("\nClick Open to go to the Loading step.")));
        EXPECT_EQ(win->step_popups().current_step(), answer == QMessageBox::Open ? common::Step::loading : common::Step::project);
    }
}

}  // namespace
}  // namespace kelvara::ui::runs
