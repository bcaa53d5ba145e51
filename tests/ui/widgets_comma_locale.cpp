// Chooses the comma-decimal system locale before Qt reads it, when the test
// filter names only comma-locale tests (see widgets_comma_locale.h).
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

bool filter_names_comma_locale_tests() {
    // This runs before main, where no argv is at hand, so the arguments are read from Linux's
    // procfs, each ended by a NUL byte.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string flag = "--gtest_filter=";
    std::size_t start = 0;
    while (start < cmdline.size()) {
        const std::size_t end = cmdline.find('\0', start);
        const std::string arg = cmdline.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (arg.rfind(flag, 0) == 0) {
            const std::string filter = arg.substr(flag.size());
            // A colon joins patterns and a star is a wildcard, so either could bring in tests that
            // expect a decimal point: "NumericLineEditCommaLocale.X" qualifies, "*CommaLocale.*"
            // does not.
            return filter.find("CommaLocale.") != std::string::npos && filter.find(':') == std::string::npos &&
                   filter.find('*') == std::string::npos;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

// Initialising a namespace-scope constant runs the lambda before main; the value itself is not
// needed.
[[maybe_unused]] const bool comma_locale_chosen = [] {
    if (!filter_names_comma_locale_tests()) return false;
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    return true;
}();

}  // namespace
