/*
 * Formats the pile and layer geometry as fixed-width text. Stored lengths are first scaled into
 * shown units; one position function then yields either depths below the pile head or elevations,
 * so both forms share the same layer loop. The shorter overload only adds the system's decimal
 * separator.
 */
#include "ui/panels/output_depths/depth_summary.h"

#include <QStringList>

#include "drawing/common/number_text.h"

namespace kelvara::ui::panels {

namespace {

constexpr int NUMBER_WIDTH = 14;
constexpr int LAYER_WIDTH = 6;

// The last argument turns truncation off: a number wider than its column pushes the line out of
// alignment but is never cut short.
QString right(const QString& s, int width) { return s.rightJustified(width, QLatin1Char(' '), false); }

}  // namespace

QString depth_summary(const core::Project& project, const QString& unit, std::optional<double> ground_elevation,
                      double factor) {
    return depth_summary(project, unit, ground_elevation, factor, drawing::common::display_decimal_point());
}

QString depth_summary(const core::Project& project, const QString& unit, std::optional<double> ground_elevation,
                      double factor, const QString& decimal_point) {
    const double free = project.pile_head_above_ground * factor;
    const double length = project.pile_total_length * factor;
    // The presence of a value selects the elevation form, not its size: a ground elevation of 0.0
    // still gives elevations.
    const bool datum = ground_elevation.has_value();
    // Already in shown units, so unlike the stored lengths it is not multiplied by the factor.
    const double ground = ground_elevation.value_or(0.0);
    const auto f = [&decimal_point](double v) {
        return right(drawing::common::fmt_num(core::Value(v), ".3f", decimal_point), NUMBER_WIDTH);
    };
    // Elevations keep the order (ground + free) - x.
    const auto at = [datum, ground, free](double x) { return datum ? (ground + free) - x : x; };
    const QString tail = QStringLiteral(" ") + unit;

    QStringList lines;
    QString top = QStringLiteral("Top depth");
    QString bottom = QStringLiteral("Bottom depth");
    if (datum) {
        lines << QStringLiteral("Summary of elevations relative to the datum") << QString()
              << QStringLiteral("Ground surface elevation = ") + f(ground) + tail
              << QStringLiteral("Total pile length        = ") + f(length) + tail
              << QStringLiteral("Pile head elevation      = ") + f(at(0.0)) + tail
              << QStringLiteral("Pile tip elevation       = ") + f(at(length)) + tail << QString();
        top = QStringLiteral("Top elev.");
        bottom = QStringLiteral("Bottom elev.");
    } else {
        lines << QStringLiteral("Summary of depths below the pile head") << QString()
              << QStringLiteral("Total pile length      = ") + f(length) + tail
              << QStringLiteral("Depth of pile head     = ") + f(0.0) + tail
              << QStringLiteral("Depth of pile tip      = ") + f(length) + tail << QString();
    }
    lines << right(QStringLiteral("Layer"), LAYER_WIDTH) + QStringLiteral(" ") + right(top, NUMBER_WIDTH) +
                 QStringLiteral(" ") + right(bottom, NUMBER_WIDTH) + QStringLiteral(" ") +
                 right(QStringLiteral("Thickness"), NUMBER_WIDTH);
    QString units_line(LAYER_WIDTH, QLatin1Char(' '));
    for (int i = 0; i < 3; ++i)
        units_line += QStringLiteral(" ") + right(QStringLiteral("(") + unit + QStringLiteral(")"), NUMBER_WIDTH);
    // The rule spans the layer column and three number columns with their leading spaces: 6 + 3 *
    // (1 + 14) = 51 characters.
    lines << units_line << QString(LAYER_WIDTH + 3 * (1 + NUMBER_WIDTH), QLatin1Char('-'));
    // Layer 1 starts at the ground surface, which lies the free length below the pile head. With a
    // free length of 2 and ground at 100, the head is at 102, the top of layer 1 at 102 - 2 = 100,
    // and a layer 5 thick ends at 95. A head below ground makes the free length negative, so the
    // first depth is negative too.
    double z = free;
    int n = 0;
    for (const core::Layer& layer : project.layers) {
        const double thick = layer.thickness * factor;
        lines << right(QString::number(++n), LAYER_WIDTH) + QStringLiteral(" ") + f(at(z)) + QStringLiteral(" ") +
                     f(at(z + thick)) + QStringLiteral(" ") + f(thick);
        // Each layer begins where the one above ended, so the layers have to be stored from the
        // top down.
        z = z + thick;
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace kelvara::ui::panels
