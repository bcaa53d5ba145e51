// The report layer's services to a scripting session: the report commands
// and the writer of report files that the session's export hands its
// .xlsx, .docx and .pdf targets to.
#pragma once

#include <string>

#include "api/session.h"
#include "reports/report_model.h"

namespace kelvara::reports {

// The report of the session's project and last results with the request's
// sections, print increment and layout.
Report session_report(const api::Session& session, const api::ReportRequest& request);

// The title a Word or PDF report of the session gets: the project's title,
// else "Kelvara Report".
std::string session_report_title(const api::Session& session);

// Builds the report of the session's project and last results with the
// request's sections, print increment and layout, and writes it to the
// request's path in its format: Word and PDF titled by the project's title
// (else "Kelvara Report"), Excel always by the writer's default title.
void write_session_report(api::Session& session, const api::ReportRequest& request);

// Gives a session the report commands and the report writer.
void attach_report_layer(api::Session& session);

}  // namespace kelvara::reports
