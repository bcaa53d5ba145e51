// An uplifted prestressed pile's LRFD check at every door the user meets
// it: the console table of `special lrfd` and its data, the exported data, the
// assistant's tools and the report's table. Each tells the same verdict; the
// capacity is the section's own at the combination's thrust, and no door
// shows a state as solved that turns the pile head by a radian or more.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "api/mcp/mcp_tools.h"
#include "api/session/session.h"
#include "core/base/json.h"
#include "core/section_services/section_mphi.h"
#include "report_test_util.h"
#include "reports/content/build_report.h"
#include "reports/export/session_report.h"
#include "support/temp_dir.h"

namespace kelvara::reports {
namespace {

using core::Map;
using core::Value;

// 18 in square, f'c 6,000 psi, twelve 0.153 in2 strands stressed to 70 %,
// 70 ft long with 5 ft above the sand; Strength III lifts it by
// 1.25 x 22 - 400 = -372.5 kips, and the flexural capacity is read at
// P / phi = -413.9 kips.
const std::vector<std::string> COMMANDS = {
    "new US",
    "edit sections 1 type_key=square_ps",
    "edit sections 1 length=840 width=18 fc=6000 n_strands=12",
    "set sections[1].params.ps_force=70%",
    "set pile_head_above_ground 60",
    "edit soils 1 model=api_sand phi=35 k=90 gamma_unsat=0.0694 gamma_sat=0.0694",
    "edit layers 1 thickness=1000",
    "set options.mode lrfd",
    "add lrfdloads name=Dead type_index=1 shear=0 axial=22000",
    "add lrfdloads name=Wind type_index=5 shear=15000 axial=-400000",
    "add lrfdcases name=StrengthIII f_DL=1.25 f_W=1.0 phi_flexure=0.9",
};

// What one door tells of the combination.
struct Told {
    std::string door;
    bool converged = false;
    double phiMn = 0.0;
    std::optional<double> top_slope;
};

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The console row: combination, Mu, phiMn, M_D/C, M, ...
Told from_console(const std::string& text) {
    Told t{.door = "console"};
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> w = words(line);
        if (w.size() < 5 || w[0] != "StrengthIII") continue;
        t.phiMn = std::stod(w[2]);
        t.converged = w[4] != "n/c";
    }
    return t;
}

Told from_record(const std::string& door, const Value& record) {
    Told t{.door = door};
    t.converged = record["converged"] == Value(true);
    t.phiMn = record["phiMn"].to_double();
    if (const Value* s = record.get("top_slope"); s != nullptr && !s->is_none()) t.top_slope = s->to_double();
    return t;
}

// The first LRFD record anywhere below a reply's data.
const Value* lrfd_record(const Value& v) {
    if (v.is_map()) {
        if (v.get("phiMn") != nullptr && v.get("converged") != nullptr) return &v;
        for (const auto& [key, item] : v.as_map())
            if (const Value* r = lrfd_record(item)) return r;
    } else if (v.is_list()) {
        for (const Value& item : v.as_list())
            if (const Value* r = lrfd_record(item)) return r;
    }
    return nullptr;
}

Told from_report(const api::Session& session) {
    SpecialResults special{{"lrfd", *session.results().lrfd}};
    ReportSeams seams;
    seams.decimal_point = ".";
    const Report report = build_report(session.project(), nullptr, nullptr, std::vector<std::string>{"special"}, 1,
                                       false, &special, nullptr, seams);
    Told t{.door = "report"};
    if (report.empty()) return t;
    const Table table = testing::table_titled(report[0].blocks, "LRFD Capacity Check — Results");
    for (const std::vector<std::string>& row : testing::texts(table)) {
        if (row.size() < 14 || row[0] != "StrengthIII") continue;
        t.phiMn = std::stod(row[3]);
        t.converged = row[13] == "yes";
        // A combination without a solution shows none of its last iterate.
        if (t.converged) t.top_slope = std::stod(row[12]);
    }
    return t;
}

TEST(UpliftedPileLrfdDoors, EveryDoorTellsOneSaneVerdictOnTheSectionsOwnCapacity) {
    const kelvara::testing::TempDir dir;
    // The assistant's calls go to the command history: keep it in the
    // test's own folder.
    const kelvara::testing::ScopedEnv settings("KELVARA_SETTINGS_DIR", dir.str().c_str());
    api::Session session;
    attach_report_layer(session);
    for (const std::string& c : COMMANDS) {
        const api::Reply r = session.command(c);
        ASSERT_TRUE(r.ok) << c << "\n" << r.text;
    }
    std::vector<Told> told;

    const api::Reply console = session.command("special lrfd");
    ASSERT_TRUE(console.ok) << console.text;
    told.push_back(from_console(console.text));
    const Value* reply_record = lrfd_record(console.data);
    ASSERT_NE(reply_record, nullptr) << core::to_json(console.data);
    told.push_back(from_record("reply data", *reply_record));
    ASSERT_TRUE(session.results().lrfd);
    told.push_back(from_report(session));

    const std::string data_file = (dir / "lrfd.json").string();
    ASSERT_TRUE(session.command("export " + data_file).ok);
    const std::string text = kelvara::testing::read_file(data_file);
    const Value data = core::from_json(text);
    const Value* record = lrfd_record(data);
    ASSERT_NE(record, nullptr) << text;
    told.push_back(from_record("data", *record));

    {
        api::mcp::SessionSwap swap(session);
        const Value ran = api::mcp::call_tool("kelvara_run", Map{{"kind", "lrfd"}});
        ASSERT_EQ(ran["ok"], Value(true)) << core::to_json(ran);
        const Value results = api::mcp::call_tool("kelvara_results", Map{{"what", "special"}});
        const Value* mcp_record = lrfd_record(results);
        ASSERT_NE(mcp_record, nullptr) << core::to_json(results);
        told.push_back(from_record("assistant", *mcp_record));
    }

    // The capacity lies between the section's own at a little less and at
    // a little more tension.
    const core::Section& section = session.project().sections[0];
    const double phi = 0.9;
    const double less = phi * core::section_services::build_section_mphi(section, "US", -380000.0)->Mn;
    const double more = phi * core::section_services::build_section_mphi(section, "US", -450000.0)->Mn;
    ASSERT_GT(less, more);
    for (const Told& t : told) {
        SCOPED_TRACE(t.door);
        EXPECT_EQ(t.converged, told.front().converged);
        EXPECT_GT(t.phiMn, more);
        EXPECT_LT(t.phiMn, less);
        EXPECT_NEAR(t.phiMn, told.back().phiMn, 1e-3 * told.back().phiMn);
        if (t.converged && t.top_slope) {
            EXPECT_LT(std::fabs(*t.top_slope), 1.0);
        }
    }
}

}  // namespace
}  // namespace kelvara::reports
