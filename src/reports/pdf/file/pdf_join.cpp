#include "reports/pdf/file/pdf_join.h"

#include "reports/pdf/file/pdf_metadata.h"
#include "reports/pdf/file/pdf_subset_tags.h"

#include <qpdf/Buffer.hh>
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

// Where a page's subset names stand: its fonts, their descendants and
// descriptors. Walked from there rather than from the page, the walk
// passes over the page's content and pictures, most of its objects.
QPDFObjectHandle fonts_of(QPDFObjectHandle page) {
    QPDFObjectHandle resources = page.getKey("/Resources");
    return resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle::newNull();
}

// The tags of the subsets that `pages` name.
TagSet tags_named(const std::vector<QPDFPageObjectHelper>& pages) {
    std::set<std::string, std::less<>> out;
    std::set<QPDFObjGen> seen;
    for (const QPDFPageObjectHelper& page : pages)
        each_name(fonts_of(page.getObjectHandle()),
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
        each_name(fonts_of(page),
                  [&](const std::string& name) -> std::optional<std::string> {
                      if (!is_subset_tag(name)) return std::nullopt;
                      const auto tag = tags.find(std::string_view(name).substr(1, SUBSET_TAG));
                      if (tag == tags.end() || tag->second == tag->first) return std::nullopt;
                      return "/" + tag->second + name.substr(1 + SUBSET_TAG);
                  },
                  seen);
}

// A Catalog of a part after the first that holds no more than what holds
// for the whole report.
void check_catalog(QPDF& pdf, std::size_t index) {
    QPDFObjectHandle catalog = pdf.getRoot();
    for (const std::string& key : catalog.getKeys())
        if (WHOLE_REPORT.count(key) == 0)
            stop(index, 0, "a Catalog with " + key + ", which the joined file would lose");
}

// The Info's text under `key`, in UTF-8, or empty.
std::string info_text(QPDFObjectHandle info, const char* key) {
    QPDFObjectHandle value = info.isDictionary() ? info.getKey(key) : QPDFObjectHandle::newNull();
    return value.isString() ? value.getUTF8Value() : std::string();
}

// The Info's texts each in PDFDocEncoding where it holds them, else in
// UTF-16: the engine writes every one in UTF-16, which Ghostscript's PDF/A
// conversion cannot carry into its metadata, and drops the Info whole.
void plain_info_texts(QPDFObjectHandle info) {
    if (!info.isDictionary()) return;
    for (const std::string& key : info.getKeys())
        if (QPDFObjectHandle value = info.getKey(key); value.isString())
            info.replaceKey(key, QPDFObjectHandle::newUnicodeString(value.getUTF8Value()));
}

// The Catalog names the metadata of the Info as XMP, unless it has its own.
void add_metadata(QPDF& pdf) {
    QPDFObjectHandle catalog = pdf.getRoot();
    plain_info_texts(pdf.getTrailer().getKey("/Info"));
    if (catalog.hasKey("/Metadata")) return;
    const QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    const DocumentInfo document{info_text(info, "/Title"), info_text(info, "/Creator"), info_text(info, "/Producer"),
                                info_text(info, "/CreationDate")};
    QPDFObjectHandle xmp = QPDFObjectHandle::newStream(&pdf, xmp_packet(document));
    xmp.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    xmp.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
    catalog.replaceKey("/Metadata", pdf.makeIndirectObject(xmp));
}

// The parts as one file: the first part's header, Catalog, Info and pages,
// then each other part's pages, their objects copied with them.
std::string joined(std::vector<MendedPdf>& parts) {
    QPDF& out = parts.front().pdf();
    std::vector<std::vector<QPDFPageObjectHelper>> pages;
    std::vector<SubsetTags> tags;
    {
        std::vector<TagSet> named;
        for (MendedPdf& part : parts) {
            pages.push_back(QPDFPageDocumentHelper(part.pdf()).getAllPages());
            named.push_back(tags_named(pages.back()));
        }
        tags = joined_tags(named);
    }
    QPDFPageDocumentHelper tree(out);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        check_catalog(parts[i].pdf(), parts[i].index());
        std::vector<QPDFObjectHandle> copied;
        for (const QPDFPageObjectHelper& page : pages[i])
            copied.push_back(out.copyForeignObject(page.getObjectHandle()));
        stop_at_warnings(parts[i].pdf(), parts[i].index());
        retag(copied, tags[i]);
        for (const QPDFObjectHandle& page : copied) tree.addPage(QPDFPageObjectHelper(page), false);
    }
    add_metadata(out);
    QPDFWriter writer(out);
    writer.setOutputMemory();
    writer.setObjectStreamMode(qpdf_o_disable);
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(true);
    writer.setNewlineBeforeEndstream(true);
    writer.setDeterministicID(true);
    writer.write();
    for (MendedPdf& part : parts) stop_at_warnings(part.pdf(), part.index());
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return {reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize()};
}

}  // namespace

JoinedPdf join_pdf_parts(std::vector<MendedPdf>& parts) {
    if (parts.empty()) return {{}, PdfDamage{0, "no parts to join"}};
    for (const MendedPdf& part : parts)
        if (part.damage()) return {{}, part.damage()};
    try {
        return {joined(parts), std::nullopt};
    } catch (const JoinStopped& stopped) {
        return {{}, stopped.damage};
    } catch (const QPDFExc& e) {
        // qpdf names the part it read each object from ("part 2").
        return {{}, PdfDamage{static_cast<std::size_t>(std::max<qpdf_offset_t>(e.getFilePosition(), 0)),
                              (e.getFilename().empty() ? std::string("the joined file") : e.getFilename()) + ": " +
                                  e.getMessageDetail()}};
    } catch (const std::exception& e) {
        return {{}, PdfDamage{0, std::string("the joined file: ") + e.what()}};
    }
}

}  // namespace kelvara::reports::pdf::file
