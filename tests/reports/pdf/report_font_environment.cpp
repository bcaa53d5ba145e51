// The PDF tests lay out, measure and read back the report's own font,
// DejaVu Sans, which the install script installs (fonts-dejavu-core).
// Without it most of them fail for want of the font, not of the writer, and
// some would not: all of them are skipped instead, saying why, as the other
// tests that need something installed are. In CI, where the install script
// has run, its absence fails every one.
#include <QFontDatabase>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "layout_fixture.h"

namespace kelvara::reports::pdf::testing {
namespace {

class ReportFontEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ensure_gui_application();
        if (QFontDatabase::families().contains(QStringLiteral("DejaVu Sans"))) return;
        constexpr const char* why =
            "DejaVu Sans, the report's font, is not installed (fonts-dejavu-core; scripts/install-deps installs it)";
        const char* ci = std::getenv("CI");
        // A fatal failure here skips every test, each saying so (which the
        // test runner takes for a skip); a skip here would not (GoogleTest
        // 1.12 counts the tests as passed). In CI the failure is not fatal:
        // the tests run and fail.
        if (ci != nullptr && std::string_view(ci) == "true")
            ADD_FAILURE() << why;
        else
            FAIL() << why;
    }
};

[[maybe_unused]] const ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new ReportFontEnvironment);

}  // namespace
}  // namespace kelvara::reports::pdf::testing
