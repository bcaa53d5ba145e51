// The export's child for tests: the program's own --export-worker entry,
// with the stand-in PDF module in place of the real one.
#include <string>
#include <vector>

#include "reports/export/pdf_export.h"
#include "reports/export/pdf_export_detail.h"

int main(int argc, char** argv) {
    kelvara::reports::detail::set_pdf_module_path(KELVARA_FAKE_PDF_MODULE);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] != "--export-worker") return 2;
    return kelvara::reports::run_export_worker(std::span<const std::string>(args).subspan(1));
}
