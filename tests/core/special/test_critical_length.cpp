// The pile-length sweep on a real project: the rows, the length put back on
// every way out, failed lengths as NaN rows with their error, the shared
// models and the last length tried.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "core/soil_profile/memo_stores.h"
#include "core/special/critical_length.h"
#include "core/special/varlen.h"

namespace kelvara::core::special {
namespace {

Project critical_length_read_input(const std::string& file_name) {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/runs/" + file_name);
    std::stringstream ss;
    ss << in.rdbuf();
    return project::from_dict(from_json(ss.str()));
}

// A table entry is a variant; std::get throws if it holds something other than a row, so an
// unexpected entry fails the test instead of being misread.
const SpecialResultRow& row_of(const TableEntry& e) { return std::get<SpecialResultRow>(e); }

TEST(CriticalLength, BlockLengthsWithAFailingLength) {
    Project p = critical_length_read_input("soft_clay.json");
    ArgsSweep a;
    a.top = 30.0;
    a.bottom = std::nan("");  // the last length cannot be meshed
    a.increment = 10.0;
    // Three lengths are counted from the top, 30 and 20, and the last one is the bottom value
    // itself, not a further step; that is how the NaN gets into the sweep.
    a.count = 3;
    Map recorder;
    // The recorder is owned by the test and must outlive the sweep, which writes to it through the
    // pointer.
    a.recorder = &recorder;
    const auto rows = compute_critical_length(p, a);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(row_of(rows[0])[0], Value(30.0));
    EXPECT_EQ(row_of(rows[1])[0], Value(20.0));
    // Column 1 is the head deflection and column 4 the flag that the length was solved. A failed
    // length keeps its place in the table with the flag false.
    EXPECT_EQ(row_of(rows[0])[4], Value(true));
    EXPECT_GT(row_of(rows[0])[1].as_real(), 0.0);
    const SpecialResultRow& failures = row_of(rows[2]);
    EXPECT_TRUE(std::isnan(failures[0].as_real()));
    EXPECT_TRUE(std::isnan(failures[1].as_real()));
    EXPECT_EQ(failures[4], Value(false));
    ASSERT_NE(failures.get_extra("error"), nullptr);
    // The recorder names the last length tried, even though that length failed.
    EXPECT_TRUE(std::isnan(recorder.at("L").as_real()));
    // The sweep changes the length in the project itself, so the original 30 has to be back when
    // it returns.
    EXPECT_EQ(static_cast<double>(p.pile_total_length), 30.0);

    // The row also carries the full load case result it was taken from, shared and read-only, so
    // the two deflections match exactly.
    const auto* outcome = row_of(rows[0]).get_extra("hasil");
    ASSERT_NE(outcome, nullptr);
    EXPECT_EQ(std::get<std::shared_ptr<const runs::LoadCaseResult>>(*outcome)->top_deflection,
              row_of(rows[0])[1].as_real());
}

TEST(CriticalLength, FractionSweepSharesModelsAndRestoresTheLength) {
    Project p = critical_length_read_input("soft_clay.json");
    // The stored models are keyed by pile length, and the map belongs to the caller so that a
    // second sweep can use it again.
    std::map<double, model::PileModel> model;
    ArgsSweep a;
    // The sweep goes down from the full length to 0.9 of it in steps of 1.5, which is 5 percent of
    // 30.
    a.frac_min = 0.9;
    a.model_per_L = &model;
    const auto rows = compute_critical_length(p, a);
    ASSERT_EQ(rows.size(), 3u);  // 30, 28.5, 27
    EXPECT_EQ(row_of(rows[1])[0], Value(28.5));
    EXPECT_EQ(model.size(), 3u);
    EXPECT_EQ(model.at(27.0).length, 27.0);
    const auto again = compute_critical_length(p, a);  // served by the stored models
    EXPECT_EQ(row_of(again[2])[1], row_of(rows[2])[1]);
    EXPECT_EQ(static_cast<double>(p.pile_total_length), 30.0);
    // No mapping may stay installed in the shared memo once a sweep is over, whether it ends
    // normally or by cancellation.
    EXPECT_EQ(soil_profile::eq_memo().mapping, nullptr);
}

TEST(CriticalLength, CancellationPropagatesAndTheLengthComesBack) {
    Project p = critical_length_read_input("soft_clay.json");
    CANCEL_EVENT.set();
    ArgsSweep a;
    EXPECT_THROW(compute_critical_length(p, a), Cancelled);
    CANCEL_EVENT.clear();
    EXPECT_EQ(static_cast<double>(p.pile_total_length), 30.0);
    EXPECT_EQ(soil_profile::eq_memo().mapping, nullptr);
}

TEST(CriticalLength, LoadChoiceAndEmptyCases) {
    Project p = critical_length_read_input("soft_clay.json");
    // A load type outside 1 to 3 is refused with an error. The exception is caught by hand because
    // its message is checked too, and ADD_FAILURE covers the case where nothing is thrown.
    p.pile_head_loads[0].load_type = 5;
    try {
        compute_critical_length(p, ArgsSweep{});
        ADD_FAILURE();
    } catch (const ValueError& e) {
        EXPECT_NE(std::string(e.what()).find("force-type pile-head condition (BC 1-3)"), std::string::npos);
    }
    // A control load of the block is swept whatever its kind.
    p.special.var_len_fixity = 3;
    // The load of type 5 is still in the project; the control load takes its place, so the sweep
    // runs. It prescribes the head deflection, which is why the row returns 0.01 itself.
    p.special.var_len_deflection = 0.01;
    ArgsSweep a;
    a.frac_min = 0.95;
    const auto rows = compute_critical_length(p, a);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NEAR(row_of(rows[0])[1].as_real(), 0.01, 1e-12);

    // A zero deflection gives no control load, and with the head loads gone there is nothing to
    // sweep. The answer is an empty table, not an error as for the wrong load type.
    p.special.var_len_deflection = 0.0;
    p.pile_head_loads.clear();
    EXPECT_TRUE(compute_critical_length(p, a).empty());
    // The project is read again because its loads were cleared above; the zero length alone must
    // now account for the empty table.
    p = critical_length_read_input("soft_clay.json");
    p.pile_total_length = 0.0;
    EXPECT_TRUE(compute_critical_length(p, a).empty());
}

TEST(CriticalLength, NonPositiveBlockLengths) {
    Project p = critical_length_read_input("soft_clay.json");
    ArgsSweep a;
    a.top = 20.0;
    a.bottom = 10.0;
    a.increment = 28.0;
    a.count = 3;  // 20, -8, 10
    auto rows = compute_critical_length(p, a);
    // The length of -8 is passed over without a row of its own, and the sweep goes on to 10.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(row_of(rows[1])[0], Value(10.0));
    p.special.pushover_enabled = true;  // a stiffness or pushover analysis ends the sweep there
    rows = compute_critical_length(p, a);
    // Now the sweep breaks off at -8, so the valid length of 10 after it is lost and only 20
    // remains.
    ASSERT_EQ(rows.size(), 1u);
}

// A range entered for a longer pile than the project's (shortened since)
// sweeps only the lengths the pile has, in either way of giving the range.
TEST(CriticalLength, ARangePastThePileLeavesOutTheLengthsThePileHasNot) {
    // In mode 0 the count decides and the last length is the bottom value; in mode 1 the increment
    // does. Lengths above 30 are dropped without a row, while 30 itself is kept.
    const struct {
        std::int64_t mode;
        double top, bottom, increment;
        std::int64_t count;
        std::vector<double> swept;
    } cases[] = {
        {0, 40.0, 20.0, 5.0, 5, {30, 25, 20}},       // by count: 40, 35, 30, 25, then the minimum
        {1, 38.0, 20.0, 6.0, 4, {26, 20}},           // by increment: 38, 32, 26, 20
        {0, 30.0, 20.0, 5.0, 3, {30, 25, 20}},       // the pile's own length
        {0, 50.0, 40.0, 5.0, 3, {}},                 // no length the pile has
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        Project p = critical_length_read_input("soft_clay.json");
        // The expected lists assume a pile of exactly 30; if the data file changed, this stops the
        // test before they mislead.
        ASSERT_EQ(static_cast<double>(p.pile_total_length), 30.0);
        p.special.var_len_distribution = c.mode;
        ArgsSweep a;
        a.top = c.top;
        a.bottom = c.bottom;
        a.increment = c.increment;
        a.count = c.count;
        std::vector<double> swept;
        for (const TableEntry& row : compute_critical_length(p, a)) swept.push_back(row_of(row)[0].as_real());
        EXPECT_EQ(swept, c.swept);
        EXPECT_EQ(static_cast<double>(p.pile_total_length), 30.0);
    }
}

TEST(CriticalLength, TheDefaultLengthSweepService) {
    Project p = critical_length_read_input("soft_clay.json");
    ArgsSweep a;
    a.frac_min = 0.95;
    // A service that nothing has been set on must give the same answers as the free functions.
    const LengthService fallback;
    EXPECT_EQ(critical_length(p, a).size(), 2u);
    EXPECT_EQ(fallback.critical_length(p, a).size(), 2u);
    // The lengths start at the given top of 18 and not at a fraction of the pile's 30: 18, 18 - 8
    // = 10, then the bottom of 2.
    EXPECT_EQ(special::detail::var_len_lengths_impl(18.0, 2.0, 8.0, 30.0, 0.2, 0.05, 3, 0, nullptr), (std::vector<double>{18, 10, 2}));
    EXPECT_EQ(fallback.var_len_lengths(18.0, 2.0, 8.0, 30.0, 0.2, 0.05, 3, 0, nullptr),
              (std::vector<double>{18, 10, 2}));
    p.special.var_len_shear = 80.0;
    // The shear of 80 set above is what yields a control load; this has to hold before the
    // pointer-like result is read below.
    ASSERT_TRUE(fallback.varlen_control_load(p.special));
    EXPECT_EQ(fallback.varlen_control_load(p.special)->v1, compute_varlen_control_load(p.special)->v1);
}

}  // namespace
}  // namespace kelvara::core::special
