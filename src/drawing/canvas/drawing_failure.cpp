/*
 * Turns the failure of a drawing into a log entry and a text in its DrawOutput. Both functions
 * overwrite the problem text, so the last call on an output wins, and neither sets complete back
 * to true.
 */
#include "drawing/canvas/drawing_failure.h"

#include <new>
#include <stdexcept>
#include <string>

#include "core/base/errors.h"
#include "core/base/log.h"

namespace kelvara::drawing::canvas {

void note_problem(DrawOutput& out, const QString& problem) {
    out.complete = false;
    out.problem = problem;
    core::log::get("kelvara.ui.canvas")->warn("{}", problem.toStdString());
}

void note_failure(DrawOutput& out, std::string_view drawing, const std::exception& e) {
    // The casts work on the address of e, so a type that does not match gives null instead of
    // throwing. A length_error counts as want of memory too: standard containers throw it when
    // asked to grow beyond their largest size.
    const auto* own = dynamic_cast<const core::Error*>(&e);
    // The allocator's own name means nothing to a user.
    out.out_of_memory = dynamic_cast<const std::bad_alloc*>(&e) != nullptr ||
                        dynamic_cast<const std::length_error*>(&e) != nullptr;
    const std::string reason = out.out_of_memory ? std::string("there is not enough memory to draw it")
                               : own != nullptr  ? own->describe()
                                                 : std::string(e.what());
    out.complete = false;
    out.problem = QStringLiteral("The %1 is incomplete: %2")
                      .arg(QString::fromUtf8(drawing.data(), static_cast<qsizetype>(drawing.size())),
                           QString::fromStdString(reason));
    core::log::get("kelvara.ui.canvas")->error("{} failed\n{}", drawing, reason);
}

}  // namespace kelvara::drawing::canvas
