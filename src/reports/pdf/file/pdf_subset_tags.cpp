#include "reports/pdf/file/pdf_subset_tags.h"

#include <set>
#include <utility>

namespace kelvara::reports::pdf::file {
namespace {

// Every tag that a part names a subset by.
std::set<std::string, std::less<>> tags_of(std::string_view part) {
    std::set<std::string, std::less<>> out;
    for (std::size_t at = part.find('/'); at != std::string_view::npos; at = part.find('/', at + 1))
        if (is_subset_name(part, at)) out.emplace(part.substr(at + 1, SUBSET_TAG));
    return out;
}

}  // namespace

bool is_subset_name(std::string_view text, std::size_t at) {
    if (at + SUBSET_TAG + 2 > text.size() || text[at] != '/' || text[at + SUBSET_TAG + 1] != '+') return false;
    for (std::size_t k = 1; k <= SUBSET_TAG; ++k)
        if (text[at + k] < 'A' || text[at + k] > 'Z') return false;
    return true;
}

std::vector<SubsetTags> joined_tags(const std::vector<std::string>& parts) {
    std::vector<std::set<std::string, std::less<>>> own;
    std::set<std::string, std::less<>> taken;
    for (const std::string& part : parts) {
        own.push_back(tags_of(part));
        taken.insert(own.back().begin(), own.back().end());
    }
    std::vector<SubsetTags> out(parts.size());
    std::set<std::string, std::less<>> given;
    std::string next(SUBSET_TAG, 'A');
    const auto advance = [&next] {
        for (std::size_t k = 0; k < SUBSET_TAG && ++next[k] > 'Z'; ++k) next[k] = 'A';
    };
    for (std::size_t i = 0; i < parts.size(); ++i)
        for (const std::string& tag : own[i]) {
            std::string joined = tag;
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
