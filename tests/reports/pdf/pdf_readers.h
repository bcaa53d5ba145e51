// The three common readers of a PDF's text layer: poppler, which takes the
// actual text the writer gives a run, and MuPDF's two (mutool and
// PyMuPDF), which take the fonts' character maps and the order and places
// of the glyphs drawn.
#pragma once

#include <QString>

#include <cstdlib>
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

inline std::vector<Reader> readers() {
    return {{"pdftotext", "pdftotext -enc UTF-8 %s -"},
            {"mutool", "mutool draw -q -F txt -o - %s"},
            {"PyMuPDF", "/usr/bin/python3 -c 'import fitz, sys\n"
                        "sys.stdout.write(\"\".join(p.get_text() for p in fitz.open(sys.argv[1])))' %s"}};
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
