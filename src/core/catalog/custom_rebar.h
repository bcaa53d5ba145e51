// The user's own bar catalogue, custom_rebar.json: solid or hollow bars with
// a name, outer and inner diameter and area, shared by every project and
// every running instance of the same user.
//
// The file lives in KELVARA_SETTINGS_DIR when that is set and not empty,
// else in the data folder. Every look-up reads the file again, so a change
// saved by another process shows at the next look-up. A damaged file reads as an empty catalogue, is logged, and its
// failure is kept for custom_rebar_error(); it is never overwritten here
// except by an explicit save.
#pragma once

#include <cstdint>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/errors.h"
#include "core/base/value.h"

namespace kelvara::core::catalog {

// The file's name inside its folder.
inline constexpr const char* CUSTOM_REBAR_FILE = "custom_rebar.json";

// One entry of the name -> size map.
struct CustomBar {
    std::string name;  // trimmed
    double area_in2;
    double od_in;  // 0.0 when the row gives none
    bool operator==(const CustomBar&) const = default;
};

// The name -> (area, outer diameter) map, in first-appearance order; a later
// row with the same name replaces the values of the earlier one.
class CustomBarCatalog {
public:
    const CustomBar* find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    void set(std::string name, double area_in2, double od_in);
    const std::vector<CustomBar>& bars() const { return bars_; }
    std::size_t size() const { return bars_.size(); }
    bool empty() const { return bars_.empty(); }
    bool operator==(const CustomBarCatalog&) const = default;

private:
    std::vector<CustomBar> bars_;
};

namespace detail {
// Full path of the catalogue file; creates its folder when missing
// (failures ignored: the read then finds no file, a save reports them).
std::string custom_rebar_path();
}  // namespace detail

// The rows of the file as parsed (maps with at least a truthy "name"), in
// file order. A missing file gives an empty list; a damaged one an empty
// list, a logged warning and a stored failure message. A file is damaged
// too when a row's "od_in", "id_in" or "area_in2" is not absent, null, or a
// number (or numeric text) from 0 to 1e300, when its diameters make no bar
// (one other than 0 below about a thousandth of a millimetre, an inner
// diameter not below the outer), when its area is more than the circle of
// its outer diameter holds (the ring, for a hollow bar; 5 % and 0.005 in²
// over allowed for rounded tables), or when a key is
// given twice in one object: the message names the first such row by its
// number and name, the member and the value (a key given twice by its line
// and column).
List load_custom_rebar();

// Reads the file as load_custom_rebar(), then returns the failure message
// of that read ("Custom rebar catalog could not be read (<path>): ...") or
// nullopt.
std::optional<std::string> custom_rebar_error();

// The lock file beside the catalogue that every change holds exclusively
// while it reads and writes.
inline constexpr const char* CUSTOM_REBAR_LOCK_SUFFIX = ".lock";

// A change refused because the catalogue file is there but cannot be read:
// writing would replace the rows the user may still repair by hand with the
// change alone. Also a change refused because the catalogue or its lock is
// not this user's own ordinary file (a link, another user's file), which is
// never written through. The message names the file and the reason.
class CustomRebarUnreadable : public ValueError {
public:
    using ValueError::ValueError;
};

// A change refused because its rows would make a file larger than reading
// accepts (the read limit of a catalogue file): written, the catalogue would
// read as damaged and every section naming one of its bars would lose it.
class CatalogueTooLarge : public ValueError {
public:
    using ValueError::ValueError;
};

// A change refused because a row gives sizes that reading refuses (a
// value that is no number, negative, infinite, NaN or beyond 1e300 as a
// diameter or the area, diameters that make no bar, or an area its circle
// cannot hold, as load_custom_rebar tells): written, the catalogue would
// read as damaged.
// The message names the row, the member and the value.
class InvalidCustomBar : public ValueError {
public:
    using ValueError::ValueError;
};

// The sentence CatalogueTooLarge carries for these rows, naming the limit,
// or nullopt when the rows fit.
std::optional<std::string> catalogue_size_error(const List& rows);

// Writes the rows, exactly as given, atomically (JSON, indent 1, ASCII
// escapes; a file of mode 0600 written beside the catalogue and renamed
// over it), holding the catalogue's lock so that it never falls between
// another process's read and write. Rows too many to be read back raise
// CatalogueTooLarge, a row reading would refuse InvalidCustomBar, and
// nothing is written. Failures of the atomic write
// reach the caller; the previous file then stays as it was.
void save_custom_rebar(const List& rows);

// Reads the rows, hands them to `change` and writes back what it returns,
// all under an exclusive lock of the lock file beside the catalogue, so that
// changes from several processes at once follow one another and none loses
// the rows of another. Returns the rows written. A missing file gives the
// change an empty list; a file that is there but cannot be read or parsed
// raises CustomRebarUnreadable and nothing is written. An error of `change`
// reaches the caller and nothing is written either.
List update_custom_rebar(const std::function<List(List rows)>& change);

// What a change that may replace a damaged catalogue did.
struct CatalogueReplacement {
    List rows;  // the rows written
    // The backup the damaged file was moved to before the rows replaced it.
    std::optional<std::string> backup_path;
};

// The backup names of a damaged catalogue: "<catalogue>.damaged", then
// "<catalogue>.damaged-2", "-3", ...
inline constexpr const char* CUSTOM_REBAR_BACKUP_SUFFIX = ".damaged";

// As update_custom_rebar, but a file that is there and cannot be read or
// parsed is first moved, byte for byte, to the first backup name that is
// not taken, and the change then starts from an empty list (its second
// argument true). The move never replaces an existing file; when it fails,
// nothing is written and the failure reaches the caller.
CatalogueReplacement update_custom_rebar_keeping_damaged(const std::function<List(List rows, bool damaged)>& change);

// The catalogue map of the current file.
CustomBarCatalog custom_bar_catalog();

// How many times the catalogue has been read from disk in this process: a
// memo of what was built from a project alone tells by it that no read of
// the file, which may change between two builds, entered its value.
std::uint64_t catalogue_reads();

}  // namespace kelvara::core::catalog
