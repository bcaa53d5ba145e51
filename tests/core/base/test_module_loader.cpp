/*
 * Checks how a path is built beside a given file or beside the running binary, and how a named
 * entry is looked up in a shared library, with failures reported as text. It relies on
 * /proc/self/exe and libm.so.6, so it needs Linux with glibc.
 */
#include "core/base/module_loader.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kelvara::core {
namespace {

// Only its address is used, as a point known to lie inside the test binary.
int anchor_here() { return 0; }

TEST(ModuleLoader, AFileBesideAnotherTakesItsFolder) {
    struct Case {
        std::string_view beside, file, expected;
    };
    // A name without a slash has no folder, so the result starts with "./".
    for (const Case& c : {Case{"/opt/kelvara/bin/kelvara", "libkelvara_gui.so", "/opt/kelvara/bin/libkelvara_gui.so"},
                          Case{"/libkelvara_core.so", "m.so", "/m.so"},
                          Case{"kelvara", "libkelvara_gui.so", "./libkelvara_gui.so"},
                          Case{"", "m.so", "./m.so"}})
        EXPECT_EQ(file_beside(c.beside, c.file), c.expected) << c.beside;
}

TEST(ModuleLoader, AFileBesideTheBinaryThatHoldsTheAnchor) {
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const std::filesystem::path beside = file_beside_binary_of(reinterpret_cast<const void*>(&anchor_here), "m.so");
    EXPECT_EQ(beside.filename(), "m.so");
    // Compares the folders on disk, so two spellings of one folder match.
    EXPECT_TRUE(std::filesystem::equivalent(beside.parent_path(), self.parent_path())) << beside;
    // Without an anchor the bare file name comes back.
    EXPECT_EQ(file_beside_binary_of(nullptr, "m.so"), "m.so");
}

TEST(ModuleLoader, AnEntryIsFoundOrTheLoaderSaysWhyNot) {
    const ModuleEntry found = load_module_entry("libm.so.6", "cos");
    EXPECT_NE(found.entry, nullptr);
    EXPECT_EQ(found.error, "");

    const ModuleEntry no_module = load_module_entry("/nonexistent/libkelvara_none.so", "entry");
    EXPECT_EQ(no_module.entry, nullptr);
    EXPECT_NE(no_module.error.find("/nonexistent/libkelvara_none.so"), std::string::npos) << no_module.error;

    const ModuleEntry no_entry = load_module_entry("libm.so.6", "kelvara_no_such_entry", "no entry point");
    EXPECT_EQ(no_entry.entry, nullptr);
    EXPECT_NE(no_entry.error.find("kelvara_no_such_entry"), std::string::npos) << no_entry.error;
}

}  // namespace
}  // namespace kelvara::core
