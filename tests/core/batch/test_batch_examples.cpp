// A whole batch over the example projects: a list file names them, each
// file runs end to end, and the CSV holds the maxima that the projects' own
// runs give, one bad file among them stopping nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/batch/batch_fixture.h"
#include "core/base/numtext.h"
#include "core/batch/batch.h"
#include "core/batch/batch_run.h"
#include "core/runs/runs.h"

namespace kelvara::core::batch {
namespace {

using kelvara::testing::read_file;
using kelvara::testing::TempDir;
using kelvara::testing::write_file;

std::vector<std::string> example() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(test::RUNS))
        if (e.path().extension() == ".json") out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The expected row of one example, from a run of the project itself.
std::string expected_line(const std::string& path, double sec) {
    Project p = load_project(path);
    const auto results = runs::run_all(p).results;
    double y = 0.0, m = 0.0;
    for (const auto& lc : results) {
        y = std::max(y, std::fabs(lc.top_deflection));
        m = std::max(m, std::fabs(lc.max_moment));
    }
    return batch::detail::file_basename(path) + "," + std::to_string(results.size()) + "," + repr_float(y) + "," + repr_float(m) +
           ",OK," + format_float(sec, ".3f") + ",SI,m,kN\xC2\xB7m\r\n";
}

TEST(BatchExamples, AListOfExampleProjectsWritesTheCsv) {
    TempDir dir;
    const std::vector<std::string> files = example();
    ASSERT_GE(files.size(), 8u);
    const std::string non_list_path = (dir / "notes.txt").string();
    write_file(non_list_path, "not a project");

    std::string value_list = "# example projects\r\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
        value_list += "\"" + files[i] + "\"\r\n";
        if (i == 1) value_list += non_list_path + "\r\n";
    }
    write_file(dir / "list.txt", value_list);
    const std::vector<std::string> paths = read_list(read_file(dir / "list.txt"));
    ASSERT_EQ(paths.size(), files.size() + 1);

    std::vector<BatchRecord> rows;
    for (const std::string& p : paths) rows.push_back(run_one(p));
    const std::string csv = (dir / "batch.csv").string();
    write_csv(csv, rows);

    std::string expected_result =
        "file,load_cases,max_abs_y_head,max_abs_Mmax,status,seconds,units,length_unit,moment_unit\r\n";
    for (const BatchRecord& r : rows) {
        if (r.path == non_list_path) {
            expected_result += "notes.txt,0,,,Unsupported file: unsupported file type (Kelvara project files: *.kelv)," +
                       format_float(r.sec, ".3f") + ",,,\r\n";
            continue;
        }
        EXPECT_EQ(r.status, "OK") << r.file;
        expected_result += expected_line(r.path, r.sec);
    }
    EXPECT_EQ(read_file(csv), expected_result);

    // Two of them against the values their runs are known to give.
    for (const BatchRecord& r : rows) {
        if (r.file == "sand.json") {
            EXPECT_NEAR(*r.y_top, 0.008606615162, 1e-11);
            EXPECT_NEAR(*r.mmax, 151.1224784, 1e-6);
            EXPECT_EQ(r.nlc, 1);
        }
        if (r.file == "elastic_subgrade.json") {
            EXPECT_NEAR(*r.y_top, 0.03895780426, 1e-11);
            EXPECT_NEAR(*r.mmax, 213.3793586, 1e-6);
            EXPECT_EQ(r.nlc, 5);
        }
    }
}

TEST(BatchExamples, LoadCasesSwitchedOff) {
    TempDir dir;
    // One of two cases off: it counts, but neither in the status nor in the
    // maxima.
    const auto switch_off = [](Map& m, std::size_t i) {
        m["pile_head_loads"].as_list()[i].as_map().set("run_analysis", false);
    };
    BatchRecord first_case_off = run_one(test::write_project(dir, "one_off.json", [&](Map& m) { switch_off(m, 0); }, "soft_clay.json"));
    EXPECT_EQ(first_case_off.status, "OK");
    EXPECT_EQ(first_case_off.nlc, 2);
    ASSERT_TRUE(first_case_off.y_top);
    EXPECT_NEAR(*first_case_off.y_top, 0.007196212646, 1e-11);
    EXPECT_NEAR(*first_case_off.mmax, 71.71179178, 1e-6);

    // Every case off: nothing was analysed, and the status must not say OK.
    BatchRecord all_findings = run_one(test::write_project(
        dir, "all_off.json", [&](Map& m) {
            switch_off(m, 0);
            switch_off(m, 1);
        }, "soft_clay.json"));
    EXPECT_EQ(all_findings.status, "no load cases run");
    EXPECT_EQ(all_findings.nlc, 2);
    EXPECT_FALSE(all_findings.y_top || all_findings.mmax);
}

}  // namespace
}  // namespace kelvara::core::batch
