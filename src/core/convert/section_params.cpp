// Parameter maps by their registry fields, and the sections themselves.
#include "core/convert/converter.h"
#include "core/convert/param_maps.h"
#include "core/sections/registry.h"

namespace kelvara::core::convert {

using fieldspec::FieldSpec;
using fieldspec::TableSpec;

namespace {

bool is_column(const TableSpec& t, std::string_view key) {
    for (const FieldSpec& c : t.columns)
        if (c.key == key) return true;
    return false;
}

// The table must match as well as the column: diameter is known under rebar_layout but not under
// strand_layout.
bool is_import_column(std::string_view table, std::string_view key) {
    for (const ImportColumn& k : IMPORT_COLUMN_TABLE)
        if (k.table == table && k.column == key) return true;
    return false;
}

}  // namespace

// Works in three passes: the fields and their twins, the rows of the tables, then a report of the
// numbers and non-empty lists nobody claimed. Keys in known_extra are only kept out of that
// report; converting them is left to the caller.
void ProjectConverter::params(Map& params, const TypeSpec& spec, const KeySet& known_extra,
                              const std::string& where) {
    KeySet handled = known_extra;
    for (const FieldSpec& f : spec.fields) {
        // The bottom twin of a tapered member carries the field's quantity,
        // whatever the field's top_bottom flag says.
        const std::string twin = f.key + "_bottom";
        for (const std::string& key : {f.key, twin}) {
            handled.insert(key);
            if (Value* v = params.get(key)) val_in_place(*v, f.unit, key_path(where, key));
        }
    }

    for (const TableSpec& t : spec.tables) {
        // Entered before the list test, so a table key that holds something else is not reported
        // in the last pass either.
        handled.insert(t.key);
        Value* rows = params.get(t.key);
        // Anything but a list of rows has no rule; it is left as it is.
        if (!rows || !rows->is_list()) continue;
        List& list = rows->as_list();
        for (std::size_t r = 0; r < list.size(); ++r) {
            if (!list[r].is_map()) continue;
            Map& row = list[r].as_map();
            const std::string at = key_path(where, t.key) + "[" + std::to_string(r) + "]";
            for (const FieldSpec& c : t.columns)
                if (Value* v = row.get(c.key)) val_in_place(*v, c.unit, key_path(at, c.key));
            for (const ImportColumn& k : IMPORT_COLUMN_TABLE) {
                // A column the registry describes was converted in the loop above; going on here
                // would apply the factor a second time.
                if (k.table != t.key || is_column(t, k.column)) continue;
                if (Value* v = row.get(k.column)) val_in_place(*v, k.dim, key_path(at, k.column));
            }
            for (const auto& [key, v] : row) {
                if (is_column(t, key) || is_import_column(t.key, key) || v.is_bool()) continue;
                if (v.is_number()) unc.push_back(key_path(at, key) + ": unclassified numeric column");
            }
        }
    }

    // Reported values stay in the source system. Texts, maps and empty lists pass without a
    // report.
    for (const auto& [key, v] : params) {
        if (handled.contains(key) || v.is_bool()) continue;
        if (v.is_number()) unc.push_back(key_path(where, key) + ": unclassified numeric parameter");
        else if (v.is_list() && !v.as_list().empty())
            unc.push_back(key_path(where, key) + ": unclassified list parameter");
    }
}

// params() runs first and converts what the registry describes. The global options, import keys
// and moment-curvature data follow, each by its own rule.
void ProjectConverter::section(Section& sec, const std::string& where) {
    val_into(sec.top, "depth", where + ".top");
    val_into(sec.bottom, "depth", where + ".bottom");

    const TypeSpec& spec = sections::get(sec.type_key);
    // The keys params() converts as fields or twins. For a type with the field struct_diameter
    // this holds struct_diameter and struct_diameter_bottom, so the import loop below skips both.
    KeySet reg;
    for (const FieldSpec& f : spec.fields) {
        reg.insert(f.key);
        reg.insert(f.key + "_bottom");
    }

    const std::string P = where + ".params";
    KeySet known;
    for (const std::string& k : sections::GLOBAL_OPTION_DEFAULTS().keys()) known.insert(k);
    known.insert("mphi_thrusts");
    // Entries without a quantity, such as strand_pattern, go in too, or a number under them would
    // be reported as unclassified.
    for (const DimEntry& e : import_extra) known.emplace(e.field);
    params(sec.params, spec, known, P);

    for (const auto& [key, q] : sections::GLOBAL_OPTION_UNITS()) {
        if (Value* v = sec.params.get(key)) val_in_place(*v, q.as_text(), key_path(P, key));
    }
    // A key that is also a field or twin of the type was converted above.
    for (const DimEntry& e : import_extra) {
        if (!e.dim || reg.contains(e.field)) continue;
        if (Value* v = sec.params.get(e.field)) val_in_place(*v, e.dim, key_path(P, e.field));
    }

    if (Value* m = sec.params.get("mphi_thrusts")) *m = convert_mphi(*m, P + "[mphi_thrusts]");
}

// Expects a list of [thrust, curve, ...] with the curve a list of [phi, M, ...]. In [100, [[0.001,
// 50, 7]]] the 100 converts as a force, 0.001 as a curvature and 50 as a moment, while 7 is
// carried over. The result is a new list, so the caller may assign it over the argument.
Value ProjectConverter::convert_mphi(const Value& thrusts, const std::string& where) {
    if (!thrusts.is_list()) return thrusts;
    List out;
    const List& entries = thrusts.as_list();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Value& entry = entries[i];
        const std::string at = indexed_path(where, i);
        // A malformed entry is kept whole in its place, and the other entries still convert.
        if (!entry.is_list() || entry.as_list().size() < 2) {
            unc.push_back(at + ": unknown moment-curvature data format");
            out.push_back(entry);
            continue;
        }
        const List& e = entry.as_list();
        Value thrust = val(e[0], "force", at + ".thrust");
        Value curve_v = e[1];
        // A curve that is not a list is kept as it is, though its thrust is converted.
        if (e[1].is_list()) {
            List pairs;
            const List& src = e[1].as_list();
            for (std::size_t j = 0; j < src.size(); ++j) {
                const Value& pair = src[j];
                // A short pair is copied unchanged and, unlike a short entry, adds nothing to unc.
                if (!pair.is_list() || pair.as_list().size() < 2) {
                    pairs.push_back(pair);
                    continue;
                }
                const List& pr = pair.as_list();
                const std::string pj = indexed_path(at, j);
                List conv{val(pr[0], "curvature", pj + ".phi"), val(pr[1], "moment", pj + ".M")};
                conv.insert(conv.end(), pr.begin() + 2, pr.end());
                pairs.emplace_back(std::move(conv));
            }
            curve_v = Value(std::move(pairs));
        }
        List conv{std::move(thrust), std::move(curve_v)};
        // Items past the second are kept, unconverted.
        conv.insert(conv.end(), e.begin() + 2, e.end());
        out.emplace_back(std::move(conv));
    }
    return Value(std::move(out));
}

}  // namespace kelvara::core::convert
