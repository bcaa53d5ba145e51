// Reading and writing JSON objects with many keys, the small parameter
// maps that make up most of a project, and a project file of many
// load-test levels read and written as records or as maps.
#include <benchmark/benchmark.h>

#include <string>

#include "core/base/json.h"
#include "core/input_validation/validated_read.h"
#include "core/project/project_file.h"

namespace {

using kelvara::core::from_json;
using kelvara::core::Map;
using kelvara::core::to_json;
using kelvara::core::Value;

std::string object_text(int keys) {
    std::string text = "{";
    for (int i = 0; i < keys; ++i) {
        if (i) text += ", ";
        text += "\"key" + std::to_string(i) + "\": " + std::to_string(i) + ".5";
    }
    return text + "}";
}

void BM_ReadObject(benchmark::State& state) {
    const std::string text = object_text(static_cast<int>(state.range(0)));
    for (auto iteration : state) {
        Value v = from_json(text);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadObject)->Arg(20)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_WriteObject(benchmark::State& state) {
    const Value v = from_json(object_text(static_cast<int>(state.range(0))));
    for (auto iteration : state) {
        std::string text = to_json(v);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_WriteObject)->Arg(20)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Looking keys up in a parameter map of a few dozen entries.
void BM_SmallMapLookup(benchmark::State& state) {
    Map m;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) m.set("param_" + std::to_string(i), i);
    const std::string last = "param_" + std::to_string(n - 1);
    for (auto iteration : state) {
        benchmark::DoNotOptimize(m.get("param_0"));
        benchmark::DoNotOptimize(m.get(last));
        benchmark::DoNotOptimize(m.get("absent"));
    }
}
BENCHMARK(BM_SmallMapLookup)->Arg(8)->Arg(30)->Arg(60);

// Copying and freeing a parameter map with a nested list and map.
void BM_SmallMapCopy(benchmark::State& state) {
    Map m;
    for (int i = 0; i < 30; ++i) m.set("param_" + std::to_string(i), i * 0.5);
    m.set("layers", kelvara::core::List{1, 2.5, "x", Map{{"a", 1}}});
    const Value v(std::move(m));
    for (auto iteration : state) {
        Value copy = v;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_SmallMapCopy);

// The text of a project of `levels` load-test levels with empty profiles,
// about 110 bytes each.
std::string levels_text(int levels) {
    kelvara::core::Project p;
    for (int i = 0; i < levels; ++i) {
        kelvara::core::LoadTestLevel level;
        level.x = 10.0 + 0.5 * i;
        level.y = 0.001 * (i + 1);
        p.load_test.points.push_back(std::move(level));
    }
    return kelvara::core::project::project_to_text(p);
}

// Opening: the levels taken into records as they are read, or (with the
// second argument 1) the whole map read first, as the JSON reader alone
// reads it.
void BM_OpenProjectLevels(benchmark::State& state) {
    namespace iv = kelvara::core::input_validation;
    const std::string text = levels_text(static_cast<int>(state.range(0)));
    const bool as_map = state.range(1) != 0;
    for (auto iteration : state) {
        kelvara::core::Project p = as_map ? iv::from_dict(from_json(text, kelvara::core::JsonKeys::Unique), true)
                                          : iv::from_dict(iv::read_project_text(text), true);
        benchmark::DoNotOptimize(p);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_OpenProjectLevels)->Args({200000, 0})->Args({200000, 1})->Unit(benchmark::kMillisecond);

// Saving: the text made of the map with the levels beside it, or (1) of
// the whole map.
void BM_SaveProjectLevels(benchmark::State& state) {
    namespace project = kelvara::core::project;
    const kelvara::core::Project p =
        kelvara::core::input_validation::from_dict(from_json(levels_text(static_cast<int>(state.range(0)))), true);
    const bool as_map = state.range(1) != 0;
    for (auto iteration : state) {
        std::string text = as_map ? project::project_map_to_text(Value(project::to_dict(p)))
                                  : project::project_map_to_text(project::to_dict_parts(p));
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_SaveProjectLevels)->Args({200000, 0})->Args({200000, 1})->Unit(benchmark::kMillisecond);

}  // namespace
