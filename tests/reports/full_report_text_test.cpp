// The whole report of one example project, built after a run and laid out as
// plain text, against the text stored in tests/data/reports: every section,
// title, column, unit and number cell in one comparison. The clock and the
// decimal separator are pinned; the engine's results are exact, so the text
// is too. Regenerate the stored file only after checking a deliberate change
// of the report line by line.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "api/session/session.h"
#include "reports/content/build_report.h"
#include "reports/text/plain_text.h"

namespace kelvara::reports {
namespace {

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(FullReportText, SoftClayExampleMatchesTheStoredText) {
    api::Session s;
    s.open(std::string(KELVARA_TEST_DATA) + "/../../examples/soft_clay_pile.kelv");
    s.run();

    ReportSeams seams;
    seams.decimal_point = ".";
    std::tm generated{};
    generated.tm_year = 126;
    generated.tm_mon = 0;
    generated.tm_mday = 2;
    generated.tm_hour = 9;
    generated.tm_min = 30;
    const auto at = std::chrono::system_clock::from_time_t(std::mktime(&generated));
    seams.clock = [at] { return at; };

    const api::SessionResults& r = s.results();
    ASSERT_TRUE(r.load_cases && r.model);
    const SpecialResults special(r.special.begin(), r.special.end());
    const Report report = build_report(s.project(), &*r.load_cases, &*r.model, std::nullopt, 10, false, &special,
                                       nullptr, seams);
    const std::string expected = read_text(std::string(KELVARA_TEST_DATA) + "/reports/soft_clay_pile_report.txt");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(report_to_text(report), expected);
}

}  // namespace
}  // namespace kelvara::reports
