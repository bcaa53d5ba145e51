#include "api/history/equivalent_commands.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "api/session/session.h"
#include "api/text/value_token.h"
#include "api/values/vocabulary.h"
#include "core/base/lookup.h"
#include "core/input_validation/validated_read.h"
#include "core/project/project_copies.h"
#include "core/project/project_file.h"
#include "core/project/same_saved.h"

namespace kelvara::api {

namespace {

using core::List;
using core::Map;
using core::Value;
using core::project::Alike;
using core::project::same_saved;

using Commands = std::vector<std::string>;

// Lists of more commands than this are kept as formed: trying to drop each
// one would replay the whole list once per command.
constexpr std::size_t MAX_SHORTENED = 40;

// The command name of the collection stored at exactly `path`; empty for
// any other path.
std::string_view collection_at(std::string_view path) {
    for (const CollectionInfo& c : collections())
        if (c.attribute_path == path) return c.key;
    return {};
}

// The first i for which `longer` without its item i is `shorter` (one item
// shorter), or none. Found in one pass from each end rather than by
// comparing a copy per item, which took minutes for thousands of layers:
// `shorter` must match `longer` before i and `longer`'s items after i, one
// place up.
std::optional<std::size_t> first_dropped(const List& longer, const List& shorter) {
    std::size_t front = 0;
    while (front < shorter.size() && same_saved(longer[front], shorter[front], Alike::by_value)) ++front;
    std::size_t back = shorter.size();
    while (back > 0 && same_saved(longer[back], shorter[back - 1], Alike::by_value)) --back;
    if (back <= front) return back;
    return std::nullopt;
}

bool all_maps(const List& items) {
    for (const Value& v : items)
        if (!v.is_map()) return false;
    return true;
}

bool same_keys(const Map& a, const Map& b) {
    if (a.size() != b.size()) return false;
    for (const auto& entry : a)
        if (!b.contains(entry.first)) return false;
    return true;
}

// The soil number a layer's stored soil index stands for (counted from 1).
std::optional<Value> soil_number(const Value& index) {
    switch (index.kind()) {
        case Value::Kind::None: return Value();
        case Value::Kind::Bool: return Value(std::int64_t(index.as_bool()) + 1);
        case Value::Kind::Int:
            if (index.as_int() == INT64_MAX) return std::nullopt;
            return Value(index.as_int() + 1);
        case Value::Kind::Real: return Value(index.as_real() + 1.0);
        default: return std::nullopt;
    }
}

std::atomic<std::uint64_t> g_trial_commands{0};

// A session for trying commands: it keeps no undo steps, which no command
// tried reads and which cost each command a comparison of the whole
// project; every command otherwise runs as in any session, through the
// runner the caller handed down.
class TrialSession : public Session {
public:
    TrialSession(core::Project start, CommandRunner run) : Session(std::move(start)), run_(run) {}
    void before_change() override {}
    // Runs one tried command, counted.
    bool tried(const std::string& line) {
        ++g_trial_commands;
        return run_(*this, line).ok;
    }

private:
    CommandRunner run_;
};

// A scratch session: the start project copied, the unit switch applied.
// It has no history source, so it records nothing.
class Trial {
public:
    Trial(const core::Project& start, const Commands& pre, const Value& target, CommandRunner run)
        : start_(start), pre_(pre), target_(target), run_(run) {}

    // Whether the pre-commands and then `commands` (comments skipped) all
    // succeed and leave exactly the target.
    bool passes(const Commands& commands) const {
        TrialSession s{core::Project(start_), run_};
        for (const Commands* list : {&pre_, &commands})
            for (const std::string& line : *list) {
                if (line.starts_with("#")) continue;
                if (!s.tried(line)) return false;
            }
        return same_saved(Value(core::project::to_dict(s.project())), target_, Alike::by_value);
    }

    // The snapshot the commands are compared against: the start after the
    // pre-commands.
    Map base() const {
        TrialSession s{core::Project(start_), run_};
        for (const std::string& line : pre_) s.tried(line);
        return core::project::to_dict(s.project());
    }

private:
    const core::Project& start_;
    const Commands& pre_;
    const Value& target_;
    CommandRunner run_;
};

// The outcome of each list of commands tried, kept: the try without add
// and insert often forms the list the first try formed, and a list proved
// once is never replayed again.
class Trials {
public:
    explicit Trials(std::function<bool(const Commands&)> replay) : replay_(std::move(replay)) {}

    bool passes(const Commands& commands) {
        if (const auto found = outcomes_.find(commands); found != outcomes_.end()) return found->second;
        const bool passed = replay_(commands);
        outcomes_.emplace(commands, passed);
        return passed;
    }

private:
    std::function<bool(const Commands&)> replay_;
    std::map<Commands, bool> outcomes_;
};

// Whether the commands cannot do without the one at `i`, known without a
// trial; false when only a trial tells.
using Needed = std::function<bool(const Commands&, std::size_t)>;

// The commands of each changed value from `base` to `goal`, with add and
// insert where they serve and then without, each command left out that the
// rest do without; none when neither list reproduces the goal.
std::optional<Commands> proved_commands(const Map& base, const Map& goal, Trials& trials, const Needed& needed = {}) {
    Commands commands;
    bool verified = false;
    for (const bool use_add : {true, false}) {
        commands.clear();
        for (const auto& [key, value] : goal) diff_commands(entry_or_none(base, key), value, key, commands, use_add);
        verified = trials.passes(commands);
        if (verified) break;
    }
    if (!verified) return std::nullopt;
    if (commands.size() <= MAX_SHORTENED) {
        for (std::size_t i = commands.size(); i-- > 0;) {
            if (needed && needed(commands, i)) continue;
            Commands shorter = commands;
            shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(i));
            if (trials.passes(shorter)) commands = std::move(shorter);
        }
    }
    return commands;
}

std::atomic<std::uint64_t> g_whole_maps{0};
std::atomic<std::uint64_t> g_placed_levels{0};

// Whether a load test's levels were judged valid as they stand, so that a
// trial that does not write them takes them as they are. Levels never
// judged are judged here, once, with the rest of their project: the
// judgement stays with the list for the edits that follow.
bool levels_judged(const core::Project& p) {
    if (p.load_test.points.checked()) return true;
    ++g_whole_maps;
    return core::input_validation::judge_levels(p);
}

// The map of a project without its levels, its levels put back as blank
// maps except at the positions changed: levels that neither side changed
// give no command, and writing them out would cost the project's size.
// With no level changed (an edit of the rest, or one that adds or deletes a
// level, whose own command comes last), both sides keep no level at all:
// the blank places would be alike on both sides, and would cost the
// project's size.
Map placed_levels(Map rest, const core::project::SharedList<core::LoadTestLevel>& levels,
                  const std::vector<std::size_t>& changed) {
    if (changed.empty()) return rest;
    g_placed_levels += levels.size();
    List points(levels.size(), Value(Map()));
    for (std::size_t k : changed) points[k] = core::project::detail::to_jsonable(levels[k]);
    if (Value* load_test = rest.get("load_test"); load_test != nullptr && load_test->is_map())
        load_test->as_map().set("points", Value(std::move(points)));
    return rest;
}

bool same_level(const core::LoadTestLevel& a, const core::LoadTestLevel& b) {
    return core::project::same_saved(core::project::ConstRecordRef(a), core::project::ConstRecordRef(b));
}

bool same_levels(const core::project::SharedList<core::LoadTestLevel>& a,
                 const core::project::SharedList<core::LoadTestLevel>& b) {
    return a.alike(b, same_level);
}

// Where the one level that `longer` holds beyond `shorter` lies, the levels
// before and after it being the same records; none when the two lists are
// not so.
std::optional<std::size_t> one_level_apart(const core::project::SharedList<core::LoadTestLevel>& shorter,
                                           const core::project::SharedList<core::LoadTestLevel>& longer) {
    if (longer.size() != shorter.size() + 1) return std::nullopt;
    std::size_t at = 0;
    while (at < shorter.size() && same_level(shorter[at], longer[at])) ++at;
    for (std::size_t k = at; k < shorter.size(); ++k)
        if (!same_level(shorter[k], longer[k + 1])) return std::nullopt;
    return at;
}

// The command that adds, inserts or deletes the one level by which the new
// levels differ from the old; none when they differ otherwise or the level
// has no words.
std::optional<std::string> level_count_command(const core::project::SharedList<core::LoadTestLevel>& old_levels,
                                               const core::project::SharedList<core::LoadTestLevel>& new_levels) {
    if (old_levels.size() > new_levels.size()) {
        const std::optional<std::size_t> at = one_level_apart(new_levels, old_levels);
        if (!at) return std::nullopt;
        return "delete loadtest " + std::to_string(*at + 1);
    }
    const std::optional<std::size_t> at = one_level_apart(old_levels, new_levels);
    if (!at) return std::nullopt;
    const Value level = core::project::detail::to_jsonable(new_levels[*at]);
    const std::optional<std::string> words = level.is_map() ? item_words("loadtest", level.as_map()) : std::nullopt;
    if (!words) return std::nullopt;
    if (*at == old_levels.size()) return "add loadtest " + *words;
    return "insert loadtest " + std::to_string(*at + 1) + " " + *words;
}

// The level a command sets one value of ("load_test.points[3]" of
// "set load_test.points[3].x 2"); none for any other command.
std::optional<std::string_view> level_set(std::string_view line) {
    constexpr std::string_view lead = "set load_test.points[";
    if (!line.starts_with(lead)) return std::nullopt;
    const std::size_t close = line.find(']', lead.size());
    if (close == std::string_view::npos || close + 1 >= line.size() || line[close + 1] != '.') return std::nullopt;
    return line.substr(4, close + 1 - 4);
}

// Whether the commands of a level-wise edit cannot do without the set of a
// changed level's value: no other command writes that level, the levels or
// the load test, so that without it the level stays as the old one, which
// differs from the new (only changed levels have commands), and the
// comparison of the levels fails. Tried, each such drop would replay all
// the other commands.
bool level_set_needed(const Commands& commands, std::size_t i) {
    const std::optional<std::string_view> level = level_set(commands[i]);
    if (!level) return false;
    for (std::size_t k = 0; k < commands.size(); ++k) {
        const std::string_view line = commands[k];
        if (k == i || line.starts_with("#")) continue;
        if (const std::optional<std::string_view> other = level_set(line)) {
            if (*other == *level) return false;
            continue;
        }
        if (!line.starts_with("set ") || line.starts_with("set load_test")) return false;
    }
    return true;
}

// The commands of an edit that kept the unit system, found and proved on
// the parts it changed: the rest of the project is small, and the levels
// (its bulk) take part only where they differ, as the session judges a
// change of some levels on those alone; an edit that added or deleted one
// level ends with the command that does so. Judged levels hold finite
// values only, so comparing them record by record tells what comparing
// their maps would. None when the edit does not fit or no fine list of
// commands reproduces it: the caller then judges the edit on the whole
// projects' maps.
std::optional<EquivalentCommands> level_wise_commands(const core::Project& old_project,
                                                      const core::Project& new_project, CommandRunner run) {
    const auto& old_levels = old_project.load_test.points;
    const auto& new_levels = new_project.load_test.points;
    std::optional<std::string> level_command;
    if (old_levels.size() != new_levels.size()) {
        level_command = level_count_command(old_levels, new_levels);
        if (!level_command) return std::nullopt;
    }
    // Rebuilt as loading builds them, as the whole maps are; the levels are
    // typed records, which the rebuilding takes over as they are.
    core::Project start =
        core::project::from_dict(Value(core::project::to_dict(core::project::without_levels(old_project))));
    const Value target_rest(core::project::to_dict(
        core::project::from_dict(Value(core::project::to_dict(core::project::without_levels(new_project))))));
    if (start.options.units != target_rest["options"]["units"].as_text() || !levels_judged(old_project))
        return std::nullopt;
    start.load_test.points = old_levels;

    std::vector<std::size_t> changed;
    if (!level_command)
        old_levels.each_unshared(new_levels, [&changed](std::size_t k, const core::LoadTestLevel& a,
                                                        const core::LoadTestLevel& b) {
            if (!same_level(a, b)) changed.push_back(k);
            return true;
        });
    const Map base = placed_levels(core::project::to_dict(core::project::without_levels(start)), old_levels, changed);
    // With a level added or deleted, the rest is compared beside the old
    // levels' places, and the level's own command comes last.
    const Map goal = placed_levels(target_rest.as_map(), level_command ? old_levels : new_levels, changed);

    Trials trials([&start, &target_rest, &new_levels, &level_command, run](const Commands& commands) {
        TrialSession s{core::Project(start), run};
        for (const std::string& line : commands) {
            if (line.starts_with("#")) continue;
            if (!s.tried(line)) return false;
        }
        if (level_command && !s.tried(*level_command)) return false;
        return same_saved(Value(core::project::to_dict(core::project::without_levels(s.project()))), target_rest, Alike::by_value) &&
               same_levels(s.project().load_test.points, new_levels);
    });
    std::optional<Commands> proved = proved_commands(base, goal, trials, level_set_needed);
    if (!proved) return std::nullopt;
    if (level_command) proved->push_back(std::move(*level_command));
    // The target's levels are the scratch session's, which judged them.
    new_levels.mark_checked();
    return EquivalentCommands{std::move(*proved), true};
}

}  // namespace

std::optional<std::string> item_words(std::string_view collection, const Map& item) {
    std::string words;
    auto put = [&words](std::string_view name, const Value& value) {
        const std::optional<std::string> token = value_token(value);
        if (!token) return false;
        if (!words.empty()) words += ' ';
        words.append(name).append("=").append(*token);
        return true;
    };
    for (const auto& [key, value] : item) {
        if (key == "params" && value.is_map()) {
            for (const auto& [name, param] : value.as_map())
                if (!put(name, param)) return std::nullopt;
            continue;
        }
        if (key == "soil_idx" && collection == "layers") {
            const std::optional<Value> number = soil_number(value);
            if (!number || !put("soil", *number)) return std::nullopt;
            continue;
        }
        const std::string_view name = key == "model_key" ? "model" : key == "type_key" ? "type" : std::string_view(key);
        if (!put(name, value)) return std::nullopt;
    }
    return words;
}

void diff_commands(const Value& a, const Value& b, const std::string& path, Commands& out, bool use_add) {
    if (same_saved(a, b, Alike::by_value) || is_derived_path(path)) return;
    if (a.is_map() && b.is_map() && !path.empty() && same_keys(a.as_map(), b.as_map())) {
        const Map& old_map = a.as_map();
        for (const auto& [key, value] : b.as_map()) diff_commands(old_map.at(key), value, path + "." + key, out, use_add);
        return;
    }
    const std::string_view collection = collection_at(path);
    if (a.is_list() && b.is_list() && !collection.empty()) {
        const List& x = a.as_list();
        const List& y = b.as_list();
        if (x.size() == y.size() && all_maps(x) && all_maps(y)) {
            // Edited items become sets of their changed fields.
            for (std::size_t n = 0; n < y.size(); ++n)
                diff_commands(x[n], y[n], path + "[" + std::to_string(n + 1) + "]", out, use_add);
            return;
        }
        if (y.size() + 1 == x.size()) {
            if (const std::optional<std::size_t> i = first_dropped(x, y)) {
                out.push_back("delete " + std::string(collection) + " " + std::to_string(*i + 1));
                return;
            }
        }
        if (use_add && y.size() == x.size() + 1 && y.back().is_map()) {
            if (const std::optional<std::size_t> at = first_dropped(y, x)) {
                const std::size_t i = *at;
                const std::optional<std::string> words =
                    y[i].is_map() ? item_words(collection, y[i].as_map()) : std::nullopt;
                if (words) {
                    if (i == x.size())
                        out.push_back("add " + std::string(collection) + " " + *words);
                    else
                        out.push_back("insert " + std::string(collection) + " " + std::to_string(i + 1) + " " +
                                      *words);
                    return;
                }
            }
        }
    }
    if (const std::optional<std::string> token = value_token(b))
        out.push_back("set " + path + " " + *token);
    else
        out.push_back("# set " + path + " (value cannot be written as a command)");
}

EquivalentCommands equivalent_commands(const Value& old_snapshot, const Value& new_snapshot, CommandRunner run) {
    ++g_whole_maps;
    // Rebuilt so that the target has exactly the shape loading produces.
    const Value target(core::project::to_dict(core::project::from_dict(new_snapshot)));
    const core::Project start = core::project::from_dict(old_snapshot);

    Commands pre;
    const std::string& units = target["options"]["units"].as_text();
    if (start.options.units != units) pre.push_back("units " + units);

    const Trial trial(start, pre, target, run);
    const Map base = trial.base();
    const Map& goal = target.as_map();

    Trials trials([&trial](const Commands& commands) { return trial.passes(commands); });
    std::optional<Commands> proved = proved_commands(base, goal, trials);
    const bool fine = proved.has_value();
    Commands commands = fine ? std::move(*proved) : Commands();
    bool verified = fine;

    if (!fine) {
        // Coarse: one set of each changed top-level value as a whole.
        for (const auto& [key, value] : goal) {
            if (same_saved(entry_or_none(base, key), value, Alike::by_value) || is_derived_path(key)) continue;
            if (const std::optional<std::string> token = value_token(value))
                commands.push_back("set " + key + " " + *token);
            else
                commands.push_back("# set " + key + " (value cannot be written)");
        }
        verified = trials.passes(commands);
    }

    pre.insert(pre.end(), commands.begin(), commands.end());
    return EquivalentCommands{std::move(pre), verified};
}

EquivalentCommands equivalent_commands(const core::Project& old_project, const core::Project& new_project,
                                       CommandRunner run) {
    if (std::optional<EquivalentCommands> edit = level_wise_commands(old_project, new_project, run)) return *edit;
    return equivalent_commands(Value(core::project::to_dict(old_project)), Value(core::project::to_dict(new_project)),
                               run);
}

std::uint64_t whole_project_maps() { return g_whole_maps.load(); }

std::uint64_t placed_level_maps() { return g_placed_levels.load(); }

std::uint64_t tried_commands() { return g_trial_commands.load(); }

}  // namespace kelvara::api
