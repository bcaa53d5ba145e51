// The user's custom rebar catalogue as the section editor reads it. The
// catalogue's own look-ups read the file at every call, so that an edit
// saved elsewhere shows at once; the editor asks for it many times in one
// pass over its fields. This keeps that meaning at the cost of one stat:
// the file is read again only when its identity, size or times changed, or
// its path did (another settings folder).
#pragma once

#include <cstdint>
#include <memory>

#include "core/catalog/custom_rebar.h"

namespace kelvara::ui::dialogs::section_editor {

// The catalogue as the file holds it now.
std::shared_ptr<const core::catalog::CustomBarCatalog> custom_catalogue_now();

// How often the file has been read through custom_catalogue_now() in this
// process, for the tests and the benchmark.
std::uint64_t custom_catalogue_reads();

}  // namespace kelvara::ui::dialogs::section_editor
