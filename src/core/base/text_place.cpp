/*
 * Turns a position in a text into words for a message. One tolerant scanner walks the bytes of a
 * JSON text and keeps a stack of the open objects and arrays; the path of a place is read off that
 * stack. Run up to a given byte, it yields the path there; run over the whole text with a
 * callback, it finds where the value at a path begins. Positions counted in characters become byte
 * offsets first, since the scanner counts bytes.
 */
#include "core/base/text_place.h"

#include <algorithm>

#include "core/base/json.h"
#include "core/base/utf8.h"

namespace kelvara::core {

namespace {

// A scan of the text's structure that assumes it is JSON: strings, the
// brackets and the separators are followed, everything else is a word.
class PlaceScan {
public:
    explicit PlaceScan(std::string_view s) : s_(s) {}

    // Runs until byte `stop` is reached or the text ends; calls on_value with
    // the first byte of every value, where path() is that value's; stops
    // when it returns false.
    template <typename OnValue>
    void run(std::size_t stop, OnValue&& on_value) {
        std::size_t i = 0;
        const std::size_t end = std::min(stop, s_.size());
        while (i < end) {
            const char c = s_[i];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++i;
                continue;
            }
            // Good only until the push_back below, which may move the frames. Null at the top
            // level, where a string is always a value.
            Frame* top = frames_.empty() ? nullptr : &frames_.back();
            if (c == '"') {
                const std::size_t begin = i;
                std::string text;
                i = string_end(i, end, text);
                // A string before the colon names the member. If `stop` cuts that name short,
                // in_value is still false and path() leaves it out.
                if (top && top->object && !top->in_value) {
                    top->key = std::move(text);
                    top->has_key = true;
                } else if (!on_value(begin)) {
                    return;
                }
                continue;
            }
            if (c == ':') {
                if (top) top->in_value = true;
                ++i;
                continue;
            }
            if (c == ',') {
                if (top) {
                    if (top->object) {
                        // Until the next colon, path() ends at this object.
                        top->in_value = false;
                        top->has_key = false;
                    } else {
                        ++top->index;
                    }
                }
                ++i;
                continue;
            }
            if (c == '}' || c == ']') {
                // Pops the innermost frame whichever bracket closes it; with none open the bracket
                // is passed over.
                if (!frames_.empty()) frames_.pop_back();
                ++i;
                continue;
            }
            // Called before the frame is pushed, so a container is reported under its own path and
            // not under that of its first element.
            if (!on_value(i)) return;
            if (c == '{' || c == '[') {
                frames_.push_back(Frame{c == '{'});
                ++i;
                continue;
            }
            while (i < end && std::string_view(" \t\n\r,:]}").find(s_[i]) == std::string_view::npos) ++i;
        }
    }

    // The path of the value at the place the scan has reached.
    std::vector<JsonStep> path() const {
        // For `{"a": [1, x` stopped at byte 10, the frames are an object inside the value of a and
        // an array at index 1, which gives a[1].
        std::vector<JsonStep> out;
        for (const Frame& f : frames_) {
            if (f.object) {
                if (!f.in_value || !f.has_key) break;
                out.emplace_back(f.key);
            } else {
                out.emplace_back(f.index);
            }
        }
        return out;
    }

private:
    struct Frame {
        bool object = false;
        bool in_value = false;  // past the member's colon
        bool has_key = false;
        std::string key;
        std::size_t index = 0;
    };

    // Past the closing quote of the string opening at i (or `end`); its
    // content with the simple escapes read, enough to name a member.
    std::size_t string_end(std::size_t i, std::size_t end, std::string& text) const {
        for (++i; i < end; ++i) {
            const char c = s_[i];
            if (c == '"') return i + 1;
            if (c == '\\' && i + 1 < end) {
                // Stepping over the escaped byte keeps an escaped quote from ending the string.
                ++i;
                text += s_[i] == 'n' ? '\n' : s_[i] == 't' ? '\t' : s_[i];
                continue;
            }
            text += c;
        }
        return end;
    }

    std::string_view s_;
    std::vector<Frame> frames_;
};

// Byte offset of the character at position pos (counted in characters, as
// the reader reports them).
std::size_t byte_of_char(std::string_view text, long pos) {
    std::size_t i = 0;
    // Stops at the end of the text when pos lies beyond it. In `"é"x` position 3 is byte 4, as é
    // takes two bytes.
    for (long k = 0; k < pos && i < text.size(); ++k) i += std::max<std::size_t>(1, decode_utf8(text, i).size);
    return i;
}

}  // namespace

std::string byte_text(unsigned char b) {
    static constexpr char hex[] = "0123456789abcdef";
    return std::string("byte 0x") + hex[b >> 4] + hex[b & 0xF];
}

std::optional<std::string> utf8_fault_place(std::string_view text) {
    int line = 1;
    int column = 1;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = decode_utf8(text, i);
        if (!c.ok())
            return byte_text(static_cast<unsigned char>(text[i])) + " at line " + std::to_string(line) + ", column " +
                   std::to_string(column);
        ++column;
        if (text[i] == '\n') {
            ++line;
            column = 1;
        }
        i += c.size;
    }
    return std::nullopt;
}

std::string json_path_at(std::string_view text, std::size_t at) {
    PlaceScan scan(text);
    scan.run(at, [](std::size_t) { return true; });
    return json_path_text(scan.path());
}

std::optional<int> json_line_of(std::string_view text, const std::vector<JsonStep>& path) {
    PlaceScan scan(text);
    std::optional<std::size_t> found;
    scan.run(text.size(), [&](std::size_t at) {
        // The frames are up to date whenever the callback runs, so the scan can be asked for its
        // path midway. The first match ends the scan, so of repeated member names the first
        // counts. An empty path matches the first top-level value.
        if (scan.path() != path) return true;
        found = at;
        return false;
    });
    if (!found) return std::nullopt;
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(*found), '\n'));
}

std::string json_path_text(const std::vector<JsonStep>& path) {
    std::string out;
    for (const JsonStep& step : path) {
        // The dot only goes between steps, and an index takes none: soils, 0, name grows as soils,
        // soils[0], soils[0].name.
        if (const std::string* key = std::get_if<std::string>(&step))
            out += (out.empty() ? "" : ".") + *key;
        else
            out += "[" + std::to_string(std::get<std::size_t>(step)) + "]";
    }
    return out;
}

std::string json_fault_place(const JsonError& e, std::string_view text) {
    // A byte order mark is dropped before the conversion, so e.pos is taken as counted from the
    // character after it.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const std::size_t at = byte_of_char(text, e.pos);
    std::string out = "line " + std::to_string(e.line) + ", column " + std::to_string(e.column);
    // A fault at the very end of the text has no byte to name.
    if (e.fault == JsonError::Fault::NotUtf8 && at < text.size())
        out = byte_text(static_cast<unsigned char>(text[at])) + " at " + out;
    if (e.fault == JsonError::Fault::TooDeep) return out;
    const std::string field = json_path_at(text, at);
    if (!field.empty()) out += ", in " + field;
    return out;
}

std::string json_fault_words(const JsonError& e) {
    // The longer ending is tried first because it also ends in " at": otherwise "Unterminated
    // string starting at" would keep "starting".
    for (const std::string_view dangling : {std::string_view(" starting at"), std::string_view(" at")})
        if (e.msg.ends_with(dangling)) return e.msg.substr(0, e.msg.size() - dangling.size());
    return e.msg;
}

}  // namespace kelvara::core
