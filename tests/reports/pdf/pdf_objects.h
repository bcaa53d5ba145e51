// A written PDF's objects as qpdf reads them, for the tests that look
// inside a file: whether qpdf reads it whole, its pages' content, its
// fonts' maps and programs, its streams. The functions live in a source of
// their own, the one test source that includes qpdf.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kelvara::reports::pdf::testing {

// What qpdf finds wrong with the file: its warnings, and each stream it
// cannot decode; empty for a sound file.
std::vector<std::string> qpdf_problems(const std::string& pdf);

inline ::testing::AssertionResult pdf_is_whole(const std::string& pdf) {
    const std::vector<std::string> problems = qpdf_problems(pdf);
    if (problems.empty()) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    for (const std::string& p : problems) failure << p << "\n";
    return failure;
}

// Each page's content, decoded, in page order.
std::vector<std::string> page_contents(const std::string& pdf);
// Each font's glyph-to-character map, decoded, in the order of the objects.
std::vector<std::string> unicode_maps(const std::string& pdf);
// The font programs by the names their descriptors give them (a subset's
// name begins with its tag): for each name, the objects ("12 0") of the
// programs of that name.
std::map<std::string, std::set<std::string>> font_programs_by_name(const std::string& pdf);
// Each font's /BaseFont with its descriptor's /FontName, by the font's
// object.
std::map<std::string, std::pair<std::string, std::string>> base_fonts(const std::string& pdf);
// The data of every stream as the file stores it (compressed or not), sorted.
std::vector<std::string> stored_streams(const std::string& pdf);
// The keys of the Catalog, and the Catalog's metadata stream, decoded.
std::set<std::string> catalog_keys(const std::string& pdf);
std::string metadata_of(const std::string& pdf);
// Every indirect object that the trailer reaches, and every one the file
// holds, each as "12 0".
std::set<std::string> reached_objects(const std::string& pdf);
std::set<std::string> all_objects(const std::string& pdf);

}  // namespace kelvara::reports::pdf::testing
