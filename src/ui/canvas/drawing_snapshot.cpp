/*
 * Binds a drawing to private copies of its project and results, giving a build that can run after
 * the originals change.
 */
#include "ui/canvas/drawing_snapshot.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/runs/load_case_result.h"

namespace kelvara::ui::canvas {
using drawing::canvas::DrawInput;

namespace {

struct Held {
    core::Project project;
    std::optional<std::vector<core::runs::LoadCaseResult>> results;
};

}  // namespace

SceneBuild drawing_snapshot(Drawing drawing, const DrawInput& in) {
    if (in.project == nullptr || !drawing) return {};
    // Shared ownership keeps the copies at one address, so the pointers in own stay valid however
    // often the returned build is copied.
    auto held = std::make_shared<const Held>(
        Held{*in.project, in.results != nullptr ? std::optional(*in.results) : std::nullopt});
    DrawInput own = in;
    own.project = &held->project;
    own.results = held->results ? &*held->results : nullptr;
    return [held, own, drawing = std::move(drawing)](QGraphicsScene& scene) { drawing(scene, own); };
}

}  // namespace kelvara::ui::canvas
