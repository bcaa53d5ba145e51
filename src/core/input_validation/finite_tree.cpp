#include "core/input_validation/finite_tree.h"

#include <cmath>
#include <vector>

#include "core/input_validation/value_tests.h"

namespace kelvara::core::input_validation {

namespace {

void leaf(const Value& v, const std::string& path, const ErrorSink& error) {
    if (v.is_number() || v.is_text()) {
        auto d = detail::read_double(v);
        if (d && !std::isfinite(*d)) error(path, "a finite number is required");
    }
}

// Walked with a stack of its own: data kept as read may nest deeper than a
// thread's stack would allow a recursion to go. One path text grows and
// shrinks with the walk.
void walk(const Map* map, const List* list, const std::string& root, const ErrorSink& error) {
    struct Level {
        const Map* map;
        const List* list;
        std::size_t next;
        std::size_t path_size;
    };
    std::string path = root;
    std::vector<Level> levels{{map, list, 0, path.size()}};
    while (!levels.empty()) {
        Level& level = levels.back();
        path.resize(level.path_size);
        if (level.next == (level.map ? level.map->size() : level.list->size())) {
            levels.pop_back();
            continue;
        }
        const std::size_t i = level.next++;
        const Value* child;
        if (level.map) {
            const Map::Entry& e = level.map->entries()[i];
            path += '.';
            path += e.first;
            child = &e.second;
        } else {
            path += '[' + std::to_string(i) + ']';
            child = &(*level.list)[i];
        }
        // `level` is not used past this point: a push may move it.
        if (child->is_map()) levels.push_back({&child->as_map(), nullptr, 0, path.size()});
        else if (child->is_list()) levels.push_back({nullptr, &child->as_list(), 0, path.size()});
        else leaf(*child, path, error);
    }
}

}  // namespace

void finite_tree_errors(const Value& v, const std::string& path, const ErrorSink& error) {
    if (v.is_map()) walk(&v.as_map(), nullptr, path, error);
    else if (v.is_list()) walk(nullptr, &v.as_list(), path, error);
    else leaf(v, path, error);
}

void finite_tree_errors(const Map& m, const std::string& path, const ErrorSink& error) { walk(&m, nullptr, path, error); }

void finite_tree_errors(const List& l, const std::string& path, const ErrorSink& error) { walk(nullptr, &l, path, error); }

}  // namespace kelvara::core::input_validation
