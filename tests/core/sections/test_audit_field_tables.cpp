// The complete field tables of the 21 section types, field by field and
// attribute by attribute, and the defaults a new section gets in both unit
// systems. The rows live in field_table_rows.h, one function per field group;
// here the types are put together from them in the documented order.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>

#include "core/base/numtext.h"
#include "field_table_rows.h"

namespace kelvara::core::sections::field_rows {
namespace {

// Joins the parts in the order given and repeats nothing back to them: each part is copied. The
// order counts, because the field test compares row i with field i, so two swapped parts fail even
// though the same keys are present.
std::vector<Row> cat(std::initializer_list<std::vector<Row>> parts) {
    std::vector<Row> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Works on its own copy of the rows, so the table a caller passes in stays whole. The remaining
// rows keep their order, and a key that matches no row is ignored without an error.
std::vector<Row> without(std::vector<Row> rows, std::initializer_list<std::string> keys) {
    std::erase_if(rows, [&](const Row& r) {
        for (const auto& k : keys)
            if (r.key == k) return true;
        return false;
    });
    return rows;
}

// The rebar group of the circular concrete sections: no grid pattern and no
// grid counts.
std::vector<Row> rebar_round() {
    std::vector<Row> rows = without(REBAR_RECT(), {"n_x", "n_y"});
    // Only the choices change. The row keeps its place, its default and its other attributes, so
    // it still lines up with the field at the same index.
    for (auto& r : rows)
        if (std::string(r.key) == "pattern") r.choices = {{"circle", "Circle"}, {"manual", "Manual"}};
    return rows;
}

// The transverse group without legs: spiral by default, no leg counts.
std::vector<Row> trans_spiral() {
    std::vector<Row> rows = without(TRANS_LEGS(), {"n_legs_x", "n_legs_y"});
    // Both defaults are set, because the defaults test reads the SI value whenever it is not none.
    // Setting dflt alone could leave a different SI default in the row.
    for (auto& r : rows)
        if (std::string(r.key) == "tr_type") r.dflt = r.si = Value("spiral");
    return rows;
}

std::map<std::string, std::vector<Row>> expected_types() {
    // The prestressed types differ only in their own dimension rows, which sit between the length
    // group and the concrete group.
    const auto ps = [](std::vector<Row> own) { return cat({LENGTH(), own, CONCRETE(), PRESTRESS()}); };
    return {
        {"elastic", without(ELASTIC_MCAP(), {"plas_mom_cap"})},
        {"elastic_mcap", ELASTIC_MCAP()},
        {"rect_concrete", cat({LENGTH(), RECT_CONCRETE(), CONCRETE(), REBAR_RECT(), TRANS_LEGS()})},
        {"round_concrete", cat({LENGTH(), ROUND_CONCRETE(), CONCRETE(), rebar_round(), trans_spiral()})},
        {"round_casing", cat({LENGTH(), ROUND_CASING(), CONCRETE(), rebar_round()})},
        {"round_casing_core", cat({LENGTH(), ROUND_CASING_CORE(), CONCRETE(), rebar_round()})},
        {"steel_pipe", cat({LENGTH(), STEEL_PIPE()})},
        {"steel_h_strong", cat({LENGTH(), STEEL_H()})},
        {"steel_h_weak", cat({LENGTH(), STEEL_H()})},
        {"steel_c", cat({LENGTH(), STEEL_C()})},
        {"steel_t", cat({LENGTH(), STEEL_T()})},
        {"steel_box", cat({LENGTH(), STEEL_BOX()})},
        {"aisc_strong", AISC()},
        {"aisc_weak", AISC()},
        {"round_ps", ps({PS_ROUND_DIAMETER()})},
        {"round_ps_void", ps({PS_ROUND_DIAMETER(), PS_ROUND_VOID()})},
        {"square_ps", ps({PS_SQUARE_WIDTH(), PS_CHAMFER()})},
        {"square_ps_void", ps({PS_SQUARE_WIDTH(), PS_CHAMFER(), PS_VOID()})},
        {"oct_ps", ps({PS_OCT_WIDTH()})},
        {"oct_ps_void", ps({PS_OCT_WIDTH(), PS_VOID()})},
        {"user_nonlinear", cat({LENGTH(), USER_NONLINEAR()})},
    };
}

TEST(AuditFieldTables, EveryFieldOfEveryType) {
    const auto expected = expected_types();
    // Equal counts and the lookup of each key below work together: the first catches an expected
    // type that is not registered, the second a registered type with no expected table.
    ASSERT_EQ(expected.size(), SECTION_TYPES().size());
    for (const auto& t : SECTION_TYPES()) {
        SCOPED_TRACE(t.key);
        ASSERT_TRUE(expected.contains(t.key));
        const std::vector<Row>& rows = expected.at(t.key);
        // This stops the test for the type at once, because the loop indexes t.fields by the
        // number of expected rows and would run past the end of a shorter list.
        ASSERT_EQ(t.fields.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row& r = rows[i];
            const FieldSpec& f = t.fields[i];
            SCOPED_TRACE(r.key);
            EXPECT_EQ(f.key, r.key);
            EXPECT_EQ(f.label, r.label);
            EXPECT_EQ(f.unit, r.unit);
            EXPECT_EQ(f.default_value, r.dflt) << repr(f.default_value);  // the kind too: 0 is not 0.0
            EXPECT_EQ(field_kind_name(f.kind), r.kind);
            EXPECT_EQ(f.lo, r.lo);
            EXPECT_EQ(f.hi, r.hi);
            EXPECT_EQ(f.group, r.group);
            // One text in the row stands for two switches. A row can therefore expect top_bottom
            // or alt but not both, and any other text expects both to be false.
            EXPECT_EQ(f.top_bottom, std::string(r.flag) == "top_bottom");
            EXPECT_EQ(f.alt, std::string(r.flag) == "alt");
            EXPECT_EQ(f.hint, r.hint);
            EXPECT_EQ(f.choices, r.choices);
        }
    }
}

TEST(AuditFieldTables, NewSectionDefaultsInBothUnitSystems) {
    const auto expected = expected_types();
    for (const auto& [type, rows] : expected) {
        SCOPED_TRACE(type);
        const Map us = default_params(type, "US");
        const Map si = default_params(type, "SI");
        for (const Row& r : rows) {
            SCOPED_TRACE(r.key);
            ASSERT_TRUE(us.contains(r.key));
            EXPECT_EQ(us.at(r.key), r.dflt) << repr(us.at(r.key));
            // A none in the si column means that the SI default equals the US one, so only rows
            // whose default differs between the systems need a second value.
            EXPECT_EQ(si.at(r.key), r.si.is_none() ? r.dflt : r.si) << repr(si.at(r.key));
        }
    }
}

}  // namespace
}  // namespace kelvara::core::sections::field_rows
