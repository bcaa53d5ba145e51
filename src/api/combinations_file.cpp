#include "api/combinations_file.h"

#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/file_safety/file_safety.h"
#include "core/model_check/tables.h"
#include "core/project/reflect.h"

namespace kelvara::api {

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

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
    const std::string text = combinations_text(combinations);
    core::file_safety::write_atomically(path, [&](core::file_safety::FileWriter& out) { out.write(text); });
}

std::vector<core::LRFDCase> read_combinations(std::string_view bytes) {
    if (bytes.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) bytes.remove_prefix(BYTE_ORDER_MARK.size());
    core::Value parsed;
    try {
        parsed = core::from_json(bytes);
    } catch (const core::ValueError&) {
        throw core::ValueError(std::string(INVALID_COMBINATIONS_FILE));
    } catch (const core::RecursionError&) {
        throw core::ValueError(std::string(INVALID_COMBINATIONS_FILE));
    }
    const core::Value* list = &parsed;
    if (parsed.is_map())
        if (const core::Value* member = parsed.as_map().get("lrfd_combinations")) list = member;
    if (!list->is_list()) throw core::ValueError(std::string(INVALID_COMBINATIONS_FILE));
    for (const core::Value& item : list->as_list())
        if (!item.is_map()) throw core::ValueError(std::string(INVALID_COMBINATIONS_FILE));

    std::vector<core::LRFDCase> out;
    out.reserve(list->as_list().size());
    for (const core::Value& item : list->as_list()) {
        core::LRFDCase c;
        core::project::build_record(core::project::RecordRef(c), item);
        out.push_back(std::move(c));
    }
    return out;
}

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
