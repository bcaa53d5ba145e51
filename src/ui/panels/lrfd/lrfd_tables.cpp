/*
 * Supplies the LRFD editors with their data: starting rows, column descriptions, the decoder for
 * pasted segments, summary text and the ACI presets. The string attributes tie columns to record
 * fields, so the segment columns, the key check and the decoder have to agree on the same four
 * names. Load factors are tied to load types by position, in the order of LRFD_LOAD_TYPES. The
 * functions keep no state between calls apart from one constant list of choices.
 */
#include "ui/panels/lrfd/lrfd_tables.h"

#include <string>

#include "core/input_validation/input_check.h"
#include "core/lrfd/lrfd_combinations.h"
#include "core/model_check/design_limits.h"
#include "core/project/reflect.h"
#include "drawing/common/number_text.h"

namespace kelvara::ui::panels::lrfd {

namespace {

using core::Value;
using core::fieldspec::Choice;
using form_kit::Column;
using form_kit::ColumnKind;

// Sets just the five common properties; limits, choices, button text and the paste decoder keep
// their Column defaults until a caller fills them in on the returned copy.
Column column(const char* header, const char* attr, ColumnKind kind, const char* unit = "", int width = 0) {
    Column c;
    c.header = header;
    c.attr = attr;
    c.kind = kind;
    c.unit = unit;
    c.width = width;
    return c;
}

// The same names serve as attributes in segment_columns and as map keys in decode_segments, so
// renaming a segment field means changing it here as well.
constexpr std::array<const char*, 4> SEGMENT_KEYS = {"x_top", "w_top", "x_bottom", "w_bottom"};

// Equal size plus the presence of four distinct keys proves that nothing extra is there. Four
// right keys and a fifth fail on size; four keys with one misspelled fail on the lookup.
bool has_exactly_segment_keys(const Value& v) {
    if (!v.is_map()) return false;
    const core::Map& m = v.as_map();
    if (m.size() != SEGMENT_KEYS.size()) return false;
    for (const char* key : SEGMENT_KEYS)
        if (m.get(key) == nullptr) return false;
    return true;
}

}  // namespace

const std::vector<Choice>& lrfd_type_choices() {
    // Built once, on the first call, and then shared by reference; load_columns copies it into its
    // column. The integer in each entry is the stored type code and the text is only its label.
    static const std::vector<Choice> choices = {
        {Value(1), "1 \u2014 Dead (DL)"},          {Value(2), "2 \u2014 Live (LL)"},
        {Value(3), "3 \u2014 Earthquake (EQ)"},    {Value(4), "4 \u2014 Impact (IM)"},
        {Value(5), "5 \u2014 Wind (W)"},           {Value(6), "6 \u2014 Water (HW)"},
        {Value(7), "7 \u2014 Ice"},                {Value(8), "8 \u2014 Horiz. Soil (Hs)"},
        {Value(9), "9 \u2014 Live Roof (Lr)"},     {Value(10), "10 \u2014 Rain (Rn)"},
        {Value(11), "11 \u2014 Snow (Sn)"},        {Value(12), "12 \u2014 Temperature (Tm)"},
        {Value(13), "13 \u2014 Special (Sp)"},
    };
    return choices;
}

core::LRFDLoad new_load() {
    core::LRFDLoad load;
    load.name = "Load";
    // Code 1 is the "Dead (DL)" entry of lrfd_type_choices, so a new row starts on a listed
    // choice.
    load.type_index = 1;
    return load;
}

// Also the blank record that decode_segments fills from each pasted map.
core::DistLoadSegment new_segment() { return core::DistLoadSegment{0.0, 0.0, 0.0, 0.0}; }

core::LRFDCase new_combination() {
    core::LRFDCase c;
    c.name = "Combination";
    // Starts with no load factors whatever the record's own default holds; only the resistance
    // factors and the two overall factors get values.
    c.factors.clear();
    c.phi_flexure = 0.9;
    c.phi_shear = 0.85;
    c.factor = 1.0;
    c.resistance_factor = 1.0;
    return c;
}

std::vector<Column> load_columns() {
    std::vector<Column> cols;
    cols.push_back(column("Load Name", "name", ColumnKind::Text, "", 130));
    Column type = column("Load Type", "type_index", ColumnKind::Choice, "", 185);
    type.choices = lrfd_type_choices();
    cols.push_back(std::move(type));
    cols.push_back(column("Shear", "shear", ColumnKind::Float, "force"));
    cols.push_back(column("Moment", "moment", ColumnKind::Float, "moment"));
    cols.push_back(column("Axial", "axial", ColumnKind::Float, "force"));
    Column use = column("Use Distributed Load?", "use_dist_load", ColumnKind::Choice, "", 150);
    // The cells hold booleans, with the words as labels only, so the stored field stays a true or
    // false value.
    use.choices = {{Value(false), "No"}, {Value(true), "Yes"}};
    cols.push_back(std::move(use));
    Column dist = column("Distributed Forces", "dist_segments", ColumnKind::Button, "", 180);
    dist.text = "Distributed Load\u2026";
    dist.tip = "Depth vs distributed lateral load intensity for THIS unfactored load.\n"
               "It is factored by the same \u03b3 as the load's type in every combination.";
    // Pasted data for this button cell passes through the strict decoder, since the cell stands
    // for a whole list of segments rather than a single value.
    dist.clipboard_decode = decode_segments;
    cols.push_back(std::move(dist));
    return cols;
}

std::vector<Column> segment_columns() {
    return {column("X-top", "x_top", ColumnKind::Float, "depth"), column("w-top", "w_top", ColumnKind::Float, "p"),
            column("X-bottom", "x_bottom", ColumnKind::Float, "depth"),
            column("w-bottom", "w_bottom", ColumnKind::Float, "p")};
}

std::vector<Column> combination_columns() {
    std::vector<Column> cols;
    cols.push_back(column("Combination Name", "name", ColumnKind::Text, "", 270));
    // One column for each load type, in list order. A key "DL" gives the header "γ DL" and the
    // attribute "f_DL"; the string conversion is needed because a string_view cannot be joined to
    // a literal with +.
    for (const std::string_view key : core::project::LRFD_LOAD_TYPES) {
        Column c;
        c.header = "\u03b3 " + std::string(key);
        c.attr = "f_" + std::string(key);
        cols.push_back(std::move(c));
    }
    cols.push_back(column("\u03c6 Flexure", "phi_flexure", ColumnKind::Float));
    cols.push_back(column("\u03c6 Shear", "phi_shear", ColumnKind::Float));
    // A resistance factor lies above 0 and is at most 1: 9 typed for 0.9
    // would multiply every capacity ninefold.
    for (Column& c : cols) {
        // Picks the two resistance factor columns by attribute, so the name and load factor
        // columns keep their default limits.
        if (c.attr != "phi_flexure" && c.attr != "phi_shear") continue;
        c.lo = 0.0;
        // Makes the lower bound exclusive: 0 itself is refused, as it would wipe out the capacity.
        c.lo_open = true;
        c.hi = core::model_check::LARGEST_RESISTANCE_FACTOR;
    }
    return cols;
}

// All or nothing: the first bad segment throws and no partial list is returned. An empty list
// passes and gives an empty list. Each segment is checked as a raw map, built into a record and
// checked again before the records are turned back into maps, so the result is written from the
// typed records and not copied from the pasted text.
Value decode_segments(const Value& data) {
    namespace iv = core::input_validation;
    const core::project::RecordInfo& info = core::project::Reflect<core::DistLoadSegment>::info();
    if (!data.is_list()) throw core::ValueError("a list of distributed load segments is required");
    std::vector<core::DistLoadSegment> segments;
    for (const Value& item : data.as_list()) {
        iv::require_valid_input(item, info, iv::CheckForm::File);
        // Without this test a map lacking w_bottom could pass as a segment with the 0.0 that
        // new_segment puts there, and the user would not learn that a value was missing.
        if (!has_exactly_segment_keys(item))
            throw core::ValueError("each segment needs x_top, w_top, x_bottom and w_bottom");
        core::DistLoadSegment s = new_segment();
        core::project::build_record(core::project::RecordRef(s), item);
        // The earlier check saw the pasted map; this one covers the values as they ended up in the
        // typed record.
        iv::require_valid_input(s);
        segments.push_back(s);
    }
    core::List out;
    out.reserve(segments.size());
    for (const core::DistLoadSegment& s : segments)
        out.emplace_back(core::project::record_to_map(core::project::ConstRecordRef(s)));
    return Value(std::move(out));
}

QString segment_editor_title(std::size_t row) {
    return QString::number(row + 1) + QStringLiteral(": LRFD Distributed Load");
}

// Asks for the factored combinations anew at each call, so the rows follow the project as passed
// in. The cells of a row must keep the order of SUMMARY_HEADERS.
std::vector<QStringList> summary_rows(const core::Project& project) {
    std::vector<QStringList> rows;
    for (const core::lrfd::FactoredCombination& c : core::lrfd::lrfd_combinations(project))
        rows.push_back({QString::fromStdString(c.name), QString::fromStdString(c.formula), drawing::common::fmt_num(c.V, ".1f"),
                        drawing::common::fmt_num(c.M, ".1f"), drawing::common::fmt_num(c.axial, ".1f")});
    return rows;
}

// Factor order: DL LL EQ IM W HW Ice Hs Lr Rn Sn Tm Sp.
const std::array<AciBaseRow, 16> ACI318_BASE = {{
    {"(9-1)", {1.4, 0, 0, 0, 0, 1.4, 0, 0, 0, 0, 0, 0, 0}},
    {"(9-2a) Roof", {1.2, 1.6, 0, 0, 0, 1.2, 0, 1.6, 0.5, 0, 0, 1.2, 0}},
    {"(9-2b) Snow", {1.2, 1.6, 0, 0, 0, 1.2, 0, 1.6, 0, 0, 0.5, 1.2, 0}},
    {"(9-2c) Rain", {1.2, 1.6, 0, 0, 0, 1.2, 0, 1.6, 0, 0.5, 0, 1.2, 0}},
    {"(9-3a) Live & Roof", {1.2, 1.0, 0, 0, 0, 0, 0, 0, 1.6, 0, 0, 0, 0}},
    {"(9-3b) Live & Rain", {1.2, 1.0, 0, 0, 0, 0, 0, 0, 0, 1.6, 0, 0, 0}},
    {"(9-3c) Live & Snow", {1.2, 1.0, 0, 0, 0, 0, 0, 0, 0, 0, 1.6, 0, 0}},
    {"(9-3d) Wind & Roof", {1.2, 0, 0, 0, 0.8, 0, 0, 0, 1.6, 0, 0, 0, 0}},
    {"(9-3e) Wind & Rain", {1.2, 0, 0, 0, 0.8, 0, 0, 0, 0, 1.6, 0, 0, 0}},
    {"(9-3f) Wind & Snow", {1.2, 0, 0, 0, 0.8, 0, 0, 0, 0, 0, 1.6, 0, 0}},
    {"(9-4a) Live roof", {1.2, 1.0, 0, 0, 1.6, 0, 0, 0, 0.5, 0, 0, 0, 0}},
    {"(9-4b) Snow", {1.2, 1.0, 0, 0, 1.6, 0, 0, 0, 0, 0, 0.5, 0, 0}},
    {"(9-4c) Rain", {1.2, 1.0, 0, 0, 1.6, 0, 0, 0, 0, 0.5, 0, 0, 0}},
    {"(9-5)", {1.2, 1.0, 1.0, 0, 0, 0, 0, 0, 0, 0, 0.2, 0, 0}},
    {"(9-6)", {0.9, 0, 0, 0, 1.6, 0, 0, 1.6, 0, 0, 0, 0, 0}},
    {"(9-7)", {0.9, 0, 1.0, 0, 0, 0, 0, 1.6, 0, 0, 0, 0, 0}},
}};

std::vector<core::LRFDCase> aci318_2008_cases() {
    std::vector<core::LRFDCase> cases;
    cases.reserve(2 * ACI318_BASE.size());
    for (const AciBaseRow& row : ACI318_BASE) {
        // Ties come before spirals within each base row, so the two variants stay adjacent:
        // "ACI318-2008 (9-1) for ties", then "ACI318-2008 (9-1) for spirals". The 16 rows thus
        // give 2 * 16 = 32 cases.
        for (const bool ties : {true, false}) {
            core::LRFDCase c;
            c.name = "ACI318-2008 " + std::string(row.label) + " for " + (ties ? "ties" : "spirals");
            // Emptied before appending, so the list ends with exactly the 13 factors of the row.
            // Any entry left in front would shift each factor onto the wrong load type.
            c.factors.clear();
            for (const double f : row.factors) c.factors.emplace_back(f);
            c.phi_flexure = ties ? 0.65 : 0.70;
            c.phi_shear = 0.85;
            cases.push_back(std::move(c));
        }
    }
    return cases;
}

}  // namespace kelvara::ui::panels::lrfd
