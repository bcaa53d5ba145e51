// Named loggers for every module. Each module logs through the logger named
// by its module path ("kelvara.core.units"); where the records go is decided
// once per process by the logging set-up, which replaces the destinations of
// the shared root sink. Until then records go nowhere.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <spdlog/logger.h>
#include <spdlog/sinks/sink.h>

// Every log call formats through fmt's one formatting routine for char,
// which the shared fmt library instantiates and exports; fmt 9's headers do
// not say so, and each source that logs compiled its own copy of the whole
// formatter (a few seconds of build each). Declaring the library's copy
// here makes every source use it. GCC only: the library is built by GCC, and
// clang spells that routine's symbol differently, so it would not be found.
#if defined(SPDLOG_FMT_EXTERNAL) && !defined(FMT_HEADER_ONLY) && FMT_VERSION >= 90000 && FMT_VERSION < 100000 && \
    defined(__GNUC__) && !defined(__clang__)
FMT_BEGIN_NAMESPACE
namespace detail {
extern template void vformat_to<char>(buffer<char>&, basic_string_view<char>,
                                      basic_format_args<FMT_BUFFER_CONTEXT(char)>, locale_ref);
}  // namespace detail
FMT_END_NAMESPACE
#endif

namespace kelvara::core::log {

// The logger of a module; created on first use, shared afterwards.
std::shared_ptr<spdlog::logger> get(const std::string& name);

// Replaces every destination of the root with these (the old ones are
// flushed and dropped) and sets the threshold of all loggers.
void configure_root(std::vector<spdlog::sink_ptr> sinks, spdlog::level::level_enum threshold);

// The current threshold of the root.
spdlog::level::level_enum threshold();

}  // namespace kelvara::core::log
