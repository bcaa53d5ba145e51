// The diagnostics and the pre-run check on the program's own
// moment-curvature engine, with real reinforced-concrete sections.
#include <gtest/gtest.h>

#include <atomic>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/model_check/mphi_diagnostics.h"
#include "core/model_check/periksa.h"
#include "core/new_project/blank_project.h"
#include "core/section_services/axial_capacity.h"
#include "core/section_services/mphi_titik.h"
#include "core/sections/registry.h"

namespace kelvara::core::model_check {
namespace {

// The engine's own services, counting the curves it is asked for.
class Hitung : public LayananMphi {
public:
    mutable std::atomic<int> kurva{0};
    const LayananMphi& m = layanan_mphi();
    bool is_nonlinear_section(const Section& s) const override { return m.is_nonlinear_section(s); }
    std::shared_ptr<const ModelSerat> section_to_fiber(const Section& s, std::string_view u) const override {
        return m.section_to_fiber(s, u);
    }
    bool _ps_tanpa_kapasitas(const ModelSerat& f) const override { return m._ps_tanpa_kapasitas(f); }
    std::string _kunci_mphi(const Section& s, std::string_view u, double P, std::string_view n) const override {
        return m._kunci_mphi(s, u, P, n);
    }
    std::vector<TitikKurva> mphi_titik_beton(const Section& s, std::string_view u, double P,
                                             const ModelSerat& f) const override {
        ++kurva;
        return m.mphi_titik_beton(s, u, P, f);
    }
    std::optional<double> kapasitas_tekan_nominal(const Project& p) const override {
        return m.kapasitas_tekan_nominal(p);
    }
    bool batal() const override { return m.batal(); }
};

// A round SI section of the registry's defaults (914.4 mm, f'c 27.6 MPa);
// `bars` 0 leaves it unreinforced.
Section bulat(std::string nama, int bars, double diameter, Map extra = {}) {
    Section s;
    s.name = std::move(nama);
    s.type_key = "round_concrete";
    s.top = 0.0;
    s.bottom = 10.0;
    s.params = sections::default_params("round_concrete", "SI");
    s.params.set("num_bars", bars);
    s.params.set("diameter", diameter);
    for (const auto& [k, v] : extra) s.params.set(k, v);
    return s;
}

Project proyek(std::vector<Section> seksi, std::vector<double> axial) {
    Project p = new_project::blank_project();
    p.options.units = "SI";
    p.sections = std::move(seksi);
    p.pile_head_loads.clear();
    for (double P : axial) {
        PileHeadLoad lc;
        lc.v1 = 100.0;
        lc.axial = P;
        p.pile_head_loads.push_back(lc);
    }
    return p;
}

// The strain at the first point of largest |M| and the point count.
std::pair<double, std::int64_t> puncak(const Section& s, double P) {
    const auto k = section_services::mphi_titik_beton(s, "SI", P);
    std::size_t i = 0;
    for (std::size_t j = 1; j < k.pts.size(); ++j)
        if (std::fabs(k.pts[j].M) > std::fabs(k.pts[i].M)) i = j;
    return {k.pts.at(i).eps_comp, static_cast<std::int64_t>(k.pts.size())};
}

TEST(MphiEngine, TheFullCheckOfTheBlankProjectRuns) {
    const Project p = new_project::blank_project();
    EXPECT_EQ(periksa(p, false), periksa(p, true));
}

TEST(MphiEngine, AnUnreinforcedSectionPeaksEarlyAndReachesThePointLimit) {
    const Section polos = bulat("Plain", 0, 910.0);
    const Section bertulang = bulat("Reinforced", 12, 910.0);
    // The figures of the curves themselves: the plain section cracks and
    // never carries more; the reinforced one peaks beyond 0.003.
    const auto [e0, n0] = puncak(polos, 0.0);
    EXPECT_NEAR(e0, 0.0001125, 2e-5);
    EXPECT_EQ(n0, 150);
    const auto [e1, n1] = puncak(polos, 1000.0);
    EXPECT_GT(e1, 0.003);
    EXPECT_LT(n1, 150);
    for (double P : {0.0, 1000.0}) {
        const auto [e, n] = puncak(bertulang, P);
        EXPECT_GT(e, 0.003) << P;
        EXPECT_LT(n, 150) << P;
    }

    const Project p = proyek({bertulang, polos}, {1000.0, 0.0, 1000.0});
    const HasilDiagnostik d = _mphi_diagnostik(p);
    EXPECT_EQ(d.puncak_dini, (std::vector<PuncakDini>{{"Plain", e0}}));
    EXPECT_EQ(d.batas_titik, (std::vector<BatasTitik>{{"Plain", 0.0, 150}}));
    EXPECT_EQ(_mphi_puncak_dini(p), d.puncak_dini);

    // The full check turns them into its two warnings; the quick check builds no curve.
    std::vector<std::string> penuh, cepat;
    for (const auto& t : periksa(p, false)) penuh.push_back(t.kode());
    for (const auto& t : periksa(p, true)) cepat.push_back(t.kode());
    std::vector<std::string> tambah;
    for (const auto& k : penuh)
        if (std::find(cepat.begin(), cepat.end(), k) == cepat.end()) tambah.push_back(k);
    EXPECT_EQ(tambah, (std::vector<std::string>{"MPHI-EPS003", "MPHI-POINT-LIMIT"}));
}

TEST(MphiEngine, ThrustsOfTheLoadCasesAndThePointLimit) {
    // Unreinforced 910 mm: 150 points up to a thrust of 200 kN, fewer from
    // 300 kN; under tension the peak sits at a strain of 0.
    const Section polos = bulat("Plain", 0, 910.0);
    EXPECT_EQ(puncak(polos, 200.0).second, 150);
    EXPECT_LT(puncak(polos, 300.0).second, 150);
    const double e0 = puncak(polos, 0.0).first;
    EXPECT_LT(e0, puncak(polos, 100.0).first);

    // Thrusts 0, 100, 200, 300 (equal ones once, at most four; 400 is not examined).
    const HasilDiagnostik d = _mphi_diagnostik(proyek({polos}, {0.0, 100.0, 100.0, 200.0, 300.0, 400.0}));
    EXPECT_EQ(d.batas_titik,
              (std::vector<BatasTitik>{{"Plain", 0.0, 150}, {"Plain", 100.0, 150}, {"Plain", 200.0, 150}}));
    EXPECT_EQ(d.puncak_dini, (std::vector<PuncakDini>{{"Plain", e0}}));

    // Tension: a point-limit entry but no early peak at a strain of 0.
    const auto [e_tarik, n_tarik] = puncak(polos, -100.0);
    EXPECT_EQ(e_tarik, 0.0);
    EXPECT_EQ(n_tarik, 150);
    const HasilDiagnostik tarik = _mphi_diagnostik(proyek({polos}, {-100.0}));
    EXPECT_EQ(tarik.batas_titik, (std::vector<BatasTitik>{{"Plain", -100.0, 150}}));
    EXPECT_TRUE(tarik.puncak_dini.empty());

    // A confined section never reports the point limit.
    const Section terkekang = bulat("Confined", 0, 910.0, Map{{"confined", true}});
    ASSERT_EQ(puncak(terkekang, -100.0).second, 150);
    const HasilDiagnostik k = _mphi_diagnostik(proyek({terkekang}, {-100.0, 0.0}));
    EXPECT_TRUE(k.batas_titik.empty());
    EXPECT_EQ(k.puncak_dini, (std::vector<PuncakDini>{{"Confined", puncak(terkekang, 0.0).first}}));
}

TEST(MphiEngine, ACachedDiagnosticGivesTheSameFindingsWithoutACurve) {
    const Project p = proyek({bulat("Plain", 0, 911.0), bulat("Reinforced", 12, 911.0)}, {0.0, 500.0});
    Hitung pertama;
    const HasilDiagnostik a = _mphi_diagnostik(p, pertama);
    EXPECT_EQ(pertama.kurva.load(), 4);
    ASSERT_EQ(a.puncak_dini.size(), 1u);
    Hitung kedua;
    const HasilDiagnostik b = _mphi_diagnostik(p, kedua);
    EXPECT_EQ(kedua.kurva.load(), 0);
    EXPECT_EQ(b.puncak_dini, a.puncak_dini);
    EXPECT_EQ(b.batas_titik, a.batas_titik);
}

TEST(MphiEngine, SectionsWithoutACurveAreSkipped) {
    // Elastic and steel sections have no concrete fibre model; a prestress
    // that takes the whole compression capacity leaves no curve; a section
    // that cannot be built is passed over.
    Section elastis = new_project::blank_project().sections.at(0);
    Section pipa;
    pipa.name = "Pipe";
    pipa.type_key = "steel_pipe";
    pipa.params = sections::default_params("steel_pipe", "SI");
    Section ps;
    ps.name = "PS";
    ps.type_key = "round_ps";
    ps.params = sections::default_params("round_ps", "SI");
    ps.params.set("ps_force", 1e9);
    const Section rusak = bulat("Broken", 12, 0.0);
    Hitung h;
    const HasilDiagnostik d = _mphi_diagnostik(proyek({elastis, pipa, ps, rusak}, {}), h);
    EXPECT_EQ(h.kurva.load(), 0);
    EXPECT_TRUE(d.puncak_dini.empty());
    EXPECT_TRUE(d.batas_titik.empty());
}

TEST(MphiEngine, TheUsersCancelStopsTheFullCheck) {
    struct Batal {
        Batal() { BATAL.set(); }
        ~Batal() { BATAL.clear(); }
    };
    const Project p = proyek({bulat("Reinforced", 12, 912.0)}, {0.0});
    {
        const Batal batal;
        try {
            (void)periksa(p, false);
            ADD_FAILURE() << "not cancelled";
        } catch (const Dibatalkan& e) {
            EXPECT_STREQ(e.what(), "Model check cancelled by the user.");
        }
        EXPECT_NO_THROW((void)periksa(p, true));
    }
    EXPECT_NO_THROW((void)periksa(p, false));
}

TEST(MphiEngine, CompressionCapacityOfTheProject) {
    const Section s = bulat("Reinforced", 12, 910.0);
    const Project p = proyek({s}, {});
    const auto cap = _kapasitas_tekan(p);
    ASSERT_TRUE(cap);
    EXPECT_EQ(cap, section_services::kapasitas_tekan_nominal(p));
    EXPECT_GT(*cap, 0.85 * 27579.0 * 0.6);
    EXPECT_EQ(_kapasitas_tekan(proyek({new_project::blank_project().sections.at(0)}, {})), std::nullopt);
}

}  // namespace
}  // namespace kelvara::core::model_check
