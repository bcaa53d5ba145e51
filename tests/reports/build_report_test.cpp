// The builder frame: which sections are built, in which order, where the
// generated p-y curves go, what the sections are given, and that a failing
// section fails the build. The sections are stubs injected through the
// seams, so that the frame is tested on its own.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/base/value.h"
#include "reports/content/build_report.h"

namespace kelvara::reports {
namespace {

using core::Value;
using core::runs::LoadCaseResult;
using Keys = std::vector<std::string>;

// Every section answers one paragraph holding its key.
ReportSeams stub_seams() {
    ReportSeams seams;
    // The builder's own list is walked, so a section added there gets a stub as well, and the
    // expected key lists of the "all" cases below must then name it.
    for (const ReportSectionInfo& s : report_sections()) {
        // The stub keeps its own copy of the key, because it is called long after this loop has
        // ended.
        const std::string key(s.key);
        seams.sections[key] = [key](const BuildContext&) { return std::vector<Block>{Paragraph{key}}; };
    }
    return seams;
}

// The keys stand in report order, so one comparison checks selection, order and duplicates
// together.
Keys keys_of(const Report& report) {
    Keys keys;
    for (const Section& s : report) keys.push_back(s.key);
    return keys;
}

struct FrameCase {
    const char* name;
    // Two kinds of empty differ here: nullopt asks for every section, an empty list for none.
    std::optional<Keys> selected;
    bool with_results;
    bool extend_py;
    Keys expected;
};

TEST(BuildReport, SelectsAndOrdersSections) {
    // These eight lead a full report with or without results. What follows them depends on the
    // case, so each case appends its own tail.
    const Keys input = {"project", "options", "sections", "soils", "loads", "special", "validation", "mcurves"};
    // Appends to a copy, so input stays as it is for the next case: with({"pycurves"}) gives nine
    // keys ending in pycurves.
    auto with = [&](Keys tail) {
        Keys k = input;
        k.insert(k.end(), tail.begin(), tail.end());
        return k;
    };
    // Three rules meet here. Summary and profiles need results. Keys match by exact case, so
    // "Project" is unknown. The curves stand before the profiles, but go last when they are
    // extended to the maximum displacement or when no profiles are shown: pycurves, summary,
    // project comes out as project, summary, pycurves.
    const std::vector<FrameCase> cases = {
        {"all without results", std::nullopt, false, false, with({"pycurves"})},
        {"all with results", std::nullopt, true, false, with({"summary", "pycurves", "profiles"})},
        {"all with results, curves extended", std::nullopt, true, true, with({"summary", "profiles", "pycurves"})},
        {"none selected", Keys{}, true, false, {}},
        {"only unknown keys", Keys{"figures", "Project"}, true, false, {}},
        {"summary without results", Keys{"summary"}, false, false, {}},
        {"profiles without results", Keys{"profiles", "summary"}, false, false, {}},
        {"report order, not selection order", Keys{"pycurves", "loads", "project"}, false, false,
         {"project", "loads", "pycurves"}},
        {"duplicates count once", Keys{"loads", "loads", "nope"}, false, false, {"loads"}},
        {"curves before profiles", Keys{"profiles", "pycurves"}, true, false, {"pycurves", "profiles"}},
        {"curves last when extended", Keys{"pycurves", "profiles", "summary"}, true, true,
         {"summary", "profiles", "pycurves"}},
        {"curves at the end without profiles", Keys{"pycurves", "summary", "project"}, true, false,
         {"project", "summary", "pycurves"}},
    };
    const ReportSeams seams = stub_seams();
    // Two default results are enough: the stubs read nothing from them, and only their presence
    // decides the selection.
    const std::vector<LoadCaseResult> results(2);
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        core::Project project;
        project.options.extend_py_to_max_disp = c.extend_py;
        const Report report = build_report(project, c.with_results ? &results : nullptr, nullptr, c.selected, 1,
                                           false, nullptr, nullptr, seams);
        EXPECT_EQ(keys_of(report), c.expected);
        // The stub's text is its key, so a match shows that each section holds the blocks of its
        // own builder and not those of a neighbour. The size is asserted first because blocks[0]
        // must exist.
        for (const Section& s : report) {
            EXPECT_EQ(s.title, report_section_title(s.key));
            ASSERT_EQ(s.blocks.size(), 1u);
            EXPECT_EQ(std::get<Paragraph>(s.blocks[0]).text, s.key);
        }
    }
}

TEST(BuildReport, EmptyResultsAreNoResults) {
    ReportSeams seams = stub_seams();
    // Counts calls to the two builders. A section without blocks would still keep its place in the
    // report, so the empty report shows that both were dropped, and the zero count that they were
    // not even called.
    int asked = 0;
    for (const char* key : {"summary", "profiles"})
        seams.sections[key] = [&asked](const BuildContext&) {
            ++asked;
            return std::vector<Block>{};
        };
    // A valid pointer to an empty list, as opposed to the null pointer used for "without results"
    // above.
    const std::vector<LoadCaseResult> none;
    const Report report =
        build_report(core::Project{}, &none, nullptr, Keys{"summary", "profiles"}, 1, false, nullptr, nullptr, seams);
    EXPECT_TRUE(report.empty());
    EXPECT_EQ(asked, 0);
}

TEST(BuildReport, SectionsThatDoNotRunAreMissingAndCurvesNeedBlocks) {
    ReportSeams seams = stub_seams();
    // No value at all means that the section does not run, which is different from the empty block
    // list returned for loads below.
    seams.sections["options"] = [](const BuildContext&) { return std::optional<std::vector<Block>>(); };
    // A section that runs keeps its place even without blocks; the p-y
    // curves are placed only when they have some.
    seams.sections["loads"] = [](const BuildContext&) { return std::vector<Block>{}; };
    seams.sections["pycurves"] = [](const BuildContext&) { return std::vector<Block>{}; };
    const Report report = build_report(core::Project{}, nullptr, nullptr, Keys{"project", "options", "loads", "pycurves"},
                                       1, false, nullptr, nullptr, seams);
    // Four sections are asked for and two remain: options gave no value and pycurves gave no
    // blocks.
    EXPECT_EQ(keys_of(report), (Keys{"project", "loads"}));
    EXPECT_TRUE(report[1].blocks.empty());
}

TEST(BuildReport, AFailingSectionFailsTheWholeBuild) {
    ReportSeams seams = stub_seams();
    // Soils comes after options in report order and nullopt selects both, so this flag stays false
    // only if the build stops at the throw instead of finishing the other sections first.
    bool later_asked = false;
    seams.sections["options"] = [](const BuildContext&) -> std::optional<std::vector<Block>> {
        throw core::ValueError("no title");
    };
    seams.sections["soils"] = [&later_asked](const BuildContext&) {
        later_asked = true;
        return std::vector<Block>{};
    };
    EXPECT_THROW(build_report(core::Project{}, nullptr, nullptr, std::nullopt, 1, false, nullptr, nullptr, seams),
                 core::ValueError);
    EXPECT_FALSE(later_asked);
}

// What one section saw of its context.
struct Seen {
    std::string depth;
    std::string header;
    std::string number;
    std::int64_t print_increment = 0;
    bool narrow = false;
    std::chrono::system_clock::time_point now;
    // These four pointers are compared by address and not read through, to show that a section
    // gets the caller's own objects and not copies.
    const void* results = nullptr;
    const void* model = nullptr;
    const void* special = nullptr;
    const void* findings = nullptr;
    std::size_t selected = 0;
};

// The seams are taken by value, so replacing the project section here leaves the caller's set
// unchanged.
Seen context_seen(const core::Project& project, ReportSeams seams, const std::vector<LoadCaseResult>* results = nullptr,
                  const core::model::PileModel* model = nullptr, std::int64_t print_increment = 1, bool narrow = false,
                  const SpecialResults* special = nullptr,
                  const std::vector<core::model_check::CheckFinding>* findings = nullptr) {
    Seen seen;
    // Capturing seen by reference is sound because the section runs inside the build_report call
    // below, before this function returns.
    seams.sections["project"] = [&seen](const BuildContext& ctx) {
        seen.depth = cell_text(ctx.fd(Value(120)));
        seen.header = "Top" + ctx.uu("depth");
        seen.number = cell_text(ctx.units.number(1.5));
        seen.print_increment = ctx.print_increment;
        seen.narrow = ctx.narrow;
        seen.now = ctx.clock();
        seen.results = ctx.results;
        seen.model = ctx.model;
        seen.special = ctx.special_results;
        seen.findings = ctx.validation_findings;
        seen.selected = ctx.selected.size();
        return std::vector<Block>{};
    };
    // Loads is given twice on purpose: the size of the selection a section sees then tells whether
    // duplicates were removed.
    build_report(project, results, model, Keys{"project", "loads", "loads"}, print_increment, narrow, special, findings,
                 seams);
    return seen;
}

TEST(BuildReport, DepthCellsAndSuffixesFollowTheProjectUnits) {
    core::Project us;
    us.options.units = "US";
    core::Project si;
    si.options.units = "SI";
    ReportSeams seams;
    // Pins the separator, so that the cell texts do not depend on the machine's locale.
    seams.decimal_point = ".";
    const Seen in_us = context_seen(us, seams);
    // A depth of 120 is divided by 12 for US units and shown as 10 ft; under SI the same 120
    // passes through unchanged.
    EXPECT_EQ(in_us.depth, "10");
    EXPECT_EQ(in_us.header, "Top (ft)");
    const Seen in_si = context_seen(si, seams);
    EXPECT_EQ(in_si.depth, "120");
    EXPECT_EQ(in_si.header, "Top (m)");
}

TEST(BuildReport, SeamsAndInputsReachTheSections) {
    using namespace std::chrono;
    ReportSeams seams;
    // A constant moment lets the test ask for exact equality, which a running clock would not
    // allow.
    const system_clock::time_point fixed = sys_days{year{2026} / 1 / 2} + hours{3};
    seams.clock = [fixed] { return fixed; };
    // A comma, so that 1.5 has to come out as 1,5 and a separator fixed to a point would be
    // noticed.
    seams.decimal_point = ",";
    const std::vector<LoadCaseResult> results(1);
    const core::model::PileModel model;
    const SpecialResults special;
    // Empty, yet its address must arrive: an empty list of findings is not turned into a null
    // pointer.
    const std::vector<core::model_check::CheckFinding> findings;
    const Seen seen = context_seen(core::Project{}, seams, &results, &model, 3, true, &special, &findings);
    EXPECT_EQ(seen.now, fixed);
    EXPECT_EQ(seen.number, "1,5");
    EXPECT_EQ(seen.print_increment, 3);
    EXPECT_TRUE(seen.narrow);
    EXPECT_EQ(seen.results, &results);
    EXPECT_EQ(seen.model, &model);
    EXPECT_EQ(seen.special, &special);
    EXPECT_EQ(seen.findings, &findings);
    // Project and loads; the second loads is not counted.
    EXPECT_EQ(seen.selected, 2u);

    // Without a seam: the system clock and the system separator.
    const auto before = system_clock::now();
    const Seen plain = context_seen(core::Project{}, ReportSeams{});
    EXPECT_GE(plain.now, before);
    // Compared with number_cell instead of a literal, because the system separator may be a point
    // or a comma.
    EXPECT_EQ(plain.number, cell_text(number_cell(1.5)));
    EXPECT_EQ(plain.findings, nullptr);
}

}  // namespace
}  // namespace kelvara::reports
