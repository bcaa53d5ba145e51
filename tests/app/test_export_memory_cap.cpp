// A console export of a long report with figures under caps on the
// address space (ulimit -v), from too little for its figures to enough for
// all: every cap ends with the program's own sentence for a want of memory
// or with the whole report, never a crash, a hang or another reason; a
// refused export keeps the former file and leaves no temporary beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/base/value.h"
#include "support/process_limits.h"
#include "support/sanitizer.h"
#include "support/temp_dir.h"

namespace kelvara::testing {
namespace {

namespace fs = std::filesystem;

const std::string CLI = std::string(KELVARA_BIN_DIR) + "/kelvara-cli";
constexpr const char* OLD_REPORT = "the former report\n";
constexpr const char* NO_MEMORY =
    "Not enough memory to finish this command; close other programs or make the project smaller.";

// The layered example with a hundred load cases.
void lay_out(const fs::path& dir) {
    core::Value project = core::from_json(read_file(fs::path(KELVARA_EXAMPLES) / "layered_sand_clay.kelv"));
    const core::Value first = project.as_map().at("pile_head_loads").as_list().at(0);
    core::List cases;
    for (int i = 0; i < 100; ++i) {
        core::Value c = first;
        c.as_map().set("v1", core::Value(50.0 + i));
        cases.push_back(std::move(c));
    }
    project.as_map().set("pile_head_loads", core::Value(std::move(cases)));
    write_file(dir / "lc100.kelv", core::to_json(project));
    write_file(dir / "r.pdf", OLD_REPORT);
}

std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (const std::string name = entry.path().filename().string(); name != ".appdata" && name != ".io")
            names.insert(name);
    return names;
}

#if defined(KELVARA_HAVE_FIGURES)
TEST(AddressSpaceCap, AReportWithFiguresIsWrittenOrRefusedForWantOfMemory) {
    if (UNDER_SANITIZER) GTEST_SKIP() << "an address-space cap does not apply under a sanitizer";
    int written = 0, refused = 0;
    for (const int mb : {200, 400, 700, 900, 980, 1060, 1140, 1220, 1300, 1380, 1460, 1600}) {
        const std::string because = std::to_string(mb) + " MB";
        const TempDir dir;
        lay_out(dir.path());
        ChildLimits limits;
        limits.address_space = static_cast<rlim_t>(mb) * 1000000;
        const LimitedRun run =
            run_limited(CLI, {"exec", "open lc100.kelv", "run", "export r.pdf figures=all"}, dir.path(), limits);
        ASSERT_FALSE(run.hung) << because << "\n" << run.out << run.err;
        EXPECT_EQ(run.signal, 0) << because << "\n" << run.err;
        const std::string file = read_file(dir.path() / "r.pdf");
        if (run.code == 0) {
            EXPECT_NE(run.out.find("Exported"), std::string::npos) << because << "\n" << run.out;
            EXPECT_EQ(file.rfind("%PDF-", 0), 0u) << because;
            ++written;
        } else {
            EXPECT_EQ(run.code, 1) << because;
            EXPECT_NE(run.err.find(std::string(NO_MEMORY) + "\n"), std::string::npos)
                << because << "\n" << run.out << run.err;
            EXPECT_EQ(run.err.find("bad_alloc"), std::string::npos) << because << "\n" << run.err;
            EXPECT_EQ(file, OLD_REPORT) << because;
            ++refused;
        }
        EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"lc100.kelv", "r.pdf"})) << because;
    }
    // The caps reach from too little to enough.
    EXPECT_GT(written, 0);
    EXPECT_GT(refused, 0);
}

// The layered example with 5,000 thin layers down its 30 m and a hundred
// load cases: a model of hundreds of thousands of faces.
void lay_out_many_layers(const fs::path& dir) {
    core::Value project = core::from_json(read_file(fs::path(KELVARA_EXAMPLES) / "layered_sand_clay.kelv"));
    const core::List layers = project.as_map().at("layers").as_list();
    core::List many;
    for (int i = 0; i < 5000; ++i) {
        core::Value layer = layers[static_cast<std::size_t>(i) % layers.size()];
        layer.as_map().set("thickness", core::Value(30.0 / 5000));
        many.push_back(std::move(layer));
    }
    project.as_map().set("layers", core::Value(std::move(many)));
    write_file(dir / "layers.kelv", core::to_json(project));
}

// Every figure asks for its room first, the 3D model of a large project
// included, and a Word report's packing needs no thread the cap has no
// room for: each export under each cap is written whole or refused for
// want of memory, the former file kept, never a crash or another reason.
TEST(AddressSpaceCap, EachFigureAndEachReportIsWrittenOrRefusedForWantOfMemory) {
    if (UNDER_SANITIZER) GTEST_SKIP() << "an address-space cap does not apply under a sanitizer";
    const struct {
        const char* target;
        std::vector<std::string> commands;
        std::string head;  // how the written file begins
    } exports[] = {
        {"m.png", {"exec", "open layers.kelv", "export m.png view=model3d"}, "\x89PNG"},
        {"r.docx", {"exec", "open layers.kelv", "run", "export r.docx figures=all"}, "PK"},
    };
    for (const auto& e : exports) {
        int written = 0, refused = 0;
        for (const int mb : {250, 400, 700, 900, 1100, 1600, 2000, 2600}) {
            const std::string because = std::string(e.target) + " at " + std::to_string(mb) + " MB";
            const TempDir dir;
            lay_out_many_layers(dir.path());
            write_file(dir.path() / e.target, OLD_REPORT);
            ChildLimits limits;
            limits.address_space = static_cast<rlim_t>(mb) * 1000000;
            const LimitedRun run = run_limited(CLI, e.commands, dir.path(), limits);
            ASSERT_FALSE(run.hung) << because << "\n" << run.out << run.err;
            EXPECT_EQ(run.signal, 0) << because << "\n" << run.err;
            const std::string file = read_file(dir.path() / e.target);
            if (run.code == 0) {
                EXPECT_EQ(file.rfind(e.head, 0), 0u) << because;
                ++written;
            } else {
                EXPECT_EQ(run.code, 1) << because;
                EXPECT_NE(run.err.find(std::string(NO_MEMORY) + "\n"), std::string::npos)
                    << because << "\n" << run.out << run.err;
                EXPECT_EQ(file, OLD_REPORT) << because;
                ++refused;
            }
            EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"layers.kelv", e.target})) << because;
        }
        EXPECT_GT(written, 0) << e.target;
        EXPECT_GT(refused, 0) << e.target;
    }
}
#endif

}  // namespace
}  // namespace kelvara::testing
