#include "api/values/form_check.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/text/command_error.h"
#include "api/values/field_values.h"
#include "api/values/vocabulary.h"
#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/lookup.h"
#include "core/base/numtext.h"
#include "core/catalog/bars.h"
#include "core/catalog/custom_rebar.h"
#include "core/model_check/design_limits.h"
#include "core/model_check/dialog_guards.h"
#include "core/model_check/option_limits.h"
#include "core/project/reflect.h"
#include "core/project/same_saved.h"
#include "core/sections/derived_values.h"
#include "core/sections/elastic_props.h"
#include "core/sections/eq_diameter.h"
#include "core/sections/registry.h"
#include "core/sections/typed_values.h"
#include "core/special/varlen_settings.h"
#include "core/units/units.h"

namespace kelvara::api {

namespace {

using core::Map;
using core::Value;
using core::project::Alike;
using core::project::ConstRecordRef;
using core::project::FieldType;
using core::project::same_saved;

// Numbers in these messages: at most six significant digits, no trailing
// zeros (-60.0 is -60, 1e-07 stays short).
std::string number(const Value& v) { return core::format_float(v.to_double(), ".6g"); }
std::string number(double x) { return core::format_float(x, ".6g"); }

std::optional<double> as_number(const Value& v) {
    if (v.is_bool() || v.is_number()) return v.to_double();
    return std::nullopt;
}

// The value at a dotted path of record fields; none where a field is missing.
Value value_at(ConstRecordRef rec, std::string_view path) {
    std::optional<ConstRecordRef> cur = rec;
    while (true) {
        const std::size_t dot = path.find('.');
        const std::string_view name = path.substr(0, dot);
        const auto* f = cur ? cur->info().field(name) : nullptr;
        if (!f) return Value();
        if (dot == std::string_view::npos) return f->get(*cur);
        if (f->type != FieldType::Record) return Value();
        cur = f->sub(*cur);
        path.remove_prefix(dot + 1);
    }
}

// Each item of the new list with the old item it replaces, or nullptr for a
// new item. Lists of one length were edited in place (set, edit) and pair by
// position; otherwise items were added, and an item whose whole content
// equals some old item's is unchanged, any other one new.
template <class T>
std::vector<const T*> pair_items(const std::vector<T>& now, const std::vector<T>& before) {
    std::vector<const T*> out;
    out.reserve(now.size());
    if (now.size() == before.size()) {
        for (const T& item : before) out.push_back(&item);
        return out;
    }
    std::vector<Value> old_content;
    old_content.reserve(before.size());
    for (const T& item : before) old_content.emplace_back(core::project::record_to_map(ConstRecordRef(item)));
    for (const T& item : now) {
        const Value content(core::project::record_to_map(ConstRecordRef(item)));
        const T* match = nullptr;
        for (std::size_t i = 0; i < before.size() && !match; ++i)
            if (same_saved(content, old_content[i], Alike::by_value)) match = &before[i];
        out.push_back(match);
    }
    return out;
}

void check_ranges(const core::Project& current, const core::Project& candidate) {
    for (const auto& [path, limit] : form_limits()) {
        const Value now = value_at(ConstRecordRef(candidate), path);
        if (same_saved(now, value_at(ConstRecordRef(current), path), Alike::by_value)) continue;
        if (!as_number(now))
            throw core::TypeError(std::string("'<=' not supported between instances of '") +
                                  limit.lowest.type_name() + "' and '" + now.type_name() + "'");
        const double x = now.to_double();
        if (limit.lowest.to_double() <= x && x <= limit.highest.to_double()) continue;
        throw CommandError(std::string(path) + " must be between " + number(limit.lowest) + " and " +
                           number(limit.highest) + " (got " + number(now) + ").");
    }
    // The real options a run holds to a bound, their numbers told with the
    // unit they are stored in.
    const std::string& units = candidate.options.units;
    for (const core::model_check::RealOptionLimit& limit : core::model_check::REAL_OPTION_LIMITS) {
        const Value now = value_at(ConstRecordRef(candidate), limit.path);
        if (same_saved(now, value_at(ConstRecordRef(current), limit.path), Alike::by_value) || !as_number(now))
            continue;
        const double x = now.to_double();
        const std::string unit = " " + core::units::u(units, limit.quantity);
        const std::string got = " (got " + number(x) + unit + ").";
        if (limit.above && !(x > *limit.above))
            throw CommandError(std::string(limit.path) + " must be greater than " + number(*limit.above) + unit + got);
        if (const auto highest = limit.at_most(units); highest && !(x <= *highest))
            throw CommandError(std::string(limit.path) + " must be at most " + number(*highest) + unit + got);
    }
}

// The zero a new item holds where nothing was entered; -0 was typed.
bool is_unentered_zero(double value) { return value == 0.0 && !std::signbit(value); }

void check_soils(const core::Project& current, const core::Project& candidate) {
    const auto old = pair_items(candidate.soils, current.soils);
    for (std::size_t i = 0; i < candidate.soils.size(); ++i) {
        const core::SoilMaterial& s = candidate.soils[i];
        const core::SoilMaterial* s0 = old[i];
        const std::pair<const char*, double> weights[] = {
            {"gamma_unsat", s.gamma_unsat},
            {"gamma_sat", s.gamma_sat},
        };
        for (const auto& [name, value] : weights) {
            const double before = s0 ? (std::string_view(name) == "gamma_sat" ? s0->gamma_sat.value() : s0->gamma_unsat.value()) : 0.0;
            // A new soil keeps its unentered unit weight of 0; a typed -0 is
            // a negative entry, refused as an edit would refuse it.
            if (!s0 && is_unentered_zero(value)) continue;
            if (s0 && value == before) continue;
            if (value <= 0.0)
                throw CommandError("soils[" + std::to_string(i + 1) + "]." + name + " must be greater than 0 (got " +
                                   number(value) + ").");
        }
    }
}

void check_layers(const core::Project& current, const core::Project& candidate) {
    const auto old = pair_items(candidate.layers, current.layers);
    for (std::size_t i = 0; i < candidate.layers.size(); ++i) {
        const double t = candidate.layers[i].thickness;
        if (old[i] && old[i]->thickness == t) continue;
        if (t > 0.0 || (!old[i] && is_unentered_zero(t))) continue;
        throw CommandError("layers[" + std::to_string(i + 1) + "]: Layer thickness must be greater than zero.");
    }
}

// Whether a setting of the group whose fields begin with `prefix` differs
// between the two, its switch (`switch_name`) aside: the switch alone is
// taken as the window's analysis card takes it, and what its settings then
// lack is told by the model check or the run, as for a file that holds
// them so.
bool settings_changed(const core::SpecialAnalyses& now, const core::SpecialAnalyses& before, std::string_view prefix,
                      std::string_view switch_name) {
    const auto& info = core::project::Reflect<core::SpecialAnalyses>::info();
    for (const auto& f : info.fields)
        if (std::string_view(f.name).starts_with(prefix) && f.name != switch_name &&
            !same_saved(f.get(ConstRecordRef(now)), f.get(ConstRecordRef(before)), Alike::by_value))
            return true;
    return false;
}

// The dialogs' sentences name no field: a command's refusal adds the
// setting to change and how to type it.
struct SpecialHint {
    std::string_view sentence;  // the start of the dialog's sentence
    std::string_view path;      // the field under special
    std::string_view what;      // what it holds, with "{u}" for the length unit
    std::string_view si, us;    // an example value in each unit system
};

constexpr SpecialHint SPECIAL_HINTS[] = {
    {"Pushover based on Load Case 1", "pushover_method", "0 for steps of head deflection, or add a load case first",
     "0", "0"},
    {"Enter at least one load factor", "pushover_factors", "the list of load factors", "[0.5, 1.0]", "[0.5, 1.0]"},
    {"The maximum load factor", "pushover_max_factor", "the largest load factor, other than 0", "1", "1"},
    {"The number of loading steps", "pushover_increments", "the number of steps, 2 to 101", "20", "20"},
    {"The maximum deflection", "pushover_max_defl", "the largest pile-head deflection ({u}), other than 0", "0.1",
     "4"},
    {"The minimum deflection", "pushover_min_defl", "the smallest pile-head deflection ({u}), at least 1E-6",
     "0.001", "0.04"},
    {"Enter at least one pile length", "var_len_lengths", "the list of pile lengths ({u})", "[10, 15, 20]",
     "[400, 600, 800]"},
    {"The length increment", "var_len_increment", "the length step ({u}), greater than 0", "1", "40"},
    {"The increment gives", "var_len_increment", "the length step ({u})", "1", "40"},
    {"The range is reversed", "var_len_top", "the longest pile length ({u}), above var_len_bottom", "20", "800"},
    {"The number of pile lengths", "var_len_count", "the number of lengths, 2 to 20", "10", "10"},
    {"The minimum length", "var_len_bottom", "the shortest pile length ({u}), greater than 0", "5", "200"},
    {"The maximum length must be greater", "var_len_top", "the longest pile length ({u}), above var_len_bottom",
     "20", "800"},
    {"The maximum length cannot be greater", "var_len_top",
     "the longest pile length ({u}), at most the total pile length", "20", "800"},
};

// The hint's example, or none where the table's would be refused too.
using HintExample = std::optional<std::string>;

[[noreturn]] void refuse_special(const std::string& sentence, std::string_view units,
                                 const std::optional<HintExample>& example = std::nullopt) {
    for (const SpecialHint& h : SPECIAL_HINTS) {
        if (!std::string_view(sentence).starts_with(h.sentence)) continue;
        std::string what(h.what);
        if (const std::size_t at = what.find("{u}"); at != std::string::npos)
            what.replace(at, 3, core::units::u(units, "length"));
        const std::string path = "special." + std::string(h.path);
        const HintExample shown = example ? *example : HintExample(std::string(units == "US" ? h.us : h.si));
        throw CommandError(sentence + " Give " + path + " " + what + " (in this command or before it)" +
                           (shown ? ", e.g. set " + path + " " + *shown : std::string()) + ".");
    }
    throw CommandError(sentence);
}

double total_pile_length(const core::Project& p) {
    double total = 0.0;
    for (const core::Section& sec : p.sections) total += core::num_nonzero_or(sec.params, "length", 0.0);
    return total;
}

// The settings dialogs' guards on what the edit changed while the analysis
// is on, then what the variable-length dialog derives from its settings,
// which an edit of them derives here alike.
void check_special(const core::Project& current, core::Project& candidate) {
    core::SpecialAnalyses& sp = candidate.special;
    const std::string& units = candidate.options.units;
    const bool varlen_edited = settings_changed(sp, current.special, "var_len_", "var_len_enabled");
    const double total = total_pile_length(candidate);
    if (sp.var_len_enabled && varlen_edited) {
        if (auto message = core::model_check::varlen_error(sp, total, units)) {
            // A maximum past the pile: the pile's own length is the example,
            // when the guard takes it with the other settings as they are.
            if (message->starts_with("The maximum length cannot be greater")) {
                core::SpecialAnalyses at_total = sp;
                at_total.var_len_top = total;
                refuse_special(*message, units,
                               core::model_check::varlen_error(at_total, total, units)
                                   ? HintExample()
                                   : HintExample(core::repr_float(total)));
            }
            refuse_special(*message, units);
        }
    }
    if (sp.pushover_enabled && settings_changed(sp, current.special, "pushover_", "pushover_enabled")) {
        if (auto message = core::model_check::pushover_error(sp, !candidate.pile_head_loads.empty(),
                                                             current.special.pushover_min_defl))
            refuse_special(*message, units);
    }
    if (varlen_edited) core::special::derive_varlen_settings(current.special, sp, total);
}

// The parameters an edit gave a section: those it named and those that
// differ from `before`.
std::vector<std::string> typed_keys(const Map& params, const Map& before, const std::vector<std::string>* named) {
    std::vector<std::string> out;
    for (const auto& [key, value] : params) {
        const bool given = named && std::find(named->begin(), named->end(), key) != named->end();
        if (given || !same_saved(value, entry_or_none(before, key), Alike::by_value)) out.push_back(key);
    }
    return out;
}

// What the section editor derives from a changed field (bar area and
// diameter from the bar size, rolled-shape values from the shape name, ...)
// follows in every section the edit changed, as it does in the editor. A
// new section, or one whose type changed, is compared with the defaults of
// its type, from which it was made. A typed catalogue name must be one of
// its catalogue, and a typed value the derivation would replace is refused:
// the project then holds what the reply says.
void derive_sections(const core::Project& current, core::Project& candidate, const NamedParams& named) {
    const auto old = pair_items(candidate.sections, current.sections);
    const std::string& units = candidate.options.units;
    std::optional<core::catalog::CustomBarCatalog> custom;
    for (std::size_t i = 0; i < candidate.sections.size(); ++i) {
        core::Section& sec = candidate.sections[i];
        const core::Section* s0 = old[i];
        const bool unchanged = s0 && s0->type_key == sec.type_key && same_saved(sec.params, s0->params, Alike::by_value);
        if (unchanged && !named.contains(i)) continue;
        const Map before = s0 && s0->type_key == sec.type_key ? s0->params
                                                              : core::sections::default_params(sec.type_key, units);
        if (!custom) custom = core::catalog::custom_bar_catalog();
        const auto given = named.find(i);
        const std::vector<std::string> typed =
            typed_keys(sec.params, before, given == named.end() ? nullptr : &given->second);
        for (const std::string& key : typed)
            if (auto refusal = core::sections::settle_catalogue_name(sec, key, before, *custom))
                throw CommandError(*refusal);
        const Map as_typed = sec.params;
        core::sections::derive_after_edit(sec, before, units, *custom, i > 0);
        core::Section settled = sec;
        core::sections::apply_elastic_properties(settled);
        for (const std::string& key : typed) {
            const Value* now = settled.params.get(key);
            if (!now || !same_saved(*now, as_typed.at(key), Alike::by_value))
                throw CommandError(core::sections::follows_refusal(settled, key, units));
        }
    }
}

void check_sections(const core::Project& current, core::Project& candidate, const NamedParams& named) {
    const auto old = pair_items(candidate.sections, current.sections);
    const Map no_params;
    for (std::size_t i = 0; i < candidate.sections.size(); ++i) {
        core::Section& sec = candidate.sections[i];
        const core::Section* s0 = old[i];
        const Map& p = sec.params;
        // A section whose type changed was made from the new type's
        // defaults: what differs from them is what the edit gave it.
        const Map defaults = s0 && s0->type_key != sec.type_key
                                 ? core::sections::default_params(sec.type_key, candidate.options.units)
                                 : Map{};
        const Map& p0 = s0 ? (s0->type_key == sec.type_key ? s0->params : defaults) : no_params;
        const std::string n = std::to_string(i + 1);

        for (const char* key : {"eq_diameter_py", "eq_diameter_py_bottom"}) {
            const Value& v = entry_or_none(p, key);
            if (!s0 || v.is_none() || same_saved(v, entry_or_none(p0, key), Alike::by_value)) continue;
            const double d = core::py_float(v);
            if (d <= 0.0)
                throw CommandError("sections[" + n + "].params." + key + " must be greater than 0 (got " + number(d) +
                                   ").");
        }

        if (s0 && sec.type_key == s0->type_key && p.contains("num_bars") &&
            !same_saved(entry_or_none(p, "num_bars"), entry_or_none(p0, "num_bars"), Alike::by_value)) {
            const Value& pattern = entry_or_none(p, "pattern");
            const std::string pattern_text = p.contains("pattern") ? core::str(pattern) : "circle";
            if (!core::truthy(entry_or_none(p, "plain_no_rebars")) && pattern_text == "circle") {
                const Value& bars = entry_or_none(p, "num_bars");
                bool bad = true;  // missing or empty counts 0
                if (core::truthy(bars)) {
                    try {
                        const double x = core::py_float(bars);
                        bad = !std::isfinite(x) || std::trunc(x) <= 0.0;
                    } catch (const core::Error&) {
                        bad = true;
                    }
                }
                if (bad)
                    throw CommandError("Section " + n +
                                       ": the number of bars must be greater than zero. Enter the number of bars, or "
                                       "set plain_no_rebars=yes (Plain Concrete \u2013 No Rebars).");
            }
        }

        const std::string bundle = core::catalog::key_text(entry_or_none(p, "bundle"));
        const std::string bar_size = core::catalog::key_text(entry_or_none(p, "bar_size"));
        if (bundle == "b3" && core::catalog::bar_refuses_bundle3(bar_size) &&
            (!same_saved(entry_or_none(p, "bundle"), entry_or_none(p0, "bundle"), Alike::by_value) ||
             !same_saved(entry_or_none(p, "bar_size"), entry_or_none(p0, "bar_size"), Alike::by_value)))
            throw CommandError("Section " + n +
                               ": bars of this size cannot be grouped in 3-bar bundles (use bundle=b2).");

        if (core::truthy(entry_or_none(p, "use_eq_diameter_py")) &&
            !core::truthy(entry_or_none(p0, "use_eq_diameter_py"))) {
            if (!core::sections::eqd_allowed(sec))
                throw CommandError("sections[" + n +
                                   "].params.use_eq_diameter_py: an equivalent p-y diameter is not available for this "
                                   "section type (the Section dialog locks it); leave use_eq_diameter_py=false.");
            if (same_saved(entry_or_none(p, "eq_diameter_py"), entry_or_none(p0, "eq_diameter_py"), Alike::by_value))
                core::sections::store_eqd_proposals(sec);
        }
    }
    derive_sections(current, candidate, named);
}


}  // namespace

// Every number of a record of `now` that the edit changed, or of an item it
// added, held to the sizes a pile, its loads or its soil can have, as `set`
// holds the one value it changes.
template <class T>
void check_item_sizes(const std::vector<T>& now, const std::vector<T>& before, std::string_view list,
                      const std::string& units) {
    const auto old = pair_items(now, before);
    for (std::size_t i = 0; i < now.size(); ++i) {
        const ConstRecordRef item(now[i]);
        std::optional<std::int64_t> load_type;
        if (const auto* type = item.info().field("load_type"))
            if (const Value t = type->get(item); t.is_small_int()) load_type = t.as_int();
        for (const auto& f : item.info().fields) {
            const Value v = f.get(item);
            if (!v.is_number() || v.is_bool()) continue;
            if (old[i] && same_saved(v, f.get(ConstRecordRef(*old[i])), Alike::by_value)) continue;
            require_physical_size(item.info(), f.name, v, units,
                                  std::string(list) + "[" + std::to_string(i + 1) + "]." + f.name, load_type);
        }
    }
}

void check_sizes(const core::Project& current, const core::Project& candidate) {
    const std::string& units = candidate.options.units;
    check_item_sizes(candidate.pile_head_loads, current.pile_head_loads, "pile_head_loads", units);
    check_item_sizes(candidate.layers, current.layers, "layers", units);
    check_item_sizes(candidate.soils, current.soils, "soils", units);
}

// A value no design can have (a resistance factor of 9, plates that do not
// fit in their profile, a negative rotational spring, a section length
// below the pile's tip, load-test data on without a level) that the edit
// made: refused naming the field and its range. One the project already
// held stays, as the model check names it.
void check_design(const core::Project& current, const core::Project& candidate) {
    namespace mc = core::model_check;
    const double length =
        candidate.sections.empty() ? static_cast<double>(candidate.pile_total_length) : total_pile_length(candidate);
    const std::vector<mc::DesignFault> after = mc::design_faults(candidate, mc::DesignScope::Stored, length);
    if (after.empty()) return;
    if (const mc::DesignFault* made = mc::fault_made_by_edit(mc::design_faults(current), after))
        throw CommandError(made->sentence);
}

void check_form(const core::Project& current, core::Project& candidate, const NamedParams& named) {
    check_ranges(current, candidate);
    check_sizes(current, candidate);
    check_soils(current, candidate);
    check_layers(current, candidate);
    check_special(current, candidate);
    check_sections(current, candidate, named);
    check_design(current, candidate);
}

}  // namespace kelvara::api
