// Services over the section list: names by position, reinforcement
// continuation and the shared thrust list of user bending sections.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/base/errors.h"
#include "core/sections/section_list.h"

namespace kelvara::core::sections {
namespace {

// The parameter map starts out empty and is not filled with the type's defaults, so a test sees
// just the keys it passes in. The list services therefore have to cope with sections that lack a
// key altogether.
Section section_list_sec(std::string name, const char* type = "round_concrete", Map p = {}) {
    Section s;
    s.name = std::move(name);
    s.type_key = type;
    s.params = std::move(p);
    return s;
}

// A default name is blank, or exactly "Section", one space and digits, and it gives way to the
// position: "Section 12" at position 2 is shown as "Section 2". Another case, an extra blank, a
// sign, a trailing letter or missing digits make it a name somebody entered, which is shown
// untouched. Positions count from 1.
TEST(ShownName, DefaultNamesFollowThePosition) {
    struct Case {
        const char* name;
        long long pos;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"", 3, "Section 3"},           {"Section 12", 2, "Section 2"},  {"Section 7", 7, "Section 7"},
        {"Pile head", 1, "Pile head"},  {"section 7", 2, "section 7"},   {"Section 7a", 2, "Section 7a"},
        {" Section 7", 2, " Section 7"}, {"Section 7 ", 2, "Section 7 "}, {"Section ", 2, "Section "},
        {"Section  7", 2, "Section  7"}, {"Section -1", 2, "Section -1"},
    };
    // The quotes in the failure message make leading and trailing blanks of a name visible.
    for (const auto& c : cases) EXPECT_EQ(shown_name(section_list_sec(c.name), c.pos), c.shown) << "'" << c.name << "'";
}

TEST(RenumberDefaultNames, RenumbersAfterInsertingACopy) {
    std::vector<Section> list = {section_list_sec("Section 1"), section_list_sec("Section 2"), section_list_sec("Section 3")};
    // The copy lands right below its source, so the names read 1, 2, 2, 3 before renumbering and 1
    // to 4 after it. Inserting an element of the vector into itself is allowed for this overload.
    list.insert(list.begin() + 2, list[1]);
    renumber_default_names(list);
    ASSERT_EQ(list.size(), 4u);
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].name, "Section " + std::to_string(i + 1));

    // An entered name keeps its text but still takes up a position: "Cap" is second, so the blank
    // name after it becomes "Section 3", not "Section 2".
    std::vector<Section> mixed = {section_list_sec("Section 5"), section_list_sec("Cap"), section_list_sec("")};
    renumber_default_names(mixed);
    EXPECT_EQ(mixed[0].name, "Section 1");
    EXPECT_EQ(mixed[1].name, "Cap");
    EXPECT_EQ(mixed[2].name, "Section 3");
}

// Holds a full set of bar keys plus two that behave differently: ring2 is not handed down to the
// section below, and plain_no_rebars switches the bars off as a source. The single layout row
// repeats bar_size, so a copied row shows which section it came from.
Map bars(const char* bar_size, long long num_bars) {
    return {{"fy", 60000.0},       {"Es", 29000000.0},  {"bar_size", bar_size}, {"bar_area", 0.0},
            {"bar_dia", 0.0},      {"bar_area_manual", false}, {"pattern", "circle"}, {"num_bars", num_bars},
            {"bundle", "single"},  {"cover", 3.0},      {"offset_enabled", false}, {"offset", 0.0},
            {"rebar_layout", List{Map{{"bar_size", bar_size}, {"x", 1.0}, {"y", 2.0}}}},
            {"ring2", true},       {"plain_no_rebars", false}};
}

TEST(ReinforcementAbove, TheSectionDirectlyAbove) {
    std::vector<Section> list = {section_list_sec("a", "round_concrete", bars("US Std. #9", 12)), section_list_sec("b", "steel_pipe"),
                                 section_list_sec("c", "rect_concrete", bars("US Std. #5", 4))};
    // The index counts from 0 and belongs to the section that asks; the answer is the parameter
    // map one place higher. Valid questions run from 1 up to the list size, here 3, and other
    // indexes give null instead of reading outside the list.
    EXPECT_EQ(reinforcement_above(list, 0), nullptr);
    EXPECT_EQ(reinforcement_above(list, -1), nullptr);
    EXPECT_EQ(reinforcement_above(list, 1), &list[0].params);  // the map itself
    EXPECT_EQ(reinforcement_above(list, 2), nullptr);          // a steel pipe carries no bars
    EXPECT_EQ(reinforcement_above(list, 3), &list[2].params);  // a section about to be appended
    EXPECT_EQ(reinforcement_above(list, 4), nullptr);
    // The flag is the integer 1 here, where bars() writes a bool, so it has to be judged by truth
    // and not by kind.
    list[2].params.set("plain_no_rebars", 1);
    EXPECT_EQ(reinforcement_above(list, 3), nullptr);
}

// The walk goes from the top down and each section reads the one above after that one has been
// updated. Section c thus ends with the #9 bars of a, although b held #5 bars at the start; in the
// reverse order c would pick up b's old bars. The returned numbers are positions counted from 1,
// unlike the index of reinforcement_above.
TEST(ContinueReinforcement, ChainsFromTheTop) {
    Map own = bars("US Std. #5", 6);
    own.set("continue_above", true);
    own.set("ring2", false);
    own.set("tr_type", "hoop");
    std::vector<Section> list = {section_list_sec("a", "round_concrete", bars("US Std. #9", 12)),
                                 section_list_sec("b", "round_casing", own), section_list_sec("c", "rect_concrete", own)};
    EXPECT_EQ(continue_reinforcement(list), (std::vector<long long>{2, 3}));
    for (std::size_t i : {1u, 2u}) {
        const Map& p = list[i].params;
        for (const auto& k : CONTINUED_REINFORCEMENT_KEYS()) {
            // Keys that the top section lacks give a null pointer and are passed over, since there
            // is nothing to compare with.
            const Value* above = list[0].params.get(k);
            if (above) {
                EXPECT_EQ(p.at(k), *above) << i << " " << k;
            }
        }
        EXPECT_EQ(p.at("bar_size"), Value("US Std. #9"));
        EXPECT_EQ(p.at("ring2"), Value(false));  // not continued
        EXPECT_EQ(p.at("tr_type"), Value("hoop"));
    }
    // The rows are copies, never shared.
    list[0].params.at("rebar_layout").as_list().clear();
    // Emptying the layout of the top section must not reach c, which would happen if the nested
    // list were shared.
    EXPECT_EQ(list[2].params.at("rebar_layout").as_list().size(), 1u);
    // Putting the row back makes the top equal to the sections below again, so the second run has
    // nothing to report. With the layout left empty, the sections would differ and the run would
    // have work to do.
    list[0].params.at("rebar_layout").as_list().push_back(list[2].params.at("rebar_layout").as_list()[0]);
    EXPECT_EQ(continue_reinforcement(list), std::vector<long long>{});
}

// A change is judged by value: 12.0 against 12 and 0 against false count as equal. Without this, a
// section would be reported as changed merely because a number was stored as another kind.
TEST(ContinueReinforcement, SameValuesOfAnotherKindAreNoChange) {
    Map above = bars("US Std. #9", 12);
    Map own = above;
    own.set("num_bars", 12.0);
    own.set("bar_area_manual", 0);
    own.set("continue_above", true);
    std::vector<Section> list = {section_list_sec("a", "round_concrete", above), section_list_sec("b", "round_concrete", own)};
    EXPECT_EQ(continue_reinforcement(list), std::vector<long long>{});
    EXPECT_EQ(list[1].params.at("num_bars"), Value(12));
}

TEST(ContinueReinforcement, NoBarsAboveOrKeysMissingAbove) {
    Map own = bars("US Std. #5", 6);
    own.set("continue_above", true);
    Map plain = bars("US Std. #9", 12);
    plain.set("plain_no_rebars", true);
    std::vector<Section> list = {section_list_sec("a", "steel_pipe"), section_list_sec("b", "round_concrete", own),
                                 section_list_sec("c", "round_concrete", plain), section_list_sec("d", "round_concrete", own)};
    // Comparing with a full copy also catches a section that was altered but not reported. Section
    // b sits below a steel pipe and d below a section with its bars switched off, so both keep
    // their own #5 bars.
    const auto before = list;
    EXPECT_EQ(continue_reinforcement(list), std::vector<long long>{});
    EXPECT_EQ(list, before);

    // Only the keys the section above has are copied; the top is never continued.
    Map sparse = {{"bar_size", "US Std. #11"}, {"continue_above", true}};
    // The top section asks to continue as well, but has nothing above it and stays as it is.
    // Section b takes over bar_size and keeps its own layout, because a missing key above does not
    // erase the one below.
    std::vector<Section> two = {section_list_sec("a", "round_concrete", sparse), section_list_sec("b", "round_concrete", own)};
    EXPECT_EQ(continue_reinforcement(two), (std::vector<long long>{2}));
    EXPECT_EQ(two[1].params.at("bar_size"), Value("US Std. #11"));
    EXPECT_EQ(two[1].params.at("rebar_layout"), own.at("rebar_layout"));
    EXPECT_EQ(two[0].params, sparse);

    // A continuing kind that is not a concrete kind is skipped.
    std::vector<Section> steel = {section_list_sec("a", "round_concrete", bars("US Std. #9", 12)), section_list_sec("b", "steel_pipe", own)};
    EXPECT_EQ(continue_reinforcement(steel), std::vector<long long>{});
}

// Two knots at the same height v, so v serves as a label that tells which curve ended up in which
// entry.
List curve(double v) { return List{List{0.0, v}, List{1.0, v}}; }

TEST(ThrustReference, FirstUserSectionIsTheReference) {
    // A single entry is wrapped in Value so that the outer list holds one entry; a bare
    // List{List{5.0}} could be taken as a copy of the inner list. Thrusts may be integers or
    // numeric text, and an entry may lack its knots.
    std::vector<Section> list = {
        section_list_sec("a"),
        section_list_sec("b", "user_nonlinear", {{"mphi_thrusts", List{List{100, curve(1)}, List{"200"}}}}),
        section_list_sec("c", "user_nonlinear", {{"mphi_thrusts", List{Value(List{5.0})}}}),
    };
    // The spot is an index from 0, so the steel or concrete sections before the first user section
    // count too.
    ThrustReference a = usermphi_thrust_reference(list);
    EXPECT_EQ(a.spot, 1u);
    EXPECT_EQ(a.thrusts, (std::vector<double>{100.0, 200.0}));
    // With spot 1 passed as the second argument the reference moves on to the user section at spot
    // 2.
    a = usermphi_thrust_reference(list, 1);
    EXPECT_EQ(a.spot, 2u);
    EXPECT_EQ(a.thrusts, (std::vector<double>{5.0}));
    EXPECT_FALSE(usermphi_thrust_reference({section_list_sec("a"), section_list_sec("b", "steel_pipe")}).spot.has_value());

    std::vector<Section> empty = {section_list_sec("a", "user_nonlinear"), section_list_sec("b", "user_nonlinear",
                                                                  {{"mphi_thrusts", List{Value(List{5.0})}}})};
    // A first user section without thrusts is still the reference. The search does not go on to b,
    // whose list has an entry.
    a = usermphi_thrust_reference(empty);
    EXPECT_EQ(a.spot, 0u);
    EXPECT_TRUE(a.thrusts.empty());
}

// Both entries have the right shape and fail on the thrust itself: text that is no number is a
// ValueError, a null a TypeError.
TEST(ThrustReference, ThrustsThatAreNoNumbersFail) {
    std::vector<Section> text = {section_list_sec("a", "user_nonlinear", {{"mphi_thrusts", List{Value(List{"abc", List{}})}}})};
    EXPECT_THROW(usermphi_thrust_reference(text), ValueError);
    std::vector<Section> none = {section_list_sec("a", "user_nonlinear", {{"mphi_thrusts", List{Value(List{Value(), List{}})}}})};
    EXPECT_THROW(usermphi_thrust_reference(none), TypeError);
}

// A thrust list that is no list of entries, or an entry that is no pair
// starting with its thrust, is named for what it is, of the kind it was.
TEST(ThrustReference, MisshapenThrustListsAreNamed) {
    struct Case {
        Value thrusts;
        const char* kind;
        const char* words;
    } cases[] = {
        {Value(5), "TypeError", "mphi_thrusts must be a list of thrust entries, not 5"},
        {Value("100"), "TypeError", "mphi_thrusts must be a list of thrust entries, not '100'"},
        {Value(List{100}), "TypeError", "mphi_thrusts: a thrust entry must be a pair (axial thrust, knots), not 100"},
        {Value(List{Value(List{}), List{200, List{}}}), "IndexError",
         "mphi_thrusts: a thrust entry is empty; it starts with its axial thrust"},
    };
    for (const Case& c : cases) {
        std::vector<Section> list = {section_list_sec("a", "user_nonlinear", {{"mphi_thrusts", c.thrusts}})};
        // Both functions must refuse a shape with the same kind and words. The list is built anew
        // for each case, since aligning works on it in place.
        for (const auto& call : std::initializer_list<std::function<void()>>{
                 [&] { (void)usermphi_thrust_reference(list); }, [&] { (void)align_usermphi_thrusts(list); }}) {
            try {
                call();
                ADD_FAILURE() << "no error for " << c.words;
            } catch (const Error& e) {
                EXPECT_STREQ(e.kind_name(), c.kind);
                EXPECT_EQ(std::string(e.what()), c.words);
            }
        }
    }
}

// Thrusts come from the reference and curves stay at their index, whatever thrust they stood
// under: curve(8) of section c moves from 250 to 200. Missing places get an empty curve, and
// surplus ones are dropped, as curve(4) in the fourth entry of e. A section with no thrust list at
// all, f, is given one.
TEST(AlignUsermphiThrusts, CopiesTheReferenceKeepingCurvesByPosition) {
    const List ref = List{List{100, curve(1)}, List{200, curve(2)}, List{300, curve(3)}};
    std::vector<Section> list = {
        section_list_sec("a", "user_nonlinear", {{"mphi_thrusts", ref}}),
        section_list_sec("b", "round_concrete"),
        section_list_sec("c", "user_nonlinear", {{"mphi_thrusts", List{List{100, curve(7)}, List{250, curve(8)}}}}),
        section_list_sec("d", "user_nonlinear", {{"mphi_thrusts", List{List{100.0, curve(9)}, List{200.0}, List{300.0}}}}),
        section_list_sec("e", "user_nonlinear",
            {{"mphi_thrusts", List{List{1}, List{2}, List{3}, List{4, curve(4)}}}}),
        section_list_sec("f", "user_nonlinear"),
    };
    // Section d has the thrusts of the reference already, as doubles instead of integers, so it is
    // left alone and its entries without knots are not padded.
    const Section untouched = list[3];
    EXPECT_EQ(align_usermphi_thrusts(list), (std::vector<long long>{3, 5, 6}));
    EXPECT_EQ(list[2].params.at("mphi_thrusts"),
              Value(List{List{100.0, curve(7)}, List{200.0, curve(8)}, List{300.0, List{}}}));
    EXPECT_EQ(list[3], untouched);
    EXPECT_EQ(list[4].params.at("mphi_thrusts"),
              Value(List{List{100.0, List{}}, List{200.0, List{}}, List{300.0, List{}}}));
    EXPECT_EQ(list[5].params.at("mphi_thrusts"),
              Value(List{List{100.0, List{}}, List{200.0, List{}}, List{300.0, List{}}}));
    EXPECT_EQ(list[0].params.at("mphi_thrusts"), Value(ref));
    // Aligned sections match the reference, so a second run reports nothing.
    EXPECT_EQ(align_usermphi_thrusts(list), std::vector<long long>{});
}

// Copying an empty reference would wipe the curves of every other user section, so b keeps its
// entry at thrust 5.
TEST(AlignUsermphiThrusts, AnEmptyReferenceChangesNothing) {
    std::vector<Section> list = {
        section_list_sec("a", "user_nonlinear", {{"mphi_thrusts", List{}}}),
        section_list_sec("b", "user_nonlinear", {{"mphi_thrusts", List{Value(List{5.0, curve(1)})}}}),
    };
    const auto before = list;
    EXPECT_EQ(align_usermphi_thrusts(list), std::vector<long long>{});
    EXPECT_EQ(list, before);
    std::vector<Section> none = {section_list_sec("a"), section_list_sec("b", "steel_pipe")};
    EXPECT_EQ(align_usermphi_thrusts(none), std::vector<long long>{});
}

}  // namespace
}  // namespace kelvara::core::sections
