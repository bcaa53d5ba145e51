// A whole session as a user types it: a new project built up command by
// command, checked, run, undone, redone, saved and opened again. The project
// and the results must be those of the same model built directly, and each
// undo must bring back exactly the project before its step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "api/session/session.h"
#include "core/project/project_file.h"
#include "core/runs/runs.h"
#include "core/sections/elastic_props.h"
#include "core/sections/registry.h"
#include "core/soil_models/registry.h"

namespace kelvara::api {
namespace {

using core::Value;

// The order of these lines matters: the first test undoes back to index 1, so "new" must stay
// first, and each line after it must take one undo step, even the last, which sets two values.
const std::vector<std::string> SCRIPT = {
    "new",
    "edit sections 1 diameter=600 elastic_mod=2e7 length=20",
    "edit soils 1 cu=25 eps50=0.01 gamma=17",
    "edit layers 1 thickness=12 soil=1",
    "add soils model=sand_reese phi=34 gamma=19",
    "add layers thickness=18 soil=2",
    "edit loads 1 v1=80",
    "add loads type=vs v1=120 v2=0 axial=200",
    "set options.n_increments 100 pile_head_above_ground 0.5",
};

// The project of SCRIPT, made with the engine's records alone.
core::Project direct_project() {
    // The blank project already holds one section, soil, layer and load, which the at(0) calls
    // below rely on; at() would throw on an empty list.
    core::Project p = Session::blank("SI");
    core::Section& section = p.sections.at(0);
    section.params.set("diameter", Value(600.0));
    section.params.set("elastic_mod", Value(2e7));
    section.params.set("length", Value(20.0));
    core::sections::apply_elastic_properties(section);

    core::SoilMaterial& clay = p.soils.at(0);
    clay.params.set("cu", Value(25.0));
    clay.params.set("eps50", Value(0.01));
    // The script's single gamma word is expected to fill both unit weights.
    clay.gamma_unsat = clay.gamma_sat = 17.0;
    p.layers.at(0).thickness = 12.0;
    // Commands count soils from 1, the records from 0: soil=1 is index 0 here, and soil=2 is index
    // 1 below.
    p.layers.at(0).soil_idx = 0;

    core::SoilMaterial sand;
    // The script names neither the added soil nor the added layer, so these names must equal the
    // ones the add commands give.
    sand.name = "Soil 2";
    sand.model_key = "sand_reese";
    // The defaults replace the whole parameter set, so phi must be set after them or it would be
    // lost.
    sand.params = core::soil_models::default_params("sand_reese");
    sand.params.set("phi", Value(34.0));
    sand.gamma_unsat = sand.gamma_sat = 19.0;
    p.soils.push_back(sand);
    core::Layer layer;
    layer.name = "Layer 2";
    layer.thickness = 18.0;
    layer.soil_idx = 1;
    p.layers.push_back(layer);

    p.pile_head_loads.at(0).v1 = 80.0;
    core::PileHeadLoad load;
    load.load_type = 2;
    load.v1 = 120.0;
    load.axial = 200.0;
    p.pile_head_loads.push_back(load);

    p.options.n_increments = 100;
    p.pile_head_above_ground = 0.5;
    core::project::detail::fill_section_lengths(p.sections);
    recompute_sections(p);
    return p;
}

// Comparing the form written to file covers every field that to_dict writes in a single equality.
Value stored(const core::Project& p) { return Value(core::project::to_dict(p)); }

TEST(SessionScript, CommandsBuildTheSameProjectAsTheRecordsAndUndoRetracesEachStep) {
    Session s;
    std::vector<Value> before;
    for (const std::string& line : SCRIPT) {
        // Taken before the command runs, so before[i] is the project that undoing SCRIPT[i] must
        // bring back.
        before.push_back(stored(s.project()));
        const Reply r = s.command(line);
        ASSERT_TRUE(r.ok) << line << ": " << r.text;
    }
    EXPECT_EQ(stored(s.project()), stored(direct_project()));

    // "new" takes no undo step; every other line takes exactly one.
    ASSERT_EQ(s.undo_count(), SCRIPT.size() - 1);
    // Nine lines give eight undo steps: the first pass has i = 8, undoes the "set" line and
    // expects the project as it was after "add loads type=vs".
    for (std::size_t i = SCRIPT.size() - 1; i >= 1; --i) {
        ASSERT_TRUE(s.command("undo").ok);
        EXPECT_EQ(stored(s.project()), before[i]) << "undo of: " << SCRIPT[i];
    }
    // With the steps used up a further undo must fail, and it must leave the redo steps intact for
    // the next loop.
    EXPECT_FALSE(s.command("undo").ok);
    for (std::size_t i = 1; i < SCRIPT.size(); ++i) ASSERT_TRUE(s.command("redo").ok);
    EXPECT_EQ(stored(s.project()), stored(direct_project()));
}

TEST(SessionScript, CheckRunSaveAndOpenGiveTheResultsOfTheDirectRun) {
    Session s;
    for (const std::string& line : SCRIPT) ASSERT_TRUE(s.command(line).ok) << line;
    const Reply check = s.command("check");
    ASSERT_TRUE(check.ok) << check.text;
    const Reply run = s.command("run");
    ASSERT_TRUE(run.ok) << run.text;

    core::Project direct = direct_project();
    const core::runs::RunAllResult expected = core::runs::run_all(direct);
    // A reference into the session's results, read again after the save, so s must not run again
    // or change its project before the last loop.
    const auto& got = s.results().load_cases;
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), expected.results.size());
    for (std::size_t i = 0; i < got->size(); ++i) {
        // Exact equality without a tolerance: both runs must start from identical inputs.
        EXPECT_EQ((*got)[i].solve.y, expected.results[i].solve.y) << "case " << i + 1;
        EXPECT_EQ((*got)[i].solve.moment, expected.results[i].solve.moment) << "case " << i + 1;
    }

    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char folder[] = "/tmp/kelvara_session_script_XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::string path = std::string(folder) + "/pier";
    const Reply save = s.command("save " + path);
    ASSERT_TRUE(save.ok) << save.text;
    EXPECT_EQ(*s.file(), path + ".kelv");
    EXPECT_FALSE(s.modified());

    Session reopened;
    const Reply open = reopened.command("open " + path + ".kelv");
    ASSERT_TRUE(open.ok) << open.text;
    EXPECT_EQ(stored(reopened.project()), stored(s.project()));
    // Run again here, so that the results compared below come from the project as read from the
    // file.
    ASSERT_TRUE(reopened.command("run").ok);
    ASSERT_TRUE(reopened.results().load_cases);
    for (std::size_t i = 0; i < got->size(); ++i)
        EXPECT_EQ((*reopened.results().load_cases)[i].solve.y, (*got)[i].solve.y) << "case " << i + 1;

    // rmdir removes only an empty folder, so the file goes first.
    std::remove((path + ".kelv").c_str());
    rmdir(folder);
}

}  // namespace
}  // namespace kelvara::api
