// Shared by the section property tests: sections built in one line, the
// rolled-shape fixture table, and a guard that puts every switch back after
// a test that moved the process to the 2022 rules.
#pragma once

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/base/numtext.h"
#include "core/base/settings.h"
#include "core/project/records.h"
#include "core/section_props/shape_table.h"
#include "core/section_props/switches.h"
#include "core/soil_physics/loading.h"

namespace kelvara::core::section_props::test {

inline Section sec(std::string type_key, Map params = {}, std::string name = "S1") {
    Section s;
    s.name = std::move(name);
    s.type_key = std::move(type_key);
    s.params = std::move(params);
    return s;
}

inline Section span(std::string type_key, double top, double bottom, Map params = {}, std::string name = "S") {
    Section s = sec(std::move(type_key), std::move(params), std::move(name));
    s.top = top;
    s.bottom = bottom;
    return s;
}

inline Project project(std::vector<Section> sections, std::string units = "SI") {
    Project p;
    p.options.units = std::move(units);
    p.sections = std::move(sections);
    return p;
}

// The small shape table of tests/data/section_props (rows of the AISC Shapes
// Database 14.1), installed as the look-up for the life of the object.
class AiscFixture {
public:
    AiscFixture() {
        std::ifstream in(std::string(KELVARA_TEST_DATA) + "/section_props/aisc_shapes_fixture.csv");
        std::string line;
        std::getline(in, line);
        const auto names = split(line);
        while (std::getline(in, line)) {
            if (line.empty()) continue;
            const auto cells = split(line);
            std::map<std::string, std::string> row;
            for (std::size_t i = 0; i < names.size() && i < cells.size(); ++i) row[names[i]] = cells[i];
            AiscShape s;
            auto num = [&](const std::string& k) {
                const auto v = parse_float(row[k]);
                return v ? *v : 0.0;
            };
            auto dims = [&](const std::string& suffix) {
                return AiscDims{num("A" + suffix),  num("d" + suffix),  num("bf" + suffix), num("tf" + suffix),
                                num("tw" + suffix), num("Ix" + suffix), num("Iy" + suffix), num("t" + suffix)};
            };
            s.us = dims("");
            s.si = dims("_si");
            s.edi = row["edi"].empty() ? row["label"] : row["edi"];
            s.label = row["label"];
            s.family = row["family"];
            shapes_.emplace(s.edi, s);
            shapes_.emplace(s.label, s);  // an existing name is never replaced by a label
        }
        set_aisc_lookup([table = shapes_](std::string_view name) -> std::optional<AiscShape> {
            const auto it = table.find(std::string(name));
            if (it == table.end()) return std::nullopt;
            return it->second;
        });
    }
    ~AiscFixture() { set_aisc_lookup(nullptr); }
    AiscFixture(const AiscFixture&) = delete;
    AiscFixture& operator=(const AiscFixture&) = delete;

    const AiscShape& shape(const std::string& name) const { return shapes_.at(name); }

private:
    static std::vector<std::string> split(const std::string& line) {
        std::vector<std::string> out;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, ',')) out.push_back(cell);
        if (!line.empty() && line.back() == ',') out.emplace_back();
        return out;
    }
    std::map<std::string, AiscShape> shapes_;
};

// For the test's scope the registry acts as a fresh process (so that the
// 2022 calls are accepted); on leaving, every switch, the frozen state and
// KELVARA_PERILAKU are put back as the guard found them.
class SwitchGuard {
public:
    SwitchGuard() = default;
    ~SwitchGuard() {
        if (behaviour_env_) ::setenv("KELVARA_PERILAKU", behaviour_env_->c_str(), 1);
        else ::unsetenv("KELVARA_PERILAKU");
    }
    SwitchGuard(const SwitchGuard&) = delete;
    SwitchGuard& operator=(const SwitchGuard&) = delete;

private:
    static std::optional<std::string> env(const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    // The module's load happens before the thaw, never inside it, so that
    // the thaw's restore cannot undo a generation the environment asked for.
    [[maybe_unused]] bool loaded_ = (static_cast<void>(stress_rules_2026()), true);
    std::optional<std::string> behaviour_env_ = env("KELVARA_PERILAKU");
    settings::ScopedThaw thaw_;
};

}  // namespace kelvara::core::section_props::test
