/*
 * Holds the fixed words of the command language and answers questions about them: which command,
 * collection, load type, analysis, column or path a typed word stands for, and which limits a form
 * field has. Most lookups are linear scans over small tables that are built once, on first use,
 * and not changed afterwards, so the views, pointers and references handed out stay valid while
 * the program runs. Words are compared exactly; collection_key is the one lookup that trims and
 * lowers its input, and the one that throws. The others report an unknown word by a null pointer,
 * an empty view, an empty optional or false, except command_alias, which hands the word back.
 */
#include "api/values/vocabulary.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "api/text/command_error.h"
#include "api/text/words.h"
#include "core/base/numtext.h"
#include "core/model_check/option_limits.h"
#include "core/project/records.h"

namespace kelvara::api {

namespace project = core::project;

namespace {

// Works on any container of pairs whose first member compares with a text, which is why the
// arrays, the vectors and the constexpr table can share it. The pointer returned leads into the
// table itself, so the table passed must outlive it; a temporary table would leave it dangling.
template <class Table>
auto find_in(const Table& table, std::string_view key) -> decltype(&table.front().second) {
    // The first matching row wins, so a key entered twice would hide its later row without any
    // message.
    for (const auto& row : table)
        if (row.first == key) return &row.second;
    // Null means no such key, which callers must test before reading. It stays distinct from a row
    // whose value happens to be 0 or empty.
    return nullptr;
}

// The list of words lives only for the duration of the call, which is enough because just a bool
// leaves the function.
bool among(std::initializer_list<std::string_view> words, std::string_view w) {
    return std::find(words.begin(), words.end(), w) != words.end();
}


}  // namespace

// The names here are the ones command_alias must lead to: an alias whose target has no row would
// make find_command return null for it. Usage texts name options and choices that other tables
// here hold too (special_kinds, profile_columns, is_export_option), so a change in one place needs
// the same change in the other.
const std::vector<CommandInfo>& commands() {
    static const std::vector<CommandInfo> table{
        {"help", "help [command]", "list the commands, or explain one"},
        {"new", "new [SI|US]", "start a new project"},
        {"open", "open <file.kelv>", "open a project file"},
        {"save", "save [file.kelv]", "save the project (atomic)"},
        {"info", "info", "project summary: sections, soils, layers, load cases"},
        {"status", "status", "session state as JSON"},
        {"units", "units [SI|US]", "show unit labels, or convert the project"},
        {"get", "get <path>", "read a value, e.g. get sections[1].params.diameter"},
        {"set", "set <path> <value> ...", "change values, e.g. set options.loading_type cyclic"},
        {"list", "list [collection]", "list a collection (or the collections)"},
        {"add", "add <collection> k=v ...", "append, e.g. add soils model=soft_clay cu=25 gamma=17"},
        {"insert", "insert <collection> <n> k=v ...", "insert before item n"},
        {"edit", "edit <collection> <n> k=v ...", "change an item, e.g. edit loads 1 v1=150"},
        {"delete", "delete <collection> <n>", "remove an item"},
        {"types", "types sections|soils|loads|collections", "available types / models"},
        {"fields", "fields section <type> | soil <model> | <coll>", "fields, units, defaults, limits"},
        {"check", "check", "model check (errors stop run)"},
        {"run", "run [force=yes]", "analyse (conventional + switched-on specials, or LRFD)"},
        {"special", "special <analysis>", "run one: pushover|buckling|stiffness|varlen|lrfd|sheardemand"},
        {"results", "results", "load-case summary of the last run"},
        {"profile", "profile [lc] [every=n] [cols=y,slope,stress,curvature,es,ei,w_dist|all]",
         "response vs depth of a load case"},
        {"py", "py <depth> [points=n]", "p-y curve at a depth below the pile head (as in the report)"},
        {"mphi", "mphi [section] [axial]", "moment-curvature of a nonlinear section"},
        {"interaction", "interaction [section] [factored=yes]", "P-M interaction diagram"},
        {"export",
         "export <file> [sections=a,b] [figures=all|model2d,model3d,sections,charts,special,py] [print_increment=n] "
         "[narrow=yes] | <file.png> [view=model2d|model3d|<chart>]",
         "report .xlsx/.docx/.pdf, .png picture, or .json/.csv/.kelv"},
        {"batch", "batch <file|pattern> ... [list=files.txt] [csv=out.csv]",
         "Multi-File Analysis: analyse other project files, the open project is not touched"},
        {"batter", "batter <H> <V> [angle=] | batter paste <lc> <H> <V> | batter rotate",
         "Battered Pile Load Calculator: horizontal/vertical -> transverse/axial forces"},
        {"rebar", "rebar list | add k=v | insert <n> k=v | edit <n> k=v | delete <n>",
         "the custom rebar catalog shared by all projects (name, od, id, area; inches)"},
        {"combos", "combos save|load <file.lrfdc>", "LRFD combinations to/from a file (Save/Load LRFD Combos)"},
        {"inputtext", "inputtext [file.txt]", "the input data as text (View Input Text File)"},
        {"notes", "notes [file.txt]", "processor run notes of the last run (View Processor Run Notes)"},
        {"history", "history [n]", "the last n commands from the GUI, MCP and CLI (numbered)"},
        {"replay", "replay <a>[-b]", "run history entries a..b again"},
        {"undo", "undo", "undo the last change"},
        {"redo", "redo", "redo"},
    };
    return table;
}

// Knows full command names only, in lower case. A short form has to pass through command_alias
// first: "rm" gives null here, while "delete", its alias target, gives the row.
const CommandInfo* find_command(std::string_view name) {
    for (const CommandInfo& c : commands())
        if (c.name == name) return &c;
    return nullptr;
}

// A word that is no alias comes back unchanged, so the result can go straight to find_command:
// "f9" gives "run", "set" gives "set". In the second case the view still points into the caller's
// text and must not outlive it.
std::string_view command_alias(std::string_view lower_word) {
    // The array size is written out and has to follow the rows. One row too many does not compile,
    // but a size left too large adds a blank row that an empty word would match.
    static const std::array<std::pair<std::string_view, std::string_view>, 9> aliases{{
        {"?", "help"},
        {"ls", "list"},
        {"del", "delete"},
        {"rm", "delete"},
        {"show", "get"},
        {"summary", "results"},
        {"analyze", "run"},
        {"analyse", "run"},
        {"f9", "run"},
    }};
    const std::string_view* to = find_in(aliases, lower_word);
    return to ? *to : lower_word;
}

// Each row ties the short key used in commands to the place of the list in the project and to the
// record type of its items. The two names often differ ("loads" is kept in pile_head_loads), and
// the place may be a dotted path into a nested record, as load_test.points is. The row order is
// also the order in which collection_key lists the keys in its message.
const std::vector<CollectionInfo>& collections() {
    using project::Reflect;
    // The rows keep the addresses of the record descriptions, not copies. Filling the table on the
    // first call, not at program start, keeps it independent of the order in which static objects
    // of other source files are initialised.
    static const std::vector<CollectionInfo> table{
        {"sections", "sections", &Reflect<core::Section>::info(), "pile sections from head to tip"},
        {"soils", "soils", &Reflect<core::SoilMaterial>::info(), "soil materials (p-y model and parameters)"},
        {"layers", "layers", &Reflect<core::Layer>::info(), "soil layers from the ground surface down (thickness + soil)"},
        {"loads", "pile_head_loads", &Reflect<core::PileHeadLoad>::info(), "pile-head load cases"},
        {"dist", "distributed_loads", &Reflect<core::DistLoadSegment>::info(), "distributed lateral load segments"},
        {"movements", "soil_movements", &Reflect<core::SoilMovementPoint>::info(), "lateral soil movement profile"},
        {"conc", "concentrated_loads", &Reflect<core::ConcentratedLoad>::info(), "concentrated loads along the pile"},
        {"modifiers", "py_modifiers", &Reflect<core::PyModifier>::info(), "p-y modification factors vs depth"},
        {"outdepths", "output_depths", &Reflect<core::CurvePoint>::info(), "output depths for p-y curves (x = depth)"},
        {"tipshear", "tip_shear_curve", &Reflect<core::CurvePoint>::info(), "pile-tip shear resistance curve (x, y)"},
        {"tipmoment", "tip_moment_curve", &Reflect<core::CurvePoint>::info(), "pile-tip moment resistance curve (x, y)"},
        {"sideres", "side_resistance", &Reflect<core::CurvePoint>::info(), "side resistance moment table (x, y)"},
        {"lrfdloads", "lrfd_loads", &Reflect<core::LRFDLoad>::info(), "LRFD unfactored loads"},
        {"lrfdcases", "lrfd_cases", &Reflect<core::LRFDCase>::info(), "LRFD load combinations"},
        {"thrusts", "nonlinear_ei.axial_thrusts", &Reflect<core::CurvePoint>::info(),
         "axial thrusts for the interaction diagram (x)"},
        {"loadtest", "load_test.points", &Reflect<core::LoadTestLevel>::info(),
         "load-test levels (x = pile-head shear, y = pile-head deflection)"},
    };
    return table;
}

// Matches the short key only; neither an alias nor the attribute path is found here.
const CollectionInfo* find_collection(std::string_view key) {
    for (const CollectionInfo& c : collections())
        if (c.key == key) return &c;
    return nullptr;
}

// Unlike command_alias, this gives an empty view for a word that is no alias, and that includes
// the proper keys: "soil" gives "soils", but "soils" gives nothing. Callers therefore have to fall
// back on the word itself, as collection_key does.
std::string_view collection_alias(std::string_view lower_word) {
    static const std::array<std::pair<std::string_view, std::string_view>, 24> aliases{{
        {"section", "sections"},
        {"sec", "sections"},
        {"soil", "soils"},
        {"material", "soils"},
        {"materials", "soils"},
        {"layer", "layers"},
        {"load", "loads"},
        {"headloads", "loads"},
        {"pile_head_loads", "loads"},
        {"distributed", "dist"},
        {"distributed_loads", "dist"},
        {"movement", "movements"},
        {"soil_movements", "movements"},
        {"concentrated", "conc"},
        {"concentrated_loads", "conc"},
        {"modifier", "modifiers"},
        {"py_modifiers", "modifiers"},
        {"output_depths", "outdepths"},
        {"tip_shear_curve", "tipshear"},
        {"tip_moment_curve", "tipmoment"},
        {"side_resistance", "sideres"},
        {"lrfd_loads", "lrfdloads"},
        {"lrfd_cases", "lrfdcases"},
        {"thrust", "thrusts"},
    }};
    const std::string_view* to = find_in(aliases, lower_word);
    return to ? *to : std::string_view();
}

// Turns what the user typed into the key of an existing collection or throws a CommandError. "
// Material " is trimmed and lowered to "material", the alias gives "soils", and the table confirms
// it.
std::string collection_key(std::string_view name) {
    const std::string k = ascii_lower(core::strip(name));
    const std::string_view alias = collection_alias(k);
    // With no alias this is a view into the local k, so k must stay alive and unchanged until the
    // lookup is done. The result is returned as a string of its own for the same reason.
    const std::string_view key = alias.empty() ? std::string_view(k) : alias;
    if (const CollectionInfo* c = find_collection(key)) return std::string(c->key);
    std::string keys;
    for (const CollectionInfo& c : collections()) {
        if (!keys.empty()) keys += ", ";
        keys += c.key;
    }
    throw CommandError("Unknown collection '" + std::string(name) + "'. Collections: " + keys + ".");
}

// Takes the bare name of the list field, not the short key or the full path: "pile_head_loads" and
// "points" are found, "loads" and "load_test.points" are not.
const project::RecordInfo* collection_item_record(std::string_view list_name) {
    for (const CollectionInfo& c : collections()) {
        const std::size_t dot = c.attribute_path.rfind('.');
        // Only the part after the last dot counts, so nonlinear_ei.axial_thrusts is matched as
        // "axial_thrusts". Two collections whose paths end in the same name could not be told
        // apart, and the earlier row would be taken.
        const std::string_view last = dot == std::string_view::npos ? c.attribute_path : c.attribute_path.substr(dot + 1);
        if (last == list_name) return c.item;
    }
    return nullptr;
}

// The numbers are the load type values themselves, and LOAD_TYPE_WORDS refers to them. A type
// added here without words there would be listed by load_type_listing with empty brackets.
const std::vector<std::pair<std::int64_t, std::string_view>>& load_types() {
    static const std::vector<std::pair<std::int64_t, std::string_view>> table{
        {1, "shear + moment"},
        {2, "shear + slope"},
        {3, "shear + rotational stiffness"},
        {4, "deflection + moment"},
        {5, "deflection + slope"},
    };
    return table;
}

// An empty view for a number outside 1 to 5.
std::string_view load_type_name(std::int64_t type) {
    for (const auto& [t, name] : load_types())
        if (t == type) return name;
    return {};
}

namespace {

// Each type's short word, then its long one.
constexpr std::array<std::pair<std::string_view, std::int64_t>, 10> LOAD_TYPE_WORDS{{
    {"vm", 1},
    {"vs", 2},
    {"vk", 3},
    {"ym", 4},
    {"ys", 5},
    {"shear-moment", 1},
    {"shear-slope", 2},
    {"shear-rotstiff", 3},
    {"deflection-moment", 4},
    {"deflection-slope", 5},
}};

}  // namespace

// Reads words only: "vk" and "shear-rotstiff" both give 3, while the digit "3" typed as text gives
// none and is left to the caller.
std::optional<std::int64_t> load_type_word(std::string_view lower_word) {
    const std::int64_t* t = find_in(LOAD_TYPE_WORDS, lower_word);
    if (!t) return std::nullopt;
    return *t;
}

// Joins both tables by type number into one line for messages, beginning "1 = shear + moment (vm,
// shear-moment); 2 = shear + slope (vs, shear-slope)".
std::string load_type_listing() {
    std::string out;
    for (const auto& [number, name] : load_types()) {
        if (!out.empty()) out += "; ";
        out += std::to_string(number) + " = " + std::string(name) + " (";
        bool first = true;
        // The words are scanned once per type and keep their table order, which puts the short
        // word before the long one.
        for (const auto& [word, type] : LOAD_TYPE_WORDS) {
            if (type != number) continue;
            if (!first) out += ", ";
            first = false;
            out += word;
        }
        out += ")";
    }
    return out;
}

// Brings synonyms to one name, "kmatrix" to "stiffness" and "topy" to "varlen". The proper names
// have rows of their own, since an unknown word gives an empty view and not the word itself.
std::string_view special_kind(std::string_view lower_word) {
    static const std::array<std::pair<std::string_view, std::string_view>, 9> words{{
        {"pushover", "pushover"},
        {"buckling", "buckling"},
        {"stiffness", "stiffness"},
        {"kmatrix", "stiffness"},
        {"varlen", "varlen"},
        {"topy", "varlen"},
        {"lrfd", "lrfd"},
        {"sheardemand", "sheardemand"},
        {"shear_demand", "sheardemand"},
    }};
    const std::string_view* kind = find_in(words, lower_word);
    return kind ? *kind : std::string_view();
}

// Each name here is also a result of special_kind; a new analysis needs a row in both tables.
const std::vector<std::string_view>& special_kinds() {
    static const std::vector<std::string_view> kinds{"pushover", "buckling", "stiffness", "varlen", "lrfd", "sheardemand"};
    return kinds;
}

// Each row pairs a special analysis switch, first, with the option switch that belongs to it,
// second. The order within the pair matters, because option_switch_of searches by the first and
// special_switch_of by the second. The LRFD analysis has no pair, so its switch finds no partner
// in either direction.
const std::vector<std::pair<std::string_view, std::string_view>>& switch_pairs() {
    static const std::vector<std::pair<std::string_view, std::string_view>> pairs{
        {"var_len_enabled", "consider_var_length"},
        {"pushover_enabled", "compute_pushover"},
        {"buckling_enabled", "compute_buckling"},
        {"stiffness_enabled", "compute_stiffness_matrix"},
        {"shear_demand_enabled", "compute_shear_demand"},
    };
    return pairs;
}

std::string_view option_switch_of(std::string_view special_switch) {
    const std::string_view* to = find_in(switch_pairs(), special_switch);
    return to ? *to : std::string_view();
}

// The reverse lookup needs its own loop, as find_in compares only the first member of a row.
std::string_view special_switch_of(std::string_view option_switch) {
    for (const auto& [special, option] : switch_pairs())
        if (option == option_switch) return special;
    return {};
}

// These tests neither trim nor lower the word; the caller does so first, as read_bool does, or
// "Yes" would match nothing. No word stands in more than one of the three lists, so the order of
// the tests does not matter.
bool is_yes_word(std::string_view w) { return among({"y", "true", "1", "on", "yes"}, w); }
bool is_no_word(std::string_view w) { return among({"n", "off", "0", "no", "false"}, w); }
bool is_empty_word(std::string_view w) { return among({"null", "", "none"}, w); }

// No alias leads to either of these commands, so the answer is the same before and after
// command_alias.
bool is_unrecorded_command(std::string_view lower_word) { return among({"replay", "history"}, lower_word); }

// Expects the short key, so "loads" and not "pile_head_loads". A collection without a row, such as
// "dist", gives an empty list, which means that no columns are set here, not that the collection
// is unknown.
const std::vector<std::string_view>& list_columns(std::string_view collection) {
    static const std::array<std::pair<std::string_view, std::vector<std::string_view>>, 6> columns{{
        {"sections", {"n", "name", "type_key", "top", "bottom"}},
        {"soils", {"n", "name", "model_key", "gamma_unsat", "gamma_sat"}},
        {"layers", {"n", "name", "thickness", "soil", "soil_name"}},
        {"loads", {"n", "load_type", "load_type_name", "v1", "v2", "axial", "compute_top_y_vs_l", "run_analysis"}},
        {"lrfdloads", {"n", "name", "type_index", "shear", "moment", "axial"}},
        {"lrfdcases", {"n", "name", "factors", "phi_flexure", "phi_shear"}},
    }};
    // The function returns a reference, so the empty answer must be a static object too; a local
    // one would be gone by the time the caller reads it.
    static const std::vector<std::string_view> none;
    const std::vector<std::string_view>* cols = find_in(columns, collection);
    return cols ? *cols : none;
}

const std::vector<std::string_view>& profile_columns() {
    static const std::vector<std::string_view> cols{"depth", "y",  "slope",  "moment",    "shear", "soil_p",
                                                    "es",    "ei", "stress", "curvature", "w_dist"};
    return cols;
}

bool is_export_option(std::string_view name) {
    return among({"figures", "sections", "narrow", "view", "print_increment"}, name);
}

// Short words and full keys both lead to the full key, which carries the unit: "od" and "od_in"
// give "od_in", "area" gives "area_in2". An empty view means the word names no rebar field.
std::string_view rebar_field_key(std::string_view word) {
    static const std::array<std::pair<std::string_view, std::string_view>, 7> keys{{
        {"name", "name"},
        {"od", "od_in"},
        {"od_in", "od_in"},
        {"id", "id_in"},
        {"id_in", "id_in"},
        {"area", "area_in2"},
        {"area_in2", "area_in2"},
    }};
    const std::string_view* key = find_in(keys, word);
    return key ? *key : std::string_view();
}

// The path must be written in its exact form, without blanks or capitals. The section number is
// not compared with the sections that exist, so sections[99].top counts as derived in a project
// with two sections.
bool is_derived_path(std::string_view path) {
    if (path == "pile_total_length") return true;
    static constexpr std::string_view load_flags[] = {
        "options.use_dist_load_single", "options.use_dist_load_separate", "options.use_soil_move_single",
        "options.use_soil_move_separate", "options.use_conc_load_single", "options.use_conc_load_separate"};
    if (std::find(std::begin(load_flags), std::end(load_flags), path) != std::end(load_flags)) return true;
    // sections[<digits>].top or sections[<digits>].bottom, the whole text
    constexpr std::string_view head = "sections[";
    // For a path shorter than the head, substr gives what there is and the comparison fails, so no
    // length test is needed before it.
    if (path.substr(0, head.size()) != head) return false;
    std::size_t i = head.size();
    const std::size_t digits_from = i;
    while (i < path.size() && std::isdigit(static_cast<unsigned char>(path[i]))) ++i;
    // Refuses "sections[].top", which has no digit, and "sections[2", which ends before the
    // bracket. It also guarantees that i is inside the text, so the substr that follows cannot
    // start past its end and throw.
    if (i == digits_from || i >= path.size() || path[i] != ']') return false;
    const std::string_view rest = path.substr(i + 1);
    // Compares the whole remainder, so sections[2].top is derived while sections[2].top_y and
    // sections[2].name are not.
    return rest == ".top" || rest == ".bottom";
}

// The limits are taken from the model check's own constants, not written again here, so a range
// changed there reaches the forms as well.
const std::vector<std::pair<std::string_view, FormLimit>>& form_limits() {
    using core::Value;
    using core::model_check::CYCLE_RANGE;
    using core::model_check::INCREMENT_RANGE;
    using core::model_check::ITERATION_RANGE;
    // The options are held to the ranges a run holds them to (all of
    // OPTION_RANGES).
    // The angles are held to the ranges the model check holds them to.
    static const std::vector<std::pair<std::string_view, FormLimit>> limits = [] {
        // Only a view of each path is stored, so the path texts in the model check's ranges must
        // live as long as this table.
        std::vector<std::pair<std::string_view, FormLimit>> out;
        for (const core::model_check::AngleRange& a : core::model_check::ANGLE_RANGES)
            out.push_back({a.path, {Value(a.lowest), Value(a.highest)}});
        out.push_back({ITERATION_RANGE.path, {Value(ITERATION_RANGE.lowest), Value(ITERATION_RANGE.highest)}});
        out.push_back({INCREMENT_RANGE.path, {Value(INCREMENT_RANGE.lowest), Value(INCREMENT_RANGE.highest)}});
        out.push_back({CYCLE_RANGE.path, {Value(CYCLE_RANGE.lowest), Value(CYCLE_RANGE.highest)}});
        return out;
    }();
    return limits;
}

// Gives a copy of the limits, or none for a path that has no row. None means no limit is known
// here, not that the path is wrong.
std::optional<FormLimit> form_limit(std::string_view path) {
    const FormLimit* f = find_in(form_limits(), path);
    if (!f) return std::nullopt;
    return *f;
}

}  // namespace kelvara::api
