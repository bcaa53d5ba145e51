// The pieces of the PDF export that tests reach one by one: where the PDF
// module and the child's executable are found, the child's failure message
// and the rule by which the child decides where its error file may go.
#pragma once

#include <exception>
#include <optional>
#include <string>

#include "reports/pdf/pdf_module.h"

namespace kelvara::reports::detail {

// libkelvara_report_pdf.so in the folder this library was loaded from.
std::string default_pdf_module_path();
// The module to load instead; empty: the default again.
void set_pdf_module_path(std::string path);

// The PDF module's writer, loaded on first use and never unloaded.
// RuntimeError naming the loader's reason when the module or its entry
// cannot be found.
pdf::WritePdf load_pdf_writer();

// The program the child runs: this very executable unless set (empty:
// this executable again).
void set_worker_executable(std::string path);

// The message of a failed child: the error file's text trimmed, else the
// standard-error text trimmed and cut to its last 600 characters, else
// "The PDF report was not written.". Undecodable bytes read as U+FFFD.
std::string child_failure_message(const std::optional<std::string>& error_file, const std::string& error_stream);

// The error number of a child that failed writing its output: its message
// reads "<Kind>: [Errno N] <description>: '<output>'" for the output path
// it was given, as an operating-system error of that file prints itself.
// nullopt for every other failure (the snapshot, the module, ...).
std::optional<int> output_write_errno(const std::string& message, const std::string& output);

// Whether `snapshot_path` lies directly in an export's own scratch folder:
// a folder "kelvara-pdf-..." of the temporary folder, this user's, closed
// to others. Only there does the child write its error file.
bool in_export_scratch_folder(const std::string& snapshot_path);

// What the child writes of its failure for the parent to tell: memory that
// ran out (a thread refused for want of room for its stack among it) in
// the words of every door, another refused system call as a refused write
// of `output` ("OSError: [Errno 11] Resource temporarily unavailable:
// '<output>'", which output_write_errno reads), anything else as its kind
// and words.
std::string worker_failure_message(const std::exception& e, const std::string& output);

}  // namespace kelvara::reports::detail
