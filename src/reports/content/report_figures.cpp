/*
 * Works out which figures a report can hold, which of them are wanted, and where the drawn
 * pictures go. A FigureOffer lists what there is to draw and a FigureChoice what the user picked;
 * selected_figure_keys reduces the pair to prefixed keys, and add_figures draws those through a
 * FigureDrawing and inserts them as blocks or sections. choice_from_words reads command words into
 * a choice, and figure_words goes the other way, from keys to words. export_command_line writes
 * such words into a full export command.
 */
#include "reports/content/report_figures.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "api/text/command_error.h"
#include "api/text/value_token.h"
#include "core/base/display_number.h"
#include "core/base/numtext.h"
#include "core/sections/section_list.h"
#include "core/units/units.h"

namespace kelvara::reports {

namespace {

constexpr const std::array<ResultFigureKind, 9>& KINDS = config::RESULT_KINDS;

constexpr std::string_view MODEL_2D = "model_2d";
constexpr std::string_view MODEL_3D = "model_3d";
// These prefixes are put on in selected_figure_keys and add_figures and cut off again in
// figure_section and figure_words, so both sides must use the same constants. None of them is the
// start of another, which keeps the prefix tests in figure_words free of any order.
constexpr std::string_view SECTION_PREFIX = "section_";
constexpr std::string_view CHART_PREFIX = "chart_";
constexpr std::string_view SPECIAL_PREFIX = "special_chart_";

// The first six keys are plain number lists. The rest are Values that may be none or no list, and
// those count as missing. Any key not named here is read as curvature, so a new result kind needs
// its own line.
bool has_array(const core::runs::LoadCaseResult& lc, std::string_view key) {
    const auto& s = lc.solve;
    if (key == "y") return !s.y.empty();
    if (key == "moment") return !s.moment.empty();
    if (key == "shear") return !s.shear.empty();
    if (key == "soil_p") return !s.soil_p.empty();
    if (key == "slope") return !s.slope.empty();
    if (key == "es") return !s.es.empty();
    const core::Value& v = key == "stress" ? s.stress : key == "ei" ? s.ei : s.curvature;
    return v.is_list() && !v.as_list().empty();
}

// Items are compared with ==, which for depths means exact equality of doubles.
template <typename T>
bool contains(const std::vector<T>& list, const T& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Lowers ASCII letters alone, so the result does not depend on the locale and the bytes of other
// UTF-8 characters stay unchanged.
std::string lower_trimmed(std::string_view word) {
    std::string out(core::strip(word));
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string joined(const std::vector<std::string>& words, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) out += (i ? std::string(separator) : std::string()) + words[i];
    return out;
}

// Each depth is converted to the project's display unit before it is formatted; the unit is
// written once, after the last number.
std::string py_caption(const core::Project& project, const std::vector<double>& depths) {
    const std::string& units = project.options.units;
    std::vector<std::string> shown;
    for (const double d : depths) shown.push_back(core::display_number(core::units::to_display(units, "depth", d)));
    return "Generated p-y curves at depths " + joined(shown, ", ") + " " + core::units::u(units, "depth");
}

}  // namespace

// Reads the position from a key such as "section_2", which gives sections[2]. The result is a
// reference into the project and is valid no longer than its section list.
const core::Section& figure_section(const core::Project& project, std::string_view key) {
    const std::string whole(key);
    // The prefix is cut off by length and not compared. The min keeps substr from throwing when
    // the key is shorter than the prefix; the rest is then empty and is refused below.
    const std::string rest(key.substr(std::min(key.size(), SECTION_PREFIX.size())));
    const bool digits = !rest.empty() && std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits)
        throw core::ValueError("Figure key '" + whole + "': '" + rest +
                               "' is not a section position (a whole number from 0).");
    const std::size_t count = project.sections.size();
    // Compared digit by digit, so that no position is too long to read.
    std::size_t i = 0;
    // The number can only grow, so the loop may stop once it reaches count. With 3 sections, "12"
    // reads as 1, then 12, and stops. Stopping early also keeps a long run of digits from
    // overflowing i.
    for (const char c : rest) {
        i = i * 10 + static_cast<std::size_t>(c - '0');
        if (i >= count) break;
    }
    if (i >= count)
        throw core::IndexError("Figure key '" + whole + "': " +
                               (count == 0 ? std::string("the project has no sections.")
                                           : "the project has no section " + rest + " (its sections are 0 to " +
                                                 std::to_string(count - 1) + ")."));
    return project.sections[i];
}

const std::array<ResultFigureKind, 9>& result_figure_kinds() { return KINDS; }

// A kind is offered when all load cases have data for it, so one case without stress removes the
// stress chart for all of them.
std::vector<ResultFigureKind> available_result_kinds(const std::vector<core::runs::LoadCaseResult>* results) {
    std::vector<ResultFigureKind> out;
    // all_of is true for an empty list, so without this return a project with no results would be
    // offered every kind.
    if (results == nullptr || results->empty()) return out;
    for (const ResultFigureKind& kind : KINDS)
        if (std::all_of(results->begin(), results->end(), [&](const auto& lc) { return has_array(lc, kind.key); }))
            out.push_back(kind);
    return out;
}

std::vector<double> output_depth_choices(const core::Project& project) {
    std::vector<double> depths;
    for (const core::CurvePoint& point : project.output_depths) {
        // A depth that is no finite number has no curve to draw.
        const double d = point.x;
        // Besides having no curve, a NaN would break the ordering that std::sort relies on.
        if (!std::isfinite(d)) continue;
        if (std::none_of(depths.begin(), depths.end(), [&](double e) { return std::fabs(e - d) <= 1e-09; }))
            depths.push_back(d);
    }
    std::sort(depths.begin(), depths.end());
    return depths;
}

// The keys follow a fixed order (models, sections, charts, special charts), whatever the order
// inside the choice. Charts and special charts must be both chosen and on offer; the two model
// views depend on the choice alone.
std::vector<std::string> selected_figure_keys(const FigureOffer& offer, const FigureChoice& choice) {
    std::vector<std::string> keys;
    if (choice.model_2d) keys.emplace_back(MODEL_2D);
    if (choice.model_3d) keys.emplace_back(MODEL_3D);
    if (choice.sections)
        for (const int i : offer.section_indexes) keys.push_back(std::string(SECTION_PREFIX) + std::to_string(i));
    for (const ResultFigureKind& kind : KINDS) {
        const std::string key(kind.key);
        if (contains(choice.charts, key) && contains(offer.chart_kinds, key)) keys.push_back(std::string(CHART_PREFIX) + key);
    }
    for (const auto& [key, title] : offer.special_charts)
        if (contains(choice.specials, key)) keys.push_back(std::string(SPECIAL_PREFIX) + key);
    return keys;
}

// The match is exact, so a chosen depth has to be the very value that was offered; one that went
// through a unit conversion and back may be dropped.
std::vector<double> selected_py_depths(const FigureOffer& offer, const FigureChoice& choice) {
    std::vector<double> out;
    for (const double d : offer.py_depths)
        if (contains(choice.py_depths, d)) out.push_back(d);
    return out;
}

// Words are matched without regard to case or outer blanks, and blank or repeated words have no
// effect. An empty list gives a choice with nothing in it.
FigureChoice choice_from_words(const std::vector<std::string>& words, const FigureOffer& offer) {
    std::set<std::string> wanted;
    for (const std::string& w : words)
        if (std::string word = lower_trimmed(w); !word.empty()) wanted.insert(std::move(word));
    std::set<std::string> valid = {"all", "model2d", "model3d", "sections", "charts", "special", "py"};
    for (const ResultFigureKind& kind : KINDS) valid.emplace(kind.key);
    // The words were lowered above but these keys are taken as they are, so a special chart can be
    // named by a key in lower case.
    for (const auto& [key, title] : offer.special_charts) valid.insert(key);
    for (const std::string& word : wanted) {
        if (valid.count(word) != 0) continue;
        std::vector<std::string> chart_keys;
        for (const ResultFigureKind& kind : KINDS) chart_keys.emplace_back(kind.key);
        // The set is in character order: this is the first unknown word.
        throw api::CommandError("Unknown figure '" + word +
                                "'. Figures: all, model2d, model3d, sections, charts, special, py, or one chart: " +
                                joined(chart_keys, ", ") + ".");
    }
    const bool all = wanted.count("all") != 0;
    // "all" turns on every group word, which is why the loops below need no test of their own for
    // it.
    const auto named = [&](const std::string& word) { return all || wanted.count(word) != 0; };
    FigureChoice choice;
    choice.model_2d = named("model2d");
    choice.model_3d = named("model3d");
    choice.sections = named("sections");
    // Kinds are taken from the full table and not from the offer, so a chart without data can be
    // chosen here without an error. selected_figure_keys leaves it out later.
    for (const ResultFigureKind& kind : KINDS)
        if (named("charts") || wanted.count(std::string(kind.key)) != 0) choice.charts.emplace_back(kind.key);
    for (const auto& [key, title] : offer.special_charts)
        if (named("special") || wanted.count(key) != 0) choice.specials.push_back(key);
    // There is no word for a single depth: "py" stands for all the depths on offer.
    if (named("py")) choice.py_depths = offer.py_depths;
    return choice;
}

// Keys of one group collapse into one word: model_2d, section_0, section_1 and chart_y give
// "model2d", "sections" and "y".
std::vector<std::string> figure_words(const FigureOffer& offer, const std::vector<std::string>& keys, bool py) {
    std::vector<std::string> words;
    std::vector<std::string> specials;
    const auto add = [&](std::string word) {
        if (!contains(words, word)) words.push_back(std::move(word));
    };
    for (const std::string& key : keys) {
        if (key == MODEL_2D) add("model2d");
        else if (key == MODEL_3D) add("model3d");
        else if (starts_with(key, SECTION_PREFIX)) add("sections");
        else if (starts_with(key, SPECIAL_PREFIX)) {
            // The place of the special charts is that of the first of them.
            add("special");
            specials.push_back(key.substr(SPECIAL_PREFIX.size()));
        } else if (starts_with(key, CHART_PREFIX)) add(key.substr(CHART_PREFIX.size()));
    }
    // "special" stands for every special chart on offer; a part of them is
    // named chart by chart, so that the same part comes back.
    if (!specials.empty() && specials.size() < offer.special_charts.size()) {
        // The search cannot fail, because "special" was added together with the first entry of
        // specials. If a and b are two of three offered charts, "model2d", "special", "y" becomes
        // "model2d", "a", "b", "y".
        const auto at = std::find(words.begin(), words.end(), "special");
        // The place is kept as an index because erase makes the iterator invalid.
        const std::ptrdiff_t place = at - words.begin();
        words.erase(at);
        words.insert(words.begin() + place, specials.begin(), specials.end());
    }
    if (py) add("py");
    return words;
}

// A non-empty before list takes precedence, and after is then not looked at. The section goes
// ahead of the first one in the report whose key is in the list; the order of the keys within the
// list does not matter. When nothing matches it goes to the end.
void insert_section(Report& report, Section section, std::string_view after,
                    std::initializer_list<std::string_view> before) {
    std::size_t at = report.size();
    if (before.size() != 0) {
        for (std::size_t i = 0; i < report.size(); ++i)
            if (std::find(before.begin(), before.end(), report[i].key) != before.end()) {
                at = i;
                break;
            }
    } else if (!after.empty()) {
        for (std::size_t i = 0; i < report.size(); ++i)
            if (report[i].key == after) {
                at = i + 1;
                break;
            }
    }
    report.insert(report.begin() + static_cast<std::ptrdiff_t>(at), std::move(section));
}

// Each group is inserted before the next one is drawn, and later groups are placed in the report
// as already extended. If a drawing call throws, the sections inserted up to then stay in the
// report.
void add_figures(Report& report, const core::Project& project, const FigureOffer& offer, const FigureChoice& choice,
                 const FigureDrawing& drawing) {
    const std::vector<std::string> keys = selected_figure_keys(offer, choice);
    const auto chosen = [&](const std::string& key) { return contains(keys, key); };

    std::vector<Block> model;
    if (chosen(std::string(MODEL_2D)))
        model.emplace_back(Image{"Two-dimensional pile and soil model overview", drawing.figure(std::string(MODEL_2D))});
    if (chosen(std::string(MODEL_3D)))
        model.emplace_back(Image{"Three-dimensional pile and soil model overview", drawing.figure(std::string(MODEL_3D))});
    if (!model.empty()) insert_section(report, {"model_figures", "Model Overview", std::move(model)}, "project");

    std::vector<Block> drawings;
    for (const int i : offer.section_indexes) {
        const std::string key = std::string(SECTION_PREFIX) + std::to_string(i);
        if (!chosen(key)) continue;
        // Throws when the project has no section at this position, so the offer must belong to the
        // same project.
        const core::Section& section = figure_section(project, key);
        Picture png = drawing.figure(key);
        // An empty picture is left out together with its caption, so a section with no drawing
        // leaves no trace.
        if (png.empty()) continue;
        // Positions count from 0 in the keys but from 1 in the name passed on here.
        drawings.emplace_back(Image{"Cross-section of " + core::sections::shown_name(section, i + 1), std::move(png)});
    }
    if (!drawings.empty()) {
        // The drawings join the end of the report's own sections chapter when there is one.
        // Otherwise they get a section of their own ahead of the first later chapter.
        const auto sections = std::find_if(report.begin(), report.end(), [](const Section& s) { return s.key == "sections"; });
        if (sections != report.end())
            for (Block& b : drawings) sections->blocks.push_back(std::move(b));
        else
            insert_section(report, {"section_figures", "Pile Section Drawings", std::move(drawings)}, {},
                           {"soils", "loads", "summary", "profiles", "pycurves"});
    }

    std::vector<Block> charts;
    for (const ResultFigureKind& kind : KINDS) {
        const std::string key = std::string(CHART_PREFIX) + std::string(kind.key);
        if (chosen(key))
            charts.emplace_back(Image{std::string(kind.title) + " versus depth for the selected load cases", drawing.figure(key)});
    }
    if (!charts.empty())
        insert_section(report, {"result_figures", "Analysis Charts", std::move(charts)}, {}, {"profiles", "pycurves"});

    std::vector<Block> specials;
    for (const auto& [chart, title] : offer.special_charts) {
        const std::string key = std::string(SPECIAL_PREFIX) + chart;
        if (!chosen(key)) continue;
        Picture png = drawing.figure(key);
        if (!png.empty()) specials.emplace_back(Image{title, std::move(png)});
    }
    // When the report has no "special" section to follow, the charts go to the end.
    if (!specials.empty())
        insert_section(report, {"special_result_figures", "Special Analysis Charts", std::move(specials)}, "special");

    // This group comes after the charts on purpose of order: both are placed ahead of the same
    // sections, so the later insertion ends up between the charts and the profiles or p-y tables.
    const std::vector<double> depths = selected_py_depths(offer, choice);
    if (!depths.empty()) {
        // All chosen depths share one picture, and the drawing is not asked for at all when there
        // are none.
        Picture png = drawing.py_curves(depths);
        if (!png.empty())
            insert_section(report,
                           {"py_curve_figures", "Generated p-y Curve Figure", {Image{py_caption(project, depths), std::move(png)}}},
                           {}, {"profiles", "pycurves"});
    }
}

// Writes the export command that repeats the given settings. Sections are sorted in a local copy,
// so equal selections give equal lines, and an increment of 1, no figures and a wide layout are
// left unsaid. Sections soils and loads with narrow set give "sections=loads,soils narrow=yes"
// after the path.
std::string export_command_line(const std::string& path, std::vector<std::string> sections,
                                const std::vector<std::string>& words, std::int64_t print_increment, bool narrow) {
    std::sort(sections.begin(), sections.end());
    const std::optional<std::string> token = api::value_token(core::Value(path));
    // The raw path is used when value_token gives no token. An empty section list is written as
    // "none", so that the argument never stands without a value.
    std::string line = "export " + token.value_or(path) + " sections=" + (sections.empty() ? "none" : joined(sections, ","));
    if (!words.empty()) line += " figures=" + joined(words, ",");
    if (print_increment != 1) line += " print_increment=" + std::to_string(print_increment);
    if (narrow) line += " narrow=yes";
    return line;
}

}  // namespace kelvara::reports
