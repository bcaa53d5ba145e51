// Writing a load-test data file in the project's own unit system.
#include <cmath>
#include <optional>
#include <string>
#include <tuple>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/file_safety/counted_nouns.h"
#include "core/file_safety/file_safety.h"
#include "core/file_safety/read_whole.h"
#include "core/load_test_file/ltdata.h"
#include "core/units/units.h"

namespace kelvara::core::load_test_file {

using file_safety::FileWriter;
using file_safety::write_atomically;

namespace {

// Ends each line of the file, the last one included; file_contents adds it in one place, add_line.
constexpr std::string_view CRLF = "\r\n";

// The texts in which the moment and deflection blocks differ, so that one loop can write both.
// quantity appears only in error texts. The two unit texts begin with the closing bracket because
// the row number is put in front of them: row 1 of a US moment block ends in "X(1) ft, M(1)
// in-lbs". The views point at string literals and so stay valid.
struct DataBlock {
    std::string_view quantity;
    std::string_view no_data_text;
    std::string_view x_unit;
    std::string_view value_unit;
};

}  // namespace

std::string detail::format_e(double v) {
    if (!std::isfinite(v)) throw ValueError("not a finite number: " + repr_float(v));
    const std::string scientific = format_float(v, ".14E");
    const std::size_t e = scientific.find('E');
    const int power = std::stoi(scientific.substr(e + 1));
    return scientific.substr(0, e + 1) + (power >= 0 ? "+" : "-") + format_int(power < 0 ? -power : power, "04d");
}

namespace {

// format_e of v / divide; a failure becomes ValueError "<subject_text>: <message>".
std::string format_number(double v, double divide, const std::string& subject_text) {
    // format_e knows nothing of where its value stands in the file, so the place is added here.
    // The first error stays nested in the new one.
    try {
        return detail::format_e(v / divide);
    } catch (const ValueError& e) {
        std::throw_with_nested(ValueError(subject_text + ": " + e.message()));
    }
}

}  // namespace

std::string detail::file_contents(const std::vector<LoadTestLevel>& levels, std::string_view project_units) {
    // A system the format has no code for is refused as invalid input, the
    // kind the panel that saves the file reports to the user.
    const std::optional<int> unit_code = detail::system_code(project_units);
    // Must come before unit_code is read. conversion_factors would not stop an unknown system:
    // given the same name twice it returns factors of 1.
    if (!unit_code)
        throw ValueError("unit system must be SI or US, got " + repr_text(project_units));
    const bool us = project_units == units::US;
    // File and project share one system here, so every factor is 1 except the US depth factor, 12.
    // A US depth stored as 120 inches is therefore written as 10 feet, and the reader multiplies
    // it by 12 again.
    const ConversionFactors f = detail::conversion_factors(project_units, project_units);

    std::string contents;
    const auto add_line = [&](const std::string& b) {
        contents += b;
        contents += CRLF;
    };
    // The reader takes numbers only up to the first colon of a line. Whatever has to be read back
    // must stand before it; the text after it is for people.
    add_line(std::to_string(*unit_code) + "  : " + (us ? "US Customary Units" : "SI Units"));
    add_line(std::to_string(levels.size()) + "  : number of shear loads");

    const DataBlock moment{"moment", "No bending moment data", us ? ") ft, M(" : ") m, M(", us ? ") in-lbs" : ") kN-m"};
    const DataBlock deflection_values{"deflection", "No lateral deflection data", us ? ") ft, y(" : ")m, y(",
                        us ? ") inch" : ") m"};
    for (std::size_t k = 0; k < levels.size(); ++k) {
        const LoadTestLevel& level = levels[k];
        const std::string i = std::to_string(k + 1);
        const std::string location = "load level " + i;
        // The deflection first: when both values are faulty it is the one reported.
        const std::string y = format_number(level.y, f.length, location + ": deflection");
        const std::string v = format_number(level.x, f.force, location + ": shear");
        // Deflection stands before shear, although the level holds shear in x and deflection in y.
        // The reader relies on this order, so both sides must change together.
        add_line(" " + y + " " + v + "  : y(" + i + "), V(" + i + ")");

        // The moment block must come first, because the reader takes the first block after a level
        // line as the moment profile. The profiles are passed by address and not copied.
        for (const auto& [block, profile, divide] : {std::tuple{moment, &level.moment, f.moment},
                                                 std::tuple{deflection_values, &level.deflection, f.length}}) {
            // An empty profile still gets its count line of 0. Left out for a missing moment
            // profile, it would make the reader take the deflection block for moments.
            if (profile->empty()) {
                add_line("0  : " + std::string(block.no_data_text));
                continue;
            }
            add_line(std::to_string(profile->size()) + "  : number of M vs. X values for Load " + i);
            for (std::size_t r = 0; r < profile->size(); ++r) {
                const CurvePoint& point = (*profile)[r];
                const std::string j = std::to_string(r + 1);
                const std::string subject_text = location + ", " + std::string(block.quantity) + " row " + j;
                // Depth and value have their own divisors: in a US file only the depth changes,
                // from inches to feet.
                const std::string x = format_number(point.x, f.depth, subject_text);
                const std::string y_text = format_number(point.y, divide, subject_text);
                add_line(" " + x + " " + y_text + "  : X(" + j + std::string(block.x_unit) + j +
                     std::string(block.value_unit));
            }
        }
    }
    return contents;
}

void write_contents(const std::string& path, const std::vector<LoadTestLevel>& levels, std::string_view project_units) {
    // Built whole before the disk is touched.
    const std::string contents = detail::file_contents(levels, project_units);
    // A file the reader would refuse for its size is not written at all.
    if (const std::optional<std::string> beyond =
            file_safety::beyond_read_limit(contents, file_safety::LOAD_TEST_FILE, false))
        throw ValueError("The load-test data file of " +
                         file_safety::count_with_noun(static_cast<long long>(levels.size()), "load level") + " " + *beyond +
                         ", and could not be read back. Nothing was saved; remove data rows and try again.");
    // The text already carries its line ends and is handed over in a single write.
    write_atomically(path, [&](FileWriter& writer) { writer.write(contents); }, "wb", std::nullopt);
}

}  // namespace kelvara::core::load_test_file
