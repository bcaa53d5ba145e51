// A sample of the values the doors store reaches the run: typed at the
// console onto the soft-clay example, each is what the analysed model, the
// first load case or the run notes then use, a run leaves every field of the
// project as it was, and a value the run replaces by a default is named by a
// warning of the model check.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "config/constants.h"
#include "core/base/display_number.h"
#include "core/project/project_file.h"
#include "history_test_folder.h"
#include "support/field_vocabulary.h"
#include "support/field_vocabulary_checks.h"
#include "support/field_vocabulary_sweep.h"

// In the namespace of the shared cases, so that nothing of theirs reaches
// the other sources of a unity batch.
namespace kelvara::testing::vocabulary {
namespace {


// How the run shows what it used for a field; empty when it used `stored`.
struct Probe {
    const char* path;
    std::function<std::string(api::Session& s, const core::Value& stored, const std::string& notes)> used;
};

std::string notes_show(const std::string& notes, const std::string& text) {
    return notes.find(text) != std::string::npos ? std::string() : "the run notes do not show '" + text + "'";
}

std::string number_text(const core::Value& v) { return core::display_number(v.to_double(), "g", "."); }

const std::vector<Probe>& probes() {
    static const std::vector<Probe> table = {
        {"options.n_increments",
         [](api::Session& s, const core::Value& v, const std::string&) {
             const std::int64_t n = s.results().model->n_nodes - 1;
             return n == v.as_int() ? std::string() : "the model has " + std::to_string(n) + " increments";
         }},
        {"options.convergence_tol",
         [](api::Session&, const core::Value& v, const std::string& notes) { return notes_show(notes, "tol " + number_text(v)); }},
        {"options.deflection_limit",
         [](api::Session&, const core::Value& v, const std::string& notes) {
             return notes_show(notes, "deflection limit " + number_text(v));
         }},
        {"options.max_iterations",
         [](api::Session&, const core::Value& v, const std::string& notes) {
             return notes_show(notes, "max iter " + std::to_string(v.as_int()));
         }},
        {"options.use_pdelta",
         [](api::Session&, const core::Value& v, const std::string& notes) {
             return notes_show(notes, std::string("P-Delta        : ") + (v.as_bool() ? "on" : "off"));
         }},
        {"options.use_layering_correction",
         [](api::Session&, const core::Value& v, const std::string& notes) {
             return notes_show(notes, std::string("Layering (Georgiadis): ") + (v.as_bool() ? "on" : "off"));
         }},
        {"loads[1].v1",
         [](api::Session& s, const core::Value& v, const std::string&) {
             const double used = s.results().load_cases->front().v1;
             return used == v.to_double() ? std::string() : "load case 1 ran with v1 " + number_text(core::Value(used));
         }},
        {"loads[1].axial",
         [](api::Session& s, const core::Value& v, const std::string&) {
             const double used = s.results().load_cases->front().axial;
             return used == v.to_double() ? std::string() : "load case 1 ran with axial " + number_text(core::Value(used));
         }},
    };
    return table;
}

class VocabularyRun : public api::testing_support::HistoryFolderTest {};

TEST_F(VocabularyRun, ASampleOfStoredValuesIsWhatTheRunUses) {
    const std::filesystem::path example =
        std::filesystem::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples" / "soft_clay_pile.kelv";
    const std::unique_ptr<api::Session> opened = api::Session::open_file(example.string());
    const core::Project project = opened->project();
    const std::vector<Field> fields = editable_fields(*opened);

    Sweep sweep;  // only its table of faults is used
    std::vector<Case> cases;
    cases.reserve(64);
    std::vector<const Probe*> probe_of;
    for (const Probe& probe : probes()) {
        const auto field = std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return f.path == probe.path; });
        ASSERT_NE(field, fields.end()) << probe.path;
        int taken = 0;
        for (Case& c : cases_for(*field, project, api::Session(core::Project(project)).get(probe.path)))
            if (c.stores && (c.kind == Kind::Valid || c.kind == Kind::DecimalComma) && taken++ < 2) {
                cases.push_back(std::move(c));
                probe_of.push_back(&probe);
            }
        // A tolerance of 0 stands for the default: the run must say so.
        if (std::string_view(probe.path) == "options.convergence_tol") {
            cases.push_back(Case{&*field, Kind::Lowest, "0", core::Value(0.0), {}, {}, {}});
            probe_of.push_back(nullptr);
        }
    }
    ASSERT_GE(cases.size(), probes().size());
    // A load-scope flag that the tables decide, on a project with soil
    // movements: whether the door takes it or not, the run leaves it as it is.
    core::Project moving = project;
    moving.soil_movements.push_back(core::SoilMovementPoint{.depth = 0.0, .movement = 10.0});
    const auto flag = std::find_if(fields.begin(), fields.end(),
                                   [](const Field& f) { return f.path == "options.use_soil_move_single"; });
    ASSERT_NE(flag, fields.end());
    cases.push_back(Case{&*flag, Kind::Derived, "false", std::nullopt, {}, {}, {}});
    probe_of.push_back(nullptr);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        api::Session s{core::Project(c.kind == Kind::Derived ? moving : project)};
        const std::string line = command_line(c, Door::Set);
        const api::Reply r = s.dispatch(line);
        if (!c.stores && !r.ok) continue;
        ASSERT_TRUE(r.ok) << line << ": " << r.text;
        const core::Value stored = s.get(c.field->path);
        const core::Value before(core::project::to_dict(s.project()));
        const std::vector<api::FindingRecord> findings = s.check();
        s.run(true);
        const std::string notes = s.dispatch("notes").text;
        auto fault = [&](std::string text) { sweep.failures.push_back({"console run", &c, line, std::move(text), r.text}); };
        if (probe_of[i])
            if (std::string used = probe_of[i]->used(s, stored, notes); !used.empty()) fault(used);
        if (!(core::Value(core::project::to_dict(s.project())) == before)) fault("the run changed the project's fields");
        if (notes.find("(default)") != std::string::npos) {
            const bool warned = std::any_of(findings.begin(), findings.end(), [&](const api::FindingRecord& f) {
                return f.level == "warning" && f.message.find("default") != std::string::npos;
            });
            if (!warned) fault("the run used a default in place of " + core::to_json(stored) + " with no warning");
        }
    }
    sweep.report();
}

}  // namespace
}  // namespace kelvara::testing::vocabulary
