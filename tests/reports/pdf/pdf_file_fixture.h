// Small PDF files built by hand, in the shape the engine writes them, for
// the tests of the reader and of the sink's edits: objects, a table and a
// trailer, and an update appended as a second section.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace kelvara::reports::pdf::testing {

// The ten digits of an offset in a table entry.
inline std::string entry_of(std::size_t offset) {
    const std::string digits = std::to_string(offset);
    return std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
}

// A file of the objects, numbered from 1, then the cross-reference table
// and its trailer.
inline std::string pdf_of(const std::vector<std::string>& objects) {
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t table = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t o : offsets) pdf += entry_of(o);
    return pdf + "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(table) + "\n%%EOF\n";
}

// `pdf` with an update appended: the objects, numbered from `first` (an
// object of the file again, or new ones), a section of their own and a
// trailer whose /Prev names the file's table and whose /Size counts the
// objects of every section.
inline std::string with_update(const std::string& pdf, std::size_t first, const std::vector<std::string>& objects) {
    const std::size_t key = pdf.rfind("startxref\n") + 10;
    const std::string prev = pdf.substr(key, pdf.find('\n', key) - key);
    const std::size_t size_at = pdf.rfind("/Size ", key);
    const std::size_t size =
        std::max(first + objects.size(), size_at == std::string::npos ? 0 : std::stoul(pdf.substr(size_at + 6)));
    std::string out = pdf;
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(first + i) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t table = out.size();
    out += "xref\n" + std::to_string(first) + " " + std::to_string(objects.size()) + "\n";
    for (const std::size_t o : offsets) out += entry_of(o);
    return out + "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R /Prev " + prev +
           " >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
}

}  // namespace kelvara::reports::pdf::testing
