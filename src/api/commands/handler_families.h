// The families of command handlers this build has. Each family lives in
// its own file (commands_<family>.cpp) and hands out its handlers by
// command word; command_table.cpp joins the families.
#pragma once

#include <span>

#include "api/commands/commands.h"

namespace kelvara::api {

// help, new, open, save, info, status, units
std::span<const HandlerEntry> document_handlers();
// get, set
std::span<const HandlerEntry> value_handlers();
// list, add, insert, edit, delete, types, fields
std::span<const HandlerEntry> collection_handlers();
// check, run, special, results
std::span<const HandlerEntry> analysis_handlers();
// profile, py, mphi, interaction
std::span<const HandlerEntry> result_handlers();
// export
std::span<const HandlerEntry> export_handlers();
// batch, batter, combos
std::span<const HandlerEntry> tool_handlers();
// rebar
std::span<const HandlerEntry> rebar_handlers();
// undo, redo: steps of the session's undo history
std::span<const HandlerEntry> undo_handlers();
// history, replay: the shared command history listed and run again
std::span<const HandlerEntry> replay_handlers();
// notes (inputtext is the report layer's: Session::set_extra_handlers)
std::span<const HandlerEntry> text_handlers();

}  // namespace kelvara::api
