/*
 * Resolves a display key in two steps: the key is mapped to the one its result is stored under,
 * then the display key itself picks the view that formats the entry. The result is a ViewPlan,
 * which the show functions hand to show_plan, so the choice of what to display can be made without
 * opening a window. An absent entry, a stored failure and a key with no view end in the same "no
 * results yet" box. Single stiffness curves take a shorter path that leaves the absent case to
 * their view.
 */
#include "ui/dialogs/special_results/result_dispatch.h"

#include <algorithm>

#include "core/special/lrfd_run.h"
#include "ui/dialogs/special_results/result_dialog.h"
#include "ui/dialogs/special_results/result_views.h"

namespace kelvara::ui::dialogs::special_results {

namespace {

namespace special = core::special;

// The card titles by key; every other key is named "Analysis".
QString title_of(std::string_view key) {
    if (key == "varlen") return QStringLiteral("Variable Pile Length");
    if (key == "stiffness") return QStringLiteral("Pile-Head Stiffness");
    if (key == "pushover") return QStringLiteral("Pushover");
    if (key == "buckling") return QStringLiteral("Pile Buckling");
    if (key == "sheardemand") return QStringLiteral("Shear Demand Along Pile");
    return QStringLiteral("Analysis");
}

// Several display keys can read one stored entry: "lrfd_moment" and "lrfd_shear" both look up
// "lrfd". Other keys pass through as the caller's own view, so the text behind the key must
// outlive the result.
std::string_view stored_key(std::string_view key) {
    if (key == "pushover_m") return "pushover";
    if (key == "lrfd_moment" || key == "lrfd_shear") return "lrfd";
    return key;
}

ViewPlan missing(std::string_view key) {
    const QString title = title_of(key);
    return info_plan(title, QStringLiteral("No ") + title + QStringLiteral(" results yet.\n\nTick \u201C") + title +
                                QStringLiteral("\u201D on the Loading \u2192 Special tab, fill in its settings, then "
                                               "run the analysis (F9)."));
}

// Null comes back both for a null entry and for an entry holding another type, so a caller cannot
// tell the two apart.
template <class T>
const T* as(const api::SpecialOutcome* o) {
    return o == nullptr ? nullptr : std::get_if<T>(o);
}

core::List record_maps(const std::vector<special::CombinationRecord>& records) {
    core::List out;
    for (const special::CombinationRecord& r : records) out.emplace_back(special::record_map(r));
    return out;
}

}  // namespace

// The pointer refers into stored and holds only while that container is left unchanged. With
// duplicate keys the first one wins.
const api::SpecialOutcome* stored_entry(const SpecialOutcomes& stored, std::string_view key) {
    const auto it = std::find_if(stored.begin(), stored.end(), [&](const auto& e) { return e.first == key; });
    return it == stored.end() ? nullptr : &it->second;
}

ViewPlan special_view_plan(std::string_view key, const SpecialOutcomes& stored, const core::Project& project) {
    const api::SpecialOutcome* entry = stored_entry(stored, stored_key(key));
    // A failure text stored in place of a result counts as no result.
    if (entry == nullptr || std::holds_alternative<core::Map>(*entry)) return missing(key);
    // From here the display key decides, not the stored one: "pushover" and "pushover_m" share an
    // entry and differ only in the flag passed on.
    if (key == "topy_lc") return topy_lc_view(as<TopyResult>(entry), project);
    if (key == "varlen") return varlen_view(as<LengthRows>(entry), project);
    if (key == "stiffness") return stiffness_view(as<special::SpecialResult>(entry), project);
    if (key == "pushover" || key == "pushover_m")
        return pushover_view(as<special::SpecialResult>(entry), key == "pushover_m", project);
    if (key == "buckling") return buckling_view(as<special::BucklingResult>(entry), project);
    if (key == "sheardemand") return shear_demand_view(as<special::ShearDemandResult>(entry), project);
    if (key == "lrfd_moment" || key == "lrfd_shear") {
        const auto* records = as<std::vector<special::CombinationRecord>>(entry);
        // lrfd_view takes maps, not records, so they are converted here. An entry of another type
        // gives an empty list rather than a null pointer.
        const core::List maps = records ? record_maps(*records) : core::List{};
        return lrfd_view(&maps, key == "lrfd_moment", project);
    }
    // A stored result without a display of its own.
    return missing(key);
}

void show_special_result(std::string_view key, const SpecialOutcomes& stored, const core::Project& project,
                         QWidget* parent) {
    show_plan(special_view_plan(key, stored, project), parent);
}

// No check for a stored failure is needed here: a core::Map is not a SpecialResult, so the view
// receives null just as it does for an absent entry.
ViewPlan stiffness_curve_plan(std::string_view curve_key, const SpecialOutcomes& stored, const core::Project& project) {
    return stiffness_curve_view(curve_key, as<special::SpecialResult>(stored_entry(stored, "stiffness")), project);
}

void show_stiffness_curve(std::string_view curve_key, const SpecialOutcomes& stored, const core::Project& project,
                          QWidget* parent) {
    show_plan(stiffness_curve_plan(curve_key, stored, project), parent);
}

}  // namespace kelvara::ui::dialogs::special_results
