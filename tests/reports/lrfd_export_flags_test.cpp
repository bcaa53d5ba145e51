// The LRFD check of the pipe example exported as data: its sections have no
// shear capacity, so no combination is checked for shear. The results file
// keeps the engine's verdict (an unchecked shear is no failure), and the
// workbook marks the check as not applicable rather than as passed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "api/session/session.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/base/value.h"
#include "reports/export/session_report.h"
#include "support/temp_dir.h"
#include "xlsx_readers.h"

namespace kelvara::reports {
namespace {

namespace fs = std::filesystem;
using core::Value;
using kelvara::testing::read_file;
using kelvara::testing::TempDir;

const fs::path PIPE_EXAMPLE =
    fs::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples" / "lrfd_pipe.kelv";

class LrfdExportFlags : public ::testing::Test {
protected:
    void SetUp() override {
        session_ = api::Session::open_file(PIPE_EXAMPLE.string());
        attach_report_layer(*session_);
        session_->run();
    }
    std::string at(const std::string& name) const { return (dir_ / name).string(); }

    TempDir dir_;
    std::unique_ptr<api::Session> session_;
};

TEST_F(LrfdExportFlags, TheResultsFileCountsAnUncheckedShearAsNoFailure) {
    session_->export_file(at("r.json"));
    const Value data = core::from_json(read_file(at("r.json")));
    const core::List& records = data["special"]["lrfd"].as_list();
    ASSERT_FALSE(records.empty());
    for (const Value& record : records) {
        SCOPED_TRACE(core::repr(record["name"]));
        ASSERT_TRUE(record["phiVn"].is_none());
        ASSERT_EQ(record["converged"], Value(true));
        EXPECT_EQ(record["shear_pass"], Value(true)) << core::repr(record["shear_pass"]);
        // The moment check was made: its verdict is a truth value.
        ASSERT_FALSE(record["phiMn"].is_none());
        EXPECT_TRUE(record["moment_pass"].is_bool());
        for (const Value& row : record["per_section"].as_list()) {
            EXPECT_TRUE(row["phiVn"].is_none());
            EXPECT_EQ(row["shear_pass"], Value(true)) << core::repr(row);
        }
    }
}

TEST_F(LrfdExportFlags, TheSummaryFileAndTheWorkbookSayNoShearPassEither) {
    session_->export_file(at("s.csv"));
    const std::string csv = read_file(at("s.csv"));
    // The load-case summary carries no verdict of the LRFD check.
    EXPECT_EQ(csv.find("pass"), std::string::npos) << csv;

    if (!reports::testing::openpyxl_python()) GTEST_SKIP() << "openpyxl is not installed";
    session_->export_file(at("r.xlsx"));
    const Value book = reports::testing::read_with_openpyxl(at("r.xlsx"));
    ASSERT_TRUE(book.is_map());
    int checked = 0;
    for (const Value& sheet : book["sheets"].as_list()) {
        const std::string& name = sheet["name"].as_text();
        if (name.find("LRFD Capacity Check") == std::string::npos) continue;
        const core::List& cells = sheet["cells"].as_list();
        ASSERT_GE(cells.size(), 3u);
        const core::List& headers = cells[1].as_list();
        for (std::size_t c = 0; c < headers.size(); ++c) {
            if (headers[c].as_list()[1] != Value("V")) continue;
            for (std::size_t r = 2; r < cells.size(); ++r) {
                EXPECT_EQ(cells[r].as_list()[c].as_list()[1], Value("n/a")) << name << " row " << r + 1;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace kelvara::reports
