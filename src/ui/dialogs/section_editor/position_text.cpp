/*
 * Converts between position tables and text, and reads positions files. `read_position_file`
 * yields UTF-8 text within a size limit, `parse_layout_text` turns text into rows, and
 * `copy_layout_text` does the reverse with the same column descriptions. Expected failures come
 * back as a message beside an empty optional, so a caller tests the optional before using the
 * result. Nothing here touches a table or a section.
 */
#include "ui/dialogs/section_editor/position_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/base/os_error.h"
#include "core/catalog/bars.h"
#include "core/file_safety/file_safety.h"
#include "core/section_props/constants.h"
#include "ui/form_kit/table_clipboard.h"

namespace kelvara::ui::dialogs::section_editor {

using core::List;
using core::Map;
using core::Value;
using core::fieldspec::Choice;
using core::fieldspec::FieldKind;
using core::fieldspec::FieldSpec;
using core::fieldspec::TableSpec;

namespace {

// A decoding failure as the file errors name it.
class NotUtf8 : public core::ValueError {
public:
    using ValueError::ValueError;
    const char* kind_name() const override { return "UnicodeDecodeError"; }
    // Answers to its own name and to those of ValueError, so handlers that test for the broader
    // kind still match.
    bool is_kind(std::string_view name) const override {
        return name == "UnicodeDecodeError" || ValueError::is_kind(name);
    }
};

// Removes every occurrence, searching from the start again after each removal. The part must not
// be empty, since an empty one is found forever.
std::string without(std::string s, const std::string& part) {
    for (std::size_t at = s.find(part); at != std::string::npos; at = s.find(part)) s.erase(at, part.size());
    return s;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF,
// no sequence cut short.
bool is_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        // Bounds for the second byte of a sequence; the later bytes always range over 80 to BF.
        // Certain lead bytes narrow them below.
        unsigned lo = 0x80, hi = 0xBF;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // C0 and C1 could only start overlong forms of ASCII, so two-byte leads begin at C2.
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            // After E0, a second byte below A0 would be an overlong form; after ED, one above 9F
            // would encode a surrogate.
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            // After F0, a second byte below 90 would be overlong; after F4, one above 8F would
            // pass U+10FFFF.
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        for (std::size_t k = 1; k <= n; ++k) {
            if (i + k >= s.size()) return false;
            const auto b = static_cast<unsigned char>(s[i + k]);
            if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return false;
        }
        // Skips the lead byte and its n followers: E2 82 AC has n = 2, so i moves on by 3.
        i += n + 1;
    }
    return true;
}

std::string name_of(const std::string& path) { return core::file_safety::detail::file_name_of(path); }

Map new_row(const TableSpec& table) {
    Map row;
    for (const FieldSpec& c : table.columns) row.set(c.key, c.default_value);
    return row;
}

// Takes 1 MB as 1024 * 1024 bytes: 1572864 gives "1.5 MB".
std::string megabytes(long long bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

}  // namespace

// Describes the table's fields as columns for the clipboard code. Parsing and copying share it, so
// both use the same column order and choice labels.
std::vector<form_kit::Column> paste_columns(const std::vector<FieldSpec>& columns,
                                            const core::catalog::CustomBarCatalog& custom) {
    std::vector<form_kit::Column> out;
    for (const FieldSpec& f : columns) {
        form_kit::Column c;
        c.attr = f.key;
        c.header = f.label;
        // Any kind other than Int and Choice is treated as a decimal number.
        c.kind = f.kind == FieldKind::Int      ? form_kit::ColumnKind::Int
                 : f.kind == FieldKind::Choice ? form_kit::ColumnKind::Choice
                                               : form_kit::ColumnKind::Float;
        if (c.kind == form_kit::ColumnKind::Choice) {
            c.choices = f.choices;
            // The bar list is assembled here from the standard, metric, named and custom bars,
            // after any choices of the field itself. Labels drop the catalogue prefix while values
            // keep it, so a value "US Std. #5" would carry the label "#5".
            if (f.key == "bar_size") {
                for (const Choice& b : core::catalog::BAR_SIZES_STD())
                    c.choices.push_back({b.value, without(core::str(b.value), "US Std. ")});
                for (const Choice& b : core::catalog::BAR_SIZES_METRIC())
                    c.choices.push_back({b.value, without(core::str(b.value), "Metric ")});
                for (const Choice& b : core::catalog::BAR_SIZES_NAMED())
                    c.choices.push_back({b.value, core::str(b.value)});
                for (const core::catalog::CustomBar& b : custom.bars()) c.choices.push_back({Value(b.name), b.name});
            }
        }
        out.push_back(std::move(c));
    }
    return out;
}

// Tries the text against all columns, then, if only the column count is wrong, against the numeric
// columns alone. The result is either the full set of rows or a message; no partial set is
// returned.
LayoutParse parse_layout_text(std::string text, const TableSpec& table, const core::catalog::CustomBarCatalog& custom,
                              bool decimal_comma) {
    // A UTF-8 byte order mark would otherwise stick to the first cell and spoil its number.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    const std::vector<form_kit::Column> all = paste_columns(table.columns, custom);
    std::vector<form_kit::Column> numbers;
    for (const form_kit::Column& c : all)
        if (c.kind != form_kit::ColumnKind::Choice) numbers.push_back(c);
    const bool has_choice = numbers.size() < all.size();
    // New rows start with every column's default, which is where an omitted bar size gets its
    // value.
    const std::function<Map()> factory = [&table] { return new_row(table); };

    auto refusal = [&](const std::string& why) {
        std::string headers;
        for (std::size_t i = 0; i < all.size(); ++i) headers += (i > 0 ? ", " : "") + all[i].header;
        return LayoutParse{std::nullopt, why + "\n\nExpected rows of: " + headers +
                                             (has_choice ? " (the bar size may be omitted)" : "") +
                                             ".\n\nThe table has not been changed."};
    };

    std::vector<Map> rows;
    try {
        try {
            rows = form_kit::paste_rows<Map>(text, all, factory, decimal_comma);
        } catch (const core::ValueError& first) {
            const std::string why = first.what();
            // The retry hangs on this wording in the message of paste_rows; changing the text
            // there would switch it off. For a table of a bar size and two coordinates, a text
            // with two numbers per row fails the three-column attempt and fits the second. Other
            // errors, such as a bad number, go straight to the refusal.
            if (!has_choice || why.find("columns, found") == std::string::npos) throw;
            try {
                rows = form_kit::paste_rows<Map>(text, numbers, factory, decimal_comma);
            } catch (const core::ValueError&) {
                // When both attempts fail, the first error is reported, because it refers to the
                // full set of columns that the refusal lists.
                throw first;
            }
        }
    } catch (const core::ValueError& e) {
        return refusal(e.what());
    } catch (const core::TypeError& e) {
        return refusal(e.what());
    }

    // Only the strand table has the strand limit; other tables take the reinforcement limit.
    const long long limit = table.key == "strand_layout" ? core::section_props::STRAND_MAX
                                                         : core::section_props::REBAR_MAX;
    // Too many rows refuse the whole text; the list is not cut to the limit.
    if (static_cast<long long>(rows.size()) > limit)
        return refusal("The text holds " + std::to_string(rows.size()) + " positions; at most " +
                       std::to_string(limit) + " are allowed.");
    List out;
    for (Map& r : rows) out.push_back(Value(std::move(r)));
    return {std::move(out), {}};
}

std::string copy_layout_text(const List& rows, const TableSpec& table, const core::catalog::CustomBarCatalog& custom) {
    std::vector<Map> maps;
    // A row that is not a map is copied as an empty one, so the rows after it keep their places.
    for (const Value& r : rows) maps.push_back(r.is_map() ? r.as_map() : Map{});
    return form_kit::copy_rows(paste_columns(table.columns, custom), maps);
}

// Opens first and examines the open descriptor afterwards, so the checks and the reading concern
// the same file even if the path is replaced meanwhile. Operating system errors are thrown inside
// the try block and become messages at its end.
FileText read_position_file(const std::string& path) {
    const std::string name = name_of(path);
    // O_NONBLOCK: opening a named pipe must not wait for a writer.
    struct Fd {
        int fd;
        // Closes the descriptor on every way out, early returns and exceptions included; a failed
        // open has nothing to close.
        ~Fd() {
            if (fd >= 0) ::close(fd);
        }
    } file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    try {
        if (file.fd < 0) core::raise_os_error(errno, path);
        struct stat st;
        if (::fstat(file.fd, &st) != 0) core::raise_os_error(errno, path);
        if (S_ISDIR(st.st_mode)) return {std::nullopt, name + " is a folder, not a positions file."};
        if (!S_ISREG(st.st_mode)) return {std::nullopt, name + " is not a regular file."};
        const auto too_large = [&](long long bytes) {
            return FileText{std::nullopt, name + " is too large for a positions file (" + megabytes(bytes) +
                                              "; at most 1 MB is read)."};
        };
        // Refuses by the reported size before reading anything.
        if (static_cast<unsigned long long>(st.st_size) > POSITION_FILE_LIMIT) return too_large(st.st_size);
        std::string bytes;
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
            if (n < 0) {
                // A signal can interrupt a read without any error in the file, so the read is
                // repeated.
                if (errno == EINTR) continue;
                core::raise_os_error(errno, path);
            }
            // Zero bytes means the end of the file. Together with the size check below, this keeps
            // the buffer within the limit plus one 64 KiB block.
            if (n == 0) break;
            bytes.append(buffer, static_cast<std::size_t>(n));
            // A file that grew after the size was read.
            if (bytes.size() > POSITION_FILE_LIMIT) return too_large(static_cast<long long>(bytes.size()));
        }
        // Checked on the complete contents, because a character may straddle two blocks. Throwing
        // sends this failure through the same wording as the system errors.
        if (!is_utf8(bytes)) throw NotUtf8("invalid start byte");
        return {std::move(bytes), {}};
    } catch (const std::exception& e) {
        return {std::nullopt, core::file_safety::read_error(e, path)};
    }
}

}  // namespace kelvara::ui::dialogs::section_editor
