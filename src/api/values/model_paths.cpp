/*
 * Turns a path text into steps and walks them through the project's records, maps and lists, and
 * derives section depths from section lengths. parse_path checks the grammar and swaps a leading
 * collection name for the steps to its list; the caller then feeds each step to step, starting
 * from the project node. step picks step_map or step_record by what the node holds, and both hand
 * over to pick and node_of, which decide between a pointer into the project and a copy. Text that
 * cannot be parsed, unknown names and bad positions leave as CommandError. recompute_sections
 * stands apart from the walk and is the one function here that changes a project.
 */
#include "api/values/model_paths.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cstdint>

#include "api/text/command_error.h"
#include "api/text/words.h"
#include "api/values/vocabulary.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/project/value_copy.h"

namespace kelvara::api {

namespace {

using core::List;
using core::Map;
using core::Value;
using core::project::FieldInfo;
using core::project::FieldType;
using core::project::RecordInfo;
using core::project::ConstRecordRef;

bool ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

// name, or name[digits], and nothing else.
std::optional<PathStep> parse_segment(std::string_view s) {
    std::size_t i = 0;
    // A leading digit is refused here, because the loop below would accept it as part of the name.
    if (s.empty() || !ascii_letter(s[0])) return std::nullopt;
    while (i < s.size() && (ascii_letter(s[i]) || ascii_digit(s[i]))) ++i;
    PathStep step{std::string(s.substr(0, i)), std::nullopt};
    if (i == s.size()) return step;
    // After this check '[' and ']' are two different characters, so the length taken below cannot
    // wrap around: "a[" fails because its last character is '['. For "loads[12]" i is 5 and the
    // size 9, which leaves two digits; "loads[]" leaves none and is refused next.
    if (s[i] != '[' || s.back() != ']') return std::nullopt;
    const std::string_view digits = s.substr(i + 1, s.size() - i - 2);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), ascii_digit)) return std::nullopt;
    step.index = Position(digits);
    return step;
}

[[noreturn]] void not_a_list(std::string_view where, std::string_view name) {
    throw CommandError(std::string(where) + "." + std::string(name) + " is not a list.");
}

// The length goes into the message as the upper bound, so an empty list reads "(1..0)".
[[noreturn]] void out_of_range(std::string_view where, std::string_view name, const Position& index,
                               std::size_t length) {
    throw CommandError(std::string(where) + "." + std::string(name) + "[" + index.text() + "] is out of range (1.." +
                       std::to_string(length) + ").");
}

// A map stays a place (in the project, or in a copy only the node holds
// when `in_place` is false); anything else is copied.
Node node_of(const Value& v, bool in_place) {
    // With in_place the node points at v itself, so v must live in the project and not in a local
    // of the caller. Pass false for a temporary, and the node then owns its map.
    if (v.is_map()) {
        if (in_place) return &v.as_map();
        return Value(core::project::copy_map(v.as_map()));
    }
    return Value(v);
}

const Value& element(const List& list, const Position& index, std::string_view where, std::string_view name) {
    const auto pos = index.within(list.size());
    if (!pos) out_of_range(where, name, index, list.size());
    return list[*pos];
}

Node pick(const Value& v, const std::optional<Position>& index, std::string_view where, std::string_view name,
          bool in_place) {
    // Without a position the value is returned whole, whatever its kind, so a list can be read as
    // one value.
    if (!index) return node_of(v, in_place);
    if (!v.is_list()) not_a_list(where, name);
    return node_of(element(v.as_list(), *index, where, name), in_place);
}

Node step_map(const Map& map, bool in_place, std::string_view name, const std::optional<Position>& index,
              std::string_view where) {
    const Value* v = map.get(name);
    if (!v) {
        std::vector<std::string> keys = map.keys();
        std::sort(keys.begin(), keys.end());
        throw CommandError("'" + std::string(name) + "' is not a key of " + std::string(where) + ". Keys: " +
                           joined(keys) + ".");
    }
    return pick(*v, index, where, name, in_place);
}

// rec must be an LRFD combination, because the "factors" field is dereferenced unchecked;
// step_record ensures this by asking lrfd_factor_category first.
double lrfd_factor(ConstRecordRef rec, std::size_t category) {
    // The combination's own reading of its factor list.
    core::LRFDCase lrfd_case;
    lrfd_case.factors = core::project::copy_list(*rec.info().field("factors")->list_view(rec));
    return lrfd_case.factor_at(category);
}

Node step_record(ConstRecordRef rec, std::string_view name, const std::optional<Position>& index,
                 std::string_view where) {
    const RecordInfo& info = rec.info();
    const std::vector<std::string> names = field_names(info);
    if (std::find(names.begin(), names.end(), name) == names.end())
        throw CommandError("'" + std::string(name) + "' is not a field of " + std::string(where) + ". Fields: " +
                           joined(names) + ".");
    // Factor names are no declared fields, so they must be answered before the field lookup below,
    // which would have nothing to dereference for them. The factor is a local value, hence the
    // copy.
    if (const auto category = lrfd_factor_category(info, name)) {
        Value factor(lrfd_factor(rec, *category));
        return pick(factor, index, where, name, false);
    }
    const FieldInfo& f = *info.field(name);
    switch (f.type) {
        case FieldType::Record:
            if (index) not_a_list(where, name);
            return f.sub(rec);
        case FieldType::RecordList: {
            if (!index) return f.get(rec);
            const std::size_t length = f.count(rec);
            const auto pos = index->within(length);
            if (!pos) out_of_range(where, name, *index, length);
            return f.at(rec, *pos);
        }
        case FieldType::ValueList: {
            // The list is viewed in place, so picking one element does not copy the others, and a
            // map element stays a place in the project.
            const List& list = *f.list_view(rec);
            if (!index) return Value(core::project::copy_list(list));
            return node_of(element(list, *index, where, name), true);
        }
        case FieldType::Map:
            if (index) not_a_list(where, name);
            return f.map_view(rec);
        case FieldType::Any: return pick(*f.value_view(rec), index, where, name, true);
        default: {
            // v dies with this block, so in_place has to be false: a pointer to a map inside it
            // would dangle.
            Value v = f.get(rec);
            return pick(v, index, where, name, false);
        }
    }
}

}  // namespace

Position::Position(std::string_view digits) {
    // Dropping the zeros also makes positions compare equal by number: [01] and [1] yield the same
    // digits.
    const std::size_t first = digits.find_first_not_of('0');
    digits_ = first == std::string_view::npos ? "0" : std::string(digits.substr(first));
}

std::optional<std::size_t> Position::within(std::size_t length) const {
    std::uint64_t n = 0;
    // from_chars leaves n at 0 on overflow and reports it through ec. In a list of 3, position 3
    // gives 2, while 0 and 4 give nullopt; the test for n < 1 must come before the subtraction, as
    // n is unsigned.
    const auto r = std::from_chars(digits_.data(), digits_.data() + digits_.size(), n);
    // Too many digits for any integer: beyond every list.
    if (r.ec != std::errc() || n < 1 || n > length) return std::nullopt;
    return static_cast<std::size_t>(n - 1);
}

std::vector<PathStep> parse_path(std::string_view path) {
    const std::string_view text = core::strip(path);
    std::vector<PathStep> steps;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        // An empty piece is not skipped but fails in parse_segment, so an empty text, "a..b" and a
        // trailing dot are all bad paths.
        const std::string_view piece = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
        auto segment = parse_segment(core::strip(piece));
        if (!segment)
            throw CommandError("Bad path '" + core::shown_text(path) + "'. Example: sections[1].params.diameter");
        steps.push_back(std::move(*segment));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }

    // Lower case serves only the collection lookup. When no collection matches, the steps keep the
    // spelling that was typed, and later name checks are case-sensitive.
    std::string key = ascii_lower(steps.front().name);
    if (const std::string_view alias = collection_alias(key); !alias.empty()) key = std::string(alias);
    const CollectionInfo* collection = find_collection(key);
    // A name already equal to the stored path needs no rewriting. One that differs in letter case
    // alone goes on and is replaced by the stored spelling.
    if (!collection || collection->attribute_path == steps.front().name) return steps;

    std::vector<PathStep> expanded;
    std::string_view rest = collection->attribute_path;
    while (true) {
        const std::size_t dot = rest.find('.');
        expanded.push_back({std::string(rest.substr(0, dot)), std::nullopt});
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
    }
    // The written position belongs to the list, which is the last step of the expansion; the steps
    // before it carry none.
    expanded.back().index = steps.front().index;
    expanded.insert(expanded.end(), std::make_move_iterator(steps.begin() + 1), std::make_move_iterator(steps.end()));
    return expanded;
}

Value value_of(const Node& node) {
    if (const auto* rec = std::get_if<ConstRecordRef>(&node)) return Value(core::project::record_to_map(*rec));
    if (const auto* map = std::get_if<const Map*>(&node)) return Value(core::project::copy_map(**map));
    return std::get<Value>(node);
}

Node step(const Node& obj, std::string_view name, const std::optional<Position>& index, std::string_view where) {
    if (const auto* map = std::get_if<const Map*>(&obj)) return step_map(**map, true, name, index, where);
    if (const auto* rec = std::get_if<ConstRecordRef>(&obj)) return step_record(*rec, name, index, where);
    const Value& v = std::get<Value>(obj);
    if (v.is_map()) {
        // A map held as a copy: its children are copies as well.
        Map copy = core::project::copy_map(v.as_map());
        return step_map(copy, false, name, index, where);
    }
    // A list held whole ends here too: a step to a name inside it needs a position on the previous
    // step.
    throw CommandError(std::string(where) + " has no field '" + std::string(name) + "'.");
}

std::vector<std::string> field_names(const RecordInfo& record) {
    std::vector<std::string> names;
    for (const FieldInfo& f : record.fields)
        if (!f.is_private()) names.push_back(f.name);
    // Record types are told apart by the address of their RecordInfo, not by name.
    if (&record == &core::project::Reflect<core::LRFDCase>::info())
        for (std::string_view category : core::project::LRFD_LOAD_TYPES) names.push_back("f_" + std::string(category));
    return names;
}

std::optional<std::size_t> lrfd_factor_category(const RecordInfo& record, std::string_view name) {
    if (&record != &core::project::Reflect<core::LRFDCase>::info() || !name.starts_with("f_")) return std::nullopt;
    name.remove_prefix(2);
    const auto& types = core::project::LRFD_LOAD_TYPES;
    // The comparison is exact, so f_LL gives 1 but f_ll gives nullopt.
    for (std::size_t i = 0; i < types.size(); ++i)
        if (types[i] == name) return i;
    return std::nullopt;
}

std::string_view lrfd_category_word(std::size_t i) {
    static constexpr std::string_view names[] = {"dead",  "live",     "earthquake",      "impact", "wind",
                                                 "water", "ice",      "horizontal soil", "live roof",
                                                 "rain",  "snow",     "temperature",     "special"};
    // This catches a differing count only. The words must also follow the order of
    // LRFD_LOAD_TYPES, and i is not checked against the range.
    static_assert(std::size(names) == core::project::LRFD_LOAD_TYPES.size());
    return names[i];
}

std::string lrfd_category_list() {
    std::string out;
    for (std::size_t i = 0; i < core::project::LRFD_LOAD_TYPES.size(); ++i) {
        if (i > 0) out += "; ";
        out += std::to_string(i + 1) + " " + std::string(core::project::LRFD_LOAD_TYPES[i]) + " (" +
               std::string(lrfd_category_word(i)) + ")";
    }
    return out;
}

namespace {

// A section's length as the window reads it: blank or unreadable is 0.
double section_length(const Map& params) {
    const Value* length = params.get("length");
    // The blank test comes first because it also covers a missing key, where length is null and
    // must not be dereferenced.
    if (core::is_blank(length) || length->is_list() || length->is_map()) return 0.0;
    return core::as_double(*length).value_or(0.0);
}

}  // namespace

// Each section starts where the one before ended, so list order is depth order. Lengths 5, blank
// and 3 give tops 0, 5, 5, bottoms 5, 5, 8 and a total of 8. Call it again after a length, the
// order or the number of sections changes.
void recompute_sections(core::Project& project) {
    double depth = 0.0;
    for (core::Section& s : project.sections) {
        const double length = section_length(s.params);
        s.top = depth;
        s.bottom = depth + length;
        depth += length;
    }
    if (!project.sections.empty()) project.pile_total_length = depth;
}

}  // namespace kelvara::api
