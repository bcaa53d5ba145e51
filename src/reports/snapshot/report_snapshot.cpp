#include "reports/snapshot/report_snapshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <optional>

#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/base/os_error.h"
#include "core/base/value.h"
#include "reports/snapshot/report_snapshot_detail.h"

namespace kelvara::reports {

namespace {

using core::List;
using core::Map;
using core::Value;

constexpr const char* UNKNOWN_VALUE = "The report snapshot holds an unknown value.";

// --- The general value of a report ------------------------------------------

Value tagged(const char* tag, Value v) {
    Map m;
    m.set(tag, std::move(v));
    return Value(std::move(m));
}

Value encode_cell(const Cell& cell) {
    struct Visit {
        Value operator()(std::monostate) const { return Value(); }
        Value operator()(const Num& n) const { return tagged("$n", List{Value(n.raw), Value(n.text)}); }
        Value operator()(const std::string& s) const { return Value(s); }
        Value operator()(std::int64_t i) const { return Value(static_cast<long long>(i)); }
        Value operator()(double d) const { return Value(d); }
    };
    return std::visit(Visit{}, cell);
}

List encode_texts(const std::vector<std::string>& texts) { return List(texts.begin(), texts.end()); }

Value encode_block(const Block& block) {
    struct Visit {
        List operator()(const Paragraph& p) const { return {Value("p"), Value(p.text)}; }
        List operator()(const Heading& h) const { return {Value("h"), Value(h.text)}; }
        List operator()(const Table& t) const {
            List rows;
            rows.reserve(t.rows.size());
            for (const Row& row : t.rows) {
                List cells;
                cells.reserve(row.size());
                for (const Cell& c : row) cells.push_back(encode_cell(c));
                rows.emplace_back(std::move(cells));
            }
            return {Value("table"), Value(t.title), Value(encode_texts(t.headers)), Value(std::move(rows))};
        }
        List operator()(const Image& i) const {
            return {Value("image"), Value(i.caption), tagged("$b", Value(detail::base64(i.png)))};
        }
    };
    return tagged("$t", Value(std::visit(Visit{}, block)));
}

List encode_report(const Report& report) {
    List sections;
    sections.reserve(report.size());
    for (const Section& s : report) {
        List blocks;
        blocks.reserve(s.blocks.size());
        for (const Block& b : s.blocks) blocks.push_back(encode_block(b));
        sections.push_back(tagged("$t", List{Value(s.key), Value(s.title), Value(std::move(blocks))}));
    }
    return sections;
}

// --- Reading ----------------------------------------------------------------

// The one tag that decides what a JSON object stands for, in the order the
// tags are looked for; other keys of the object are ignored.
const char* tag_of(const Map& m) {
    for (const char* tag : {"$n", "$b", "$t", "$d"})
        if (m.contains(tag)) return tag;
    return nullptr;
}

bool is_pair(const Value& v) { return v.is_list() && v.as_list().size() == 2; }

// The checks of the tagged forms themselves, over the whole report before
// any of it is used, so that a fault of the format is reported as such
// wherever it lies.
void check_tags(const Value& v) {
    if (v.is_list()) {
        for (const Value& item : v.as_list()) check_tags(item);
        return;
    }
    if (!v.is_map()) return;
    const Map& m = v.as_map();
    const char* tag = tag_of(m);
    if (tag == nullptr) throw core::ValueError(UNKNOWN_VALUE);
    const Value& inner = m.at(tag);
    const std::string_view t = tag;
    if (t == "$n") {
        if (!is_pair(inner) || !inner[0].is_number() || !inner[1].is_text())
            throw core::ValueError("The report snapshot holds a number cell that is not a pair of a number and a text.");
    } else if (t == "$b") {
        if (!inner.is_text() || !detail::base64_decode(inner.as_text()))
            throw core::ValueError("The report snapshot holds bytes that are not valid Base64 text.");
    } else if (t == "$t") {
        if (!inner.is_list()) throw core::ValueError("The report snapshot holds a tuple that is not a list of items.");
        check_tags(inner);
    } else {
        if (!inner.is_list()) throw core::ValueError("The report snapshot holds a map that is not a list of entries.");
        for (const Value& entry : inner.as_list()) {
            if (!is_pair(entry))
                throw core::ValueError("The report snapshot holds a map entry that is not a pair of a key and a value.");
            check_tags(entry);
        }
    }
}

// What a value read from the snapshot is, in the words of the messages.
std::string kind_words(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::None: return "null";
        case Value::Kind::Bool: return "a truth value";
        case Value::Kind::Int: return "a whole number";
        case Value::Kind::BigInt: return "a whole number beyond 64 bits";
        case Value::Kind::Real: return "a real number";
        case Value::Kind::Text: return "a text";
        case Value::Kind::List: return "a list";
        case Value::Kind::Map: break;
    }
    const std::string_view tag = tag_of(v.as_map());
    if (tag == "$n") return "a number cell";
    if (tag == "$b") return "bytes";
    if (tag == "$d") return "a map";
    const std::size_t n = v.as_map().at("$t").as_list().size();
    return "a tuple of " + std::to_string(n) + (n == 1 ? " item" : " items");
}

// Turns the checked JSON value into the typed report, refusing a shape the
// model cannot hold with the place it was found.
class Reader {
public:
    Report report(const Value& v) {
        const List& sections = list(v, "the report as a list of sections");
        Report out;
        out.reserve(sections.size());
        for (std::size_t i = 0; i < sections.size(); ++i) {
            place_ = "section " + std::to_string(i + 1);
            const List& items = tuple(sections[i], 3, "a section (key, title, blocks)");
            Section s;
            s.key = text(items[0], "a section key");
            s.title = text(items[1], "a section title");
            const List& blocks = list(items[2], "the list of a section's blocks");
            s.blocks.reserve(blocks.size());
            for (std::size_t b = 0; b < blocks.size(); ++b) {
                place_ = "section " + std::to_string(i + 1) + ", block " + std::to_string(b + 1);
                s.blocks.push_back(block(blocks[b]));
            }
            out.push_back(std::move(s));
        }
        return out;
    }

private:
    [[noreturn]] void refuse(const Value& found, std::string_view expected) const {
        std::string where = place_.empty() ? "" : " (" + place_ + ")";
        throw core::ValueError("The report snapshot holds " + kind_words(found) + " where " + std::string(expected) +
                               " belongs" + where + ".");
    }

    const List& list(const Value& v, std::string_view expected) const {
        if (!v.is_list()) refuse(v, expected);
        return v.as_list();
    }

    const List& tuple(const Value& v, std::size_t size, std::string_view expected) const {
        const Value* items = v.is_map() ? v.as_map().get("$t") : nullptr;
        if (items == nullptr || tag_of(v.as_map()) != std::string_view("$t") || items->as_list().size() != size)
            refuse(v, expected);
        return items->as_list();
    }

    std::string text(const Value& v, std::string_view expected) const {
        if (!v.is_text()) refuse(v, expected);
        return v.as_text();
    }

    Block block(const Value& v) {
        const Value* inner = v.is_map() ? v.as_map().get("$t") : nullptr;
        if (inner == nullptr || tag_of(v.as_map()) != std::string_view("$t") || inner->as_list().empty())
            refuse(v, "a block");
        const std::string kind = text(inner->as_list()[0], "a block's kind");
        if (kind == "p") return Paragraph{text(tuple(v, 2, "a paragraph (\"p\", text)")[1], "a paragraph's text")};
        if (kind == "h") return Heading{text(tuple(v, 2, "a heading (\"h\", text)")[1], "a heading's text")};
        if (kind == "table") {
            const List& items = tuple(v, 4, "a table (\"table\", title, headers, rows)");
            Table t;
            t.title = text(items[1], "a table title");
            for (const Value& h : list(items[2], "the list of a table's headers"))
                t.headers.push_back(text(h, "a table header"));
            const List& rows = list(items[3], "the list of a table's rows");
            t.rows.reserve(rows.size());
            const std::string block_place = place_;
            for (std::size_t r = 0; r < rows.size(); ++r) {
                place_ = block_place + ", row " + std::to_string(r + 1);
                const List& cells = list(rows[r], "a table row as a list of cells");
                Row row;
                row.reserve(cells.size());
                for (std::size_t c = 0; c < cells.size(); ++c) {
                    place_ = block_place + ", row " + std::to_string(r + 1) + ", cell " + std::to_string(c + 1);
                    row.push_back(cell(cells[c]));
                }
                t.rows.push_back(std::move(row));
            }
            return t;
        }
        if (kind == "image") {
            const List& items = tuple(v, 3, "an image (\"image\", caption, bytes)");
            Image image;
            image.caption = text(items[1], "an image caption");
            const Value* data = items[2].is_map() ? items[2].as_map().get("$b") : nullptr;
            if (data == nullptr || tag_of(items[2].as_map()) != std::string_view("$b"))
                refuse(items[2], "an image's bytes");
            image.png = *detail::base64_decode(data->as_text());
            return image;
        }
        throw core::ValueError("The report snapshot holds a block of the unknown kind " + core::repr_text(kind) +
                               " (" + place_ + ").");
    }

    Cell cell(const Value& v) const {
        switch (v.kind()) {
            case Value::Kind::None: return std::monostate{};
            case Value::Kind::Int: return std::int64_t{v.as_int()};
            case Value::Kind::Real: return v.as_real();
            case Value::Kind::Text: return v.as_text();
            case Value::Kind::Map:
                if (tag_of(v.as_map()) == std::string_view("$n")) {
                    const Value& pair = v.as_map().at("$n");
                    return Num{pair[0].to_double(), pair[1].as_text()};
                }
                break;
            default: break;
        }
        refuse(v, "a table cell");
    }

    std::string place_;
};

// Absent, null, false, zero and empty values give no title; anything else
// its plain text form.
std::string title_of(const Value* v) {
    if (v == nullptr) return "";
    switch (v->kind()) {
        case Value::Kind::None: return "";
        case Value::Kind::Bool:
            if (!v->as_bool()) return "";
            break;
        case Value::Kind::Int:
            if (v->as_int() == 0) return "";
            break;
        case Value::Kind::Real:
            if (v->as_real() == 0.0) return "";
            break;
        case Value::Kind::Text:
        case Value::Kind::List:
            if (v->is_text() ? v->as_text().empty() : v->as_list().empty()) return "";
            break;
        case Value::Kind::Map:
            if (v->as_map().empty()) return "";
            break;
        case Value::Kind::BigInt: break;
    }
    return core::str(*v);
}

}  // namespace

namespace detail {

Value snapshot_value(const Report& report, const std::string& title) {
    Map top;
    top.set("report", Value(encode_report(report)));
    top.set("title", Value(title));
    return Value(std::move(top));
}

std::pair<Report, std::string> read_general_snapshot(std::string_view text) {
    const Value top = core::from_json(text);
    if (!top.is_map()) throw core::ValueError("The report snapshot is not a JSON object.");
    const Value* report = top.as_map().get("report");
    if (report == nullptr) throw core::KeyError("'report'");
    check_tags(*report);
    return {Reader().report(*report), title_of(top.as_map().get("title"))};
}

}  // namespace detail

std::pair<Report, std::string> read_snapshot_text(const std::string& text) {
    // The writer's own form is read in one pass; any other text, and every
    // fault, goes through the general reader and its checks.
    if (auto plain = detail::read_plain_snapshot(text)) return std::move(*plain);
    return detail::read_general_snapshot(text);
}

void write_snapshot(const std::string& path, const Report& report, const std::string& title) {
    // The whole text is made before the file is opened, so a fault of the
    // report leaves no file behind.
    const std::string text = snapshot_text(report, title);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) core::raise_os_error(errno, path);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            core::raise_os_error(err, path);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) core::raise_os_error(errno, path);
}

std::pair<Report, std::string> read_snapshot(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) core::raise_os_error(errno, path);
    std::string text;
    std::array<char, 65536> buf;
    for (;;) {
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            core::raise_os_error(err, path);
        }
        if (n == 0) break;
        text.append(buf.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    return read_snapshot_text(text);
}

}  // namespace kelvara::reports
