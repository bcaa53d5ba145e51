#include "core/project/same_saved.h"

#include <cmath>
#include <vector>

namespace kelvara::core::project {

namespace {

bool same_maps(const Map& a, const Map& b) {
    if (a.size() != b.size()) return false;
    // Keys in any order, as maps compare; a project's maps keep one order,
    // so the look-up of the same position comes first.
    auto ib = b.begin();
    for (auto ia = a.begin(); ia != a.end(); ++ia, ++ib) {
        const Value* other = ia->first == ib->first ? &ib->second : b.get(ia->first);
        if (other == nullptr || !same_saved(ia->second, *other)) return false;
    }
    return true;
}

bool same_lists(const List& a, const List& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!same_saved(a[i], b[i])) return false;
    return true;
}

}  // namespace

bool same_saved(const Value& a, const Value& b) {
    if (a.is_real() && b.is_real()) {
        const double x = a.as_real();
        const double y = b.as_real();
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    if (a.is_map() && b.is_map()) return same_maps(a.as_map(), b.as_map());
    if (a.is_list() && b.is_list()) return same_lists(a.as_list(), b.as_list());
    return a == b;
}

namespace {

bool same_field(const FieldInfo& f, ConstRecordRef a, ConstRecordRef b) {
    switch (f.type) {
        case FieldType::Record: return same_saved(f.sub(a), f.sub(b));
        case FieldType::RecordList: {
            if (f.shared(a, b)) return true;
            const std::size_t n = f.count(a);
            if (n != f.count(b)) return false;
            for (std::size_t i = 0; i < n; ++i)
                if (!same_saved(f.at(a, i), f.at(b, i))) return false;
            return true;
        }
        case FieldType::ValueList: return same_lists(*f.list_view(a), *f.list_view(b));
        case FieldType::Map: return same_maps(*f.map_view(a), *f.map_view(b));
        case FieldType::Any: return same_saved(*f.value_view(a), *f.value_view(b));
        default: return same_saved(f.get(a), f.get(b));
    }
}

}  // namespace

bool same_saved(ConstRecordRef a, ConstRecordRef b) {
    if (&a.info() != &b.info()) return false;
    for (const FieldInfo& f : a.info().fields) {
        if (f.is_private()) continue;
        if (!same_field(f, a, b)) return false;
    }
    return true;
}

bool same_saved(const Project& a, const Project& b) { return same_saved(ConstRecordRef(a), ConstRecordRef(b)); }

Project without_levels(const Project& p) {
    Project out = p;
    out.load_test.points.clear();
    return out;
}

void share_unchanged(Project& fresh, const Project& from) {
    const std::vector<LoadTestLevel>& mine = fresh.load_test.points.get();
    const std::vector<LoadTestLevel>& theirs = from.load_test.points.get();
    if (fresh.load_test.points.shares_with(from.load_test.points) || mine.size() != theirs.size()) return;
    for (std::size_t i = 0; i < mine.size(); ++i)
        if (!same_saved(ConstRecordRef(mine[i]), ConstRecordRef(theirs[i]))) return;
    fresh.load_test.points = from.load_test.points;
}

}  // namespace kelvara::core::project
