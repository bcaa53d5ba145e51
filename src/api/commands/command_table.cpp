// The command table's handlers: every family of commands, joined in one
// lookup by command word.
#include <span>

#include "api/commands/handler_families.h"

namespace kelvara::api {

Handler find_handler(std::string_view command) {
    for (const std::span<const HandlerEntry> family :
         {undo_handlers(), document_handlers(), value_handlers(), collection_handlers(), analysis_handlers(),
          result_handlers(), export_handlers(), tool_handlers(), rebar_handlers(), replay_handlers(),
          text_handlers()})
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
