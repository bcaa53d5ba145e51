// A PDF's bytes passed through the file sink as the engine writes them, in
// pieces, and read back from the file, for the tests of the maps' mending.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "reports/pdf/file/pdf_file_sink.h"

namespace kelvara::reports::pdf::testing {

// The bytes of the file at path.
inline std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the sink wrote, and how many maps it left unmended and right-to-left
// runs unmarked, and the texts of those runs.
struct Sunk {
    std::string bytes;
    std::size_t unmended = 0;
    std::size_t unmarked = 0;
    std::vector<std::u16string> unmarked_texts;
};

// The bytes through a sink to the file at path in pieces of `piece` bytes,
// the sink given the box font's stand-in codes, the drawn outlines and the
// right-to-left runs drawn.
inline Sunk through_sink(const std::string& bytes, std::size_t piece, const std::string& path,
                         fonts::StandIns stand_ins = {}, fonts::DrawnOutlines drawn = {},
                         std::vector<file::TypedRun> runs = {}) {
    file::PdfFileSink sink(path);
    sink.set_stand_ins(std::move(stand_ins));
    sink.set_drawn_outlines(std::move(drawn));
    EXPECT_EQ(sink.open_file(), 0);
    for (file::TypedRun& run : runs) sink.add_typed_run(std::move(run));
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        sink.write(bytes.data() + at, static_cast<qint64>(std::min(piece, bytes.size() - at)));
    sink.finish();
    return {file_bytes(path), sink.unmended_maps(), sink.unmarked_runs(), sink.unmarked_texts()};
}

}  // namespace kelvara::reports::pdf::testing
