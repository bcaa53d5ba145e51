// The rule of every door over the shapes of input beyond a single field:
// a whole record at every depth of the project, a whole list of records, a
// section's or a soil's params given whole, and two spellings of one field
// in one edit. The records come from the project's own reflection and the
// shorter words from the program's own table, so that a record or a word
// added to them is tried without a new test. Each case runs at the console
// and at the assistant's editing tool, and the judge is strict: a valid
// value refused is a fault, a refusal must leave the saved file and the
// undo history alone and name what to type.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "api/mcp_tools.h"
#include "api/model_paths.h"
#include "api/session.h"
#include "api/session_items.h"
#include "api/vocabulary.h"
#include "core/base/json.h"
#include "history_test_folder.h"
#include "support/field_vocabulary.h"
#include "support/field_vocabulary_checks.h"

namespace kelvara::testing::vocabulary {
namespace {

using core::List;
using core::Map;
using core::Value;
using core::project::FieldType;
using core::project::RecordInfo;

// One whole value given to a path, and what the sound rule expects.
struct ShapeCase {
    std::string path;
    Value given;
    // Accepted: the paths it must leave holding these values.
    std::vector<std::pair<std::string, Value>> holds;
    // Refused: words the refusal must hold.
    std::vector<std::string> names;
    bool valid() const { return names.empty(); }
};

// A record reached by a path, by the project's reflection: every record
// field of the project at every depth, and item 1 of every collection.
struct ShapePlace {
    std::string path;
    const RecordInfo* record;
};

void shape_nested_places(const std::string& path, const RecordInfo& info, std::vector<ShapePlace>& out) {
    out.push_back({path, &info});
    for (const auto& f : info.fields)
        if (f.type == FieldType::Record && !f.is_private()) shape_nested_places(path + "." + f.name, *f.element, out);
}

std::vector<ShapePlace> shape_places() {
    std::vector<ShapePlace> out;
    for (const auto& f : core::project::Reflect<core::Project>::info().fields)
        if (f.type == FieldType::Record && !f.is_private()) shape_nested_places(f.name, *f.element, out);
    for (const api::CollectionInfo& c : api::collections()) out.push_back({std::string(c.key) + "[1]", c.item});
    return out;
}

// A real written as a text, as a user types it.
Value shape_text(const Value& v) { return Value(real_text(v.to_double())); }

// The cases of one place of the project `p`: an unknown key refused naming
// the record's fields; every real field given again as a text, kept; every
// record list inside given again with its reals as texts, kept, and with an
// element holding an unknown key, refused.
std::vector<ShapeCase> shape_cases_of(const ShapePlace& at, api::Session& s, std::set<const RecordInfo*>& reached) {
    reached.insert(at.record);
    std::vector<ShapeCase> out;
    const std::vector<std::string> names = api::field_names(*at.record);
    out.push_back({at.path, Value(Map{{"no_such_field", 1}}), {}, {"no_such_field", names.front()}});
    const Value current = s.get(at.path);
    for (const auto& f : at.record->fields) {
        if (f.is_private() || !current.get(f.name)) continue;
        const Value& now = current[f.name];
        const std::string path = at.path + "." + f.name;
        if (f.type == FieldType::Real && now.is_number() && !api::is_derived_path(path))
            out.push_back({at.path, Value(Map{{f.name, shape_text(now)}}), {{path, now}}, {}});
        if (f.type != FieldType::RecordList || !now.is_list() || now.as_list().empty()) continue;
        reached.insert(f.element);
        List typed = now.as_list();
        bool any_real = false;
        for (Value& element : typed)
            for (const auto& g : f.element->fields)
                if (g.type == FieldType::Real && element.get(g.name) && element[g.name].is_number()) {
                    element.as_map().set(g.name, shape_text(element[g.name]));
                    any_real = true;
                }
        if (any_real) out.push_back({at.path, Value(Map{{f.name, typed}}), {{path, now}}, {}});
        List foreign = now.as_list();
        foreign.back().as_map().set("no_such_field", Value(1));
        out.push_back({at.path, Value(Map{{f.name, foreign}}), {},
                       {"no_such_field", f.name + "[" + std::to_string(foreign.size()) + "]"}});
    }
    return out;
}

// A section's or a soil's params given whole, for every type and model:
// a key the type lacks refused naming the listing of its fields; a
// parameter of the type given as a text of its current number, kept.
std::vector<ShapeCase> shape_params_cases(const std::string& record, api::Session& s) {
    const bool section = record.starts_with("sections:");
    const std::string type = record.substr(record.find(':') + 1);
    const std::string item = section ? "sections[1]" : "soils[1]";
    std::vector<ShapeCase> out;
    const std::string listing = std::string("fields ") + (section ? "section " : "soil ") + type;
    out.push_back({item, Value(Map{{"params", Map{{"NoSuchParameter", 1}}}}), {}, {"NoSuchParameter", listing}});
    const Value params = s.get(item + ".params");
    const auto& spec = section ? core::sections::get(type) : core::soil_models::get(type);
    for (const auto& f : spec.fields) {
        const Value* now = params.get(f.key);
        if (f.kind != core::fieldspec::FieldKind::Float || !now || !now->is_number()) continue;
        out.push_back({item, Value(Map{{"params", Map{{f.key, shape_text(*now)}}}}), {{item + ".params." + f.key, *now}}, {}});
        break;
    }
    return out;
}

// A door: gives the whole value to the path, answers ok and the text.
using ShapeDoor = std::function<std::pair<bool, std::string>(api::Session&, const ShapeCase&)>;

std::pair<bool, std::string> shape_console_door(api::Session& s, const ShapeCase& c) {
    const api::Reply r = s.dispatch("set " + c.path + " " + word_of(core::to_json(c.given)));
    return {r.ok, r.text};
}

std::pair<bool, std::string> shape_tool_door(api::Session&, const ShapeCase& c) {
    const Value reply =
        api::mcp::call_tool("kelvara_model", Map{{"action", "set"}, {"values", Map{{c.path, c.given}}}});
    const bool ok = reply["ok"] == Value(true);
    const Value* e = reply.get("error");
    return {ok, ok ? core::to_json(reply) : (e && e->is_text() ? e->as_text() : core::to_json(reply))};
}

// The faults of one case at one door, on a fresh session of `p`.
std::vector<std::string> shape_tried(const core::Project& p, const ShapeCase& c, const ShapeDoor& door) {
    api::Session s{core::Project(p)};
    std::optional<api::mcp::SessionSwap> swap;
    swap.emplace(s);
    const std::string before = saved_text(s.project());
    const auto [ok, text] = door(s, c);
    std::vector<std::string> faults;
    if (c.valid()) {
        if (!ok) return {"refused a valid value: " + text};
        for (const auto& [path, value] : c.holds)
            if (!(s.get(path) == value))
                faults.push_back(path + " holds " + core::to_json(s.get(path)) + ", given " + core::to_json(value));
        return faults;
    }
    if (ok) return {"accepted: " + text};
    if (saved_text(s.project()) != before) faults.push_back("the refusal changed the saved file");
    if (s.undo_count() != 0) faults.push_back("the refusal added an undo step");
    for (const std::string& name : c.names)
        if (text.find(name) == std::string::npos) faults.push_back("the refusal '" + text + "' does not say " + name);
    return faults;
}

class VocabularyShapes : public api::testing_support::HistoryFolderTest {
protected:
    void SetUp() override {
        HistoryFolderTest::SetUp();
        api::mcp::set_window_forwarding(false);
    }

    // Runs every case at both doors and reports each fault.
    void sweep(const core::Project& p, const std::vector<ShapeCase>& cases) {
        for (const ShapeCase& c : cases)
            for (const auto& [name, door] : {std::pair<const char*, ShapeDoor>{"console", shape_console_door},
                                             std::pair<const char*, ShapeDoor>{"mcp", shape_tool_door}})
                for (const std::string& fault : shape_tried(p, c, door))
                    ADD_FAILURE() << name << " set " << c.path << " " << core::to_json(c.given) << ": " << fault;
    }
};

// Every record type the project's reflection reaches, through records and
// lists of records at any depth.
void shape_reachable(const RecordInfo& info, std::set<const RecordInfo*>& out) {
    if (!out.insert(&info).second) return;
    for (const auto& f : info.fields)
        if ((f.type == FieldType::Record || f.type == FieldType::RecordList) && !f.is_private())
            shape_reachable(*f.element, out);
}

TEST_F(VocabularyShapes, WholeRecordsAndListsAtEveryDepth) {
    const core::Project& p = base_project("");
    api::Session s{core::Project(p)};
    std::set<const RecordInfo*> reached;
    for (const ShapePlace& at : shape_places()) sweep(p, shape_cases_of(at, s, reached));
    // Every record type of the project, whole or as an element of a list
    // given whole, is tried (the project itself is no value of a path).
    std::set<const RecordInfo*> all;
    shape_reachable(core::project::Reflect<core::Project>::info(), all);
    all.erase(&core::project::Reflect<core::Project>::info());
    for (const RecordInfo* record : all) EXPECT_TRUE(reached.contains(record)) << record->name << " is never tried";
}

TEST_F(VocabularyShapes, ParamsGivenWholeForEveryTypeAndModel) {
    api::Session catalogue;
    for (const char* kind : {"section", "soil"})
        for (const Value& t : catalogue.types(Value(kind))) {
            const std::string record = std::string(kind) + "s:" + t["key"].as_text();
            const core::Project& p = base_project(record);
            api::Session s{core::Project(p)};
            sweep(p, shape_params_cases(record, s));
        }
}

// Every shorter word of the program's table against each field it sets, in
// one edit, at the console and the editing tool.
TEST_F(VocabularyShapes, TwoSpellingsOfOneFieldInOneEdit) {
    const core::Project& p = base_project("");
    std::size_t words = 0;
    for (const api::CollectionInfo& c : api::collections())
        for (const auto& [word, field] : api::shorthands(c.key)) {
            ++words;
            const std::string both = std::string(field) + " and " + std::string(word);
            for (bool console : {true, false}) {
                api::Session s{core::Project(p)};
                std::optional<api::mcp::SessionSwap> swap;
                swap.emplace(s);
                const std::string before = saved_text(s.project());
                std::string text;
                bool ok = false;
                if (console) {
                    const api::Reply r = s.dispatch("edit " + std::string(c.key) + " 1 " + std::string(field) + "=1 " +
                                                    std::string(word) + "=1");
                    ok = r.ok;
                    text = r.text;
                } else {
                    const Value reply = api::mcp::call_tool(
                        "kelvara_model", Map{{"action", "edit"},
                                             {"target", std::string(c.key)},
                                             {"index", 1},
                                             {"values", Map{{std::string(field), "1"}, {std::string(word), "1"}}}});
                    ok = reply["ok"] == Value(true);
                    text = reply.get("error") ? core::str(reply["error"]) : core::to_json(reply);
                }
                const char* door = console ? "console" : "mcp";
                EXPECT_FALSE(ok) << door << " " << c.key << " " << both;
                EXPECT_NE(text.find(both), std::string::npos) << door << ": " << text;
                EXPECT_EQ(saved_text(s.project()), before) << door << " " << both;
                EXPECT_EQ(s.undo_count(), 0u) << door << " " << both;
            }
        }
    EXPECT_GE(words, 7u);
}

}  // namespace
}  // namespace kelvara::testing::vocabulary
