// Opening a project whose title alone is 100 MB under caps on the console's
// address space: at every cap it either opens or says that there is not
// enough memory to open that file, keeping the project open before; never
// the anonymous "finish this command" of a step after the file was taken.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/base/json.h"
#include "program_runner.h"
#include "support/sanitizer.h"
#include "support/temp_dir.h"

namespace kelvara::testing {
namespace {


std::string titled_project(std::size_t title_bytes) {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/runs/soft_clay.json");
    std::stringstream text;
    text << in.rdbuf();
    core::Value project = core::from_json(text.str());
    project.as_map().set("info", core::Value(core::Map{{"title", core::Value(std::string(title_bytes, 'x'))}}));
    return core::to_json(project);
}

TEST(OpenMemoryCap, ABigFileIsOpenedOrRefusedByName) {
    if (UNDER_SANITIZER) GTEST_SKIP() << "an address-space cap does not apply under a sanitizer";
    TempDir tmp;
    write_file(tmp / "big.kelv", titled_project(100000000));
    const std::string small = std::string(KELVARA_TEST_DATA) + "/runs/soft_clay.json";
    int opened = 0, refused = 0;
    for (const int cap_mb : {200, 250, 300, 350, 400, 450, 500, 600, 800}) {
        const Captured r = shell("cd '" + tmp.str() + "' && ulimit -v " + std::to_string(cap_mb * 1024) +
                                 " && APPDATA='" + tmp.str() + "' '" + KELVARA_BIN_DIR + "/kelvara-cli' exec '" +
                                 "open \"" + small + "\"' 'open big.kelv'");
        SCOPED_TRACE(std::to_string(cap_mb) + " MB:\n" + r.out);
        EXPECT_EQ(r.out.find("Not enough memory to finish this command"), std::string::npos);
        if (r.out.find("Opened big.kelv (SI, 2 load case(s)).") != std::string::npos) {
            EXPECT_EQ(r.code, 0);
            ++opened;
        } else {
            EXPECT_NE(r.out.find("Not enough memory to open big.kelv; the open project is kept."), std::string::npos);
            EXPECT_EQ(r.code, 1);
            ++refused;
        }
    }
    // The caps reach from too little to enough.
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace kelvara::testing
