#include "reports/session_report.h"

#include "reports/build_report.h"
#include "reports/docx_writer.h"
#include "reports/figure_loader.h"
#include "reports/pdf_export.h"
#include "reports/report_commands.h"
#include "reports/xlsx_writer.h"

namespace kelvara::reports {

Report session_report(const api::Session& session, const api::ReportRequest& request) {
    const api::SessionResults& stored = session.results();
    // The validation section runs the model check of the project itself.
    return build_report(session.project(), stored.load_cases ? &*stored.load_cases : nullptr,
                        stored.model ? &*stored.model : nullptr, request.sections, request.print_increment,
                        request.narrow, stored.special.empty() ? nullptr : &stored.special, nullptr);
}

std::string session_report_title(const api::Session& session) {
    const std::string& title = session.project().info.title;
    return title.empty() ? std::string(DEFAULT_REPORT_TITLE) : title;
}

std::vector<std::uint8_t> session_picture(const api::Session& session, const std::optional<std::string>& view) {
    return figure_module().picture(figures::FigureSource{session.project(), session.results()}, view);
}

void write_session_report(api::Session& session, const api::ReportRequest& request) {
    Report report = session_report(session, request);
    if (!request.figures.empty())
        figure_module().add_word_figures(report, figures::FigureSource{session.project(), session.results()},
                                         request.figures);
    const std::string title = session_report_title(session);
    // The session's export has made the temporary file the report goes to.
    if (request.format == ".xlsx")
        write_xlsx_file(report, request.writer_path, request.path);
    else if (request.format == ".docx")
        write_docx_file(report, request.writer_path, title);
    else
        write_pdf_file(report, request.writer_path, title);
}

void attach_report_layer(api::Session& session) {
    session.set_extra_handlers(report_handlers());
    session.set_report_writer(write_session_report);
    session.set_picture_maker(session_picture);
}

}  // namespace kelvara::reports
