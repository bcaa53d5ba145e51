// The fixed parts of the Word package and its packing into a zip file.
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include "config/version.h"
#include "core/base/errors.h"
#include "reports/block_deflate.h"
#include "reports/docx_parts.h"
#include "reports/export_common.h"

namespace kelvara::reports::detail::docx {

namespace {

constexpr std::string_view XML_DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view W_NS = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view R_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view REL_NS = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view OFFICE_REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The leading space lets the result follow an element name directly, as in "<w:hdr" +
// namespaces(). The document, the header and the footer are separate XML files, so each root has
// to declare the prefixes again.
std::string namespaces() {
    return " xmlns:w=\"" + std::string(W_NS) + "\" xmlns:r=\"" + std::string(R_NS) +
           "\" xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
           " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
           " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";
}

// The three values go into the attributes unescaped, so a caller must pass text free of quotes,
// ampersands and angle brackets.
std::string relationship(std::string_view id, std::string_view type, std::string_view target) {
    return "<Relationship Id=\"" + std::string(id) + "\" Type=\"" + std::string(type) + "\" Target=\"" +
           std::string(target) + "\"/>";
}

// A part's type is looked up by its name first and by its extension otherwise. The .rels files and
// the pictures rely on the extension defaults, and png is the one image extension declared, so a
// picture in another format needs a Default of its own. A new XML part in pack() needs an Override
// here.
std::string content_types_xml() {
    const std::string wml = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
    auto over = [](std::string_view part, const std::string& type) {
        return "<Override PartName=\"" + std::string(part) + "\" ContentType=\"" + type + "\"/>";
    };
    return std::string(XML_DECLARATION) +
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Default Extension=\"png\" ContentType=\"image/png\"/>" +
           over("/word/document.xml", wml + "document.main+xml") + over("/word/styles.xml", wml + "styles+xml") +
           over("/word/settings.xml", wml + "settings+xml") + over("/word/header1.xml", wml + "header+xml") +
           over("/word/footer1.xml", wml + "footer+xml") +
           over("/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml") +
           over("/docProps/app.xml", "application/vnd.openxmlformats-officedocument.extended-properties+xml") +
           "</Types>";
}

// Targets here are relative to the package root, while those in document_rels_xml() are relative
// to word/.
std::string package_rels_xml() {
    return std::string(XML_DECLARATION) + "<Relationships xmlns=\"" + std::string(REL_NS) + "\">" +
           relationship("rId1", std::string(OFFICE_REL) + "officeDocument", "word/document.xml") +
           relationship("rId2", "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
                        "docProps/core.xml") +
           relationship("rId3", std::string(OFFICE_REL) + "extended-properties", "docProps/app.xml") +
           "</Relationships>";
}

// rId1 to rId4 are taken by the fixed parts, and document_tail() refers to the header and footer
// as rId3 and rId4. A picture's rel_id must therefore differ from these four and from the other
// pictures' ids, and must match the id used in the body's markup.
std::string document_rels_xml(const std::vector<MediaFile>& media) {
    std::string s = std::string(XML_DECLARATION) + "<Relationships xmlns=\"" + std::string(REL_NS) + "\">" +
                    relationship("rId1", std::string(OFFICE_REL) + "styles", "styles.xml") +
                    relationship("rId2", std::string(OFFICE_REL) + "settings", "settings.xml") +
                    relationship("rId3", std::string(OFFICE_REL) + "header", "header1.xml") +
                    relationship("rId4", std::string(OFFICE_REL) + "footer", "footer1.xml");
    // The target resolves to word/media/ plus the name, which is the entry name pack() gives the
    // same picture; the two must change together.
    for (const MediaFile& m : media) s += relationship(m.rel_id, std::string(OFFICE_REL) + "image", "media/" + m.name);
    return s + "</Relationships>";
}

std::string app_xml() {
    return std::string(XML_DECLARATION) +
           "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
           "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
           "<Application>" +
           escape_text(app_name) +
           "</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop>"
           "<LinksUpToDate>false</LinksUpToDate><SharedDoc>false</SharedDoc>"
           "<HyperlinksChanged>false</HyperlinksChanged></Properties>";
}

// The page-band paragraph of the header and the footer: the report font at
// 7.5 pt in the muted colour.
RunFormat band_run(bool bold) {
    RunFormat rf;
    rf.font = true;
    if (bold) rf.bold = true;
    rf.color = std::string(palette::MUTED);
    // WordprocessingML counts run sizes in half-points, so 7.5 pt is still a whole number there:
    // 15.
    rf.size_pt = 7.5;
    return rf;
}

// Frees an archive that was never closed and drops its pending entries unwritten, which is what an
// exception in pack() needs. After a successful zip_close the handle is gone already, so the owner
// must release it first.
struct ZipDeleter {
    void operator()(zip_t* z) const { zip_discard(z); }
};
// Drops one reference; the source itself goes with its last one.
struct SourceDeleter {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};

[[noreturn]] void zip_failure(zip_error_t* error) {
    // Copied before zip_error_fini, because the text belongs to the error object.
    const std::string message = zip_error_strerror(error);
    zip_error_fini(error);
    throw core::RuntimeError("The Word document could not be packed: " + message);
}

// word/document.xml as a libzip source of data deflated beforehand, on
// several threads (libzip compresses on the calling thread alone, which was
// most of a large report's export). The stat tells libzip that the data is
// deflated already, with its size and CRC, so it copies it as it is.
class DeflatedDocument {
public:
    explicit DeflatedDocument(const Body& body) : made_(std::time(nullptr)) {
        DocumentStream stream(body, markup_workers(body));
        // hardware_concurrency() may return 0, and cores - 1 would then wrap round to a huge
        // number and ask for all 8 workers. With the floor, 1 core gives 0, 4 cores give 3 and 16
        // cores give 8.
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        // The markup's workers are busy at the start only; the fastest level
        // packs this very repetitive text nearly as small in a fraction of the
        // time.
        data_ = deflate_blocks([&stream](char* out, std::size_t n) { return stream.read(out, n); }, 1,
                               std::min(cores - 1, 8u));
    }
    ~DeflatedDocument() { zip_error_fini(&error_); }
    // Not copyable: libzip keeps this object's address as the source's user data, and error_ may
    // own text that two copies would both release.
    DeflatedDocument(const DeflatedDocument&) = delete;
    DeflatedDocument& operator=(const DeflatedDocument&) = delete;

    // The plain function libzip calls; self is the pointer that pack() gave to
    // zip_source_function.
    static zip_int64_t callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command) {
        return static_cast<DeflatedDocument*>(self)->handle(data, length, command);
    }

private:
    zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        switch (command) {
            case ZIP_SOURCE_OPEN:
                // Each opening starts again from the first byte, so the data can be read more than
                // once.
                offset_ = 0;
                return 0;
            case ZIP_SOURCE_READ: {
                // Never reads past the end: for 10000 bytes asked for in pieces of 4096, the calls
                // return 4096, 4096, 1808 and then 0, which libzip takes as the end of the data.
                const std::size_t n = std::min<std::size_t>(length, data_.bytes.size() - offset_);
                std::memcpy(data, data_.bytes.data() + offset_, n);
                offset_ += n;
                return static_cast<zip_int64_t>(n);
            }
            case ZIP_SOURCE_CLOSE:
            // Nothing to release here: the object is a local of pack(), which destroys it after
            // the archive.
            case ZIP_SOURCE_FREE:
                return 0;
            case ZIP_SOURCE_STAT: {
                auto* st = static_cast<zip_stat_t*>(data);
                zip_stat_init(st);
                st->mtime = made_;
                // size is the length of the markup before compression and comp_size that of the
                // deflated bytes. The CRC, too, is by the zip format that of the uncompressed
                // data.
                st->size = data_.size;
                st->comp_size = data_.bytes.size();
                st->crc = data_.crc32;
                st->comp_method = ZIP_CM_DEFLATE;
                // libzip looks only at fields whose bit is set here, so a field filled in above
                // without its bit would be ignored.
                st->valid |= ZIP_STAT_MTIME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&error_, data, length);
            case ZIP_SOURCE_SUPPORTS:
                // The basic set of commands for reading from start to end; seeking is not offered,
                // and such a command ends in the default branch.
                return ZIP_SOURCE_SUPPORTS_READABLE;
            default:
                // Kept in error_ because libzip learns of a failure from the -1 and then asks for
                // the reason with ZIP_SOURCE_ERROR.
                zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
                return -1;
        }
    }

    DeflatedStream data_;
    std::size_t offset_ = 0;
    // Taken once at construction, so repeated stat calls report the same time.
    std::time_t made_;
    zip_error_t error_{};
};

}  // namespace

std::string settings_xml() {
    // Fields, the contents among them, are brought up to date when the
    // document is opened; updateFields is the last child the schema allows
    // after what precedes it here.
    return std::string(XML_DECLARATION) + "<w:settings xmlns:w=\"" + std::string(W_NS) +
           "\"><w:zoom w:percent=\"100\"/><w:defaultTabStop w:val=\"720\"/>"
           "<w:characterSpacingControl w:val=\"doNotCompress\"/><w:updateFields w:val=\"true\"/></w:settings>";
}

std::string header_xml() {
    ParagraphFormat pf;
    pf.style_id = "Header";
    pf.align = Align::Right;
    return std::string(XML_DECLARATION) + "<w:hdr" + namespaces() + ">" +
           paragraph(pf, "KELVARA  |  LATERALLY LOADED PILE ANALYSIS", band_run(true)) + "</w:hdr>";
}

std::string footer_xml() {
    ParagraphFormat pf;
    pf.style_id = "Footer";
    pf.align = Align::Center;
    std::string p = paragraph(pf, "Kelvara Engineering Report  |  Page ", band_run(false));
    // Puts the page number field inside the paragraph, after its text run, by inserting it 6
    // characters before the end, the length of the closing tag. This holds only while paragraph()
    // returns markup that ends in exactly that tag.
    p.insert(p.size() - std::string_view("</w:p>").size(), "<w:fldSimple w:instr=\"PAGE\"/>");
    return std::string(XML_DECLARATION) + "<w:ftr" + namespaces() + ">" + p + "</w:ftr>";
}

// The title is escaped here, but created_utc goes in as given and must already be a W3CDTF time.
// It serves as both the created and the modified time.
std::string core_xml(std::string_view title, std::string_view created_utc) {
    const std::string app = escape_text(app_name);
    const std::string when(created_utc);
    return std::string(XML_DECLARATION) +
           "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
           "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
           "<dc:title>" +
           escape_text(title) + "</dc:title><dc:creator>" + app + "</dc:creator><dc:description></dc:description>" +
           "<cp:lastModifiedBy>" + app + "</cp:lastModifiedBy><cp:revision>1</cp:revision>" +
           "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" + when + "</dcterms:created>" +
           "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + when + "</dcterms:modified></cp:coreProperties>";
}

std::string document_head() {
    return std::string(XML_DECLARATION) + "<w:document" + namespaces() + "><w:body>";
}

// Closes what document_head() opened. The section properties have to be the last child of the
// body, so no content may follow them. Page measures are in twips, 1440 to the inch: a margin of
// 2.54 cm is 914400 EMU or 1440 twips, and the header and footer distance of 720 is half an inch.
std::string document_tail() {
    const std::string side = std::to_string(emu_to_twips(cm_to_emu(MARGIN_SIDE_CM)));
    return "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId3\"/>"
           "<w:footerReference w:type=\"default\" r:id=\"rId4\"/><w:pgSz w:w=\"" +
           std::to_string(PAGE_WIDTH_TWIPS) + "\" w:h=\"" + std::to_string(PAGE_HEIGHT_TWIPS) +
           "\"/><w:pgMar w:top=\"" + std::to_string(emu_to_twips(cm_to_emu(MARGIN_TOP_CM))) + "\" w:right=\"" + side +
           "\" w:bottom=\"" + std::to_string(emu_to_twips(cm_to_emu(MARGIN_BOTTOM_CM))) + "\" w:left=\"" + side +
           "\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/><w:cols w:space=\"720\"/>"
           "<w:docGrid w:linePitch=\"360\"/></w:sectPr></w:body></w:document>";
}

// Builds the whole part as one string, whereas pack() streams it through DeflatedDocument. A piece
// is either a table, rendered here, or ready markup copied as it is.
std::string document_xml(const Body& body) {
    std::string s = document_head();
    for (const BodyPiece& piece : body) {
        if (piece.table != nullptr) append_report_table(s, *piece.table);
        else s += piece.markup;
    }
    return s + document_tail();
}

// Builds the zip in memory and returns its bytes. Locals are destroyed in reverse order, so on an
// exception the archive is discarded first, while the buffer, the document and the texts it refers
// to still exist; keep the declarations in this order.
std::vector<std::uint8_t> pack(const PackageContent& content) {
    // The texts must outlive the archive: libzip reads them when it closes.
    std::vector<std::pair<std::string, std::string>> parts;
    parts.emplace_back("[Content_Types].xml", content_types_xml());
    parts.emplace_back("_rels/.rels", package_rels_xml());
    parts.emplace_back("docProps/core.xml", core_xml(content.title, content.created_utc));
    parts.emplace_back("docProps/app.xml", app_xml());
    parts.emplace_back("word/_rels/document.xml.rels", document_rels_xml(content.media));
    parts.emplace_back("word/styles.xml", styles_xml());
    parts.emplace_back("word/settings.xml", settings_xml());
    parts.emplace_back("word/header1.xml", header_xml());
    parts.emplace_back("word/footer1.xml", footer_xml());

    // Made (and compressed) before the archive, which reads it when it is
    // closed or discarded.
    DeflatedDocument document(content.body);

    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceDeleter> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer) zip_failure(&error);
    zip_source_keep(buffer.get());  // the archive's close must leave the bytes to us
    // The buffer starts empty, and ZIP_TRUNCATE makes libzip begin a new archive instead of
    // looking for one in it.
    std::unique_ptr<zip_t, ZipDeleter> archive(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error));
    if (!archive) {
        zip_source_free(buffer.get());  // drop the extra reference taken above
        zip_failure(&error);
    }
    // The final 0 tells libzip not to free the data, and it does not copy it either, so the bytes
    // must stay put until the close. A successful zip_file_add takes over the source; after a
    // failed one it is still ours to free.
    auto add = [&](const std::string& name, const void* data, std::size_t size) {
        zip_source_t* source = zip_source_buffer(archive.get(), data, size, 0);
        if (source == nullptr || zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            if (source != nullptr) zip_source_free(source);
            zip_error_set(&error, zip_error_code_zip(zip_get_error(archive.get())), 0);
            zip_failure(&error);
        }
    };
    // The small parts, at the document's level.
    auto deflate_last = [&] {
        // Acts on the entry with the highest index, the one just added, so it must directly follow
        // its add().
        zip_set_file_compression(archive.get(), zip_get_num_entries(archive.get(), 0) - 1, ZIP_CM_DEFLATE, 1);
    };
    for (std::size_t k = 0; k < parts.size(); ++k) {
        // The index counts the entries of parts above: 0 to 3 are the content types, the package
        // relationships and the two property files. Adding or removing one before the document's
        // relationships moves the place where the document goes in.
        if (k == 4) {  // word/document.xml follows the package properties
            zip_source_t* source = zip_source_function(archive.get(), DeflatedDocument::callback, &document);
            if (source == nullptr || zip_file_add(archive.get(), "word/document.xml", source, ZIP_FL_ENC_UTF_8) < 0) {
                if (source != nullptr) zip_source_free(source);
                zip_error_set(&error, zip_error_code_zip(zip_get_error(archive.get())), 0);
                zip_failure(&error);
            }
        }
        add(parts[k].first, parts[k].second.data(), parts[k].second.size());
        deflate_last();
    }
    // Pictures are compressed already; they are stored as they are.
    for (const MediaFile& m : content.media) {
        add("word/media/" + m.name, m.bytes.data(), m.bytes.size());
        zip_set_file_compression(archive.get(), zip_get_num_entries(archive.get(), 0) - 1, ZIP_CM_STORE, 0);
    }
    // The sources are read and the small parts compressed only now, so an error from the
    // document's callback shows up here. A failed close leaves the archive allocated, and its
    // owner then discards it.
    if (zip_close(archive.get()) < 0) {
        zip_error_set(&error, zip_error_code_zip(zip_get_error(archive.get())), 0);
        zip_failure(&error);
    }
    archive.release();  // closed

    std::vector<std::uint8_t> bytes;
    zip_stat_t st;
    // The reference kept earlier is what makes the buffer still usable after the close; it now
    // holds the finished zip.
    if (zip_source_stat(buffer.get(), &st) < 0 || zip_source_open(buffer.get()) < 0) {
        zip_error_set(&error, ZIP_ER_READ, 0);
        zip_failure(&error);
    }
    bytes.resize(static_cast<std::size_t>(st.size));
    const zip_int64_t got = zip_source_read(buffer.get(), bytes.data(), st.size);
    zip_source_close(buffer.get());
    // The whole archive is asked for in one read, so a short count is treated as a failure rather
    // than returned as a truncated file.
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) {
        zip_error_set(&error, ZIP_ER_READ, 0);
        zip_failure(&error);
    }
    return bytes;
}

}  // namespace kelvara::reports::detail::docx
