// The dialog limits held against the values a command edit changed.
#include "api/values/form_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "api/session/session.h"
#include "api/text/command_error.h"
#include "core/base/numtext.h"
#include "core/model_check/dialog_guards.h"
#include "core/project/same_saved.h"
#include "core/sections/registry.h"

namespace kelvara::api {
namespace {

using core::Project;
using core::Value;

// The message check_form raises, or "" when the edit passes.
std::string verdict(const Project& current, Project& candidate) {
    // The candidate is passed as non-const because check_form may write to it, as it does when it
    // fills in an equivalent diameter. Only CommandError becomes a verdict; another exception type
    // leaves this helper and fails the test.
    try {
        check_form(current, candidate);
        return "";
    } catch (const CommandError& e) {
        return e.message();
    }
}

// A blank SI project whose one section is a round concrete pile.
Project concrete_project() {
    // The unit weights, the layer thickness and the bar count get positive values here, so a case
    // that sets one of them to 0 makes a real change from a valid stored value.
    Project p = Session::blank("SI");
    p.sections.front().type_key = "round_concrete";
    p.sections.front().params = core::sections::default_params("round_concrete", "SI");
    p.soils.front().gamma_unsat = 18.0;
    p.soils.front().gamma_sat = 19.0;
    p.layers.front().thickness = 3.0;
    // This must follow the assignment of the default params, which replaces the whole map and
    // would drop a bar count set earlier.
    p.sections.front().params.set("num_bars", Value(8));
    return p;
}

// One row of the table: two functions that prepare the stored project and the edited copy, and the
// exact verdict expected for the pair.
struct FormCheckCase {
    const char* name;
    // The project as stored before the edit.
    std::function<void(Project&)> before;
    // The edit, applied to a copy of that project.
    std::function<void(Project&)> edit;
    // The full message, or an empty string when the edit must pass.
    std::string expected;
};

// Each limit is tried on both sides of its edge where the edge matters: n_cycles 5000 passes and
// 5001 is refused, so the bounds are inclusive. Rows whose name starts with "stored" put a bad
// value in the project first. It is tolerated while it stays the same, but a change from 75 to 70
// degrees is judged by the new value and refused, although it moves towards the limit.
TEST(FormCheck, OnlyChangedValuesAreHeldToTheDialogLimits) {
    // For rows that start from the plain concrete project.
    const auto none = [](Project&) {};
    // Shared by two rows: a bar count of 0 and one that cannot be read as a number get the same
    // reply.
    const std::string bars_message =
        "Section 1: the number of bars must be greater than zero. Enter the number of bars, or set "
        "plain_no_rebars=yes (Plain Concrete \u2013 No Rebars).";
    // Messages count list items from 1, so soils[0] in the code is soils[1] in the text. The
    // tolerance limit follows the project's units: 0.1 in times 0.0254 is 0.00254 m. A new layer
    // or soil may keep a plain 0 as a value not filled in yet, but -0 is refused. Since -0.0 ==
    // 0.0 holds in C++, an ordinary comparison could not tell these two rows apart.
    const FormCheckCase cases[] = {
        {"slope 75", none, [](Project& p) { p.ground_slope_angle = 75.0; },
         "ground_slope_angle must be between -60 and 60 (got 75)."},
        {"slope -60 is inside", none, [](Project& p) { p.ground_slope_angle = -60.0; }, ""},
        {"left slope 60.5", none, [](Project& p) { p.ground_slope_angle_left = 60.5; },
         "ground_slope_angle_left must be between -60 and 60 (got 60.5)."},
        {"n_cycles 1", none, [](Project& p) { p.options.n_cycles = 1; },
         "options.n_cycles must be between 2 and 5000 (got 1)."},
        {"n_cycles 5000", none, [](Project& p) { p.options.n_cycles = 5000; }, ""},
        {"n_cycles 5001", none, [](Project& p) { p.options.n_cycles = 5001; },
         "options.n_cycles must be between 2 and 5000 (got 5001)."},
        {"max_iterations 2000", none, [](Project& p) { p.options.max_iterations = 2000; },
         "options.max_iterations must be between 30 and 1000 (got 2000)."},
        {"max_iterations 29", none, [](Project& p) { p.options.max_iterations = 29; },
         "options.max_iterations must be between 30 and 1000 (got 29)."},
        {"max_iterations 1000", none, [](Project& p) { p.options.max_iterations = 1000; }, ""},
        {"n_increments 10000", none, [](Project& p) { p.options.n_increments = 10000; },
         "options.n_increments must be between 40 and 500 (got 10000)."},
        {"n_increments 39", none, [](Project& p) { p.options.n_increments = 39; },
         "options.n_increments must be between 40 and 500 (got 39)."},
        {"n_increments 40", none, [](Project& p) { p.options.n_increments = 40; }, ""},
        {"deflection_limit 0", none, [](Project& p) { p.options.deflection_limit = 0.0; },
         "options.deflection_limit must be greater than 0 m (got 0 m)."},
        {"deflection_limit -1", none, [](Project& p) { p.options.deflection_limit = -1.0; },
         "options.deflection_limit must be greater than 0 m (got -1 m)."},
        {"deflection_limit 1E-6", none, [](Project& p) { p.options.deflection_limit = 1e-6; }, ""},
        {"stored deflection_limit 0 with another edit", [](Project& p) { p.options.deflection_limit = 0.0; },
         [](Project& p) { p.options.max_iterations = 200; }, ""},
        {"convergence_tol 0.003", none, [](Project& p) { p.options.convergence_tol = 0.003; },
         "options.convergence_tol must be at most 0.00254 m (got 0.003 m)."},
        {"convergence_tol 0.00254", none, [](Project& p) { p.options.convergence_tol = 0.00254; }, ""},
        {"convergence_tol 0, the run's default", none, [](Project& p) { p.options.convergence_tol = 0.0; }, ""},
        {"US convergence_tol 0.2", [](Project& p) { p.options.units = "US"; },
         [](Project& p) { p.options.convergence_tol = 0.2; },
         "options.convergence_tol must be at most 0.1 in (got 0.2 in)."},
        {"US convergence_tol 0.1", [](Project& p) { p.options.units = "US"; },
         [](Project& p) { p.options.convergence_tol = 0.1; }, ""},
        {"stored batter 75 with another edit", [](Project& p) { p.pile_batter_angle = 75.0; },
         [](Project& p) { p.options.n_cycles = 10; }, ""},
        {"stored batter 75 set to 75 again", [](Project& p) { p.pile_batter_angle = 75.0; },
         [](Project& p) { p.pile_batter_angle = 75.0; }, ""},
        {"stored batter 75 set to 70", [](Project& p) { p.pile_batter_angle = 75.0; },
         [](Project& p) { p.pile_batter_angle = 70.0; },
         "pile_batter_angle must be between -60 and 60 (got 70)."},
        {"new soil without unit weights", none, [](Project& p) { p.soils.emplace_back(); }, ""},
        {"soil gamma_sat 19 to 0", none, [](Project& p) { p.soils[0].gamma_sat = 0.0; },
         "soils[1].gamma_sat must be greater than 0 (got 0)."},
        {"soil gamma_unsat to -5", none, [](Project& p) { p.soils[0].gamma_unsat = -5.0; },
         "soils[1].gamma_unsat must be greater than 0 (got -5)."},
        {"soil stored 0 set to 0 again", [](Project& p) { p.soils[0].gamma_sat = 0.0; },
         [](Project& p) { p.soils[0].gamma_sat = 0.0; }, ""},
        {"added soil identical to an old one with 0",
         [](Project& p) { p.soils[0].gamma_sat = -1.0; },
         [](Project& p) { p.soils.push_back(p.soils[0]); }, ""},
        {"added soil differing from the old one",
         [](Project& p) { p.soils[0].gamma_sat = -1.0; },
         [](Project& p) {
             // The copy alone would pass, as the row before shows, because it equals a stored
             // soil. The new name makes it a different soil, so its -1 is judged. It sits at index
             // 1 here and is soils[2] in the message.
             p.soils.push_back(p.soils[0]);
             p.soils[1].name = "Soil 2";
         },
         "soils[2].gamma_sat must be greater than 0 (got -1)."},
        {"new layer of thickness 0", none, [](Project& p) { p.layers.emplace_back().thickness = 0.0; }, ""},
        {"new layer of thickness -0", none, [](Project& p) { p.layers.emplace_back().thickness = -0.0; },
         "layers[2]: Layer thickness must be greater than zero."},
        {"new soil of unit weight -0", none, [](Project& p) { p.soils.emplace_back().gamma_sat = -0.0; },
         "soils[2].gamma_sat must be greater than 0 (got -0)."},
        {"layer thickness 3 to 0", none, [](Project& p) { p.layers[0].thickness = 0.0; },
         "layers[1]: Layer thickness must be greater than zero."},
        {"var_len off, increment 0", none, [](Project& p) { p.special.var_len_increment = 0.0; }, ""},
        {"num_bars 0 in a circle", none, [](Project& p) { p.sections[0].params.set("num_bars", Value(0)); },
         bars_message},
        {"num_bars unreadable", none, [](Project& p) { p.sections[0].params.set("num_bars", Value("many")); },
         bars_message},
        {"num_bars 0 without rebars", none,
         [](Project& p) {
             // The check sees only the finished candidate, so the order of these two settings does
             // not matter. With plain_no_rebars on, a count of 0 is accepted.
             p.sections[0].params.set("num_bars", Value(0));
             p.sections[0].params.set("plain_no_rebars", Value(true));
         },
         ""},
        {"num_bars 0 with a type change", none,
         [](Project& p) {
             // The same count of 0 that is refused for an unchanged round section passes when the
             // section type changes in the same edit.
             p.sections[0].type_key = "rect_concrete";
             p.sections[0].params.set("num_bars", Value(0));
         },
         ""},
        {"eq diameter -2", none,
         [](Project& p) { p.sections[0].params.set("eq_diameter_py", Value(-2.0)); },
         "sections[1].params.eq_diameter_py must be greater than 0 (got -2)."},
        {"eq diameter on a type that locks it", none,
         [](Project& p) {
             // No diameter is given here. The refusal is about the switch itself, which this
             // section type does not allow.
             p.sections[0].type_key = "user_nonlinear";
             p.sections[0].params.set("use_eq_diameter_py", Value(true));
         },
         "sections[1].params.use_eq_diameter_py: an equivalent p-y diameter is not available for this section type "
         "(the Section dialog locks it); leave use_eq_diameter_py=false."},
    };
    for (const FormCheckCase& c : cases) {
        Project current = concrete_project();
        c.before(current);
        // The copy is taken after the before step, so the stored state is in both projects and the
        // edit is their only difference.
        Project candidate = current;
        c.edit(candidate);
        EXPECT_EQ(verdict(current, candidate), c.expected) << c.name;
    }
}

TEST(FormCheck, SpecialAnalysisGuardsRunOnlyWhenTheirSettingsChange) {
    Project current = concrete_project();
    current.special.pushover_enabled = true;  // stored with a zero maximum deflection
    Project unrelated = current;
    // The stored pushover settings would fail their own check, but this edit does not touch them,
    // so it must pass.
    unrelated.options.n_cycles = 10;
    EXPECT_EQ(verdict(current, unrelated), "");

    Project increments = current;
    // Changing one pushover setting brings the whole group under the check, and the reply is about
    // the maximum deflection, which this edit did not touch.
    increments.special.pushover_increments = 30;
    // The guard is called directly to get its sentence, so the test follows the wording of the
    // guard instead of holding a second copy of it.
    const auto pushover = core::model_check::pushover_error(increments.special, true, 0.0);
    // A fatal assertion, because the message is dereferenced below and must exist.
    ASSERT_TRUE(pushover);
    // The dialog's sentence, followed by the setting to give.
    const std::string max_defl = *pushover + " Give special.pushover_max_defl ";
    // Only the start of the verdict is compared, up to the name of the setting; the advice after
    // it is left open. substr shortens to what is there, so a verdict that is too short fails the
    // comparison and does not throw.
    EXPECT_EQ(verdict(current, increments).substr(0, max_defl.size()), max_defl);

    // Switching an analysis on is no edit of its settings: the switch alone
    // is taken, as the window's card takes it, unfilled settings and all.
    Project varlen = concrete_project();
    // The same varlen object is used again below, where a shear value joins the switch. Both then
    // count as one edit, since each verdict compares with a newly built project that has the
    // analysis off.
    varlen.special.var_len_enabled = true;
    EXPECT_EQ(verdict(concrete_project(), varlen), "");
    Project pushover_on = concrete_project();
    pushover_on.special.pushover_enabled = true;
    EXPECT_EQ(verdict(concrete_project(), pushover_on), "");

    // Switched on with a setting of its own, the settings are judged.
    varlen.special.var_len_shear = 50.0;
    const auto message = core::model_check::varlen_error(varlen.special, 0.0, varlen.options.units);
    ASSERT_TRUE(message);
    // The trailing blank makes sure the setting's name ends there and is not the start of a longer
    // one.
    const std::string count = *message + " Give special.var_len_count ";
    EXPECT_EQ(verdict(concrete_project(), varlen).substr(0, count.size()), count);
}

// A reversed variable-length range is refused by naming it, and the reply
// says which setting to give.
TEST(FormCheck, AReversedLengthRangeIsNamed) {
    Project varlen = concrete_project();
    varlen.special.var_len_enabled = true;
    varlen.special.var_len_distribution = 1;
    // The top value is the maximum length and the bottom value the minimum, so 5 and 8 are the
    // wrong way round.
    varlen.special.var_len_top = 5.0;
    varlen.special.var_len_bottom = 8.0;
    varlen.special.var_len_increment = 0.5;
    // No var_len_count is set here either, yet the reply is about the reversed range and not about
    // the count, as it was in the test before.
    EXPECT_EQ(verdict(concrete_project(), varlen),
              "The range is reversed: the maximum length (5 m) is below the minimum length (8 m). Enter the longer "
              "length as the maximum. Give special.var_len_top the longest pile length (m), above var_len_bottom (in "
              "this command or before it), e.g. set special.var_len_top 20.");
}

TEST(FormCheck, SwitchingTheEquivalentDiameterOnFillsItsDefault) {
    const Project current = concrete_project();
    Project candidate = current;
    // Only the switch is set. The 914.4 expected below can come only from check_form writing into
    // the candidate.
    candidate.sections[0].params.set("use_eq_diameter_py", Value(true));
    EXPECT_EQ(verdict(current, candidate), "");
    EXPECT_EQ(candidate.sections[0].params.at("eq_diameter_py"), Value(914.4));

    // A diameter given with the switch is kept.
    candidate = current;
    candidate.sections[0].params.set("use_eq_diameter_py", Value(true));
    // The value differs from the 914.4 filled in above, so an overwrite would show.
    candidate.sections[0].params.set("eq_diameter_py", Value(800.0));
    EXPECT_EQ(verdict(current, candidate), "");
    EXPECT_EQ(candidate.sections[0].params.at("eq_diameter_py"), Value(800.0));
}

// The form check tells a changed value from one typed as it stood by value.
TEST(FormCheck, StoredValuesCompareByContent) {
    // Numbers and booleans compare by value, so 1, 1.0 and true agree, while a text or a null does
    // not equal a number. The order of keys in a map is ignored, but the order of items in a list
    // counts. The same rules hold for values nested inside.
    const struct {
        Value a, b;
        bool same;
    } cases[] = {
        {Value(1), Value(1.0), true},
        {Value(true), Value(1), true},
        {Value(0.5), Value(0), false},
        {Value("1"), Value(1), false},
        {Value(), Value(0), false},
        {Value(core::Map{{"a", 1}, {"b", 2.0}}), Value(core::Map{{"b", 2}, {"a", 1}}), true},
        {Value(core::Map{{"a", 1}}), Value(core::Map{{"a", 1}, {"b", 2}}), false},
        {Value(core::List{1, "x"}), Value(core::List{1.0, "x"}), true},
        {Value(core::List{1, 2}), Value(core::List{2, 1}), false},
    };
    for (const auto& c : cases) {
        using core::project::Alike;
        // Both directions are checked because the comparison must be symmetric. With {a} against
        // {a, b}, a test that looked only for the keys of its first argument would find a
        // difference one way round and none the other way.
        EXPECT_EQ(core::project::same_saved(c.a, c.b, Alike::by_value), c.same) << core::repr(c.a) << " vs " << core::repr(c.b);
        EXPECT_EQ(core::project::same_saved(c.b, c.a, Alike::by_value), c.same) << core::repr(c.b) << " vs " << core::repr(c.a);
    }
}

}  // namespace
}  // namespace kelvara::api

namespace kelvara::api {
namespace {

// A bar size changed by any of the four edit commands brings its bar's
// area and diameter; an unrelated edit leaves stored values alone, and a
// custom bar keeps what was typed for it.
TEST(FormCheck, EveryEditCommandDerivesTheBarOfItsSize) {
    // A circle of 25 mm diameter has an area of about 490.87, so with the tight tolerance below
    // 491.0 must be the figure that belongs to the named size, not one computed from the diameter.
    const double euro25_area = 491.0;
    // Returns the area and diameter of section n, counted from 0 here although the commands count
    // sections from 1.
    auto bar_of = [](Session& s, std::size_t n) {
        const core::Map& p = s.project().sections.at(n).params;
        return std::make_pair(p.at("bar_area").to_double(), p.at("bar_dia").to_double());
    };
    // Not used by the loop, which builds its own sessions; the custom bar steps at the end run on
    // this one in sequence.
    Session s(concrete_project());
    const std::string commands[] = {
        "set sections[1].params.bar_size 'Euro 25 mm'",
        "edit sections 1 bar_size='Euro 25 mm'",
        "add sections type=round_concrete bar_size='Euro 25 mm' num_bars=8",
        "insert sections 1 type=round_concrete bar_size='Euro 25 mm' num_bars=8",
    };
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        Session t(concrete_project());
        // Moves the stored bar to another size first, so the 25 mm figures checked below must come
        // from the command under test and not from the starting project.
        ASSERT_TRUE(t.command("edit sections 1 bar_size='Euro 32 mm'").ok);
        const Reply r = t.command(command);
        ASSERT_TRUE(r.ok) << r.text;
        // add appends after the existing section, so the new one is at index 1. insert places it
        // before section 1, and set and edit change that section itself, so the other three are at
        // index 0.
        const std::size_t n = command.starts_with("add") ? 1 : 0;
        EXPECT_NEAR(bar_of(t, n).first, euro25_area, 1e-9);
        EXPECT_NEAR(bar_of(t, n).second, 25.0, 1e-12);
    }

    // A file's own figures for an unchanged size stay through other edits.
    Project stored = concrete_project();
    // Figures that differ from the ones derived for a 25 mm bar, so that a needless derivation
    // would be noticed.
    stored.sections.front().params.set("bar_area", Value(500.0));
    stored.sections.front().params.set("bar_dia", Value(25.4));
    Session kept(stored);
    ASSERT_TRUE(kept.command("edit sections 1 cover=60").ok);
    // Compared exactly, since the stored numbers must come through untouched.
    EXPECT_EQ(bar_of(kept, 0), std::make_pair(500.0, 25.4));

    // A custom bar: the area follows the diameter unless entered by hand.
    ASSERT_TRUE(s.command("edit sections 1 bar_size=custom bar_dia=20").ok);
    // Pi / 4 times 20 squared is 314.159.
    EXPECT_NEAR(bar_of(s, 0).first, 314.1592653589793, 1e-9);
    ASSERT_TRUE(s.command("edit sections 1 bar_area_manual=yes bar_area=300").ok);
    EXPECT_EQ(bar_of(s, 0), std::make_pair(300.0, 20.0));
    // The manual flag is still set, so the area stays 300; following the diameter would give about
    // 380.1.
    ASSERT_TRUE(s.command("set sections[1].params.bar_dia 22").ok);
    EXPECT_EQ(bar_of(s, 0), std::make_pair(300.0, 22.0));
}

}  // namespace
}  // namespace kelvara::api
