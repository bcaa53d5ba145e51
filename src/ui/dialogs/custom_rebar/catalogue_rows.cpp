/*
 * Converts bars between cell texts, catalogue values and lines of text, without keeping any state.
 * read_rows parses the typed numbers with table_number, takes the area from computed_area's
 * earlier result where the row is not manual, and emits validated maps. history_command and
 * data_file_line write such rows out, while cell_text goes the other way and fills the cells.
 */
#include "ui/dialogs/custom_rebar/catalogue_rows.h"

#include <cmath>
#include <numbers>

#include <QRegularExpression>

#include "api/text/value_token.h"
#include "core/base/numtext.h"
#include "drawing/common/number_text.h"

namespace kelvara::ui::dialogs::custom_rebar {

namespace {

// A number as the table takes it: commas read as points, blank as 0, else
// only a plain decimal numeral (no words such as inf or nan).
std::optional<double> table_number(QString text) {
    // "1,128" becomes 1.128, but "1,234.5" becomes "1.234.5", which the pattern refuses: thousands
    // separators are not accepted.
    text.replace(u',', u'.');
    if (text.isEmpty()) return 0.0;
    static const QRegularExpression numeral(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    if (!numeral.match(text).hasMatch()) return std::nullopt;
    return core::parse_float(text.toStdString());
}

QString first_chars(const QString& s, std::size_t limit) {
    // Counts code points rather than UTF-16 units, so a character outside the basic plane counts
    // once and is not cut in half.
    const QList<uint> cps = s.toUcs4();
    if (static_cast<std::size_t>(cps.size()) <= limit) return s;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()), static_cast<qsizetype>(limit));
}

}  // namespace

std::optional<double> computed_area(const QString& od_text, const QString& id_text) {
    const std::optional<double> od = drawing::common::to_float(od_text);
    const std::optional<double> id = id_text.trimmed().isEmpty() ? std::optional<double>(0.0) : drawing::common::to_float(id_text);
    // The comparisons are written so that a NaN fails them too. OD 2 and ID 1 give π(4 − 1)/4,
    // about 2.356; an ID equal to the OD gives none.
    if (!od || !id || !(*od > 0.0) || !(0.0 <= *id && *id < *od)) return std::nullopt;
    return std::numbers::pi * (*od * *od - *id * *id) / 4.0;
}

QString cell_text(const core::Value& v) {
    if (v.is_none()) return {};
    if (v.is_text()) return QString::fromStdString(v.as_text());
    if (v.is_real()) return QString::fromStdString(core::repr_float(v.as_real()));
    return QString::fromStdString(core::str(v));
}

ReadRows read_rows(const std::vector<TableRow>& table) {
    ReadRows out;
    for (const TableRow& t : table) {
        const QString name = first_chars(t.name.trimmed(), NAME_LIMIT);
        // A computed row without an area counts as 0 here and so falls into the area test below,
        // not into the unreadable numbers.
        const std::optional<double> area = t.manual ? table_number(t.area.trimmed()) : std::optional<double>(t.computed.value_or(0.0));
        const std::optional<double> od = table_number(t.od.trimmed());
        const std::optional<double> id = table_number(t.id.trimmed());
        // The finite tests are needed because a numeral such as 1e999 fits the pattern but exceeds
        // a double's range.
        if (!area || !od || !id || !std::isfinite(*area) || !std::isfinite(*od) || !std::isfinite(*id)) {
            ++out.skipped;
            continue;
        }
        if (name.isEmpty() || *area <= 0.0) {
            // A row just added (no name, blank OD, ID 0, no area) is dropped silently. A named row
            // without an area, or an unnamed one with an OD, counts as skipped. An ID alone does
            // not count.
            if (!name.isEmpty() || *area != 0.0 || *od != 0.0) ++out.skipped;
            continue;
        }
        out.rows.emplace_back(core::Map{{"name", core::Value(name.toStdString())},
                                        {"od_in", core::Value(*od)},
                                        {"id_in", core::Value(*id)},
                                        {"area_in2", core::Value(*area)},
                                        {"area_manual", core::Value(t.manual)}});
    }
    return out;
}

std::optional<std::string> history_command(const core::List& rows) {
    const std::optional<std::string> token = api::value_token(core::Value(rows));
    if (!token) return std::nullopt;
    return "rebar set " + *token;
}

std::optional<std::string> unquotable_name(const core::List& rows) {
    for (const core::Value& row : rows) {
        if (!row.is_map()) continue;
        const core::Value* name = row.as_map().get("name");
        if (name == nullptr) continue;
        const std::string text = core::str(*name);
        // The record puts the rows between apostrophes, so one inside a name would end the text
        // early.
        if (text.find('\'') != std::string::npos) return text;
    }
    return std::nullopt;
}

std::string general(double x) { return core::format_float(x, "g"); }

std::string data_file_line(const core::Map& row) {
    auto number = [&](const char* key) {
        const core::Value* v = row.get(key);
        // A missing or non-numeric value is written as 0, which keeps the later fields in their
        // places.
        return v != nullptr && v->is_number() ? general(v->to_double()) : std::string("0");
    };
    const core::Value* name_v = row.get("name");
    std::string name = name_v != nullptr ? core::str(*name_v) : std::string();
    // The name #4 "A" is written as "#4 ""A""", while a plain name goes out unquoted.
    if (name.find_first_of(",\";\t") != std::string::npos) {
        std::string quoted = "\"";
        for (char c : name) {
            quoted += c;
            if (c == '"') quoted += '"';
        }
        name = quoted + "\"";
    }
    return number("od_in") + ", " + number("id_in") + ", " + number("area_in2") + ", " + name;
}

}  // namespace kelvara::ui::dialogs::custom_rebar
