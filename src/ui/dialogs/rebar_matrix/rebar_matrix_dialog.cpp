/*
 * Builds a table of reinforcement ratios, one row per catalogue bar size and one column per bar
 * count, and remembers the ratio cell last picked. The constructor stores each ratio cell's size
 * key and count under Qt::UserRole, and pick() reads that pair back, so a choice never depends on
 * parsing displayed text. Clicks, double clicks, screen reader actions and accessible selection
 * all end in pick(), which updates the stored choice and the caption together. choose_from_matrix
 * hands the choice on only when the dialog was accepted.
 */
#include "ui/dialogs/rebar_matrix/rebar_matrix_dialog.h"

#include <vector>

#include <QAccessible>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/base/numtext.h"
#include "core/catalog/bars.h"
#include "core/units/units.h"
#include "ui/common/dialogs.h"
#include "drawing/common/number_text.h"
#include "drawing/common/palette.h"
#include "ui/common/cell_actions.h"
#include "ui/common/table_look.h"
#include "ui/dialogs/rebar_matrix/ratio_matrix.h"
#include "ui/form_kit/data_table.h"

namespace kelvara::ui::dialogs::rebar_matrix {

namespace {

constexpr const char* HINT = "Click a cell to choose a Bar Size + Number of Bars combination.";

// The area is rounded to one decimal for display only; the ratios divide by the unrounded value.
QString heading(double ag, std::string_view units) {
    return QStringLiteral("Gross concrete area A_g = ") + drawing::common::fmt_num(ag, ".1f") + QStringLiteral(" ") +
           QString::fromStdString(core::units::u(units, "area_small")) +
           QStringLiteral(".  Cells show reinforcement ratio \u03c1 = A_s/A_g (%).  Recommended 1\u20132% (green); "
                          "allowed 0.5\u20138%.");
}

}  // namespace

RebarMatrixDialog::RebarMatrixDialog(std::optional<double> gross_area, std::string_view units, QWidget* parent)
    : QDialog(parent), ag_(matrix_gross_area(gross_area)) {
    setObjectName(QStringLiteral("DialogBody"));
    setWindowTitle(QString::fromUtf8(REBAR_MATRIX_TITLE));
    resize(720, 460);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(12, 12, 12, 12);
    lay->setSpacing(8);
    auto* head = new QLabel(heading(ag_, units), this);
    head->setWordWrap(true);
    lay->addWidget(head);

    const auto& sizes = core::catalog::BAR_SIZES_CATALOG();
    // The extra first column holds the size keys, which shifts the counts by one: table column c
    // belongs to MATRIX_COUNTS[c - 1].
    t_ = new QTableWidget(static_cast<int>(sizes.size()), 1 + static_cast<int>(MATRIX_COUNTS.size()), this);
    QStringList headers{QStringLiteral("Bar Size")};
    for (int n : MATRIX_COUNTS) headers << QString::number(n) + QStringLiteral(" bars");
    t_->setHorizontalHeaderLabels(headers);
    t_->verticalHeader()->setVisible(false);
    // The selection handler below acts on exactly one selected cell, which this mode matches.
    t_->setSelectionMode(QAbstractItemView::SingleSelection);
    t_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Named by what its cells hold: the heading above it is a note.
    t_->setAccessibleName(QStringLiteral("Reinforcement ratio by bar size and number of bars"));
    t_->verticalHeader()->setDefaultSectionSize(drawing::common::ROW_H_INFO);
    common::install_table_look(t_);
    common::keep_table_empty_mark(t_);
    t_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Has to follow the call for all columns, which would otherwise set this column back to
    // stretching.
    t_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    const QColor faint(QString::fromStdString(drawing::common::light_palette().at("text_faint")));
    for (int r = 0; r < static_cast<int>(sizes.size()); ++r) {
        const std::string size = core::str(sizes[static_cast<std::size_t>(r)].value);
        const double abar = matrix_bar_area(size, units);
        auto* key = new QTableWidgetItem(QString::fromStdString(size));
        // Enabled but not selectable, so a size key never becomes the selected cell.
        key->setFlags(Qt::ItemIsEnabled);
        t_->setItem(r, 0, key);
        for (int c = 1; c <= static_cast<int>(MATRIX_COUNTS.size()); ++c) {
            // Column 1 gives 4 bars and column 10 gives 24.
            const int n = MATRIX_COUNTS[static_cast<std::size_t>(c - 1)];
            const double rho = matrix_ratio(n, abar, ag_);
            auto* cell = new QTableWidgetItem(drawing::common::fmt_num(rho, ".2f"));
            cell->setTextAlignment(Qt::AlignCenter);
            // A list of two values marks a ratio cell; pick() and the accessible actions test for
            // that length, so both must change if the pair does.
            cell->setData(Qt::UserRole, QVariantList{QString::fromStdString(size), n});
            // The band comes from the unrounded ratio, so text and colour can seem to differ at a
            // limit: 0.998 shows as 1.00 but is coloured as allowed.
            switch (ratio_band(rho)) {
                case RatioBand::recommended: cell->setBackground(QColor(QStringLiteral("#DDF0DD"))); break;
                case RatioBand::allowed: cell->setBackground(QColor(QStringLiteral("#FBF0D6"))); break;
                case RatioBand::outside: cell->setForeground(faint); break;
            }
            t_->setItem(r, c, cell);
        }
    }
    connect(t_, &QTableWidget::cellClicked, this, &RebarMatrixDialog::pick);
    // A screen reader's press or toggle on a ratio cell is a click on it,
    // the current cell included: Qt's own would only select it.
    std::vector<common::CellAction> actions;
    for (const QString& name : {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()}) {
        common::CellAction click;
        click.name = name;
        // The same conditions as in pick(), so the action is offered only where it would choose
        // something.
        click.offered = [](const QModelIndex& index) {
            return index.column() > 0 && index.data(Qt::UserRole).toList().size() == 2;
        };
        click.run = [this](const QModelIndex& index) {
            // Made current first, so that the deferred selection handler finds the selected cell
            // current and does not pick it a second time.
            t_->setCurrentCell(index.row(), index.column());
            pick(index.row(), index.column());
        };
        actions.push_back(std::move(click));
    }
    common::set_cell_actions(t_, std::move(actions));
    // A cell selected through the table's accessible selection, without a
    // click and without being made current, is picked as a clicked one is.
    // The arrow keys, which make the selected cell current once the
    // selection is made, still only move.
    connect(t_, &QTableWidget::itemSelectionChanged, this, [this] {
        // The zero delay lets the event in progress finish, by which time an arrow key has also
        // moved the current cell. With the dialog as context, the call is dropped if the dialog is
        // destroyed first.
        QTimer::singleShot(0, this, [this] {
            const QList<QTableWidgetItem*> chosen = t_->selectedItems();
            if (chosen.size() == 1 && chosen.front() != t_->currentItem())
                pick(chosen.front()->row(), chosen.front()->column());
        });
    });
    connect(t_, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
        // Picked before accepting, so the choice is already stored when the modal run returns.
        pick(r, c);
        accept();
    });
    form_kit::DataTable::force_light_table(t_);
    lay->addWidget(t_, 1);

    lbl_ = new QLabel(QString::fromUtf8(HINT), this);
    lbl_->setObjectName(QStringLiteral("Caption"));
    lay->addWidget(lbl_);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(box);
}

// Stores the cell's size and count as the choice and shows them in the caption. The size column,
// or a cell without the stored pair, leaves the earlier choice and caption as they were.
void RebarMatrixDialog::pick(int r, int c) {
    if (c == 0) return;
    const QTableWidgetItem* cell = t_->item(r, c);
    if (cell == nullptr) return;
    const QVariantList data = cell->data(Qt::UserRole).toList();
    if (data.size() != 2) return;
    sel_ = MatrixChoice{data[0].toString().toStdString(), data[1].toLongLong()};
    // The ratio is the cell's own text, so the caption shows the same rounding as the grid.
    lbl_->setText(QStringLiteral("Selected: ") + QString::number(sel_->num_bars) + QStringLiteral(" \u00d7 ") +
                  data[0].toString() + QStringLiteral("  \u2192  \u03c1 = ") + cell->text() + QStringLiteral(" %"));
}

std::optional<MatrixChoice> choose_from_matrix(QWidget* parent, double gross_area, std::string_view units) {
    auto* dialog = new RebarMatrixDialog(gross_area, units, parent);
    const int result = common::run_modal(dialog);
    // The result has to be tested because the dialog keeps its last pick even when cancelled. An
    // accepted run in which no ratio cell was picked also gives none.
    if (result != QDialog::Accepted) return std::nullopt;
    return dialog->result_combo();
}

}  // namespace kelvara::ui::dialogs::rebar_matrix
