// A project file of many load-test levels, written as the program writes
// it, level by level: a file of hundreds of MB is made without holding it
// or its project. Its size is about 110 bytes a level without profiles.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "api/session/session.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "core/project/records.h"

namespace kelvara::testing {

// Level i of the file: a head shear and deflection, and profiles of
// `profile_points` points each (none: the profiles are empty).
inline core::project::LoadTestLevel large_file_level(std::size_t i, int profile_points) {
    core::project::LoadTestLevel level;
    level.x = 10.0 + 0.5 * static_cast<double>(i);
    level.y = 0.001 * static_cast<double>(i + 1);
    std::vector<core::project::CurvePoint> moment, deflection;
    for (int k = 0; k < profile_points; ++k) {
        moment.push_back({0.5 * k, 0.37 * static_cast<double>(i % 97 + 1) * k});
        deflection.push_back({0.5 * k, 1e-4 * static_cast<double>(i % 89 + 1) / (k + 1)});
    }
    level.moment = std::move(moment);
    level.deflection = std::move(deflection);
    return level;
}

// Writes at path the file of a blank SI project whose load test holds
// `levels` levels; returns its size in bytes.
inline std::size_t write_large_project_file(const std::filesystem::path& path, std::size_t levels,
                                            int profile_points = 0) {
    core::Project blank = api::Session::blank("SI");
    blank.load_test.enabled = true;
    const std::string text = core::project::project_to_text(blank);
    // The load test's members lie four blanks in; no text of a blank
    // project holds a line break of its own.
    const std::size_t load_test = text.find("\n  \"load_test\": {");
    const std::string empty_list = "\n    \"points\": []";
    const std::size_t points = text.find(empty_list, load_test);
    if (load_test == std::string::npos || points == std::string::npos)
        throw std::logic_error("the project text has no empty list of levels");
    const std::size_t list_at = points + empty_list.size() - 2;

    std::ofstream out(path, std::ios::binary);
    out << std::string_view(text).substr(0, list_at) << '[';
    core::JsonWriteOptions opts;
    opts.indent = 2;
    opts.ensure_ascii = false;
    for (std::size_t i = 0; i < levels; ++i) {
        std::string level = core::to_json(core::project::detail::to_jsonable(large_file_level(i, profile_points)), opts);
        // Written alone at the left margin; in the file it sits three levels in.
        std::string placed;
        placed.reserve(level.size() + 64);
        for (const char c : level) {
            placed += c;
            if (c == '\n') placed += "      ";
        }
        out << (i ? "," : "") << "\n      " << placed;
    }
    out << (levels ? "\n    ]" : "]") << std::string_view(text).substr(list_at + 2);
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
    return static_cast<std::size_t>(std::filesystem::file_size(path));
}

}  // namespace kelvara::testing
