// A file the engine wrote, mended and written as the writer does (see
// pdf_mended.h and pdf_join.h), for the tests of the maps' mending and the
// runs' spans.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "reports/pdf/file/pdf_join.h"

namespace kelvara::reports::pdf::testing {

// The bytes of the file at path.
inline std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the mending wrote, and how many maps it left unmended and runs
// unmarked, and the texts of those runs.
struct Sunk {
    std::string bytes;
    std::size_t unmended = 0;
    std::size_t unmarked = 0;
    std::vector<std::u16string> unmarked_texts;
};

// The engine's bytes mended as the drawing of their pages tells: the box
// font's stand-in codes, the drawn outlines and the runs drawn.
inline Sunk through_mending(const std::string& bytes, fonts::StandIns stand_ins = {}, fonts::DrawnOutlines drawn = {},
                            std::vector<file::TypedRun> runs = {}) {
    file::TextLayer layer{std::move(stand_ins), std::move(drawn), std::move(runs)};
    std::vector<file::MendedPdf> parts;
    parts.emplace_back(bytes, layer);
    EXPECT_FALSE(parts.front().damage()) << parts.front().damage()->what;
    Sunk out{{}, parts.front().unmended_maps(), parts.front().unmarked_runs(), parts.front().unmarked_texts()};
    const file::JoinedPdf written = file::join_pdf_parts(parts);
    EXPECT_FALSE(written.damage) << written.damage->what;
    out.bytes = written.bytes;
    return out;
}

}  // namespace kelvara::reports::pdf::testing
