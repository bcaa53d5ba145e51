// Steel strand and bar catalogue and CFCC strand tables.
#include "core/catalog/strands.h"

#include <cmath>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/base/utf8.h"

namespace kelvara::core::catalog {

namespace {

// Length in bytes of the UTF-8 character at s[i] when it is white space
// (as the text grammars trim it), else 0.
std::size_t space_len(std::string_view s, std::size_t i) {
    // The whole character is decoded before the test because one byte of a multi-byte blank would
    // not strip to nothing. Callers keep i below s.size().
    const std::size_t n = decode_utf8(s, i, TEXT_WITH_SURROGATES).size;
    return strip(s.substr(i, n)).empty() ? n : 0;
}

// The first white-space-separated word, or the empty text.
std::string_view first_word(std::string_view s) {
    // Leading blanks are stepped over by their full byte length; a text of blanks only leaves i at
    // the end, and the result is empty. The key 0.6" 7-wire A=0.217 gives 0.6" with its inch mark.
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t n = space_len(s, i);
        if (n == 0) break;
        i += n;
    }
    std::size_t j = i;
    while (j < s.size() && space_len(s, j) == 0) ++j;
    return s.substr(i, j - i);
}

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// The display label of a catalogue size.
std::string size_label(const StrandRow& r, bool with_fpu) {
    // Inches become millimetres here and square inches become mm² below: the g270 0.6 in row shows
    // 0.6 * 25.4 = 15.2 mm and 0.217 * 645.16 = 140.0 mm².
    std::string label = "\u2300" + format_float(r.dia_in * 25.4, ".1f") + " mm (";
    label += std::string(std::string_view(r.key).substr(0, r.key.find(' ')));
    label += ") ";
    // The wording comes from the key text, so a new row's key must contain "7-wire" to be labelled
    // as strand; any other key is labelled a bar.
    label += contains(r.key, "7-wire") ? "7-wire" : "PS bar";
    if (contains(r.key, "special")) label += " special";
    label += "  \u00b7  A=" + format_float(r.area_in2 * 645.16, ".1f") + " mm\u00b2";
    // The deformed type has pairs of rows with equal diameter and area, such as the 1 in bars at
    // 150 and 160 ksi; without the strength their labels would be identical.
    if (with_fpu) label += "  \u00b7  fpu " + printf_float("%g", r.fpu_ksi) + " ksi";
    return label;
}

using StrandCatalog = std::vector<std::pair<std::string, std::vector<StrandRow>>>;

StrandCatalog build_strand_catalog() {
    // Row indices start at 1 in g250 and g270 but at 0 in the other types, so an index must be
    // compared with StrandRow::index and not used as a position. The order of the types matters
    // too: smooth145 has to stay fourth, because k[3] is copied below.
    StrandCatalog k = {
        {"g250",
         {
             {1, "1/4\" 7-wire A=0.036", 0.25, 0.036, 250.0},
             {2, "5/16\" 7-wire A=0.058", 0.3125, 0.058, 250.0},
             {3, "3/8\" 7-wire A=0.08", 0.375, 0.08, 250.0},
             {4, "7/16\" 7-wire A=0.108", 0.4375, 0.108, 250.0},
             {5, "1/2\" 7-wire A=0.144", 0.5, 0.144, 250.0},
             {6, "0.6\" 7-wire A=0.216", 0.6, 0.216, 250.0},
         }},
        {"g270",
         {
             {1, "3/8\" 7-wire A=0.085", 0.375, 0.085, 270.0},
             {2, "7/16\" 7-wire A=0.115", 0.4375, 0.115, 270.0},
             {3, "1/2\" 7-wire A=0.153", 0.5, 0.153, 270.0},
             {4, "1/2\" 7-wire special A=0.167", 0.5, 0.167, 270.0},
             {5, "9/16\" 7-wire A=0.192", 0.5625, 0.192, 270.0},
             {6, "0.6\" 7-wire A=0.217", 0.6, 0.217, 270.0},
             {7, "0.7\" 7-wire A=0.294", 0.7, 0.294, 270.0},
         }},
        {"g300",
         {
             {0, "3/8\" 7-wire A=0.085", 0.375, 0.085, 300.0},
             {1, "7/16\" 7-wire A=0.115", 0.4375, 0.115, 300.0},
             {2, "1/2\" 7-wire A=0.153", 0.5, 0.153, 300.0},
             {3, "1/2\" 7-wire special A=0.167", 0.5, 0.167, 300.0},
             {4, "0.6\" 7-wire A=0.217", 0.6, 0.217, 300.0},
         }},
        {"smooth145",
         {
             {0, "3/4\" bar A=0.442", 0.75, 0.442, 145.0},
             {1, "7/8\" bar A=0.601", 0.875, 0.601, 145.0},
             {2, "1\" bar A=0.785", 1.0, 0.785, 145.0},
             {3, "1-1/8\" bar A=0.994", 1.125, 0.994, 145.0},
             {4, "1-1/4\" bar A=1.227", 1.25, 1.227, 145.0},
             {5, "1-3/8\" bar A=1.485", 1.375, 1.485, 145.0},
         }},
        {"deformed",
         {
             {0, "5/8\" bar A=0.28", 0.625, 0.28, 157.0},
             {1, "1\" bar A=0.85", 1.0, 0.85, 150.0},
             {2, "1\" bar 160ksi A=0.85", 1.0, 0.85, 160.0},
             {3, "1-1/4\" bar A=1.25", 1.25, 1.25, 150.0},
             {4, "1-1/4\" bar 160ksi A=1.25", 1.25, 1.25, 160.0},
             {5, "1-3/8\" bar A=1.58", 1.375, 1.58, 150.0},
         }},
    };
    // The 160 ksi smooth bars are the 145 ksi sizes at a higher strength.
    std::vector<StrandRow> smooth160 = k[3].second;
    // Only the copy changes. The keys stay those of smooth145, so a key alone cannot tell the two
    // smooth grades apart; the type must go with it.
    for (StrandRow& r : smooth160) r.fpu_ksi = 160.0;
    k.emplace_back("smooth160", std::move(smooth160));
    return k;
}

}  // namespace

const std::vector<Choice>& STRAND_TYPES() {
    static const std::vector<Choice> types = {
        {Value("g250"), "Grade 250 ksi Lo-Lax"},
        {Value("g270"), "Grade 270 ksi Lo-Lax"},
        {Value("g300"), "Grade 300 ksi Lo-Lax"},
        {Value("smooth145"), "Smooth Bars (145 ksi)"},
        {Value("smooth160"), "Smooth Bars (160 ksi)"},
        {Value("deformed"), "Deformed Bars (150-160 ksi)"},
        {Value("cfcc"), "CFCC Strands"},
    };
    return types;
}

const std::vector<std::pair<std::string, std::vector<StrandRow>>>& STRAND_CATALOG() {
    // Built once, on the first call, and never changed afterwards, so the row pointers handed out
    // by strand_catalog_rows and strand_entry stay valid while the program runs.
    static const StrandCatalog k = build_strand_catalog();
    return k;
}

const std::vector<StrandRow>* strand_catalog_rows(std::string_view strand_type) {
    for (const auto& [type, rows] : STRAND_CATALOG())
        if (type == strand_type) return &rows;
    return nullptr;
}

const std::vector<Choice>& STRAND_SIZES() {
    // Merges the lists by key: a repeated key keeps its first position and takes the later label.
    // g270 gives 7 entries, g250 6, g300 none (its keys all occur in g270), deformed 6 and
    // smooth145 6, which makes 25. smooth160 would add nothing, as it shares the keys of
    // smooth145.
    static const auto sizes = [] {
        std::vector<Choice> out;
        for (std::string_view type : {"g270", "g250", "g300", "deformed", "smooth145"}) {
            for (Choice& c : strand_choices(type)) {
                bool found = false;
                for (Choice& have : out)
                    if (have.value == c.value) {
                        have.label = std::move(c.label);
                        found = true;
                        break;
                    }
                if (!found) out.push_back(std::move(c));
            }
        }
        return out;
    }();
    return sizes;
}

const std::vector<CfccRow>& CFCC_TABLE() {
    // The order carries meaning: cfcc_row falls back to the last row and cfcc_row_for_file_index
    // to the first.
    static const std::vector<CfccRow> rows = {
        {0.4, 0.0896, 353.81277901785717},
        {0.4921259842519685, 0.1178002356004712, 351.1440500449546},  // 12.5 mm
        {0.6, 0.1792, 338.7576729910714},
    };
    return rows;
}

const std::vector<std::pair<int, CfccRow>>& CFCC_FILE_INDEX() {
    static const auto table = [] {
        const auto& t = CFCC_TABLE();
        // Indices 2 to 4 reuse the rows of CFCC_TABLE, so both tables hold identical numbers and
        // manual_strand_row can match them by area.
        return std::vector<std::pair<int, CfccRow>>{
            {0, {0.2, 0.0236, 362.5963983050848}},
            {1, {0.3, 0.0482, 354.4351659751037}},
            {2, t[0]},
            {3, t[1]},
            {4, t[2]},
            {5, {0.7, 0.2342, 335.9590093936806}},
            {6, {0.8, 0.3196, 222.2700250312891}},
            {7, {1.0, 0.4723, 222.2939868727504}},
        };
    }();
    return table;
}

const std::vector<std::pair<double, double>>& CFCC_BREAKING_FPU_KSI() {
    static const std::vector<std::pair<double, double>> table = {{0.4, 354.5}};
    return table;
}

const std::vector<std::pair<int, double>>& CFCC_ES_INDEX() {
    static const std::vector<std::pair<int, double>> table = {{0, 24221.0}, {6, 19870.0}, {7, 19870.0}};
    return table;
}

std::string cfcc_key(double dia_in, double area_in2) {
    return repr_float(dia_in) + "\" CFCC A=" + repr_float(area_in2);
}

std::optional<long long> strand_index_value(const Value& index) {
    // Indices beyond 64 bits can name no row; they count as absent, which
    // leads every look-up to the same fallback as an index without a row.
    switch (index.kind()) {
        case Value::Kind::Bool: return index.as_bool() ? 1 : 0;
        case Value::Kind::Int: return index.as_int();
        case Value::Kind::Real: {
            // Truncation goes toward zero, so 2.9 gives 2 and -0.5 gives 0.
            const double x = std::trunc(index.as_real());
            // Converting a NaN, an infinity or a value outside the 64-bit range to an integer is
            // undefined, so these are turned away first; the limit lies just under 2^63.
            if (!std::isfinite(x) || std::fabs(x) >= 9.2e18) return std::nullopt;
            return static_cast<long long>(x);
        }
        case Value::Kind::Text: {
            std::optional<Value> n = parse_int(index.as_text());
            if (n && n->is_small_int()) return n->as_int();
            return std::nullopt;
        }
        default: return std::nullopt;
    }
}

std::vector<Choice> strand_choices(std::string_view strand_type) {
    const std::vector<StrandRow>* rows = strand_catalog_rows(strand_type);
    // This also applies to "cfcc", which has no catalogue rows. The g270 entry must exist, since
    // the pointer is dereferenced below without another test.
    if (rows == nullptr) rows = strand_catalog_rows("g270");
    const bool with_fpu = strand_type == "deformed";
    std::vector<Choice> out;
    for (const StrandRow& r : *rows) out.push_back({Value(r.key), size_label(r, with_fpu)});
    return out;
}

const StrandRow* strand_entry(std::string_view strand_type, std::string_view strand_size, const Value& index) {
    const std::vector<StrandRow>* rows = strand_catalog_rows(strand_type);
    if (rows == nullptr || rows->empty()) return nullptr;
    // A matching index wins even when strand_size names another row. An index without a row, such
    // as 0 in g270, falls through to the size text.
    if (!index.is_none()) {
        if (std::optional<long long> i = strand_index_value(index))
            for (const StrandRow& r : *rows)
                if (r.index == *i) return &r;
    }
    for (const StrandRow& r : *rows)
        if (r.key == strand_size) return &r;
    // Lets a key from another grade find its nominal size: 1/2" 7-wire A=0.144 under g270 gives
    // the A=0.153 row, which stands before the special one. An empty size matches nothing, as no
    // row key is blank.
    const std::string_view word = first_word(strand_size);
    for (const StrandRow& r : *rows)
        if (first_word(r.key) == word) return &r;
    return nullptr;
}

std::optional<double> strand_fpu_ksi(std::string_view strand_type, std::string_view strand_size,
                                     const Value& index, std::optional<double> default_) {
    if (const StrandRow* r = strand_entry(strand_type, strand_size, index)) return r->fpu_ksi;
    return default_;
}

double strand_area_in2(std::string_view strand_type, std::string_view strand_size, double default_) {
    // No index is passed, so the size text alone decides. A first-word match returns the catalogue
    // area even if the text states a different one.
    if (const StrandRow* r = strand_entry(strand_type, strand_size)) return r->area_in2;
    // The leftmost "A", optional blanks, an optional "=", optional blanks and
    // a run of digits and points.
    const std::string_view s = strand_size;
    // Reached for types without rows, such as cfcc, whose keys carry their area: 0.6" CFCC
    // A=0.1792 gives 0.1792.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != 'A') continue;
        std::size_t j = i + 1;
        for (std::size_t n; j < s.size() && (n = space_len(s, j)) > 0;) j += n;
        if (j < s.size() && s[j] == '=') ++j;
        for (std::size_t n; j < s.size() && (n = space_len(s, j)) > 0;) j += n;
        std::size_t k = j;
        while (k < s.size() && ((s[k] >= '0' && s[k] <= '9') || s[k] == '.')) ++k;
        // An "A" without a number after it is skipped and the scan goes on, so in "BAR A=0.5" the
        // first one is passed over and the second gives 0.5.
        if (k == j) continue;
        const std::string_view run = s.substr(j, k - j);
        std::optional<double> v = parse_float(run);
        if (!v)
            throw ValueError("Strand size " + repr_text(strand_size) + ": the area " + repr_text(run) +
                             " is not a number.");
        return *v;
    }
    return default_;
}

ManualStrandRow manual_strand_row(std::string_view strand_type, const Value& size_index, std::string_view units) {
    if (strand_type == "cfcc") {
        const CfccRow row = cfcc_row_for_file_index(size_index, units);
        // Matching by area keeps the table's own key when only the diameter was adjusted: index 3
        // in US units returns 0.5 in with the key of the 0.4921259842519685 in row. Index 4 in SI
        // has an adjusted area, about 2e-5 off, so its key is built from the adjusted numbers
        // below.
        for (const CfccRow& t : CFCC_TABLE())
            if (std::fabs(t.area_in2 - row.area_in2) < 1e-09) return {cfcc_key(t.dia_in, t.area_in2), row.dia_in, row.area_in2};
        return {cfcc_key(row.dia_in, row.area_in2), row.dia_in, row.area_in2};
    }
    // With an empty size text only the index can select a row.
    const StrandRow* r = strand_entry(strand_type, "", size_index);
    if (r == nullptr) return {"", 0.0, 0.0};
    return {r->key, r->dia_in, r->area_in2};
}

CfccRow cfcc_row(double area_in2, double dia_in) {
    const auto& t = CFCC_TABLE();
    if (area_in2 > 0.0 || dia_in > 0.0) {
        const bool by_area = area_in2 > 0.0;
        const CfccRow* best = nullptr;
        double best_diff = 0.0;
        for (const CfccRow& r : t) {
            const double diff = by_area ? std::fabs(r.area_in2 - area_in2) : std::fabs(r.dia_in - dia_in);
            // The strict comparison keeps the earlier row on a tie. There is no distance limit: an
            // area of 0.15 is 0.0322 from the 12.5 mm row and 0.0292 from the 0.6 in row, so the
            // latter is returned.
            if (best == nullptr || diff < best_diff) {
                best = &r;
                best_diff = diff;
            }
        }
        return *best;
    }
    return t.back();
}

CfccRow cfcc_row_for_file_index(const Value& index, std::string_view units) {
    CfccRow row = CFCC_TABLE().front();
    if (std::optional<long long> i = strand_index_value(index))
        for (const auto& [k, r] : CFCC_FILE_INDEX())
            if (k == *i) {
                row = r;
                break;
            }
    // The area adjustment must receive the diameter as stored; the SI value 0.5984 would no longer
    // pass its test for 0.6. The strength is the same in both systems.
    return {cfcc_dia_in(row.dia_in, units), cfcc_area_in2(row.area_in2, row.dia_in, units), row.fpu_ksi};
}

double cfcc_dia_in(double dia_in, std::string_view units) {
    // The 12.5 mm size reads as a nominal 0.5 in outside SI, and in SI the 0.6 in size becomes
    // 15.2 mm (15.2 / 25.4). Other diameters pass unchanged.
    if (units != "SI" && std::fabs(dia_in - 0.4921259842519685) < 1e-06) return 0.5;
    if (units == "SI" && std::fabs(dia_in - 0.6) < 1e-06) return 0.5984251968503937;
    return dia_in;
}

double cfcc_area_in2(double area_in2, double dia_in, std::string_view units) {
    // The size is recognised by its diameter, not its area; the result is 115.6 mm² in square
    // inches.
    if (units == "SI" && std::fabs(dia_in - 0.6) < 1e-06) return 0.17918035836071672;
    return area_in2;
}

double cfcc_es_ksi(const Value& index) {
    if (std::optional<long long> i = strand_index_value(index))
        for (const auto& [k, es] : CFCC_ES_INDEX())
            if (k == *i) return es;
    return CFCC_ES_KSI;
}

double cfcc_breaking_fpu_ksi(double area_in2, double fpu_ksi) {
    const CfccRow r = cfcc_row(area_in2);
    // Both the area (within 0.5 %) and the strength must agree with the table row, so a strength
    // entered by hand is kept: area 0.0896 with 353.81277901785717 gives 354.5, with 350 it stays
    // 350.
    if (std::fabs(r.area_in2 - area_in2) <= 0.005 * r.area_in2 && std::fabs(r.fpu_ksi - fpu_ksi) <= 1e-06 * r.fpu_ksi) {
        // Exact equality works because both tables write the diameter as the same literal, 0.4.
        // Sizes without an entry keep the given strength.
        for (const auto& [d, f] : CFCC_BREAKING_FPU_KSI())
            if (d == r.dia_in) return f;
    }
    return fpu_ksi;
}

}  // namespace kelvara::core::catalog
