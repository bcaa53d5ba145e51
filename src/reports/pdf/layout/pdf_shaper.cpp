#include "reports/pdf/layout/pdf_shaper.h"


#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "reports/pdf/fonts/pdf_box_faces.h"
#include "reports/pdf/fonts/pdf_text_map.h"

namespace kelvara::reports::pdf::layout::detail {

// A font file as HarfBuzz reads it, its tables copied out of Qt's font on
// first use; and the first code below U+10000 that its character map
// gives each glyph, as Qt's PDF engine names the glyph by.
class ShaperFace {
public:
    explicit ShaperFace(const QRawFont& font)
        : face_(hb_face_create_for_tables(&ShaperFace::table, new QRawFont(font), &ShaperFace::release)),
          font_(hb_font_create(face_)) {
        upem_ = hb_face_get_upem(face_);
        hb_font_set_scale(font_, static_cast<int>(upem_), static_cast<int>(upem_));
    }
    ~ShaperFace() {
        hb_font_destroy(font_);
        hb_face_destroy(face_);
    }
    ShaperFace(const ShaperFace&) = delete;
    ShaperFace& operator=(const ShaperFace&) = delete;

    hb_face_t* face() const { return face_; }
    hb_font_t* font() const { return font_; }
    unsigned upem() const { return upem_; }
    bool is_mark(hb_codepoint_t glyph) const {
        return hb_ot_layout_get_glyph_class(face_, glyph) == HB_OT_LAYOUT_GLYPH_CLASS_MARK;
    }
    char32_t first_code(hb_codepoint_t glyph) {
        if (!coded_) {
            coded_ = true;
            first_code_.assign(hb_face_get_glyph_count(face_), 0);
            hb_set_t* codes = hb_set_create();
            hb_face_collect_unicodes(face_, codes);
            for (hb_codepoint_t c = HB_SET_VALUE_INVALID; hb_set_next(codes, &c) && c <= 0xFFFF;) {
                hb_codepoint_t g = 0;
                if (c != 0 && hb_font_get_nominal_glyph(font_, c, &g) && g < first_code_.size() && first_code_[g] == 0)
                    first_code_[g] = static_cast<char32_t>(c);
            }
            hb_set_destroy(codes);
        }
        return glyph < first_code_.size() ? first_code_[glyph] : 0;
    }

private:
    static hb_blob_t* table(hb_face_t*, hb_tag_t tag, void* font) {
        const char name[5] = {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16), static_cast<char>(tag >> 8),
                              static_cast<char>(tag), 0};
        auto* bytes = new QByteArray(static_cast<const QRawFont*>(font)->fontTable(name));
        if (bytes->isEmpty()) {
            delete bytes;
            return nullptr;
        }
        return hb_blob_create(bytes->constData(), static_cast<unsigned>(bytes->size()), HB_MEMORY_MODE_READONLY, bytes,
                              [](void* data) { delete static_cast<QByteArray*>(data); });
    }
    static void release(void* font) { delete static_cast<QRawFont*>(font); }

    hb_face_t* face_;
    hb_font_t* font_;
    unsigned upem_ = 0;
    bool coded_ = false;
    std::vector<char32_t> first_code_;
};

namespace {

// The faces met on this thread (Qt's fonts belong to the thread that made
// them), each known by the engine that draws it, which the face holds.
// The program's own box fonts are not kept: those of the next export take
// their names, and Qt would go on drawing an engine of a former one that
// is still held.
std::shared_ptr<ShaperFace> face_of(const QRawFont& font) {
    constexpr std::size_t KEPT = 64;
    thread_local std::vector<std::pair<QRawFont, std::shared_ptr<ShaperFace>>> engines;
    for (const auto& [known, face] : engines)
        if (known == font) return face;
    if (pdf::fonts::is_box_font(font)) return std::make_shared<ShaperFace>(font);
    if (engines.size() == KEPT) engines.clear();
    engines.emplace_back(font, std::make_shared<ShaperFace>(font));
    return engines.back().second;
}

// What a glyph reads back as in the PDF's text layer: the character its
// first code names, with the map's mending (see pdf_text_map.h).
QString read_back(char32_t code) {
    switch (code) {
        case 0:
            return {};
        case 0x09:
            return QStringLiteral(" ");
        case 0xFB00:
            return QStringLiteral("ff");
        case 0xFB01:
            return QStringLiteral("fi");
        case 0xFB02:
            return QStringLiteral("fl");
        case 0xFB03:
            return QStringLiteral("ffi");
        case 0xFB04:
            return QStringLiteral("ffl");
        case 0xFB05:
            return QString::fromUtf16(u"\u017Ft");
        case 0xFB06:
            return QStringLiteral("st");
        default:
            break;
    }
    // An Arabic letter's shaped form as the letters it decomposes to.
    const bool presentation = (code >= 0xFB50 && code <= 0xFDFF) || (code >= 0xFE70 && code <= 0xFEFE);
    if (presentation) switch (QChar::decompositionTag(code)) {
            case QChar::Initial:
            case QChar::Medial:
            case QChar::Final:
            case QChar::Isolated:
                if (QString letters = QChar::decomposition(code); !letters.isEmpty()) return letters;
                break;
            default:
                break;
        }
    if (const char32_t ideograph = pdf::fonts::ideograph_of_radical(code); ideograph != 0)
        return QString::fromUcs4(&ideograph, 1);
    return QString::fromUcs4(&code, 1);
}

bool is_common(hb_script_t script) {
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

// Whether a script's ligatures are more than a look, so that the layout
// engine keeps them though the report's fonts ask for none (see
// report_font): the scripts Qt names so.
bool ligatures_required(hb_script_t script) {
    switch (script) {
        case HB_SCRIPT_SYRIAC:
        case HB_SCRIPT_THAANA:
        case HB_SCRIPT_DEVANAGARI:
        case HB_SCRIPT_BENGALI:
        case HB_SCRIPT_GURMUKHI:
        case HB_SCRIPT_GUJARATI:
        case HB_SCRIPT_ORIYA:
        case HB_SCRIPT_TAMIL:
        case HB_SCRIPT_TELUGU:
        case HB_SCRIPT_KANNADA:
        case HB_SCRIPT_MALAYALAM:
        case HB_SCRIPT_SINHALA:
        case HB_SCRIPT_KHMER:
        case HB_SCRIPT_NKO:
            return true;
        default:
            return false;
    }
}

// Where the text's stretches of one script begin, as the layout engine
// shapes each apart: blanks, digits and marks go with the letters before
// them (or after them, at the start).
std::vector<qsizetype> script_starts(const QString& text) {
    std::vector<qsizetype> out{0};
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    hb_script_t current = HB_SCRIPT_COMMON;
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        const hb_script_t script = hb_unicode_script(unicode, c);
        if (!is_common(script)) {
            if (!is_common(current) && script != current) out.push_back(i);
            current = script;
        }
        i += pair ? 2 : 1;
    }
    return out;
}

}  // namespace

// The shaper's glyphs in the order typed, each with its cluster (where its
// characters begin in the text), its place from its stretch's start in
// the font's units, y upwards, and its stretch.
struct Reshaped::Result {
    std::shared_ptr<ShaperFace> face;
    bool box = false;
    bool right_to_left = false;
    QString typed;
    struct Glyph {
        hb_codepoint_t id;
        qsizetype cluster;
        qsizetype cluster_end;
        double x, y;
        std::size_t stretch;
    };
    std::vector<Glyph> glyphs;
};

Reshaped::Reshaped(const QRawFont& font, const QString& typed, bool right_to_left)
    : result_(std::make_unique<Result>()) {
    if (!font.isValid() || typed.isEmpty()) return;
    result_->face = face_of(font);
    result_->box = pdf::fonts::is_box_font(font);
    result_->right_to_left = right_to_left;
    result_->typed = typed;
    const std::vector<qsizetype> starts = script_starts(typed);
    hb_buffer_t* buffer = hb_buffer_create();
    for (std::size_t s = 0; s < starts.size(); ++s) {
        const qsizetype from = starts[s];
        const qsizetype to = s + 1 < starts.size() ? starts[s + 1] : typed.size();
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(typed.utf16()), static_cast<int>(typed.size()),
                            static_cast<unsigned>(from), static_cast<int>(to - from));
        hb_buffer_set_direction(buffer, right_to_left ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_guess_segment_properties(buffer);
        // Shaped as the layout engine shapes it: without the ligatures of
        // a script that needs none.
        static constexpr std::array<hb_feature_t, 4> NO_LIGATURES{{
            {HB_TAG('l', 'i', 'g', 'a'), 0, 0, static_cast<unsigned>(-1)},
            {HB_TAG('c', 'l', 'i', 'g'), 0, 0, static_cast<unsigned>(-1)},
            {HB_TAG('d', 'l', 'i', 'g'), 0, 0, static_cast<unsigned>(-1)},
            {HB_TAG('h', 'l', 'i', 'g'), 0, 0, static_cast<unsigned>(-1)},
        }};
        const bool ligate = ligatures_required(hb_buffer_get_script(buffer));
        hb_shape(result_->face->font(), buffer, ligate ? nullptr : NO_LIGATURES.data(),
                 ligate ? 0u : static_cast<unsigned>(NO_LIGATURES.size()));
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* place = hb_buffer_get_glyph_positions(buffer, nullptr);
        std::vector<Result::Glyph> stretch;
        double pen_x = 0.0, pen_y = 0.0;
        for (unsigned g = 0; g < count; ++g) {
            stretch.push_back({info[g].codepoint, static_cast<qsizetype>(info[g].cluster), to,
                               pen_x + place[g].x_offset, pen_y + place[g].y_offset, s});
            pen_x += place[g].x_advance;
            pen_y += place[g].y_advance;
        }
        // HarfBuzz gives a right-to-left stretch in the order drawn.
        if (right_to_left) std::reverse(stretch.begin(), stretch.end());
        // A cluster ends where the next begins.
        for (std::size_t g = stretch.size(); g-- > 0;) {
            const bool last = g + 1 == stretch.size();
            if (!last && stretch[g + 1].cluster != stretch[g].cluster)
                stretch[g].cluster_end = stretch[g + 1].cluster;
            else if (!last)
                stretch[g].cluster_end = stretch[g + 1].cluster_end;
        }
        result_->glyphs.insert(result_->glyphs.end(), stretch.begin(), stretch.end());
    }
    hb_buffer_destroy(buffer);
}

Reshaped::~Reshaped() = default;

bool Reshaped::spells_typed() const {
    const Result& r = *result_;
    if (!r.face) return r.typed.isEmpty();
    QString spelled;
    for (std::size_t g = 0; g < r.glyphs.size(); ++g) {
        const Result::Glyph& glyph = r.glyphs[g];
        const QString own = read_back(r.face->first_code(glyph.id));
        if (own.isEmpty() || glyph.id == 0) return false;
        spelled += own;
        const bool ends = g + 1 == r.glyphs.size() || r.glyphs[g + 1].cluster != glyph.cluster;
        if (!ends) continue;
        // One character drawn by one glyph, the map's own for it (or a
        // ligature the map names by its letters). A cluster of a letter and
        // its marks is not: the readers put a glyph drawn onto another by
        // where it stands, and poppler reads two marks stacked on a letter
        // in the order of their places.
        const QString own_text = r.typed.mid(glyph.cluster, glyph.cluster_end - glyph.cluster);
        const bool one = own_text.size() == 1 || (own_text.size() == 2 && own_text.at(0).isHighSurrogate());
        const bool letters = std::none_of(own_text.begin(), own_text.end(), [](QChar c) {
            return c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_SpacingCombining ||
                   c.category() == QChar::Mark_Enclosing;
        });
        if (spelled != own_text || !(one || letters)) return false;
        spelled.clear();
    }
    return true;
}

namespace {

// The distance from where a reader expects the next glyph, in ems, beyond
// which MuPDF splits a word (it takes a gap of 0.15 em for a blank).
constexpr double WORD_GAP = 0.1;

}  // namespace

std::vector<QString> Reshaped::unnamed_words() const {
    const Result& r = *result_;
    // The text's places that begin and end a cluster not named.
    std::vector<std::pair<qsizetype, qsizetype>> unnamed;
    if (!r.face) {
        if (!r.typed.isEmpty()) unnamed.emplace_back(0, r.typed.size());
    } else {
        // A box font's map names the glyphs of characters above U+FFFF by
        // their stand-in codes.
        const pdf::fonts::StandIns stand_ins = r.box ? pdf::fonts::box_stand_ins() : pdf::fonts::StandIns{};
        QString spelled;
        bool named = true;
        for (std::size_t g = 0; g < r.glyphs.size(); ++g) {
            const Result::Glyph& glyph = r.glyphs[g];
            const char32_t code = r.face->first_code(glyph.id);
            const auto stand_in = code <= 0xFFFF ? stand_ins.find(static_cast<char16_t>(code)) : stand_ins.end();
            const QString own =
                stand_in != stand_ins.end() ? QString::fromUcs4(&stand_in->second, 1) : read_back(code);
            named = named && !own.isEmpty() && glyph.id != 0;
            spelled += own;
            if (g + 1 < r.glyphs.size() && r.glyphs[g + 1].cluster == glyph.cluster) continue;
            // A letter read back composed with its marks is the same text.
            const QString own_text = r.typed.mid(glyph.cluster, glyph.cluster_end - glyph.cluster);
            if (!named || (spelled != own_text && spelled.normalized(QString::NormalizationForm_C) !=
                                                      own_text.normalized(QString::NormalizationForm_C)))
                unnamed.emplace_back(glyph.cluster, glyph.cluster_end);
            spelled.clear();
            named = true;
        }
        // A reader that goes by the fonts' advances (MuPDF) expects each
        // glyph where the one before it, with its advance, ends: a glyph
        // that stands far from there (a vowel sign drawn before its
        // consonant, a mark placed back from the end of its letter with no
        // advance of its own) splits the word there or begins a new line.
        const double slack = WORD_GAP * r.face->upem();
        // The box fonts' boxes each end where the next begins.
        for (std::size_t g = 0; !r.right_to_left && !r.box && g + 1 < r.glyphs.size(); ++g) {
            const Result::Glyph& glyph = r.glyphs[g];
            const Result::Glyph& next = r.glyphs[g + 1];
            if (next.stretch != glyph.stretch || r.typed.at(glyph.cluster).isSpace() ||
                r.typed.at(next.cluster).isSpace())
                continue;
            const double end = glyph.x + hb_font_get_glyph_h_advance(r.face->font(), glyph.id);
            if (std::abs(next.x - end) > slack) {
                unnamed.emplace_back(glyph.cluster, glyph.cluster_end);
                unnamed.emplace_back(next.cluster, next.cluster_end);
            }
        }
    }
    return words_holding(r.typed, unnamed);
}

std::vector<QString> words_holding(const QString& text, const std::vector<std::pair<qsizetype, qsizetype>>& pieces) {
    std::vector<QString> out;
    for (qsizetype from = 0; from < text.size();) {
        while (from < text.size() && text.at(from).isSpace()) ++from;
        qsizetype to = from;
        while (to < text.size() && !text.at(to).isSpace()) ++to;
        const bool hit = std::any_of(pieces.begin(), pieces.end(),
                                     [&](const auto& c) { return c.first < to && c.second > from; });
        const QString word = text.mid(from, to - from);
        if (hit && !word.isEmpty() && std::find(out.begin(), out.end(), word) == out.end()) out.push_back(word);
        from = to;
    }
    return out;
}

bool Reshaped::has_glyphs_of(const QGlyphRun& run) const {
    const Result& r = *result_;
    const QList<quint32> ids = run.glyphIndexes();
    if (ids.size() != static_cast<qsizetype>(r.glyphs.size()) || run.positions().size() != ids.size()) return false;
    for (qsizetype i = 0; i < ids.size(); ++i)
        if (ids[i] != r.glyphs[static_cast<std::size_t>(i)].id) return false;
    return true;
}

bool Reshaped::place_marks(QGlyphRun& run) const {
    const Result& r = *result_;
    if (!r.face || r.face->upem() == 0 || !has_glyphs_of(run)) return false;
    const QList<quint32> ids = run.glyphIndexes();
    QList<QPointF> places = run.positions();
    const double scale = run.rawFont().pixelSize() / r.face->upem();
    bool moved = false;
    qsizetype base = -1;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const Result::Glyph& glyph = r.glyphs[static_cast<std::size_t>(i)];
        if (!r.face->is_mark(glyph.id)) {
            base = i;
            continue;
        }
        if (base < 0 || r.glyphs[static_cast<std::size_t>(base)].stretch != glyph.stretch) continue;
        const Result::Glyph& on = r.glyphs[static_cast<std::size_t>(base)];
        // The page's heights grow downwards.
        const QPointF place(places[base].x() + (glyph.x - on.x) * scale, places[base].y() - (glyph.y - on.y) * scale);
        constexpr double SAME = 1e-6;
        if (std::abs(place.x() - places[i].x()) < SAME && std::abs(place.y() - places[i].y()) < SAME) continue;
        places[i] = place;
        moved = true;
    }
    if (moved) run.setPositions(places);
    return moved;
}

std::vector<Reshaped::Cluster> Reshaped::clusters(const QGlyphRun& run) const {
    const Result& r = *result_;
    std::vector<Cluster> out;
    if (!r.face || !has_glyphs_of(run)) return out;
    for (std::size_t g = 0; g < r.glyphs.size(); ++g) {
        const Result::Glyph& glyph = r.glyphs[g];
        if (out.empty() || g == 0 || r.glyphs[g - 1].cluster != glyph.cluster ||
            r.glyphs[g - 1].stretch != glyph.stretch)
            out.push_back({glyph.cluster, glyph.cluster_end, {}});
        out.back().glyphs.push_back(static_cast<qsizetype>(g));
    }
    return out;
}

Reshaped::Named Reshaped::glyph_read_as(char32_t c) const {
    const Result& r = *result_;
    hb_codepoint_t glyph = 0;
    if (!r.face || !hb_font_get_nominal_glyph(r.face->font(), c, &glyph)) return {};
    // The box fonts' glyphs of characters above U+FFFF are named through
    // their stand-ins; a machine's font's only where the file sink finds the
    // glyph by its outline, which is not known here.
    if (c > 0xFFFF) return {glyph, r.box};
    if (read_back(r.face->first_code(glyph)) != QString::fromUcs4(&c, 1)) return {};
    return {glyph, true};
}

}  // namespace kelvara::reports::pdf::layout::detail
