#include "core/model_check/mphi_diagnostics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "core/base/errors.h"

namespace kelvara::core::model_check {

void PrintTo(const PuncakDini& r, std::ostream* os) { *os << "('" << r.nama << "', " << r.e << ")"; }
void PrintTo(const BatasTitik& r, std::ostream* os) { *os << "('" << r.nama << "', " << r.P << ", " << r.n << ")"; }

namespace {

// A stand-in for the moment-curvature engine. Sections are told apart by
// name; `kurva` gives the points of a section's curve at a thrust.
class Palsu : public LayananMphi {
public:
    struct Fibre : ModelSerat {
        explicit Fibre(std::string n) : nama(std::move(n)) {}
        std::string nama;
    };
    using Kurva = std::function<std::vector<TitikKurva>(const std::string& nama, double P)>;

    Kurva kurva = [](const std::string&, double) { return std::vector<TitikKurva>{}; };
    std::set<std::string> linear, tanpa_fibre, gagal_fibre, ps_tanpa_kapasitas, kunci_gagal;
    std::string awalan_kunci = "palsu";
    bool batal_ = false;
    std::function<std::optional<double>(const Project&)> kapasitas = [](const Project&) { return std::nullopt; };

    mutable std::atomic<int> dibangun{0};
    mutable std::atomic<int> fibre_dibangun{0};
    mutable std::mutex mu;
    mutable std::vector<std::pair<std::string, double>> kurva_dihitung;

    bool is_nonlinear_section(const Section& s) const override { return !linear.contains(s.name); }
    std::shared_ptr<const ModelSerat> section_to_fiber(const Section& s, std::string_view) const override {
        ++fibre_dibangun;
        if (gagal_fibre.contains(s.name)) throw SectionError("Section '" + s.name + "' cannot be computed");
        if (tanpa_fibre.contains(s.name)) return nullptr;
        return std::make_shared<Fibre>(s.name);
    }
    bool _ps_tanpa_kapasitas(const ModelSerat& fib) const override {
        return ps_tanpa_kapasitas.contains(static_cast<const Fibre&>(fib).nama);
    }
    std::string _kunci_mphi(const Section& s, std::string_view units, double P,
                            std::string_view nslices) const override {
        if (kunci_gagal.contains(s.name)) throw ValueError("could not convert");
        return awalan_kunci + "|" + s.name + "|" + std::string(units) + "|" + std::to_string(P) + "|" +
               std::string(nslices);
    }
    std::vector<TitikKurva> mphi_titik_beton(const Section& s, std::string_view, double P,
                                             const ModelSerat& fib) const override {
        EXPECT_EQ(static_cast<const Fibre&>(fib).nama, s.name);
        ++dibangun;
        {
            const std::lock_guard lock(mu);
            kurva_dihitung.emplace_back(s.name, P);
        }
        return kurva(s.name, P);
    }
    std::optional<double> kapasitas_tekan_nominal(const Project& p) const override { return kapasitas(p); }
    bool batal() const override { return batal_; }
};

// A curve of n points whose largest moment sits at point `puncak` with
// concrete strain e there.
std::vector<TitikKurva> kurva(std::int64_t n, double e, std::int64_t puncak = 0) {
    std::vector<TitikKurva> out;
    for (std::int64_t i = 0; i < n; ++i) out.push_back({i == puncak ? 100.0 : 1.0, i == puncak ? e : 0.01});
    return out;
}

Section seksi(std::string nama, Map params = {}) {
    Section s;
    s.name = std::move(nama);
    s.type_key = "round_concrete";
    s.params = std::move(params);
    return s;
}

Project proyek(std::vector<Section> sections, std::vector<double> axials = {}) {
    Project p;
    p.sections = std::move(sections);
    for (double a : axials) {
        PileHeadLoad lc;
        lc.axial = a;
        p.pile_head_loads.push_back(lc);
    }
    return p;
}

// Every test keys its curves apart from the other tests', as the cache is
// shared by the whole process.
std::string awalan() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

TEST(MphiDiagnostik, WithoutNonlinearSectionsNothingIsBuilt) {
    Palsu L;
    L.linear = {"A", "B"};
    EXPECT_EQ(_mphi_diagnostik(proyek({seksi("A"), seksi("B")}), L), HasilDiagnostik{});
    EXPECT_EQ(L.fibre_dibangun, 0);
    EXPECT_TRUE(_sections_beton_nonlinear(proyek({seksi("A"), seksi("B")}), L).empty());
}

TEST(MphiDiagnostik, NonlinearSectionsInOrder) {
    Palsu L;
    L.linear = {"B"};
    const Project p = proyek({seksi("A"), seksi("B"), seksi("C")});
    const auto s = _sections_beton_nonlinear(p, L);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], &p.sections[0]);
    EXPECT_EQ(s[1], &p.sections[2]);
}

TEST(MphiDiagnostik, ThrustsOfTheLoadCases) {
    struct Case {
        std::vector<double> axials;
        std::vector<double> thrusts;
    };
    const Case cases[] = {
        {{}, {0.0}},
        {{0, 100, 100, 200, 300, 400}, {0, 100, 200, 300}},
        {{-0.0, 0.0, 50}, {-0.0, 50}},
        {{300, 100, 300}, {300, 100}},
    };
    int i = 0;
    for (const Case& c : cases) {
        Palsu L;
        L.awalan_kunci = awalan() + std::to_string(i++);
        (void)_mphi_diagnostik(proyek({seksi("A")}, c.axials), L);
        std::vector<double> got;
        for (const auto& [nama, P] : L.kurva_dihitung) got.push_back(P);
        EXPECT_EQ(got, c.thrusts);
    }
}

TEST(MphiDiagnostik, PointLimitAndEarlyPeaks) {
    Palsu L;
    L.awalan_kunci = awalan();
    L.kurva = [](const std::string& nama, double P) -> std::vector<TitikKurva> {
        if (nama == "limit") return kurva(P == 0.0 ? 150 : 149, 0.004);
        if (nama == "confined") return kurva(200, 0.004);
        if (nama == "early") return kurva(10, P == 0.0 ? 0.0029 : 0.0025);
        if (nama == "at 0.003") return kurva(10, 0.003);
        if (nama == "zero strain") return kurva(10, 0.0);
        if (nama == "tie") {  // the first of two equal largest moments counts
            auto k = kurva(10, 0.002, 3);
            k[7] = {-100.0, 0.001};
            return k;
        }
        if (nama == "no strain") return {{5.0, std::nullopt}};
        return {};
    };
    const Project p = proyek({seksi("limit"), seksi("confined", Map{{"confined", true}}), seksi("early"),
                              seksi("at 0.003"), seksi("zero strain"), seksi("tie"), seksi("empty"),
                              seksi("no strain")},
                             {0.0, 500.0});
    const HasilDiagnostik h = _mphi_diagnostik(p, L);
    EXPECT_EQ(h.batas_titik, (std::vector<BatasTitik>{{"limit", 0.0, 150}}));
    EXPECT_EQ(h.puncak_dini, (std::vector<PuncakDini>{{"early", 0.0025}, {"tie", 0.002}}));
    EXPECT_EQ(_mphi_puncak_dini(p, L), h.puncak_dini);
}

TEST(MphiDiagnostik, UnnamedSectionsShowAsQuestionMark) {
    Palsu L;
    L.awalan_kunci = awalan();
    L.kurva = [](const std::string&, double) { return kurva(150, 0.002); };
    const auto h = _mphi_diagnostik(proyek({seksi("")}), L);
    EXPECT_EQ(h.batas_titik, (std::vector<BatasTitik>{{"?", 0.0, 150}}));
    EXPECT_EQ(h.puncak_dini, (std::vector<PuncakDini>{{"?", 0.002}}));
}

TEST(MphiDiagnostik, SectionsWithoutACurveOrThatFailAreSkipped) {
    Palsu L;
    L.awalan_kunci = awalan();
    L.tanpa_fibre = {"steel"};
    L.gagal_fibre = {"broken"};
    L.ps_tanpa_kapasitas = {"ps"};
    L.kurva = [](const std::string& nama, double P) -> std::vector<TitikKurva> {
        if (nama == "fails later" && P > 0.0) throw ValueError("no convergence");
        return kurva(160, 0.002);
    };
    const HasilDiagnostik h = _mphi_diagnostik(
        proyek({seksi("steel"), seksi("broken"), seksi("ps"), seksi("fails later"), seksi("good")}, {0.0, 10.0}), L);
    // The failing section keeps its entry of the first thrust and gets no early peak.
    EXPECT_EQ(h.batas_titik,
              (std::vector<BatasTitik>{{"fails later", 0.0, 160}, {"good", 0.0, 160}, {"good", 10.0, 160}}));
    EXPECT_EQ(h.puncak_dini, (std::vector<PuncakDini>{{"good", 0.002}}));
    for (const auto& [nama, P] : L.kurva_dihitung) EXPECT_NE(nama, "ps");
}

TEST(MphiDiagnostik, CancellationBeforeTheFirstCurve) {
    Palsu L;
    L.awalan_kunci = awalan();
    L.batal_ = true;
    L.tanpa_fibre = {"steel"};
    L.ps_tanpa_kapasitas = {"ps"};
    try {
        (void)_mphi_diagnostik(proyek({seksi("steel"), seksi("ps"), seksi("A")}), L);
        FAIL() << "no cancellation";
    } catch (const Dibatalkan& e) {
        EXPECT_STREQ(e.what(), "Model check cancelled by the user.");
    }
    EXPECT_EQ(L.fibre_dibangun, 3);
    EXPECT_EQ(L.dibangun, 0);
}

TEST(MphiDiagnostik, CancellationInsideTheEnginePassesAndKeepsNothing) {
    Palsu L;
    L.awalan_kunci = awalan();
    bool batal = true;
    L.kurva = [&](const std::string&, double) -> std::vector<TitikKurva> {
        if (batal) throw Dibatalkan("Cancelled.");
        return kurva(5, 0.001);
    };
    const Project p = proyek({seksi("A")});
    EXPECT_THROW((void)_mphi_diagnostik(p, L), Dibatalkan);
    batal = false;
    EXPECT_EQ(_mphi_diagnostik(p, L).puncak_dini, (std::vector<PuncakDini>{{"A", 0.001}}));
    EXPECT_EQ(L.dibangun, 2);  // the cancelled curve was not cached
}

TEST(MphiDiagSatu, CachedByContentKey) {
    Palsu L;
    L.awalan_kunci = awalan();
    L.kurva = [](const std::string&, double P) { return kurva(P == 0.0 ? 3 : 4, 0.002); };
    const Section a = seksi("A");
    const Palsu::Fibre fib{"A"};
    EXPECT_EQ(_mphi_diag_satu(a, "SI", fib, 0.0, L), (PasanganDiagnostik{3, 0.002}));
    EXPECT_EQ(_mphi_diag_satu(a, "SI", fib, 0.0, L), (PasanganDiagnostik{3, 0.002}));
    EXPECT_EQ(L.dibangun, 1);
    EXPECT_EQ(_mphi_diag_satu(a, "SI", fib, 5.0, L), (PasanganDiagnostik{4, 0.002}));
    EXPECT_EQ(L.dibangun, 2);
    L.kurva = [](const std::string&, double) { return std::vector<TitikKurva>{}; };
    EXPECT_EQ(_mphi_diag_satu(a, "US", fib, 0.0, L), (PasanganDiagnostik{0, std::nullopt}));
}

TEST(MphiDiagSatu, WithoutAKeyTheCurveIsComputedEveryTime) {
    Palsu L;
    L.kunci_gagal = {"A"};
    L.kurva = [](const std::string&, double) { return kurva(3, 0.002); };
    const Palsu::Fibre fib{"A"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(_mphi_diag_satu(seksi("A"), "SI", fib, 0.0, L), (PasanganDiagnostik{3, 0.002}));
    EXPECT_EQ(L.dibangun, 3);
}

TEST(MphiDiagSatu, LeastRecentlyUsedLeaveFirst) {
    Palsu L;
    L.awalan_kunci = awalan();
    L.kurva = [](const std::string&, double P) { return kurva(static_cast<std::int64_t>(P) + 1, 0.002); };
    const Section a = seksi("A");
    const Palsu::Fibre fib{"A"};
    auto lihat = [&](double P) {
        const int sebelum = L.dibangun;
        (void)_mphi_diag_satu(a, "SI", fib, P, L);
        return L.dibangun - sebelum;  // 1 when the curve was built, 0 for a hit
    };
    for (int i = 0; i < 512; ++i) ASSERT_EQ(lihat(i), 1);
    EXPECT_EQ(lihat(0), 0);    // now the most recently used
    EXPECT_EQ(lihat(512), 1);  // the 513th curve pushes out the oldest, 1
    EXPECT_EQ(lihat(0), 0);
    EXPECT_EQ(lihat(1), 1);
    // After 513 distinct curves the first stored one is gone.
    L.awalan_kunci = awalan() + "-fresh";
    for (int i = 0; i < 513; ++i) ASSERT_EQ(lihat(i), 1);
    EXPECT_EQ(lihat(0), 1);
}

TEST(MphiDiagSatu, SharedByThreads) {
    Palsu L;
    L.awalan_kunci = awalan();
    L.kurva = [](const std::string&, double P) { return kurva(static_cast<std::int64_t>(P) + 1, 0.001); };
    const Section a = seksi("A");
    const Palsu::Fibre fib{"A"};
    std::atomic<int> salah{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                const double P = (i * 7 + t) % 700;
                if (_mphi_diag_satu(a, "SI", fib, P, L) != PasanganDiagnostik{static_cast<std::int64_t>(P) + 1, 0.001})
                    ++salah;
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(salah, 0);
}

TEST(KapasitasTekan, ValueNoneOrFailure) {
    Palsu L;
    const Project p = proyek({seksi("A")});
    EXPECT_EQ(_kapasitas_tekan(p, L), std::nullopt);
    L.kapasitas = [](const Project&) { return std::optional<double>(1234.5); };
    EXPECT_EQ(_kapasitas_tekan(p, L), 1234.5);
    L.kapasitas = [](const Project&) -> std::optional<double> { throw SectionError("bad section"); };
    EXPECT_EQ(_kapasitas_tekan(p, L), std::nullopt);
    L.kapasitas = [](const Project&) -> std::optional<double> { throw TypeError("bad value"); };
    EXPECT_EQ(_kapasitas_tekan(p, L), std::nullopt);
}

}  // namespace
}  // namespace kelvara::core::model_check
