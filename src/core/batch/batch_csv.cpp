// The batch record as a map and as a CSV row, and the batch CSV file.
#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/batch/batch_run.h"
#include "core/file_safety/file_safety.h"

namespace kelvara::core::batch {

using file_safety::FileWriter;
using file_safety::write_atomically;

namespace {

// Tests presence, not value: a maximum of 0.0 stays a real, and only an absent one becomes None,
// hence an empty CSV field.
Value optional_or_none(const std::optional<double>& x) { return x ? Value(*x) : Value(); }

std::string csv_field(const Value& v) {
    if (v.is_none()) return {};
    if (v.is_real()) return repr_float(v.as_real());
    if (!v.is_text()) return str(v);
    const std::string& s = v.as_text();
    // Only these four characters force quoting; the text a,"b" comes out as "a,""b""", while one
    // with just spaces or semicolons stays bare.
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

}  // namespace

// Map keeps insertion order, so the order of these set calls is the key order a reader of the map
// sees.
Map to_map(const BatchRecord& r, bool with_path) {
    Map m;
    m.set("file", r.file);
    if (with_path) m.set("path", r.path);
    m.set("nlc", r.nlc);
    m.set("y_top", optional_or_none(r.y_top));
    m.set("mmax", optional_or_none(r.mmax));
    m.set("status", r.status);
    m.set("sec", r.sec);
    List note_lines(r.note_lines.begin(), r.note_lines.end());
    m.set("catatan", std::move(note_lines));
    if (r.units) m.set("units", *r.units);
    if (r.length_unit) m.set("length_unit", *r.length_unit);
    if (r.moment_unit) m.set("moment_unit", *r.moment_unit);
    return m;
}

std::vector<Value> csv_row(const BatchRecord& r) {
    // The order must match CSV_COLUMNS, since nothing here pairs a value with its column name.
    // Absent units still give an empty text, so the row keeps its nine fields.
    return {r.file,
            r.nlc,
            optional_or_none(r.y_top),
            optional_or_none(r.mmax),
            r.status,
            format_float(r.sec, ".3f"),
            r.units.value_or(""),
            r.length_unit.value_or(""),
            r.moment_unit.value_or("")};
}

std::string detail::csv_row_text(const std::vector<Value>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i != 0) out += ',';
        out += csv_field(fields[i]);
    }
    return out + "\r\n";
}

void write_csv(const std::string& path, const std::vector<BatchRecord>& rows) {
    write_atomically(
        path,
        [&](FileWriter& f) {
            // The header takes the same path as the rows, and is written even when rows is empty.
            f.write(detail::csv_row_text(std::vector<Value>(CSV_COLUMNS.begin(), CSV_COLUMNS.end())));
            for (const BatchRecord& r : rows) f.write(detail::csv_row_text(csv_row(r)));
        },
        "w", "utf-8", "");
}

}  // namespace kelvara::core::batch
