#include "core/base/address_space.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <new>

#include "support/sanitizer.h"

namespace kelvara::core {
namespace {

// Runs `check` in a child under a cap of `bytes` of address space; the
// child's exit code (0: every expectation held), or -1 when it did not end.
template <class Check>
int under_cap(rlim_t bytes, Check check) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit cap{bytes, bytes};
        if (::setrlimit(RLIMIT_AS, &cap) != 0) ::_exit(100);
        ::_exit(check());
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Without a cap nothing is measured and nothing refused; under one the
// room left is what the cap leaves, a request beyond it is refused before
// anything asks the system, and a mapping beyond it is seen refused.
TEST(AddressSpace, RoomLeftUnderACapAndNoneWithout) {
    if (testing::UNDER_SANITIZER) GTEST_SKIP() << "a sanitizer's shadow memory takes no address-space cap";
    rlimit now{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &now), 0);
    if (now.rlim_cur != RLIM_INFINITY) GTEST_SKIP() << "the test runs under a cap of its own";
    EXPECT_FALSE(address_space_left().has_value());
    EXPECT_NO_THROW(need_address_space(std::size_t{1} << 50));
    EXPECT_FALSE(address_space_refuses(std::size_t{1} << 40));
    EXPECT_GT(thread_stack_size(), 0u);
    const int code = under_cap(rlim_t{4096} * MIB, [] {
        const std::optional<std::size_t> left = address_space_left();
        if (!left || *left == 0 || *left >= 4096 * MIB) return 1;
        try {
            need_address_space(*left + 64 * MIB);
            return 2;
        } catch (const std::bad_alloc&) {
        }
        try {
            need_address_space(*left / 2);
        } catch (...) {
            return 3;
        }
        if (!address_space_refuses(*left + 64 * MIB)) return 4;
        if (address_space_refuses(*left / 2)) return 5;
        return 0;
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace kelvara::core
