/*
 * Turns a project's load records into glyphs on the scene. Scope choices first pick the record
 * lists; draw_loads then runs one painter through the head loads and, when asked, the three
 * families. Each drawing step leaves its load items in the painter's list, and the tag_made call
 * right after it marks and empties that list, so the two must stay paired in this order.
 */
#include "drawing/canvas/loads.h"

#include <cmath>
#include <numbers>

#include <QGraphicsScene>

#include "drawing/canvas/glyphs.h"
#include "drawing/canvas/load_arrow.h"
#include "drawing/canvas/materials.h"

namespace kelvara::drawing::canvas {

namespace {

// Scope counts load cases from 1, so scope 2 reads cases[1]; with two cases, scope 3 falls back to
// the project-wide list. The result refers into the project or the given list and lasts only as
// long as they stay unchanged.
template <class Record>
const std::vector<Record>& target(const core::Project& project, int scope, const std::vector<Record>& project_wide,
                                  std::vector<Record> core::PileHeadLoad::*per_case) {
    const auto& cases = project.pile_head_loads;
    if (scope <= 0 || static_cast<std::size_t>(scope) > cases.size()) return project_wide;
    return cases[static_cast<std::size_t>(scope) - 1].*per_case;
}

}  // namespace

// Rows count from 0, unlike scopes. An empty list also gives 0, which is no valid index then;
// draw_head_loads tests for that before it reads the case.
std::size_t shown_load_case(const core::Project& project, const LoadingState& loading) {
    const int row = loading.head_row;
    return row >= 0 && static_cast<std::size_t>(row) < project.pile_head_loads.size() ? static_cast<std::size_t>(row) : 0;
}

const std::vector<core::DistLoadSegment>& dist_target(const core::Project& project, int scope) {
    return target(project, scope, project.distributed_loads, &core::PileHeadLoad::dist_segments);
}
const std::vector<core::SoilMovementPoint>& move_target(const core::Project& project, int scope) {
    return target(project, scope, project.soil_movements, &core::PileHeadLoad::soil_move_points);
}
const std::vector<core::ConcentratedLoad>& conc_target(const core::Project& project, int scope) {
    return target(project, scope, project.concentrated_loads, &core::PileHeadLoad::conc_loads);
}

void draw_loads(QGraphicsScene& scene, const core::Project& project, const LoadingState& loading,
                const LoadLayout& layout) {
    const detail::LoadPainter paint(scene, layout);
    detail::draw_head_loads(paint, project, shown_load_case(project, loading));
    // Tagging before the early return below gives the head loads their family even when no other
    // family is drawn.
    paint.tag_made("head");
    if (!loading.families) return;
    const FamilyScopes& scopes = *loading.families;
    detail::draw_distributed(paint, dist_target(project, scopes.dist));
    paint.tag_made("dist");
    detail::draw_soil_movement(paint, move_target(project, scopes.move));
    paint.tag_made("move");
    detail::draw_concentrated(paint, conc_target(project, scopes.conc));
    paint.tag_made("conc");
}

namespace detail {

// Null entries are allowed, since add_moment_path can return them. The list only points at the
// items; clearing it removes nothing from the scene.
void LoadPainter::tag_made(const char* family) const {
    for (QGraphicsItem* item : made_)
        if (item != nullptr && item->data(DATA_LOAD).isValid()) item->setData(DATA_LOAD_FAMILY, QString::fromLatin1(family));
    made_.clear();
}

// Labels are not kept, so they get no family tag from tag_made.
void LoadPainter::label(const QString& text, QPointF point, const QColor& color, double dx, double dy) const {
    add_load_label(scene_, text, point.x() + dx, point.y() + dy, color);
}

// The arrow lies on the side opposite to its push. With contact 9 and size 40, a positive value
// runs from dx -49 to -9 and a negative one from 49 to 9. Zero would count as negative, so callers
// leave it out beforehand.
std::pair<QPointF, QGraphicsItem*> LoadPainter::lateral(double s, double value, double size, bool prescribed) const {
    const double direction = value > 0 ? 1.0 : -1.0;
    const QPointF end = pr(s, -direction * layout_.contact);
    const QPointF start = pr(s, -direction * (layout_.contact + size));
    LoadArrow* arrow = prescribed ? add_arrow(scene_, start, end, colour(MOVEMENT), true)
                                  : add_arrow(scene_, start, end, colour(LOAD), false);
    keep(arrow);
    return {start, arrow};
}

// Angles are measured from +dx towards the pile head, so the arc passes over the head side and its
// 110° opening faces down the pile. A positive value runs from 215° to -35° and ends on the +dx
// side; a negative one runs back the other way.
void LoadPainter::moment(double s, double value, double radius) const {
    const double start = value >= 0 ? 215.0 : -35.0;
    const double sweep = value >= 0 ? -250.0 : 250.0;
    std::vector<QPointF> points;
    points.reserve(65);
    // 64 steps give 65 points about 3.9° apart, so the head over the last four segments spans some
    // 15.6°.
    for (int i = 0; i <= 64; ++i) {
        const double theta = (start + sweep * i / 64) * (std::numbers::pi / 180.0);
        points.push_back(pr(s - radius * std::sin(theta), radius * std::cos(theta)));
    }
    const auto [arc, tip] = add_moment_path(scene_, points, colour(LOAD));
    keep(arc);
    keep(tip);
    label(QStringLiteral("M"), pr(s + 0.45 * radius, radius + 6), colour(LOAD), 0.0, 0.0);
}

// Index must be a valid row unless the list is empty. The load type decides how v1 and v2 are
// read: type 5, for example, draws v1 as a dashed displacement "y" and v2 as the word "Slope".
void draw_head_loads(const LoadPainter& paint, const core::Project& project, std::size_t index) {
    const auto& loads = project.pile_head_loads;
    if (loads.empty()) return;
    const core::PileHeadLoad& load = loads[index];
    const std::int64_t kind = load.load_type;
    const double extent = paint.layout().extent;
    // The caption comes before the value tests, so a case whose loads are all zero still shows its
    // number, counted from 1.
    paint.label(QStringLiteral("LOAD CASE %1").arg(index + 1), paint.pr(-1.18 * extent, -1.6 * extent), colour("#52616B"),
                0.0, -7.0);
    // A value is present when its magnitude is above zero; a NaN is not.
    const auto present = [](double v) { return std::fabs(v) > 0; };
    if (present(load.v1)) {
        const bool prescribed = kind == 4 || kind == 5;
        const auto [start, arrow] = paint.lateral(0.0, load.v1, extent, prescribed);
        if (prescribed) {
            paint.label(QStringLiteral("y"), start, colour(MOVEMENT));
            arrow->setToolTip(QStringLiteral("Prescribed displacement"));
        } else {
            paint.label(QStringLiteral("V"), start, colour(LOAD));
            arrow->setToolTip(QStringLiteral("Pile-head lateral force"));
        }
    }
    if (present(load.axial)) {
        // Both arrows point at the pile head and stop 5 units short of it: compression starts
        // above the head at s = -extent, tension within the pile at s = +extent.
        const double direction = load.axial >= 0 ? 1.0 : -1.0;
        const QPointF start = paint.pr(-direction * extent, 0.0);
        const QPointF end = paint.pr(-direction * 5, 0.0);
        LoadArrow* arrow = add_arrow(paint.scene(), start, end, colour(LOAD));
        paint.keep(arrow);
        arrow->setToolTip(direction > 0 ? QStringLiteral("Axial compression") : QStringLiteral("Axial tension"));
        paint.label(QStringLiteral("P"), start, colour(LOAD), 8.0, -5.0);
    }
    // This must stay the last of the three loads, as it leaves the function. A type outside 1 to 5
    // draws nothing for v2.
    if (!present(load.v2)) return;
    if (kind == 1 || kind == 4) {
        paint.moment(0.0, load.v2, 0.53 * extent);
    } else if (kind == 2 || kind == 5) {
        paint.label(QStringLiteral("Slope"), paint.pr(8, 0.65 * extent), colour(MOVEMENT), 0.0, 0.0);
    } else if (kind == 3) {
        paint.label(QString::fromUtf8("k\u03B8"), paint.pr(8, 0.65 * extent), colour(MOVEMENT), 0.0, 0.0);
    }
}

}  // namespace detail

}  // namespace kelvara::drawing::canvas
