/*
 * Edits the custom rebar catalogue in a table and saves it on OK. The constructor builds the
 * widgets, loads the catalogue into base_ and the table, then reports a damaged file. Cell edits
 * arrive through cellChanged at sync_area, which keeps the area cell in step with its check box
 * and the diameters. On OK, rows reads the table back and accept_rows merges it against base_
 * during the catalogue's update, then fills saved_ for edit_custom_rebar to return. base_ has to
 * stay as read at opening, since it tells the user's edits from another program's.
 */
#include "ui/dialogs/custom_rebar/custom_rebar_dialog.h"

#include <algorithm>
#include <optional>
#include <string>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/catalog/custom_rebar.h"
#include "ui/common/dialogs.h"
#include "drawing/common/number_text.h"
#include "drawing/common/palette.h"
#include "ui/common/table_look.h"
#include "ui/dialogs/custom_rebar/catalogue_merge.h"
#include "ui/form_kit/cell_editing.h"

namespace kelvara::ui::dialogs::custom_rebar {

namespace {

const QString TITLE = QString::fromUtf8(CUSTOM_REBAR_TITLE);
const QString AREA_TIP = QStringLiteral(
    "Check to edit area manually; uncheck for \u03c0(OD\u00b2 \u2212 ID\u00b2)/4. Use ID = 0 for a solid bar.");

// Raised inside the catalogue's lock to refuse a change.
struct Refusal {
    // Already worded for the user. The type does not derive from std::exception, so accept_rows
    // needs a catch of its own for it.
    QString text;
};

QString refusal_text(const std::string& name) {
    return QStringLiteral("The bar name ") + QString::fromStdString(name) +
           QStringLiteral(" holds an apostrophe ('), which the command history cannot record. Rename the bar, then "
                          "press OK again.");
}

// A key the row lacks shows as an empty cell, just like a stored none.
QString text_of(const core::Value* v) { return v == nullptr ? QString() : cell_text(*v); }

}  // namespace

CustomRebarDialog::CustomRebarDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Edit Custom Rebar Data"));
    setObjectName(QStringLiteral("DialogBody"));
    resize(600, 470);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->setSpacing(8);
    auto* caption = new QLabel(QStringLiteral("Custom bars are saved globally and appear in the Bar Size lists "
                                              "(longitudinal & transverse). Units: inches / in\u00b2.\n"
                                              "Area is calculated from the diameters. Check the box in Bar Area to "
                                              "edit it manually."),
                               this);
    caption->setObjectName(QStringLiteral("Caption"));
    caption->setWordWrap(true);
    lay->addWidget(caption);

    t_ = new QTableWidget(0, 4, this);
    t_->setHorizontalHeaderLabels({QStringLiteral("Outer Diameter (in)"), QStringLiteral("Inner Diameter (in)"),
                                   QStringLiteral("Bar Area (in\u00b2)"), QStringLiteral("Name (20 char. max.)")});
    t_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t_->verticalHeader()->setDefaultSectionSize(drawing::common::ROW_H_DATA);
    // Named by what it lists: the caption above it is a note.
    t_->setAccessibleName(QStringLiteral("Custom bars"));
    // Also fires when the area's check box is toggled, since the check state is part of the item.
    connect(t_, &QTableWidget::cellChanged, this, &CustomRebarDialog::area_changed);
    common::keep_table_empty_mark(t_);
    common::install_table_look(t_);
    form_kit::CellEditing::install(t_);
    lay->addWidget(t_, 1);

    auto* rows = new QHBoxLayout;
    for (const auto& entry : {std::pair{QStringLiteral("Add Row"), 0}, std::pair{QStringLiteral("Insert Row"), 1},
                              std::pair{QStringLiteral("Delete Row"), 2}}) {
        const int slot = entry.second;
        auto* b = new QPushButton(entry.first, this);
        rows->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, slot] {
            if (slot == 0) {
                // The area is left empty, so the row starts unticked and computes it; an ID of 0
                // stands for a solid bar.
                append_row({}, QStringLiteral("0"));
            } else if (slot == 1) {
                // currentRow is -1 when no cell is current; the new row then goes to the top.
                append_row({}, QStringLiteral("0"), {}, {}, std::nullopt, std::max(0, t_->currentRow()));
            } else if (t_->currentRow() >= 0) {
                t_->removeRow(t_->currentRow());
            }
        });
    }
    rows->addStretch();
    lay->addLayout(rows);

    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel(QStringLiteral("File Name:"), this));
    e_file_ = new QLineEdit(this);
    file->addWidget(e_file_, 1);
    auto* browse_button = new QPushButton(QStringLiteral("Browse"), this);
    connect(browse_button, &QPushButton::clicked, this, &CustomRebarDialog::browse);
    file->addWidget(browse_button);
    b_view_ = new QPushButton(QStringLiteral("View/Edit File"), this);
    b_read_ = new QPushButton(QStringLiteral("Read Values from File"), this);
    b_save_ = new QPushButton(QStringLiteral("Save Values to File"), this);
    connect(b_view_, &QPushButton::clicked, this, &CustomRebarDialog::view);
    connect(b_read_, &QPushButton::clicked, this, &CustomRebarDialog::read_file);
    connect(b_save_, &QPushButton::clicked, this, &CustomRebarDialog::save_file);
    for (QPushButton* b : {b_view_, b_read_, b_save_}) {
        // The field starts empty, so the buttons start disabled; the textChanged handler below
        // enables them once the name holds more than spaces.
        b->setEnabled(false);
        file->addWidget(b);
    }
    lay->addLayout(file);
    auto* paste_button = new QPushButton(QStringLiteral("Paste values from Clipboard (text)"), this);
    connect(paste_button, &QPushButton::clicked, this, &CustomRebarDialog::paste);
    lay->addWidget(paste_button);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CustomRebarDialog::accept_rows);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(box);
    connect(e_file_, &QLineEdit::textChanged, this, [this](const QString& text) {
        const bool on = !text.trimmed().isEmpty();
        for (QPushButton* b : {b_view_, b_read_, b_save_}) b->setEnabled(on);
    });
    // The file row's buttons keep their texts whole.
    resize(std::max(600, sizeHint().width()), 470);
    // Comes after the table is fully set up, because it fills the rows through append_row. The
    // damage warning follows while the constructor still runs, so it appears before the editor
    // itself.
    load_catalogue();
    warn_if_catalogue_damaged();
}

// Compares the whole text exactly and searches all descendants, so buttons inside the button box
// are reached too.
QPushButton* CustomRebarDialog::button(const QString& text) const {
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

void CustomRebarDialog::append_row(const QString& od, const QString& id, const QString& area, const QString& name,
                                   std::optional<bool> manual, std::optional<int> index) {
    // Each setItem would otherwise emit cellChanged and run sync_area on a half-filled row. Only
    // the table widget's own signals are blocked; its model still tells the view to repaint.
    const QSignalBlocker block(t_);
    const int r = index.value_or(t_->rowCount());
    t_->insertRow(r);
    const QString texts[4] = {od, id, area, name};
    for (int c = 0; c < 4; ++c) t_->setItem(r, c, new QTableWidgetItem(texts[c]));
    QTableWidgetItem* a = t_->item(r, 2);
    a->setFlags(a->flags() | Qt::ItemIsUserCheckable);
    // Without an explicit mode, a given area text means a typed area: "0.79" comes in ticked, an
    // empty text unticked.
    a->setCheckState(manual.value_or(!area.isEmpty()) ? Qt::Checked : Qt::Unchecked);
    a->setToolTip(AREA_TIP);
    // Has to be called by hand because the signals are blocked; it sets whether the area can be
    // edited and fills in a computed one.
    sync_area(r);
}

void CustomRebarDialog::area_changed(int row, int column) {
    // The name in column 3 has no bearing on the area.
    if (column <= 2) sync_area(row);
}

void CustomRebarDialog::sync_area(int row) {
    QTableWidgetItem* a = t_->item(row, 2);
    if (a == nullptr) return;
    // The changes to flags, data and text below would each emit cellChanged and lead back into
    // this method.
    const QSignalBlocker block(t_);
    const bool manual = a->checkState() == Qt::Checked;
    // Only the editable flag changes; the item stays checkable, so the user can still switch the
    // mode back.
    a->setFlags(manual ? a->flags() | Qt::ItemIsEditable : a->flags() & ~Qt::ItemIsEditable);
    // The last computed area stays in the cell as a starting point for typing. The number under
    // UserRole may then be out of date, which does no harm because read_rows uses it for unticked
    // rows only.
    if (manual) return;
    const QTableWidgetItem* od = t_->item(row, 0);
    const QTableWidgetItem* id = t_->item(row, 1);
    const std::optional<double> area =
        od == nullptr ? std::nullopt : computed_area(od->text(), id == nullptr ? QString() : id->text());
    // Keeps the area at full precision next to the formatted text, and rows saves this number. For
    // OD 1.128 and ID 0 it is 0.999328..., however few digits fmt_num shows. Diameters that give
    // no area store an invalid variant, which rows reads as no computed area.
    a->setData(Qt::UserRole, area ? QVariant(*area) : QVariant());
    a->setText(area ? drawing::common::fmt_num(*area) : QString());
}

void CustomRebarDialog::load_catalogue() {
    t_->setRowCount(0);
    // Kept unchanged as the merge's base: a table row equal to its row here counts as untouched.
    base_ = core::catalog::load_custom_rebar();
    for (const core::Value& row : base_) {
        const core::Map& m = row.as_map();
        const core::Value* flag = m.get("area_manual");
        // cell_text writes reals in a form that reads back to the same number. With rounded
        // diameters an untouched bar would look edited on OK and override another program's
        // change. A row without the flag comes in ticked, matching how same_bar treats it.
        append_row(text_of(m.get("od_in")), text_of(m.get("id_in")), text_of(m.get("area_in2")),
                   text_of(m.get("name")), flag == nullptr || core::truthy(*flag));
    }
}

void CustomRebarDialog::warn_if_catalogue_damaged() {
    std::optional<std::string> message;
    try {
        message = core::catalog::custom_rebar_error();
    } catch (const std::exception&) {
        // A failure of the check itself is not reported, so the editor still opens.
        return;
    }
    if (message && !message->empty()) common::warning(this, TITLE, QString::fromStdString(*message));
}

// Collects the cells as texts and leaves the validation to read_rows. The table itself is not
// changed, so skipped rows stay visible for correction.
core::List CustomRebarDialog::rows(bool warn) {
    std::vector<TableRow> table;
    for (int r = 0; r < t_->rowCount(); ++r) {
        auto text = [&](int c) { return t_->item(r, c) == nullptr ? QString() : t_->item(r, c)->text(); };
        const QTableWidgetItem* a = t_->item(r, 2);
        // A missing area cell counts as a typed, blank area, that is 0, and so does not yield a
        // catalogue row.
        TableRow row{text(0), text(1), text(2), a == nullptr || a->checkState() == Qt::Checked, std::nullopt, text(3)};
        // Takes the unrounded number that sync_area stored, not the cell's text.
        if (a != nullptr && a->data(Qt::UserRole).isValid()) row.computed = a->data(Qt::UserRole).toDouble();
        table.push_back(row);
    }
    ReadRows read = read_rows(table);
    if (read.skipped > 0 && warn)
        common::warning(this, TITLE, QString::number(read.skipped) + QStringLiteral(" row(s) skipped (need a Name and Bar Area > 0)."));
    // The explicit move is needed because a member of a local object would otherwise be copied on
    // return.
    return std::move(read.rows);
}

// Checks the table's rows first, then merges and writes, and closes only after success. Each early
// return leaves the dialog open with the table intact and saved_ empty, so the user can correct
// the rows and press OK again.
void CustomRebarDialog::accept_rows() {
    const core::List mine = rows(true);
    // Checked before the update starts, so a name typed here is refused without touching the
    // catalogue.
    if (const auto name = unquotable_name(mine)) {
        common::warning(this, TITLE, refusal_text(*name));
        return;
    }
    // Rows the catalogue's reader would refuse are not saved: the whole
    // catalogue would read as damaged afterwards.
    if (const std::optional<std::string> too_large = core::catalog::catalogue_size_error(mine)) {
        common::warning(this, TITLE, QString::fromStdString(*too_large));
        return;
    }
    CatalogueSaved done;
    try {
        // The merge runs inside the callback so that it works on the catalogue as it stands at the
        // update; rows read earlier could miss a change made in between. The callback also fills
        // in done.kept_changes.
        const core::catalog::CatalogueReplacement written =
            core::catalog::update_custom_rebar_keeping_damaged([&](core::List current, bool damaged) {
                // A damaged file is no one's change: the table replaces it,
                // and the damaged bytes are kept as a backup.
                MergedCatalogue merged =
                    damaged ? MergedCatalogue{mine, 0} : merge_catalogue(base_, mine, current);
                // Checked again because the merge can bring in names from the other program that
                // the first check did not see. Throwing leaves the callback before it hands over
                // any rows.
                if (const auto name = unquotable_name(merged.rows)) throw Refusal{refusal_text(*name)};
                done.kept_changes = merged.kept_changes;
                return std::move(merged.rows);
            });
        // The history command is built from the rows reported as written, which can differ from
        // the table's after a merge.
        done.rows = written.rows;
        done.backup_path = written.backup_path;
    } catch (const Refusal& r) {
        common::warning(this, TITLE, r.text);
        return;
    } catch (const std::exception& e) {
        common::warning(this, TITLE, QStringLiteral("Could not save catalog:\n") + QString::fromUtf8(e.what()));
        return;
    }
    // Every name was checked above, so the rows always have their token.
    done.history_command = history_command(done.rows).value_or("rebar set '[]'");
    if (done.backup_path)
        common::information(this, TITLE,
                            QStringLiteral("The custom rebar catalog could not be read; it was kept as ") +
                                QString::fromStdString(*done.backup_path) +
                                QStringLiteral(" and replaced by the rows of this table."));
    if (done.kept_changes > 0)
        common::information(this, TITLE,
                            QStringLiteral("Another program changed the custom rebar catalog while it was open here; ") +
                                QString::number(done.kept_changes) +
                                QStringLiteral(" of its changes to bars this table left untouched were kept."));
    // Set only here, once the catalogue is written, so a value in saved_ means a completed save;
    // after Cancel it is still empty.
    saved_ = std::move(done);
    accept();
}

std::optional<CatalogueSaved> edit_custom_rebar(QWidget* parent) {
    auto* dialog = new CustomRebarDialog(parent);
    common::run_modal(dialog);
    // Read after the modal run has returned, so the dialog has to outlive run_modal; the result is
    // copied out of it.
    return dialog->saved();
}

}  // namespace kelvara::ui::dialogs::custom_rebar
