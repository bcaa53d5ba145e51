// The whole-project input check: walks a project (the record tree in
// memory, or the map read from a project file) by the declared field types
// of the records and reports every problem as "path: message", in walking
// order, each text once. It changes nothing and stops at no first error.
//
// Two forms: the file form (CheckForm::File) admits numeric texts in number
// fields, records given as maps or positional lists, and judges the choices
// and limits of registry parameters and the section length; the record form
// judges value types only, the ranges being the model check's business.
#pragma once

#include <string>
#include <vector>

#include "core/base/value.h"
#include "core/input_validation/param_checks.h"
#include "core/project/records.h"

namespace kelvara::core::input_validation {

using project::ConstRecordRef;
using project::RecordInfo;
using project::Reflect;
using project::is_record;

// Which form of the check: the file form (a file map or an edited
// candidate) or the record form (a project in memory).
enum class CheckForm { Record, File };

// Plain data (a project map, a record map, ...) checked against the record
// class `cls`.
std::vector<std::string> input_errors(const Value& value, const RecordInfo& cls, CheckForm form = CheckForm::Record);
// The same with the class Project.
std::vector<std::string> input_errors(const Value& value, CheckForm form = CheckForm::Record);
// The record form judged on a file map, its maps and positional lists taken
// as the records the tolerant building makes of them: the values the built
// records would hold, before typed fields could drop one of a wrong kind.
// `stand_ins` holds values that replace the root map's entries of the same
// name (the top-level scalars as the building coerces them), so that the
// map itself need not be copied.
std::vector<std::string> taken_over_errors(const Value& map, const RecordInfo& cls, const Map& stand_ins = {});
// A record instance checked against the class `cls`.
std::vector<std::string> input_errors(ConstRecordRef record, const RecordInfo& cls, CheckForm form = CheckForm::Record);
template <class T>
    requires is_record<T>::value
std::vector<std::string> input_errors(const T& record, CheckForm form = CheckForm::Record) {
    return input_errors(ConstRecordRef(record), Reflect<T>::info(), form);
}

// How many texts a refusal lists: the others it counts.
inline constexpr std::size_t LISTED_ERRORS = 20;

// The first LISTED_ERRORS texts of a check, each once, and how many other
// texts it found: a file of millions of faults is told at once, in the
// room of a few.
struct FirstErrors {
    std::vector<std::string> texts;
    std::size_t more = 0;
    bool empty() const { return texts.empty(); }
};
FirstErrors first_input_errors(const Value& value, const RecordInfo& cls, CheckForm form = CheckForm::Record);
FirstErrors first_input_errors(ConstRecordRef record, const RecordInfo& cls, CheckForm form = CheckForm::Record);
FirstErrors first_taken_over_errors(const Value& map, const RecordInfo& cls, const Map& stand_ins = {});

// Raises ValueError "Invalid project data:" followed by the first 20 texts
// of input_errors, one per line, and "… and N more problems." when there
// are more, when there is any.
void require_valid_input(const Value& value, const RecordInfo& cls, CheckForm form = CheckForm::Record);
// The same raise for texts already gathered.
void require_no_input_errors(const std::vector<std::string>& texts);
void require_no_input_errors(const FirstErrors& errors);
void require_valid_input(const Value& value, CheckForm form = CheckForm::Record);
void require_valid_input(ConstRecordRef record, const RecordInfo& cls, CheckForm form = CheckForm::Record);
template <class T>
    requires is_record<T>::value
void require_valid_input(const T& record, CheckForm form = CheckForm::Record) {
    require_valid_input(ConstRecordRef(record), Reflect<T>::info(), form);
}

namespace detail {
// A section read from a file must have a length: "length" in its params, or
// a bottom below its top. Reports "the section length is required" at
// path + ".params.length".
void section_length_error(const Value& obj, const Map& params, const std::string& path, const ErrorSink& error);
void section_length_error(const Section& obj, const Map& params, const std::string& path,
                            const ErrorSink& error);
}  // namespace detail

}  // namespace kelvara::core::input_validation
