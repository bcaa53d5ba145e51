/*
 * Fixes the defaults of a new project, the tables that describe each record's fields, and the
 * references that tie a record to its table. Access runs from Reflect<T>::info() to a FieldInfo
 * found by name, which then reads or writes through a ConstRecordRef or RecordRef made from the
 * typed record. Which references can be made at all is settled at compile time by the
 * static_asserts; a wrong table or an index past the end is caught at run time by an exception.
 * The split continuation setter is tested apart, for how it turns values of several kinds into a
 * bool.
 */
#include "core/project/records.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/base/errors.h"
#include "core/project/project_file.h"

namespace kelvara::core::project {
namespace {

TEST(Records, ProjectDefaults) {
    Project p;
    EXPECT_EQ(p.pile_total_length, 10.0);
    EXPECT_TRUE(p.sections.empty() && p.soils.empty() && p.layers.empty() && p.pile_head_loads.empty());
    EXPECT_FALSE(p.water_table_depth);
    EXPECT_TRUE(p.slope_in_direction_of_loading);
    EXPECT_TRUE(p.extra.empty());
    EXPECT_FALSE(p.is_blank_project);
    // Exact comparison of reals is right here: each default is a stored literal that no arithmetic
    // has touched.
    EXPECT_EQ(p.options.convergence_tol, 1e-05);
    EXPECT_EQ(p.options.deflection_limit, 2.54);
    EXPECT_EQ(p.special.pushover_increments, 20);
    EXPECT_EQ(p.special.stiffness_points, 11);
    EXPECT_TRUE(p.special.var_len_use_total.is_none());
    EXPECT_EQ(p.nonlinear_ei.axial_thrust_mode, 3);
    EXPECT_EQ(p.nonlinear_ei.gen_min, -0.9);
    EXPECT_TRUE(p.nonlinear_ei.gen_zero);
    EXPECT_EQ(p.load_test.format, 2);
    PileHeadLoad load;
    EXPECT_EQ(load.load_type, 1);
    EXPECT_TRUE(load.run_analysis);
    EXPECT_FALSE(load.compute_top_y_vs_l);
}

TEST(Records, FieldTablesInDeclarationOrder) {
    const RecordInfo& level = Reflect<LoadTestLevel>::info();
    std::vector<std::string> names;
    for (const auto& f : level.fields) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"x", "y", "moment", "deflection"}));
    // These count table entries, so a field added to or taken from either table needs its number
    // changed here too.
    EXPECT_EQ(Reflect<SpecialAnalyses>::info().fields.size(), 60u);
    EXPECT_EQ(Reflect<ProgramOptions>::info().fields.size(), 34u);
    const RecordInfo& project = Reflect<Project>::info();
    EXPECT_EQ(project.fields.front().name, "info");
    EXPECT_EQ(project.fields.back().name, "_blank");
    EXPECT_EQ(project.field("water_table_depth")->type, FieldType::OptReal);
    EXPECT_EQ(project.field("special")->type, FieldType::Record);
    EXPECT_EQ(Reflect<SpecialAnalyses>::info().field("var_len_use_total")->type, FieldType::Any);
}

// A table travels with its record: references are made from typed records
// only, and a field of another table is refused.
static_assert(std::is_constructible_v<ConstRecordRef, const Project&>);
// A writable reference asks for a non-const record, so constness cannot be lost on the way through
// the table.
static_assert(std::is_constructible_v<RecordRef, Section&>);
static_assert(!std::is_constructible_v<RecordRef, const Section&>);
static_assert(!std::is_constructible_v<ConstRecordRef, const void*>);
static_assert(!std::is_constructible_v<RecordRef, void*>);
static_assert(!std::is_constructible_v<ConstRecordRef, const Value&>);

TEST(Records, ReferencesPairEachRecordWithItsOwnTable) {
    Project p;
    p.sections.resize(2);
    p.sections[1].name = "second";
    const FieldInfo& sections = *Reflect<Project>::info().field("sections");
    EXPECT_EQ(sections.count(ConstRecordRef(p)), 2u);
    const ConstRecordRef second = sections.at(ConstRecordRef(p), 1);
    // Addresses are compared, not contents: info() gives the one table of its type, and a second
    // equal table would fail.
    EXPECT_EQ(&second.info(), &Reflect<Section>::info());
    EXPECT_EQ(second.info().field("name")->get(second), Value("second"));
    // Beyond the end is the base layer's index error, in both forms.
    const struct {
        std::function<void()> reach;
        const char* words;
    } beyond[] = {
        {[&] { (void)sections.at(ConstRecordRef(p), 2); }, "'sections' has no item 2 (its items are 0 to 1)"},
        {[&] { (void)sections.at(RecordRef(p), 7); }, "'sections' has no item 7 (its items are 0 to 1)"},
        {[&] {
             // A separate project, since p already has two sections and would give the "0 to 1"
             // wording instead.
             Project empty;
             (void)sections.at(RecordRef(empty), 0);
         },
         "'sections' has no item 0 (it is empty)"},
    };
    for (const auto& c : beyond) {
        try {
            c.reach();
            ADD_FAILURE() << "no error for " << c.words;
        } catch (const IndexError& e) {
            EXPECT_STREQ(e.what(), c.words);
        }
    }
    // A field of one table never reads another record's object.
    const FieldInfo& name = *Reflect<Section>::info().field("name");
    EXPECT_THROW(name.get(ConstRecordRef(p)), TypeError);
    // The soil is appended only to have a record of another table to refer to; the set must throw
    // before it writes.
    EXPECT_THROW(name.set(RecordRef(p.soils.emplace_back()), Value("x")), TypeError);
    RecordRef added = sections.append(RecordRef(p));
    name.set(added, Value("third"));
    EXPECT_EQ(p.sections.at(2).name, "third");
}

TEST(Records, SplitContinuationTakesTruthValues) {
    struct Case {
        Value v;
        bool stored;
    };
    // Truth follows content, not meaning: the text "no" is true because it is not empty, while 0,
    // none and "" are false.
    const Case cases[] = {{Value(1), true},  {Value("no"), true}, {Value(List{Value(1)}), true},
                          {Value(0), false}, {Value(), false},    {Value(""), false}};
    for (const auto& c : cases) {
        SoilMaterial s;
        // Starting from the opposite state makes a setter that does nothing fail.
        s.split_continuation = !c.stored;
        s.set_split_continuation(c.v);
        EXPECT_EQ(s.is_split_continuation(), c.stored);
    }
}

}  // namespace
}  // namespace kelvara::core::project
