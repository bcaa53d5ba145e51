// The flush-to-disk call of the writer, replaceable so that tests can make
// it fail: a real disk that refuses to flush cannot be arranged on demand.
#pragma once

namespace kelvara::core::file_safety {

// Called like ::fsync: 0 on success, -1 with errno set on failure.
using FsyncFunction = int (*)(int fd);

// Makes the writer call f in place of ::fsync, for the file and for its
// folder; nullptr restores ::fsync. For tests only.
void set_fsync_for_tests(FsyncFunction f) noexcept;

}  // namespace kelvara::core::file_safety
