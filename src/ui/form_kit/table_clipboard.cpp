#include "ui/form_kit/table_clipboard.h"

#include <cmath>
#include <functional>
#include <cstdio>
#include <limits>

#include <QString>
#include <QStringList>

#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/units/units.h"

namespace kelvara::ui::form_kit {

using core::Value;

namespace {

using Cells = QStringList;

// ---- shared -----------------------------------------------------------------

double display_factor(const Column& col, const std::optional<std::string>& system) {
    if (!system || !is_numeric(col.kind)) return 1.0;
    return core::units::unit_display_factor(*system, col.unit);
}

std::string utf8(const QString& s) { return s.toStdString(); }

QString trimmed(const QString& s) { return QString::fromStdString(std::string(core::strip(utf8(s)))); }

QString folded(const QString& s) { return trimmed(s).toCaseFolded(); }

// ---- copying ----------------------------------------------------------------

std::string cell_text(const Value& v) {
    if (v.is_none()) return {};
    return core::str(v);
}

std::string quoted_cell(const std::string& cell) {
    if (cell.find_first_of("\t\"\r\n") == std::string::npos) return cell;
    std::string out = "\"";
    for (char ch : cell) {
        if (ch == '"') out += '"';
        out += ch;
    }
    return out + '"';
}

std::string compact_json(const Value& v) {
    core::JsonWriteOptions opts;
    opts.ensure_ascii = false;
    opts.item_separator = ",";
    opts.key_separator = ":";
    opts.allow_nan = false;
    return core::to_json(v, opts);
}

// ---- reading the text into records ------------------------------------------

bool is_line_break(char16_t ch) {
    switch (ch) {
    case u'\n': case u'\r': case u'\v': case u'\f': case 0x1c: case 0x1d: case 0x1e: case 0x85: case 0x2028:
    case 0x2029: return true;
    default: return false;
    }
}

QString first_line(const QString& text) {
    qsizetype end = 0;
    while (end < text.size() && !is_line_break(text[end].unicode())) ++end;
    return text.left(end);
}

bool is_blank(char16_t ch) { return QChar(ch).isSpace() || (ch >= 0x1c && ch <= 0x1f); }

Cells split_on_blanks(const QString& line) {
    Cells cells;
    QString cell;
    for (QChar ch : line) {
        if (is_blank(ch.unicode())) {
            if (!cell.isEmpty()) cells << cell;
            cell.clear();
        } else {
            cell += ch;
        }
    }
    if (!cell.isEmpty()) cells << cell;
    return cells;
}

[[noreturn]] void bad_quoting(const std::string& what, std::size_t record) {
    throw core::ValueError("Invalid table quoting: " + what + " (record " + std::to_string(record) + ")");
}

// What the readers hand each record to: true to go on reading records,
// false when the rest is only to be counted.
using RecordTaker = std::function<bool(Cells&& record)>;

// The records of delimited text as its reader finds their cells: handed
// to `take` until it declines, then only counted.
class DelimitedRecords {
public:
    explicit DelimitedRecords(const RecordTaker& take) : take_(take) {}

    void add(QChar ch) {
        if (counting_) has_text_ = has_text_ || !is_blank(ch.unicode());
        else cell_ += ch;
    }
    void end_field() {
        if (counting_) return;
        record_ << cell_;
        cell_.clear();
    }
    void end_record() {
        ++records_;
        if (counting_) {
            rest_ += has_text_;
            has_text_ = false;
            return;
        }
        counting_ = !take_(std::move(record_));
        record_.clear();
    }
    bool counting() const { return counting_; }
    std::size_t records() const { return records_; }
    std::size_t rest() const { return rest_; }

private:
    const RecordTaker& take_;
    std::size_t records_ = 0;  // handed over or counted
    std::size_t rest_ = 0;
    bool counting_ = false;
    bool has_text_ = false;  // while counting: the record holds a character of a cell
    Cells record_;
    QString cell_;
};

// Delimited text: double quotes around a cell that holds the delimiter, a
// quote or a line break, a doubled quote for one quote inside; records end
// at CR, LF or CR LF. Strict: a closing quote must be followed by the
// delimiter or a line end, and the text must not end inside quotes. Once
// `take` declines, the records after it are not built, only counted (those
// with any text); their quoting is no longer judged. Returns that count.
std::size_t read_delimited(const QString& text, QChar delimiter, const RecordTaker& take) {
    const bool skip_spaces = delimiter != u'\t';
    DelimitedRecords out(take);
    enum class State { RecordStart, FieldStart, Unquoted, Quoted, QuoteInQuoted } state = State::RecordStart;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const bool newline = ch == u'\n' || ch == u'\r';
        if (newline && ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' && state != State::Quoted) ++i;
        switch (state) {
        case State::RecordStart:
            if (newline) {
                out.end_record();
                break;
            }
            state = State::FieldStart;
            [[fallthrough]];
        case State::FieldStart:
            if (newline) {
                out.end_field();
                out.end_record();
                state = State::RecordStart;
            } else if (ch == u'"') {
                state = State::Quoted;
            } else if (ch == delimiter) {
                out.end_field();
            } else if (skip_spaces && ch == u' ') {
                // blanks after a ';' or ',' delimiter belong to no cell
            } else {
                out.add(ch);
                state = State::Unquoted;
            }
            break;
        case State::Unquoted:
            if (newline) {
                out.end_field();
                out.end_record();
                state = State::RecordStart;
            } else if (ch == delimiter) {
                out.end_field();
                state = State::FieldStart;
            } else {
                out.add(ch);
            }
            break;
        case State::Quoted:
            if (ch == u'"') {
                state = State::QuoteInQuoted;
            } else {
                out.add(ch);
            }
            break;
        case State::QuoteInQuoted:
            if (ch == u'"') {
                out.add(ch);
                state = State::Quoted;
            } else if (ch == delimiter) {
                out.end_field();
                state = State::FieldStart;
            } else if (newline) {
                out.end_field();
                out.end_record();
                state = State::RecordStart;
            } else if (out.counting()) {
                state = State::Unquoted;
            } else {
                bad_quoting("'" + utf8(QString(delimiter)) + "' expected after '\"'", out.records() + 1);
            }
            break;
        }
    }
    if (state == State::Quoted && !out.counting())
        bad_quoting("unexpected end of data inside quotes", out.records() + 1);
    if (state != State::RecordStart) {
        out.end_field();
        out.end_record();
    }
    return out.rest();
}

// Text without a delimiter: one record a line, its cells the line's
// blank-separated words (`words`) or the whole line. As read_delimited,
// the lines after `take` declines are only counted (those with any text).
std::size_t read_lines(const QString& text, bool words, const RecordTaker& take) {
    std::size_t rest = 0;
    bool counting = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && !is_line_break(text[i].unicode())) continue;
        if (end && start == i) break;  // a final break opens no further line
        if (counting) {
            for (qsizetype k = start; k < i; ++k)
                if (!is_blank(text[k].unicode())) {
                    ++rest;
                    break;
                }
        } else {
            const QString line = text.mid(start, i - start);
            counting = !take(words ? split_on_blanks(line) : Cells{line});
        }
        if (!end && text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    return rest;
}

// ---- converting cells ---------------------------------------------------------

// Raised for a cell that does not convert; its message is the reason.
struct CellError {
    std::string reason;
};

struct Reader {
    const std::vector<Column>& columns;
    bool decimal_comma;

    // The number in a cell, without any finiteness test.
    std::optional<double> number(const QString& cell) const {
        QString text = trimmed(cell);
        if (decimal_comma) text.replace(u',', u'.');
        // The general reader also takes digit-group underscores ("1_000");
        // a spreadsheet never writes them, so a cell holding one is a typo.
        if (text.contains(u'_')) return std::nullopt;
        return core::parse_float(utf8(text));
    }

    double finite_number(const QString& cell) const {
        const std::optional<double> x = number(cell);
        if (!x) throw CellError{"'" + utf8(trimmed(cell)) + "' is not a number"};
        if (!std::isfinite(*x)) throw CellError{"a finite number is required"};
        return *x;
    }

    static Value whole(double x) {
        if (x >= -9223372036854775808.0 && x < 9223372036854775808.0) return Value(static_cast<long long>(x));
        char digits[400];
        std::snprintf(digits, sizeof digits, "%.0f", x);
        return Value(core::BigInt{digits});
    }

    static Value choice(const Column& col, const QString& cell) {
        const QString key = folded(cell);
        for (const auto& c : col.choices) {
            if (key == QString::fromStdString(core::str(c.value)).toCaseFolded() ||
                key == QString::fromStdString(c.label).toCaseFolded()) {
                return c.value;
            }
            if (c.value.is_bool()) {
                const bool yes = c.value.as_bool();
                if (key == (yes ? u"yes" : u"no") || key == (yes ? u"1" : u"0")) return c.value;
            }
        }
        throw CellError{"choose one of the listed values"};
    }

    static Value button(const Column& col, const QString& cell) {
        if (!col.clipboard_decode) throw CellError{"this column does not support pasted data"};
        try {
            return col.clipboard_decode(core::from_json(utf8(trimmed(cell))));
        } catch (const core::ValueError& e) {
            throw CellError{e.what()};
        } catch (const core::TypeError& e) {
            throw CellError{e.what()};
        } catch (const core::LookupError& e) {
            throw CellError{e.what()};
        } catch (const core::OverflowError& e) {
            throw CellError{e.what()};
        }
    }

    // A cell as the value to store, still in display units.
    Value convert(const Column& col, const QString& cell) const {
        switch (col.kind) {
        case ColumnKind::Float: return Value(finite_number(cell));
        case ColumnKind::Int: {
            const double x = finite_number(cell);
            if (x != std::trunc(x)) throw CellError{"a whole number is required"};
            return whole(x);
        }
        case ColumnKind::Text: return Value(utf8(cell));
        case ColumnKind::Choice: return choice(col, cell);
        case ColumnKind::Button: return button(col, cell);
        }
        return Value();
    }

    static bool has_letter(const QString& cell) {
        for (char32_t cp : cell.toUcs4()) {
            if (QChar::isLetterOrNumber(cp) && !QChar::isDigit(cp)) return true;
        }
        return false;
    }

    // Whether a cell with a letter reads as a value of its column (a number
    // needs not be finite here: nan and 1e5 are values).
    bool reads_as_value(const Column* col, const QString& cell) const {
        if (col == nullptr || is_numeric(col->kind)) return number(cell).has_value();
        try {
            (void)convert(*col, cell);
            return true;
        } catch (const CellError&) {
            return false;
        }
    }

    // Column titles or other wording above the data. Every cell must read as
    // wording: a cell without a letter, or one that reads as a value, makes
    // the record data. A text column's cell reads as wording only when it is
    // the column's own title, since any other text is a value there.
    bool is_title(const Cells& cells) const {
        if (static_cast<std::size_t>(cells.size()) == columns.size()) {
            bool same = true;
            for (std::size_t c = 0; c < columns.size() && same; ++c) {
                same = folded(cells[static_cast<qsizetype>(c)]) ==
                       QString::fromStdString(columns[c].header).toCaseFolded();
            }
            if (same) return true;
        }
        const bool matched = static_cast<std::size_t>(cells.size()) == columns.size();
        int tested = 0;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const Column* col = matched ? &columns[static_cast<std::size_t>(i)] : nullptr;
            if (col != nullptr && col->kind == ColumnKind::Text) {
                if (folded(cells[i]) != QString::fromStdString(col->header).toCaseFolded()) return false;
                continue;
            }
            if (!has_letter(cells[i])) return false;
            if (reads_as_value(col, cells[i])) return false;
            ++tested;
        }
        return tested > 0;
    }
};

bool all_blank(const Cells& cells) {
    for (const QString& c : cells) {
        if (!trimmed(c).isEmpty()) return false;
    }
    return true;
}

}  // namespace

namespace detail {

std::string copy_cells(const std::vector<Column>& columns, std::size_t row_count, const FieldReader& read,
                       const std::optional<std::string>& system) {
    std::string out;
    for (std::size_t r = 0; r < row_count; ++r) {
        std::vector<std::string> cells;
        for (const Column& col : columns) {
            const std::optional<Value> field = read(r, col.attr);
            if (!field) throw core::KeyError("row " + std::to_string(r) + " has no field '" + col.attr + "'");
            const Value& v = *field;
            if (col.kind == ColumnKind::Button) {
                cells.push_back(compact_json(v));
                continue;
            }
            const double k = display_factor(col, system);
            if (v.is_number() && k != 1.0) {
                cells.push_back(core::repr_float(v.to_double() * k));
            } else {
                cells.push_back(cell_text(v));
            }
        }
        std::string line;
        if (cells.size() == 1 && cells[0].empty()) {
            line = "\"\"";
        } else {
            for (std::size_t c = 0; c < cells.size(); ++c) {
                if (c > 0) line += '\t';
                line += quoted_cell(cells[c]);
            }
        }
        if (r > 0) out += '\n';
        out += line;
    }
    return out;
}

PastedRows read_pasted_rows(const QString& text, const std::vector<Column>& columns, bool decimal_comma,
                            const std::optional<std::string>& system, std::optional<std::size_t> keep) {
    bool blank = true;
    for (qsizetype i = 0; i < text.size() && blank; ++i) blank = is_blank(text[i].unicode());
    if (blank) throw core::ValueError("Clipboard is empty.");
    bool numeric = true;
    for (const Column& col : columns) numeric = numeric && is_numeric(col.kind);

    const QString first = first_line(text);
    std::optional<QChar> delimiter;
    if (first.contains(u'\t')) {
        delimiter = u'\t';
    } else if (first.contains(u';')) {
        delimiter = u';';
    } else if (first.contains(u',') && !(decimal_comma && numeric && !first.contains(QStringLiteral(", ")))) {
        delimiter = u',';
    }

    const Reader reader{columns, decimal_comma};
    PastedRows out;
    std::size_t n = 0;  // records read, blank ones included
    const RecordTaker take = [&](Cells&& cells) {
        ++n;
        if (cells.isEmpty() || all_blank(cells)) return true;
        while (static_cast<std::size_t>(cells.size()) > columns.size() && trimmed(cells.back()).isEmpty()) {
            cells.removeLast();
        }
        if (out.rows.empty() && reader.is_title(cells)) return true;
        if (static_cast<std::size_t>(cells.size()) != columns.size()) {
            throw core::ValueError("Row " + std::to_string(n) + ": expected " + std::to_string(columns.size()) +
                                   " columns, found " + std::to_string(cells.size()) + ".");
        }
        std::vector<Value> row;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const Column& col = columns[c];
            try {
                Value v = reader.convert(col, cells[static_cast<qsizetype>(c)]);
                const double k = display_factor(col, system);
                if (v.is_real() && k != 1.0) v = core::units::from_display(*system, col.unit, v);
                row.push_back(std::move(v));
            } catch (const CellError& e) {
                throw core::ValueError("Row " + std::to_string(n) + ", " + col.header + ": " + e.reason);
            }
        }
        out.rows.push_back(std::move(row));
        return !keep || out.rows.size() < *keep;
    };
    // The rows past `keep` are counted, never converted: a paste of a
    // million rows into a table of a hundred reads a hundred.
    const std::size_t rest = delimiter ? read_delimited(text, *delimiter, take) : read_lines(text, numeric, take);
    if (out.rows.empty()) throw core::ValueError("No data rows found in the clipboard.");
    out.total = out.rows.size() + rest;
    return out;
}

std::vector<std::vector<Value>> read_pasted_rows(std::string_view text_utf8, const std::vector<Column>& columns,
                                                 bool decimal_comma, const std::optional<std::string>& system) {
    const QString text = QString::fromUtf8(text_utf8.data(), static_cast<qsizetype>(text_utf8.size()));
    return read_pasted_rows(text, columns, decimal_comma, system, std::nullopt).rows;
}

}  // namespace detail

std::string copy_rows(const std::vector<Column>& columns, const RowList& rows,
                      const std::optional<std::string>& system) {
    return detail::copy_cells(columns, rows.size(),
                              [&rows](std::size_t i, std::string_view attr) { return rows.field(i, attr); }, system);
}

}  // namespace kelvara::ui::form_kit
