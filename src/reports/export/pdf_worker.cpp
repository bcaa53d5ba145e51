// The PDF child's side: started as "<program> --export-worker <snapshot>
// <pdf>", it reads the snapshot, makes a Qt application without a window
// and writes the PDF through the PDF module.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>
#include <iostream>

#include "api/offscreen/offscreen_loader.h"
#include "api/text/reply.h"
#include "core/base/address_space.h"
#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/base/utf8.h"
#include "reports/export/pdf_export.h"
#include "reports/export/pdf_export_detail.h"
#include "reports/snapshot/report_snapshot.h"

namespace kelvara::reports {

namespace {

void write_side_file(const std::string& path, const std::string& message);

void export_worker(std::span<const std::string> args) {
    if (args.size() != 2)
        throw core::ValueError("The export worker takes two arguments, the report snapshot and the PDF path; it got " +
                               std::to_string(args.size()) + ".");
    const auto [report, title] = read_snapshot(args[0]);
    api::ensure_offscreen_application();
    const pdf::PdfShortfalls shortfalls = detail::load_pdf_writer()(report, args[1], title, {});
    if (!detail::in_export_scratch_folder(args[0])) return;
    if (!shortfalls.missing.empty() || !shortfalls.colour_only.empty()) {
        std::string text;
        for (const char32_t c : shortfalls.missing) core::append_utf8(text, c);
        if (!shortfalls.colour_only.empty()) text += '\n';
        for (const char32_t c : shortfalls.colour_only) core::append_utf8(text, c);
        write_side_file(args[0] + ".chars", text);
    }
    if (shortfalls.unmarked_runs > 0 || shortfalls.unmended_maps > 0)
        write_side_file(args[0] + ".layer", std::to_string(shortfalls.unmarked_runs) + " " +
                                                std::to_string(shortfalls.unmended_maps));
    if (!shortfalls.unsearchable.empty()) {
        std::string lines;
        for (const pdf::PdfShortfalls::Unsearchable& piece : shortfalls.unsearchable)
            lines += std::to_string(static_cast<int>(piece.why)) + " " + piece.text + "\n";
        write_side_file(args[0] + ".search", lines);
    }
}

// Writes a file beside the snapshot, never following a link at its name; a
// file that cannot be written is left out (an error's message still goes
// to standard error).
void write_side_file(const std::string& path, const std::string& message) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < message.size()) {
        const ssize_t n = ::write(fd, message.data() + done, message.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

}  // namespace

bool detail::in_export_scratch_folder(const std::string& snapshot_path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::absolute(snapshot_path, ec).parent_path();
    if (ec) return false;
    // The export hands its folder on as a descriptor, named by its /proc
    // entry, which leads to the folder it made whatever stands at the
    // folder's name by now; a folder given by any other path must not be
    // a link.
    struct stat st;
    if (folder.parent_path() != "/proc/self/fd" && (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
        return false;
    // The folder itself: this user's and closed to others, as the export
    // makes it.
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (st.st_uid != ::geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) return false;
    const fs::path real = fs::canonical(folder, ec);
    if (ec || !real.filename().string().starts_with("kelvara-pdf-")) return false;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) return false;
    const fs::path temp_real = fs::canonical(temp, ec);
    return !ec && real.parent_path() == temp_real;
}

std::string detail::worker_failure_message(const std::exception& e, const std::string& output) {
    if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr || dynamic_cast<const std::length_error*>(&e) != nullptr)
        return std::string(api::NOT_ENOUGH_MEMORY);
    if (const auto* refused = dynamic_cast<const std::system_error*>(&e);
        refused != nullptr && refused->code().category() == std::system_category()) {
        if (core::thread_refused_for_memory(*refused)) return std::string(api::NOT_ENOUGH_MEMORY);
        const int err = refused->code().value();
        return "OSError: [Errno " + std::to_string(err) + "] " + std::strerror(err) + ": " + core::repr_text(output);
    }
    return api::error_kind_name(e) + ": " + e.what();
}

int run_export_worker(std::span<const std::string> args) {
    try {
        export_worker(args);
        return 0;
    } catch (const std::exception& e) {
        const std::string message =
            args.size() == 2 ? detail::worker_failure_message(e, args[1]) : api::error_kind_name(e) + ": " + e.what();
        // Only beside a snapshot in the export's own scratch folder: a
        // hand-started worker must not create or overwrite files elsewhere.
        if (!args.empty() && detail::in_export_scratch_folder(args[0])) write_side_file(args[0] + ".err", message);
        std::cerr << message << std::endl;
        return 1;
    }
}

}  // namespace kelvara::reports
