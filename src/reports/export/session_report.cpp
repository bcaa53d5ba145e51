#include "reports/export/session_report.h"

#include <cctype>
#include <functional>
#include <string>
#include <utility>

#include "core/base/errors.h"
#include "reports/content/build_report.h"
#include "reports/docx/docx_writer.h"
#include "reports/common/export_common.h"
#include "reports/export/figure_loader.h"
#include "reports/export/pdf_export.h"
#include "reports/export/report_commands.h"
#include "reports/xlsx/xlsx_writer.h"

namespace kelvara::reports {

Report session_report(const api::Session& session, const api::ReportRequest& request) {
    const api::SessionResults& stored = session.results();
    // The validation section runs the model check of the project itself.
    return build_report(session.project(), stored.load_cases ? &*stored.load_cases : nullptr,
                        stored.model ? &*stored.model : nullptr, request.sections, request.print_increment,
                        request.narrow, stored.special.empty() ? nullptr : &stored.special, nullptr);
}

std::string session_report_title(const api::Session& session) { return report_title(session.project().info); }

std::vector<std::uint8_t> session_picture(const api::Session& session, const std::optional<std::string>& view,
                                          std::vector<std::string>& warnings) {
    std::u32string boxed;
    std::vector<std::string> removed;
    std::vector<std::uint8_t> png = figure_module().picture(figures::FigureSource{session.project(), session.results()},
                                                            view, &boxed, &removed);
    if (!boxed.empty()) warnings.push_back(picture_boxes_warning(boxed));
    if (!removed.empty()) warnings.push_back(picture_removed_warning(removed));
    return png;
}

namespace {

// The report file of the request from `report`, in its format: in this
// process, or for a PDF with `pdf_apart` in a child process of its own.
void write_report_file(const Report& report, const api::ReportRequest& request, const std::string& title,
                       const api::ProgressSteps& steps, bool pdf_apart) {
    // The session's export has made the temporary file the report goes to.
    if (request.format == ".xlsx") {
        SheetProgress sheets;
        if (steps)
            sheets = [&steps](std::size_t written, std::size_t total) {
                steps("writing sheet " + std::to_string(written) + " of " + std::to_string(total));
            };
        write_xlsx_file(report, request.writer_path, request.path, title, sheets, request.warn);
        if (request.warn)
            if (std::string removed =
                    removed_characters_warning(words_with_removed_characters(report, title), "the workbook");
                !removed.empty())
                request.warn(removed);
    } else if (request.format == ".docx") {
        write_docx_file(report, request.writer_path, title);
        if (request.warn)
            if (std::string removed = removed_characters_warning(words_with_removed_characters(report, title));
                !removed.empty())
                request.warn(removed);
    } else {
        const pdf::PdfShortfalls shortfalls = pdf_apart ? write_pdf_file_apart(report, request.writer_path, title)
                                                        : write_pdf_file(report, request.writer_path, title, steps,
                                                                         request.path);
        if (request.warn)
            for (const std::string& warning : pdf_warnings(shortfalls)) request.warn(warning);
    }
}

// The document is made from one state: a copy of the project and the
// results taken when the export begins (the project's bulk is shared, not
// copied), from which the tables, the figures, their captions and the
// title all come, whatever an assistant changes while the export runs.
// The tables are built and the file written behind the session's front end
// (Session::run_behind); the figures, drawn by the window's own drawing
// code, are drawn on this thread between the two
// (Session::run_here_in_pieces).
void write_report(api::Session& session, const api::ReportRequest& request, bool pdf_apart) {
    std::string work_title = "Export ";
    for (std::size_t i = request.format.empty() ? 0 : 1; i < request.format.size(); ++i)
        work_title += static_cast<char>(std::toupper(static_cast<unsigned char>(request.format[i])));
    api::Session state{core::Project(std::as_const(session).project())};
    state.results() = std::as_const(session).results();
    session.state_taken();
    const api::Session& taken = state;
    // The steps read as the window's progress dialog of an export does.
    api::ProgressSteps steps;
    if (request.progress) {
        const std::string label = work_title + " \u2014 computing\u2026 ";
        steps = [label, &request](const std::string& step) { request.progress(label + step); };
        steps("report sections");
    }
    const std::string title = session_report_title(taken);
    const bool figures = !request.figures.empty();
    const auto write = [&](const Report& report) {
        if (steps && request.format != ".pdf") steps("writing");
        write_report_file(report, request, title, steps, pdf_apart);
    };
    Report report;
    session.run_behind(work_title, [&] {
        try {
            report = session_report(taken, request);
        } catch (const core::Cancelled&) {
            // The model check of the validation section saw the export's cancel.
            check_cancel();
            throw;
        }
        check_cancel();
        if (!figures) write(report);
    });
    if (!figures) return;
    // Drawn where the front end draws, one figure a piece, so that a window
    // goes on serving between them; a step told again (while the pictures
    // are encoded) is shown once.
    session.run_here_in_pieces(work_title, [&](const std::function<void()>& between) {
        std::string shown;
        figure_module().add_word_figures(report, figures::FigureSource{taken.project(), taken.results()},
                                         request.figures, [&](const std::string& step) {
                                             between();
                                             if (steps && step != shown) steps(step);
                                             shown = step;
                                         });
    });
    session.run_behind(work_title, [&] { write(report); });
}

void write_session_report_apart(api::Session& session, const api::ReportRequest& request) {
    write_report(session, request, true);
}

}  // namespace

void write_session_report(api::Session& session, const api::ReportRequest& request) {
    write_report(session, request, false);
}

void attach_report_layer(api::Session& session, bool pdf_apart) {
    session.set_extra_handlers(report_handlers());
    session.set_report_writer(pdf_apart ? write_session_report_apart : write_session_report);
    session.set_picture_maker(session_picture);
}

}  // namespace kelvara::reports
