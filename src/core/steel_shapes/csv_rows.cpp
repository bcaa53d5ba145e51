#include "core/steel_shapes/csv_rows.h"

#include <cstdio>

namespace kelvara::core::steel_shapes {

namespace {

[[noreturn]] void bad_byte(std::string_view bytes, std::size_t pos, const char* reason) {
    char text[160];
    std::snprintf(text, sizeof text, "'utf-8' codec can't decode byte 0x%02x in position %zu: %s",
                  static_cast<unsigned char>(bytes[pos]), pos, reason);
    throw UnicodeDecodeError(text);
}

}  // namespace

void check_utf8(std::string_view bytes) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char b = at(i);
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) len = 2;
        else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            if (b == 0xE0) lo = 0xA0;  // no overlong form
            if (b == 0xED) hi = 0x9F;  // no surrogate
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;  // nothing beyond U+10FFFF
        } else {
            bad_byte(bytes, i, "invalid start byte");
        }
        for (std::size_t k = 1; k < len; ++k) {
            if (i + k >= bytes.size()) bad_byte(bytes, i, "unexpected end of data");
            const unsigned char c = at(i + k);
            const bool ok = k == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
            if (!ok) bad_byte(bytes, i, "invalid continuation byte");
        }
        i += len;
    }
}

std::vector<std::vector<std::string>> read_csv(std::string_view text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string cell;
    enum class State { StartRecord, StartCell, InCell, InQuoted, QuoteInQuoted };
    State state = State::StartRecord;

    const auto end_cell = [&] {
        record.push_back(std::move(cell));
        cell.clear();
    };
    const auto end_record = [&] {
        end_cell();
        records.push_back(std::move(record));
        record.clear();
    };

    for (std::size_t i = 0; i < text.size(); ++i) {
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
                if (c == '"') cell += c, state = State::InQuoted;
                else if (c == ',') end_cell(), state = State::StartCell;
                else cell += c, state = State::InCell;
                break;
        }
    }
    if (state != State::StartRecord) end_record();
    return records;
}

}  // namespace kelvara::core::steel_shapes
