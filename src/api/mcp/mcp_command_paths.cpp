/*
 * Rewrites the relative file words of a text command as absolute paths and leaves the rest of the
 * line byte for byte. scan_words gives each word's text and key, word_spans gives its place in the
 * raw line, and the two lists are paired by index. command_file_words then picks the words that
 * name files for the given command. A line that cannot be paired up this way is returned
 * unchanged.
 */
#include "api/mcp/mcp_command_paths.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "api/files/file_paths.h"
#include "api/mcp/mcp_equivalent.h"
#include "api/text/tokenizer.h"
#include "api/text/words.h"
#include "api/values/vocabulary.h"
#include "core/base/errors.h"

namespace kelvara::api::mcp {

namespace {

// Where each word of the line lies, as the command language cuts it: at
// blanks, tabs and line ends outside quotes.
struct WordSpan {
    // Byte offsets into the line, with `end` one past the last byte; quotes belong to the span.
    std::size_t start;
    std::size_t end;
};

// Cuts only at separators outside quotes: open "a b" gives {0, 4} and {5, 10}. An unclosed quote
// carries its word to the end of the line.
std::vector<WordSpan> word_spans(std::string_view line) {
    std::vector<WordSpan> spans;
    std::optional<std::size_t> start;
    char quote = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const bool separator = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (quote == 0 && separator) {
            if (start) spans.push_back({*start, i});
            start.reset();
            continue;
        }
        if (!start) start = i;
        // Only the character that opened a quote closes it, so an apostrophe inside double quotes
        // is ordinary text.
        if (quote == 0 && (c == '"' || c == '\''))
            quote = c;
        else if (c == quote)
            quote = 0;
    }
    if (start) spans.push_back({*start, line.size()});
    return spans;
}

// How a command reads a file word: open, save and export expand a leading
// "~"; the others take the word as typed.
enum class FileReading { ExpandsHome, AsTyped };

struct CommandFileWord {
    std::size_t word;  // index among the line's words
    FileReading reading;
};

std::vector<CommandFileWord> command_file_words(const std::string& command, const std::vector<Word>& words) {
    std::vector<std::size_t> positional;
    std::vector<CommandFileWord> out;
    // Word 0 is the command itself. The indices kept here count all words, named ones included, so
    // that they also fit the spans.
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (!words[i].key) {
            positional.push_back(i);
        } else if (command == "batch" && (*words[i].key == "list" || *words[i].key == "csv")) {
            out.push_back({i, FileReading::AsTyped});
        }
    }
    if (command == "open" || command == "save" || command == "export") {
        if (!positional.empty()) out.push_back({positional.front(), FileReading::ExpandsHome});
    } else if (command == "notes") {
        if (!positional.empty()) out.push_back({positional.front(), FileReading::AsTyped});
    } else if (command == "combos") {
        // The first positional word is the action, so "combos save x.csv" yields word 2; with any
        // other number of positional words no file is taken.
        if (positional.size() == 2) out.push_back({positional[1], FileReading::AsTyped});
    } else if (command == "batch") {
        for (std::size_t i : positional) out.push_back({i, FileReading::AsTyped});
    }
    return out;
}

}  // namespace

std::string command_with_absolute_paths(std::string_view line) {
    std::vector<Word> words;
    try {
        words = scan_words(line);
    } catch (const core::ValueError&) {
        return std::string(line);  // the command's own reading refuses it
    }
    const std::vector<WordSpan> spans = word_spans(line);
    // Equal counts are what makes pairing by index valid; without them a path could overwrite the
    // wrong part of the line.
    if (words.empty() || spans.size() != words.size()) return std::string(line);
    const std::string command(command_alias(ascii_lower(words.front().text)));
    std::string out(line);
    std::vector<CommandFileWord> found = command_file_words(command, words);
    // batch lists its named words before its positional ones: "batch a list=b" gives 2, 1. The
    // backward pass below needs ascending order.
    std::sort(found.begin(), found.end(),
              [](const CommandFileWord& a, const CommandFileWord& b) { return a.word < b.word; });
    // From the last word back, so that the spans before stay where they are.
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        const Word& w = words[it->word];
        // Skips the key and its "=": for "csv=out.csv" the value starts at offset 4.
        const std::string value = w.key ? w.text.substr(w.key->size() + 1) : w.text;
        if (value.empty() || value.front() == '/') continue;
        // A command that takes the word as typed gets no exception here, so its "~" is treated
        // like any other relative name.
        if (it->reading == FileReading::ExpandsHome && value.front() == '~') continue;
        // The key stays outside the quotes, and only the path is quoted. The span replaced below
        // includes any quotes already typed, so they are not doubled.
        const std::string word = (w.key ? *w.key + "=" : std::string()) + quoted_word(absolute_path_as_given(value));
        const WordSpan span = spans[it->word];
        out.replace(span.start, span.end - span.start, word);
    }
    return out;
}

}  // namespace kelvara::api::mcp
