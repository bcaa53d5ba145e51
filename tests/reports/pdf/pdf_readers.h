// The four common readers of a PDF's text layer: poppler, which takes the
// actual text the writer gives a run, MuPDF's two (mutool and PyMuPDF),
// which take the fonts' character maps and the order and places of the
// glyphs drawn, and pdf.js, the common browsers' reader, whose text is
// what a browser finds and copies.
#pragma once

#include <QString>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pdf_readback.h"

namespace kelvara::reports::pdf::testing {

// The text composed: a reader may give a letter and its marks as the one
// character they make, which is the same text.
inline std::string composed(const std::string& text) {
    return QString::fromStdString(text).normalized(QString::NormalizationForm_C).toStdString();
}

// The text of every page as each reader extracts it.
struct Reader {
    const char* name;
    std::string command;  // the file's path follows
};

// Why pdf.js cannot read here (scripts/install-pdfjs installs it into the
// build folder), or nothing when it can.
inline std::string pdfjs_missing() {
    const std::filesystem::path dir = KELVARA_PDFJS_DIR;
    if (!have("node")) return "Node.js is not installed";
    if (std::filesystem::exists(dir / "node_modules/pdfjs-dist/package.json") &&
        std::filesystem::exists(dir / "read.mjs"))
        return "";
    std::ifstream failure(dir / "install-failure.txt");
    const std::string why{std::istreambuf_iterator<char>(failure), std::istreambuf_iterator<char>()};
    return "pdf.js is not installed in " + dir.string() + " (scripts/install-pdfjs" +
           (why.empty() ? "" : ": " + why.substr(0, why.find('\n'))) + ")";
}

// Poppler's and MuPDF's readers.
inline std::vector<Reader> readers() {
    return {
        {"pdftotext", "pdftotext -enc UTF-8 %s -"},
        {"mutool", "mutool draw -q -F txt -o - %s"},
        {"PyMuPDF", "/usr/bin/python3 -c 'import fitz, sys\n"
                    "sys.stdout.write(\"\".join(p.get_text() for p in fitz.open(sys.argv[1])))' %s"}};
}

// Those and pdf.js, where it is installed.
inline std::vector<Reader> all_readers() {
    std::vector<Reader> out = readers();
    if (pdfjs_missing().empty()) out.push_back({"pdf.js", "node '" KELVARA_PDFJS_DIR "/read.mjs' %s"});
    return out;
}

// Whether a test that reads with every reader must read with pdf.js too: in
// CI it must, elsewhere a machine without it skips what only pdf.js tells.
inline bool pdfjs_required() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

// The text a reader extracts, composed.
inline std::string read_with(const Reader& reader, const std::string& file) {
    std::string command = reader.command;
    command.replace(command.find("%s"), 2, "'" + file + "'");
    return composed(run(command).value_or(""));
}

inline bool have_mupdf_readers() {
    return have("mutool") && std::system("/usr/bin/python3 -c 'import fitz' >/dev/null 2>&1") == 0;
}

}  // namespace kelvara::reports::pdf::testing
