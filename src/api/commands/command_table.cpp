#include <array>
#include <string>

#include "api/session/handlers.h"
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

constexpr std::array<HandlerEntry, 2> history_handlers{{
    {"undo", undo_command},
    {"redo", redo_command},
}};

}  // namespace

Handler find_handler(std::string_view command) {
    for (const std::span<const HandlerEntry> family :
         {std::span<const HandlerEntry>(history_handlers), document_handlers(), value_handlers(), collection_handlers(),
          analysis_handlers(), result_handlers(), export_handlers(), tool_handlers(), rebar_handlers(),
          history_log_handlers(), text_handlers()})
        for (const HandlerEntry& e : family)
            if (e.command == command) return e.handler;
    return nullptr;
}

const std::string* named_value(const NamedValues& named, std::string_view name) {
    for (const auto& [key, value] : named)
        if (key == name) return &value;
    return nullptr;
}

}  // namespace kelvara::api
