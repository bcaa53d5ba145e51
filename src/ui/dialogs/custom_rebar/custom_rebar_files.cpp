// The custom rebar editor's exchange of rows with data files and the
// clipboard. A file or clipboard text is parsed whole before the table
// changes; View/Edit hands the file to the desktop's program for its type,
// and an existing file is replaced only after the user agreed.
#include <filesystem>
#include <optional>
#include <string>

#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTableWidget>

#include "core/base/numtext.h"
#include "core/file_safety/file_safety.h"
#include "core/file_safety/read_whole.h"
#include "ui/common/dialogs.h"
#include "ui/dialogs/custom_rebar/custom_rebar_dialog.h"
#include "ui/dialogs/text_viewer/text_viewer_dialog.h"
#include "ui/form_kit/table_clipboard.h"

namespace kelvara::ui::dialogs::custom_rebar {

namespace {

const QString CUSTOM_REBAR_FILES_TITLE = QString::fromUtf8(CUSTOM_REBAR_TITLE);

// Describes one row of text for the parser. The order here is the order in which cells are read
// from a line, and each attr is the key under which fill_from_text() looks the value up again.
// Renaming or moving a column therefore means changing that method, and the row layout named in
// its warning, at the same time.
const std::vector<form_kit::Column>& text_columns() {
    static const std::vector<form_kit::Column> columns = [] {
        auto col = [](const char* attr, const char* header, form_kit::ColumnKind kind) {
            form_kit::Column c;
            c.attr = attr;
            c.header = header;
            c.kind = kind;
            return c;
        };
        return std::vector<form_kit::Column>{col("od_in", "Outer Diameter (in)", form_kit::ColumnKind::Float),
                                             col("id_in", "Inner Diameter (in)", form_kit::ColumnKind::Float),
                                             col("area_in2", "Bar Area (in\u00b2)", form_kit::ColumnKind::Float),
                                             col("name", "Name (20 char. max.)", form_kit::ColumnKind::Text)};
    }();
    return columns;
}

// Covers the ASCII breaks, the separators 0x1c to 0x1e, NEL and the two Unicode separators. Tab is
// not in the set, so a line's cells stay together.
bool is_line_break(char16_t ch) {
    switch (ch) {
        case u'\n': case u'\r': case u'\v': case u'\f': case 0x1c: case 0x1d: case 0x1e: case 0x85: case 0x2028:
        case 0x2029: return true;
        default: return false;
    }
}

// The text's lines, cut at every line boundary (CR LF being one), joined by LF.
QString with_lf_lines(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (!is_line_break(ch)) {
            out += text[i];
            continue;
        }
        // Steps over the LF of a CR LF pair so that the pair yields one break: "a\r\nb" becomes
        // "a\nb" and not "a\n\nb", which would hold an empty line. The bound is tested first, so a
        // CR at the very end of the text is not followed by a read past it.
        if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        out += u'\n';
    }
    return out;
}

// A key that is absent and a value that is not a number both give 0.0, so such a row still reaches
// the table, with a zero in that column.
double number_of(const core::Map& m, const char* key) {
    const core::Value* v = m.get(key);
    return v != nullptr && v->is_number() ? v->to_double() : 0.0;
}

}  // namespace

void CustomRebarDialog::browse() {
    auto* dialog = new QFileDialog(this, QStringLiteral("Custom rebar data file"), QString(),
                                   QStringLiteral("Data (*.dat *.txt);;All (*.*)"));
    // One file that exists already must be picked, so a name for a new file cannot come from this
    // dialog.
    dialog->setFileMode(QFileDialog::ExistingFile);
    // Cancelling leaves the path field as it was. The selection is read after run_modal() returns,
    // so the dialog object has to outlive that call.
    if (common::run_modal(dialog) != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
    e_file_->setText(dialog->selectedFiles().constFirst());
}

void CustomRebarDialog::view() {
    const QString p = e_file_->text().trimmed();
    if (p.isEmpty() || !QFileInfo::exists(p)) {
        common::information(this, CUSTOM_REBAR_FILES_TITLE, QString::fromUtf8(text_viewer::FILE_NOT_FOUND_TEXT));
        return;
    }
    text_viewer::open_or_view(this, CUSTOM_REBAR_FILES_TITLE, p);
}

// Works in stages that can each stop it: path check, whole read, then the parse in
// fill_from_text(). The table is not touched before the last one, so a failed read leaves the rows
// in place.
void CustomRebarDialog::read_file() {
    const QString p = e_file_->text().trimmed();
    if (p.isEmpty() || !QFileInfo::exists(p)) {
        common::information(this, CUSTOM_REBAR_FILES_TITLE, QString::fromUtf8(text_viewer::FILE_NOT_FOUND_TEXT));
        return;
    }
    std::string bytes;
    try {
        bytes = core::file_safety::read_user_file(p.toStdString(), core::file_safety::CATALOGUE_FILE);
    } catch (const std::exception& e) {
        common::warning(this, CUSTOM_REBAR_FILES_TITLE, QString::fromStdString(core::file_safety::read_error(e, p.toStdString())));
        return;
    }
    // The byte count is passed along, so a zero byte inside the file does not cut the text short.
    // Line ends are unified here, whereas paste() hands its text on as it comes.
    fill_from_text(with_lf_lines(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))), true);
}

// Asks about replacing first, then builds the whole text in memory, checks its size and only then
// writes. Each early return comes before the write.
void CustomRebarDialog::save_file() {
    const QString p = e_file_->text().trimmed();
    if (p.isEmpty()) return;
    std::error_code ec;
    // With the error code overload a failed lookup counts as "no such file" instead of throwing;
    // the write below then reports its own trouble.
    if (std::filesystem::is_regular_file(p.toStdString(), ec)) {
        // No is the default button, so pressing Enter by reflex keeps the existing file.
        const auto answer = common::question(this, CUSTOM_REBAR_FILES_TITLE,
                                             QFileInfo(p).fileName() + QStringLiteral(" already exists. Replace it?"),
                                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) return;
    }
    const core::List valid = rows(false);
    std::string text;
    // Each row closes with its own LF, the last one included; without rows the text is empty.
    for (const core::Value& row : valid) text += data_file_line(row.as_map()) + "\n";
    // A file that Read File would refuse for its size is not written.
    if (const std::optional<std::string> beyond =
            core::file_safety::beyond_read_limit(text, core::file_safety::CATALOGUE_FILE)) {
        common::warning(this, CUSTOM_REBAR_FILES_TITLE,
                        QStringLiteral("The file of %1 bars ").arg(valid.size()) + QString::fromStdString(*beyond) +
                            QStringLiteral(", and could not be read again. Nothing was saved; remove bars and try "
                                           "again."));
        return;
    }
    try {
        core::file_safety::write_atomically(p.toStdString(),
                                            [&](core::file_safety::FileWriter& f) { f.write(text); });
    } catch (const std::exception& e) {
        common::warning(this, CUSTOM_REBAR_FILES_TITLE, QString::fromUtf8(e.what()));
        return;
    }
    // Reached only when the write threw nothing. The count is that of the rows written, and the
    // path is joined with + instead of arg(), so a percent sign in it stays as it is.
    common::information(this, CUSTOM_REBAR_FILES_TITLE,
                        QStringLiteral("Saved ") + QString::number(valid.size()) + QStringLiteral(" bar(s) to:\n") + p);
}

// Adds the clipboard's rows below the present ones, unlike read_file(), which replaces them.
// Without a clipboard object the text is empty.
void CustomRebarDialog::paste() {
    const QClipboard* clip = QGuiApplication::clipboard();
    fill_from_text(clip != nullptr ? clip->text() : QString(), false);
}

// Shared end of read_file() and paste(). All records are parsed before the first change to the
// table, so an error on the last line cannot leave half of the rows in it.
void CustomRebarDialog::fill_from_text(const QString& text, bool replace) {
    // Taken from the system's locale and applied to file and clipboard text alike.
    const bool decimal_comma = QLocale::system().decimalPoint() == QStringLiteral(",");
    std::vector<core::Map> records;
    try {
        records = form_kit::paste_rows<core::Map>(text.toStdString(), text_columns(), [] { return core::Map{}; },
                                                  decimal_comma);
    } catch (const core::Error& e) {
        common::warning(this, CUSTOM_REBAR_FILES_TITLE,
                        QString::fromUtf8(e.what()) +
                            QStringLiteral("\n\nExpected rows of: Outer Diameter, Inner Diameter, Bar Area, Name.\n\n"
                                           "The table has not been changed."));
        return;
    }
    // Must stay below the parse: cleared any earlier, the table would be lost when the text is
    // refused.
    if (replace) t_->setRowCount(0);
    for (const core::Map& r : records) {
        // A record without a name gives a blank name cell; the numbers go through number_of() and
        // are turned into text for the cells.
        const core::Value* name = r.get("name");
        append_row(QString::fromStdString(general(number_of(r, "od_in"))),
                   QString::fromStdString(general(number_of(r, "id_in"))),
                   QString::fromStdString(general(number_of(r, "area_in2"))),
                   name == nullptr ? QString() : QString::fromStdString(core::str(*name)).trimmed());
    }
}

}  // namespace kelvara::ui::dialogs::custom_rebar
