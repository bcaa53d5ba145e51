#include "app/command_file.h"

#include <exception>
#include <optional>
#include <string>

#include "core/base/text_lines.h"
#include "core/base/text_place.h"
#include "core/file_safety/file_safety.h"
#include "core/file_safety/read_whole.h"

namespace kelvara::app {

namespace {

constexpr std::string_view BOM = "\xEF\xBB\xBF";

}  // namespace

std::vector<std::string> split_lines(std::string_view text) {
    const std::vector<std::string_view> lines = core::split_lines(text);
    return {lines.begin(), lines.end()};
}

std::vector<std::string> command_lines(std::string_view text) {
    if (text.substr(0, BOM.size()) == BOM) text.remove_prefix(BOM.size());
    return split_lines(text);
}

std::variant<std::vector<std::string>, Unreadable> read_command_file(const std::string& path) {
    std::string bytes;
    try {
        // As every command reads a user's file: only an ordinary file, and
        // no larger than its kind may be.
        bytes = core::file_safety::read_user_file(path, core::file_safety::COMMAND_FILE);
    } catch (const std::exception& e) {
        // The sentence without the file's name: the line names it already.
        return Unreadable{core::file_safety::read_error(e)};
    }
    if (const std::optional<std::string> fault = core::utf8_fault_place(bytes))
        return Unreadable{"the file is not UTF-8 text (" + *fault + ")"};
    return command_lines(bytes);
}

}  // namespace kelvara::app
