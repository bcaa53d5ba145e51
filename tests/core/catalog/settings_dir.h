// A fresh, empty settings folder for the custom rebar catalogue, removed
// after the test.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace kelvara::core::catalog::testing {

// Points KELVARA_SETTINGS_DIR at a folder of the test's own. A derived fixture that overrides
// SetUp must call this one first, since dir_ is empty until then.
class SettingsDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        tmp_.emplace();
        dir_ = tmp_->str();
        env_.emplace("KELVARA_SETTINGS_DIR", dir_.c_str());
    }
    void TearDown() override {
        // The variable's guard goes before the folder, the reverse of SetUp, so it does not
        // outlive the folder it names.
        env_.reset();
        tmp_.reset();
    }
    std::string file() const { return dir_ + "/custom_rebar.json"; }
    void write_file(const std::string& bytes) const {
        std::ofstream(file(), std::ios::binary) << bytes;
    }
    std::string read_file() const {
        std::ifstream in(file(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::optional<kelvara::testing::TempDir> tmp_;
    std::optional<kelvara::testing::ScopedEnv> env_;
    std::string dir_;
};

}  // namespace kelvara::core::catalog::testing
