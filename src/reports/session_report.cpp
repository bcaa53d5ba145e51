#include "reports/session_report.h"

#include "reports/build_report.h"
#include "reports/docx_writer.h"
#include "reports/pdf_export.h"
#include "reports/report_commands.h"
#include "reports/xlsx_writer.h"

namespace kelvara::reports {

void write_session_report(api::Session& session, const api::ReportRequest& request) {
    const api::SessionResults& stored = session.results();
    const core::Project& project = session.project();
    // The validation section runs the model check of the project itself.
    const Report report = build_report(project, stored.load_cases ? &*stored.load_cases : nullptr,
                                       stored.model ? &*stored.model : nullptr, request.sections,
                                       request.print_increment, request.narrow,
                                       stored.special.empty() ? nullptr : &stored.special, nullptr);
    const std::string title = project.info.title.empty() ? std::string(DEFAULT_REPORT_TITLE) : project.info.title;
    if (request.format == ".xlsx")
        export_xlsx(report, request.path);
    else if (request.format == ".docx")
        export_docx(report, request.path, title);
    else
        export_pdf(report, request.path, title);
}

void attach_report_layer(api::Session& session) {
    session.set_extra_handlers(report_handlers());
    session.set_report_writer(write_session_report);
}

}  // namespace kelvara::reports
