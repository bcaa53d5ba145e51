// The commands of one undo step as one command, so that a replay takes one
// undo step for it as the window took. The command language says a whole
// step in one `set`: every pair of the step's sets, and a collection that
// gained or lost items as its new list, checked and published together.
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "api/history/equivalent_commands.h"
#include "api/session/session.h"
#include "api/text/value_token.h"
#include "api/values/vocabulary.h"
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

constexpr std::string_view SET = "set ";
// The fewest bytes a load-test level takes in a list's token.
constexpr std::size_t MIN_LEVEL_BYTES = 16;

std::string_view first_word(std::string_view command) { return command.substr(0, command.find(' ')); }

std::string_view second_word(std::string_view command) {
    const std::size_t start = command.find(' ');
    if (start == std::string_view::npos) return {};
    const std::string_view rest = command.substr(start + 1);
    return rest.substr(0, rest.find(' '));
}

// The project map without its levels, as loading builds it: the window's
// records may hold a value in another shape (12 for 12.0) than the file.
Value rest_of(const core::Project& p) {
    return Value(core::project::to_dict(
        core::project::from_dict(Value(core::project::to_dict(core::project::without_levels(p))))));
}

bool same_level_lists(const core::Project& a, const core::Project& b) {
    const auto& x = a.load_test.points;
    const auto& y = b.load_test.points;
    if (x.shares_with(y)) return true;
    if (x.size() != y.size()) return false;
    for (std::size_t k = 0; k < x.size(); ++k)
        if (!same_saved(x[k], y[k])) return false;
    return true;
}

// The value at a dotted path of a project map; none when it is missing.
const Value* at_path(const Value& map, std::string_view path) {
    const Value* v = &map;
    while (v != nullptr && !path.empty()) {
        const std::size_t dot = path.find('.');
        if (!v->is_map()) return nullptr;
        v = v->as_map().get(std::string(path.substr(0, dot)));
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    }
    return v;
}

class Step {
public:
    Step(const core::Project& from, const core::Project& to, CommandRunner run)
        : from_(from), to_(to), to_rest_(rest_of(to)), run_(run) {}

    // The pair that sets a collection to its list in the target; none when
    // the list has no token or cannot fit in `max_bytes`.
    std::optional<std::string> list_pair(const CollectionInfo& c, std::size_t max_bytes) const {
        Value list;
        if (c.key == "loadtest") {
            // A large load test is never spelt out only to be found too long.
            if (to_.load_test.points.size() * MIN_LEVEL_BYTES > max_bytes) return std::nullopt;
            List levels;
            levels.reserve(to_.load_test.points.size());
            for (const core::LoadTestLevel& level : to_.load_test.points)
                levels.push_back(core::project::detail::to_jsonable(level));
            list = Value(std::move(levels));
        } else if (const Value* found = at_path(to_rest_, c.attribute_path)) {
            list = *found;
        } else {
            return std::nullopt;
        }
        const std::optional<std::string> token = value_token(list);
        if (!token) return std::nullopt;
        return std::string(c.attribute_path) + " " + *token;
    }

    // The pair of each top-level value the step changed, whole (the load
    // test's fields one by one, its levels as their list).
    std::optional<std::string> whole_pairs(std::size_t max_bytes) const {
        const Value from_rest = rest_of(from_);
        std::string pairs;
        auto put = [&pairs](const std::string& path, const Value& value) {
            const std::optional<std::string> token = value_token(value);
            if (!token) return false;
            if (!pairs.empty()) pairs += ' ';
            pairs += path + " " + *token;
            return true;
        };
        for (const auto& [key, value] : to_rest_.as_map()) {
            const Value* before = from_rest.as_map().get(key);
            if ((before != nullptr && same_saved(*before, value, Alike::by_value)) || is_derived_path(key)) continue;
            if (key == "load_test" && before != nullptr && before->is_map() && value.is_map()) {
                for (const auto& [field, v] : value.as_map()) {
                    const Value* old = before->as_map().get(field);
                    if (field == "points" || (old != nullptr && same_saved(*old, v, Alike::by_value))) continue;
                    if (!put(key + "." + field, v)) return std::nullopt;
                }
                continue;
            }
            if (!put(key, value)) return std::nullopt;
        }
        if (!same_level_lists(from_, to_)) {
            const std::optional<std::string> levels = list_pair(*find_collection("loadtest"), max_bytes);
            if (!levels) return std::nullopt;
            pairs += (pairs.empty() ? "" : " ") + *levels;
        }
        return pairs;
    }

    // Whether the command, run on the step's start, ends at its target.
    bool reproduces(const std::string& command) const {
        Session s{core::Project(from_)};
        if (!run_(s, command).ok) return false;
        return same_saved(rest_of(s.project()), to_rest_, Alike::by_value) && same_level_lists(s.project(), to_);
    }

private:
    const core::Project& from_;
    const core::Project& to_;
    const Value to_rest_;
    CommandRunner run_;
};

}  // namespace

EquivalentCommands as_one_step(const core::Project& old_project, const core::Project& new_project,
                               EquivalentCommands edit, std::size_t max_bytes, CommandRunner run) {
    if (edit.commands.size() < 2 || !edit.verified) return edit;
    std::string joined(SET);
    auto append = [&joined](std::string_view pairs) {
        if (joined.size() > SET.size()) joined += ' ';
        joined.append(pairs);
    };
    // Sets alone join as they stand: their pairs are those the step's sets
    // gave, applied together.
    bool sets_only = true;
    std::set<std::string_view> listed;
    std::optional<Step> step;
    for (const std::string& command : edit.commands) {
        if (command.starts_with(SET)) {
            append(std::string_view(command).substr(SET.size()));
            continue;
        }
        const std::string_view verb = first_word(command);
        const CollectionInfo* c = find_collection(second_word(command));
        if ((verb != "add" && verb != "insert" && verb != "delete") || c == nullptr) return edit;
        sets_only = false;
        if (!step) step.emplace(old_project, new_project, run);
        if (!listed.insert(c->key).second) continue;
        const std::optional<std::string> pair = step->list_pair(*c, max_bytes);
        if (!pair) return edit;
        append(*pair);
        if (joined.size() > max_bytes) return edit;
    }
    if (joined.size() > max_bytes) return edit;
    if (sets_only) return EquivalentCommands{{std::move(joined)}, true};
    if (step->reproduces(joined)) return EquivalentCommands{{std::move(joined)}, true};
    // A collection's command did more than its list (a soil inserted moves
    // the layers on to the next soil): every changed value whole.
    const std::optional<std::string> whole = step->whole_pairs(max_bytes);
    if (!whole || whole->empty() || SET.size() + whole->size() > max_bytes) return edit;
    std::string coarse = std::string(SET) + *whole;
    if (step->reproduces(coarse)) return EquivalentCommands{{std::move(coarse)}, true};
    return edit;
}

}  // namespace kelvara::api
