/*
 * Classifies finding codes against the constant tables, two by the whole code and one by its
 * beginning.
 */
#include "core/model_check/tables.h"

namespace kelvara::core::model_check {

bool is_plain_postrun_code(std::string_view code) { return is_member(PLAIN_POSTRUN_CODES, code); }

bool is_data_condition_code(std::string_view code) {
    // A longer code matches too: "SOFT-CU-HIGH-X" begins with an entry.
    for (std::string_view initial : DATA_CONDITION_CODES)
        if (code.starts_with(initial)) return true;
    return false;
}

bool is_code_without_dialog(std::string_view code) { return is_member(CODES_WITHOUT_DIALOG, code); }

}  // namespace kelvara::core::model_check
