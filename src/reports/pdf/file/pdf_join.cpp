#include "reports/pdf/file/pdf_join.h"
#include "reports/pdf/file/pdf_subset_tags.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

namespace kelvara::reports::pdf::file {
namespace {

// What the Catalog of a part after the first may hold: its page tree, and
// what holds for the whole report alike, which the first part's Catalog
// gives the joined file. Anything else (an outline, named destinations, a
// form, a structure tree) would be lost with that Catalog.
const std::set<std::string, std::less<>> WHOLE_REPORT = {"/Type",     "/Pages",    "/Lang",         "/MarkInfo",
                                                         "/Metadata", "/Version",  "/OutputIntents", "/PageMode",
                                                         "/PageLayout", "/ViewerPreferences"};

// Damage that qpdf found in a part (a part it read with repairs may have
// lost objects or pages, which the joined file would lose unseen), named
// by the part's index.
struct JoinStopped {
    PdfDamage damage;
};
[[noreturn]] void stop(std::size_t part, std::size_t at, const std::string& what) {
    throw JoinStopped{{at, "part " + std::to_string(part) + ": " + what}};
}
void stop_at_warnings(QPDF& pdf, std::size_t part) {
    if (!pdf.anyWarnings()) return;
    const std::vector<QPDFExc> warnings = pdf.getWarnings();
    const QPDFExc& first = warnings.front();
    stop(part, static_cast<std::size_t>(std::max<qpdf_offset_t>(first.getFilePosition(), 0)),
         first.getMessageDetail());
}

bool is_subset_tag(const std::string& name) {
    return is_subset_name(name, 0);
}

// Calls `on_name` with each name that the objects reached from `from`
// hold as values (a stream's dictionary, never its data), the walk kept
// off each page's /Parent, which leads to every other page.
// `on_name` gives the name that takes its place, if another.
using OnName = std::function<std::optional<std::string>(const std::string&)>;
void each_name(QPDFObjectHandle from, const OnName& on_name, std::set<QPDFObjGen>& seen) {
    std::vector<QPDFObjectHandle> todo{std::move(from)};
    while (!todo.empty()) {
        QPDFObjectHandle object = todo.back();
        todo.pop_back();
        if (object.isIndirect() && !seen.insert(object.getObjGen()).second) continue;
        if (object.isStream()) {
            todo.push_back(object.getDict());
        } else if (object.isArray()) {
            for (int i = 0; i < object.getArrayNItems(); ++i) {
                QPDFObjectHandle item = object.getArrayItem(i);
                if (!item.isName()) todo.push_back(item);
                else if (auto other = on_name(item.getName())) object.setArrayItem(i, QPDFObjectHandle::newName(*other));
            }
        } else if (object.isDictionary()) {
            for (const std::string& key : object.getKeys()) {
                QPDFObjectHandle value = object.getKey(key);
                if (!value.isName()) {
                    if (key != "/Parent") todo.push_back(value);
                } else if (auto other = on_name(value.getName())) {
                    object.replaceKey(key, QPDFObjectHandle::newName(*other));
                }
            }
        }
    }
}

// The tags of the subsets that `pages` name.
TagSet tags_named(const std::vector<QPDFPageObjectHelper>& pages) {
    std::set<std::string, std::less<>> out;
    std::set<QPDFObjGen> seen;
    for (const QPDFPageObjectHelper& page : pages)
        each_name(page.getObjectHandle(),
                  [&](const std::string& name) -> std::optional<std::string> {
                      if (is_subset_tag(name)) out.insert(name.substr(1, SUBSET_TAG));
                      return std::nullopt;
                  },
                  seen);
    return out;
}

// Gives each subset name reached from `pages` its joined tag.
void retag(const std::vector<QPDFObjectHandle>& pages, const SubsetTags& tags) {
    std::set<QPDFObjGen> seen;
    for (const QPDFObjectHandle& page : pages)
        each_name(page,
                  [&](const std::string& name) -> std::optional<std::string> {
                      if (!is_subset_tag(name)) return std::nullopt;
                      const auto tag = tags.find(std::string_view(name).substr(1, SUBSET_TAG));
                      if (tag == tags.end() || tag->second == tag->first) return std::nullopt;
                      return "/" + tag->second + name.substr(1 + SUBSET_TAG);
                  },
                  seen);
}

// A part read by qpdf, its pages carrying what they inherited from their
// tree's nodes, so that no part's node gives another part's pages beside
// its own what they do not have.
struct Part {
    std::unique_ptr<QPDF> pdf = std::make_unique<QPDF>();
    std::vector<QPDFPageObjectHelper> pages;
};
Part read_part(const std::string& bytes, std::size_t index) {
    Part part;
    part.pdf->setSuppressWarnings(true);
    const std::string name = "part " + std::to_string(index);
    part.pdf->processMemoryFile(name.c_str(), bytes.data(), bytes.size());
    stop_at_warnings(*part.pdf, index);
    QPDFPageDocumentHelper pages(*part.pdf);
    pages.pushInheritedAttributesToPage();
    part.pages = pages.getAllPages();
    stop_at_warnings(*part.pdf, index);
    if (index == 0) return part;
    QPDFObjectHandle catalog = part.pdf->getRoot();
    for (const std::string& key : catalog.getKeys())
        if (WHOLE_REPORT.count(key) == 0)
            stop(index, 0, "a Catalog with " + key + ", which the joined file would lose");
    return part;
}

// The parts as one file: the first part's header, Catalog, Info and pages,
// then each other part's pages, their objects copied with them, each
// stream's data as it came; written with a classic cross-reference table,
// no object streams, and the identifier drawn from the content, so that a
// report gives the same file each time.
std::string joined(std::vector<Part>& parts) {
    QPDF& out = *parts.front().pdf;
    std::vector<SubsetTags> tags;
    {
        std::vector<TagSet> named;
        for (const Part& part : parts) named.push_back(tags_named(part.pages));
        tags = joined_tags(named);
    }
    QPDFPageDocumentHelper tree(out);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::vector<QPDFObjectHandle> copied;
        for (const QPDFPageObjectHelper& page : parts[i].pages)
            copied.push_back(out.copyForeignObject(page.getObjectHandle()));
        stop_at_warnings(*parts[i].pdf, i);
        retag(copied, tags[i]);
        for (const QPDFObjectHandle& page : copied) tree.addPage(QPDFPageObjectHelper(page), false);
    }
    QPDFWriter writer(out);
    writer.setOutputMemory();
    writer.setObjectStreamMode(qpdf_o_disable);
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(false);
    writer.setNewlineBeforeEndstream(true);
    writer.setDeterministicID(true);
    writer.write();
    for (std::size_t i = 0; i < parts.size(); ++i) stop_at_warnings(*parts[i].pdf, i);
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return {reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize()};
}

}  // namespace

JoinedPdf join_pdf_parts(const std::vector<std::string>& parts) {
    if (parts.empty()) return {{}, PdfDamage{0, "no parts to join"}};
    std::size_t index = 0;
    try {
        std::vector<Part> read;
        for (; index < parts.size(); ++index) read.push_back(read_part(parts[index], index));
        // One part is read through as any, so that its damage is told too, and
        // comes back as it came.
        if (parts.size() == 1) return {parts.front(), std::nullopt};
        index = 0;
        return {joined(read), std::nullopt};
    } catch (const JoinStopped& stopped) {
        return {{}, stopped.damage};
    } catch (const QPDFExc& e) {
        return {{}, PdfDamage{static_cast<std::size_t>(std::max<qpdf_offset_t>(e.getFilePosition(), 0)),
                              (e.getFilename().empty() ? "part " + std::to_string(index) : e.getFilename()) + ": " +
                                  e.getMessageDetail()}};
    } catch (const std::exception& e) {
        return {{}, PdfDamage{0, "part " + std::to_string(index) + ": " + e.what()}};
    }
}

}  // namespace kelvara::reports::pdf::file
