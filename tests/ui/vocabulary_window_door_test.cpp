// The window's command line holds to the same rule as the console and the
// assistant's tools: every editable field the program lists, tried through
// the window-bound session with typed values of every kind, judged by the
// shared checks (tests/support/field_vocabulary*.h). Each change there is a
// window undo step and refills the panels, so the window is given one value
// of each kind per field and door, where the headless sweep has them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "support/field_vocabulary.h"
#include "support/field_vocabulary_checks.h"
#include "ui/command_line/window_session.h"
#include "ui/common/dialogs.h"
#include "ui/main_window/main_window.h"
#include "ui_test_support.h"

namespace kelvara::ui::command_line {
namespace {

using core::Value;
using namespace testing::vocabulary;

// Faults that changes on their way mend (the number is the item of the
// change that mends it), and a few found that none mends, as in the
// headless sweep of the doors. An entry whose cases are tried at a door and
// all hold there fails the test: take it out as its change arrives.
const KnownFault kFaultsBeingMended[] = {
    // Typed numbers with a comma, and replies that echo the typed text.
    {"", "", "", Kind::ThousandsComma, "1: a comma before three digits is read as a decimal comma"},
    {"window edit", "", "", std::nullopt, "1: the reply echoes the typed spelling, not the value stored",
     "the reply names"},
    // Fields that follow others.
    {"", "", "", Kind::Derived, "2: a derived field is accepted and thrown away or ignored"},
    // Indices typed at a door.
    {"", "", "soil_idx", std::nullopt, "3: the stored soil index is typed without a range check, and the reply names no soil"},
    {"window edit", "", "soil", std::nullopt, "3: the reply does not name the soil by its number and name",
     "does not name soil"},
    // A type or model change in the same edit.
    {"", "", "", Kind::TypeChange, "4: a type or model change resets fields typed in the same edit"},
    {"window edit", "", "", std::nullopt, "4: the reply does not name the fields a type or model change reset",
     "which the change reset"},
    {"window edit", "sections", "type", Kind::Valid, "4: a type change is refused naming an internal field",
     "refused a value"},
    // Choices in another letter case, and the load type's words.
    {"", "", "type", Kind::OtherCase, "8 (doors): section-type keys are matched only in their own letter case"},
    {"", "", "model", Kind::OtherCase, "8 (doors): soil-model keys are matched only in their own letter case"},
    {"", "loads", "type", Kind::WrongType, "8 (doors): type=shear is refused without the accepted words"},
    // Refusals that do not say what to type.
    {"", "options", "compute_pushover", std::nullopt, "8: switching on pushover is refused without naming its setting",
     "refused a value"},
    {"", "special", "pushover_enabled", std::nullopt,
     "8: switching on pushover is refused without naming its setting", "refused a value"},
    {"", "sections:*", "", std::nullopt, "8: a refusal names what the field follows but not what to type",
     "not what to type"},
    {"", "", "", std::nullopt, "8: a refusal does not name the field it refuses", "the refusal does not name"},
    // The same kinds of refusal, not among the faults named for mending.
    {"", "options", "consider_var_length", std::nullopt,
     "not in the mended items: switching on variable length is refused without naming its setting", "refused a value"},
    {"", "special", "var_len_enabled", std::nullopt,
     "not in the mended items: switching on variable length is refused without naming its setting", "refused a value"},
};

// Each door is a test of its own, so that the doors run side by side.
class VocabularyWindowDoor : public ::testing::TestWithParam<Door> {
protected:
    kelvara::testing::TempDir folder;
    // The shared command history and the settings go into the test's folder.
    kelvara::testing::ScopedEnv settings{"KELVARA_SETTINGS_DIR", folder.str().c_str()};
    test::RecordingHost host;
    common::ScopedDialogHost scoped{host};
    main_window::MainWindow win;
    GuiSession session{win.services()};
};

TEST_P(VocabularyWindowDoor, EveryFieldAtTheCommandLine) {
    Sweep sweep;
    sweep.front = "window";
    sweep.only = GetParam();
    sweep.prepare = [&](const core::Project& p) -> api::Session& {
        win.document().replace(core::Project(p));
        win.document().clear_history();
        return session;
    };
    sweep.describe = [](const Case& c, Door d) { return kelvara::testing::vocabulary::command_line(c, d); };
    // Each parameter key once, whichever types share it: one case of each
    // kind per key and door.
    std::set<std::string> seen;
    sweep.wanted = [&](const Case& c, Door d) {
        const std::string where = c.field->collection.empty() ? c.field->record : c.field->collection;
        return seen.insert(where + "/" + c.field->key + "/" + kind_name(c.kind) + "/" + door_name(d)).second;
    };
    sweep.attempt = [](const Case& c, Door d, api::Session& s) {
        const api::Reply r = s.dispatch(kelvara::testing::vocabulary::command_line(c, d));
        Outcome out{r.ok, r.text, std::nullopt, ReplyForm::Data};
        if (!r.ok) return out;
        if (d == Door::Set) {
            out.form = ReplyForm::SetText;
            if (const Value* v = r.data.get(c.field->path)) out.replied = *v;
        } else {
            if (d == Door::Edit) out.form = ReplyForm::EditText;
            out.replied = row_value(r.data, *c.field);
        }
        return out;
    };
    sweep.run();
    sweep.report(kFaultsBeingMended);
    const std::set<std::string> covered = sweep.covered();
    const std::string door = std::string(" ") + door_name(GetParam());
    for (const std::string record : {"sections:", "soils:", "loads ", "layers "}) {
        const bool reached = std::any_of(covered.begin(), covered.end(), [&](const std::string& c) {
            return c.starts_with(record) && c.ends_with(door);
        });
        EXPECT_TRUE(reached) << record << door;
    }
}

INSTANTIATE_TEST_SUITE_P(Doors, VocabularyWindowDoor,
                         ::testing::Values(Door::Set, Door::Edit, Door::Add, Door::Insert),
                         [](const ::testing::TestParamInfo<Door>& info) { return std::string(door_name(info.param)); });

}  // namespace
}  // namespace kelvara::ui::command_line
