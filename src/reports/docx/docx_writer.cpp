// The Word report: the cover, the contents page and the numbered body,
// assembled as WordprocessingML in memory and written in one step.
#include "reports/docx/docx_writer.h"

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/base/os_error.h"
#include "reports/docx/docx_parts.h"
#include "reports/common/export_common.h"
#include "reports/ooxml/ooxml_zip.h"
#include "reports/content/report_plan.h"

namespace kelvara::reports {

namespace {

using namespace detail::docx;

constexpr double LOGO_WIDTH_CM = 7.4;
constexpr std::string_view CAPTION_INK = "52616D";

std::string utc_now() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

class DocumentBuilder {
public:
    Body body;
    std::vector<MediaFile> media;

    // Markup after what the body holds.
    void add(std::string_view markup) {
        if (body.empty() || body.back().table != nullptr) body.emplace_back();
        body.back().markup += markup;
    }

    // A paragraph holding one picture drawn `width_emu` wide.
    void picture(const ParagraphFormat& format, std::vector<std::uint8_t> png, long long width_emu) {
        const auto [cx, cy] = picture_extent(png, width_emu);
        const int number = static_cast<int>(media.size()) + 1;
        MediaFile file{"rId" + std::to_string(number + 4), "image" + std::to_string(number) + ".png", std::move(png)};
        add("<w:p>" + paragraph_properties(format) + "<w:r>" + inline_picture(cx, cy, number, file.rel_id) +
            "</w:r></w:p>");
        media.push_back(std::move(file));
    }

    void cover(const ReportPlan& plan, const std::string& title) {
        const std::string logo = logo_path();
        std::error_code ec;
        if (!logo.empty() && std::filesystem::is_regular_file(logo, ec)) {
            std::ifstream in(logo, std::ios::binary);
            if (!in) core::raise_os_error(errno, logo);
            std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ParagraphFormat pf;
            pf.align = Align::Center;
            pf.space_before_pt = 48;
            pf.space_after_pt = 10;
            pf.after_first = false;
            picture(pf, std::move(png), cm_to_emu(LOGO_WIDTH_CM));
        }
        add(styled("LATERALLY LOADED PILE ANALYSIS", 8.5, palette::MUTED, true, false, Align::Center, 4, 14));
        add(styled(title, 25, palette::BRAND, true, false, Align::Center, 4));
        add(styled("ANALYSIS REPORT", 10, palette::MUTED, true, false, Align::Center, 22));
        const std::vector<CoverRow> rows = cover_meta(plan.cover_rows, title);
        if (!rows.empty()) add(cover_table(rows));
        if (!plan.notes.empty())
            add(styled("Notes. " + plan.notes, 8.5, palette::MUTED, false, false, Align::None, std::nullopt, 18));
    }

    void contents() {
        add(styled("Table of Contents", 14, palette::BRAND, true, false, Align::None, 8));
        add(contents_field());
    }

    void section(const NumberedSection& s, int& figure_no) {
        ParagraphFormat h1;
        h1.style_id = "Heading1";
        add(paragraph(h1, s.number + ". " + s.title));
        std::size_t next_sub = 0;
        for (std::size_t p = 0; p < s.blocks->size(); ++p) {
            const SubHeading* sub = nullptr;
            while (next_sub < s.subs.size() && s.subs[next_sub].position < p) ++next_sub;
            if (next_sub < s.subs.size() && s.subs[next_sub].position == p) sub = &s.subs[next_sub];
            std::visit([&](const auto& block) { this->block(block, sub, figure_no); }, (*s.blocks)[p]);
        }
    }

private:
    void sub_heading(const SubHeading& sub) {
        ParagraphFormat h2;
        h2.style_id = "Heading2";
        add(paragraph(h2, sub.number + " " + sub.title));
    }

    void block(const Paragraph& p, const SubHeading*, int&) {
        RunFormat muted;
        muted.color = std::string(palette::MUTED);
        add(p.text.empty() ? "<w:p/>" : paragraph(ParagraphFormat{}, p.text, muted));
    }

    void block(const Heading&, const SubHeading* sub, int&) {
        if (sub != nullptr) sub_heading(*sub);
    }

    void block(const Table& t, const SubHeading* sub, int&) {
        check_cancel();
        if (sub != nullptr) sub_heading(*sub);
        // A table without columns has no cell to hold a paragraph, which
        // Word refuses; its heading and spacer stand alone.
        if (!t.headers.empty()) body.push_back({std::string(), &t});
        ParagraphFormat spacer;
        spacer.space_after_pt = 1;
        add(paragraph(spacer, ""));
    }

    void block(const Image& image, const SubHeading*, int& figure_no) {
        if (image.png.empty()) return;
        ++figure_no;
        const auto [w, h] = fit_picture(image.png, FIGURE_MAX_WIDTH_CM * 100, FIGURE_MAX_HEIGHT_CM * 100);
        (void)h;  // the height follows the picture's own proportions
        ParagraphFormat pf;
        pf.align = Align::Center;
        pf.keep_with_next = true;
        pf.space_after_pt = 0;
        picture(pf, image.png, cm_to_emu(static_cast<double>(w) / 100.0));
        ParagraphFormat caption;
        caption.align = Align::Center;
        caption.space_before_pt = 3;
        caption.space_after_pt = 12;
        caption.after_first = false;
        RunFormat rf;
        rf.italic = true;
        rf.font = true;
        rf.size_pt = 8;
        rf.color = std::string(CAPTION_INK);
        add(paragraph(caption, "Figure " + std::to_string(figure_no) + ". " + image.caption, rf));
    }
};

}  // namespace

namespace detail::docx {

BuiltDocument build_document(const Report& clean, const std::string& clean_title) {
    const ReportPlan plan = plan_report(clean);
    DocumentBuilder doc;
    doc.cover(plan, clean_title);
    doc.add(page_break());
    doc.contents();
    doc.add(page_break());
    int figure_no = 0;
    for (const NumberedSection& s : plan.body) doc.section(s, figure_no);
    return {std::move(doc.body), std::move(doc.media)};
}

}  // namespace detail::docx

namespace {

// The parts of the report's package, made before any file is opened, as
// a cancel or a fault of the report is seen while they are; the body names
// the tables of the cleaned report only until its document is deflated.
PackageContent package_content(const Report& report, const std::string& title) {
    const Report clean = xml_safe(report);
    const std::string clean_title = xml_safe(title);
    const std::string created = utc_now();
    BuiltDocument doc = build_document(clean, clean_title);
    return {clean_title, created, deflate_document(doc.body), std::move(doc.media)};
}

// Writes the package into `file` and forces it to disk.
void write_package(const PackageContent& content, const std::string& file) {
    detail::ooxml::PackageFile out(file, file);
    pack(content, out.fd(), file);
    // The finished document is on the disk before the writer is done with it.
    out.flush_to_disk();
    out.close();
}

}  // namespace

void export_docx(const Report& report, const std::string& path, const std::string& title) {
    const PackageContent content = package_content(report, title);
    write_replacing(path, [&](const std::string& temp_path) { write_package(content, temp_path); });
}

void write_docx_file(const Report& report, const std::string& file, const std::string& title) {
    write_package(package_content(report, title), file);
}

}  // namespace kelvara::reports
