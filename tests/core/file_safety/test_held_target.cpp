// A target that cannot be replaced: made immutable, so that the rename over
// it is refused with a permission error even for a privileged user.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/file_safety/file_safety.h"
#include "support/temp_dir.h"

namespace kelvara::core::file_safety {
namespace {

namespace fs = std::filesystem;

// Sets or clears the immutable flag; false when the system refuses.
bool set_immutable(const std::string& p, bool on) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

class HeldTarget : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = tmp_.str();
        target_ = dir_ + "/held.kelv";
        std::ofstream(target_, std::ios::binary) << "old content";
        if (!set_immutable(target_, true)) GTEST_SKIP() << "cannot make a file immutable here";
        held_ = true;
    }
    void TearDown() override {
        if (held_) set_immutable(target_, false);
    }
    kelvara::testing::TempDir tmp_;
    std::string dir_, target_;
    bool held_ = false;
};

TEST_F(HeldTarget, TheReplaceIsRefusedWithTheTargetsName) {
    try {
        write_atomically(target_, [](FileWriter& f) { f.write("new content"); });
        FAIL() << "the write went through";
    } catch (const FileLocked& e) {
        EXPECT_EQ(e.message(),
                  "held.kelv could not be replaced: it is open in another program or read-only. Close it and try "
                  "again.");
        EXPECT_TRUE(e.is_kind("PermissionError"));
        bool cause_is_permission = false;
        try {
            std::rethrow_if_nested(e);
        } catch (const PermissionError&) {
            cause_is_permission = true;
        } catch (...) {
        }
        EXPECT_TRUE(cause_is_permission);
    }
    std::ifstream in(target_, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old content");
    // Nothing but the target is left in its folder.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"held.kelv"});
}

}  // namespace
}  // namespace kelvara::core::file_safety
