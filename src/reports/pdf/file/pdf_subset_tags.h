// The tags of the font subsets of a long report's parts (the six capital
// letters before the "+" of a subset's name). The engine tags a subset by
// its descriptor's place among a file's objects, so the parts, each a file
// of its own, tag different subsets alike; the joined file gives each a
// tag of its own (ISO 32000-1, 9.6.4), as preflight, printers and merging
// tools tell fonts apart by their names.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kelvara::reports::pdf::file {

// A subset's tag in a part, and the tag it has in the joined file.
using SubsetTags = std::map<std::string, std::string, std::less<>>;
inline constexpr std::size_t SUBSET_TAG = 6;

// Whether text[at, at + 8) is the start of a subset font's name: "/", the
// six capital letters of its tag and "+".
bool is_subset_name(std::string_view text, std::size_t at);

// The tags that a part names its subsets by.
using TagSet = std::set<std::string, std::less<>>;
// The tags of each part (by the tags it names) in the joined file: each
// subset keeps its tag where no part before has it, and else takes the
// first tag no part has.
std::vector<SubsetTags> joined_tags(const std::vector<TagSet>& parts);

}  // namespace kelvara::reports::pdf::file
