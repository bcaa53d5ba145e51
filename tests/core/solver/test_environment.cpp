// The environment variables of the solve (VORDA_SCALAR = "1" forces the
// scalar soil-modulus rule, VORDA_NB = "0" keeps the solve off its kernels)
// are read when the program loads: a child run of this test program with
// each of them gives the same bits as this process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "helpers.h"

namespace kelvara::core::solver {
namespace {

// Every double of a few solves as hexadecimal text.
std::string fingerprint() {
    std::string s;
    char buf[32];
    auto add_entry = [&](double v) {
        std::uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(b));
        s += buf;
    };
    for (const SolveArgs& a : {test::clay_pile(60, 15.0, 1.5e5, {1, 120.0, 0.0}),
                               test::pile_in_soil(60, 15.0, 1.5e5, {2, 150.0, 0.0}, test::sand_layer)}) {
        const SolveResult r = solve_pile(a);
        for (const auto* v : {&r.y, &r.slope, &r.moment, &r.shear, &r.soil_p, &r.es})
            for (double d : *v) add_entry(d);
        add_entry(static_cast<double>(r.iterations));
    }
    return s;
}

// A child run (KELVARA_SOLVER_SIDIK set) prints its digest and ends before
// any test runs.
class PrintFingerprint : public ::testing::Environment {
public:
    void SetUp() override {
        if (!std::getenv("KELVARA_SOLVER_SIDIK")) return;
        std::printf("SIDIK %s\n", fingerprint().c_str());
        std::fflush(stdout);
        std::_Exit(0);
    }
};
[[maybe_unused]] ::testing::Environment* const print_fingerprint = ::testing::AddGlobalTestEnvironment(new PrintFingerprint);

std::string child_fingerprint(const char* env) {
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    exe[n] = '\0';
    const std::string cmd = std::string("env KELVARA_SOLVER_SIDIK=1 ") + env + " '" + exe +
                            "' 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "";
    std::string out;
    static char buf[1 << 20];
    while (std::fgets(buf, sizeof buf, p)) {
        if (std::strncmp(buf, "SIDIK ", 6) == 0) {
            out = buf + 6;
            while (!out.empty() && out.back() == '\n') out.pop_back();
        }
    }
    pclose(p);
    return out;
}

TEST(Environment, VariablesKeepTheBits) {
    const std::string here = fingerprint();
    for (const char* env : {"VORDA_SCALAR=1", "VORDA_NB=0", "VORDA_SCALAR=0 VORDA_NB=1"}) {
        const std::string child = child_fingerprint(env);
        ASSERT_FALSE(child.empty()) << env;
        EXPECT_EQ(child, here) << env;
    }
}

}  // namespace
}  // namespace kelvara::core::solver
