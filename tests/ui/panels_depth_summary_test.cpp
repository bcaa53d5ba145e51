// The depth and elevation summary as text, to the character: the worked
// project in SI and in US, without layers, with the pile head below the
// ground, a comma decimal separator and a number wider than its column.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/panels/output_depths/depth_summary.h"

namespace kelvara::ui::panels {
namespace {

// Every length is multiplied by the scale, so 12.0 gives the same pile stored in inches. The
// default layers add up to 20, the length of the pile, whose head stands 1 above the ground. An
// empty list makes a project without layers.
core::Project worked(double scale, std::vector<double> thicknesses = {3.0, 5.0, 12.0}) {
    core::Project p;
    p.pile_total_length = 20.0 * scale;
    p.pile_head_above_ground = 1.0 * scale;
    for (double t : thicknesses) {
        core::Layer l;
        l.thickness = t * scale;
        p.layers.push_back(l);
    }
    return p;
}

// Depths count from the pile head, which is 1 above the ground, so layer 1 starts at 1.000 and
// ends at 1 + 3 = 4.000. The last layer ends at 21.000, below the tip at 20.000. The text has no
// line break at its end.
const char* const DEPTHS =
    "Summary of depths below the pile head\n"
    "\n"
    "Total pile length      =         20.000 m\n"
    "Depth of pile head     =          0.000 m\n"
    "Depth of pile tip      =         20.000 m\n"
    "\n"
    " Layer      Top depth   Bottom depth      Thickness\n"
    "                  (m)            (m)            (m)\n"
    "---------------------------------------------------\n"
    "     1          1.000          4.000          3.000\n"
    "     2          4.000          9.000          5.000\n"
    "     3          9.000         21.000         12.000";

// With the ground at 100, the head is at 100 + 1 = 101 and the tip at 101 - 20 = 81. The layers go
// down from the ground, so the last one ends at 100 - 20 = 80.
const char* const ELEVATIONS =
    "Summary of elevations relative to the datum\n"
    "\n"
    "Ground surface elevation =        100.000 m\n"
    "Total pile length        =         20.000 m\n"
    "Pile head elevation      =        101.000 m\n"
    "Pile tip elevation       =         81.000 m\n"
    "\n"
    " Layer      Top elev.   Bottom elev.      Thickness\n"
    "                  (m)            (m)            (m)\n"
    "---------------------------------------------------\n"
    "     1        100.000         97.000          3.000\n"
    "     2         97.000         92.000          5.000\n"
    "     3         92.000         80.000         12.000";

// Replaces every match and resumes the search behind the inserted text, so a replacement that
// contains the searched text cannot loop forever. The searched text must not be empty, as an empty
// string matches at every position.
std::string with_unit(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

struct Case {
    const char* name;
    core::Project project;
    const char* unit;
    // No value asks for the summary of depths, a value for the summary of elevations. It is
    // already in the display unit and is not scaled: 100.0 typed in feet prints as 100.000.
    std::optional<double> ground;
    // Turns the stored lengths into the display unit: 240 in times 1/12 gives 20 ft.
    double factor;
    const char* point;
    std::string want;
};

TEST(DepthSummary, TheWorkedProjectAndItsEdgesToTheCharacter) {
    core::Project below = worked(1.0, {4.0});
    // A negative height puts the head under the ground: with the ground at 10 the head is at 10 -
    // 2 = 8 and the tip at 8 - 20 = -12. Layer 1 still starts at the ground.
    below.pile_head_above_ground = -2.0;
    core::Project none = worked(1.0, {});
    // The bottom depth of this layer is 1e12 + 1, printed as 1000000000001.000. Its 17 characters
    // do not fit the column, so the row grows longer and no digit is cut.
    core::Project wide = worked(1.0, {1e12});
    // The space before "(m)" is replaced too, because "(ft)" is one character longer and the unit
    // row must stay aligned right. The " m" at a line's end has nothing behind it to align and
    // simply grows.
    std::string us_depths = with_unit(with_unit(DEPTHS, " m\n", " ft\n"), " (m)", "(ft)");
    std::string us_elev = with_unit(with_unit(ELEVATIONS, " m\n", " ft\n"), " (m)", "(ft)");
    // The comma case can swap ".000" for ",000" throughout because every number in the table ends
    // that way. The wide case keeps the expected head of the table by cutting it just before the
    // row of layer 1. Without layers the text ends at the dashed rule.
    const std::vector<Case> cases = {
        {"SI depths", worked(1.0), "m", std::nullopt, 1.0, ".", DEPTHS},
        {"SI elevations", worked(1.0), "m", 100.0, 1.0, ".", ELEVATIONS},
        {"US depths, stored in inches", worked(12.0), "ft", std::nullopt, 1.0 / 12.0, ".", us_depths},
        {"US elevations, ground typed in feet", worked(12.0), "ft", 100.0, 1.0 / 12.0, ".", us_elev},
        {"comma separator", worked(1.0), "m", std::nullopt, 1.0, ",", with_unit(DEPTHS, ".000", ",000")},
        {"no layers, depths", none, "m", std::nullopt, 1.0, ".",
         "Summary of depths below the pile head\n\n"
         "Total pile length      =         20.000 m\n"
         "Depth of pile head     =          0.000 m\n"
         "Depth of pile tip      =         20.000 m\n\n"
         " Layer      Top depth   Bottom depth      Thickness\n"
         "                  (m)            (m)            (m)\n"
         "---------------------------------------------------"},
        {"no layers, elevation of an empty ground field", none, "m", 0.0, 1.0, ".",
         "Summary of elevations relative to the datum\n\n"
         "Ground surface elevation =          0.000 m\n"
         "Total pile length        =         20.000 m\n"
         "Pile head elevation      =          1.000 m\n"
         "Pile tip elevation       =        -19.000 m\n\n"
         " Layer      Top elev.   Bottom elev.      Thickness\n"
         "                  (m)            (m)            (m)\n"
         "---------------------------------------------------"},
        {"head below the ground", below, "m", 10.0, 1.0, ".",
         "Summary of elevations relative to the datum\n\n"
         "Ground surface elevation =         10.000 m\n"
         "Total pile length        =         20.000 m\n"
         "Pile head elevation      =          8.000 m\n"
         "Pile tip elevation       =        -12.000 m\n\n"
         " Layer      Top elev.   Bottom elev.      Thickness\n"
         "                  (m)            (m)            (m)\n"
         "---------------------------------------------------\n"
         "     1         10.000          6.000          4.000"},
        {"a wide number widens its column", wide, "m", std::nullopt, 1.0, ".",
         std::string(DEPTHS).substr(0, std::string(DEPTHS).find("     1 ")) +
             "     1          1.000 1000000000001.000 1000000000000.000"},
    };
    for (const Case& c : cases) {
        // Adds the case's name to any failure inside the loop, which would otherwise give only the
        // line.
        SCOPED_TRACE(c.name);
        const QString got = depth_summary(c.project, QString::fromLatin1(c.unit), c.ground, c.factor,
                                          QString::fromLatin1(c.point));
        EXPECT_EQ(got.toStdString(), c.want);
        EXPECT_FALSE(got.endsWith(QLatin1Char('\n')));
    }
}

TEST(DepthSummary, TheDepthSummaryOfABelowGroundHeadStartsLayerOneAboveTheHead) {
    // The ground lies 2 above the head, so layer 1 starts at depth -2 and ends at -2 + 4 = 2. The
    // negative depth is printed as it is and not cut off at 0.
    core::Project p = worked(1.0, {4.0});
    p.pile_head_above_ground = -2.0;
    const QString text = depth_summary(p, QStringLiteral("m"), std::nullopt, 1.0, QStringLiteral("."));
    EXPECT_TRUE(text.endsWith(QStringLiteral("     1         -2.000          2.000          4.000"))) << text.toStdString();
}

}  // namespace
}  // namespace kelvara::ui::panels
