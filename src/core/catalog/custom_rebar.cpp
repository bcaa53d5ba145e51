// The user's custom rebar catalogue file.
#include "core/catalog/custom_rebar.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <utility>

#include "config/paths.h"
#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/json.h"
#include "core/base/log.h"
#include "core/base/numtext.h"
#include "core/base/utf8.h"
#include "core/file_safety/file_safety.h"
#include "core/file_safety/path_guard.h"
#include "core/file_safety/private_files.h"
#include "core/file_safety/read_whole.h"

namespace kelvara::core::catalog {


namespace {

// The outcome of reading the file once.
struct ReadResult {
    List rows;
    std::optional<std::string> failure;  // the sentence naming the file and the reason, when damaged
    CustomBarCatalog catalog;
};

// Process-wide: the failure message of the last read. Nothing else is kept
// between reads, so every look-up sees the file as it is on disk now.
struct State {
    std::mutex mutex;
    std::optional<std::string> custom_rebar_error;
};

// Never destroyed, so that a thread still reading at exit finds it alive.
State& state() {
    static State& s = *new State;
    return s;
}

// A member as a real: absent or falsy 0.0, true 1.0, numbers as they are,
// texts read as decimal numbers; nullopt when it does not convert.
std::optional<double> member_real(const Map& row, std::string_view key) {
    return blank_zero_number(row, key, TooLarge::unreadable);
}

// The largest outer diameter (in) or bar area (in²) a row may give: far
// beyond any bar, and far enough below the largest double that the value
// stays finite in millimetres and square millimetres, in which a project in
// SI units takes it over, so that such a project can always be saved.
constexpr double LARGEST_SIZE = 1e300;

// The members of a row that a section's bar is made of, in row order.
constexpr std::string_view SIZE_MEMBERS[] = {"od_in", "id_in", "area_in2"};

// Whether the catalogue can take the member as a size: absent, null or an
// empty text (no size, read as 0), or a number or numeric text from 0 to
// LARGEST_SIZE. A truth value, a list or a map would be read as some size
// the file does not give; a negative, infinite or NaN size, or one too large
// to convert, would make results or the project's file meaningless.
bool usable_size(const Value* v) {
    if (v == nullptr || v->is_none()) return true;
    if (v->is_bool() || !(v->is_number() || v->is_text())) return false;
    if (v->is_text() && v->as_text().empty()) return true;
    const std::optional<double> x = number_of(*v, TooLarge::unreadable);
    return x && *x >= 0.0 && *x <= LARGEST_SIZE;
}

// A value's literal form, cut to a length a message can show.
std::string shown_value(const Value& v) {
    constexpr std::size_t kShown = 40;
    const std::string text = repr(v);
    if (text.size() <= kShown) return text;
    return text.substr(0, utf8_cut(text, kShown - 3)) + "\u2026";
}

// Whether reading keeps the element as a row: an object with a usable name.
bool is_row(const Value& v) {
    if (!v.is_map()) return false;
    const Value* name = v.as_map().get("name");
    return name != nullptr && truthy(*name);
}

// The least outer or inner diameter (in) other than 0 a row may give: about
// a thousandth of a millimetre, the least small length any value of a pile
// may have. A smaller one (5e-324) is a slip, and squared it is no area.
constexpr double SMALLEST_DIAMETER = 4e-5;

// pi / 4: the area of a circle per its diameter squared.
constexpr double BAR_CIRCLE = 0.78539816339744830962;
// How far a listed area may pass its circle's for the rounding of bar
// tables: a share of it, and half the last place of areas listed to two
// decimals.
constexpr double AREA_ROUNDING = 0.05;
constexpr double AREA_ROUNDING_IN2 = 0.005;

// Why the row's diameters make no bar: one below the least, an inner
// diameter not below the outer; nothing when they do. (A row without an
// area is listed and left out of the name map, where a section naming it
// is told the bar is not found.)
std::optional<std::string> bar_fault(const Map& m) {
    const double od = member_real(m, "od_in").value_or(0.0);
    const double id = member_real(m, "id_in").value_or(0.0);
    for (const auto& [key, d] : {std::pair<const char*, double>{"od_in", od}, {"id_in", id}})
        if (d != 0.0 && d < SMALLEST_DIAMETER)
            return std::string(key) + ": " + repr_float(d) + " is below the least diameter of a bar, " +
                   repr_float(SMALLEST_DIAMETER) + " in";
    if (id > 0.0 && !(id < od))
        return "id_in: " + repr_float(id) + " is not below the outer diameter od_in " + repr_float(od);
    // A bar holds no more steel than its circle (its ring, when hollow):
    // 100 in² for a 0.5 in bar is a slip that would multiply the section's
    // capacity. Tabulated areas are rounded (a #4 bar of 0.500 in is listed
    // at 0.20 in², its circle holds 0.196), so the bound allows for that.
    const double area = member_real(m, "area_in2").value_or(0.0);
    if (od > 0.0) {
        const double ring = BAR_CIRCLE * (od * od - id * id);
        const double most = ring * (1.0 + AREA_ROUNDING) + AREA_ROUNDING_IN2;
        if (area > most)
            return "area_in2: " + repr_float(area) + " is more than a bar of outer diameter " + repr_float(od) +
                   (id > 0.0 ? " and inner diameter " + repr_float(id) : std::string()) + " in holds: its " +
                   (id > 0.0 ? "ring" : "circle") + " holds " + format_float(ring, ".4g") +
                   " in\u00b2, and a listed area may be at most " + format_float(most, ".4g") + " in\u00b2";
    }
    return std::nullopt;
}

// The first row the catalogue cannot take as a bar, named by the row's
// number among the rows reading keeps, its name, the member and the value:
// a size that is no usable number, or diameters that make no bar (bar_fault).
// Nothing when every row can be taken.
std::optional<std::string> size_fault(const List& rows) {
    std::size_t number = 0;
    for (const Value& row : rows) {
        if (!is_row(row)) continue;
        ++number;
        const Map& m = row.as_map();
        const std::string named = "row " + std::to_string(number) + " (" + shown_value(*m.get("name")) + "), ";
        for (std::string_view key : SIZE_MEMBERS) {
            const Value* v = m.get(key);
            if (usable_size(v)) continue;
            return named + std::string(key) + ": " + shown_value(*v) + " is not a number from 0 to " +
                   repr_float(LARGEST_SIZE);
        }
        if (const std::optional<std::string> fault = bar_fault(m)) return named + *fault;
    }
    return std::nullopt;
}

CustomBarCatalog catalog_of(const List& rows) {
    CustomBarCatalog cat;
    for (const Value& row : rows) {
        const Map& m = row.as_map();
        const Value* name_v = m.get("name");
        const std::string name(strip(name_v ? str(*name_v) : std::string()));
        const std::optional<double> area = member_real(m, "area_in2");
        const std::optional<double> od = member_real(m, "od_in");
        if (!area || !od) continue;
        if (!name.empty() && *area > 0.0) cat.set(name, *area, *od);
    }
    return cat;
}

// Parses the file's bytes; throws with the text of the failure.
List parse_rows(const std::string& bytes) {
    // The file is written without a byte-order mark; one in front means the
    // file came from elsewhere and is refused like any other damage.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
        throw ValueError("Unexpected UTF-8 BOM (decode using utf-8-sig): line 1 column 1 (char 0)");
    // A value given twice is damage: which of the two was meant cannot be told.
    Value doc = from_json(bytes, JsonKeys::Unique);
    if (!doc.is_list()) throw ValueError(std::string("katalog bukan list JSON (got ") + doc.type_name() + ")");
    List rows;
    for (Value& row : doc.as_list())
        if (is_row(row)) rows.push_back(std::move(row));
    // A bar whose size cannot be taken as the file gives it is not taken in
    // some other size: the file is refused, naming the value to repair.
    if (const std::optional<std::string> fault = size_fault(rows)) throw ValueError(*fault);
    return rows;
}

// Reads the catalogue as it is on disk now and records the outcome as the
// last read.
std::atomic<std::uint64_t> catalogue_read_count{0};

ReadResult read_catalogue() {
    catalogue_read_count.fetch_add(1, std::memory_order_relaxed);
    const std::string path = detail::custom_rebar_path();
    State& s = state();
    // Only a file that is not there is an empty catalogue; one that is
    // there but cannot be reached is a failure like any damage.
    // Looked at without following a link: a link at the name is refused
    // below, never taken for a catalogue that is not there.
    struct stat st;
    const int stat_errno = ::lstat(path.c_str(), &st) == 0 ? 0 : errno;
    if (stat_errno == ENOENT || stat_errno == ENOTDIR) {
        std::lock_guard lock(s.mutex);
        s.custom_rebar_error.reset();
        return {};
    }

    ReadResult result;
    try {
        if (stat_errno != 0) raise_os_error(stat_errno, path);
        // The program's own file, wherever the settings put it, which may
        // be a folder others write in: a link, a pipe or a device standing
        // in its place, or another user's file, is damage like any other.
        const std::string bytes = file_safety::read_private_file(path, file_safety::CATALOGUE_FILE);
        result.rows = parse_rows(bytes);
        result.catalog = catalog_of(result.rows);
    } catch (const std::exception& e) {
        result = ReadResult{{}, std::string(e.what()), {}};
    }
    const std::string failure_text = result.failure.value_or("");

    std::lock_guard lock(s.mutex);
    if (result.failure) {
        result.failure = "Custom rebar catalog could not be read (" + path + "): " + *result.failure;
        s.custom_rebar_error = result.failure;
        log::get("kelvara.core.sections")->warn("custom rebar catalog corrupt ({}): {}", path, failure_text);
    } else {
        s.custom_rebar_error.reset();
    }
    return result;
}

// Holds the catalogue's folder and the lock file in it exclusively for its
// lifetime, so that the catalogue is read back, moved and replaced in the
// folder whose lock is held, whatever is put at the folder's name
// meanwhile. An flock belongs to the open file, so two changers in one
// process wait for each other as two processes do, and the lock goes with
// the process should it die mid-change.
class CatalogueLock {
public:
    explicit CatalogueLock(const std::string& catalogue_path)
        : path_(catalogue_path),
          name_(std::filesystem::path(catalogue_path).filename().string()),
          folder_(std::filesystem::path(catalogue_path).parent_path().string()) {
        if (folder_.fd() < 0) raise_os_error(folder_.missing() ? ENOENT : EACCES, folder_.path());
        const std::string name = name_ + CUSTOM_REBAR_LOCK_SUFFIX;
        const std::string path = folder_.file_path(name);
        // Never through a link another user left at its name, nor on his
        // file: either would make or lock a file of his choosing.
        std::string refusal;
        fd_ = file_safety::open_private_file_at(folder_.fd(), name, path, O_RDWR | O_CREAT, &refusal);
        if (fd_ < 0 && !refusal.empty())
            throw CustomRebarUnreadable("The custom rebar catalog was not changed: its lock " + refusal +
                                        ". Nothing was written; remove it, then try again.");
        if (fd_ < 0) raise_os_error(errno, path);
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd_);
            raise_os_error(err, path);
        }
    }
    ~CatalogueLock() { ::close(fd_); }
    CatalogueLock(const CatalogueLock&) = delete;
    CatalogueLock& operator=(const CatalogueLock&) = delete;

    const std::string& path() const { return path_; }
    const std::string& name() const { return name_; }
    int folder() const { return folder_.fd(); }

private:
    std::string path_;
    std::string name_;
    file_safety::HeldFolder folder_;
    int fd_ = -1;
};

std::string catalogue_text(const List& rows) {
    JsonWriteOptions opts;
    opts.indent = 1;
    opts.ensure_ascii = true;
    return to_json(Value(rows), opts);
}

std::optional<std::string> size_error(const List& rows, const std::string& text) {
    const std::size_t size = file_safety::stored_size(text);
    const file_safety::ReadLimit& limit = file_safety::CATALOGUE_FILE;
    if (size <= limit.bytes) return std::nullopt;
    char mb[32];
    std::snprintf(mb, sizeof mb, "%.1f", static_cast<double>(size) / static_cast<double>(file_safety::MEGABYTE));
    return "The custom rebar catalog of " + std::to_string(rows.size()) + " bars would take " + mb +
           " MB, more than the " + std::to_string(limit.bytes / file_safety::MEGABYTE) + " MB that " +
           std::string(limit.kind) + " may hold, and could not be read back. Nothing was saved; remove bars and " +
           "try again.";
}

// The text of the rows, refused before anything is written when reading
// would refuse it.
std::string checked_text(const List& rows) {
    if (const std::optional<std::string> fault = size_fault(rows))
        throw InvalidCustomBar("The custom rebar catalog was not saved: " + *fault +
                               ", and a catalog holding it could not be read back.");
    std::string text = catalogue_text(rows);
    if (std::optional<std::string> refused = size_error(rows, text)) throw CatalogueTooLarge(*refused);
    return text;
}

// The catalogue may lie in a folder others write in: it is replaced only
// while its name holds this user's ordinary file or nothing, and never
// through a link there.
void write_text(const CatalogueLock& held, const std::string& text) {
    const file_safety::Replaced replaced =
        file_safety::replace_private_file_at(held.folder(), held.name(), held.path(), text);
    if (replaced.error != 0) raise_os_error(replaced.error, held.path());
    if (!replaced.refusal.empty())
        throw CustomRebarUnreadable("The custom rebar catalog was not saved: " + replaced.refusal +
                                    ", and a catalog that is not yours alone is not replaced. Nothing was written; "
                                    "remove it, then try again.");
}

void write_rows(const CatalogueLock& held, const List& rows) { write_text(held, checked_text(rows)); }

// Moves the damaged file to the first free backup name; renameat2 with
// RENAME_NOREPLACE so that an earlier backup is never overwritten.
std::string move_to_backup(const CatalogueLock& held) {
    for (int n = 1; n <= 1000; ++n) {
        const std::string backup =
            held.name() + CUSTOM_REBAR_BACKUP_SUFFIX + (n == 1 ? std::string() : "-" + std::to_string(n));
        if (::renameat2(held.folder(), held.name().c_str(), held.folder(), backup.c_str(), RENAME_NOREPLACE) == 0)
            return held.path() + backup.substr(held.name().size());
        if (errno != EEXIST) raise_os_error(errno, held.path());
    }
    raise_os_error(EEXIST, held.path() + CUSTOM_REBAR_BACKUP_SUFFIX);
}

}  // namespace

const CustomBar* CustomBarCatalog::find(std::string_view name) const {
    for (const CustomBar& b : bars_)
        if (b.name == name) return &b;
    return nullptr;
}

void CustomBarCatalog::set(std::string name, double area_in2, double od_in) {
    for (CustomBar& b : bars_)
        if (b.name == name) {
            b.area_in2 = area_in2;
            b.od_in = od_in;
            return;
        }
    bars_.push_back({std::move(name), area_in2, od_in});
}

std::string detail::custom_rebar_path() {
    // Made as the history's folder is, 0700 at every level the program
    // makes whatever the umask; a refusal is left to the later open or
    // write, which reports it.
    const char* env = std::getenv("KELVARA_SETTINGS_DIR");
    std::string folder;
    if (env != nullptr && *env != '\0') {
        folder = env;
        file_safety::made_folder(folder);
    } else {
        const config::DataFolderParts data = config::data_folder_parts();
        folder = data.folder;
        file_safety::private_folder(data.base, {config::MAKER_FOLDER, config::PRODUCT_FOLDER});
    }
    return (std::filesystem::path(folder) / CUSTOM_REBAR_FILE).string();
}

List load_custom_rebar() { return read_catalogue().rows; }

std::optional<std::string> custom_rebar_error() {
    read_catalogue();
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.custom_rebar_error;
}

CatalogueReplacement update_custom_rebar_keeping_damaged(const std::function<List(List rows, bool damaged)>& change) {
    const CatalogueLock lock(detail::custom_rebar_path());
    ReadResult read = read_catalogue();
    const bool damaged = read.failure.has_value();
    // The change runs before the move, so that a refused change leaves the
    // damaged file where it was.
    CatalogueReplacement out{change(damaged ? List{} : std::move(read.rows), damaged), std::nullopt};
    // Refused rows leave the damaged file where it was too.
    const std::string text = checked_text(out.rows);
    if (damaged) out.backup_path = move_to_backup(lock);
    write_text(lock, text);
    return out;
}

CustomBarCatalog custom_bar_catalog() { return read_catalogue().catalog; }

std::uint64_t catalogue_reads() { return catalogue_read_count.load(std::memory_order_relaxed); }

std::optional<std::string> catalogue_size_error(const List& rows) { return size_error(rows, catalogue_text(rows)); }

void save_custom_rebar(const List& rows) {
    const CatalogueLock lock(detail::custom_rebar_path());
    write_rows(lock, rows);
}

List update_custom_rebar(const std::function<List(List rows)>& change) {
    const CatalogueLock lock(detail::custom_rebar_path());
    ReadResult read = read_catalogue();
    if (read.failure)
        throw CustomRebarUnreadable(*read.failure + ". Nothing was changed; repair or remove the file, then try again.");
    List rows = change(std::move(read.rows));
    write_rows(lock, rows);
    return rows;
}

}  // namespace kelvara::core::catalog
