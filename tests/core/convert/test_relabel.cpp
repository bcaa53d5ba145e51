/*
 * Checks the switch of a project's unit label in which the numbers shown to the user stay the same
 * and the stored ones change to fit. The rule is tested first on single values through
 * ProjectRelabeler, then on whole projects through relabel_project, which edits its argument in
 * place and returns it. The last tests hold it to two promises: going there and back restores the
 * saved project, and a failed call leaves it as it was.
 */
#include "core/convert/relabel.h"

#include <gtest/gtest.h>

#include "core/base/errors.h"
#include "core/convert/convert_project.h"
#include "core/project/same_saved.h"
#include "sample_project.h"

namespace kelvara::core::convert {
namespace {

TEST(Relabel, ValueRuleUsesDisplayFactorsOnly) {
    struct Case {
        const char* frm;
        const char* to;
        Value x;
        const char* dim;
        Value expected;
    };
    // The factors are those between stored and shown units, not physical ones. A US depth of 600
    // is stored in inches and shown as 50 feet, so it becomes 50.0; a soil weight of 18 becomes 18
    // / 1728, or 0.0104166. The quantity force has no such factor, so 7 stays 7.
    const Case cases[] = {
        {"US", "SI", Value(12345), "force_k", Value(12.345)},
        {"SI", "US", Value(12.345), "force_k", Value(12345.0)},
        {"US", "SI", Value(7), "force", Value(7)},
        {"SI", "US", Value(7), "force", Value(7)},
        {"US", "SI", Value(600), "depth", Value(50.0)},
        {"SI", "US", Value(2.5), "depth", Value(30.0)},
        {"SI", "US", Value(2000), "cohesion", Value(13.888888888888888)},
        {"US", "SI", Value(1), "cohesion", Value(144.0)},
        {"SI", "US", Value(18), "unit_weight_soil", Value(0.010416666666666666)},
        {"SI", "US", Value(5), "no_such_quantity", Value(5)},
        {"SI", "US", Value("5"), "depth", Value("5")},
    };
    for (const auto& c : cases) {
        Unclassified unc;
        ProjectRelabeler rel(c.frm, c.to, unc);
        EXPECT_EQ(rel.val(c.x, c.dim, "p"), c.expected) << c.frm << " " << c.dim;
        EXPECT_EQ(rel.val(c.x, std::nullopt, "p"), c.x);
        // Unlike ProjectConverter, the relabeler is silent about an unknown or missing quantity.
        EXPECT_TRUE(unc.empty());
    }
}

TEST(Relabel, KeepsEveryShownNumber) {
    Project us;
    us.options.units = "US";
    us.pile_total_length = Real::from_int(600);
    us.options.deflection_limit = Real::from_int(5);
    SoilMaterial s;
    s.gamma_sat = 0.010416666666666666;
    s.params = Map{{"cu", 1}};
    us.soils.push_back(s);
    relabel_project(us, "SI");
    EXPECT_EQ(us.options.units, "SI");
    EXPECT_EQ(us.pile_total_length, 50.0);
    // No display factor: the stored number stays, an integer stays an integer.
    EXPECT_TRUE(us.options.deflection_limit.holds_int());
    EXPECT_EQ(us.soils[0].gamma_sat, 18.0);
    EXPECT_EQ(us.soils[0].params.at("cu"), Value(144.0));

    Project si;
    // The units are not set here, so this part relies on a new project being SI: 2.5 feet shown
    // would otherwise not become 30.0 stored.
    si.layers.push_back(Layer{"Layer 1", 2.5, 0, std::nullopt});
    SoilMaterial py;
    py.model_key = "user_py";
    py.gamma_sat = 18.0;
    py.params = Map{{"points", List{List{0.0, 0.0}, List{1.0, 2.0, 3.0}}}};
    si.soils.push_back(py);
    // Binding the result to a reference lets the next check compare addresses and prove that no
    // copy is returned.
    const Project& same = relabel_project(si, "US");
    EXPECT_EQ(&same, &si);
    EXPECT_EQ(si.layers[0].thickness, 30.0);
    EXPECT_EQ(si.soils[0].gamma_sat, 0.010416666666666666);
    // Points are neither visited nor reported, whatever their shape.
    EXPECT_EQ(si.soils[0].params.at("points"), Value(List{List{0.0, 0.0}, List{1.0, 2.0, 3.0}}));
}

TEST(Relabel, ThereAndBackRestoresTheSample) {
    const Project original = testing::sample_si_project();
    Project p = original;
    relabel_project(p, "US");
    EXPECT_EQ(p.pile_total_length, 150.0);
    EXPECT_EQ(p.special.sd_movements, (List{Value(List{Value(18.0), Value(25.4)})}));
    relabel_project(p, "SI");
    EXPECT_TRUE(core::project::same_saved(p, original));
}

TEST(Relabel, SameSystemOnlyWritesTheLabel) {
    // The sample is already labelled SI, so writing the same label again must leave no difference
    // in the saved form.
    const Project original = testing::sample_si_project();
    Project p = original;
    relabel_project(p, "SI");
    EXPECT_TRUE(core::project::same_saved(p, original));
}

TEST(Relabel, RefusesUnknownSystemsAndStaysAtomic) {
    struct Case {
        const char* units;
        const char* target;
        const char* message;
    };
    // The source is checked before the target, so the case with both unknown names the source.
    // Matching is case-sensitive, and an empty label is refused rather than taken as a default.
    const Case cases[] = {
        {"SI", "XX", "Unknown target unit system 'XX': SI or US is required."},
        {"us", "SI", "Unknown source unit system 'us': SI or US is required."},
        {"xx", "XX", "Unknown source unit system 'xx': SI or US is required."},
        {"", "SI", "Unknown source unit system '': SI or US is required."},
    };
    for (const auto& c : cases) {
        Project p = testing::sample_si_project();
        p.options.units = c.units;
        const Project before = p;
        try {
            relabel_project(p, c.target);
            // Reached only when no exception was thrown; without it, a call that wrongly succeeds
            // would skip the message check unnoticed.
            ADD_FAILURE() << c.units << " -> " << c.target;
        } catch (const ValueError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_TRUE(core::project::same_saved(p, before));
    }

    Project p = testing::sample_si_project();
    // A bare 3 where a list is expected makes the relabeling itself fail, after both unit names
    // have been accepted. The copy is taken after this line, so the comparison shows that no other
    // field or label was left changed.
    p.special.sd_movements.emplace_back(3);
    const Project before = p;
    EXPECT_THROW(relabel_project(p, "US"), TypeError);
    EXPECT_TRUE(core::project::same_saved(p, before));
}

}  // namespace
}  // namespace kelvara::core::convert
