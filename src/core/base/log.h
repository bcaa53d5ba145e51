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

namespace kelvara::core::log {

// The logger of a module; created on first use, shared afterwards.
std::shared_ptr<spdlog::logger> get(const std::string& name);

// Replaces every destination of the root with these (the old ones are
// flushed and dropped) and sets the threshold of all loggers.
void configure_root(std::vector<spdlog::sink_ptr> sinks, spdlog::level::level_enum threshold);

// The current threshold of the root.
spdlog::level::level_enum threshold();

}  // namespace kelvara::core::log
