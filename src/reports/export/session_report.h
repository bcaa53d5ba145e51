// The report layer's services to a scripting session: the report commands
// and the writer of report files that the session's export hands its
// .xlsx, .docx and .pdf targets to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "reports/content/report_model.h"

namespace kelvara::reports {

// The report of the session's project and last results with the request's
// sections, print increment and layout.
Report session_report(const api::Session& session, const api::ReportRequest& request);

// The title every report file of the session gets (report_title of the
// project's information), the same as the window's report builder gives.
std::string session_report_title(const api::Session& session);

// Builds the report of the session's project and last results with the
// request's sections, print increment and layout and the figures its
// figure words pick (drawn by the figure module), and writes it to the
// request's path in its format, titled by session_report_title. The
// tables and the file are made behind the session's front end
// (Session::read_behind), the figures on the calling thread.
void write_session_report(api::Session& session, const api::ReportRequest& request);

// One picture of the session's project and results for a view word
// (none: the 2D model), drawn by the figure module; the characters it
// draws as empty boxes are told in `warnings`.
std::vector<std::uint8_t> session_picture(const api::Session& session, const std::optional<std::string>& view,
                                          std::vector<std::string>& warnings);

// Gives a session the report commands, the report writer and the pictures;
// with `pdf_apart`, the writer lays a PDF out in a child process (see
// write_pdf_file_apart), as a window writes its own.
void attach_report_layer(api::Session& session, bool pdf_apart = false);

}  // namespace kelvara::reports
