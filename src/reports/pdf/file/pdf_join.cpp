#include "reports/pdf/file/pdf_join.h"
#include "reports/pdf/file/pdf_subset_tags.h"

#include <algorithm>
#include <cctype>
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

// Walks `text`, which begins at the part's offset `at`, for each subset
// font's name (`on_name` gets the place of its "/") and each reference
// (`on_reference` gets the place of its number, where the number's digits
// end and the reference, and may stop the walk with damage). Strings and
// comments are passed over: what reads as a reference there is none (the
// engine writes a title in UTF-16, whose NULs are white space).
template <typename OnName, typename OnReference>
std::optional<PdfDamage> walk(std::string_view text, std::size_t at, OnName on_name, OnReference on_reference) {
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '/' && is_subset_name(text, i)) {
            on_name(i);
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
            if (ref->generation != 0)
                return PdfDamage{at + i, "a reference to object " + std::to_string(ref->number) + " of generation " +
                                             std::to_string(ref->generation) + ", which the engine never writes"};
            if (auto damage = on_reference(i, end, *ref)) return damage;
            i = ref->end;
        } else {
            ++i;
        }
    }
    return std::nullopt;
}

PdfDamage not_held(std::size_t at, std::size_t number) {
    return {at, "a reference to object " + std::to_string(number) + ", which the part does not hold"};
}

// Appends `text`, which begins at the part's offset `at`, each reference in
// it renumbered by `numbers` (the joined file's number by the part's own)
// and each subset font's name given its tag by `tags`.
std::optional<PdfDamage> append_renumbered(std::string& out, std::string_view text, std::size_t at,
                                           const std::vector<std::size_t>& numbers, const SubsetTags& tags) {
    std::size_t copied = 0;
    const auto on_name = [&](std::size_t i) {
        const auto tag = tags.find(text.substr(i + 1, SUBSET_TAG));
        if (tag == tags.end() || tag->second == tag->first) return;
        out.append(text, copied, i + 1 - copied);
        out += tag->second;
        copied = i + 1 + SUBSET_TAG;
    };
    const auto on_reference = [&](std::size_t i, std::size_t end, const Reference& ref) -> std::optional<PdfDamage> {
        if (ref.number >= numbers.size() || numbers[ref.number] == UNNUMBERED) return not_held(at + i, ref.number);
        out.append(text, copied, i - copied);
        append_number(out, numbers[ref.number]);
        copied = end;
        return std::nullopt;
    };
    if (auto damage = walk(text, at, on_name, on_reference)) return damage;
    out.append(text, copied);
    return std::nullopt;
}

// What a part's pages inherit from the nodes of their tree: a node that
// holds one of them would give the pages of other parts, which the joined
// tree puts beside its pages, what it gave them.
constexpr std::string_view INHERITED[] = {"/Resources", "/MediaBox", "/CropBox", "/Rotate"};
// How deep a page tree may be; a deeper one is taken for damage.
constexpr std::size_t TREE_DEPTH = 64;

// A part as read: its objects' offsets and the joined file's number of
// each, its Catalog, Info and page tree, and its pages in order.
struct JoinedPart {
    std::string_view text;
    SubsetTags tags;
    std::vector<std::size_t> offsets;
    std::vector<std::size_t> numbers;  // the joined file's, by the part's own
    std::vector<char> copied;          // whether it is written, by the part's number
    std::vector<char> node;            // whether it is a node of the page tree
    std::vector<std::size_t> pages;    // in the tree's order, the part's numbers
    std::size_t catalog = UNNUMBERED, info = UNNUMBERED, root = UNNUMBERED;
    PdfObject root_object;
    std::size_t kids_from = 0, kids_to = 0, count_from = 0, count_to = 0;
};
struct PartReading {
    std::optional<JoinedPart> part;
    std::optional<PdfDamage> damage;
};

// The dictionary of object `number` (a stream's, its data not read), or
// the damage that keeps it from being read.
struct ObjectReading {
    std::optional<PdfObject> object;
    std::optional<PdfDamage> damage;
    std::optional<PdfStream> stream;
};
ObjectReading read_object(const JoinedPart& part, std::size_t number) {
    StreamReading stream = stream_of(part.text, 0, part.offsets, number);
    if (stream.damage) return {std::nullopt, std::move(stream.damage), std::nullopt};
    // A stream's dictionary is read already, and reading it again would
    // pass over its data again.
    const std::optional<PdfObject> object =
        stream.stream ? std::optional<PdfObject>{{static_cast<std::size_t>(stream.stream->dict.data() -
                                                                           part.text.data()),
                                                  stream.stream->dict}}
                      : object_at(part.text, 0, part.offsets, number);
    if (!object)
        return {std::nullopt,
                PdfDamage{part.offsets[number], "object " + std::to_string(number) + " is not at its offset"},
                std::nullopt};
    return {object, std::nullopt, stream.stream};
}

bool holds(const JoinedPart& part, std::size_t number) {
    return number < part.offsets.size() && part.offsets[number] != UNNUMBERED;
}

// Whether the dictionary's /Type is `type`, a name that ends there.
bool typed_as(std::string_view dict, std::string_view type) {
    const std::size_t at = value_of(dict, "/Type");
    return at != NOT_FOUND && dict.compare(at, type.size(), type) == 0 &&
           (at + type.size() == dict.size() || !std::isalnum(static_cast<unsigned char>(dict[at + type.size()])));
}

// The object that the value of `key` in `dict` refers to.
std::optional<std::size_t> named_object(std::string_view dict, std::string_view key) {
    const std::size_t at = value_of(dict, key);
    const auto ref = at == NOT_FOUND ? std::nullopt : reference_at(dict, at);
    if (!ref) return std::nullopt;
    return ref->first;
}

// Reads the page tree node `number` and the nodes below it, its pages
// added to the part's in order.
std::optional<PdfDamage> read_node(JoinedPart& part, std::size_t number, std::size_t depth) {
    const std::optional<PdfObject> node = object_at(part.text, 0, part.offsets, number);
    const char* const which = depth == 0 ? "a page tree root" : "a page tree node";
    const auto bad = [&](std::size_t at, const std::string& what) {
        return PdfDamage{at, std::string(which) + " " + what};
    };
    if (depth > TREE_DEPTH) return PdfDamage{node ? node->at : 0, "a page tree deeper than its pages can be"};
    if (part.node[number]) return bad(node->at, "reached twice in the tree");
    part.node[number] = 1;
    const std::string_view tree = node->text;
    for (const std::string_view key : INHERITED)
        if (value_of(tree, key) != NOT_FOUND)
            return bad(node->at, "with " + std::string(key) + ", which its pages would no longer inherit");
    const std::size_t kids_from = value_of(tree, "/Kids");
    if (kids_from == NOT_FOUND || tree[kids_from] != '[') return bad(node->at, "without its /Kids");
    const std::size_t pages_before = part.pages.size();
    std::size_t k = spaces_end(tree, kids_from + 1);
    for (; k >= tree.size() || tree[k] != ']'; k = spaces_end(tree, k)) {
        const auto kid = reference_at(tree, k);
        if (!kid) return bad(node->at + k, "whose /Kids is not a list of its pages");
        const std::optional<PdfObject> object =
            holds(part, kid->first) ? object_at(part.text, 0, part.offsets, kid->first) : std::nullopt;
        if (!object || (!typed_as(object->text, "/Page") && !typed_as(object->text, "/Pages")))
            return bad(node->at, "whose kid " + std::to_string(kid->first) + " is no page of the part");
        if (typed_as(object->text, "/Page")) {
            part.pages.push_back(kid->first);
        } else if (auto damage = read_node(part, kid->first, depth + 1)) {
            return damage;
        }
        k = kid->second;
    }
    const std::size_t count_from = value_of(tree, "/Count");
    const auto count = count_from == NOT_FOUND ? std::nullopt : integer_at(tree, count_from);
    if (!count || count->first != part.pages.size() - pages_before)
        return bad(node->at, "whose /Count is not the number of its pages");
    if (depth == 0) {
        part.root_object = *node;
        part.kids_from = kids_from;
        part.kids_to = k + 1;
        part.count_from = count_from;
        part.count_to = count->second;
    }
    return std::nullopt;
}

// Reads a part: its trailer's Catalog and Info, its page tree, and which
// of its objects it keeps, those its pages reach and, in the first part,
// those its Catalog and Info reach; of the other parts, the Catalog, the
// Info and the tree's nodes are the joined file's own.
PartReading read_part(std::string_view text, bool first) {
    const auto bad = [](std::size_t at, std::string what) {
        return PartReading{std::nullopt, PdfDamage{at, std::move(what)}};
    };
    XrefReading xref = read_xref(text);
    if (!xref.table) return {std::nullopt, std::move(xref.damage)};
    JoinedPart part{text, {}, std::move(xref.table->offsets)};
    const std::size_t trailer_at = xref.table->sections.front().trailer;
    const std::size_t trailer_end = std::max(trailer_at, xref.table->pointer.key);
    const std::string_view trailer = text.substr(trailer_at, trailer_end - trailer_at);
    const std::optional<std::size_t> root = named_object(trailer, "/Root");
    const std::optional<PdfObject> catalog =
        root && holds(part, *root) ? object_at(text, 0, part.offsets, *root) : std::nullopt;
    if (!catalog || !typed_as(catalog->text, "/Catalog")) return bad(trailer_at, "a trailer whose /Root is no Catalog");
    part.catalog = *root;
    if (const std::optional<std::size_t> info = named_object(trailer, "/Info")) {
        if (!holds(part, *info)) return bad(trailer_at, "a trailer whose /Info the part does not hold");
        part.info = *info;
    }
    // What another part's Catalog holds besides its pages the joined file
    // would lose: each entry begins with a name, as "/Type /Catalog" and
    // "/Pages" do.
    if (!first && std::count(catalog->text.begin(), catalog->text.end(), '/') != 3)
        return bad(catalog->at, "a Catalog with more than its pages, which the joined file would lose");
    const std::optional<std::size_t> tree = named_object(catalog->text, "/Pages");
    const std::optional<PdfObject> tree_object =
        tree && holds(part, *tree) ? object_at(text, 0, part.offsets, *tree) : std::nullopt;
    if (!tree_object || !typed_as(tree_object->text, "/Pages"))
        return bad(catalog->at, "a Catalog whose /Pages is no page tree");
    part.root = *tree;
    part.node.assign(part.offsets.size(), 0);
    if (auto damage = read_node(part, *tree, 0)) return {std::nullopt, std::move(damage)};

    // The objects kept, from the pages (and the first part's Catalog, Info
    // and tree root) on, through every reference; the nodes are not
    // followed, as the joined tree is made anew.
    part.copied.assign(part.offsets.size(), 0);
    std::vector<std::size_t> todo(part.pages.rbegin(), part.pages.rend());
    if (first) {
        todo.push_back(part.root);
        if (part.info != UNNUMBERED) todo.push_back(part.info);
        todo.push_back(part.catalog);
    }
    while (!todo.empty()) {
        const std::size_t n = todo.back();
        todo.pop_back();
        if (part.copied[n]) continue;
        part.copied[n] = 1;
        const ObjectReading object = read_object(part, n);
        if (!object.object) return {std::nullopt, object.damage};
        const auto on_reference = [&](std::size_t i, std::size_t, const Reference& ref) -> std::optional<PdfDamage> {
            if (!holds(part, ref.number)) return not_held(object.object->at + i, ref.number);
            const bool own = first || (ref.number != part.catalog && ref.number != part.info);
            if (own && !part.node[ref.number] && !part.copied[ref.number]) todo.push_back(ref.number);
            return std::nullopt;
        };
        if (auto damage = walk(object.object->text, object.object->at, [](std::size_t) {}, on_reference))
            return {std::nullopt, std::move(damage)};
    }
    return {std::move(part), std::nullopt};
}

// Appends the part's object `number` under its joined number.
std::optional<PdfDamage> append_object(std::string& out, const JoinedPart& part, std::size_t number) {
    const ObjectReading read = read_object(part, number);
    if (!read.object) return read.damage;
    const std::string_view text = read.object->text;
    const std::size_t at = read.object->at;
    append_number(out, part.numbers[number]);
    out += " 0 obj";
    if (auto damage = append_renumbered(out, text, at, part.numbers, part.tags)) return damage;
    if (read.stream) {
        // Its "stream" and line end, then the data, never read.
        const std::size_t from = at + text.size();
        out.append(part.text, from, read.stream->data + read.stream->length - from);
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
    const std::string_view tree = first.root_object.text;
    struct Replaced {
        std::size_t from, to;
        bool kids;
    };
    Replaced edits[] = {{first.kids_from, first.kids_to, true}, {first.count_from, first.count_to, false}};
    if (edits[1].from < edits[0].from) std::swap(edits[0], edits[1]);
    append_number(out, first.numbers[first.root]);
    out += " 0 obj";
    std::size_t copied = 0;
    for (const Replaced& edit : edits) {
        const std::string_view kept = tree.substr(copied, edit.from - copied);
        if (auto damage = append_renumbered(out, kept, first.root_object.at + copied, first.numbers, first.tags))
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
    if (auto damage =
            append_renumbered(out, tree.substr(copied), first.root_object.at + copied, first.numbers, first.tags))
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
    std::size_t pages = 0, size = 0;
    std::vector<SubsetTags> tags = joined_tags(parts);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        PartReading part = read_part(parts[i], i == 0);
        if (!part.part) return failed(i, std::move(*part.damage));
        part.part->tags = std::move(tags[i]);
        pages += part.part->pages.size();
        size += parts[i].size();
        read.push_back(std::move(*part.part));
    }
    // The first part's objects in their order, then each other part's: the
    // engine's first part keeps its numbers. Every node of a part's tree is
    // the joined root, and another part's Catalog and Info the first's.
    std::size_t next = 1;
    const JoinedPart& front = read.front();
    for (JoinedPart& part : read) {
        part.numbers.assign(part.offsets.size(), UNNUMBERED);
        for (std::size_t n = 0; n < part.offsets.size(); ++n)
            if (part.copied[n] && !part.node[n]) part.numbers[n] = next++;
            else if (&part == &front && n == part.root) part.numbers[n] = next++;
    }
    for (JoinedPart& part : read) {
        for (std::size_t n = 0; n < part.offsets.size(); ++n)
            if (part.node[n]) part.numbers[n] = front.numbers[front.root];
        if (&part == &front) continue;
        part.numbers[part.catalog] = front.numbers[front.catalog];
        if (part.info != UNNUMBERED && front.info != UNNUMBERED) part.numbers[part.info] = front.numbers[front.info];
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
    for (std::size_t i = 0; i < read.size(); ++i)
        for (std::size_t n = 0; n < read[i].offsets.size(); ++n) {
            if (read[i].numbers[n] == UNNUMBERED || read[i].node[n]) {
                if (i > 0 || n != read[i].root) continue;
                offsets[read[i].numbers[n]] = out.size();
                if (auto damage = append_page_tree(out, read, pages)) return failed(0, std::move(*damage));
                continue;
            }
            if (i > 0 && (n == read[i].catalog || n == read[i].info)) continue;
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
    for (std::size_t n = 1; n < next; ++n) append_offset_entry(out, offsets[n]);
    out += "trailer\n<<\n/Size ";
    append_number(out, next);
    if (front.info != UNNUMBERED) {
        out += "\n/Info ";
        append_number(out, front.numbers[front.info]);
        out += " 0 R";
    }
    out += "\n/Root ";
    append_number(out, front.numbers[front.catalog]);
    out += " 0 R\n>>\nstartxref\n";
    append_number(out, table);
    out += "\n%%EOF\n";
    return joined;
}

}  // namespace kelvara::reports::pdf::file
