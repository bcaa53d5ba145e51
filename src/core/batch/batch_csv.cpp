// The batch record as a map and as a CSV row, and the batch CSV file.
#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/batch/batch_run.h"
#include "core/file_safety/file_safety.h"

namespace kelvara::core::batch {

namespace {

Value atau_none(const std::optional<double>& x) { return x ? Value(*x) : Value(); }

std::string medan(const Value& v) {
    if (v.is_none()) return {};
    if (v.is_real()) return repr_float(v.as_real());
    if (!v.is_text()) return str(v);
    const std::string& s = v.as_text();
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

}  // namespace

Map ke_map(const BatchRecord& r, bool dengan_path) {
    Map m;
    m.set("file", r.file);
    if (dengan_path) m.set("path", r.path);
    m.set("nlc", r.nlc);
    m.set("y_top", atau_none(r.y_top));
    m.set("mmax", atau_none(r.mmax));
    m.set("status", r.status);
    m.set("sec", r.sec);
    List catatan(r.catatan.begin(), r.catatan.end());
    m.set("catatan", std::move(catatan));
    if (r.units) m.set("units", *r.units);
    if (r.length_unit) m.set("length_unit", *r.length_unit);
    if (r.moment_unit) m.set("moment_unit", *r.moment_unit);
    return m;
}

std::vector<Value> baris_csv(const BatchRecord& r) {
    return {r.file,
            r.nlc,
            atau_none(r.y_top),
            atau_none(r.mmax),
            r.status,
            format_float(r.sec, ".3f"),
            r.units.value_or(""),
            r.length_unit.value_or(""),
            r.moment_unit.value_or("")};
}

std::string _teks_baris_csv(const std::vector<Value>& nilai) {
    std::string out;
    for (std::size_t i = 0; i < nilai.size(); ++i) {
        if (i != 0) out += ',';
        out += medan(nilai[i]);
    }
    return out + "\r\n";
}

void tulis_csv(const std::string& path, const std::vector<BatchRecord>& rows) {
    tulis_atomik(
        path,
        [&](BerkasTulis& f) {
            f.write(_teks_baris_csv(std::vector<Value>(KOLOM_CSV.begin(), KOLOM_CSV.end())));
            for (const BatchRecord& r : rows) f.write(_teks_baris_csv(baris_csv(r)));
        },
        "w", "utf-8", "");
}

}  // namespace kelvara::core::batch
