// The entries the Results / Graphics browser lists for the analysis mode,
// the project and the stored results, and its hint.
#include <algorithm>

#include <gtest/gtest.h>

#include "config/constants.h"
#include "results_dialogs_support.h"
#include "ui/dialogs/results_browser/browser_entries.h"

namespace kelvara::ui::dialogs::results_browser {
namespace {

using Texts = std::vector<std::string>;

// A section reaching down to 10.0 with only its type set; tests add the parameters their case
// depends on.
core::Section section(const std::string& type) {
    core::Section s;
    s.type_key = type;
    s.bottom = 10.0;
    return s;
}

core::Project with_sections(std::vector<core::Section> sections, std::string_view mode = config::MODE_CONVENTIONAL) {
    core::Project p;
    p.options.mode = std::string(mode);
    p.sections = std::move(sections);
    return p;
}

Texts titles(const std::vector<ComputedEntry>& entries) {
    Texts out;
    for (const ComputedEntry& e : entries) out.push_back(e.title);
    return out;
}

bool has(const Texts& list, const std::string& text) { return std::find(list.begin(), list.end(), text) != list.end(); }

TEST(BrowserEntries, SectionOnlyModeListsTheSectionCurvesAndInteraction) {
    const core::Project p = with_sections({section("round_concrete")}, config::MODE_NONLINEAR_EI);
    // The facts borrow the project by pointer, so p must outlive f. Null results and a null
    // special map stand for a project that has not been run.
    const BrowserFacts f{&p, nullptr, false, nullptr};
    EXPECT_EQ(input_entries(f), (Texts{ITEM_GEOMETRY, ITEM_MPHI, ITEM_EI_M, ITEM_INTERACTION}));
    EXPECT_TRUE(computed_entries(f).empty());
    EXPECT_EQ(hint_text(f), "Choose a section curve or interaction diagram from Graphics of Input Data.");

    // This type keeps the moment-curvature and EI entries but gets no interaction diagram, even
    // with a moment capacity given.
    core::Section mcap = section("elastic_mcap");
    mcap.params.set("plas_mom_cap", 300.0);
    const core::Project q = with_sections({mcap}, config::MODE_NONLINEAR_EI);
    EXPECT_EQ(input_entries({&q, nullptr, false, nullptr}), (Texts{ITEM_GEOMETRY, ITEM_MPHI, ITEM_EI_M}));

    // The same concrete section with estimate_resistance on ends its list with the factored
    // interaction entry. Only the last entry is checked, not the whole list.
    core::Section factored = section("round_concrete");
    factored.params.set("estimate_resistance", true);
    const core::Project r = with_sections({factored}, config::MODE_NONLINEAR_EI);
    const Texts entries = input_entries({&r, nullptr, false, nullptr});
    EXPECT_EQ(entries.back(), ITEM_INTERACTION_FACTORED);
}

TEST(BrowserEntries, BeforeAnyRunTheComputedListWaitsForARun) {
    core::Project p = with_sections({section("elastic")});
    // Two loads with different shears, 100 and 200, meet the condition response_applies sets for a
    // project in this mode.
    p.pile_head_loads.resize(2);
    p.pile_head_loads[0].v1 = 100.0;
    p.pile_head_loads[1].v1 = 200.0;
    const BrowserFacts f{&p, nullptr, false, nullptr};
    const Texts comp = titles(computed_entries(f));
    // The size is asserted before front() and back(), which are undefined on an empty list.
    ASSERT_EQ(comp.size(), 16u);
    EXPECT_EQ(comp.front(), "Deflection y vs. Depth");
    EXPECT_EQ(comp.back(), "Ground Deflection vs. Top Shear");
    EXPECT_EQ(hint_text(f), "Run an analysis (F9) first, then double-click a result to plot.");
    EXPECT_EQ(input_entries(f), (Texts{ITEM_GEOMETRY, ITEM_PY_CURVES, ITEM_DIST_LOADS, ITEM_MODIFIERS}))
        << "no layers: no soil property charts";
}

TEST(BrowserEntries, TheSummaryChartsNeedTwoDistinctHeadLoads) {
    struct Case {
        std::vector<double> v1;
        bool applies;
    };
    // The second pair differs by 1e-13, which a double near 100 can still represent, so an exact
    // comparison would call the loads distinct; they must count as one. NaN is unequal even to
    // itself, so a plain inequality would also count it as a second load; neither NaN case may
    // apply.
    for (const Case& c : {Case{{100.0}, false}, Case{{100.0, 100.0 + 1e-13}, false}, Case{{100.0, 200.0}, true},
                          Case{{NAN, 100.0}, false}, Case{{NAN, NAN}, false}}) {
        core::Project p = with_sections({section("elastic")});
        for (double v : c.v1) p.pile_head_loads.emplace_back().v1 = v;
        EXPECT_EQ(response_applies(p, nullptr), c.applies) << c.v1.size();
    }
    // LRFD mode asks the results' head shears instead.
    core::Project lrfd = with_sections({section("elastic")}, config::MODE_LRFD);
    // The project has no head loads here, so the answer can come only from the results. Two cases
    // built with the same default give false; third arguments of 1.0 and 2.0 give true.
    std::vector<core::runs::LoadCaseResult> same{test::hand_case(1, 4), test::hand_case(2, 4)};
    EXPECT_FALSE(response_applies(lrfd, &same));
    std::vector<core::runs::LoadCaseResult> differ{test::hand_case(1, 4, 1.0), test::hand_case(2, 4, 2.0)};
    EXPECT_TRUE(response_applies(lrfd, &differ));
}

TEST(BrowserEntries, SoilMovementAndUserCurvesAddTheirEntries) {
    core::Project p = with_sections({section("elastic")});
    p.soil_movements.emplace_back();
    // No layer uses this soil: its presence in the soil list is enough for the user curve entry.
    p.soils.emplace_back().model_key = "user_py";
    const Texts in = input_entries({&p, nullptr, false, nullptr});
    EXPECT_TRUE(has(in, ITEM_SOIL_MOVEMENT));
    EXPECT_TRUE(has(in, ITEM_USER_PY));
    EXPECT_TRUE(has(titles(computed_entries({&p, nullptr, false, nullptr})), "Soil Movement & Pile Deflection vs. Depth"));
    // Removing the movement takes the computed chart away again, which ties that entry to the
    // movement and not to the user soil.
    p.soil_movements.clear();
    EXPECT_FALSE(has(titles(computed_entries({&p, nullptr, false, nullptr})), "Soil Movement & Pile Deflection vs. Depth"));
}

TEST(BrowserEntries, AnUnreadableLayerStillOpensTheSoilChartsWithTheirNote) {
    core::Project p = with_sections({section("elastic")});
    p.soils.emplace_back().gamma_unsat = NAN;
    // A layer must exist for the soil charts to be listed at all. First only the unit weight is
    // NaN, then the thickness too, and the entry has to stay both times.
    p.layers.emplace_back().thickness = 5.0;
    EXPECT_TRUE(has(input_entries({&p, nullptr, false, nullptr}), ITEM_SOIL_PROPERTIES));
    p.layers[0].thickness = NAN;
    EXPECT_TRUE(has(input_entries({&p, nullptr, false, nullptr}), ITEM_SOIL_PROPERTIES));
}

TEST(BrowserEntries, SpecialEntriesFollowTheStoredResults) {
    const core::Project p = with_sections({section("elastic")});
    // Presence is what counts: an empty list and an empty map still bring their entries, while the
    // default-made value under buckling adds none to the tail compared below.
    const core::Map special{{"pushover", core::List{}}, {"stiffness", core::Map{}}, {"buckling", core::Value()}};
    const std::vector<core::runs::LoadCaseResult> results{test::hand_case(1, 4)};
    const std::vector<ComputedEntry> comp = computed_entries({&p, &results, true, &special});
    const Texts t = titles(comp);
    // The special entries close the list: 2 for pushover, 1 for the stiffness matrix and 8 for its
    // single terms make 11. The list must hold at least that many, or the iterator runs off its
    // start.
    const Texts tail(t.end() - 11, t.end());
    EXPECT_EQ(tail, (Texts{"Pushover Shear Force vs. Deflection", "Pushover Moment vs. Deflection",
                           "Pile-Head Stiffness Matrix vs. load level", "K22 vs. Deflection", "K32 vs. Deflection",
                           "K23 vs. Rotation", "K33 vs. Rotation", "K22 vs. Shear", "K23 vs. Shear", "K32 vs. Moment",
                           "K33 vs. Moment"}));
    EXPECT_EQ(comp.back().key, "KHUSUS:K:k33_m");
    // The first of those 11 entries, so the keys are checked at both ends of the special block.
    EXPECT_EQ(comp[comp.size() - 11].key, "KHUSUS:pushover");
}

TEST(BrowserEntries, DemandDiagramsBelongToTheirMode) {
    const std::vector<core::runs::LoadCaseResult> results{test::hand_case(1, 4)};
    const core::Map lrfd{{"lrfd", core::List{core::Value(core::Map{{"name", "Strength I"}})}}};
    struct Case {
        std::string_view mode;
        std::vector<core::Section> sections;
        bool lc;
        bool lrfd;
    };
    core::Section mcap = section("elastic_mcap");
    mcap.params.set("plas_mom_cap", 300.0);
    // Every case gets the same results and the same filled lrfd map, so only the mode and the
    // section decide. A steel pipe gets the diagram of its own mode and not the other; the capped
    // elastic and the plain elastic section get neither.
    for (const Case& c : {Case{config::MODE_CONVENTIONAL, {section("steel_pipe")}, true, false},
                          Case{config::MODE_LRFD, {section("steel_pipe")}, false, true},
                          Case{config::MODE_LRFD, {mcap}, false, false},
                          Case{config::MODE_CONVENTIONAL, {section("elastic")}, false, false}}) {
        const core::Project p = with_sections(c.sections, c.mode);
        const Texts in = input_entries({&p, &results, true, &lrfd});
        EXPECT_EQ(has(in, ITEM_INTERACTION_LC), c.lc) << c.mode;
        EXPECT_EQ(has(in, ITEM_INTERACTION_LRFD), c.lrfd) << c.mode;
    }
    // The steel pipe in LRFD mode again, but with an empty list: unlike pushover above, this entry
    // needs at least one item in its list.
    const core::Project p = with_sections({section("steel_pipe")}, config::MODE_LRFD);
    const core::Map empty_lrfd{{"lrfd", core::List{}}};
    EXPECT_FALSE(has(input_entries({&p, &results, true, &empty_lrfd}), ITEM_INTERACTION_LRFD));
}

TEST(BrowserEntries, ARealRunOfTheReinforcedConcreteExample) {
    // The run is held by reference because the facts point into its project and results.
    const auto& run = test::example_run("rc_pile_nonlinear");
    const BrowserFacts f{&run.project, run.results.get(), true, nullptr};
    const Texts in = input_entries(f);
    // The whole list is compared, order included. With results stored, this section shows the load
    // case interaction diagram, and the plain interaction entry is absent.
    EXPECT_EQ(in, (Texts{ITEM_GEOMETRY, ITEM_SOIL_PROPERTIES, ITEM_PY_CURVES, ITEM_DIST_LOADS, ITEM_MODIFIERS,
                         ITEM_MPHI, ITEM_EI_M, ITEM_INTERACTION_LC}));
    EXPECT_EQ(hint_text(f), "Double-click a computational result to plot it in the Results / Graphics window.");
    // The count equals that of the project before any run: without a special map, stored results
    // add no entries here.
    EXPECT_EQ(computed_entries(f).size(), 16u);
}

}  // namespace
}  // namespace kelvara::ui::dialogs::results_browser
