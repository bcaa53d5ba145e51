// A switch of the unit system converts every number of the project, and a
// relabelling re-stores every depth: at tens of thousands of load-test
// levels, millions of numbers. Either runs on the background worker from a
// copy of the project while the window goes on serving (it paints, its
// timers and its pipe are served), its input held as for any run of the
// window; an edit that reached the project meanwhile (an assistant's call
// through the pipe) is not lost: the project as it then stands is
// converted again.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "core/convert/convert_project.h"

class QWidget;

namespace kelvara::ui::document {
class ProjectDocument;
}

namespace kelvara::ui::runs {

// The title of the conversion's progress dialog, which shows only when
// the conversion lasts long.
inline constexpr const char* UNITS_CONVERSION_TITLE = "Convert units";

// A project whose load test holds fewer numbers than this is converted on
// the window's thread, in a few milliseconds: a run behind the window would
// hold the Command Line's typing for a while after it, as any run does.
inline constexpr std::size_t UNITS_CONVERSION_BEHIND_AT_NUMBERS = 40000;

// How many times the conversion runs behind the window before, the project
// having changed each time meanwhile, it is done on the window's thread,
// where nothing can change it.
inline constexpr int UNITS_CONVERSION_ATTEMPTS = 2;

// The document's project converted whole to `system` (SI or US) as it
// stands when this returns, the document left as it was; nothing when the
// person cancelled the conversion. Window thread only; parent is the
// progress dialog's parent (may be null). A small project, and one whose
// conversion is asked for beside a run already under way, is converted on
// the calling thread.
std::optional<core::convert::Converted> convert_in_background(QWidget* parent,
                                                              const document::ProjectDocument& doc,
                                                              std::string_view system);

// The same for a relabelling (convert::relabel_project): the project that
// keeps every shown number under the other system's labels.
std::optional<core::Project> relabel_in_background(QWidget* parent, const document::ProjectDocument& doc,
                                                  std::string_view system);

// For tests: runs on the worker before each conversion made there (none
// to take it away).
void set_units_conversion_hook(std::function<void()> hook);

}  // namespace kelvara::ui::runs
