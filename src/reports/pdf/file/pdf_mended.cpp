/*
 * Parses one engine file into qpdf's objects, then rewrites in place the font maps, font names and
 * page contents that need it. The work happens in the constructor, in a fixed order: read, push
 * inherited attributes to the pages, mend the fonts, mark the runs, with qpdf's warnings checked
 * between steps. A failure on the way becomes damage with worst-case counts, and the accessors
 * just read the stored state.
 */
#include "reports/pdf/file/pdf_mended.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <exception>
#include <map>
#include <string_view>
#include <utility>

#include "reports/pdf/file/pdf_subset_tags.h"

namespace kelvara::reports::pdf::file {

// qpdf parses objects out of `bytes` as they are needed and takes no copy, so the buffer must stay
// put and outlive `pdf`. Members are destroyed in reverse order, `pdf` first, and with Held on the
// heap, moving a MendedPdf leaves the buffer's address as it was.
struct MendedPdf::Held {
    std::string bytes;  // what qpdf reads the file from
    std::unique_ptr<QPDF> pdf = std::make_unique<QPDF>();
    std::size_t index = 0;
    std::optional<PdfDamage> damage;
    std::size_t unmended = 0;
    std::size_t unmarked = 0;
    std::vector<std::u16string> unmarked_texts;
};

namespace {

// Damage that qpdf found, where it found it.
struct Stopped {
    PdfDamage damage;
};
// Suppressed warnings are still collected, and getWarnings empties the list, so each call judges
// what came up since the last. A negative position is reported as offset 0.
void stop_at_read_warnings(QPDF& pdf, std::size_t index) {
    if (!pdf.anyWarnings()) return;
    const std::vector<QPDFExc> warnings = pdf.getWarnings();
    const QPDFExc& first = warnings.front();
    throw Stopped{{static_cast<std::size_t>(std::max<qpdf_offset_t>(first.getFilePosition(), 0)),
                   "part " + std::to_string(index) + ": " + first.getMessageDetail()}};
}

std::string data_of(QPDFObjectHandle stream) {
    const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
    return {reinterpret_cast<const char*>(data->getBuffer()), data->getSize()};
}

// The TrueType file of a Type 0 font, through its descendant's descriptor;
// empty where it has none.
std::string font_file_of(QPDFObjectHandle font) {
    QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
    if (!descendants.isArray() || descendants.getArrayNItems() < 1) return {};
    QPDFObjectHandle descriptor = descendants.getArrayItem(0).getKey("/FontDescriptor");
    if (!descriptor.isDictionary()) return {};
    QPDFObjectHandle file = descriptor.getKey("/FontFile2");
    return file.isStream() ? data_of(file) : std::string();
}

// The font's descriptor: its own, or its descendant's.
QPDFObjectHandle descriptor_of(QPDFObjectHandle font) {
    // mend_fonts meets a Type 0 font and its descendant as separate objects: the descendant holds
    // a descriptor itself, the Type 0 font reaches it through the descendant.
    QPDFObjectHandle own = font.getKey("/FontDescriptor");
    if (own.isDictionary()) return own;
    QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
    if (descendants.isArray() && descendants.getArrayNItems() > 0)
        return descendants.getArrayItem(0).getKey("/FontDescriptor");
    return QPDFObjectHandle::newNull();
}

// Gives the font's /BaseFont the tag of its descriptor's /FontName where
// that names the same font, tagged.
void tag_base_font(QPDFObjectHandle font) {
    QPDFObjectHandle base = font.getKey("/BaseFont");
    if (!base.isName() || is_subset_name(base.getName(), 0)) return;
    QPDFObjectHandle descriptor = descriptor_of(font);
    if (!descriptor.isDictionary()) return;
    QPDFObjectHandle name = descriptor.getKey("/FontName");
    if (!name.isName()) return;
    const std::string tagged = name.getName();
    // With base /Sans and descriptor name /ABCDEF+Sans, substr(8) gives Sans, equal to the base
    // without its slash, and the tagged name is taken over. Another face's name leaves the font as
    // it is.
    if (!is_subset_name(tagged, 0) || tagged.substr(SUBSET_TAG + 2) != base.getName().substr(1)) return;
    font.replaceKey("/BaseFont", QPDFObjectHandle::newName(tagged));
}

// Mends the map of each font of the file and tags its /BaseFont; how many
// maps are left unmended.
std::size_t mend_fonts(QPDF& pdf, const TextLayer& layer) {
    std::size_t unmended = 0;
    for (QPDFObjectHandle object : pdf.getAllObjects()) {
        if (!object.isDictionary() || !object.hasKey("/BaseFont")) continue;
        tag_base_font(object);
        QPDFObjectHandle map = object.getKey("/ToUnicode");
        if (!map.isStream()) continue;
        const std::string text = data_of(map);
        const fonts::MendedMap mended = fonts::mended_unicode_map(
            text, layer.drawn.empty() ? std::string() : font_file_of(object), layer.stand_ins, layer.drawn);
        if (!mended.mended) ++unmended;
        // An unchanged map keeps its stream as the engine compressed it. The null filter and
        // parameters declare the new data as plain.
        if (mended.text != text)
            map.replaceStreamData(mended.text, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    }
    return unmended;
}

// Wraps the runs drawn on each page in spans of their texts; those that
// are not found go to `unmarked`.
void mark_pages(std::vector<QPDFPageObjectHelper>& pages, const std::vector<TypedRun>& runs,
                std::vector<std::u16string>& unmarked) {
    // The pointers go into `runs`, so a run is known by its address: of two runs with one text,
    // the one not found can still be told apart.
    std::map<std::size_t, std::vector<const TypedRun*>> by_page;
    for (const TypedRun& run : runs) by_page[run.page].push_back(&run);
    std::vector<const TypedRun*> wrapped;
    for (const auto& [page, on_page] : by_page) {
        // Runs on a page the file has not are not handed to mark_runs, so they end up in
        // `unmarked`.
        if (page < 1 || page > pages.size()) continue;
        QPDFPageObjectHelper& helper = pages[page - 1];
        if (helper.getObjectHandle().getKey("/Contents").isArray()) helper.coalesceContentStreams();
        QPDFObjectHandle contents = helper.getObjectHandle().getKey("/Contents");
        if (!contents.isStream()) continue;
        std::string content = data_of(contents);
        const std::size_t before = content.size();
        // A run found but left without its text may still have had its
        // unseen glyphs made invisible.
        if (mark_runs(content, on_page, &wrapped) == 0 && content.size() == before) continue;
        contents.replaceStreamData(content, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    }
    std::sort(wrapped.begin(), wrapped.end());
    for (const TypedRun& run : runs)
        if (!std::binary_search(wrapped.begin(), wrapped.end(), &run)) unmarked.push_back(run.text);
}

}  // namespace

MendedPdf::MendedPdf(std::string bytes, const TextLayer& layer, std::size_t index) : held_(std::make_unique<Held>()) {
    Held& h = *held_;
    h.bytes = std::move(bytes);
    h.index = index;
    QPDF& pdf = *h.pdf;
    try {
        pdf.setSuppressWarnings(true);
        const std::string name = "part " + std::to_string(index);
        pdf.processMemoryFile(name.c_str(), h.bytes.data(), h.bytes.size());
        stop_at_read_warnings(pdf, index);
        QPDFPageDocumentHelper tree(pdf);
        // Needed before pages leave their tree: a page moved to another would lose a box or
        // resources held by a parent node.
        tree.pushInheritedAttributesToPage();
        std::vector<QPDFPageObjectHelper> pages = tree.getAllPages();
        stop_at_read_warnings(pdf, index);
        h.unmended = mend_fonts(pdf, layer);
        mark_pages(pages, layer.runs, h.unmarked_texts);
        h.unmarked = h.unmarked_texts.size();
        // Mending may be the first to reach an object, and so bring up warnings the earlier checks
        // could not see.
        stop_at_read_warnings(pdf, index);
    } catch (const Stopped& stopped) {
        h.damage = stopped.damage;
    } catch (const QPDFExc& e) {
        // QPDFExc derives from std::exception, so this handler has to stand first to keep the file
        // offset, which the general one can give only as 0.
        h.damage = PdfDamage{static_cast<std::size_t>(std::max<qpdf_offset_t>(e.getFilePosition(), 0)),
                             "part " + std::to_string(index) + ": " + e.getMessageDetail()};
    } catch (const std::exception& e) {
        h.damage = PdfDamage{0, "part " + std::to_string(index) + ": " + e.what()};
    }
    // A failure before mend_fonts returns leaves the count at 0, which becomes 1; one at the last
    // check, with 3 maps unmended, keeps 3.
    if (h.damage) {
        // Nothing is mended: no map (of one at least), and every run is
        // left as drawn.
        h.unmended = std::max<std::size_t>(h.unmended, 1);
        // mark_pages may have listed some texts before the last check failed; kept, they would
        // stand twice.
        h.unmarked_texts.clear();
        for (const TypedRun& run : layer.runs) h.unmarked_texts.push_back(run.text);
        h.unmarked = layer.runs.size();
    }
}

// Defined here, where Held is complete, as unique_ptr needs it to delete. A moved-from object
// holds null, so its accessors must not be called.
MendedPdf::~MendedPdf() = default;
MendedPdf::MendedPdf(MendedPdf&&) noexcept = default;
MendedPdf& MendedPdf::operator=(MendedPdf&&) noexcept = default;

const std::optional<PdfDamage>& MendedPdf::damage() const { return held_->damage; }
std::size_t MendedPdf::index() const { return held_->index; }
const std::string& MendedPdf::bytes() const { return held_->bytes; }
std::size_t MendedPdf::unmended_maps() const { return held_->unmended; }
std::size_t MendedPdf::unmarked_runs() const { return held_->unmarked; }
const std::vector<std::u16string>& MendedPdf::unmarked_texts() const { return held_->unmarked_texts; }
QPDF& MendedPdf::pdf() { return *held_->pdf; }

}  // namespace kelvara::reports::pdf::file
