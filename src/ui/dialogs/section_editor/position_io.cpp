/*
 * Builds the file and clipboard controls under a position table and carries their text into the
 * section. Reading a file and pasting both end in `apply_layout_text`, which parses everything
 * before it touches a row, then refreshes the table and the preview. Copying goes the other way,
 * from the section's list to tab-separated text. The parser and the copier get the custom bar
 * catalogue as it stands at the moment of use.
 */
#include "ui/dialogs/section_editor/position_io.h"

#include <QClipboard>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/dialogs.h"
#include "drawing/common/qt_text.h"
#include "ui/dialogs/section_editor/catalogue_cache.h"
#include "ui/dialogs/section_editor/params_rows.h"
#include "ui/dialogs/section_editor/position_text.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"
#include "ui/dialogs/text_viewer/text_viewer_dialog.h"
#include "ui/form_kit/data_table.h"

namespace kelvara::ui::dialogs::section_editor {

namespace {

using drawing::common::qtext;

}  // namespace

void apply_layout_text(SectionEditorDialog& dialog, form_kit::DataTable& table, const core::fieldspec::TableSpec& spec,
                       const std::string& text) {
    // With a system decimal comma, "1,5" can be one number and not two cells, so the parser has to
    // know which convention applies.
    const bool decimal_comma = QLocale::system().decimalPoint() == QStringLiteral(",");
    const LayoutParse parsed = parse_layout_text(text, spec, *custom_catalogue_now(), decimal_comma);
    // Leaving here, before the rows are reached, is what keeps the table intact when the text is
    // refused.
    if (!parsed.rows) {
        common::warning(&dialog, QStringLiteral("Import"), qtext(parsed.error));
        return;
    }
    // The cast is to a reference, so a table with another kind of rows throws std::bad_cast
    // instead of being edited wrongly.
    auto& rows = dynamic_cast<ParamsRows&>(table.rows());
    // Assigns into the list held by the section's params, so the section itself has changed before
    // the table and the preview are redrawn from it.
    rows.list() = *parsed.rows;
    table.refresh();
    dialog.redraw_preview();
}

// The strip has no parent when returned; the caller must place it in a layout or give it one. The
// handlers keep the dialog, the table and the spec by reference or pointer, so all three must
// outlive the strip.
QWidget* make_position_strip(SectionEditorDialog& dialog, form_kit::DataTable& table,
                             const core::fieldspec::TableSpec& spec) {
    auto* strip = new QWidget;
    auto* column = new QVBoxLayout(strip);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(4);
    auto* file_row = new QHBoxLayout;
    file_row->setSpacing(6);
    file_row->addWidget(new QLabel(QStringLiteral("File Name:")));
    auto* path = new QLineEdit;
    file_row->addWidget(path, 1);
    auto* browse = new QPushButton(QStringLiteral("Browse"));
    auto* view = new QPushButton(QStringLiteral("View/Edit File"));
    auto* read = new QPushButton(QStringLiteral("Read values from File"));
    file_row->addWidget(browse);
    file_row->addWidget(view);
    file_row->addWidget(read);
    column->addLayout(file_row);
    auto* clip_row = new QHBoxLayout;
    clip_row->setSpacing(6);
    auto* paste = new QPushButton(QStringLiteral("Paste values from Clipboard (text)"));
    auto* copy = new QPushButton(QStringLiteral("Copy values to Clipboard (tab separated)"));
    clip_row->addWidget(paste);
    clip_row->addWidget(copy);
    clip_row->addStretch();
    column->addLayout(clip_row);

    // The path starts empty and textChanged fires only on a change, so the initial disabled state
    // has to be set by hand.
    view->setEnabled(false);
    read->setEnabled(false);
    // The strip is the context object of the connections here, so they end when it is destroyed.
    QObject::connect(path, &QLineEdit::textChanged, strip, [view, read](const QString& t) {
        view->setEnabled(!t.isEmpty());
        read->setEnabled(!t.isEmpty());
    });
    QDialog* owner = &dialog;
    const core::fieldspec::TableSpec* table_spec = &spec;
    form_kit::DataTable* dt = &table;
    QObject::connect(browse, &QPushButton::clicked, strip, [owner, path] {
        const QString chosen = QFileDialog::getOpenFileName(owner, QStringLiteral("Open positions file"), QString(),
                                                            QStringLiteral("Text/CSV (*.txt *.csv);;All files (*.*)"));
        // An empty result means the user cancelled, and the old path stays. Setting a new one
        // fires textChanged, which enables the two file buttons.
        if (!chosen.isEmpty()) path->setText(chosen);
    });
    QObject::connect(view, &QPushButton::clicked, strip,
                     [owner, path] { text_viewer::open_or_view(owner, QStringLiteral("View/Edit File"), path->text()); });
    QObject::connect(read, &QPushButton::clicked, strip, [&dialog, dt, table_spec, path] {
        const FileText file = read_position_file(path->text().toStdString());
        // An unreadable file is reported with its own message; text that is read but does not
        // parse is reported by `apply_layout_text`.
        if (!file.text) {
            common::warning(&dialog, QStringLiteral("Read values from File"), qtext(file.error));
            return;
        }
        apply_layout_text(dialog, *dt, *table_spec, *file.text);
    });
    QObject::connect(paste, &QPushButton::clicked, strip, [&dialog, dt, table_spec] {
        apply_layout_text(dialog, *dt, *table_spec, QGuiApplication::clipboard()->text().toStdString());
    });
    QObject::connect(copy, &QPushButton::clicked, strip, [dt, table_spec] {
        auto& rows = dynamic_cast<ParamsRows&>(dt->rows());
        // Takes the rows from the params list, so the copy shows the section's present state.
        QGuiApplication::clipboard()->setText(
            qtext(copy_layout_text(rows.list(), *table_spec, *custom_catalogue_now())));
    });
    return strip;
}

}  // namespace kelvara::ui::dialogs::section_editor
