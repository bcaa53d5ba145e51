#include "reports/pdf/file/pdf_subset_tags.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "reports/pdf/file/pdf_xref.h"

namespace kelvara::reports::pdf::file {
namespace {

// Where the name that begins at `at` (past its "/") ends.
std::size_t name_end(std::string_view text, std::size_t at) {
    while (at < text.size() && !is_pdf_space(text[at]) && std::string_view("/[]<>()%{}").find(text[at]) ==
                                                               std::string_view::npos)
        ++at;
    return at;
}

// The object that the value of `key` in `dict` refers to, the first of a
// list of them.
std::optional<std::size_t> referred(std::string_view dict, std::string_view key) {
    std::size_t at = dict.find(key) == std::string_view::npos ? std::string_view::npos : value_of(dict, key);
    if (at == std::string_view::npos) return std::nullopt;
    if (dict[at] == '[')
        for (++at; at < dict.size() && is_pdf_space(dict[at]);) ++at;
    const auto reference = reference_at(dict, at);
    if (!reference) return std::nullopt;
    return reference->first;
}

}  // namespace

std::vector<ByteEdit> base_font_tags(std::string_view text, std::size_t base, const std::vector<std::size_t>& offsets) {
    const auto object = [&](std::size_t n) -> std::optional<std::string_view> {
        const std::optional<PdfObject> found = object_at(text, base, offsets, n);
        if (!found) return std::nullopt;
        return found->text;
    };
    // The tag of the descriptor that the font dictionary `font` names,
    // directly or through its descendant, where it tags the font `name`.
    const auto tag_of = [&](std::string_view font, std::string_view name) -> std::optional<std::string> {
        std::optional<std::size_t> descriptor = referred(font, "/FontDescriptor");
        if (!descriptor)
            if (const std::optional<std::size_t> descendant = referred(font, "/DescendantFonts"))
                if (const std::optional<std::string_view> cid = object(*descendant))
                    descriptor = referred(*cid, "/FontDescriptor");
        const std::optional<std::string_view> d = descriptor ? object(*descriptor) : std::nullopt;
        if (!d || d->find("/FontName") == std::string_view::npos) return std::nullopt;
        const std::size_t at = value_of(*d, "/FontName");
        if (at == std::string_view::npos || !is_subset_name(*d, at)) return std::nullopt;
        const std::size_t from = at + SUBSET_TAG + 2;
        if (d->substr(from, name_end(*d, from) - from) != name) return std::nullopt;
        return std::string(d->substr(at + 1, SUBSET_TAG));
    };
    std::vector<ByteEdit> out;
    for (std::size_t n = 1; n < offsets.size(); ++n) {
        const std::optional<PdfObject> font = object_at(text, base, offsets, n);
        if (!font || font->text.find("/BaseFont") == std::string_view::npos) continue;
        const std::size_t at = value_of(font->text, "/BaseFont");
        if (at == std::string_view::npos || font->text[at] != '/' || is_subset_name(font->text, at)) continue;
        const std::string_view name = font->text.substr(at + 1, name_end(font->text, at + 1) - at - 1);
        if (const std::optional<std::string> tag = tag_of(font->text, name))
            out.push_back({font->at + at + 1, 0, *tag + "+"});
    }
    std::sort(out.begin(), out.end(), [](const ByteEdit& a, const ByteEdit& b) { return a.at < b.at; });
    return out;
}

bool is_subset_name(std::string_view text, std::size_t at) {
    if (at + SUBSET_TAG + 2 > text.size() || text[at] != '/' || text[at + SUBSET_TAG + 1] != '+') return false;
    for (std::size_t k = 1; k <= SUBSET_TAG; ++k)
        if (text[at + k] < 'A' || text[at + k] > 'Z') return false;
    return true;
}

std::vector<SubsetTags> joined_tags(const std::vector<TagSet>& own) {
    TagSet taken;
    for (const TagSet& tags : own) taken.insert(tags.begin(), tags.end());
    std::vector<SubsetTags> out(own.size());
    std::set<std::string, std::less<>> given;
    std::string next(SUBSET_TAG, 'A');
    const auto advance = [&next] {
        for (std::size_t k = 0; k < SUBSET_TAG && ++next[k] > 'Z'; ++k) next[k] = 'A';
    };
    for (std::size_t i = 0; i < own.size(); ++i)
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
