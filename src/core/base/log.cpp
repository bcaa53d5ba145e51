/*
 * Keeps one process-wide table of named loggers that all write to the same distributing sink.
 * Destinations are swapped inside that sink, so loggers handed out earlier follow the change. One
 * mutex guards the table and the stored level.
 */
#include "core/base/log.h"

#include <mutex>
#include <unordered_map>

#include <spdlog/sinks/dist_sink.h>

namespace kelvara::core::log {

namespace {

struct Root {
    std::mutex mutex;
    std::shared_ptr<spdlog::sinks::dist_sink_mt> sink = std::make_shared<spdlog::sinks::dist_sink_mt>();
    std::unordered_map<std::string, std::shared_ptr<spdlog::logger>> loggers;
    spdlog::level::level_enum level = spdlog::level::info;
};

// Never destroyed: a worker or warm-up thread may still log while the
// process exits, after function-local statics would have been torn down.
Root& root() {
    static Root& r = *new Root;
    return r;
}

}  // namespace

std::shared_ptr<spdlog::logger> get(const std::string& name) {
    Root& r = root();
    std::lock_guard lock(r.mutex);
    auto it = r.loggers.find(name);
    if (it != r.loggers.end()) return it->second;
    auto logger = std::make_shared<spdlog::logger>(name, r.sink);
    // A logger first requested after configure_root still starts at the configured threshold.
    logger->set_level(r.level);
    logger->flush_on(spdlog::level::trace);
    r.loggers.emplace(name, logger);
    return logger;
}

void configure_root(std::vector<spdlog::sink_ptr> sinks, spdlog::level::level_enum threshold) {
    Root& r = root();
    std::lock_guard lock(r.mutex);
    r.sink->flush();
    r.sink->set_sinks(std::move(sinks));
    r.level = threshold;
    // Each logger holds its own level, so existing ones must be updated here; r.level serves only
    // those created later.
    for (auto& [name, logger] : r.loggers) logger->set_level(threshold);
}

spdlog::level::level_enum threshold() {
    Root& r = root();
    std::lock_guard lock(r.mutex);
    return r.level;
}

}  // namespace kelvara::core::log
