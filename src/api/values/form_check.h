// The limits of the window's dialogs, held against the values a command
// edit changes. Opening a file is more lenient than the dialogs, so that old
// projects still open; an edit through the command language must be refused
// exactly where a dialog would refuse it. Only values the edit changed, and
// items that are new, are judged: an out-of-limit value that was already
// stored stays, and the rest of such a project can still be edited.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "core/base/value.h"
#include "core/project/records.h"

namespace kelvara::api {

// Holds `candidate` (the validated project an edit would publish) against
// the dialog limits, and the numbers of its loads, layers and soils against
// the sizes `set` holds them to, wherever it differs from `current`. The first violation
// throws CommandError with the dialog's sentence. A section whose
// equivalent p-y diameter option the edit switched on without giving a
// diameter gets the default diameter of its shape filled in, as the
// dialog does when the option is ticked.
//
// `named` gives, by the position of a section (from 0), the parameters the
// edit named: a value named as it already stood is held to its catalogue
// and must survive the derivation too. Parameters that differ from
// `current` count as named anyway.
using NamedParams = std::map<std::size_t, std::vector<std::string>>;
void check_form(const core::Project& current, core::Project& candidate, const NamedParams& named = {});

}  // namespace kelvara::api
