/*
 * Each query here parses the PDF's bytes anew into a Read of its own and returns plain strings,
 * sets or maps, so no qpdf handle outlives the document it points into and no state passes between
 * calls. A file that cannot be parsed gives its error text from qpdf_problems and an empty result
 * from the other queries, so an empty result alone does not prove that the file lacks the thing
 * asked for. Objects are named by id_of throughout, which lets the results of different queries on
 * one file be compared.
 */
#include "pdf_objects.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <exception>
#include <memory>

namespace kelvara::reports::pdf::testing {
namespace {

struct Read {
    std::unique_ptr<QPDF> pdf = std::make_unique<QPDF>();
    std::string problem;
};

// qpdf reads from the caller's buffer without copying it, so `bytes` must outlive the returned
// Read.
Read read(const std::string& bytes) {
    Read r;
    try {
        // This only stops qpdf from printing the warnings; they are still collected for
        // getWarnings().
        r.pdf->setSuppressWarnings(true);
        r.pdf->processMemoryFile("test file", bytes.data(), bytes.size());
    } catch (const std::exception& e) {
        r.problem = e.what();
    }
    return r;
}

// A direct object has number 0, so ids tell only indirect objects apart.
std::string id_of(QPDFObjectHandle object) {
    return std::to_string(object.getObjectID()) + " " + std::to_string(object.getGeneration());
}

std::string decoded(QPDFObjectHandle stream) {
    // A stream with a filter beyond this decode level, such as a JPEG image, makes qpdf throw, and
    // the callers do not catch it.
    const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
    return {reinterpret_cast<const char*>(data->getBuffer()), data->getSize()};
}

}  // namespace

std::vector<std::string> qpdf_problems(const std::string& pdf) {
    Read r = read(pdf);
    if (!r.problem.empty()) return {r.problem};
    std::vector<std::string> out;
    try {
        for (QPDFObjectHandle object : r.pdf->getAllObjects())
            if (object.isStream()) {
                Pl_Discard discard;
                // The strictest level undoes lossy filters too; the output is thrown away, as only
                // success counts.
                if (!object.pipeStreamData(&discard, 0, qpdf_dl_all))
                    out.push_back("the stream of object " + id_of(object) + " cannot be decoded");
            }
        // Called for its effect: walking the page tree brings out damage that the streams do not
        // show.
        QPDFPageDocumentHelper(*r.pdf).getAllPages();
    } catch (const std::exception& e) {
        out.push_back(e.what());
    }
    // Read last, since qpdf adds warnings while the objects and pages above are being read.
    for (const QPDFExc& w : r.pdf->getWarnings()) out.push_back(w.what());
    return out;
}

std::vector<std::string> page_contents(const std::string& pdf) {
    Read r = read(pdf);
    std::vector<std::string> out;
    if (!r.problem.empty()) return out;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*r.pdf).getAllPages()) {
        QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
        std::string text;
        if (contents.isStream()) text = decoded(contents);
        else if (contents.isArray())
            for (int i = 0; i < contents.getArrayNItems(); ++i) text += decoded(contents.getArrayItem(i));
        // A page without content still adds an empty string, so index 0 stays page 1.
        out.push_back(std::move(text));
    }
    return out;
}

std::vector<std::string> unicode_maps(const std::string& pdf) {
    Read r = read(pdf);
    std::vector<std::string> out;
    if (!r.problem.empty()) return out;
    // Fonts that share one map each add a copy of it.
    for (QPDFObjectHandle object : r.pdf->getAllObjects())
        if (object.isDictionary() && object.getKey("/ToUnicode").isStream())
            out.push_back(decoded(object.getKey("/ToUnicode")));
    return out;
}

std::map<std::string, std::set<std::string>> font_programs_by_name(const std::string& pdf) {
    Read r = read(pdf);
    std::map<std::string, std::set<std::string>> out;
    if (!r.problem.empty()) return out;
    for (QPDFObjectHandle object : r.pdf->getAllObjects())
        if (object.isDictionary() && object.getKey("/Type").isNameAndEquals("/FontDescriptor") &&
            object.getKey("/FontName").isName() && object.getKey("/FontFile2").isStream())
            out[object.getKey("/FontName").getName()].insert(id_of(object.getKey("/FontFile2")));
    return out;
}

std::map<std::string, std::pair<std::string, std::string>> base_fonts(const std::string& pdf) {
    Read r = read(pdf);
    std::map<std::string, std::pair<std::string, std::string>> out;
    if (!r.problem.empty()) return out;
    for (QPDFObjectHandle object : r.pdf->getAllObjects()) {
        if (!object.isDictionary() || !object.getKey("/BaseFont").isName()) continue;
        QPDFObjectHandle descriptor = object.getKey("/FontDescriptor");
        // A composite font has no descriptor of its own; its descendant font holds it.
        if (!descriptor.isDictionary() && object.getKey("/DescendantFonts").isArray())
            descriptor = object.getKey("/DescendantFonts").getArrayItem(0).getKey("/FontDescriptor");
        const std::string name =
            descriptor.isDictionary() && descriptor.getKey("/FontName").isName() ? descriptor.getKey("/FontName").getName()
                                                                                 : std::string();
        out[id_of(object)] = {object.getKey("/BaseFont").getName(), name};
    }
    return out;
}

std::vector<std::string> stored_streams(const std::string& pdf) {
    Read r = read(pdf);
    std::vector<std::string> out;
    if (!r.problem.empty()) return out;
    for (QPDFObjectHandle object : r.pdf->getAllObjects())
        if (object.isStream()) {
            const std::shared_ptr<Buffer> data = object.getRawStreamData();
            out.emplace_back(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        }
    // Sorting drops the object order, so files that differ only in numbering compare equal;
    // duplicates stay.
    std::sort(out.begin(), out.end());
    return out;
}

std::set<std::string> catalog_keys(const std::string& pdf) {
    Read r = read(pdf);
    std::set<std::string> out;
    if (!r.problem.empty()) return out;
    for (const std::string& key : r.pdf->getRoot().getKeys()) out.insert(key);
    return out;
}

std::string metadata_of(const std::string& pdf) {
    Read r = read(pdf);
    if (!r.problem.empty()) return {};
    QPDFObjectHandle metadata = r.pdf->getRoot().getKey("/Metadata");
    return metadata.isStream() ? decoded(metadata) : std::string();
}

std::set<std::string> reached_objects(const std::string& pdf) {
    Read r = read(pdf);
    std::set<std::string> out;
    if (!r.problem.empty()) return out;
    std::vector<QPDFObjectHandle> todo{r.pdf->getTrailer()};
    while (!todo.empty()) {
        QPDFObjectHandle object = todo.back();
        todo.pop_back();
        // A second visit stops here, which ends cycles such as a page, its /Parent and that
        // parent's /Kids. Direct objects are walked through but not recorded.
        if (object.isIndirect() && !out.insert(id_of(object)).second) continue;
        if (object.isStream()) todo.push_back(object.getDict());
        else if (object.isArray())
            for (int i = 0; i < object.getArrayNItems(); ++i) todo.push_back(object.getArrayItem(i));
        else if (object.isDictionary())
            for (const std::string& key : object.getKeys()) todo.push_back(object.getKey(key));
    }
    return out;
}

std::set<std::string> all_objects(const std::string& pdf) {
    Read r = read(pdf);
    std::set<std::string> out;
    if (!r.problem.empty()) return out;
    for (QPDFObjectHandle object : r.pdf->getAllObjects()) out.insert(id_of(object));
    return out;
}

}  // namespace kelvara::reports::pdf::testing
