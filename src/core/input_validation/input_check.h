// The whole-project input check: walks a project (the record tree in
// memory, or the map read from a project file) by the declared field types
// of the records and reports every problem as "path: message", in walking
// order, each text once. It changes nothing and stops at no first error.
//
// Two forms: the file form (`raw` true) admits numeric texts in number
// fields, records given as maps or positional lists, and judges the choices
// and limits of registry parameters and the section length; the record form
// judges value types only, the ranges being the model check's business.
#pragma once

#include <string>
#include <vector>

#include "core/base/value.h"
#include "core/input_validation/param_checks.h"
#include "core/project/records.h"

namespace kelvara::core {

// Plain data (a project map, a record map, ...) checked against the record
// class `cls`.
std::vector<std::string> input_errors(const Value& value, const RecordInfo& cls, bool raw = false);
// The same with the class Project.
std::vector<std::string> input_errors(const Value& value, bool raw = false);
// The record form judged on a file map, its maps and positional lists taken
// as the records the tolerant building makes of them: the values the built
// records would hold, before typed fields could drop one of a wrong kind.
std::vector<std::string> taken_over_errors(const Value& map, const RecordInfo& cls);
// A record instance of class `info` checked against the class `cls`.
std::vector<std::string> input_errors(const RecordInfo& info, const void* record, const RecordInfo& cls,
                                      bool raw = false);
template <class T>
    requires is_record<T>::value
std::vector<std::string> input_errors(const T& record, bool raw = false) {
    return input_errors(Reflect<T>::info(), &record, Reflect<T>::info(), raw);
}

// Raises ValueError "Invalid project data:" followed by the first 20 texts
// of input_errors, one per line, when there is any.
void require_valid_input(const Value& value, const RecordInfo& cls, bool raw = false);
// The same raise for texts already gathered.
void require_no_input_errors(const std::vector<std::string>& texts);
void require_valid_input(const Value& value, bool raw = false);
void require_valid_input(const RecordInfo& info, const void* record, const RecordInfo& cls, bool raw = false);
template <class T>
    requires is_record<T>::value
void require_valid_input(const T& record, bool raw = false) {
    require_valid_input(Reflect<T>::info(), &record, Reflect<T>::info(), raw);
}

// A section read from a file must have a length: "length" in its params, or
// a bottom below its top. Reports "the section length is required" at
// path + ".params.length".
void _panjang_section_error(const Value& obj, const Map& params, const std::string& path, const ErrorSink& error);
void _panjang_section_error(const Section& obj, const Map& params, const std::string& path,
                            const ErrorSink& error);

}  // namespace kelvara::core
