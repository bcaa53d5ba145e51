#include "core/project/value_copy.h"

#include <utility>
#include <vector>

namespace kelvara::core::project {

namespace {

bool is_container(const Value& v) { return v.is_map() || v.is_list(); }

// A container still to fill: its source and the empty container that receives it.
struct Pending {
    const Value* from;
    Value* to;
};

// Fills `to` (an empty container of the kind of `from`) one level deep:
// scalars are copied, containers get an empty one of their kind and are
// queued. The receiving entries are all in place before any is queued, so
// the queued addresses stay valid.
void fill_one_level(const Value& from, Value& to, std::vector<Pending>& todo) {
    auto take = [&](const Value& src, Value& dst) {
        if (src.is_map()) dst = Value(Map{});
        else if (src.is_list()) dst = Value(List{});
        else dst = src;
    };
    if (from.is_map()) {
        Map& out = to.as_map();
        for (const auto& [key, value] : from.as_map()) out.set(key, Value());
        auto dst = out.begin();
        for (const auto& entry : from.as_map()) {
            take(entry.second, dst->second);
            if (is_container(entry.second)) todo.push_back({&entry.second, &dst->second});
            ++dst;
        }
    } else {
        const List& items = from.as_list();
        List& out = to.as_list();
        out.resize(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            take(items[i], out[i]);
            if (is_container(items[i])) todo.push_back({&items[i], &out[i]});
        }
    }
}

}  // namespace

Value copy_value(const Value& v) {
    if (!is_container(v)) return v;
    Value out = v.is_map() ? Value(Map{}) : Value(List{});
    std::vector<Pending> todo{{&v, &out}};
    while (!todo.empty()) {
        const Pending next = todo.back();
        todo.pop_back();
        fill_one_level(*next.from, *next.to, todo);
    }
    return out;
}

Map copy_map(const Map& m) {
    Map out;
    for (const auto& [key, value] : m) out.set(key, Value());
    auto dst = out.begin();
    for (const auto& entry : m) (dst++)->second = copy_value(entry.second);
    return out;
}

List copy_list(const List& l) {
    List out;
    out.reserve(l.size());
    for (const Value& v : l) out.push_back(copy_value(v));
    return out;
}

}  // namespace kelvara::core::project
