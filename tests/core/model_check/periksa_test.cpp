// The frame of the pre-run check: input validation first, its own rules on
// pile length, load cases and table sizes, the services it asks, and the
// final order of the findings.
#include "core/model_check/periksa.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/errors.h"
#include "core/input_validation/input_check.h"
#include "core/model_check/prerun_test_util.h"
#include "core/new_project/blank_project.h"
#include "core/base/json.h"
#include "core/project/project_file.h"

namespace kelvara::core::model_check {
namespace {

namespace uji = pra_uji;
using pra_uji::kode;
using Kode = std::vector<std::string>;

// The healthy project is the baseline of this suite. Tests start from a copy of it and spoil one
// or two fields, so a code in their expected lists can be traced to the spoiled field. If this
// test fails, look here before trusting the others.
TEST(Periksa, SoundProjectHasNothingToReport) { EXPECT_EQ(kode(uji::sehat()), Kode{}); }

TEST(Periksa, MalformedInputGivesOnlyItsInputDataErrors) {
    Project p = uji::sehat();
    // NaN compares false with everything, so a plain "length <= 0" rule would let it through; it
    // has to be caught as malformed input.
    p.pile_total_length = std::numeric_limits<double>::quiet_NaN();
    // A thrust entry elsewhere is a pair of thrust and point list; this one holds the thrust 1.0
    // alone, which makes it the second malformed field.
    p.sections.push_back(uji::seksi("user_nonlinear", Map{{"mphi_thrusts", List{Value(List{Value(1.0)})}}}));
    // Rules that would fire: no load case run, a soil without strength.
    p.pile_head_loads[0].run_analysis = false;
    p.soils[0].params.set("cu", 0);
    // The expected texts come from the validator itself, so this test pins how they are wrapped
    // into findings and not their wording. Requiring at least two keeps the loop below from
    // passing on an empty list.
    const std::vector<std::string> teks = input_errors(p);
    ASSERT_GE(teks.size(), 2u);

    const auto out = uji::cek(p);
    // Equal sizes show that no rule finding was appended after the input errors, and they must
    // hold before out is indexed by the positions of teks.
    ASSERT_EQ(out.size(), teks.size());
    for (std::size_t i = 0; i < teks.size(); ++i) {
        EXPECT_EQ(out[i], Temuan("error", "INPUT-DATA", teks[i], "Correct the indicated field before analysis."));
    }
}

// Zero and negative lengths are treated alike: both give one finding on an ordinary project and
// none while _blank is set. A length of 10.0 is silent without the flag.
TEST(Periksa, PileLengthMustBePositiveUnlessTheProjectIsNewAndBlank) {
    const struct {
        double panjang;
        bool blank;
        bool harap;
    } tabel[] = {{0.0, false, true}, {0.0, true, false}, {-1.0, false, true}, {-1.0, true, false}, {10.0, false, false}};
    for (const auto& c : tabel) {
        Project p = uji::sehat();
        p.pile_total_length = c.panjang;
        p._blank = c.blank;
        const auto out = uji::cek(p);
        SCOPED_TRACE(testing::Message() << c.panjang << (c.blank ? " blank" : ""));
        // Counting just this code keeps the table independent of what other rules say about a pile
        // of zero or negative length.
        EXPECT_EQ(uji::dengan(out, "PILE-LENGTH-ZERO").size(), c.harap ? 1u : 0u);
    }
    Project p = uji::sehat();
    p.pile_total_length = 0.0;
    EXPECT_EQ(uji::satu(uji::cek(p), "PILE-LENGTH-ZERO"),
              Temuan("error", "PILE-LENGTH-ZERO", "The total pile length must be greater than zero.",
                     "Enter the pile length in the Pile Sections step."));
}

// The warning needs three things at once: conventional mode, at least one load case, and no case
// with its run flag set. One true flag among three silences it, and so does an empty list, where
// there is nothing to switch on.
TEST(Periksa, EveryLoadCaseSwitchedOffIsAConventionalWarning) {
    const struct {
        const char* mode;
        std::vector<bool> jalan;
        bool harap;
    } tabel[] = {
        {"conventional", {false, false, false}, true}, {"conventional", {false, true, false}, false},
        {"conventional", {}, false},                   {"lrfd", {false, false, false}, false},
        {"nonlinear_ei", {false}, false},
    };
    for (const auto& c : tabel) {
        Project p = uji::sehat();
        p.options.mode = c.mode;
        // The healthy project brings its own load case, which would otherwise add a run flag that
        // is not in the table row.
        p.pile_head_loads.clear();
        for (bool j : c.jalan) {
            PileHeadLoad lc;
            lc.v1 = 1.0;
            lc.run_analysis = j;
            p.pile_head_loads.push_back(lc);
        }
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.jalan.size());
        EXPECT_EQ(uji::dengan(uji::cek(p), "LC-NONE-RUN").size(), c.harap ? 1u : 0u);
    }
    Project p = uji::sehat();
    p.pile_head_loads[0].run_analysis = false;
    EXPECT_EQ(uji::satu(uji::cek(p), "LC-NONE-RUN"),
              Temuan("warning", "LC-NONE-RUN",
                     "Run Analysis is set to No for every load case, so no load case is analysed.",
                     "Set Run Analysis to Yes for the load cases to analyse (special analyses still run)."));
}

// The limit is inclusive: 100 rows pass and 101 give an error. The finding quotes the actual
// count, and rows that are not run count as well.
TEST(Periksa, LoadTablesHoldAtMostOneHundredRows) {
    Project p = uji::sehat();
    p.pile_head_loads.assign(100, p.pile_head_loads[0]);
    EXPECT_EQ(kode(p), Kode{});
    p.pile_head_loads.push_back(p.pile_head_loads[0]);
    p.pile_head_loads[7].run_analysis = false;  // counted all the same
    EXPECT_EQ(uji::satu(uji::cek(p), "LC-MAX"),
              Temuan("error", "LC-MAX", "The project has 101 pile-head load cases; up to 100 are allowed.",
                     "Remove pile-head load cases until 100 remain, or split the analysis into two projects."));

    // Conventional mode counts the LRFD tables too; the order is fixed.
    LRFDCase c;
    c.factors = List(13, Value(1.0));
    // The two LRFD tables get different sizes, 101 and 102, so the number in the message shows
    // which table was counted. The combinations are filled first but reported last, which shows
    // that the order does not follow the filling.
    p.lrfd_cases.assign(101, c);
    p.lrfd_loads.assign(102, LRFDLoad{});
    const auto out = uji::cek(p);
    // LC-MAX is still there because the 101 pile-head rows from above were left in place.
    EXPECT_EQ(kode(out), (Kode{"LC-MAX", "LRFD-LOADS-MAX", "LRFD-CASES-MAX"}));
    EXPECT_EQ(out[1].pesan(), "The project has 102 unfactored LRFD loads; up to 100 are allowed.");
    EXPECT_EQ(out[2].saran(),
              "Remove LRFD load combinations until 100 remain, or split the analysis into two projects.");
}

// The findings are sorted by level but not reordered within one. Here the rules meet LC-NONE-RUN,
// then TOPY-BC, then PROFILE-ABOVE-TIP; the last is an error and moves to the front, while the two
// warnings stay in their order.
TEST(Periksa, ErrorsComeFirstAndEachLevelKeepsRuleOrder) {
    Project p = uji::sehat();
    p.pile_head_loads[0].run_analysis = false;     // step 4: warning
    p.pile_head_loads[0].compute_top_y_vs_l = true;  // step 15: warning
    p.pile_head_loads[0].load_type = 4;
    // At 5.0 the soil layer stops short of the pile tip; the 12.0 set further down reaches past it
    // and removes the error.
    p.layers[0].thickness = 5.0;  // soil rules, last: error
    const auto out = uji::cek(p);
    EXPECT_EQ(kode(out), (Kode{"PROFILE-ABOVE-TIP", "LC-NONE-RUN", "TOPY-BC"}));

    // Without errors the steps keep their order.
    p.layers[0].thickness = 12.0;
    EXPECT_EQ(kode(p), (Kode{"LC-NONE-RUN", "TOPY-BC"}));
}

// A stand-in engine whose concrete sections all give a 150-point curve
// peaking at a concrete strain of 0.002.
class MphiKurva : public uji::Mphi {
public:
    // An empty model is enough, because the curve below ignores the model it is given.
    std::shared_ptr<const ModelSerat> section_to_fiber(const Section&, std::string_view) const override {
        return std::make_shared<ModelSerat>();
    }
    std::string _kunci_mphi(const Section& s, std::string_view, double P, std::string_view) const override {
        return "periksa-test|" + s.name + "|" + std::to_string(P);
    }
    std::vector<TitikKurva> mphi_titik_beton(const Section&, std::string_view, double,
                                             const ModelSerat&) const override {
        // The curve is flat at a moment of 1.0 except for point 40, which peaks at 50.0. Its
        // largest strain is 0.002, so it stays under 0.003, and its 150 points are what the
        // point-limit diagnostic reacts to.
        std::vector<TitikKurva> t(150, TitikKurva{1.0, 0.001});
        t[40] = {50.0, 0.002};
        return t;
    }
};

TEST(Periksa, TheQuickCheckLeavesOutOnlyTheMomentCurvatureDiagnostics) {
    Project p = uji::sehat();
    p.sections[0] = uji::seksi("round_concrete", Map{{"diameter", 800.0}, {"cover", 75.0}, {"confined", true}});
    p.sections[0].name = "Shaft";
    p.pile_head_loads[0].run_analysis = false;
    const MphiKurva mesin;
    const auto penuh = periksa(p, false, uji::Khusus(), mesin);
    const auto cepat = periksa(p, true, uji::Khusus(), mesin);
    EXPECT_EQ(kode(penuh), (Kode{"CONF-SPACING", "LC-NONE-RUN", "CONF-NO-REBAR", "MPHI-EPS003"}));
    // Dropping confinement removes both CONF findings and brings in MPHI-POINT-LIMIT, which the
    // confined section did not get from the same 150-point curve. The two variants together cover
    // both moment-curvature codes.
    Project q = p;
    q.sections[0].params.set("confined", false);
    EXPECT_EQ(kode(periksa(q, false, uji::Khusus(), mesin)), (Kode{"LC-NONE-RUN", "MPHI-EPS003", "MPHI-POINT-LIMIT"}));
    EXPECT_EQ(kode(periksa(q, true, uji::Khusus(), mesin)), (Kode{"LC-NONE-RUN"}));
    std::vector<Temuan> tanpa_mphi;
    for (const auto& t : penuh)
        if (t.kode() != "MPHI-EPS003" && t.kode() != "MPHI-POINT-LIMIT") tanpa_mphi.push_back(t);
    // Comparing whole findings, not just codes, shows that the quick check keeps the text and
    // order of the remaining ones.
    EXPECT_EQ(cepat, tanpa_mphi);
}

// No service or engine is passed, so the default arguments are used here in place of the test
// doubles.
TEST(Periksa, TheProgramsOwnEngineRunsTheFullCheck) {
    const Project p = uji::sehat();
    EXPECT_EQ(periksa(p, true), std::vector<Temuan>{});
    EXPECT_EQ(periksa(p, false), std::vector<Temuan>{});
}

TEST(Periksa, CancellationOfTheDiagnosticsReachesTheCaller) {
    // This engine reports cancellation from the first time it is asked, so the full check has to
    // give up during its diagnostics. The exception must leave periksa and not be turned into a
    // finding.
    class Batal : public MphiKurva {
    public:
        bool batal() const override { return true; }
    };
    Project p = uji::sehat();
    p.sections[0] = uji::seksi("round_concrete", Map{{"diameter", 800.0}, {"cover", 75.0}});
    try {
        periksa(p, false, uji::Khusus(), Batal());
        FAIL() << "not cancelled";
    } catch (const Dibatalkan& e) {
        EXPECT_STREQ(e.what(), "Model check cancelled by the user.");
    }
    // The same engine does no harm in the quick check, which leaves out the diagnostics that react
    // to cancellation.
    EXPECT_NO_THROW(periksa(p, true, uji::Khusus(), Batal()));
}

TEST(Periksa, LrfdCombinationsThatFailLeaveTheAxialLoadsUnknown) {
    Project p = uji::sehat();
    p.options.mode = "lrfd";
    p.sections.push_back(uji::user_nonlinear(List{}));
    // The distributed load raises LRFD-DIST in LRFD mode and serves as the sign that later rules
    // still ran after the combinations failed.
    p.distributed_loads.push_back({});
    uji::Khusus khusus;
    // One combination without "axial" is enough to make the loads unknown, even though the first
    // one gives 100.
    khusus.kombinasi = [](const Project&) {
        return std::vector<Map>{Map{{"axial", 100.0}}, Map{{"V", 1.0}}};  // no "axial"
    };
    // The other rules still report; the section gets no one-thrust warning.
    EXPECT_EQ(kode(uji::cek(p, khusus)), (Kode{"LRFD-DIST"}));
    khusus.kombinasi = [](const Project&) -> std::vector<Map> { throw ZeroDivisionError("float division by zero"); };
    EXPECT_EQ(kode(uji::cek(p, khusus)), (Kode{"LRFD-DIST"}));
    // The program's own service is not built yet and counts as such a failure.
    EXPECT_EQ(kode(periksa(p, true, layanan_khusus(), uji::Mphi())), (Kode{"LRFD-DIST"}));
    // Now both axial loads can be read, the second from the text "250", and the one-thrust warning
    // that was absent above appears.
    khusus.kombinasi = [](const Project&) { return std::vector<Map>{Map{{"axial", 100.0}}, Map{{"axial", "250"}}}; };
    EXPECT_EQ(kode(uji::cek(p, khusus)), (Kode{"USERMPHI-ONE-THRUST", "LRFD-DIST"}));
}

TEST(Periksa, TheCheckLeavesTheProjectUnchanged) {
    Project p = uji::sehat();
    p.pile_head_loads[0].run_analysis = false;
    // A cover of 150 on a diameter of 300 uses up the whole radius. Such an extreme section, with
    // the two special analyses switched on, leads the check through more rules than a healthy
    // project would.
    p.sections.push_back(uji::seksi("round_concrete", Map{{"diameter", 300.0}, {"cover", 150.0}, {"bundle", "b4"}}));
    p.special.buckling_enabled = true;
    p.special.var_len_enabled = true;
    const std::string vorher = to_json(Value(to_dict(p)));
    const Project salinan = p;
    const auto a = uji::cek(p);
    // Without findings the comparisons below would prove little, since the rules might not have
    // done anything.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(to_json(Value(to_dict(p))), vorher);
    EXPECT_EQ(p, salinan);
    // A second run must give the same findings, so nothing may be carried over from the first.
    EXPECT_EQ(uji::cek(p), a);
}

TEST(Periksa, BlankProjectIsExemptOnlyFromThePileLengthRule) {
    // The new project's elastic section has no modulus yet, its soft clay no
    // strength, and its 5 m layer ends above the 10 m pile's tip.
    Project p = new_project::blank_project();
    const Kode harap = {"ELASTIC-PROPS", "SOIL-STRENGTH-ZERO", "PROFILE-ABOVE-TIP"};
    EXPECT_EQ(kode(periksa(p, true)), harap);
    EXPECT_EQ(kode(uji::cek(p)), harap);
    p.pile_total_length = 0.0;
    EXPECT_EQ(uji::dengan(uji::cek(p), "PILE-LENGTH-ZERO").size(), 0u);
    // Clearing the flag is the sole change between the two counts, so the exemption depends on
    // _blank and not on the project's contents.
    p._blank = false;
    EXPECT_EQ(uji::dengan(uji::cek(p), "PILE-LENGTH-ZERO").size(), 1u);
}

}  // namespace
}  // namespace kelvara::core::model_check
