// A folder that refuses every write for the life of the object, also when
// the tests run as the superuser (as CI runs them). Its write bits are
// cleared, and the calling thread gives up, for as long, the capabilities
// with which the superuser passes over permission bits; threads it starts
// meanwhile inherit that. Capabilities belong to each thread, so the rest of
// the test program keeps its own, and the write is refused with the very
// error an ordinary user meets.
#pragma once

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace kelvara::testing {

// For its life the calling thread gives up the capabilities with which the
// superuser passes over permission bits; threads it starts meanwhile
// inherit that. Made and dropped on one thread.
class ThreadWithoutOverride {
public:
    ThreadWithoutOverride() {
        if (::syscall(SYS_capget, &header_, saved_) != 0) {
            reason_ = "this thread's capabilities cannot be read: " + std::string(std::strerror(errno));
            return;
        }
        __user_cap_data_struct lowered[_LINUX_CAPABILITY_U32S_3];
        std::memcpy(lowered, saved_, sizeof lowered);
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            lowered[CAP_TO_INDEX(cap)].effective &= ~CAP_TO_MASK(cap);
        if (::syscall(SYS_capset, &header_, lowered) != 0) {
            reason_ = "this thread cannot give up its capabilities: " + std::string(std::strerror(errno));
            return;
        }
        lowered_ = true;
    }
    ~ThreadWithoutOverride() {
        if (lowered_) ::syscall(SYS_capset, &header_, saved_);
    }
    ThreadWithoutOverride(const ThreadWithoutOverride&) = delete;
    ThreadWithoutOverride& operator=(const ThreadWithoutOverride&) = delete;

    // Empty once the capabilities are given up; else why they are not.
    const std::string& unavailable() const { return reason_; }

private:
    bool lowered_ = false;
    // pid 0: the calling thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[_LINUX_CAPABILITY_U32S_3]{};
    std::string reason_;
};

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
        struct stat st {};
        if (::stat(folder_.c_str(), &st) != 0) {
            reason_ = "the folder cannot be read: " + std::string(std::strerror(errno));
            return;
        }
        mode_ = st.st_mode & 07777;
        if (::chmod(folder_.c_str(), mode_ & ~0222) != 0) {
            reason_ = "the folder's write bits cannot be cleared: " + std::string(std::strerror(errno));
            return;
        }
        changed_mode_ = true;
        thread_.emplace();
        if (!thread_->unavailable().empty()) {
            reason_ = thread_->unavailable();
            return;
        }
        // The proof: a new file in the folder is refused.
        const std::filesystem::path probe = folder_ / ".write-probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
            reason_ = "this user still writes into a folder without write bits";
        }
    }
    ~ReadOnlyFolder() {
        thread_.reset();
        if (changed_mode_) ::chmod(folder_.c_str(), mode_);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Empty while writes into the folder are refused; else why they cannot be.
    const std::string& unavailable() const { return reason_; }

private:
    std::filesystem::path folder_;
    mode_t mode_ = 0;
    bool changed_mode_ = false;
    std::optional<ThreadWithoutOverride> thread_;
    std::string reason_;
};

}  // namespace kelvara::testing
