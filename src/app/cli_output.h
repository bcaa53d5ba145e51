// How the headless subcommands write replies and hand paths to the command
// language.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "api/text/reply.h"
#include "api/text/warning_lines.h"

namespace kelvara::app {

// The path as one quoted word of the command language, so that blanks and
// "=" stay inside it: in apostrophes when it holds a double quote and no
// apostrophe, else in double quotes. nullopt for a path that holds both
// kinds: the language has no escape, so either quote would end early and
// the words would name another file.
std::optional<std::string> quote_path(std::string_view path);

using api::is_warning_line;

// The text with its warning lines (and the blank-led lines that continue
// them) wrapped in bright red, lines joined by LF: the text as a console
// shows it.
std::string red_warning_lines(std::string_view text);

struct ReplyStreams {
    std::ostream& out;
    std::ostream& err;
    bool out_console;
    bool err_console;
};

// Prints one reply: with as_json its whole form as one indented JSON
// document on out; otherwise, every control character but the line feeds
// escaped (core::shown_text), a successful reply's text on out (warning lines
// red on a console), a failed one's on err (all red on a console), nothing
// for an empty text.
void print_reply(const api::Reply& reply, bool as_json, const ReplyStreams& streams);
// The same on standard output and standard error.
void print_reply(const api::Reply& reply, bool as_json = false);

}  // namespace kelvara::app
