// A fresh folder for the shared command history of one test: it points
// KELVARA_SETTINGS_DIR there and gives the former value back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "api/history/command_history.h"

namespace kelvara::api::testing_support {

class HistoryFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string at once, because the setenv below may invalidate the pointer getenv
        // gave. An unset variable leaves former_ empty, which TearDown answers with unsetenv
        // instead of setting an empty value.
        if (const char* old = std::getenv("KELVARA_SETTINGS_DIR")) former_ = old;
        std::string pattern = ::testing::TempDir() + "kelvara_history_XXXXXX";
        // mkdtemp writes the chosen name over the six X's in place, so pattern names the folder
        // only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        setenv("KELVARA_SETTINGS_DIR", folder_.c_str(), 1);
    }
    void TearDown() override {
        if (former_)
            setenv("KELVARA_SETTINGS_DIR", former_->c_str(), 1);
        else
            unsetenv("KELVARA_SETTINGS_DIR");
        std::error_code ec;
        // The error_code overload reports a failed removal through ec, so TearDown does not throw.
        std::filesystem::remove_all(folder_, ec);
    }

    std::string file() const { return (std::filesystem::path(folder_) / "command_history.jsonl").string(); }
    std::string content() const {
        std::ifstream in(file(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Replaces the whole file unless append is true.
    void write(const std::string& bytes, bool append = false) const {
        std::ofstream out(file(), std::ios::binary | (append ? std::ios::app : std::ios::trunc));
        out << bytes;
    }

    std::string folder_;
    std::optional<std::string> former_;
};

}  // namespace kelvara::api::testing_support
