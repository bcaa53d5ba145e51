/*
 * Shows the check records as a sortable table with a search field, a filter and a details text for
 * the selected row. The constructor derives the checks and search texts once; records_, checks_
 * and haystacks_ then share one index for the dialog's lifetime. Sorting moves table rows, so each
 * cell carries its record's index, and everything that starts from a row goes through record_of.
 * Searching and filtering only hide rows, after which the count and the details are brought up to
 * date.
 */
#include "ui/dialogs/lrfd_results/lrfd_results_dialog.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/base/numtext.h"
#include "drawing/common/palette.h"
#include "ui/common/table_look.h"

namespace kelvara::ui::dialogs::lrfd_results {

namespace {

// Holds the unrounded number behind a numeric cell's text, for sorting; it is an invalid variant
// where the cell has no number.
constexpr int RAW_ROLE = Qt::UserRole;
// What the table's header look paints round a title's lines, and two
// pixels more.
constexpr int TITLE_ROOM = 14;
// Holds the index into records_, which stays right when sorting moves the row.
constexpr int ROW_ID_ROLE = Qt::UserRole + 1;

// A numeric cell that sorts by its stored number, the cells without one
// after every number.
class NumberItem : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;
    // Without this the table would compare the displayed texts, where "10.0" comes before "9.0".
    bool operator<(const QTableWidgetItem& other) const override {
        return number_less(raw(*this), raw(other));
    }

private:
    static std::optional<double> raw(const QTableWidgetItem& item) {
        const QVariant v = item.data(RAW_ROLE);
        if (!v.isValid() || v.isNull()) return std::nullopt;
        return v.toDouble();
    }
};

// Columns 6 and 11 are the flexure and shear verdicts and are centred like the first; column 1 is
// the only one read from the left.
Qt::Alignment alignment_of(int column) {
    if (column == 1) return Qt::AlignLeft | Qt::AlignVCenter;
    if (column == 0 || column == 6 || column == 11) return Qt::AlignCenter | Qt::AlignVCenter;
    return Qt::AlignRight | Qt::AlignVCenter;
}

QColor palette_colour(const char* key) { return QColor(QString::fromStdString(drawing::common::light_palette().at(key))); }

// Plain text format keeps characters such as "<" in a combination's name from being taken as
// markup.
QLabel* plain_label(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

LrfdResultsDialog::LrfdResultsDialog(core::List records, std::string units, QWidget* parent)
    : QDialog(parent), records_(std::move(records)), units_(std::move(units)) {
    for (const core::Value& r : records_) {
        checks_.push_back(checks_of(r.as_map()));
        haystacks_.push_back(search_haystack(r.as_map()));
    }
    setWindowTitle(QString::fromUtf8(LRFD_RESULTS_TITLE));
    setObjectName(QStringLiteral("DialogBody"));
    resize(1320, 690);
    auto* lay = new QVBoxLayout(this);
    lay->setSpacing(8);

    summary_ = new QLabel(summary_text(records_, checks_), this);
    summary_->setObjectName(QStringLiteral("ResultCard"));
    summary_->setWordWrap(true);
    lay->addWidget(summary_);
    governing_ = plain_label(this);
    governing_->setText(governing_text(records_, checks_));
    lay->addWidget(governing_);
    disagreement_ = plain_label(this);
    disagreement_->setText(QStringLiteral(
        "Checks marked in the table have a verdict that follows the combination's overall pass flag while the D/C "
        "of their governing section says otherwise; select the combination to see both."));
    disagreement_->setStyleSheet(QStringLiteral("color: %1;").arg(QString::fromLatin1(drawing::common::C_WARN.data())));
    // The explanation takes up room only if at least one check is marked.
    disagreement_->setVisible(std::any_of(checks_.begin(), checks_.end(), [](const CheckPair& c) {
        return c.flexure.verdict_disagrees || c.shear.verdict_disagrees;
    }));
    lay->addWidget(disagreement_);

    auto* controls = new QHBoxLayout();
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("Find combination or load formula\u2026"));
    search_->setClearButtonEnabled(true);
    // No label stands beside the two; the texts above them are results.
    search_->setAccessibleName(QStringLiteral("Find combination or load formula"));
    controls->addWidget(search_, 1);
    filter_ = new QComboBox(this);
    // The position of a label is later cast to RowFilter, so the labels must keep the order of
    // that enumeration.
    for (const char* label : FILTER_LABELS) filter_->addItem(QString::fromUtf8(label));
    filter_->setCurrentIndex(0);
    filter_->setAccessibleName(QStringLiteral("Show combinations"));
    controls->addWidget(filter_);
    count_ = new QLabel(this);
    controls->addWidget(count_);
    lay->addLayout(controls);

    table_ = new QTableWidget(static_cast<int>(records_.size()), COLUMN_COUNT, this);
    table_->setHorizontalHeaderLabels(column_headers(units_));
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(std::max(26, drawing::common::ROW_H_INFO));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setWordWrap(false);
    common::install_table_look(table_);
    // Filled before its columns size to their contents: sized while filling,
    // every new cell would measure its whole column again.
    fill_table();
    QHeaderView* header = table_->horizontalHeader();
    header->setMinimumSectionSize(40);
    header->setStretchLastSection(true);
    header->setMinimumHeight(44);
    fit_columns();
    // Sorting is turned on only after the filling, because fill_table writes record i into row i,
    // and a table that sorts itself would move rows between two cells of the same record.
    table_->setSortingEnabled(true);
    table_->sortByColumn(0, Qt::AscendingOrder);
    lay->addWidget(table_, 1);

    details_ = plain_label(this);
    // Room for three lines is kept from the start, so that switching between short texts does not
    // resize the table above.
    details_->setMinimumHeight(3 * details_->fontMetrics().lineSpacing());
    lay->addWidget(details_);
    auto* caption = new QLabel(QStringLiteral("D/C = demand \u00f7 factored capacity, paired at the governing section "
                                              "for each check. n/c = not converged; n/a = capacity unavailable. "
                                              "Failed analyses have no D/C verdict."),
                               this);
    caption->setObjectName(QStringLiteral("Caption"));
    caption->setWordWrap(true);
    lay->addWidget(caption);

    // The Close button has the reject role, so it arrives through the rejected signal connected
    // below.
    auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
    copy_ = new QPushButton(QStringLiteral("Copy visible rows"), this);
    box->addButton(copy_, QDialogButtonBox::ActionRole);
    lay->addWidget(box);

    connect(copy_, &QPushButton::clicked, this, &LrfdResultsDialog::copy_visible);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(search_, &QLineEdit::textChanged, this, [this] { apply_filter(); });
    connect(filter_, &QComboBox::currentIndexChanged, this, [this] { apply_filter(); });
    connect(table_, &QTableWidget::itemSelectionChanged, this, &LrfdResultsDialog::show_details);
    // Needs the table, the count and the details label to exist. With no records it is also what
    // puts the prompt into the details.
    apply_filter();
    // Selecting the first sorted row fires the selection signal, which replaces the prompt with
    // that row's details.
    if (!records_.empty()) table_->selectRow(0);
}

// Writes each record into the row of the same number and relies on sorting still being off. The
// table takes ownership of the items.
void LrfdResultsDialog::fill_table() {
    const QColor error = palette_colour("error");
    const QColor warn(QString::fromLatin1(drawing::common::C_WARN.data()));
    for (std::size_t i = 0; i < records_.size(); ++i) {
        const core::Map& r = records_[i].as_map();
        const auto cells = row_cells(r, checks_[i], i);
        const QString disagreement = disagreement_text(checks_[i]);
        const core::Value* f = r.get("formula");
        const QString formula = f != nullptr && !f->is_none() ? QString::fromStdString(core::str(*f)) : QString();
        for (int c = 0; c < COLUMN_COUNT; ++c) {
            const Cell& cell = cells[static_cast<std::size_t>(c)];
            QTableWidgetItem* item = nullptr;
            if (cell.numeric) {
                item = new NumberItem(cell.text);
                // The full value is stored beside the rounded text, so two cells that look alike
                // still sort by their real difference.
                item->setData(RAW_ROLE, cell.number ? QVariant(*cell.number) : QVariant());
            } else {
                item = new QTableWidgetItem(cell.text);
            }
            item->setData(ROW_ID_ROLE, static_cast<qulonglong>(i));
            item->setTextAlignment(alignment_of(c));
            // Column 1 adds the load formula on a second line of its tooltip; other cells repeat
            // their text there, which helps when a column is too narrow to show it.
            item->setToolTip(c == 1 ? cell.text + QLatin1Char('\n') + formula : cell.text);
            if (c == 6 || c == 11) {
                const bool marked = c == 6 ? checks_[i].flexure.verdict_disagrees : checks_[i].shear.verdict_disagrees;
                // The colour follows the verdict text first, then a disagreement may override it.
                // A marked FAIL keeps the error colour and is only underlined, while a marked
                // "n/c" changes to the warning colour.
                if (cell.text == QLatin1String("FAIL") || cell.text == QLatin1String("n/c")) item->setForeground(error);
                if (marked) {
                    if (cell.text != QLatin1String("FAIL")) item->setForeground(warn);
                    QFont f = item->font();
                    f.setUnderline(true);
                    item->setFont(f);
                    item->setToolTip(cell.text + QLatin1Char('\n') + disagreement);
                }
            }
            table_->setItem(static_cast<int>(i), c, item);
        }
    }
}

void LrfdResultsDialog::fit_columns() {
    // Each column as wide as its widest cell and its title's widest line,
    // and no wider: Qt's own fit of a sortable header keeps room for a sort
    // arrow in every column, which the table's look never draws, and made
    // the table of fifteen columns wider than a laptop's screen.
    QHeaderView* header = table_->horizontalHeader();
    // In the fonts the style sheet gives them, not those they were made in.
    table_->ensurePolished();
    header->ensurePolished();
    const QFontMetrics titles = header->fontMetrics();
    for (int c = 0; c < table_->columnCount(); ++c) {
        // The cast is needed because QTableView makes this method protected, while it is public in
        // QAbstractItemView.
        int wide = static_cast<const QAbstractItemView*>(table_)->sizeHintForColumn(c);
        if (const QTableWidgetItem* h = table_->horizontalHeaderItem(c))
            for (const QString& line : h->text().split(QLatin1Char('\n')))
                wide = std::max(wide, titles.horizontalAdvance(line) + TITLE_ROOM);
        header->setSectionResizeMode(c, QHeaderView::Interactive);
        // For example, a title line of 60 pixels over cells of 50 gives 60 + 14 = 74, while a line
        // of 20 over cells of 30 gives 34 and is raised to the minimum of 40.
        header->resizeSection(c, std::max(wide, header->minimumSectionSize()));
    }
}

// fill_table puts the index on every cell, so reading column 0 is enough.
std::size_t LrfdResultsDialog::record_of(int row) const {
    const QTableWidgetItem* item = table_->item(row, 0);
    return item != nullptr ? static_cast<std::size_t>(item->data(ROW_ID_ROLE).toULongLong()) : 0;
}

// A row stays visible only if its search text contains the key and the chosen filter allows its
// record; both tests use the record's index, not the row.
void LrfdResultsDialog::apply_filter() {
    const QString key = search_key(search_->text());
    // A combo box without a current entry reports -1, which the clamp turns into the first filter.
    const auto kind = static_cast<RowFilter>(std::clamp(filter_->currentIndex(), 0, 3));
    int shown = 0;
    for (int row = 0; row < table_->rowCount(); ++row) {
        const std::size_t i = record_of(row);
        const bool show = haystacks_[i].contains(key) && filter_allows(kind, records_[i].as_map(), checks_[i]);
        table_->setRowHidden(row, !show);
        shown += show ? 1 : 0;
    }
    count_->setText(QString::number(shown) + QStringLiteral(" / ") + QString::number(records_.size()));
    // Hiding a row does not change the selection, so no signal would refresh the details when the
    // selected row disappears or comes back.
    show_details();
}

// A hidden current row counts as no selection. It is not deselected, so its details return once
// the filter shows it again.
void LrfdResultsDialog::show_details() {
    const int row = table_->currentRow();
    if (row < 0 || table_->isRowHidden(row)) {
        details_->setText(QString::fromUtf8(DETAILS_PROMPT));
        return;
    }
    const std::size_t i = record_of(row);
    details_->setText(details_text(records_[i].as_map(), checks_[i], i));
}

// Copies the rows in their present sort order and with the texts as displayed, not the stored
// numbers.
void LrfdResultsDialog::copy_visible() {
    QStringList headers;
    for (int c = 0; c < table_->columnCount(); ++c) {
        const QTableWidgetItem* h = table_->horizontalHeaderItem(c);
        headers << (h != nullptr ? h->text() : QString());
    }
    std::vector<QStringList> rows;
    for (int row = 0; row < table_->rowCount(); ++row) {
        if (table_->isRowHidden(row)) continue;
        QStringList cells;
        for (int c = 0; c < table_->columnCount(); ++c) {
            const QTableWidgetItem* item = table_->item(row, c);
            // A missing item still adds an empty cell, which keeps the later cells under their
            // headers.
            cells << (item != nullptr ? item->text() : QString());
        }
        rows.push_back(std::move(cells));
    }
    QApplication::clipboard()->setText(copy_text(headers, rows));
}

}  // namespace kelvara::ui::dialogs::lrfd_results
