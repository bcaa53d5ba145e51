// Every test executable runs with its per-user folders inside one fresh
// temporary folder, so that no test reads, creates or moves the data of
// whoever runs it: the data folder (APPDATA, XDG_DATA_HOME and the home
// folder, under which the former data folder would lie too) and the
// settings folder of the custom rebar catalogue. Removed at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "support/temp_dir.h"

namespace kelvara::testing {
namespace {

class UserFoldersEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        root_ = std::make_unique<TempDir>();
        std::filesystem::create_directories(*root_ / "settings");
        set("HOME", "home");
        set("APPDATA", "appdata");
        set("XDG_DATA_HOME", "xdg");
        set("KELVARA_SETTINGS_DIR", "settings");
    }
    void TearDown() override {
        env_.clear();
        root_.reset();
    }

private:
    void set(const char* name, const char* sub) {
        env_.push_back(std::make_unique<ScopedEnv>(name, (*root_ / sub).c_str()));
    }

    std::unique_ptr<TempDir> root_;
    std::vector<std::unique_ptr<ScopedEnv>> env_;
};

[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new UserFoldersEnvironment);

}  // namespace
}  // namespace kelvara::testing
