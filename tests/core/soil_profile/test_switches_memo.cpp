/*
 * Checks the settings switches and the memo stores whose contents depend on them. The switch
 * states form a fingerprint, a project's content and that fingerprint select a shared
 * equivalent-depth map, and a scoped guard installs such a map on the calling thread, where
 * lookups find it. Further tests cover the keys and table marks used in those maps, the one-entry
 * stress memo, the store of API coefficients, and all of them under several threads. The stores
 * outlive a single test, so tests use inputs of their own or compare sizes and counts before and
 * after. Taking a fingerprint freezes the switches, so later changes go through scoped overrides.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <initializer_list>
#include <set>
#include <thread>

#include "core/base/cache_registry.h"
#include "core/base/errors.h"
#include "core/base/settings.h"
#include "core/pycurves/sand_api.h"
#include "core/soil_physics/loading.h"
#include "core/soil_physics/pu_switches.h"
#include "core/soil_profile/iso_context.h"
#include "core/soil_profile/memo_stores.h"
#include "core/soil_profile/stress.h"
#include "core/soil_profile/switches.h"
#include "table_fixtures.h"

namespace kelvara::core::soil_profile {
namespace {

using testkit::mat;
using pycurves::api_c_memo;
using pycurves::api_c_memo_size;
using soil_physics::PSF_PSI;
using testkit::layers_from;

// Pins the defaults with exact equality, the reals included, so a changed default has to be
// changed here as well. The values are read with peek() and nothing is written.
TEST(Switches, ValuesAtLoad) {
    EXPECT_TRUE(SPLIT_LAYER_AT_MATERIAL.peek());
    EXPECT_TRUE(NODE_FILE_BOUNDARY.peek());
    EXPECT_FALSE(EQ_STATIC_FOR_CYCLIC.peek());
    EXPECT_FALSE(CYCLIC_NOT_ABOVE_STATIC.peek());
    EXPECT_FALSE(MASSIVE_EI_SECTION_TOP.peek());
    EXPECT_FALSE(KMAT_COLD_START.peek());
    EXPECT_FALSE(PUSHOVER_COLD_START.peek());
    EXPECT_EQ(PHI_SEED.peek(), 1e-12);
    EXPECT_EQ(MIN_DEPTH_Z0.peek(), 1e-09);
    EXPECT_EQ(PSF_PSI.peek(), 1.0 / 144.0);
    EXPECT_EQ(PUSHOVER_INITIAL_ES.peek(), 50000.0);
    EXPECT_EQ(D8_QUADRATURE_N.peek(), 100);
    EXPECT_EQ(EQ_N_MIN.peek(), 1000);
    for (const auto* n : {&NSTEP_MPHI, &NSTEP_MPHI_SOILMOVE, &NSTEP_MCAP, &NSTEP_MPHI_SMOOTH, &NSTEP_MPHI_SOFT})
        EXPECT_EQ(n->peek(), 1) << n->name();
    EXPECT_EQ(rock_strength_key("massive_rock"), "sci");
    // A rock type without a strength key gives an empty result, not an error.
    EXPECT_FALSE(rock_strength_key("strong_rock"));
    EXPECT_EQ(VARLEN_CONDITIONS[2].second_field, "var_len_rot_stiffness");
}

TEST(Switches, EachIsRegisteredUnderItsOwnName) {
    std::set<std::string> names;
    for (const settings::SwitchBase* s : settings::registered()) names.insert(s->name());
    for (const settings::SwitchBase* s : std::initializer_list<const settings::SwitchBase*>{
             &US_FILE_BOTTOMS, &R11_STOP_RUN, &EQ_MEMO_VARLEN, &MIDPOINT_SHIFT, &ACI_SHEAR_PHI, &D8_QUADRATURE_N,
             &NSTEP_MPHI_SOFT})
        EXPECT_TRUE(names.count(s->name())) << s->name();
    // The registered name, not the C++ identifier, is what the fingerprint prints, so renaming the
    // variable must leave this string alone.
    EXPECT_EQ(R11_STOP_RUN.name(), "_R11_HENTI_RUN");
    EXPECT_EQ(MIDPOINT_SHIFT.name(), "MIDPOINT_GESER");
}

TEST(Switches, FingerprintFreezesAndLaterWritesAreRefused) {
    // An earlier test may already have taken a fingerprint and frozen the switches. Without the
    // thaw the first set() below would then be refused.
    settings::ScopedThaw thaw;
    F1_ACTUAL_GRID.set(false);  // before the first computation: accepted
    // This call does the freezing. Each switch appears as name=value; with a bool written as 0 or
    // 1, which is why the search below includes the closing semicolon.
    const std::string fingerprint = switches_fingerprint();
    EXPECT_NE(fingerprint.find("_F1_GRID_AKTUAL=0;"), std::string::npos);
    EXPECT_TRUE(settings::frozen());
    EXPECT_THROW(F1_ACTUAL_GRID.set(true), RuntimeError);
    EXPECT_THROW(EQ_N_MIN.set(999), RuntimeError);
    EXPECT_NO_THROW(EQ_N_MIN.set(1000));  // the value it holds
    // The refused writes must leave no trace: the text is the same as before them.
    EXPECT_EQ(switches_fingerprint(), fingerprint);
}

TEST(Switches, OverrideIsScopedAndShowsInTheFingerprint) {
    // Each block below holds one override and drops it at its closing brace. Comparing with this
    // text again afterwards shows that the old value came back.
    const std::string initial = switches_fingerprint();
    {
        settings::ScopedOverride a(BOUNDARY_EXACT_AVERAGE, false);
        EXPECT_FALSE(BOUNDARY_EXACT_AVERAGE.get());
        EXPECT_NE(switches_fingerprint(), initial);
    }
    EXPECT_TRUE(BOUNDARY_EXACT_AVERAGE.get());
    {
        // The two values differ by 1e-12, so a fingerprint that printed reals with a fixed handful
        // of decimals would miss the change.
        settings::ScopedOverride b(PHI_SEED, 2e-12);
        EXPECT_NE(switches_fingerprint(), initial);
    }
    {
        settings::ScopedOverride c(EQ_N_MIN, std::int64_t{999});
        EXPECT_NE(switches_fingerprint(), initial);
    }
    EXPECT_EQ(switches_fingerprint(), initial);
    {
        settings::ScopedOverride older(soil_physics::PY_2026, false);
        EXPECT_NE(switches_fingerprint(), initial);
    }
    EXPECT_EQ(switches_fingerprint(), initial);
}

TEST(Switches, TheLawsPuSwitchesKeepTheirNamesAndShowInTheFingerprint) {
    // They live with the laws, yet the shared equivalent-depth memo tells
    // their states apart, and files and the environment name them by the
    // names they hold.
    const std::string initial = switches_fingerprint();
    EXPECT_EQ(soil_physics::API_PU_FAST.name(), "_API_PU_CEPAT");
    {
        settings::ScopedOverride fast(soil_physics::API_PU_FAST, false);
        EXPECT_NE(switches_fingerprint(), initial);
    }
    const struct {
        settings::Switch<double>* sw;
        const char* name;
    } reals[] = {{&soil_physics::PSF_KPA, "_PSF_KPA"}, {&soil_physics::PSF_PSI, "_PSF_PSI"}};
    for (const auto& r : reals) {
        EXPECT_EQ(r.sw->name(), r.name);
        // Moves the value by one representable step towards 1.0, the smallest change a double can
        // show. The fingerprint must therefore carry reals at full precision. The override ends
        // with each turn of the loop, so the second switch is tested with the first one restored.
        settings::ScopedOverride nudged(*r.sw, std::nextafter(r.sw->get(), 1.0));
        EXPECT_NE(switches_fingerprint(), initial) << r.name;
    }
    EXPECT_EQ(switches_fingerprint(), initial);
}

// The head height serves as the label of a project: tests that need a map of their own pass a
// height the others do not use, and equal heights give equal content in separate objects.
Project switches_memo_make_project(double head) {
    Project p;
    p.pile_head_above_ground = head;
    Section s;
    s.params = Map{{"diameter", 600}};
    p.sections.push_back(s);
    return p;
}

TEST(EqGlobal, OneMapPerContentAtMostEight) {
    const EqMapPtr a = soil_profile::detail::global_eq_map(switches_memo_make_project(0.125));
    // A second project object with equal content finds the same map, so the lookup goes by content
    // and not by address.
    EXPECT_EQ(soil_profile::detail::global_eq_map(switches_memo_make_project(0.125)), a);
    Project us = switches_memo_make_project(0.125);
    us.options.units = "US";
    EXPECT_NE(soil_profile::detail::global_eq_map(us), a);
    Project other = switches_memo_make_project(0.125);
    // A change deep inside a section's parameters, 600 to 601, must count as different content
    // too.
    other.sections[0].params.set("diameter", 601);
    EXPECT_NE(soil_profile::detail::global_eq_map(other), a);

    bool empty_once = false;
    // A new project arriving at a full store of eight empties it and is then stored alone.
    // Seventeen turns are enough from any start: from empty, turns 1 to 8 fill it, turn 9 drops it
    // to 1, turns 10 to 16 refill it and turn 17 drops it again.
    for (int i = 0; i < 17; ++i) {
        const std::size_t prior = eq_global_size();
        soil_profile::detail::global_eq_map(switches_memo_make_project(1000.0 + i));
        const std::size_t size_after = eq_global_size();
        if (prior >= 8) {
            EXPECT_EQ(size_after, 1u);
            empty_once = true;
        } else {
            EXPECT_EQ(size_after, prior + 1);
        }
    }
    EXPECT_TRUE(empty_once);
}

TEST(EqGlobal, SwitchChangeGivesAFreshMap) {
    const EqMapPtr a = soil_profile::detail::global_eq_map(switches_memo_make_project(7.0));
    a->store_entry("x", 1.0);
    settings::ScopedOverride off(F1_ACTUAL_B, false);
    // Holding a keeps its address in use, so a different pointer here proves a different map. The
    // entry stored under the old switch state must not be visible under the new one.
    const EqMapPtr b = soil_profile::detail::global_eq_map(switches_memo_make_project(7.0));
    EXPECT_NE(b, a);
    EXPECT_EQ(b->size(), 0u);
}

TEST(EqGlobal, OverfullMapIsEmptiedWhenHandedOut) {
    const EqMapPtr a = soil_profile::detail::global_eq_map(switches_memo_make_project(8.0));
    // Stores 20001 entries. They are dropped at the next hand-out and not while storing, and the
    // map object stays the same, so whoever already holds it sees it emptied as well.
    for (int i = 0; i <= 20000; ++i) a->store_entry(std::to_string(i), 1.0 * i);
    EXPECT_EQ(soil_profile::detail::global_eq_map(switches_memo_make_project(8.0)), a);
    EXPECT_EQ(a->size(), 0u);
    a->store_entry("y", 2.0);
    EXPECT_EQ(soil_profile::detail::global_eq_map(switches_memo_make_project(8.0))->size(), 1u);
}

TEST(EqMemo, InstalledPerThreadAndRestored) {
    EXPECT_FALSE(eq_memo().mapping);
    int computed_count = 0;
    auto compute = [&]() -> std::optional<double> {
        ++computed_count;
        return std::nullopt;
    };
    // The counter tells a memo hit from a computation, since the absent result looks the same
    // either way.
    EXPECT_EQ(eq_memo_compute("k", compute), std::nullopt);
    EXPECT_EQ(eq_memo_compute("k", compute), std::nullopt);
    EXPECT_EQ(computed_count, 2);  // no map: no memo

    auto mapping = std::make_shared<EqMap>();
    {
        ScopedEqMap install_guard(mapping);
        EXPECT_EQ(eq_memo().mapping, mapping);
        // The installed map belongs to one thread. A worker thread starts with none and has to
        // install the map itself.
        std::thread([&] { EXPECT_FALSE(eq_memo().mapping); }).join();
        EXPECT_EQ(eq_memo_compute("k", compute), std::nullopt);
        EXPECT_EQ(eq_memo_compute("k", compute), std::nullopt);
        EXPECT_EQ(computed_count, 3);  // an absent depth is stored too
        EXPECT_EQ(eq_memo_compute("d", [] { return std::optional<double>(2.5); }), 2.5);
        // A computation that throws stores nothing, so the key stays free and a later call
        // computes again.
        EXPECT_THROW(eq_memo_compute("e", []() -> std::optional<double> { throw ValueError("x"); }), ValueError);
        EXPECT_FALSE(mapping->search("e"));
        {
            // Installing a null map switches the memo off for the inner scope, and leaving that
            // scope brings back the outer map.
            ScopedEqMap in_set(nullptr);
            EXPECT_FALSE(eq_memo().mapping);
        }
        EXPECT_EQ(eq_memo().mapping, mapping);
    }
    EXPECT_FALSE(eq_memo().mapping);
    // The guard must also restore when an exception unwinds the stack. Otherwise the map of a
    // failed build would serve whatever the thread computes next.
    try {
        ScopedEqMap install_guard(mapping);
        throw ValueError("build failed");
    } catch (const ValueError&) {
    }
    EXPECT_FALSE(eq_memo().mapping);
}

TEST(EqMemo, ModelBuildInstallsTheProjectMapOnlyWhenNoneIs) {
    const Project p = switches_memo_make_project(3.5);
    {
        ProjectEqMap build(p);
        EXPECT_EQ(eq_memo().mapping, soil_profile::detail::global_eq_map(p));
    }
    EXPECT_FALSE(eq_memo().mapping);
    try {
        ProjectEqMap build(p);
        throw ValueError("build failed");
    } catch (const ValueError&) {
    }
    EXPECT_FALSE(eq_memo().mapping);

    auto outer = std::make_shared<EqMap>();
    {
        // A map installed by an enclosing sweep wins: the build inside it keeps using that map
        // instead of replacing it with the project's shared one.
        ScopedEqMap sweep(outer);
        ProjectEqMap build(p);
        EXPECT_EQ(eq_memo().mapping, outer);
    }
    {
        ProjectEqMap sweep(p, false);  // a sweep with its switch off installs nothing
        EXPECT_FALSE(eq_memo().mapping);
    }
    settings::ScopedOverride off(EQ_MEMO_GLOBAL, false);
    ProjectEqMap build(p);
    // With the global store switched off the build still gets a map, but a private one. The check
    // for null comes first because a null pointer would also pass the inequality below.
    ASSERT_TRUE(eq_memo().mapping);
    EXPECT_NE(eq_memo().mapping, soil_profile::detail::global_eq_map(p));
}

TEST(EqMemo, KeysTellEveryArgumentApart) {
    auto m = mat("sand_reese", {{"phi", 30}}, 18.0, 20.0);
    const SoilLayers t = layers_from({{5.0, m}});
    const std::string k = eq_depth_key(m.get(), 0.5, 10.0, 9.81, 2.0, "static", &t, "SI");
    EXPECT_EQ(eq_depth_key(m.get(), 0.5, 10.0, 9.81, 2.0, "static", &t, "SI"), k);
    // Each variant changes one argument. The first uses the next double above 0.5, so numbers must
    // enter the key exactly, and the fifth holds phi as the real 30.0 where m holds the integer
    // 30.
    std::set<std::string> other{
        eq_depth_key(m.get(), 0.5000000000000001, 10.0, 9.81, 2.0, "static", &t, "SI"),
        eq_depth_key(m.get(), 0.5, 10.0, 9.81, std::nullopt, "static", &t, "SI"),
        eq_depth_key(m.get(), 0.5, 10.0, 9.81, 2.0, "cyclic", &t, "SI"),
        eq_depth_key(m.get(), 0.5, 10.0, 9.81, 2.0, "static", nullptr, "SI"),
        eq_depth_key(mat("sand_reese", {{"phi", 30.0}}, 18.0, 20.0).get(), 0.5, 10.0, 9.81, 2.0, "static", &t, "SI"),
        eq_depth_key(nullptr, 0.5, 10.0, 9.81, 2.0, "static", &t, "SI"),
    };
    // Six distinct strings show that the variants differ from one another; the line after shows
    // that none equals the original key.
    EXPECT_EQ(other.size(), 6u);
    EXPECT_FALSE(other.count(k));
    // The table's ISO memo never enters the key.
    t.iso_memo()->store_entry("x", Map{});
    EXPECT_EQ(eq_depth_key(m.get(), 0.5, 10.0, 9.81, 2.0, "static", &t, "SI"), k);
}

TEST(EqMemo, ATableMarkNamesOneTableOnlyAndIsNeverHandedOutAgain) {
    EqMap m;
    const std::int64_t a = m.table_mark("table a");
    EXPECT_EQ(m.table_mark("table a"), a);
    const std::int64_t b = m.table_mark("table b");
    EXPECT_NE(b, a);
    // Emptied while a thread may still hold a and b: other bytes, or the
    // same bytes again, get a mark of their own.
    m.clear_entries();
    // If numbering restarted after the clearing, a thread still using a could store a depth of the
    // old table under a key that another table now produces.
    std::set<std::int64_t> after{m.table_mark("table c"), m.table_mark("table a")};
    EXPECT_EQ(after.size(), 2u);
    EXPECT_FALSE(after.count(a) || after.count(b));
}

TEST(EqMemo, AMarkedTableStandsForItsRowsOnlyInItsMap) {
    auto m = mat("sand_reese", {{"phi", 30}}, 18.0, 20.0);
    const SoilLayers t = layers_from({{5.0, m}, {9.0, m}});
    const SoilLayers u = layers_from({{5.0, m}, {9.5, m}});
    auto key = [&](const SoilLayers* table) { return eq_depth_key(m.get(), 0.5, 10.0, 9.81, 2.0, "static", table, "SI"); };
    const std::string whole = key(&t);
    auto mapping = std::make_shared<EqMap>();
    ScopedEqMap install_guard(mapping);
    std::string marked;
    {
        ScopedTableMark mark(t);
        marked = key(&t);
        // The mark stands in the key for the table's row data, which makes the key shorter. It has
        // meaning just inside the map that issued it, so the map must be installed before the mark
        // is made.
        EXPECT_LT(marked.size(), whole.size());
        EXPECT_EQ(key(&u), eq_depth_key(m.get(), 0.5, 10.0, 9.81, 2.0, "static", &u, "SI"));
        {
            ScopedTableMark inner(u);
            EXPECT_NE(key(&u), marked);
            EXPECT_EQ(key(&t), whole);  // the inner mark is u's
        }
        EXPECT_EQ(key(&t), marked);
        {
            ScopedEqMap other(std::make_shared<EqMap>());
            EXPECT_EQ(key(&t), whole);  // the mark belongs to the first map
        }
    }
    EXPECT_EQ(key(&t), whole);
    ScopedTableMark again(t);
    // The same rows in the same map get the same mark again, so entries stored during the first
    // scope are still found.
    EXPECT_EQ(key(&t), marked);
}

// Takes the stress at the top of each row; the bottom of the last row is not included. For rows
// ending at 2 and 6 with weights 18 and 20 in the first and water at 1, the depths are 0 and 2 and
// the stresses 0 and 18 * 1 + (20 - 9.81) * 1 = 28.19.
SvBreakpoints sv_points(const SoilLayers& t, std::optional<double> wt) {
    SvBreakpoints b;
    for (const auto& r : t) {
        b.z_bs.push_back(r.z_top);
        b.sv_bs.push_back(sigma_v_eff_at(t, r.z_top, wt, 9.81));
    }
    return b;
}

TEST(SvMemo, OneEntryReplacedOnEveryNewKey) {
    const SoilLayers a = layers_from({{2.0, mat("sand_reese", {}, 18, 20)}, {6.0, mat("soft_clay", {}, 16, 17)}});
    const SoilLayers b = layers_from({{3.0, mat("sand_reese", {}, 18, 20)}});
    int n = 0;
    auto fetch = [&](const SoilLayers& t) {
        return sv_memo(sv_key(t, 1.0, 9.81, 2000.0), [&] {
            ++n;
            return sv_points(t, 1.0);
        });
    };
    SvProfile p1 = fetch(a);
    SvProfile p2 = fetch(a);
    EXPECT_EQ(p1, p2);
    // Counts from here instead of from 1, because an earlier test may have left this very key in
    // the store.
    const int initial = n;
    // With room for one entry, b, a, b are three misses in a row, although both tables were seen
    // before.
    fetch(b);
    fetch(a);
    fetch(b);
    EXPECT_EQ(n, initial + 3);
    EXPECT_EQ(p1->z_bs, sv_points(a, 1.0).z_bs);  // a handed-out profile survives its replacement

    // Equal unit weights give equal keys; a row without material does not.
    const SoilLayers c = layers_from({{2.0, mat("api_sand", {}, 18, 20)}, {6.0, mat("loess", {}, 16, 17)}});
    // The key reads unit weights and depths, not the soil model, so tables of different laws share
    // a profile when their stresses agree.
    EXPECT_EQ(sv_key(a, 1.0, 9.81, 2000.0), sv_key(c, 1.0, 9.81, 2000.0));
    const SoilLayers d = layers_from({{2.0, nullptr}, {6.0, mat("loess", {}, 16, 17)}});
    EXPECT_NE(sv_key(a, 1.0, 9.81, 2000.0), sv_key(d, 1.0, 9.81, 2000.0));
    EXPECT_NE(sv_key(a, 1.0, 9.81, 2000.0), sv_key(a, std::nullopt, 9.81, 2000.0));
    EXPECT_NE(sv_key(a, 1.0, 9.81, 2000.0), sv_key(a, 1.0, 9.81, 100.0));
}

// Compares bit patterns, so a NaN equals the same NaN while 0.0 and -0.0 differ, the reverse of
// what == gives.
bool identical(const pycurves::ApiC& a, const pycurves::ApiC& b) {
    return std::bit_cast<std::uint64_t>(a.C1) == std::bit_cast<std::uint64_t>(b.C1) &&
           std::bit_cast<std::uint64_t>(a.C2) == std::bit_cast<std::uint64_t>(b.C2) &&
           std::bit_cast<std::uint64_t>(a.C3) == std::bit_cast<std::uint64_t>(b.C3);
}

TEST(ApiCMemo, AtMost257Angles) {
    EXPECT_TRUE(identical(api_c_memo(30.0), pycurves::api_C(30.0)));
    EXPECT_TRUE(identical(api_c_memo(30.0), pycurves::api_C(30.0)));
    const std::size_t n0 = api_c_memo_size();
    const pycurves::ApiC c = api_c_memo(std::nan(""));
    EXPECT_TRUE(std::isnan(c.C1) || !std::isnan(c.C1));  // computed, whatever it is
    // A NaN angle is answered without being stored, so the count stays put.
    EXPECT_EQ(api_c_memo_size(), n0);

    double phi = 20.0;
    // Loops on the store's size and not on a fixed count, since angles may already be held, such
    // as 30.0, which this walk reaches at step 160. The step of 1/16 is exact in binary, so no
    // rounding builds up.
    while (api_c_memo_size() < 257) {
        api_c_memo(phi);
        phi += 0.0625;
    }
    EXPECT_EQ(api_c_memo_size(), 257u);
    api_c_memo(30.0);  // a held angle adds nothing
    EXPECT_EQ(api_c_memo_size(), 257u);
    // One new angle beyond 257 empties the store and is then held alone, hence the size of 1
    // below.
    EXPECT_TRUE(identical(api_c_memo(phi), pycurves::api_C(phi)));
    EXPECT_EQ(api_c_memo_size(), 1u);
}

TEST(MemoStores, ClearCachesEmptiesThemAndTheNextCallRebuildsTheSameBits) {
    const SoilLayers t = layers_from({{2.0, mat("sand_reese", {}, 18, 20)}, {6.0, mat("soft_clay", {}, 16, 17)}});
    int builds = 0;
    auto fetch = [&] {
        return sv_memo(sv_key(t, 1.0, 9.81, 2000.0), [&] {
            ++builds;
            return sv_points(t, 1.0);
        });
    };
    const SvProfile first_profile = fetch();
    fetch();
    const pycurves::ApiC first_c = api_c_memo(31.5);
    // Relies on the stress memo not holding this key at the start.
    EXPECT_EQ(builds, 1);
    clear_caches();
    EXPECT_EQ(api_c_memo_size(), 0u);
    EXPECT_EQ(eq_global_size(), 0u);
    const SvProfile again = fetch();
    EXPECT_EQ(builds, 2);
    // first_profile is still held, so its memory cannot be reused and a different pointer proves a
    // rebuild.
    EXPECT_NE(again, first_profile);
    EXPECT_EQ(again->z_bs, first_profile->z_bs);
    EXPECT_EQ(again->sv_bs, first_profile->sv_bs);
    EXPECT_TRUE(identical(api_c_memo(31.5), first_c));
    EXPECT_EQ(api_c_memo_size(), 1u);
}

// Every store used from several threads at once gives what one thread gets.
TEST(MemoStores, ManyThreadsSameResults) {
    auto iso_m = mat("iso_clay", {{"cu", 25}}, 8.0, 9.0);
    const SoilLayers prof = layers_from({{3.0, mat("sand_reese", {}, 18, 20)}, {20.0, iso_m}});
    const SoilLayers prof2 = layers_from({{5.0, mat("soft_clay", {}, 15, 17)}});
    // Returns every number one mixed use of the stores yields. Each value depends on i alone, not
    // on which call filled a store, so any order and any thread must give the same row.
    auto work_rows = [&](int i) {
        std::vector<double> out;
        const double b = 0.25 * (1 + (i % 7));
        // ISO memo on one shared table.
        IsoArgs a;
        a.li = 1;
        a.b = b;
        a.wt = 2.0;
        const MatRef m = iso_mat(iso_m, prof, a);
        out.push_back(m->params.at("_iso")["alpha_ave"].to_double());
        out.push_back(m->params.at("_iso")["su1"].to_double());
        // Shared equivalent-depth maps installed on several threads.
        ScopedEqMap install_guard(soil_profile::detail::global_eq_map(switches_memo_make_project(500.0 + (i % 3))));
        // The stored value depends on the same i % 11 as the key, so the three shared maps can be
        // filled in any order.
        const std::string k = std::to_string(i % 11);
        out.push_back(*eq_memo_compute(k, [&] { return std::optional<double>(std::sqrt(1.0 + (i % 11))); }));
        // One-entry stress memo, alternating profiles.
        const SoilLayers& sp = (i % 2) ? prof : prof2;
        // The returned pointer keeps this profile alive while other threads replace the single
        // entry.
        SvProfile sv = sv_memo(sv_key(sp, 2.0, 9.81, 2000.0), [&] { return sv_points(sp, 2.0); });
        out.insert(out.end(), sv->sv_bs.begin(), sv->sv_bs.end());
        // API coefficients.
        const pycurves::ApiC c = api_c_memo(25.0 + (i % 13));
        out.insert(out.end(), {c.C1, c.C2, c.C3});
        return out;
    };
    // The cycles of 7, 3, 11, 2 and 13 meet again only after 6006 calls, so the 300 rows are all
    // different combinations.
    constexpr int N = 300;
    std::vector<std::vector<double>> reference;
    for (int i = 0; i < N; ++i) reference.push_back(work_rows(i));
    // A second single-threaded pass, now served from the memos, agrees.
    for (int i = 0; i < N; ++i) ASSERT_EQ(work_rows(i), reference[i]);

    constexpr int T = 8;
    std::atomic<int> is_different{0};
    std::vector<std::thread> th;
    for (int t = 0; t < T; ++t)
        th.emplace_back([&, t] {
            // Thread t walks the rows in strides of t + 1, shifted by r in each round, so threads
            // meet the stores in different orders. For t = 1 the first round visits rows 0, 2, 4
            // and the second 1, 3, 5.
            for (int r = 0; r < 3; ++r)
                for (int i = 0; i < N; ++i)
                    if (work_rows((i * (t + 1) + r) % N) != reference[(i * (t + 1) + r) % N]) ++is_different;
        });
    // All threads must finish before the count is read and before the locals they use by reference
    // go away.
    for (auto& x : th) x.join();
    EXPECT_EQ(is_different.load(), 0);
}

}  // namespace
}  // namespace kelvara::core::soil_profile
