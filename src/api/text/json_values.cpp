#include "api/text/json_values.h"

#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/base/utf8.h"
#include "core/special/analysis_basis.h"
#include "core/special/buckling.h"
#include "core/special/lrfd_run.h"
#include "core/special/shear_demand.h"

namespace kelvara::api {

using core::List;
using core::Map;
using core::Value;
namespace special = core::special;

namespace {

bool is_private(std::string_view key) { return !key.empty() && key[0] == '_'; }

// Nesting is counted as the JSON writer counts it: the outermost list or map
// is level 0, and a container at level kMaxJsonDepth cannot be written.
void enter(int level) {
    if (level >= core::kMaxJsonDepth)
        throw core::RecursionError("Too deeply nested (more than " + std::to_string(core::kMaxJsonDepth) +
                                   " levels)");
}

// A recursion bounded by enter(): at most kMaxJsonDepth small frames.
Value convert(const Value& v, int level) {
    switch (v.kind()) {
        case Value::Kind::Real: return std::isfinite(v.as_real()) ? v : Value();
        case Value::Kind::List: {
            enter(level);
            List out;
            out.reserve(v.as_list().size());
            for (const Value& item : v.as_list()) out.push_back(convert(item, level + 1));
            return out;
        }
        case Value::Kind::Map: {
            enter(level);
            Map out;
            for (const auto& [k, x] : v.as_map())
                if (!is_private(k)) out.set(k, convert(x, level + 1));
            return out;
        }
        default: return v;
    }
}

Value row_list(const List& values, int level) {
    enter(level);
    List out;
    out.reserve(values.size());
    for (const Value& x : values) out.push_back(convert(x, level + 1));
    return out;
}

const List& values_of(const special::SpecialResultRow& row) { return row.values(); }
const List& values_of(const special::TableEntry& entry) { return special::detail::entry_values(entry); }
const special::Extras* extras_of(const special::SpecialResultRow& row) { return &row.extras(); }
const special::Extras* extras_of(const special::TableEntry& entry) {
    const auto* row = std::get_if<special::SpecialResultRow>(&entry);
    return row ? &row->extras() : nullptr;
}

template <class Rows>
Value rows_list(const Rows& rows, int level) {
    enter(level);
    List out;
    out.reserve(rows.size());
    for (const auto& r : rows) out.push_back(row_list(values_of(r), level + 1));
    return out;
}

template <class Rows>
Value extras_list(const Rows& rows) {
    bool any = false;
    for (const auto& r : rows) {
        const special::Extras* e = extras_of(r);
        any = any || (e && !e->empty());
    }
    if (!any) return Value();
    List out;
    out.reserve(rows.size());
    for (const auto& r : rows) {
        Map columns;
        if (const special::Extras* e = extras_of(r)) {
            for (const auto& [name, extra] : *e) {
                // A whole load-case result kept beside a row is no column, nor
                // is a list or a map.
                const Value* plain = std::get_if<Value>(&extra);
                if (is_private(name) || !plain || plain->kind() >= Value::Kind::List) continue;
                columns.set(name, convert(*plain, 0));
            }
        }
        out.emplace_back(std::move(columns));
    }
    return out;
}

// A converted map of named parts followed by the companions of the parts
// that are rows with extra columns.
class CompanionMap {
public:
    void plain(const std::string& key, const Value& v) {
        if (!is_private(key)) out_.set(key, convert(v, 1));
    }
    template <class Rows>
    void rows(const std::string& key, const Rows& r) {
        if (is_private(key)) return;
        out_.set(key, rows_list(r, 1));
        Value extras = extras_list(r);
        if (!extras.is_none()) companions_.emplace_back(key + "_extra", std::move(extras));
    }
    Value finish() {
        for (auto& [k, v] : companions_) out_.set(std::move(k), std::move(v));
        return std::move(out_);
    }

private:
    Map out_;
    std::vector<std::pair<std::string, Value>> companions_;
};

// The result's plain map (its row tables already reduced to value lists)
// with the rows of one entry put back, so that they get their companion.
template <class Rows>
Value with_rows(const Map& plain, const std::string& rows_key, const Rows& rows) {
    CompanionMap m;
    for (const auto& [k, v] : plain) {
        if (k == rows_key)
            m.rows(k, rows);
        else
            m.plain(k, v);
    }
    return m.finish();
}

// A check never made (no capacity of its kind) is no failure: its flag
// stays the engine's true, which every reader of a flag can test. What a
// combination without a solution developed is its last iterate, not a
// result: its demands, utilisations and head movement are written as none,
// for the combination and for each of its sections alike.
void blank_unsolved(Map& m) {
    for (const char* key : {"dev_moment", "dev_shear", "util_moment", "util_shear", "top_deflection", "top_slope"})
        if (m.get(key) != nullptr) m.set(key, Value());
}

Map solved_values(Map record) {
    const Value* converged = record.get("converged");
    if (converged == nullptr || core::truthy(*converged)) return record;
    blank_unsolved(record);
    if (Value* rows = record.get("per_section"); rows != nullptr && rows->is_list())
        for (Value& row : rows->as_list())
            if (row.is_map()) blank_unsolved(row.as_map());
    return record;
}

template <class Rows>
Value special_rows_json(std::string_view kind, const Rows& rows) {
    if (extras_list(rows).is_none()) return rows_list(rows, 0);
    CompanionMap m;
    m.rows(std::string(kind), rows);
    return m.finish();
}

}  // namespace

Value jsonable(const Value& v) { return convert(v, 0); }

Value jsonable(core::project::ConstRecordRef rec) {
    Map out;
    for (const auto& f : rec.info().fields)
        if (!f.is_private()) out.set(f.name, convert(f.get(rec), 1));
    return out;
}

Value jsonable(const special::SpecialResultRow& row) { return row_list(row.values(), 0); }
Value jsonable(const std::vector<special::SpecialResultRow>& rows) { return rows_list(rows, 0); }
Value jsonable(const std::vector<special::TableEntry>& rows) { return rows_list(rows, 0); }

Value jsonable(const special::SpecialResult& result) {
    CompanionMap m;
    std::optional<Value> stop;
    for (const auto& [k, content] : result.entry_list()) {
        if (const auto* table = std::get_if<std::vector<special::SpecialResultRow>>(&content))
            m.rows(k, *table);
        else
            m.plain(k, std::get<Value>(content));
        // Where and why the analysis stopped short of its last step is no
        // private note: readers of the file need it as the reports do.
        const Value* record = std::get_if<Value>(&content);
        if (stop || record == nullptr || !record->is_map()) continue;
        if (k == "_stop_no_solution") stop = *record;
        if (k == "_stop_iteration_limit") {
            Map with_reason = record->as_map();
            if (!with_reason.contains("reason")) with_reason.set("reason", Value("iteration_limit"));
            stop = Value(std::move(with_reason));
        }
    }
    if (stop) m.plain("stop", *stop);
    return m.finish();
}

Value jsonable(const special::BucklingResult& result) {
    Map plain = special::buckling_map(result);
    // As for the other analyses, where the sweep stopped is no private note:
    // readers of the file need it as the reports do.
    if (result.stop_no_solution) plain.set("stop", Value(*result.stop_no_solution));
    return with_rows(plain, "curve", result.curve);
}

Value jsonable(const special::ShearDemandResult& result) {
    return with_rows(special::shear_demand_map(result), "rows", result.rows);
}

Value jsonable(const std::vector<special::CombinationRecord>& records) {
    List out;
    out.reserve(records.size());
    for (const auto& r : records) out.push_back(convert(Value(solved_values(special::record_map(r))), 1));
    return out;
}

Value jsonable(const std::map<std::int64_t, std::vector<special::TableEntry>>& sweeps) {
    CompanionMap m;
    for (const auto& [lc, rows] : sweeps) m.rows(std::to_string(lc), rows);
    return m.finish();
}

Value parallel_extras(const std::vector<special::SpecialResultRow>& rows) { return extras_list(rows); }
Value parallel_extras(const std::vector<special::TableEntry>& rows) { return extras_list(rows); }

Value special_json(std::string_view kind, const std::vector<special::SpecialResultRow>& rows) {
    return special_rows_json(kind, rows);
}
Value special_json(std::string_view kind, const std::vector<special::TableEntry>& rows) {
    return special_rows_json(kind, rows);
}
Value special_json(std::string_view kind, const special::SpecialResult& result) {
    Value out = jsonable(result);
    // The pile and the load a result after the variable-length sweep was
    // computed on are no private note either: they differ from the
    // project's own.
    if ((kind == "pushover" || kind == "stiffness") && out.is_map()) {
        const special::AnalysisBasis basis =
            kind == "pushover" ? special::pushover_basis(result) : special::stiffness_basis(result);
        if (basis.sweep_length) {
            out.as_map().set("analysis_length", Value(*basis.sweep_length));
            out.as_map().set("load_source", Value(std::string(special::head_load_word(basis.head_load))));
        }
    }
    return out;
}
Value special_json(std::string_view, const special::BucklingResult& result) { return jsonable(result); }
Value special_json(std::string_view, const special::ShearDemandResult& result) { return jsonable(result); }
Value special_json(std::string_view, const std::vector<special::CombinationRecord>& records) {
    return jsonable(records);
}
// A Value cannot hold rows, so it never carries extra columns.
Value special_json(std::string_view, const Value& result) { return jsonable(result); }

namespace {

std::optional<char32_t> surrogate_in(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const core::Utf8Char cp = core::decode_utf8(text, pos, core::TEXT_WITH_SURROGATES);
        if (cp.value >= 0xD800 && cp.value <= 0xDFFF) return cp.value;
        pos += cp.size;
    }
    return std::nullopt;
}

// Whether any text or key holds a surrogate, in no particular order and
// without naming places: the whole of nearly every look.
bool holds_surrogate(const Value& data) {
    std::vector<const Value*> stack{&data};
    while (!stack.empty()) {
        const Value* v = stack.back();
        stack.pop_back();
        if (v->is_text()) {
            if (surrogate_in(v->as_text())) return true;
        } else if (v->is_map()) {
            for (const auto& [k, x] : v->as_map()) {
                if (surrogate_in(k)) return true;
                if (x.kind() >= Value::Kind::Text) stack.push_back(&x);
            }
        } else if (v->is_list()) {
            for (const Value& x : v->as_list())
                if (x.kind() >= Value::Kind::Text) stack.push_back(&x);
        }
    }
    return false;
}

}  // namespace

std::optional<SurrogateFinding> first_surrogate(const Value& data) {
    // Naming the place keeps a piece of path for every value met, many
    // times the data's own size in a large project: only for a finding.
    if (!holds_surrogate(data)) return std::nullopt;
    // Every place met so far, as its parent's index and its own piece of the
    // path (".key", "key" at the top, "[i]"): a path is spelled out only for
    // a finding, so a deep walk costs no more than the data's size.
    struct Place {
        std::size_t parent;
        std::string piece;
        bool empty_path;  // every piece up to here is empty (keys "")
    };
    constexpr std::size_t kTop = static_cast<std::size_t>(-1);
    std::vector<Place> places;
    const auto path_of = [&](std::size_t at) {
        std::vector<const std::string*> pieces;
        for (; at != kTop; at = places[at].parent) pieces.push_back(&places[at].piece);
        std::string path;
        for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) path += **it;
        return path;
    };
    std::vector<std::pair<std::size_t, const Value*>> stack{{kTop, &data}};
    while (!stack.empty()) {
        const auto [at, v] = stack.back();
        stack.pop_back();
        if (v->is_text()) {
            if (auto cp = surrogate_in(v->as_text())) {
                std::string path = path_of(at);
                return SurrogateFinding{path.empty() ? "(text)" : std::move(path), *cp};
            }
        } else if (v->is_map()) {
            // Keys are judged as the map is met, before any of its values.
            const bool top = at == kTop || places[at].empty_path;
            for (const auto& [k, x] : v->as_map()) {
                places.push_back({at, top ? k : "." + k, top && k.empty()});
                if (auto cp = surrogate_in(k)) return SurrogateFinding{path_of(places.size() - 1), *cp};
                stack.emplace_back(places.size() - 1, &x);
            }
        } else if (v->is_list()) {
            const List& items = v->as_list();
            for (std::size_t i = 0; i < items.size(); ++i) {
                places.push_back({at, "[" + std::to_string(i) + "]", false});
                stack.emplace_back(places.size() - 1, &items[i]);
            }
        }
    }
    return std::nullopt;
}

std::string with_line_feeds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

double claimed_format_version(const core::Value& data) {
    const core::Value* v = data.is_map() ? data.as_map().get("format_version") : nullptr;
    if (!v) return 0.0;
    if (v->is_text()) return core::parse_float(v->as_text()).value_or(0.0);
    if (v->is_bool()) return v->as_bool() ? 1.0 : 0.0;
    if (!v->is_number()) return 0.0;
    try {
        return v->to_double();
    } catch (const core::OverflowError&) {
        return 0.0;
    }
}

}  // namespace kelvara::api
