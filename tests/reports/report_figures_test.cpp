// The figures of a report apart from drawing them: the place of each figure
// section, the captions, the keys and the figure words, with pictures from a
// stand-in that records what it was asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/text/command_error.h"
#include "core/runs/load_case_result.h"
#include "reports/content/report_figures.h"

namespace kelvara::reports {
namespace {

std::vector<std::string> keys_of(const Report& report) {
    std::vector<std::string> out;
    for (const Section& s : report) out.push_back(s.key);
    return out;
}

// The key doubles as the title, and the single paragraph lets a test tell a section's own block
// from images added to it.
Report report_of(const std::vector<std::string>& keys) {
    Report r;
    for (const std::string& k : keys) r.push_back({k, k, {Paragraph{"text"}}});
    return r;
}

// Skips blocks that are not images, so the result has no entry for a paragraph.
std::vector<std::string> captions(const Section& s) {
    std::vector<std::string> out;
    for (const Block& b : s.blocks)
        if (const auto* image = std::get_if<Image>(&b)) out.push_back(image->caption);
    return out;
}

// A project of three sections, the middle one named by the user.
core::Project three_sections() {
    core::Project p;
    p.sections.resize(3);
    p.sections[0].name = "Section 1";
    p.sections[1].name = "Upper shaft";
    // An unnamed section is captioned by its position counted from 1, here "Section 3", while its
    // figure key counts from 0 and is section_2.
    p.sections[2].name = "";
    // Out of order and with two depths 5e-10 apart, so that the depth choices have to sort them
    // and merge the near-equal pair into 3.0.
    p.output_depths = {core::CurvePoint{3.0, 0.0}, core::CurvePoint{1.0, 0.0}, core::CurvePoint{3.0000000005, 0.0},
                       core::CurvePoint{2.0, 0.0}};
    return p;
}

// What could be drawn, as opposed to what the user chose. Section 1 is left out on purpose, so
// keys and captions must follow the offered indexes and not a plain count of the project's
// sections.
FigureOffer full_offer() {
    FigureOffer o;
    o.section_indexes = {0, 2};
    o.chart_kinds = {"y", "moment", "shear", "soil_p"};
    o.special_charts = {{"pushover_shear", "Pushover Shear Force vs. Deflection"}, {"buckling", "Pile Buckling Analysis"}};
    o.py_depths = {1.0, 2.5};
    return o;
}

// Pictures of one byte, the key's length, so that "drawn" and "empty"
// can be told apart; the keys in `empty` draw nothing.
struct Stand_in {
    std::vector<std::string> asked;
    std::vector<std::string> empty;
    // Both callbacks hold a pointer to this object, so it must outlive the drawing made from it.
    // Their requests go into one list, which records the order across both.
    FigureDrawing drawing() {
        return {[this](const std::string& key) {
                    asked.push_back(key);
                    for (const std::string& e : empty)
                        if (e == key) return Picture{};
                    return Picture{static_cast<std::uint8_t>(key.size())};
                },
                [this](const std::vector<double>& depths) {
                    // Records how many depths came in one request, so "py1" means a single call
                    // with one depth.
                    asked.push_back("py" + std::to_string(depths.size()));
                    return Picture{1};
                }};
    }
};

// A section figure's key that names no section says which key, and why, in
// this program's words.
TEST(ReportFigures, ASectionKeyThatNamesNoSectionIsNamed) {
    const core::Project p = three_sections();
    // Compares addresses: the function must hand back the project's own section, not a copy. The
    // next check shows that leading zeros are accepted, as 002 is position 2.
    EXPECT_EQ(&figure_section(p, "section_1"), &p.sections[1]);
    EXPECT_EQ(&figure_section(p, "section_002"), &p.sections[2]);
    struct Case {
        std::string key;
        bool position;  // a ValueError when false, an IndexError when true
        std::string message;
    };
    // The text after the prefix must be digits, so "-1" is a wrong value and not a position out of
    // range. The 23-digit number is well formed, so it gets the range message although it would
    // not fit a 64-bit integer.
    const std::vector<Case> cases = {
        {"section_", false, "Figure key 'section_': '' is not a section position (a whole number from 0)."},
        {"section_x1", false, "Figure key 'section_x1': 'x1' is not a section position (a whole number from 0)."},
        {"section_-1", false, "Figure key 'section_-1': '-1' is not a section position (a whole number from 0)."},
        {"section_3", true, "Figure key 'section_3': the project has no section 3 (its sections are 0 to 2)."},
        {"section_99999999999999999999999", true,
         "Figure key 'section_99999999999999999999999': the project has no section 99999999999999999999999 (its "
         "sections are 0 to 2)."},
    };
    for (const Case& c : cases) {
        try {
            (void)figure_section(p, c.key);
            // Reached when nothing was thrown; without it a key wrongly accepted would pass
            // unnoticed.
            ADD_FAILURE() << c.key;
        } catch (const core::Error& e) {
            // The kind is compared as well as the message, because the catch takes the common base
            // class and would accept either error.
            EXPECT_EQ(e.kind_name(), std::string(c.position ? "IndexError" : "ValueError")) << c.key;
            EXPECT_EQ(e.message(), c.message);
        }
    }
    try {
        (void)figure_section(core::Project{}, "section_0");
        ADD_FAILURE();
    } catch (const core::IndexError& e) {
        // Without sections there is no range "0 to n" to quote, so the message has a wording of
        // its own.
        EXPECT_EQ(e.message(), "Figure key 'section_0': the project has no sections.");
    }
}

TEST(ReportFigures, EveryFigureSectionTakesItsPlaceInAFullReport) {
    Report r = report_of({"project", "options", "sections", "soils", "loads", "special", "validation", "mcurves",
                          "summary", "profiles", "pycurves"});
    // In order: the 2D model, the 3D model, the section drawings, then the chart kinds, the
    // special charts and the p-y depths.
    FigureChoice all{true, true, true, {"y", "moment"}, {"pushover_shear", "buckling"}, {1.0, 2.5}};
    Stand_in pictures;
    // Changes the report in place. The indexes used below are positions after the insertion:
    // "sections" moves from 2 to 3 because the model figures now stand before it.
    add_figures(r, three_sections(), full_offer(), all, pictures.drawing());
    EXPECT_EQ(keys_of(r), (std::vector<std::string>{"project", "model_figures", "options", "sections", "soils", "loads",
                                                    "special", "special_result_figures", "validation", "mcurves",
                                                    "summary", "result_figures", "py_curve_figures", "profiles",
                                                    "pycurves"}));
    EXPECT_EQ(captions(r[1]), (std::vector<std::string>{"Two-dimensional pile and soil model overview",
                                                        "Three-dimensional pile and soil model overview"}));
    // The drawings end the "Pile Sections" section, after its own blocks.
    ASSERT_EQ(r[3].blocks.size(), 3u);
    EXPECT_EQ(captions(r[3]), (std::vector<std::string>{"Cross-section of Section 1", "Cross-section of Section 3"}));
    EXPECT_EQ(captions(r[11]), (std::vector<std::string>{"Lateral Deflection versus depth for the selected load cases",
                                                         "Bending Moment versus depth for the selected load cases"}));
    EXPECT_EQ(captions(r[7]), (std::vector<std::string>{"Pushover Shear Force vs. Deflection", "Pile Buckling Analysis"}));
    // The chosen depths share one figure and are listed in its caption, unlike the charts, which
    // get one image each.
    EXPECT_EQ(captions(r[12]), std::vector<std::string>{"Generated p-y curves at depths 1, 2.5 m"});
    EXPECT_EQ(r[1].title, "Model Overview");
    EXPECT_EQ(r[7].title, "Special Analysis Charts");
    EXPECT_EQ(r[11].title, "Analysis Charts");
    EXPECT_EQ(r[12].title, "Generated p-y Curve Figure");
}

// A figure group goes next to its anchor section if the report has it. Groups without one are
// appended in the order model, sections, result, special, p-y, as the first case shows. Section
// drawings without a "sections" section become a section of their own, placed before the first
// later section found, such as the soils or the summary.
TEST(ReportFigures, FiguresAloneAndMissingAnchors) {
    const FigureChoice all{true, true, true, {"moment"}, {"buckling"}, {2.5}};
    struct Case {
        const char* what;
        std::vector<std::string> sections;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"figures alone", {},
         {"model_figures", "section_figures", "result_figures", "special_result_figures", "py_curve_figures"}},
        {"soils without sections", {"soils", "summary"},
         {"section_figures", "soils", "summary", "model_figures", "result_figures", "special_result_figures",
          "py_curve_figures"}},
        {"summary is the first anchor", {"special", "validation", "summary"},
         {"special", "special_result_figures", "validation", "section_figures", "summary", "model_figures",
          "result_figures", "py_curve_figures"}},
        {"pycurves and no special", {"project", "pycurves"},
         {"project", "model_figures", "section_figures", "result_figures", "py_curve_figures", "pycurves",
          "special_result_figures"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Report r = report_of(c.sections);
        Stand_in pictures;
        add_figures(r, three_sections(), full_offer(), all, pictures.drawing());
        EXPECT_EQ(keys_of(r), c.want);
        // Takes the position from the expected keys. Each case must therefore list
        // section_figures, or the index would lie past the end.
        EXPECT_EQ(r[std::find(c.want.begin(), c.want.end(), "section_figures") - c.want.begin()].title,
                  "Pile Section Drawings");
    }
}

// An empty picture drops a section drawing, a special chart or the p-y figure, and a group left
// without images gets no section. The model view and the result chart keep their image block with
// no bytes in it.
TEST(ReportFigures, EmptyPicturesLeaveOutDrawingsSpecialChartsAndThePyFigureOnly) {
    Report r = report_of({"project", "sections", "special"});
    Stand_in pictures;
    pictures.empty = {"model_2d", "section_0", "section_2", "chart_y", "special_chart_buckling"};
    FigureDrawing drawing = pictures.drawing();
    drawing.py_curves = [](const std::vector<double>&) { return Picture{}; };
    add_figures(r, three_sections(), full_offer(), {true, false, true, {"y"}, {"buckling"}, {1.0}}, drawing);
    // The model view and the result chart keep their (empty) blocks.
    EXPECT_EQ(keys_of(r), (std::vector<std::string>{"project", "model_figures", "sections", "special", "result_figures"}));
    EXPECT_TRUE(std::get<Image>(r[1].blocks[0]).png.empty());
    // Just the section's own paragraph is left: both drawings were empty and added no block.
    EXPECT_EQ(r[2].blocks.size(), 1u);
}

TEST(ReportFigures, OnlyWhatTheOfferHoldsIsPickedAndDrawnOnce) {
    // Holds a chart kind, a special chart and a depth that are not on offer, and "moment" twice.
    // Each must be dropped without an error.
    FigureChoice choice{true, false, true, {"stress", "moment", "moment"}, {"k22_y", "buckling"}, {2.5, 9.0}};
    const FigureOffer offer = full_offer();
    EXPECT_EQ(selected_figure_keys(offer, choice),
              (std::vector<std::string>{"model_2d", "section_0", "section_2", "chart_moment", "special_chart_buckling"}));
    EXPECT_EQ(selected_py_depths(offer, choice), std::vector<double>{2.5});
    Report r;
    Stand_in pictures;
    add_figures(r, three_sections(), offer, choice, pictures.drawing());
    // Drawing is costly to repeat, so the requests are checked as a whole: one per selected key in
    // the order of the selection, then one for the p-y curves.
    EXPECT_EQ(pictures.asked, (std::vector<std::string>{"model_2d", "section_0", "section_2", "chart_moment",
                                                        "special_chart_buckling", "py1"}));
}

// Words are trimmed, empty ones skipped and repeats merged, and "ALL" shows that case does not
// matter. "stress" is a known word that this offer lacks, so it picks nothing and raises no error.
// The keys come out in the offer's order: "buckling" before "sections" still gives the section
// drawings first.
TEST(ReportFigures, FigureWordsPickTheirFigures) {
    const FigureOffer offer = full_offer();
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> keys;
        std::size_t depths;
    };
    const Case cases[] = {
        {{"ALL"},
         {"model_2d", "model_3d", "section_0", "section_2", "chart_y", "chart_moment", "chart_shear", "chart_soil_p",
          "special_chart_pushover_shear", "special_chart_buckling"},
         2},
        {{" model3d ", "", "model3d", "stress"}, {"model_3d"}, 0},
        {{"charts", "py"}, {"chart_y", "chart_moment", "chart_shear", "chart_soil_p"}, 2},
        {{"buckling", "sections"}, {"section_0", "section_2", "special_chart_buckling"}, 0},
        {{"", " "}, {}, 0},
    };
    for (const Case& c : cases) {
        const FigureChoice choice = choice_from_words(c.words, offer);
        EXPECT_EQ(selected_figure_keys(offer, choice), c.keys);
        EXPECT_EQ(selected_py_depths(offer, choice).size(), c.depths);
    }
}

TEST(ReportFigures, TheFirstUnknownWordInCharacterOrderIsNamed) {
    try {
        // "zzz" comes first in the list but "abc" first in character order. The valid "ALL" does
        // not excuse the unknown words beside it.
        choice_from_words({"zzz", "model2d", "abc", "ALL"}, full_offer());
        FAIL() << "no error";
    } catch (const api::CommandError& e) {
        // The charts named are all those the program knows, including slope and stress, which this
        // offer does not hold.
        EXPECT_STREQ(e.what(),
                     "Unknown figure 'abc'. Figures: all, model2d, model3d, sections, charts, special, py, or one chart: "
                     "y, moment, shear, soil_p, slope, stress, es, ei, curvature.");
    }
}

// The words of a window export bring the same figures back in a replay: a
// part of the special charts is named chart by chart, all of them as
// "special".
TEST(ReportFigures, TheRecordedWordsGiveTheSameFiguresAgain) {
    const FigureOffer offer = full_offer();
    struct Case {
        std::vector<std::string> keys;
        bool py;
        std::vector<std::string> words;
    };
    // Keys lose their prefix to become words, so chart_y is recorded as "y", and the two section
    // drawings together become "sections". In the second case both offered special charts are
    // chosen and collapse into "special"; in the third one of them stays "buckling".
    const Case cases[] = {
        {{"model_2d", "section_0", "section_2", "chart_y", "chart_moment"}, false, {"model2d", "sections", "y", "moment"}},
        {{"chart_moment", "special_chart_pushover_shear", "special_chart_buckling"}, true, {"moment", "special", "py"}},
        {{"model_3d", "special_chart_buckling"}, false, {"model3d", "buckling"}},
        {{}, true, {"py"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> words = figure_words(offer, c.keys, c.py);
        EXPECT_EQ(words, c.words);
        // The round trip: reading the words against the same offer must restore the same keys in
        // the same order.
        EXPECT_EQ(selected_figure_keys(offer, choice_from_words(words, offer)), c.keys);
    }
}

// Section keys are written in alphabetical order whatever order they come in, while figure words
// keep theirs. A print increment of 1, narrow off and an empty figure list are left out of the
// line. The path is quoted, so its blanks do not split it.
TEST(ReportFigures, TheHistoryLineOfAWindowExport) {
    EXPECT_EQ(export_command_line("/work/Pile A.docx", {"project", "options", "loads"}, {"model2d", "moment"}, 5, true),
              "export \"/work/Pile A.docx\" sections=loads,options,project figures=model2d,moment print_increment=5 "
              "narrow=yes");
    EXPECT_EQ(export_command_line("/r.pdf", {"summary"}, {}, 1, false), "export \"/r.pdf\" sections=summary");
    // Figures alone: "none", which a replay reads as no section at all.
    EXPECT_EQ(export_command_line("/r.pdf", {}, {"model2d"}, 1, false), "export \"/r.pdf\" sections=none figures=model2d");
}

// With no "before" keys the new section follows the first section named by "after", or goes to the
// end if there is none. With "before" keys it goes in front of a section they name; if the report
// has none of them it goes to the end, even though "project" is there.
TEST(ReportFigures, InsertionFollowsItsNeighbours) {
    struct Case {
        std::vector<std::string> report;
        std::string after;
        std::initializer_list<std::string_view> before;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {{}, "project", {}, {"new"}},
        {{"project", "options", "sections"}, "project", {}, {"project", "new", "options", "sections"}},
        {{"project", "options"}, "options", {}, {"project", "options", "new"}},
        {{"project", "options"}, "special", {}, {"project", "options", "new"}},
        {{"a", "b", "a"}, "a", {}, {"a", "new", "b", "a"}},
        {{"project", "soils"}, "project", {"soils", "loads"}, {"project", "new", "soils"}},
        {{"project", "soils"}, "project", {"summary"}, {"project", "soils", "new"}},
    };
    for (const Case& c : cases) {
        Report r = report_of(c.report);
        insert_section(r, {"new", "New", {}}, c.after, c.before);
        EXPECT_EQ(keys_of(r), c.want);
    }
}

// A result kind is offered if each load case has data for it. Stress is missing in the second case
// and curvature is an empty list in the first, so both drop out although the other case has them.
// A null result list offers nothing.
TEST(ReportFigures, OutputDepthsAndResultKindsOnOffer) {
    EXPECT_EQ(output_depth_choices(three_sections()), (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_TRUE(available_result_kinds(nullptr).empty());
    std::vector<core::runs::LoadCaseResult> results(2);
    for (auto& lc : results) {
        auto& s = lc.solve;
        s.depth = s.y = s.slope = s.moment = s.shear = s.soil_p = s.es = {0.0, 1.0};
        s.stress = s.ei = s.curvature = core::Value(core::List{core::Value(1.0)});
    }
    results[1].solve.stress = core::Value();
    results[0].solve.curvature = core::Value(core::List{});
    std::vector<std::string> keys;
    for (const ResultFigureKind& k : available_result_kinds(&results)) keys.emplace_back(k.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"y", "moment", "shear", "soil_p", "slope", "es", "ei"}));
}

}  // namespace
}  // namespace kelvara::reports
