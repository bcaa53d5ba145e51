/*
 * Turns LRFD combinations into JSON text and back, and words the outcome for the user. Writing
 * measures the list and then its text against the limits of loading, and touches the target only
 * when both fit. Reading parses the bytes, checks the shape, then the members, and builds records
 * only when no fault was found. It does not cut a long list itself: keep_allowed_combinations does
 * that afterwards, and the count it returns goes with the new size into loaded_combinations_text.
 */
#include "api/combinations_file.h"

#include <cmath>
#include <optional>

#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/file_safety/file_safety.h"
#include "core/file_safety/read_whole.h"
#include "core/model_check/tables.h"
#include "core/project/reflect.h"

namespace kelvara::api {

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// A number a real field holds as it stands and a later save writes back
// readable: not a truth value, not a text, not an infinity or NaN.
bool finite_number(const core::Value& v) {
    if (!v.is_number()) return false;
    try {
        return std::isfinite(v.to_double());
    } catch (const core::Error&) {
        return false;  // an integer beyond the range of a double
    }
}

// Why the member cannot be taken over unchanged into the field, or nothing.
std::optional<std::string> member_fault(const core::project::FieldInfo& field, const core::Value& v,
                                        const std::string& path, std::vector<std::string>& faults) {
    using core::project::FieldType;
    // Faults leave by two ways: a wrong member as a whole is returned for the caller to prefix
    // with its path, while wrong entries of a list go straight into `faults` under their own
    // index. For a ValueList, an empty return therefore does not mean that no fault was found.
    switch (field.type) {
        case FieldType::Text:
            if (!v.is_text()) return "text is required";
            return std::nullopt;
        case FieldType::Real:
            if (!finite_number(v)) return "a finite number is required";
            return std::nullopt;
        case FieldType::ValueList:
            if (!v.is_list()) return "a list of numbers is required";
            // Goes on past a bad entry so that each one gets its line: for [1, "a", null] under
            // the path "[0].x" the lines name "[0].x[1]" and "[0].x[2]".
            for (std::size_t i = 0; i < v.as_list().size(); ++i)
                if (!finite_number(v.as_list()[i]))
                    faults.push_back(path + "[" + std::to_string(i) + "]: a finite number is required");
            return std::nullopt;
        // Other field types are not judged here and reach build_record as they are.
        default:
            return std::nullopt;
    }
}

// Every member of a combination object that its field cannot hold as it
// stands, one line each.
void member_faults(const core::Map& item, const std::string& path, std::vector<std::string>& faults) {
    // Walks the record's fields and not the object's keys, so an unknown key is never a fault, and
    // neither is a missing member.
    for (const core::project::FieldInfo& field : core::project::Reflect<core::LRFDCase>::info().fields) {
        const core::Value* v = item.get(field.name);
        if (v == nullptr) continue;
        const std::string member = path + "." + field.name;
        if (const std::optional<std::string> fault = member_fault(field, *v, member, faults))
            faults.push_back(member + ": " + *fault);
    }
}

}  // namespace

std::string combinations_text(const std::vector<core::LRFDCase>& combinations) {
    core::List items;
    items.reserve(combinations.size());
    for (const core::LRFDCase& c : combinations)
        items.emplace_back(core::project::record_to_map(core::project::ConstRecordRef(c)));
    core::JsonWriteOptions options;
    options.indent = 2;
    options.ensure_ascii = false;
    return core::to_json(core::Value(core::Map{{"lrfd_combinations", core::Value(std::move(items))}}), options);
}

void write_combinations_file(const std::string& path, const std::vector<core::LRFDCase>& combinations) {
    const std::string n = std::to_string(combinations.size());
    const std::string nothing_saved = " Nothing was saved; remove combinations and try again.";
    // The same limit by which keep_allowed_combinations cuts a loaded list: at 100, a list of 100
    // is written and one of 101 is refused, as its last entry would be lost on loading.
    const auto allowed = static_cast<std::size_t>(core::model_check::MAX_LOAD_ROWS);
    if (combinations.size() > allowed)
        throw CombinationsBeyondLimit("The " + n + " LRFD combinations are more than the " + std::to_string(allowed) +
                                      " that loading a combinations file keeps, and could not be read back whole." +
                                      nothing_saved);
    // The text is built whole first, so its size can be judged before the target is opened. The
    // text in `beyond` is the middle of the sentence thrown below.
    const std::string text = combinations_text(combinations);
    if (const std::optional<std::string> beyond =
            core::file_safety::beyond_read_limit(text, core::file_safety::COMBINATIONS_FILE))
        throw CombinationsBeyondLimit("The file of the " + n + " LRFD combinations " + *beyond +
                                      ", and could not be read back." + nothing_saved);
    core::file_safety::write_atomically(path, [&](core::file_safety::FileWriter& out) { out.write(text); });
}

std::vector<core::LRFDCase> read_combinations(std::string_view bytes) {
    // An input shorter than the mark, even an empty one, is fine here: substr gives what there is
    // and the comparison fails. One mark at most is removed.
    if (bytes.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) bytes.remove_prefix(BYTE_ORDER_MARK.size());
    core::Value parsed;
    try {
        parsed = core::from_json(bytes);
    } catch (const core::RecursionError&) {
        throw core::ValueError(std::string(INVALID_COMBINATIONS_FILE));
    }
    // `list` points into `parsed`, which must stay alive and unchanged until the records are
    // built. An object without the member leaves it on the object itself, which the list check
    // then refuses. `where` starts the paths in the fault lines: "lrfd_combinations[2].name" for
    // the wrapped form, "[2].name" for a bare list.
    const core::Value* list = &parsed;
    std::string where;
    if (parsed.is_map())
        if (const core::Value* member = parsed.as_map().get("lrfd_combinations")) {
            list = member;
            where = "lrfd_combinations";
        }
    if (!list->is_list()) throw core::ValueError(std::string(INVALID_COMBINATIONS_FILE));
    // Must come before the member check, which takes each item as a map.
    for (const core::Value& item : list->as_list())
        if (!item.is_map()) throw core::ValueError(std::string(INVALID_COMBINATIONS_FILE));

    // Collected over the whole file, so one failed load reports the faults of all combinations
    // together and no partial list is returned.
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < list->as_list().size(); ++i)
        member_faults(list->as_list()[i].as_map(), where + "[" + std::to_string(i) + "]", faults);
    if (!faults.empty()) {
        std::string text;
        for (const std::string& f : faults) text += (text.empty() ? "" : "\n") + f;
        throw InvalidCombination(text);
    }

    std::vector<core::LRFDCase> out;
    out.reserve(list->as_list().size());
    for (const core::Value& item : list->as_list()) {
        core::LRFDCase c;
        core::project::build_record(core::project::RecordRef(c), item);
        out.push_back(std::move(c));
    }
    return out;
}

// Reads under the same COMBINATIONS_FILE kind that the writer checks its text against; the two
// must stay the same for a written file to be readable.
std::vector<core::LRFDCase> read_combinations_file(const std::string& path) {
    return read_combinations(core::file_safety::read_user_file(path, core::file_safety::COMBINATIONS_FILE));
}

std::string combinations_read_error(const std::exception& e, const std::string& path) {
    const std::string name = core::file_safety::detail::file_name_of(path);
    // The pointer form of dynamic_cast gives null for another type, so errors that match neither
    // test, JsonError with another fault among them, fall to the general wording at the end.
    if (const auto* json = dynamic_cast<const core::JsonError*>(&e); json && json->fault == core::JsonError::Fault::Syntax)
        return name + " is not JSON text: " + json->what();
    if (dynamic_cast<const InvalidCombination*>(&e) != nullptr)
        return name + " holds values that no LRFD combination can take:\n" + e.what();
    return core::file_safety::read_error(e, path);
}

// Shortens the caller's vector in place from its end and returns the size before the cut. With 130
// read and 100 allowed, the vector holds 100 and 130 comes back, which gives "Loaded 100 of the
// 130".
std::size_t keep_allowed_combinations(std::vector<core::LRFDCase>& combinations) {
    const std::size_t read = combinations.size();
    const auto allowed = static_cast<std::size_t>(core::model_check::MAX_LOAD_ROWS);
    if (read > allowed) combinations.resize(allowed);
    return read;
}

std::string loaded_combinations_text(std::size_t kept, std::size_t read, const std::string& path) {
    if (kept == read) return "Loaded " + std::to_string(kept) + " LRFD combinations: " + path;
    return "Loaded " + std::to_string(kept) + " of the " + std::to_string(read) + " LRFD combinations (up to " +
           std::to_string(core::model_check::MAX_LOAD_ROWS) + " are allowed): " + path;
}

}  // namespace kelvara::api
