/*
 * Writes replies to the output streams and quotes paths for the command language. The shorter
 * print_reply finds out which standard streams are terminals and hands that to the longer one,
 * which picks JSON or text, then the stream and the colour. Control characters are escaped before
 * the red is added, because the colour codes are control characters too.
 */
#include "app/cli_output.h"

#include <unistd.h>

#include <iostream>
#include <string_view>

#include "api/text/warning_lines.h"
#include "app/command_file.h"
#include "core/base/json.h"
#include "core/base/numtext.h"

namespace kelvara::app {

namespace {

constexpr std::string_view RED = "\x1b[91m";
constexpr std::string_view RESET = "\x1b[0m";

}  // namespace

std::optional<std::string> quote_path(std::string_view path) {
    const bool has_double = path.find('"') != std::string_view::npos;
    const bool has_single = path.find('\'') != std::string_view::npos;
    if (has_double && has_single) return std::nullopt;
    const char q = has_double ? '\'' : '"';
    return std::string(1, q) + std::string(path) + q;
}

std::string red_warning_lines(std::string_view text) {
    std::string out;
    bool red = false;
    bool first = true;
    for (const std::string& line : split_lines(text)) {
        // The state carries over to the next line: after a warning, "  more" stays red, while
        // "Done" or an empty line ends it.
        if (is_warning_line(line)) red = true;
        else if (line.empty() || line.front() != ' ') red = false;
        // The separator precedes every line but the first, so "a\n" comes back as "a" and the
        // caller adds the final line feed.
        if (!first) out += '\n';
        first = false;
        if (red && !line.empty()) {
            out += RED;
            out += line;
            out += RESET;
        } else {
            out += line;
        }
    }
    return out;
}

void print_reply(const api::Reply& reply, bool as_json, const ReplyStreams& streams) {
    // A failed reply goes to out here as well, and one with empty text still yields a document.
    if (as_json) {
        core::JsonWriteOptions opts;
        opts.indent = 1;
        opts.ensure_ascii = false;
        streams.out << core::to_json(core::Value(reply.to_dict()), opts) << '\n';
        streams.out.flush();
        return;
    }
    if (reply.text.empty()) return;
    // A reply quotes what a user, a file or an MCP client gave: no control
    // character of it reaches the terminal as a control (a title set, a
    // screen cleared); only the reply's own line feeds stay.
    const std::string text = core::shown_text(reply.text, true);
    if (reply.ok) {
        streams.out << (streams.out_console ? red_warning_lines(text) : text) << '\n';
        streams.out.flush();
        return;
    }
    if (streams.err_console)
        streams.err << RED << text << RESET << '\n';
    else
        streams.err << text << '\n';
    streams.err.flush();
}

void print_reply(const api::Reply& reply, bool as_json) {
    // Each stream is asked separately, so redirecting one leaves the other's colour alone.
    print_reply(reply, as_json,
                ReplyStreams{std::cout, std::cerr, ::isatty(STDOUT_FILENO) != 0, ::isatty(STDERR_FILENO) != 0});
}

}  // namespace kelvara::app
