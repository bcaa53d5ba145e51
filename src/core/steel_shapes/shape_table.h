// The rolled steel shape table: the shapes of the AISC Shapes Database 14.1
// (EDI names, manual labels, family codes, dimensions and properties), read
// from resources/aisc_shapes.csv at the first look-up that needs it and kept
// for the life of the process.
//
// Every shape carries two sets of numbers: the US values (in, in², in⁴) and,
// separately, the database's own metric values (mm, mm², mm⁴). The table
// converts nothing; callers take the set of their unit system.
//
// Look-ups are exact (case and blanks count). The older manual labels
// (Pipe6STD) are found as well as the EDI names (Pipe6SCH40), so projects
// saved with them open unchanged.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/base/value.h"

namespace kelvara::core::steel_shapes {

// The family codes, in this order.
inline constexpr std::array<std::string_view, 14> FAMILIES = {
    "W", "M", "S", "HP", "Pipe", "C", "MC", "WT", "MT", "ST", "L", "2L", "HSS", "HSS Round"};

// The eight quantities of one unit system; 0.0 where the table has no
// number. d is the outside diameter of pipes and round tubes and the short
// leg of angles (bf the long one); t is the design wall of pipes and tubes.
struct ShapeValues {
    double A = 0.0;
    double d = 0.0;
    double bf = 0.0;
    double tf = 0.0;
    double tw = 0.0;
    double Ix = 0.0;
    double Iy = 0.0;
    double t = 0.0;
    bool operator==(const ShapeValues&) const = default;
};

// One shape as get() answers it.
struct ShapeRecord {
    ShapeValues us;  // in, in², in⁴
    ShapeValues si;  // mm, mm², mm⁴
    std::string edi;     // the shape's name
    std::string label;   // its manual label
    std::string family;  // empty when the row has none
    bool operator==(const ShapeRecord&) const = default;

    // The record as a map: A, d, bf, tf, tw, Ix, Iy, t (US), si (a map of
    // the same keys, metric), edi, label, family.
    Value to_value() const;
};

// One row of the file: its cells by column name, in column order. A column
// the row has no cell for is absent.
struct Row {
    std::vector<std::pair<std::string, std::string>> cells;
    const std::string* find(std::string_view column) const;
};
using Rows = std::vector<Row>;

// Name and label to row. Holds the rows it points into.
class NameIndex {
public:
    explicit NameIndex(std::shared_ptr<const Rows> rows);
    // The row the text names, or nullptr.
    const Row* find(std::string_view name) const;
    std::size_t size() const { return by_name_.size(); }

private:
    std::shared_ptr<const Rows> rows_;
    std::unordered_map<std::string, const Row*> by_name_;
};

// The name a row is known by: its edi cell, or its label when that is
// empty or absent (KeyError 'label' when the row has neither).
std::string shape_name(const Row& row);

// The 14 family codes, a new list each call; reads no file.
std::vector<std::string> families();

// The names of the family's shapes, heaviest first; empty for a family
// that no row has.
std::vector<std::string> shapes_for(std::string_view family);

// The EDI name of the shape the text names (EDI name or manual label); the
// text itself when the table does not hold it.
std::string canonical_name(std::string_view name);

// The shape the text names (EDI name or manual label), or nullopt.
std::optional<ShapeRecord> get(std::string_view label);

// An untyped argument as the look-ups take it: a false value (none, empty
// text) stands for the empty text, any other value for its text form.
std::string lookup_text(const Value& v);

namespace detail {
// All rows of the file in file order, read at the first call.
std::shared_ptr<const Rows> shape_rows();
// Name and label to row, built at the first call. The name of a row
// replaces an earlier entry; a label never replaces one. Throws KeyError
// 'label' when a row has no label cell.
std::shared_ptr<const NameIndex> name_index();
}  // namespace detail

// --- Where the file is --------------------------------------------------

// resources/aisc_shapes.csv beside the folder of the given program file:
// /opt/kelvara/bin/kelvara-cli gives /opt/kelvara/resources/aisc_shapes.csv.
std::string table_file_beside(std::string_view program_file);

// The file the table is read from: the configured one, else the one beside
// the running program (found through /proc/self/exe, never the working
// folder).
std::string table_file();

// Reads the table from path from now on (empty: beside the program again).
// What was read from another file is dropped, so the next look-up reads the
// new one.
void set_table_file(std::string path);

}  // namespace kelvara::core::steel_shapes
