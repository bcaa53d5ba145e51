// The input profile charts: the series of each kind computed from the
// project (distributed loads by source, the multiplier staircase, sorted
// soil movement, typed p-y curves with their malformed entries left out),
// and the chart window of each kind with its titles, colours, markers,
// legend and caption.
#include <cmath>
#include <limits>
#include <memory>

#include <QLabel>
#include <gtest/gtest.h>

#include "drawing/common/palette.h"
#include "ui/dialogs/input_data/input_profile_dialog.h"
#include "ui/dialogs/input_data/profile_series.h"
#include "drawing/plots/chart_parts.h"
#include "drawing/plots/plot_style.h"

namespace kelvara::ui::dialogs::input_data {
namespace {

using core::List;
using core::Value;
using drawing::plots::Marker;

// Builds small projects in memory and checks them at two levels. The series tests call the
// computing functions directly and compare their numbers exactly, while the dialog tests construct
// a chart window without showing it and read back what its chart holds. There lines_of and
// markers_of split the drawn curves into lines and marker sets, so that a position can be matched
// to a colour or a shape. NaN and infinity serve as entries that cannot be plotted. The tests
// share no state: each makes its own project and opens a new window after changing it.
constexpr double InputDataProfilesNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Exactly seven characters are read, the length of a #RRGGBB text. The index is not wrapped here,
// so a test that expects the palette to start again passes 0 itself.
QColor colour(std::size_t k) { return QColor(QString::fromLatin1(drawing::common::SERIES_COLORS[k].data(), 7)); }

// The model key is what makes user_curves consider the material; a default material is passed
// over. The points go in as any Value, so a test can also store a malformed list or no list at
// all.
core::SoilMaterial user_material(std::string name, Value points) {
    core::SoilMaterial s;
    s.name = std::move(name);
    s.model_key = "user_py";
    s.params.set("points", std::move(points));
    return s;
}

// Stores each pair as a two-element list, deflection first and reaction second, in the order
// given.
Value pairs(std::initializer_list<std::pair<double, double>> pts) {
    List out;
    for (const auto& [y, p] : pts) out.push_back(Value(List{Value(y), Value(p)}));
    return Value(out);
}

TEST(InputProfileSeries, DistributedLoadsBySourceNumberedOverEveryCase) {
    core::Project p;
    // Loads become xs and scaled depths become ys. The first segment gives (5, 1/12) and (7,
    // 3/12). The second loses its valid bottom end too, because its top load is NaN.
    p.distributed_loads = {{.x_top = 1.0, .w_top = 5.0, .x_bottom = 3.0, .w_bottom = 7.0},
                           {.x_top = 2.0, .w_top = InputDataProfilesNaN, .x_bottom = 4.0, .w_bottom = 1.0},
                           {.x_top = 6.0, .w_top = 2.0, .x_bottom = 6.0, .w_bottom = 2.0}};
    // Three load cases of which only the middle one has segments, so the number in the name must
    // come from the position in the project and not from a count of the lines produced.
    p.pile_head_loads.resize(3);
    p.pile_head_loads[1].dist_segments = {{.x_top = 0.0, .w_top = 1.0, .x_bottom = 12.0, .w_bottom = Inf},
                                          {.x_top = 12.0, .w_top = 3.0, .x_bottom = 24.0, .w_bottom = 4.0}};
    const std::vector<ProfileLine> lines = dist_profile(p, 1.0 / 12.0);
    ASSERT_EQ(lines.size(), 2u);
    // The unreadable segment goes whole; one whose ends coincide still
    // gives its two points; the order is as stored.
    EXPECT_EQ(lines[0].name, "w(x)");
    EXPECT_EQ(lines[0].xs, (std::vector<double>{5.0, 7.0, 2.0, 2.0}));
    EXPECT_EQ(lines[0].ys, (std::vector<double>{1.0 / 12.0, 3.0 / 12.0, 6.0 / 12.0, 6.0 / 12.0}));
    // Case 1 has no segments and is left out, yet counted.
    EXPECT_EQ(lines[1].name, "Load case 2");
    // The infinite bottom load removes the first segment, and the second turns 12 and 24 into
    // depths 1 and 2.
    EXPECT_EQ(lines[1].xs, (std::vector<double>{3.0, 4.0}));
    EXPECT_EQ(lines[1].ys, (std::vector<double>{1.0, 2.0}));
    // With no segments there is no line at all, rather than an empty line named w(x).
    EXPECT_TRUE(dist_profile(core::Project{}, 1.0).empty());
}

TEST(InputProfileSeries, MultiplierStaircases) {
    // A row of the table: the stored modifiers as depth, p-multiplier and y-multiplier, which
    // multiplier to read, and the expected vertices.
    struct Case {
        const char* what;
        std::vector<core::PyModifier> rows;
        const char* attr;
        std::vector<double> values, depths;
    };
    // A multiplier holds from its own depth down to the next row's, so n usable rows give 2n - 1
    // vertices. The first case sorts to depths 0, 2, 5 with 1.0, 0.5, 0.8: 1.0 runs from 0 to 2,
    // 0.5 from 2 to 5, and 0.8 ends the line at 5 without reaching deeper.
    const std::vector<Case> cases = {
        {"unsorted rows step down to the next depth",
         {{5.0, 0.8, 1.0}, {0.0, 1.0, 1.0}, {2.0, 0.5, 1.0}},
         "p_mult",
         {1.0, 1.0, 0.5, 0.5, 0.8},
         {0.0, 2.0, 2.0, 5.0, 5.0}},
        {"equal depths in value order", {{3.0, 0.9, 2.0}, {3.0, 0.4, 1.0}}, "p_mult", {0.4, 0.4, 0.9}, {3.0, 3.0, 3.0}},
        {"the y-multiplier of the same rows", {{4.0, 0.5, 2.0}, {1.0, 0.5, 3.0}}, "y_mult", {3.0, 3.0, 2.0},
         {1.0, 4.0, 4.0}},
        {"a single row is a single vertex", {{-2.0, 0.7, 1.0}}, "p_mult", {0.7}, {-2.0}},
        {"a row that is no number is left out", {{InputDataProfilesNaN, 0.7, 1.0}, {1.0, Inf, 1.0}, {2.0, 0.3, 1.0}}, "p_mult",
         {0.3}, {2.0}},
        {"no rows", {}, "p_mult", {}, {}},
    };
    for (const Case& c : cases) {
        core::Project p;
        p.py_modifiers = c.rows;
        // A depth factor of 1 leaves the depths as stored, so the expected values can be read
        // straight from the rows.
        const ProfileLine line = mod_profile(p, c.attr, 1.0);
        EXPECT_EQ(line.xs, c.values) << c.what;
        EXPECT_EQ(line.ys, c.depths) << c.what;
    }
}

TEST(InputProfileSeries, SoilMovementSortedByDepthThenMovement) {
    core::Project p;
    // Rows are depth, then movement. The NaN row has to go before sorting, as NaN breaks the
    // strict ordering a sort relies on. Equal depths fall back to the movement, which puts -1
    // before 2 at depth 4.
    p.soil_movements = {{4.0, 2.0}, {1.0, 9.0}, {4.0, -1.0}, {InputDataProfilesNaN, 3.0}, {1.0, 1.0}};
    EXPECT_EQ(movement_points(p), (std::vector<std::pair<double, double>>{{1.0, 1.0}, {1.0, 9.0}, {4.0, -1.0},
                                                                         {4.0, 2.0}}));
}

TEST(InputProfileSeries, TypedCurvesKeepTheirOrderAndLeaveOutMalformedEntries) {
    core::Project p;
    p.soils.push_back(core::SoilMaterial{});  // soft clay: not a user curve
    // The empty name makes the curve fall back to its place among all soils, here Soil 2 although
    // it is the first curve. Deflection 0.02 stands before 0.01 to show that typed points are not
    // sorted.
    p.soils.push_back(user_material("", pairs({{0.0, 0.0}, {0.02, 40.0}, {0.01, 30.0}})));
    // Two of the seven entries are usable: the plain pair, and the one with numeric text and an
    // integer, read as 0.5 and 12. The other five fail as bare text, one element, three elements,
    // NaN and text that is no number.
    List mixed{Value(List{Value(0.0), Value(0.0)}), Value(List{Value("0.5"), Value(12)}), Value("abc"),
               Value(List{Value(1.0)}), Value(List{Value(1.0), Value(2.0), Value(3.0)}),
               Value(List{Value(InputDataProfilesNaN), Value(1.0)}), Value(List{Value("x"), Value(1.0)})};
    p.soils.push_back(user_material("Clay < 5 m", Value(mixed)));
    p.soils.push_back(user_material("Empty", Value(List{})));
    p.soils.push_back(user_material("Not a list", Value(3.5)));
    const std::vector<UserCurve> curves = user_curves(p);
    // Soils 2, 3 and 5 give curves. The default material is no user curve, and the empty list has
    // neither points to draw nor anything to report.
    ASSERT_EQ(curves.size(), 3u);
    EXPECT_EQ(curves[0].name, "Soil 2");
    EXPECT_EQ(curves[0].ys, (std::vector<double>{0.0, 0.02, 0.01}));
    EXPECT_EQ(curves[0].ps, (std::vector<double>{0.0, 40.0, 30.0}));
    EXPECT_EQ(curves[0].left_out, 0u);
    EXPECT_EQ(curves[1].ys, (std::vector<double>{0.0, 0.5}));
    EXPECT_EQ(curves[1].ps, (std::vector<double>{0.0, 12.0}));
    EXPECT_EQ(curves[1].left_out, 5u);
    // A stored value that is no list counts as one entry left out. Its curve is kept without
    // points so that the note can still name the soil.
    EXPECT_TRUE(curves[2].ys.empty());
    EXPECT_EQ(curves[2].left_out, 1u);
    // Only curves that lost something are named, each with its count, so the first curve does not
    // appear.
    EXPECT_EQ(left_out_note(curves),
              "Stored points that are not pairs of numbers are left out of the chart: Clay < 5 m (5), Not a list (1).");
    EXPECT_EQ(left_out_note({curves[0]}), "");
}

// --- The chart window ---------------------------------------------------------

std::unique_ptr<InputProfileDialog> open(const core::Project& p, const QString& kind,
                                         std::shared_ptr<const InputProfileDialog::Results> results = nullptr) {
    // The results pointer is null unless the caller passes one, so a comparison chart can also be
    // opened before there are any results.
    return std::make_unique<InputProfileDialog>(p, std::move(results), kind);
}

// Takes the entries with the line flag set, in drawing order; markers_of takes the remaining ones.
std::vector<drawing::plots::DrawnCurve> lines_of(InputProfileDialog& d) {
    std::vector<drawing::plots::DrawnCurve> out;
    for (drawing::plots::DrawnCurve& c : drawing::plots::drawn_curves(d.chart()))
        if (c.line) out.push_back(std::move(c));
    return out;
}

// An entry without a marker stays in the result as an empty optional, so positions are not
// shifted.
std::vector<std::optional<Marker>> markers_of(InputProfileDialog& d) {
    std::vector<std::optional<Marker>> out;
    for (const drawing::plots::DrawnCurve& c : drawing::plots::drawn_curves(d.chart()))
        if (!c.line) out.push_back(c.marker);
    return out;
}

TEST(InputProfileDialog, TitlesAxesAndFrameOfEveryKind) {
    // The texts are read as UTF-8 below because the en dash in the multiplier title does not exist
    // in Latin-1.
    struct Case {
        const char* kind;
        const char* title;
        const char* x;
        const char* y;
        bool inverted;
    };
    // The p-y chart alone keeps its vertical axis upright, since it shows a reaction there and not
    // a depth. The last row is an unknown kind: its own key becomes the title, the x title stays
    // empty and the depth axis remains.
    const std::vector<Case> cases = {
        {"dist", "Distributed Lateral Loads vs. Depth", "Distributed load (kN/m)", "Depth (m)", true},
        {"mod", "p and y Modifiers vs. Depth", "Multiplier (\u2013)", "Depth (m)", true},
        {"move", "Lateral Soil Movement vs. Depth", "Soil movement (mm)", "Depth (m)", true},
        {"movecmp", "Soil Movement & Pile Deflection vs. Depth", "Lateral displacement (m)", "Depth (m)", true},
        {"userpy", "User-input p-y Curves", "Lateral deflection y (m)", "Soil reaction p (kN/m)", false},
        {"other", "other", "", "Depth (m)", true},
    };
    const core::Project p;
    for (const Case& c : cases) {
        auto d = open(p, QString::fromLatin1(c.kind));
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8(c.title)) << c.kind;
        EXPECT_EQ(drawing::plots::x_title(d->chart()), QString::fromUtf8(c.x)) << c.kind;
        EXPECT_EQ(drawing::plots::y_title(d->chart()), QString::fromUtf8(c.y)) << c.kind;
        EXPECT_EQ(drawing::plots::y_inverted(d->chart()), c.inverted) << c.kind;
        EXPECT_EQ(d->objectName(), "DialogBody");
        EXPECT_EQ(d->size(), QSize(660, 560));
        EXPECT_EQ(d->chart()->minimumSize(), QSize(600, 430));
        EXPECT_EQ(d->caption()->objectName(), "Caption");
        // A project without data still opens a window with titles and axes, but with no line in
        // it.
        EXPECT_TRUE(lines_of(*d).empty()) << c.kind;
    }
    core::Project us;
    // Changing the unit option is enough to switch the axis titles.
    us.options.units = "US";
    EXPECT_EQ(drawing::plots::y_title(open(us, "dist")->chart()), "Depth (ft)");
    EXPECT_EQ(drawing::plots::x_title(open(us, "move")->chart()), "Soil movement (in)");
}

TEST(InputProfileDialog, DistributedLoadsShareTheFirstColourAndDifferByMarker) {
    core::Project p;
    p.options.units = "US";
    p.distributed_loads = {{.x_top = 0.0, .w_top = 2.0, .x_bottom = 120.0, .w_bottom = 4.0}};
    {
        auto one = open(p, "dist");
        EXPECT_FALSE(drawing::plots::legend_shown(one->chart()));
        ASSERT_EQ(lines_of(*one).size(), 1u);
        // Points are load, then depth. The stored depth of 120 in is drawn as 10 ft, while the
        // loads 2 and 4 keep their numbers.
        EXPECT_EQ(lines_of(*one)[0].points, (std::vector<std::pair<double, double>>{{2.0, 0.0}, {4.0, 10.0}}));
        EXPECT_EQ(one->caption()->text(),
                  "Distributed lateral load defined by segments (Loading step). Depth increases downward.");
    }
    p.pile_head_loads.resize(2);
    p.pile_head_loads[1].dist_segments = {{.x_top = 12.0, .w_top = 1.0, .x_bottom = 24.0, .w_bottom = 1.0}};
    auto two = open(p, "dist");
    EXPECT_EQ(drawing::plots::legend_names(two->chart()), (std::vector<QString>{"w(x)", "Load case 2"}));
    const auto lines = lines_of(*two);
    ASSERT_EQ(lines.size(), 2u);
    // Both sources keep the first palette colour, so only the marker shapes and the legend tell
    // them apart.
    EXPECT_EQ(lines[0].color, colour(0));
    EXPECT_EQ(lines[1].color, colour(0));
    EXPECT_EQ(markers_of(*two), (std::vector<std::optional<Marker>>{Marker::triangle_down, Marker::triangle_up}));
}

TEST(InputProfileDialog, ModifiersOrTheirAbsence) {
    core::Project p;
    {
        auto none = open(p, "mod");
        // With no modifiers the legend is still switched on but has no entries, and the caption
        // carries the message.
        EXPECT_TRUE(drawing::plots::legend_shown(none->chart()));
        EXPECT_TRUE(drawing::plots::legend_names(none->chart()).empty());
        EXPECT_EQ(none->caption()->text(), "No p-y modification factors defined.");
    }
    p.py_modifiers = {{5.0, 0.8, 1.0}, {0.0, 1.0, 1.0}, {2.0, 0.5, 1.0}};
    auto d = open(p, "mod");
    const auto lines = lines_of(*d);
    ASSERT_EQ(lines.size(), 2u);
    // The same rows as in the first staircase case, now as chart points with the multiplier before
    // the depth. The y-multiplier is 1 in all three rows and still gets its own line.
    EXPECT_EQ(lines[0].points, (std::vector<std::pair<double, double>>{{1.0, 0.0}, {1.0, 2.0}, {0.5, 2.0},
                                                                      {0.5, 5.0}, {0.8, 5.0}}));
    EXPECT_EQ(lines[0].color, colour(0));
    EXPECT_EQ(lines[1].color, colour(1));
    EXPECT_EQ(drawing::plots::legend_names(d->chart()), (std::vector<QString>{"p-multiplier", "y-multiplier"}));
    EXPECT_EQ(d->caption()->text(), "p- and y-multipliers versus depth (p-y Modification Factors step).");
}

TEST(InputProfileDialog, SoilMovementAloneAndBesideTheDeflections) {
    core::Project si;
    si.soil_movements = {{6.0, 10.0}, {2.0, 25.0}};
    {
        auto d = open(si, "move");
        ASSERT_EQ(lines_of(*d).size(), 1u);
        // Stored as depth and movement, drawn sorted by depth with the movement on the horizontal
        // axis.
        EXPECT_EQ(lines_of(*d)[0].points, (std::vector<std::pair<double, double>>{{25.0, 2.0}, {10.0, 6.0}}));
        EXPECT_FALSE(drawing::plots::legend_shown(d->chart()));
        EXPECT_EQ(d->caption()->text(), "Soil movement profile (Loading step). Depth increases downward.");
    }
    auto results = std::make_shared<InputProfileDialog::Results>(3);
    // The top deflections are 0.01, 0.02 and 0.03 m, before the second case is overwritten with
    // NaN.
    for (std::size_t i = 0; i < 3; ++i) {
        (*results)[i].solve.depth = {0.0, 5.0};
        (*results)[i].solve.y = {0.01 * static_cast<double>(i + 1), 0.0};
    }
    (*results)[1].solve.y = {InputDataProfilesNaN, InputDataProfilesNaN};  // a case that was not run
    auto d = open(si, "movecmp", results);
    const auto lines = lines_of(*d);
    ASSERT_EQ(lines.size(), 4u);
    // Beside deflections in metres the movement has to change unit: 25 mm becomes 0.025 m. The
    // movement chart alone keeps 25.
    EXPECT_EQ(lines[0].points[0], (std::pair<double, double>{0.025, 2.0}));
    EXPECT_EQ(drawing::plots::legend_names(d->chart()), (std::vector<QString>{"Soil movement", "Pile deflection LC1",
                                                                      "Pile deflection LC2", "Pile deflection LC3"}));
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(lines[k].color, colour(k)) << k;
    // The case that was not run keeps its line with two NaN points. Dropping it would shift the
    // name and colour of the third case.
    EXPECT_EQ(lines[2].points.size(), 2u);
    EXPECT_TRUE(std::isnan(lines[2].points[0].first));
    // Only the soil movement carries markers.
    EXPECT_EQ(markers_of(*d), (std::vector<std::optional<Marker>>{Marker::triangle_down}));
    EXPECT_EQ(d->caption()->text(), "Soil movement and computed pile deflection, plotted on the same axis.");

    core::Project many;
    // Depths are stored from 9999 down to 0, so the last row added, with movement 0.5 * 9999 =
    // 4999.5, has to be drawn first. All 10000 points must reach the chart.
    for (int i = 0; i < 10000; ++i) many.soil_movements.push_back({9999.0 - i, 0.5 * i});
    auto long_profile = open(many, "move");
    ASSERT_EQ(lines_of(*long_profile).size(), 1u);
    EXPECT_EQ(lines_of(*long_profile)[0].points.size(), 10000u);
    EXPECT_EQ(lines_of(*long_profile)[0].points.front(), (std::pair<double, double>{4999.5, 0.0}));

    core::Project us;
    us.options.units = "US";
    us.soil_movements = {{24.0, 1.0}};
    // A depth of 24 in becomes 2 ft. The movement stays 1 in on both charts, because in US units
    // the comparison axis needs no change of scale.
    EXPECT_EQ(lines_of(*open(us, "move"))[0].points[0], (std::pair<double, double>{1.0, 2.0}));
    EXPECT_EQ(lines_of(*open(us, "movecmp"))[0].points[0], (std::pair<double, double>{1.0, 2.0}));
}

TEST(InputProfileDialog, TypedCurvesCycleColoursAndSayWhatTheyLeftOut) {
    core::Project p;
    p.soils.push_back(core::SoilMaterial{});
    p.soils.push_back(core::SoilMaterial{});
    p.soils.push_back(user_material("", pairs({{0.0, 0.0}, {0.01, 10.0}})));
    // Seven curves in all, one more than the palette has colours.
    for (int i = 0; i < 6; ++i)
        p.soils.push_back(user_material("U" + std::to_string(i), pairs({{0.0, 0.0}, {0.01, 5.0 + i}})));
    auto d = open(p, "userpy");
    const auto lines = lines_of(*d);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(drawing::plots::legend_names(d->chart())[0], "Soil 3");
    // The seventh curve takes the first colour again, but its marker is a new shape and so still
    // sets it apart from the first.
    EXPECT_EQ(lines[6].color, colour(0));
    EXPECT_EQ(markers_of(*d)[6], Marker::hexagon);
    EXPECT_EQ(d->caption()->text(),
              "p-y curves entered directly for layers using the 'User-input p-y curves' soil model.");

    // A stored point that is no pair of numbers does not stop the window: the
    // chart draws the others and the caption names what it left out.
    p.soils[3].params.set("points", Value(List{Value(List{Value(0.0), Value(0.0)}), Value("bad"),
                                             Value(List{Value(0.02), Value(9.0)})}));
    auto mended = open(p, "userpy");
    // The soil with the bad entry keeps its curve and its place, drawn from the two pairs that can
    // be read.
    ASSERT_EQ(lines_of(*mended).size(), 7u);
    EXPECT_EQ(lines_of(*mended)[1].points, (std::vector<std::pair<double, double>>{{0.0, 0.0}, {0.02, 9.0}}));
    // The note follows the usual caption on a new line and counts one entry for U0.
    EXPECT_TRUE(mended->caption()->text().endsWith(
        "\nStored points that are not pairs of numbers are left out of the chart: U0 (1)."));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::input_data
