/*
 * Validates bytes as UTF-8 and cuts text into records of cells. The two steps are independent:
 * read_csv does not look at the encoding, so check_utf8 has to run first where that matters. The
 * cutting is a single pass of a state machine that fills one cell and one record at a time.
 */
#include "core/steel_shapes/csv_rows.h"

#include <cstdio>

#include "core/base/utf8.h"

namespace kelvara::core::steel_shapes {

namespace {

// Never returns, so the fault cases in check_utf8 need no break; pos counts bytes from 0, not
// characters.
[[noreturn]] void bad_byte(std::string_view bytes, std::size_t pos, const char* reason) {
    char text[160];
    std::snprintf(text, sizeof text, "'utf-8' codec can't decode byte 0x%02x in position %zu: %s",
                  static_cast<unsigned char>(bytes[pos]), pos, reason);
    throw UnicodeDecodeError(text);
}

}  // namespace

void check_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const Utf8Char c = decode_utf8(bytes, i);
        switch (c.fault) {
            case Utf8Fault::none: break;
            case Utf8Fault::invalid_start: bad_byte(bytes, i, "invalid start byte");
            case Utf8Fault::invalid_continuation: bad_byte(bytes, i, "invalid continuation byte");
            case Utf8Fault::cut_short: bad_byte(bytes, i, "unexpected end of data");
        }
        i += c.size;
    }
}

std::vector<std::vector<std::string>> read_csv(std::string_view text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string cell;
    // StartRecord and StartCell differ only at a line end or the end of the text: "a," gives two
    // cells, the second empty, while a blank line gives none.
    enum class State { StartRecord, StartCell, InCell, InQuoted, QuoteInQuoted };
    State state = State::StartRecord;

    const auto end_cell = [&] {
        record.push_back(std::move(cell));
        // A moved-from string has unspecified content, so it is cleared before reuse.
        cell.clear();
    };
    const auto end_record = [&] {
        end_cell();
        records.push_back(std::move(record));
        record.clear();
    };

    for (std::size_t i = 0; i < text.size(); ++i) {
        // Commas, quotes and line ends are ASCII, which never occurs inside a multi-byte UTF-8
        // character, so looking at single bytes is enough.
        const char c = text[i];
        const bool eol = c == '\n' || c == '\r';
        if (eol && state != State::InQuoted) {
            // CR LF is one line end.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (state != State::StartRecord) end_record();  // a blank line is no record
            state = State::StartRecord;
            continue;
        }
        switch (state) {
            case State::StartRecord:
            case State::StartCell:
                if (c == '"') state = State::InQuoted;
                else if (c == ',') end_cell(), state = State::StartCell;
                else cell += c, state = State::InCell;
                break;
            case State::InCell:
                if (c == ',') end_cell(), state = State::StartCell;
                else cell += c;
                break;
            case State::InQuoted:
                if (c == '"') state = State::QuoteInQuoted;
                else cell += c;
                break;
            case State::QuoteInQuoted:
                // A doubled quote returns to the quoted part; other text carries on unquoted, so
                // "a"b reads as ab.
                if (c == '"') cell += c, state = State::InQuoted;
                else if (c == ',') end_cell(), state = State::StartCell;
                else cell += c, state = State::InCell;
                break;
        }
    }
    // Closes a last line that has no line end; after a line end the state is StartRecord and
    // nothing is added.
    if (state != State::StartRecord) end_record();
    return records;
}

}  // namespace kelvara::core::steel_shapes
