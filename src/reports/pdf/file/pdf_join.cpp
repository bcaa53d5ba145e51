#include "reports/pdf/file/pdf_join.h"
#include "reports/pdf/file/pdf_subset_tags.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string_view>
#include <utility>

namespace kelvara::reports::pdf::file {
namespace {

// An object that has no number in the joined file, or no offset in its
// part's table.
constexpr std::size_t UNNUMBERED = std::string_view::npos;
// A key that a dictionary does not hold (value_of).
constexpr std::size_t NOT_FOUND = std::string_view::npos;
// What each part holds of its own and the joined file once: its Info, its
// Catalog and its page tree's root, numbered so in every part.
constexpr std::size_t INFO = 1, CATALOG = 2, PAGE_TREE = 3;

bool is_decimal(char c) { return c >= '0' && c <= '9'; }
// What may stand before a reference: a digit after '/' is a name's, one
// after '.' or another regular character a number's.
bool before_token(char c) {
    return is_pdf_space(c) || c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
           c == '}';
}
// What may follow its "R", which is else the start of a keyword.
bool after_token(char c) { return before_token(c) || c == '/' || c == '%'; }

std::size_t digits_end(std::string_view text, std::size_t at) {
    while (at < text.size() && is_decimal(text[at])) ++at;
    return at;
}
std::size_t spaces_end(std::string_view text, std::size_t at) {
    while (at < text.size() && is_pdf_space(text[at])) ++at;
    return at;
}
// The number text[from, to) spells, of no more digits than a size holds.
std::size_t decimal(std::string_view text, std::size_t from, std::size_t to) {
    std::size_t n = 0;
    for (; from < to; ++from) n = n * 10 + static_cast<std::size_t>(text[from] - '0');
    return n;
}

void append_number(std::string& out, std::size_t n) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

// Where the literal string that opens at `at` ends, past its ")", its
// escapes and the balanced parentheses it may hold taken in; npos when it
// does not end.
std::size_t past_literal(std::string_view text, std::size_t at) {
    std::size_t open = 0;
    for (; at < text.size(); ++at) {
        if (text[at] == '\\') ++at;
        else if (text[at] == '(') ++open;
        else if (text[at] == ')' && --open == 0) return at + 1;
    }
    return std::string_view::npos;
}

// "N G R" whose N is text[from, to): N, G and where the "R" ends.
struct Reference {
    std::size_t number = 0, generation = 0, end = 0;
};
std::optional<Reference> reference_from(std::string_view text, std::size_t from, std::size_t to) {
    const std::size_t g = spaces_end(text, to);
    const std::size_t g_end = digits_end(text, g);
    const std::size_t r = spaces_end(text, g_end);
    if (to - from > 15 || g == to || g_end == g || g_end - g > 15 || r == g_end || r >= text.size() ||
        text[r] != 'R' || (r + 1 < text.size() && !after_token(text[r + 1])))
        return std::nullopt;
    return Reference{decimal(text, from, to), decimal(text, g, g_end), r + 1};
}

// Appends `text`, which begins at the part's offset `at`, each reference in
// it renumbered by `numbers` (the joined file's number by the part's own)
// and each subset font's name given its tag by `tags`. Strings and
// comments go as they are: what reads as a reference there is none (the
// engine writes a title in UTF-16, whose NULs are white space).
std::optional<PdfDamage> append_renumbered(std::string& out, std::string_view text, std::size_t at,
                                           const std::vector<std::size_t>& numbers, const SubsetTags& tags) {
    std::size_t copied = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '/' && is_subset_name(text, i)) {
            const auto tag = tags.find(text.substr(i + 1, SUBSET_TAG));
            if (tag != tags.end() && tag->second != tag->first) {
                out.append(text, copied, i + 1 - copied);
                out += tag->second;
                copied = i + 1 + SUBSET_TAG;
            }
            i += SUBSET_TAG + 2;
        } else if (c == '(' || (c == '<' && text.compare(i, 2, "<<") != 0)) {
            const std::size_t end = c == '(' ? past_literal(text, i) : text.find('>', i);
            if (end == std::string_view::npos) return PdfDamage{at + i, "a string that does not end"};
            i = c == '(' ? end : end + 1;
        } else if (c == '<') {
            i += 2;  // a dictionary's "<<", whose second '<' opens no string
        } else if (c == '%') {
            i = std::min(text.find_first_of("\r\n", i), text.size());
        } else if (is_decimal(c)) {
            const std::size_t end = digits_end(text, i);
            const std::optional<Reference> ref =
                i == 0 || before_token(text[i - 1]) ? reference_from(text, i, end) : std::nullopt;
            if (!ref) {
                i = end;
                continue;
            }
            const auto named = [&] { return "a reference to object " + std::to_string(ref->number); };
            if (ref->generation != 0)
                return PdfDamage{at + i, named() + " of generation " + std::to_string(ref->generation) +
                                             ", which the engine never writes"};
            if (ref->number >= numbers.size() || numbers[ref->number] == UNNUMBERED)
                return PdfDamage{at + i, named() + ", which the part does not hold"};
            out.append(text, copied, i - copied);
            append_number(out, numbers[ref->number]);
            copied = end;
            i = ref->end;
        } else {
            ++i;
        }
    }
    out.append(text, copied);
    return std::nullopt;
}

// A part as read: its objects' offsets and the joined file's number of
// each, its page tree's root and in it the places of /Kids and /Count.
struct JoinedPart {
    std::string_view text;
    SubsetTags tags;
    std::vector<std::size_t> offsets;
    std::vector<std::size_t> numbers;
    std::vector<std::size_t> pages;  // in the root's order, the part's numbers
    PdfObject root;
    std::size_t kids_from = 0, kids_to = 0, count_from = 0, count_to = 0;
};
struct PartReading {
    std::optional<JoinedPart> part;
    std::optional<PdfDamage> damage;
};

// Reads a part and numbers its objects from `next` on.
PartReading read_part(std::string_view text, std::size_t& next) {
    const auto bad = [](std::size_t at, std::string what) {
        return PartReading{std::nullopt, PdfDamage{at, std::move(what)}};
    };
    XrefReading xref = read_xref(text);
    if (!xref.table) return {std::nullopt, std::move(xref.damage)};
    JoinedPart part{text, {}, std::move(xref.table->offsets)};
    const std::optional<PdfObject> catalog = object_at(text, 0, part.offsets, CATALOG);
    const std::optional<PdfObject> root = object_at(text, 0, part.offsets, PAGE_TREE);
    if (!object_at(text, 0, part.offsets, INFO) || !catalog || !root)
        return bad(0, "no Info, Catalog and page tree root as objects 1, 2 and 3");
    const std::size_t pages_at = value_of(catalog->text, "/Pages");
    const auto pages = pages_at == NOT_FOUND ? std::nullopt : reference_at(catalog->text, pages_at);
    if (!pages || pages->first != PAGE_TREE) return bad(catalog->at, "a Catalog whose /Pages is not object 3");
    part.root = *root;
    const std::string_view tree = root->text;
    const std::size_t type = value_of(tree, "/Type");
    if (type == NOT_FOUND || tree.compare(type, 6, "/Pages") != 0)
        return bad(root->at, "an object 3 that is no page tree");
    part.kids_from = value_of(tree, "/Kids");
    if (part.kids_from == NOT_FOUND || tree[part.kids_from] != '[')
        return bad(root->at, "a page tree root without its /Kids");
    std::size_t k = spaces_end(tree, part.kids_from + 1);
    for (; k >= tree.size() || tree[k] != ']'; k = spaces_end(tree, k)) {
        const auto kid = reference_at(tree, k);
        if (!kid) return bad(root->at + k, "a page tree root whose /Kids is not a list of its pages");
        part.pages.push_back(kid->first);
        k = kid->second;
    }
    part.kids_to = k + 1;
    part.count_from = value_of(tree, "/Count");
    const auto count = part.count_from == NOT_FOUND ? std::nullopt : integer_at(tree, part.count_from);
    // A count other than the kids' is a tree of more levels than one.
    if (!count || count->first != part.pages.size())
        return bad(root->at, "a page tree root whose /Count is not the number of its /Kids");
    part.count_to = count->second;
    part.numbers.assign(part.offsets.size(), UNNUMBERED);
    for (const std::size_t n : {INFO, CATALOG, PAGE_TREE}) part.numbers[n] = n;
    for (std::size_t n = PAGE_TREE + 1; n < part.offsets.size(); ++n)
        if (part.offsets[n] != UNNUMBERED) part.numbers[n] = next++;
    for (const std::size_t page : part.pages)
        if (page <= PAGE_TREE || page >= part.numbers.size() || part.numbers[page] == UNNUMBERED)
            return bad(root->at, "a page tree root whose kid " + std::to_string(page) + " is no page of the part");
    return {std::move(part), std::nullopt};
}

// Appends the part's object `number` under its joined number.
std::optional<PdfDamage> append_object(std::string& out, const JoinedPart& part, std::size_t number) {
    StreamReading stream = stream_of(part.text, 0, part.offsets, number);
    if (stream.damage) return std::move(stream.damage);
    // A stream's dictionary is read already, and reading it again would
    // pass over its data again.
    const std::optional<PdfObject> object =
        stream.stream ? std::optional<PdfObject>{{static_cast<std::size_t>(stream.stream->dict.data() -
                                                                           part.text.data()),
                                                  stream.stream->dict}}
                      : object_at(part.text, 0, part.offsets, number);
    if (!object) return PdfDamage{part.offsets[number], "object " + std::to_string(number) + " is not at its offset"};
    const std::string_view text = object->text;
    const std::size_t at = object->at;
    append_number(out, part.numbers[number]);
    out += " 0 obj";
    if (auto damage = append_renumbered(out, text, at, part.numbers, part.tags)) return damage;
    if (stream.stream) {
        // Its "stream" and line end, then the data, never read.
        const std::size_t from = at + text.size();
        out.append(part.text, from, stream.stream->data + stream.stream->length - from);
        out += "\nendstream\n";
    }
    out += "endobj\n";
    return std::nullopt;
}

// Appends the one page tree's root: the first part's, its /Kids every
// part's pages and its /Count their number.
std::optional<PdfDamage> append_page_tree(std::string& out, const std::vector<JoinedPart>& parts,
                                          std::size_t pages) {
    const JoinedPart& first = parts.front();
    const std::string_view tree = first.root.text;
    struct Replaced {
        std::size_t from, to;
        bool kids;
    };
    Replaced edits[] = {{first.kids_from, first.kids_to, true}, {first.count_from, first.count_to, false}};
    if (edits[1].from < edits[0].from) std::swap(edits[0], edits[1]);
    out += "3 0 obj";
    std::size_t copied = 0;
    for (const Replaced& edit : edits) {
        const std::string_view kept = tree.substr(copied, edit.from - copied);
        if (auto damage = append_renumbered(out, kept, first.root.at + copied, first.numbers, first.tags))
            return damage;
        if (edit.kids) {
            out += "[\n";
            for (const JoinedPart& part : parts)
                for (const std::size_t page : part.pages) {
                    append_number(out, part.numbers[page]);
                    out += " 0 R\n";
                }
            out += "]";
        } else {
            append_number(out, pages);
        }
        copied = edit.to;
    }
    if (auto damage = append_renumbered(out, tree.substr(copied), first.root.at + copied, first.numbers, first.tags))
        return damage;
    out += "endobj\n";
    return std::nullopt;
}

// Where the line at `at` ends, past its line end.
std::size_t past_line(std::string_view text, std::size_t at) {
    at = text.find_first_of("\r\n", at);
    if (at == std::string_view::npos) return text.size();
    return at + (text.compare(at, 2, "\r\n") == 0 ? 2 : 1);
}

void append_offset_entry(std::string& out, std::size_t offset) {
    char entry[] = "0000000000 00000 n \n";
    for (std::size_t i = 10; i-- > 0 && offset > 0; offset /= 10) entry[i] = static_cast<char>('0' + offset % 10);
    out.append(entry, 20);
}

}  // namespace

JoinedPdf join_pdf_parts(const std::vector<std::string>& parts) {
    const auto failed = [](std::size_t index, PdfDamage damage) {
        damage.what = "part " + std::to_string(index) + ": " + damage.what;
        return JoinedPdf{{}, std::move(damage)};
    };
    if (parts.empty()) return {{}, PdfDamage{0, "no parts to join"}};
    std::vector<JoinedPart> read;
    read.reserve(parts.size());
    std::size_t next = PAGE_TREE + 1, pages = 0, size = 0;
    std::vector<SubsetTags> tags = joined_tags(parts);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        PartReading part = read_part(parts[i], next);
        if (!part.part) return failed(i, std::move(*part.damage));
        part.part->tags = std::move(tags[i]);
        pages += part.part->pages.size();
        size += parts[i].size();
        read.push_back(std::move(*part.part));
    }
    const std::string_view first = parts.front();
    if (!first.starts_with("%PDF-")) return failed(0, {0, "no %PDF- header"});
    // The header line and the comment of binary bytes after it.
    std::size_t header = past_line(first, 0);
    if (header < first.size() && first[header] == '%') header = past_line(first, header);

    JoinedPdf joined;
    std::string& out = joined.bytes;
    // Renumbered references may take a digit more than they had.
    out.reserve(size + size / 16 + 1024);
    out.append(first, 0, header);
    std::vector<std::size_t> offsets(next, 0);
    for (const std::size_t n : {INFO, CATALOG}) {
        offsets[n] = out.size();
        if (auto damage = append_object(out, read.front(), n)) return failed(0, std::move(*damage));
    }
    offsets[PAGE_TREE] = out.size();
    if (auto damage = append_page_tree(out, read, pages)) return failed(0, std::move(*damage));
    for (std::size_t i = 0; i < read.size(); ++i)
        for (std::size_t n = PAGE_TREE + 1; n < read[i].numbers.size(); ++n) {
            if (read[i].numbers[n] == UNNUMBERED) continue;
            offsets[read[i].numbers[n]] = out.size();
            if (auto damage = append_object(out, read[i], n)) return failed(i, std::move(*damage));
        }
    // One part is read through as any, so that its damage is told too, and
    // comes back as it came.
    if (parts.size() == 1) return {parts.front(), std::nullopt};

    const std::size_t table = out.size();
    if (table >= 10'000'000'000) return {{}, PdfDamage{0, "a joined file too long for a table's ten digits"}};
    out += "xref\n0 ";
    append_number(out, next);
    out += "\n0000000000 65535 f \n";
    for (std::size_t n = INFO; n < next; ++n) append_offset_entry(out, offsets[n]);
    out += "trailer\n<<\n/Size ";
    append_number(out, next);
    out += "\n/Info 1 0 R\n/Root 2 0 R\n>>\nstartxref\n";
    append_number(out, table);
    out += "\n%%EOF\n";
    return joined;
}

}  // namespace kelvara::reports::pdf::file
