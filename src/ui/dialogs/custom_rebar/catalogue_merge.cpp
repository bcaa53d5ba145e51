/*
 * Does a three-way merge of bar lists keyed by trimmed name. If base and theirs agree row by row,
 * mine is returned as it is. Otherwise a pass over mine settles each bar of the table, and a pass
 * over theirs appends the bars found in neither base nor mine. The result keeps mine's order, with
 * the newcomers at the end.
 */
#include "ui/dialogs/custom_rebar/catalogue_merge.h"

#include <optional>
#include <string>

#include "core/base/lenient.h"
#include "core/base/numtext.h"

namespace kelvara::ui::dialogs::custom_rebar {

namespace {

// A row that is no map, or has no name, yields an empty string, so such rows match one another in
// find.
std::string name_of(const core::Value& row) {
    if (!row.is_map()) return {};
    const core::Value* v = row.as_map().get("name");
    return v == nullptr ? std::string() : std::string(core::strip(core::str(*v)));
}

// The row must be a map, which same_bar checks first. A missing key counts as 0, so a row without
// id_in equals one that stores 0.
std::optional<double> number_at(const core::Value& row, const char* key) {
    const core::Value* v = row.as_map().get(key);
    if (v == nullptr) return 0.0;
    return core::as_double(*v);
}

bool manual_at(const core::Value& row) {
    const core::Value* v = row.as_map().get("area_manual");
    return v == nullptr || core::truthy(*v);
}

// The first row of that name, or null.
const core::Value* find(const core::List& rows, const std::string& name) {
    for (const core::Value& r : rows)
        if (name_of(r) == name) return &r;
    return nullptr;
}

}  // namespace

bool same_bar(const core::Value& a, const core::Value& b) {
    if (!a.is_map() || !b.is_map()) return a == b;
    if (name_of(a) != name_of(b) || manual_at(a) != manual_at(b)) return false;
    for (const char* key : {"od_in", "id_in", "area_in2"})
        if (number_at(a, key) != number_at(b, key)) return false;
    return true;
}

MergedCatalogue merge_catalogue(const core::List& base, const core::List& mine, const core::List& theirs) {
    MergedCatalogue out;
    bool unchanged = base.size() == theirs.size();
    // Compares by position, so a mere reordering in the file goes on to the merge below.
    for (std::size_t i = 0; unchanged && i < base.size(); ++i) unchanged = same_bar(base[i], theirs[i]);
    if (unchanged) {
        out.rows = mine;
        return out;
    }
    for (const core::Value& row : mine) {
        const std::string name = name_of(row);
        const core::Value* before = find(base, name);
        const core::Value* now = find(theirs, name);
        // A bar the editor left as it found it follows the other program.
        if (before != nullptr && same_bar(*before, row)) {
            // Removed there and untouched here: the row is left out, and the removal counts as a
            // kept change.
            if (now == nullptr) {
                ++out.kept_changes;
                continue;
            }
            // With 0.5 in base and mine and 0.6 in theirs, 0.6 is taken; had mine been edited to
            // 0.7, the outer test would fail and 0.7 would stay.
            if (!same_bar(*now, *before)) {
                out.rows.push_back(*now);
                ++out.kept_changes;
                continue;
            }
        }
        out.rows.push_back(row);
    }
    for (const core::Value& row : theirs) {
        const std::string name = name_of(row);
        // A bar in base but not in mine was deleted in the table and stays deleted, even if the
        // other program changed it.
        if (find(base, name) == nullptr && find(mine, name) == nullptr) {
            out.rows.push_back(row);
            ++out.kept_changes;
        }
    }
    return out;
}

}  // namespace kelvara::ui::dialogs::custom_rebar
