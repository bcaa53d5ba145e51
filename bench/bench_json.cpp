// Reading and writing JSON objects with many keys, and the small parameter
// maps that make up most of a project.
#include <benchmark/benchmark.h>

#include <string>

#include "core/base/json.h"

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

}  // namespace
