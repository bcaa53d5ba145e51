/*
 * Builds the report's pages out of the engine's by listing content streams, not by copying or
 * recompressing them: a layer's streams are referred to from each page that takes it in. Each
 * report page reuses one engine page object, given new contents and resources, and the page tree
 * is then replaced by one flat list. Attributes must already sit on the pages themselves, as
 * MendedPdf leaves them, since the old tree's inner nodes drop out.
 */
#include "reports/pdf/file/pdf_page_layers.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <charconv>
#include <map>
#include <stdexcept>
#include <string>

namespace kelvara::reports::pdf::file {
namespace {

// The operators that begin a piece: the previous piece's state ended, a
// state of its own begun, and the piece moved down.
std::string piece_opening(bool first, double down) {
    // Three pieces give q, Q q, Q q and, from merge_layers, a closing Q, so each piece's clip and
    // matrix end with it.
    std::string out = first ? "q\n" : "Q q\n";
    if (down != 0.0) {
        char number[32];
        // PDF writes no exponent.
        const auto written = std::to_chars(number, number + sizeof number, -down, std::chars_format::fixed, 4);
        // PDF's y axis points up, so moving down is negative: 12.5 gives 1 0 0 1 0 -12.5000 cm.
        out += "1 0 0 1 0 " + std::string(number, written.ptr) + " cm\n";
    }
    return out;
}

// Whether two values of one resource name are the same resource.
bool same_resource(QPDFObjectHandle a, QPDFObjectHandle b) {
    // Indirect values match by object number and generation; a direct and an indirect one count as
    // different even if they read alike.
    if (a.isIndirect() || b.isIndirect()) return a.isIndirect() && b.isIndirect() && a.getObjGen() == b.getObjGen();
    return a.unparse() == b.unparse();
}

// Adds the resources of `from` to `into`, each kind's names to those of
// its kind.
void add_resources(QPDFObjectHandle into, QPDFObjectHandle from) {
    if (!from.isDictionary()) return;
    for (const std::string& kind : from.getKeys()) {
        QPDFObjectHandle names = from.getKey(kind);
        if (!into.hasKey(kind)) {
            // Copied, because names added later for another piece must not end up in the layer's
            // own dictionary.
            into.replaceKey(kind, names.isDictionary() ? names.shallowCopy() : names);
            continue;
        }
        QPDFObjectHandle own = into.getKey(kind);
        // A kind that is no dictionary, such as the /ProcSet array, keeps the value it had first.
        if (!own.isDictionary() || !names.isDictionary()) continue;
        for (const std::string& name : names.getKeys()) {
            QPDFObjectHandle value = names.getKey(name);
            // Content streams call resources by name and are not rewritten, so one name for two
            // resources would draw one piece with the other's font or image.
            if (!own.hasKey(name)) own.replaceKey(name, value);
            else if (!same_resource(own.getKey(name), value))
                throw std::runtime_error("two layers of a page name different resources " + kind + " " + name);
        }
    }
}

// The streams of a page's content, in order.
void add_contents(QPDFObjectHandle into, QPDFObjectHandle page) {
    QPDFObjectHandle contents = page.getKey("/Contents");
    if (contents.isStream()) {
        into.appendItem(contents);
    } else if (contents.isArray()) {
        for (int i = 0; i < contents.getArrayNItems(); ++i) into.appendItem(contents.getArrayItem(i));
    }
}

}  // namespace

void merge_layers(QPDF& pdf, const PageLayers& layers) {
    if (layers.empty()) return;
    const std::vector<QPDFPageObjectHelper> engine = QPDFPageDocumentHelper(pdf).getAllPages();
    QPDFObjectHandle tree = pdf.getRoot().getKey("/Pages");
    // The few streams that open and close the pieces, one of each text.
    std::map<std::string, QPDFObjectHandle> operators;
    // Pieces with the same opening share one stream, so a header at one place on many pages costs
    // one object.
    const auto stream_of = [&](const std::string& text) {
        auto [at, added] = operators.try_emplace(text);
        if (added) at->second = QPDFObjectHandle::newStream(&pdf, text);
        return at->second;
    };
    const auto page_of = [&](const PagePiece& piece) {
        if (piece.engine_page < 1 || piece.engine_page > engine.size())
            throw std::runtime_error("a layer on page " + std::to_string(piece.engine_page) + ", which the file has not");
        return engine[piece.engine_page - 1].getObjectHandle();
    };
    QPDFObjectHandle kids = QPDFObjectHandle::newArray();
    for (const std::vector<PagePiece>& pieces : layers) {
        const PagePiece* own = nullptr;
        for (const PagePiece& piece : pieces)
            if (!piece.layer && !own) own = &piece;
        if (!own) throw std::runtime_error("a page of the report without a piece of its own");
        QPDFObjectHandle page = page_of(*own);
        QPDFObjectHandle contents = QPDFObjectHandle::newArray();
        QPDFObjectHandle resources = page.getKey("/Resources").isDictionary()
                                         ? page.getKey("/Resources").shallowCopy()
                                         : QPDFObjectHandle::newDictionary();
        // Both levels are copied, the dictionary and each kind in it: pages may share them, and
        // names added here would show up on the others.
        for (const std::string& kind : resources.getKeys())
            if (resources.getKey(kind).isDictionary()) resources.replaceKey(kind, resources.getKey(kind).shallowCopy());
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            QPDFObjectHandle drawn = page_of(pieces[k]);
            contents.appendItem(stream_of(piece_opening(k == 0, pieces[k].down)));
            add_contents(contents, drawn);
            if (drawn.getObjGen() != page.getObjGen()) add_resources(resources, drawn.getKey("/Resources"));
        }
        contents.appendItem(stream_of("Q\n"));
        page.replaceKey("/Contents", contents);
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Parent", tree);
        kids.appendItem(page);
    }
    tree.replaceKey("/Kids", kids);
    tree.replaceKey("/Count", QPDFObjectHandle::newInteger(kids.getArrayNItems()));
    // qpdf caches its page list, which the direct edit of /Kids leaves stale.
    pdf.updateAllPagesCache();
}

}  // namespace kelvara::reports::pdf::file
