// The table's state: which file, and what was read from it. The rows and
// the index are built once under the lock and only read afterwards; callers
// hold them through shared pointers, so dropping them (a new file) never
// pulls them from under a caller.
#include "core/steel_shapes/shape_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>

#include "core/base/errors.h"
#include "core/base/lookup.h"
#include "core/base/os_error.h"
#include "core/steel_shapes/csv_rows.h"

namespace kelvara::core::steel_shapes {

namespace {

struct TableState {
    std::mutex lock;
    std::string configured;  // empty: beside the program
    std::shared_ptr<const Rows> rows;
    std::shared_ptr<const NameIndex> db;
};

TableState& state() {
    static TableState s;
    return s;
}

std::string own_program_file() {
    std::string buf(4096, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) raise_os_error(errno, std::string("/proc/self/exe"));
        if (static_cast<std::size_t>(n) < buf.size()) return buf.substr(0, static_cast<std::size_t>(n));
        buf.resize(buf.size() * 2);
    }
}

std::string read_bytes(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) raise_os_error(errno, path);
    std::string out;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            const int err = errno;
            if (err == EINTR) continue;
            ::close(fd);
            raise_os_error(err, path);
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

// Each record after the first line as a map from the first line's names; a
// name that occurs twice keeps its first place and its last cell.
std::shared_ptr<const Rows> parse_rows(const std::string& bytes) {
    check_utf8(bytes);
    const auto records = read_csv(bytes);
    auto rows = std::make_shared<Rows>();
    if (records.empty()) return rows;
    const auto& names = records.front();
    rows->reserve(records.size() - 1);
    for (std::size_t r = 1; r < records.size(); ++r) {
        const auto& cells = records[r];
        Row row;
        for (std::size_t i = 0; i < names.size() && i < cells.size(); ++i) {
            auto it = row.cells.begin();
            while (it != row.cells.end() && it->first != names[i]) ++it;
            if (it != row.cells.end()) it->second = cells[i];
            else row.cells.emplace_back(names[i], cells[i]);
        }
        rows->push_back(std::move(row));
    }
    return rows;
}

std::string table_file_locked(const TableState& s) {
    return s.configured.empty() ? table_file_beside(own_program_file()) : s.configured;
}

// Reads the rows when none are kept; a failure keeps nothing.
const std::shared_ptr<const Rows>& rows_locked(TableState& s) {
    if (!s.rows) s.rows = parse_rows(read_bytes(table_file_locked(s)));
    return s.rows;
}

}  // namespace

const std::string* Row::find(std::string_view column) const {
    for (const auto& [name, cell] : cells)
        if (name == column) return &cell;
    return nullptr;
}

std::string shape_name(const Row& row) {
    if (const std::string* edi = row.find("edi"); edi && !edi->empty()) return *edi;
    if (const std::string* label = row.find("label")) return *label;
    throw KeyError("'label'");
}

NameIndex::NameIndex(std::shared_ptr<const Rows> rows) : rows_(std::move(rows)) {
    for (const Row& row : *rows_) {
        by_name_[shape_name(row)] = &row;
        const std::string* label = row.find("label");
        if (!label) throw KeyError("'label'");
        by_name_.emplace(*label, &row);  // a label never replaces an entry
    }
}

const Row* NameIndex::find(std::string_view name) const {
    return value_or_null(by_name_, std::string(name));
}

std::shared_ptr<const Rows> detail::shape_rows() {
    TableState& s = state();
    std::lock_guard lk(s.lock);
    return rows_locked(s);
}

std::shared_ptr<const NameIndex> detail::name_index() {
    TableState& s = state();
    std::lock_guard lk(s.lock);
    if (!s.db) s.db = std::make_shared<const NameIndex>(rows_locked(s));
    return s.db;
}

std::string table_file_beside(std::string_view program_file) {
    const std::filesystem::path folder = std::filesystem::path(program_file).parent_path();
    return (folder.parent_path() / "resources" / "aisc_shapes.csv").string();
}

std::string table_file() {
    TableState& s = state();
    std::lock_guard lk(s.lock);
    return table_file_locked(s);
}

void set_table_file(std::string path) {
    TableState& s = state();
    std::lock_guard lk(s.lock);
    s.configured = std::move(path);
    s.rows.reset();
    s.db.reset();
}

}  // namespace kelvara::core::steel_shapes
