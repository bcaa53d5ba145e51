// Edits made in the window, written as the text commands that make the same
// change, so that the command history reads as one script whatever the
// front end. The commands are proved by replaying them on a scratch session
// started from the old snapshot; nothing here touches an open session or
// the history file. Every call does all its work on the caller's thread.
//
// The replay runs the commands through the dispatcher, which stands in the
// command layer above the history: the caller hands it down as a
// CommandRunner (api::dispatch_command of api/commands/commands.h), so
// that the history calls nothing above it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/text/reply.h"
#include "core/base/value.h"
#include "core/project/records.h"

namespace kelvara::api {

class Session;

// Runs one text command on a scratch session, as the dispatcher does.
using CommandRunner = Reply (*)(Session& scratch, std::string_view command);

// The commands (text commands, and "#" comment lines for values that
// cannot be written) and whether replaying them reproduced the new
// snapshot exactly.
struct EquivalentCommands {
    std::vector<std::string> commands;
    bool verified = false;
    bool operator==(const EquivalentCommands&) const = default;
};

// The commands that turn the project stored as `old_snapshot` into the one
// stored as `new_snapshot` (both as the project's to_dict map). Errors of
// the project model or of a scratch session propagate.
EquivalentCommands equivalent_commands(const core::Value& old_snapshot, const core::Value& new_snapshot,
                                       CommandRunner run);

// The same for two projects, as the window's undo steps hold them. An edit
// that keeps the unit system and the number of load-test levels, or adds or
// deletes one level, is worked out on what it changed: the project without
// its levels, and the levels that differ or the one added or deleted (the
// levels, once judged valid, are judged again only where written). Any
// other edit, or one that no fine list of commands reproduces, is worked
// out on the whole maps as above.
EquivalentCommands equivalent_commands(const core::Project& old_project, const core::Project& new_project,
                                       CommandRunner run);

// The commands of one undo step (from `old_project` to `new_project`) as
// one command, so that a replay takes one undo step for them as the window
// took: sets joined into one set of all their pairs, and an add, insert or
// delete among other commands written as a pair that sets the collection to
// its new list, or else, proved on a scratch session, one set of every
// changed value whole. The commands as they are when they are one already,
// are not verified, hold a command no set can stand for (a unit switch, a
// comment), or would exceed `max_bytes` as one.
EquivalentCommands as_one_step(const core::Project& old_project, const core::Project& new_project,
                               EquivalentCommands edit, std::size_t max_bytes, CommandRunner run);

// How many times, in this process, finding equivalent commands took or
// judged the map of a whole project (the cost that grows with a large
// load test): the map form above, and the first judgement of levels never
// judged.
std::uint64_t whole_project_maps();
// How many level places (a blank map each, or a changed level's map) the
// level-wise comparisons of this process have written.
std::uint64_t placed_level_maps();
// How many commands the scratch sessions of this process have run in
// proving equivalent commands.
std::uint64_t tried_commands();

// The name=value words of one collection item for add and insert (the
// params spread out, model_key as model, type_key as type, a layer's soil
// index as its soil number), joined by blanks; none when a value has no
// token. `collection` is the collection's command name.
std::optional<std::string> item_words(std::string_view collection, const core::Map& item);

// Appends to `out` the commands that turn the value `a` at `path` into `b`;
// `use_add` allows add and insert for a collection one item longer.
void diff_commands(const core::Value& a, const core::Value& b, const std::string& path,
                   std::vector<std::string>& out, bool use_add);

}  // namespace kelvara::api
