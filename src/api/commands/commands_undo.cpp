// The undo and redo commands: steps of the session's undo history, each
// answered with the steps still available.
#include <array>
#include <string>

#include "api/commands/handler_families.h"
#include "api/session/session.h"

namespace kelvara::api {

namespace {

Reply undo_command(Session& s, const Words&, const NamedValues&) {
    const std::int64_t left = s.undo();
    return Reply(true, "Undone (" + std::to_string(left) + " more step(s) available).",
                 core::Value(core::Map{{"undo", left}}));
}

Reply redo_command(Session& s, const Words&, const NamedValues&) {
    const std::int64_t left = s.redo();
    return Reply(true, "Redone (" + std::to_string(left) + " more step(s) available).",
                 core::Value(core::Map{{"redo", left}}));
}

constexpr std::array<HandlerEntry, 2> undo_entries{{
    {"undo", undo_command},
    {"redo", redo_command},
}};

}  // namespace

std::span<const HandlerEntry> undo_handlers() { return undo_entries; }

}  // namespace kelvara::api
