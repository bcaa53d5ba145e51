// The file through which a finished report passes to the PDF child process:
// ASCII-only JSON of the report and its title, with tuples, maps, bytes and
// number cells tagged "$t", "$d", "$b" and "$n". Data only: reading builds
// values and never does anything a file names.
#pragma once

#include <string>
#include <utility>

#include "reports/content/report_model.h"

namespace kelvara::reports {

// The snapshot text of a report and its title, as written to the file.
std::string snapshot_text(const Report& report, const std::string& title);
// The report and title of a snapshot text. ValueError "The report snapshot
// holds an unknown value." for an object without a tag; other faults of
// shape or JSON with their own errors.
std::pair<Report, std::string> read_snapshot_text(const std::string& text);

void write_snapshot(const std::string& path, const Report& report, const std::string& title);
std::pair<Report, std::string> read_snapshot(const std::string& path);

}  // namespace kelvara::reports
