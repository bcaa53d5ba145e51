/*
 * Recognises tagged names and shares out tags over the parts in order, so that no two subsets of
 * the joined file have the same one.
 */
#include "reports/pdf/file/pdf_subset_tags.h"

#include <algorithm>
#include <set>
#include <utility>

namespace kelvara::reports::pdf::file {

bool is_subset_name(std::string_view text, std::size_t at) {
    if (at + SUBSET_TAG + 2 > text.size() || text[at] != '/' || text[at + SUBSET_TAG + 1] != '+') return false;
    for (std::size_t k = 1; k <= SUBSET_TAG; ++k)
        if (text[at + k] < 'A' || text[at + k] > 'Z') return false;
    return true;
}

std::vector<SubsetTags> joined_tags(const std::vector<TagSet>& own) {
    TagSet taken;
    // Collected from all parts beforehand, so a new tag cannot clash with one that a later part
    // keeps.
    for (const TagSet& tags : own) taken.insert(tags.begin(), tags.end());
    std::vector<SubsetTags> out(own.size());
    std::set<std::string, std::less<>> given;
    std::string next(SUBSET_TAG, 'A');
    const auto advance = [&next] {
        // The first letter runs fastest: AAAAAA, BAAAAA, up to ZAAAAA, then ABAAAA.
        for (std::size_t k = 0; k < SUBSET_TAG && ++next[k] > 'Z'; ++k) next[k] = 'A';
    };
    for (std::size_t i = 0; i < own.size(); ++i)
        for (const std::string& tag : own[i]) {
            std::string joined = tag;
            // Parts {AAAAAA} and {AAAAAA, BAAAAA}: the second AAAAAA becomes CAAAAA, and BAAAAA
            // stays.
            if (given.count(tag) > 0) {
                while (taken.count(next) > 0 || given.count(next) > 0) advance();
                joined = next;
            }
            given.insert(joined);
            out[i].emplace(tag, std::move(joined));
        }
    return out;
}

}  // namespace kelvara::reports::pdf::file
