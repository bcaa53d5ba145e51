/*
 * Rewrites a vector of sections in place so that names, bar parameters and thrust values agree
 * along the list. The values sit in each section's params map under string keys, and type_key
 * decides which sections take part. continue_reinforcement finds its source through
 * reinforcement_above, while align_usermphi_thrusts takes its reference from
 * usermphi_thrust_reference and rebuilds the other lists around it. Both copying passes report
 * only the sections whose values they found to differ.
 */
#include "core/sections/section_list.h"

#include <algorithm>

#include "core/base/lenient.h"
#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/project/same_saved.h"
#include "core/sections/param_read.h"

namespace kelvara::core::sections {

namespace {

bool is_one_of(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// The entries of a section's thrust list; an absent or empty value is empty.
List thrust_entries(const Section& sec) {
    const Value* v = sec.params.get("mphi_thrusts");
    if (!v || !truthy(*v)) return {};
    if (!v->is_list()) throw TypeError("mphi_thrusts must be a list of thrust entries, not " + repr(*v));
    // The return type makes this a separate list, so align_usermphi_thrusts can move curves out of
    // it without touching the section.
    return v->as_list();
}

double thrust_of(const Value& entry) {
    if (!entry.is_list())
        throw TypeError("mphi_thrusts: a thrust entry must be a pair (axial thrust, knots), not " + repr(entry));
    // Must come before the [0] below, which needs at least one item.
    if (entry.as_list().empty())
        throw IndexError("mphi_thrusts: a thrust entry is empty; it starts with its axial thrust");
    return py_float(entry.as_list()[0]);
}

std::vector<double> thrusts_of(const List& entries) {
    std::vector<double> out;
    for (const auto& e : entries) out.push_back(thrust_of(e));
    return out;
}

}  // namespace

const std::vector<std::string>& REINFORCED_TYPES() {
    static const std::vector<std::string> v = {"round_concrete", "rect_concrete", "round_casing",
                                               "round_casing_core"};
    return v;
}

const std::vector<std::string>& CONTINUED_REINFORCEMENT_KEYS() {
    static const std::vector<std::string> v = {"fy",      "Es",       "bar_size", "bar_area", "bar_dia",
                                               "bar_area_manual", "pattern", "num_bars", "n_x", "n_y",
                                               "bundle",  "cover",    "offset_enabled", "offset",
                                               "rebar_layout"};
    return v;
}

bool is_default_name(const std::string& name) {
    constexpr std::string_view prefix = "Section ";
    // The bare prefix is refused because all_of is true for an empty range: "Section 12" is a
    // default name, "Section " and "Section 2a" are not.
    if (name.size() <= prefix.size() || !name.starts_with(prefix)) return false;
    return std::all_of(name.begin() + prefix.size(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string shown_name(const Section& sec, long long spot) {
    // The digits in a default name are ignored: "Section 5" at spot 3 is shown as "Section 3".
    if (sec.name.empty() || is_default_name(sec.name)) return "Section " + std::to_string(spot);
    return sec.name;
}

void renumber_default_names(std::vector<Section>& sections) {
    for (std::size_t i = 0; i < sections.size(); ++i)
        sections[i].name = shown_name(sections[i], static_cast<long long>(i) + 1);
}

const Map* reinforcement_above(const std::vector<Section>& sections, long long index) {
    // Position 0 has nothing above it. With 4 sections, index 4 is still valid and looks at the
    // last one, as for a section about to be appended.
    if (!(index > 0 && index <= static_cast<long long>(sections.size()))) return nullptr;
    const Section& above = sections[static_cast<std::size_t>(index - 1)];
    if (!is_one_of(REINFORCED_TYPES(), above.type_key)) return nullptr;
    if (truthy_at(above.params, "plain_no_rebars")) return nullptr;
    return &above.params;
}

Map* reinforcement_above(std::vector<Section>& sections, long long index) {
    // The cast is sound because the vector passed in is itself not const. The pointer goes stale
    // when the vector reallocates.
    return const_cast<Map*>(reinforcement_above(static_cast<const std::vector<Section>&>(sections), index));
}

std::vector<long long> continue_reinforcement(std::vector<Section>& sections) {
    std::vector<long long> changed;
    // Going top down lets a chain settle in one pass: if sections 2 and 3 both continue, 3 copies
    // what 2 has just received from 1.
    for (std::size_t j = 1; j < sections.size(); ++j) {
        Section& sec = sections[j];
        if (!is_one_of(REINFORCED_TYPES(), sec.type_key) || !truthy_at(sec.params, "continue_above")) continue;
        const Map* above = reinforcement_above(sections, static_cast<long long>(j));
        if (!above) continue;
        // A section differs when a value changes, not its spelling (8 and
        // 8.0, keys in another order).
        bool differs = false;
        for (const auto& key : CONTINUED_REINFORCEMENT_KEYS()) {
            const Value* src = above->get(key);
            // A key the section above lacks is left alone here, so the section keeps its own
            // value.
            if (!src) continue;
            const Value* old = sec.params.get(key);
            // Compare before the set below, which overwrites the old value. A key missing here is
            // compared as an empty Value.
            differs = differs || !project::same_saved(old ? *old : Value(), *src, project::Alike::by_value);
            sec.params.set(key, *src);  // a deep copy: rows are never shared
        }
        if (differs) changed.push_back(static_cast<long long>(j) + 1);
    }
    return changed;
}

ThrustReference usermphi_thrust_reference(const std::vector<Section>& sections, std::optional<std::size_t> skip_position) {
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (skip_position && *skip_position == i) continue;
        if (sections[i].type_key != "user_nonlinear") continue;
        // The first match decides even when its list is empty; later sections are not searched for
        // a fuller one.
        return {i, thrusts_of(thrust_entries(sections[i]))};
    }
    return {};
}

std::vector<long long> align_usermphi_thrusts(std::vector<Section>& sections) {
    const ThrustReference reference = usermphi_thrust_reference(sections);
    // An empty reference changes nothing, so it cannot wipe the curves of the other sections.
    if (!reference.spot || reference.thrusts.empty()) return {};
    const std::vector<double>& ref = reference.thrusts;
    std::vector<long long> changed;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        Section& sec = sections[i];
        if (i == *reference.spot || sec.type_key != "user_nonlinear") continue;
        List entries = thrust_entries(sec);
        // This call also throws on malformed entries, so the as_list calls below only meet
        // non-empty lists.
        if (thrusts_of(entries) == ref) continue;
        List rebuilt;
        for (std::size_t k = 0; k < ref.size(); ++k) {
            Value curve = List{};
            // Curves follow the index, not the thrust. With reference 0, 100, 200 and entries (0,
            // A), (50, B), the result is (0, A), (100, B), (200, empty); entries past the
            // reference's length are dropped.
            if (k < entries.size() && entries[k].as_list().size() >= 2) curve = std::move(entries[k].as_list()[1]);
            rebuilt.push_back(List{ref[k], std::move(curve)});
        }
        sec.params.set("mphi_thrusts", std::move(rebuilt));
        changed.push_back(static_cast<long long>(i) + 1);
    }
    return changed;
}

}  // namespace kelvara::core::sections
