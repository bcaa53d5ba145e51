// What one drawing of a pile cross-section prepares before it adds an item:
// the pens and brushes, the dimension reader and the values derived from the
// section's parameters (bar and tie diameters, covers, counts, strand size
// and pattern, cage offset, weak-axis flag). It lives for one drawing only.
//
// Everything is in display units: one scene unit is one millimetre in SI
// projects and one inch otherwise. The origin is the section centre, x grows
// to the right and y downward.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <QBrush>
#include <QPen>
#include <QString>

#include "core/base/value.h"
#include "drawing/canvas/section_drawing/section_drawing.h"

class QGraphicsScene;

namespace kelvara::drawing::canvas::section_drawing {

// A stored value the drawing cannot use; its text is shown in the preview.
class DrawingFault : public std::runtime_error {
public:
    explicit DrawingFault(std::string_view message) : std::runtime_error(std::string(message)) {}
};

// Which reinforcement a disc stands for: only bars form bundles, and only
// bars and strands get an outline.
enum class Disc { bar, strand };

struct DrawingContext {
    QGraphicsScene& sc;
    std::string_view shape;
    const core::Map& params;
    std::string_view type_key;
    bool si = true;

    QPen cpen, spen, rpen, tpen, axis_pen;
    QBrush conc, steel, void_fill, rebar, strand, nobr;

    double to_display = 1000.0;
    bool is_casing = false;
    double tr_dia = 0.0;
    int bn = 1;
    bool is_steel = false;
    bool is_ps = false;
    double cover = 0.0;
    double cv_tie = 0.0;
    double cv_long = 0.0;
    std::int64_t nb = 0;
    std::int64_t ns = 0;
    bool no_bars = false;
    double bdia = 0.0;
    double sdia = 0.0;
    std::string pattern;
    double off = 0.0;
    bool manual = false;
    std::string ps_pat;
    bool weak = false;

    // params[k] as a number; d when the key is missing, the value is blank
    // (none, false, zero, empty) or does not read. A value that reads as an
    // infinity, NaN or a length beyond LENGTH_LIMIT is a DrawingFault: no
    // picture of it means anything.
    double gd(std::string_view k, double d) const;
    // A count read as gd reads it, as a whole number (see whole_count); only
    // an infinity or NaN is a fault, since a large count only means that
    // nothing is placed.
    std::int64_t count(std::string_view k, double d) const;
    // The plain text of params[k], or dflt when the key is missing.
    std::string text(std::string_view k, std::string_view dflt) const;
};

// Prepares the context of one drawing; adds nothing to the scene. Throws
// DrawingFault with the text to show when a bar, tie or strand size or the
// cage offset cannot be read.
DrawingContext prepare_context(QGraphicsScene& scene, std::string_view shape, const core::Map& params,
                               std::string_view type_key, std::string_view units);

// The largest magnitude of a stored length the drawing accepts, in display
// units: far beyond any section, and far within what the scene's geometry
// and the squares of lengths keep exact.
inline constexpr double LENGTH_LIMIT = 1e15;

// Whether x is a finite number within ±LENGTH_LIMIT.
bool drawable_length(double x);

// A count read as a whole number, truncated toward zero and kept within
// ±1e15 so that limits can be compared without overflow.
std::int64_t whole_count(double x);

}  // namespace kelvara::drawing::canvas::section_drawing
