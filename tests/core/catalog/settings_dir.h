// A fresh, empty settings folder for the custom rebar catalogue, removed
// after the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace kelvara::core::testing {

class SettingsDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kelvara_catalog_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        ::setenv("KELVARA_SETTINGS_DIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("KELVARA_SETTINGS_DIR");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string file() const { return dir_ + "/custom_rebar.json"; }
    void write_file(const std::string& bytes) const {
        std::ofstream(file(), std::ios::binary) << bytes;
    }
    std::string read_file() const {
        std::ifstream in(file(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string dir_;
};

}  // namespace kelvara::core::testing
