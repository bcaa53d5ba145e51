/*
 * Turns LRFD combinations into JSON text and back, and words the messages for files that fail.
 * Saving checks the row count and the size of the text before it writes, so that what is saved can
 * be loaded again. Loading runs in a fixed order: the bytes are parsed, the shape and the member
 * types are checked, the records are built, the list is cut to the allowed length, and then the
 * values are checked. The original bytes travel along to the last step, because the line numbers
 * in the messages are looked up in them. Faults of single members are gathered and thrown
 * together, while a wrong shape stops at the first.
 */
#include "api/files/combinations_file.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/base/text_place.h"
#include "core/file_safety/file_safety.h"
#include "core/file_safety/read_whole.h"
#include "core/input_validation/input_check.h"
#include "core/model_check/design_limits.h"
#include "core/model_check/tables.h"
#include "core/project/reflect.h"

namespace kelvara::api {

namespace {

using core::input_validation::CheckForm;

// Dropped from the front both before parsing and before the lines of value faults are looked up,
// so both work on the same bytes.
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// A member or element of the file, named for messages with its line.
struct FilePlace {
    // A view, not a copy: the file's bytes must outlive every place made from them.
    std::string_view bytes;
    std::vector<core::JsonStep> path;

    // Returns a longer copy and leaves this place unchanged, so one list place can serve for all
    // its elements in turn.
    FilePlace at(core::JsonStep step) const {
        FilePlace out{bytes, path};
        out.path.push_back(std::move(step));
        return out;
    }
    // " (line 5)", or nothing for a place the file does not hold.
    std::string line_note() const {
        const std::optional<int> line = core::json_line_of(bytes, path);
        return line ? " (line " + std::to_string(*line) + ")" : "";
    }
    // "lrfd_combinations[0].factor (line 5)".
    std::string text() const { return core::json_path_text(path) + line_note(); }
};

// A number a real field holds as it stands and a later save writes back
// readable: not a truth value, not a text, not an infinity or NaN.
bool finite_number(const core::Value& v) {
    // This test comes first so that to_double is asked only of numbers.
    if (!v.is_number()) return false;
    try {
        return std::isfinite(v.to_double());
    } catch (const core::Error&) {
        return false;  // an integer beyond the range of a double
    }
}

// Why the member cannot be taken over unchanged into the field, or nothing;
// a list's elements are told one by one in faults.
std::optional<std::string> member_fault(const core::project::FieldInfo& field, const core::Value& v,
                                        const FilePlace& member, std::vector<std::string>& faults) {
    using core::project::FieldType;
    // A returned reason concerns the whole member, and the caller adds its place. Bad list
    // elements are instead pushed into faults with their own places, so an empty return for a list
    // does not mean that the list had no faults.
    switch (field.type) {
        case FieldType::Text:
            if (!v.is_text()) return "text is required";
            return std::nullopt;
        case FieldType::Real:
            if (!finite_number(v)) return "a finite number is required";
            return std::nullopt;
        case FieldType::ValueList:
            if (!v.is_list()) return "a list of numbers is required";
            for (std::size_t i = 0; i < v.as_list().size(); ++i)
                if (!finite_number(v.as_list()[i]))
                    faults.push_back(member.at(i).text() + ": a finite number is required");
            return std::nullopt;
        // Field types other than these three are not judged here.
        default:
            return std::nullopt;
    }
}

// Every member of a combination object that its field cannot hold as it
// stands, one line each.
void member_faults(const core::Map& item, const FilePlace& place, std::vector<std::string>& faults) {
    // The loop runs over the record's fields, not over the file's members: a field the file leaves
    // out is skipped, and a member that no field is named after goes unmentioned.
    for (const core::project::FieldInfo& field : core::project::Reflect<core::LRFDCase>::info().fields) {
        const core::Value* v = item.get(field.name);
        if (v == nullptr) continue;
        const FilePlace member = place.at(std::string(field.name));
        if (const std::optional<std::string> fault = member_fault(field, *v, member, faults))
            faults.push_back(member.text() + ": " + *fault);
    }
}

// The refusal of a file whose shape holds no list of combinations, saying
// where it fails.
core::ValueError shape_fault(const std::string& where) {
    return core::ValueError(std::string(INVALID_COMBINATIONS_FILE) + " " + where);
}

// A number is what remains after the other kinds have been ruled out, so a new kind of value would
// need its own test above the last line.
std::string kind_of(const core::Value& v) {
    if (v.is_map()) return "an object";
    if (v.is_list()) return "a list";
    if (v.is_text()) return "a text";
    if (v.is_bool()) return "a truth value";
    if (v.is_none()) return "null";
    return "a number";
}

}  // namespace

// The list is written as the one member of an object, the form in which read_combinations looks
// for "lrfd_combinations".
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
    const auto allowed = static_cast<std::size_t>(core::model_check::MAX_LOAD_ROWS);
    // The count is tested before any text is built, and both refusals come before the write, so a
    // file already at the path is left as it was.
    if (combinations.size() > allowed)
        throw CombinationsBeyondLimit("The " + n + " LRFD combinations are more than the " + std::to_string(allowed) +
                                      " that loading a combinations file keeps, and could not be read back whole." +
                                      nothing_saved);
    const std::string text = combinations_text(combinations);
    // The size is measured on the finished text, the same string that is written below, against
    // the limit for the kind of file that loading names too.
    if (const std::optional<std::string> beyond =
            core::file_safety::beyond_read_limit(text, core::file_safety::COMBINATIONS_FILE))
        throw CombinationsBeyondLimit("The file of the " + n + " LRFD combinations " + *beyond +
                                      ", and could not be read back." + nothing_saved);
    core::file_safety::write_atomically(path, [&](core::file_safety::FileWriter& out) { out.write(text); });
}

std::vector<core::LRFDCase> read_combinations(std::string_view bytes) {
    // Only this function's own view is shortened. From here on, places and line numbers are worked
    // out on the bytes after the mark.
    if (bytes.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) bytes.remove_prefix(BYTE_ORDER_MARK.size());
    core::Value parsed;
    try {
        // Which of two values of one key was meant cannot be told.
        parsed = core::from_json(bytes, core::JsonKeys::Unique);
    } catch (const core::RecursionError&) {
        // This error is answered with the general message alone, without a place.
        throw core::ValueError(std::string(INVALID_COMBINATIONS_FILE));
    } catch (const core::JsonError& e) {
        const std::string place = core::json_fault_place(e, bytes);
        // The CombinationsTextFault texts start with a verb because combinations_read_error puts
        // the file name in front, as in "loads.json is not UTF-8 text (...)". Nesting that is too
        // deep counts as a shape fault and has a full sentence of its own.
        switch (e.fault) {
            case core::JsonError::Fault::NotUtf8: throw CombinationsTextFault("is not UTF-8 text (" + place + ").");
            case core::JsonError::Fault::Syntax:
                throw CombinationsTextFault("is not JSON text: " + core::json_fault_words(e) + " at " + place + ".");
            case core::JsonError::Fault::DuplicateKey:
                throw CombinationsTextFault("gives a key twice (" + core::json_fault_words(e) + " at " + place +
                                            "); give each key once.");
            case core::JsonError::Fault::TooDeep: throw shape_fault("It is nested too deeply at " + place + ".");
        }
        // Reached only by a fault kind that the switch does not name; the parser's error then goes
        // on unchanged.
        throw;
    }
    // Both a bare list and an object holding one are accepted. The pointer and the place must move
    // together, or messages would name the wrong path; the pointer looks into parsed, which
    // therefore has to live until the records are built.
    const core::Value* list = &parsed;
    FilePlace where{bytes, {}};
    const auto top_line = [&] { return std::to_string(core::json_line_of(bytes, {}).value_or(1)); };
    if (parsed.is_map()) {
        const core::Value* member = parsed.as_map().get("lrfd_combinations");
        if (member == nullptr)
            throw shape_fault("The object at line " + top_line() + " has no member \"lrfd_combinations\".");
        list = member;
        where = where.at(std::string("lrfd_combinations"));
    }
    // An empty path means that the file's top value itself was taken as the list, so the message
    // speaks of the top level instead of a member.
    if (!list->is_list())
        throw shape_fault((where.path.empty() ? "The top level (line " + top_line() + ")" : where.text()) + " is " +
                          kind_of(*list) + ", not a list of combination objects.");
    const core::List& items = list->as_list();
    // Every element is proved to be an object before the next step, which calls as_map on each
    // without asking.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!items[i].is_map())
            throw shape_fault(where.at(i).text() + " is " + kind_of(items[i]) + ", not a combination object.");

    // The type faults of all combinations are collected before throwing, one per line, so that a
    // user can mend the file in one go.
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < items.size(); ++i) member_faults(items[i].as_map(), where.at(i), faults);
    if (!faults.empty()) {
        std::string text;
        for (const std::string& f : faults) text += (text.empty() ? "" : "\n") + f;
        throw InvalidCombination(text);
    }

    // An empty list passes all checks and gives an empty result. Each record starts from its
    // default values before the file's item is built into it.
    std::vector<core::LRFDCase> out;
    out.reserve(list->as_list().size());
    for (const core::Value& item : list->as_list()) {
        core::LRFDCase c;
        core::project::build_record(core::project::RecordRef(c), item);
        out.push_back(std::move(c));
    }
    return out;
}

namespace {

// The faults of refused_combinations: those of the input check (when
// `input`) and the resistance factors no design has.
std::string combination_faults(std::string_view bytes, const std::vector<core::LRFDCase>& combinations, bool input) {
    // The caller passes the file's bytes as read, since read_combinations shortened only its own
    // view.
    if (bytes.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) bytes.remove_prefix(BYTE_ORDER_MARK.size());
    FilePlace list{bytes, {}};
    // The file has already been parsed, so its first character after white space is enough to tell
    // the two accepted shapes apart: an opening brace means that the list sits under
    // "lrfd_combinations".
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && bytes[first] == '{') list = list.at(std::string("lrfd_combinations"));
    std::string out;
    // Index i is used for the record and for its place in the file alike. This holds only while
    // the combinations keep the file's order and nothing but the tail has been cut off.
    for (std::size_t i = 0; i < combinations.size(); ++i) {
        std::vector<std::string> faulted;
        const std::vector<std::string> input_faults =
            input ? core::input_validation::input_errors(combinations[i], CheckForm::File) : std::vector<std::string>{};
        for (const std::string& fault : input_faults) {
            // "factors: 13 load factors are required": the field first.
            const std::size_t colon = fault.find(": ");
            // The member keeps its index for the message, while the field stops at the first dot
            // or bracket for the line lookup: "factors[2]" is shown whole, but its line is that of
            // "factors". A fault without ": " is used whole as both member and reason.
            const std::string member = fault.substr(0, colon);
            const std::string field = member.substr(0, member.find_first_of(".["));
            const std::string reason = colon == std::string::npos ? fault : fault.substr(colon + 2);
            const FilePlace item = list.at(i);
            out += (out.empty() ? "" : "\n") + core::json_path_text(item.path) + "." + member +
                   item.at(field).line_note() + ": " + reason;
            faulted.push_back(field);
        }
        // A resistance factor outside (0, 1] no design has (9 typed for 0.9);
        // one refused above already is told once.
        const core::project::ConstRecordRef record(combinations[i]);
        // The table is filtered to LRFDCase, and fields already reported by the input check are
        // passed over.
        for (const core::model_check::DesignRange& range : core::model_check::DESIGN_RANGES) {
            if (range.record != "LRFDCase" ||
                std::find(faulted.begin(), faulted.end(), range.field) != faulted.end())
                continue;
            const core::project::FieldInfo* f = record.info().field(range.field);
            const double x = f != nullptr ? f->get(record).to_double() : 0.0;
            // The lower bound is exclusive and the upper one inclusive, and a bound that is not
            // set lets every value through. With bounds 0 and 1, a factor of 1 passes while 0 and
            // 9 are reported.
            if ((!range.above || x > *range.above) && (!range.at_most || x <= *range.at_most)) continue;
            const FilePlace item = list.at(i);
            out += (out.empty() ? "" : "\n") + core::json_path_text(item.path) + "." + std::string(range.field) +
                   item.at(std::string(range.field)).line_note() + ": must be greater than 0 and at most 1 (got " +
                   core::format_float(x, ".6g") + ")";
        }
    }
    return out;
}

}  // namespace

std::string refused_combinations(std::string_view bytes, const std::vector<core::LRFDCase>& combinations) {
    return combination_faults(bytes, combinations, true);
}

// The count in read is the number before the cut, which loaded_combinations_text needs to tell a
// shortened list. It is set before the value checks, so it is filled in even when they throw.
std::vector<core::LRFDCase> load_combinations_file(const std::string& path, std::size_t& read, Refusing refusing) {
    const std::string bytes = core::file_safety::read_user_file(path, core::file_safety::COMBINATIONS_FILE);
    std::vector<core::LRFDCase> combinations = read_combinations(bytes);
    // Cutting comes before the value checks, so an out-of-range value in a dropped row does not
    // refuse the file. A wrong type there still does, because read_combinations looks at every
    // row.
    read = keep_allowed_combinations(combinations);
    // Factors outside the design range are refused in either mode; the parameter only decides
    // whether the input check runs as well.
    if (const std::string refused = combination_faults(bytes, combinations, refusing == Refusing::what_an_edit_refuses);
        !refused.empty())
        throw InvalidCombination(refused);
    return combinations;
}

// Gives every combination in the file, without the cut to the allowed number and without the value
// checks of load_combinations_file.
std::vector<core::LRFDCase> read_combinations_file(const std::string& path) {
    return read_combinations(core::file_safety::read_user_file(path, core::file_safety::COMBINATIONS_FILE));
}

// The exception's type picks the wording, and whatever is not matched here goes to the general
// read_error.
std::string combinations_read_error(const std::exception& e, const std::string& path) {
    const std::string name = core::file_safety::detail::file_name_of(path);
    if (dynamic_cast<const CombinationsTextFault*>(&e) != nullptr) return name + " " + e.what();
    if (const auto* json = dynamic_cast<const core::JsonError*>(&e); json && json->fault == core::JsonError::Fault::Syntax)
        return name + " is not JSON text: " + json->what();
    // The fault lines already name their places, so they follow the heading unchanged.
    if (dynamic_cast<const InvalidCombination*>(&e) != nullptr)
        return name + " holds values that no LRFD combination can take:\n" + e.what();
    return core::file_safety::read_error(e, path);
}

// Keeps the first rows in file order, drops the rest and returns the count from before the cut.
std::size_t keep_allowed_combinations(std::vector<core::LRFDCase>& combinations) {
    const std::size_t read = combinations.size();
    const auto allowed = static_cast<std::size_t>(core::model_check::MAX_LOAD_ROWS);
    if (read > allowed) combinations.resize(allowed);
    return read;
}

// Equal counts mean that nothing was dropped; otherwise the text gives both counts and the limit.
std::string loaded_combinations_text(std::size_t kept, std::size_t read, const std::string& path) {
    if (kept == read) return "Loaded " + std::to_string(kept) + " LRFD combinations: " + path;
    return "Loaded " + std::to_string(kept) + " of the " + std::to_string(read) + " LRFD combinations (up to " +
           std::to_string(core::model_check::MAX_LOAD_ROWS) + " are allowed): " + path;
}

}  // namespace kelvara::api
