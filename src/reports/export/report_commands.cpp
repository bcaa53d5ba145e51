#include "reports/export/report_commands.h"

#include "api/commands/commands.h"
#include "api/session/session.h"
#include "reports/text/plain_text.h"

namespace kelvara::reports {

namespace {

// The input data as text, from the project alone: it works before any run
// and changes nothing.
api::Reply inputtext_command(api::Session& s, const api::Words& positional, const api::NamedValues& named) {
    return api::text_or_file(s, input_text(s.project()), positional, named, "Input text");
}

constexpr api::HandlerEntry REPORT_HANDLERS[] = {
    {"inputtext", inputtext_command},
};

}  // namespace

std::span<const api::HandlerEntry> report_handlers() { return REPORT_HANDLERS; }

}  // namespace kelvara::reports
