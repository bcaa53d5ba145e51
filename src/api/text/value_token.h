// A value written as one word of the command language, so that the word
// splitter (tokenizer.h) and the command reader turn it back into the same
// value: the words of the commands the history records for an edit, and of
// the command lines the window and the reports write for an action (a file
// path, a list of rows).
//
// Both functions keep no state and may run on any thread. Texts are UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/value.h"

namespace kelvara::api {

// The one command-line token of a value that the command reader turns back
// into the same value: yes/no, none, whole numbers, reals in shortest form,
// texts in double quotes, lists and maps as compact JSON in single quotes
// (in the other quote when the text holds the first); none only for an
// infinite or NaN real, which has no such token.
std::optional<std::string> value_token(const core::Value& v);

// Any text as one command-line word that the reader turns back into exactly
// that text: between `first` quotes, or the other quote when the text holds
// only the first kind, or, holding both, as touching runs each between the
// quote it does not hold.
std::string quoted_runs(std::string_view text, char first = '"');

}  // namespace kelvara::api
