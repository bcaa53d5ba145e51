/*
 * Runs an editable table over a list of rows that the dialog owns, with a chart of the first two
 * columns when both are numeric. The table works on that same list through BorrowedRows, and its
 * commit callback leads to rows_changed(), which marks the list as edited, redraws the chart,
 * renews the refusal line and tells listeners. A paste is built in a separate list and joins this
 * path once it is complete. The reason for a refused cell sits on the table item under
 * CELL_ERROR_ROLE, and both the refusal line and the question in done() are read from there.
 */
#include "ui/dialogs/input_data/curve_table_dialog.h"

#include <algorithm>

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/base/numtext.h"
#include "core/units/units.h"
#include "ui/common/dialogs.h"
#include "drawing/common/number_text.h"
#include "drawing/common/palette.h"
#include "ui/dialogs/input_data/curve_table_rules.h"
#include "ui/form_kit/data_table.h"
#include "ui/form_kit/table_clipboard.h"
#include "drawing/plots/plot_style.h"
#include "drawing/plots/series_plot.h"
#include "ui/window_keeper/window_keeper.h"

namespace kelvara::ui::dialogs::input_data {

namespace {

// Room left beyond each end of the vertical axis title.
constexpr int TITLE_SLACK = 4;

// When the system's separators cannot be had, numbers are read with a decimal point.
bool locale_decimal_comma() {
    const std::optional<drawing::common::NumberSeparators> seps = drawing::common::system_separators();
    return seps && seps->decimal_point == QStringLiteral(",");
}

}  // namespace

// The parameters are moved into the members, so the body must use columns_, rows_ and system_, not
// the emptied arguments. rows must not be null, as it is dereferenced below.
CurveTableDialog::CurveTableDialog(const QString& title, std::vector<form_kit::Column> columns,
                                   std::unique_ptr<TableRows> rows, std::string system, QWidget* parent)
    : QDialog(parent), columns_(std::move(columns)), rows_(std::move(rows)), system_(std::move(system)) {
    const bool with_chart = table_has_chart(columns_);
    std::optional<int> available;
    // Without a screen the width stays unset and curve_table_size() falls back to its own figure.
    if (const QScreen* s = screen()) available = window_keeper::screen_free_area(*s).width();
    resize(curve_table_size(columns_.size(), with_chart, available));

    setObjectName(QStringLiteral("DialogBody"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(new QLabel(title, this));

    form_kit::DataTable::Options options;
    options.system = system_;
    options.commit = [this] { rows_changed(); };
    // BorrowedRows refers to the object behind rows_, so that object has to stay the same while
    // the table uses it; paste_clipboard() refills it and does not swap the pointer. The table
    // gets its parent when it is added to the layout.
    table_ = new form_kit::DataTable(columns_, std::make_unique<BorrowedRows>(*rows_), options);
    // The stretch of 1 gives spare height to the table; the chart is added without one.
    layout->addWidget(table_, 1);

    if (with_chart) {
        // Indexing 0 and 1 is sound because a chart implies at least two columns. In the other
        // case chart_ stays null, which refresh_chart() and make_room_for_axis_title() test for.
        chart_ = drawing::plots::make_profile_plot(column_title(columns_[0], system_), column_title(columns_[1], system_),
                                          false);
        chart_->setParent(this);
        layout->addWidget(chart_);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    paste_button_ = new QPushButton(QStringLiteral("Paste from clipboard"), this);
    copy_button_ = new QPushButton(QStringLiteral("Copy to clipboard"), this);
    connect(paste_button_, &QPushButton::clicked, this, &CurveTableDialog::paste_clipboard);
    connect(copy_button_, &QPushButton::clicked, this, &CurveTableDialog::copy_clipboard);
    buttons->addWidget(paste_button_);
    buttons->addWidget(copy_button_);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    refusal_line_ = new form_kit::RefusalLine(this);
    layout->addWidget(refusal_line_);
    // After the table's own handler, which marks a refused cell.
    connect(table_->table(), &QTableWidget::itemChanged, this, [this] { update_refusal_line(); });

    auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Every edit is already in the list handed back: Close only closes.
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::accept);
    layout->addWidget(box);

    refresh_chart();
}

CurveTableDialog::~CurveTableDialog() = default;

// Both steps before the base handler can only enlarge the dialog, so a size that already suffices
// is left alone.
void CurveTableDialog::showEvent(QShowEvent* ev) {
    if (const int need = sizeHint().width(); width() < need) resize(need, height());
    make_room_for_axis_title();
    QDialog::showEvent(ev);
}

void CurveTableDialog::make_room_for_axis_title() {
    if (chart_ == nullptr) return;
    // The chart writes its vertical axis title along the plotting area,
    // centred on it, and cuts what runs past its own edges: the area is
    // made at least as tall as the title, the dialog growing by what the
    // chart grows so that the table keeps its rows.
    chart_->replot(QCustomPlot::rpImmediateRefresh);
    const QCPAxis* axis = chart_->yAxis;
    const int title = QFontMetrics(axis->labelFont()).horizontalAdvance(axis->label());
    // What the chart needs besides its plotting area: margins, labels and the like. The replot
    // above has to come first, since it lays out the axis rectangle measured here.
    const int around = chart_->height() - chart_->axisRect()->height();
    // For example, a title of 250 pixels in a chart 240 high with a plotting area of 190 gives
    // around = 50 and need = 250 + 8 + 50 = 308, so the chart and the dialog grow by 68.
    const int need = title + 2 * TITLE_SLACK + around;
    const int grow = need - chart_->height();
    if (grow <= 0) return;
    chart_->setMinimumHeight(std::max(chart_->minimumHeight(), need));
    // Raised together with the minimum, so that a lower maximum cannot hold the chart below the
    // needed height.
    chart_->setMaximumHeight(std::max(chart_->maximumHeight(), need));
    int taller = height() + grow;
    if (const QScreen* s = screen()) taller = std::min(taller, window_keeper::screen_free_area(*s).height());
    // The screen's free height limits the growth, but the outer max keeps a dialog that is already
    // taller from being shrunk by that limit.
    resize(width(), std::max(height(), taller));
}

// The single path after an accepted edit or a paste. The signal goes out last, so a listener finds
// edited() true and the chart and refusal line up to date.
void CurveTableDialog::rows_changed() {
    edited_ = true;
    refresh_chart();
    update_refusal_line();
    emit rows_edited();
}

// Pairs each marked table item with the stored field at the same row and column, so table rows and
// rows_ must be in step when this runs.
QStringList CurveTableDialog::refused_cells() const {
    QStringList out;
    const QTableWidget* t = table_->table();
    const QStringList headers = table_->header_labels();
    for (int r = 0; r < t->rowCount(); ++r) {
        // The second bound protects the index into columns_ below, should the table show more
        // columns than the list describes.
        for (int c = 0; c < t->columnCount() && c < static_cast<int>(columns_.size()); ++c) {
            const QTableWidgetItem* item = t->item(r, c);
            if (item == nullptr) continue;
            const QString why = item->data(drawing::common::CELL_ERROR_ROLE).toString();
            if (why.isEmpty()) continue;
            const form_kit::Column& col = columns_[static_cast<std::size_t>(c)];
            core::Value kept = rows_->field(static_cast<std::size_t>(r), col.attr).value_or(core::Value());
            // Stored numbers are converted to the project's display units, so the message quotes
            // the kept value as the table would show it.
            if (kept.is_number()) kept = core::units::to_display(system_, col.unit, kept);
            const QString kept_text = kept.is_number() ? drawing::common::fmt_num(kept)
                                      : kept.is_none() ? QStringLiteral("no value")
                                                       : QString::fromStdString(core::str(kept));
            // The typed text goes in with the last arg() call, which fills its three places in one
            // pass, so a "%4" typed by the user is not taken for a placeholder. A final full stop
            // of the reason is dropped because the sentence continues after it.
            out << QStringLiteral("Row %1, %2: “%3” was not accepted (%4); the row keeps %5.")
                       .arg(r + 1)
                       .arg(c < headers.size() ? headers[c] : QString::fromStdString(col.header))
                       .arg(item->text(), why.endsWith(u'.') ? why.chopped(1) : why, kept_text);
        }
    }
    return out;
}

void CurveTableDialog::update_refusal_line() {
    // The commit callback is wired up in the constructor before the line is created, hence the
    // null test.
    if (refusal_line_ == nullptr) return;
    // The red cell alone says nothing to a screen reader: the line does.
    const QStringList refused = refused_cells();
    // Only the first refusal in table order is spelled out; with three refused cells the text ends
    // in "(3 cells refused in all.)".
    QString text = refused.isEmpty() ? QString() : refused.front();
    if (refused.size() > 1) text += QStringLiteral(" (%1 cells refused in all.)").arg(refused.size());
    refusal_line_->say(text);
}

// QDialog's accept() and reject() both end here, so the Close button and Escape meet the same
// question.
void CurveTableDialog::done(int result) {
    // A dialog that is not visible closes without asking, as nobody could go back to the cell.
    const QStringList refused = isVisible() ? refused_cells() : QStringList();
    if (!refused.isEmpty()) {
        common::MessageRequest request;
        request.kind = common::MessageKind::Question;
        request.parent = this;
        request.title = windowTitle();
        request.text = refused.join(u'\n') + QStringLiteral("\n\nClose and keep the stored values?");
        request.buttons = QMessageBox::Yes | QMessageBox::No;
        request.default_button = QMessageBox::No;
        // Any answer but Yes, such as dismissing the question, keeps the dialog open.
        if (common::show_message(request) != QMessageBox::Yes) {
            // Back on the first refused cell, to type it again.
            QTableWidget* t = table_->table();
            for (int r = 0; r < t->rowCount(); ++r) {
                for (int c = 0; c < t->columnCount(); ++c) {
                    const QTableWidgetItem* item = t->item(r, c);
                    if (item == nullptr || item->data(drawing::common::CELL_ERROR_ROLE).toString().isEmpty()) continue;
                    t->setCurrentCell(r, c);
                    t->setFocus(Qt::OtherFocusReason);
                    // Returning without QDialog::done() is what keeps the dialog open.
                    return;
                }
            }
            return;
        }
    }
    QDialog::done(result);
}

void CurveTableDialog::refresh_chart() {
    // The chart title and the series read columns_[1], so fewer than two columns end here.
    if (chart_ == nullptr || columns_.size() < 2) return;
    const std::vector<std::pair<double, double>> points = chart_points(*rows_, columns_, system_);
    std::vector<drawing::plots::Series> series;
    if (!points.empty())
        series.push_back(drawing::plots::Series{QString::fromStdString(columns_[1].header), QString(), points});
    // Called with an empty list as well, so that rows which no longer give a point do not leave
    // the former curve standing.
    drawing::plots::redraw_series(chart_, series, true, false);
}

void CurveTableDialog::paste_clipboard() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const std::string text = clipboard ? clipboard->text().toStdString() : std::string();
    // Every cell is read and every new row built before the list is touched.
    std::unique_ptr<TableRows> pasted = rows_->make_empty();
    try {
        const std::vector<core::Map> cells = form_kit::paste_rows<core::Map>(
            text, columns_, [] { return core::Map{}; }, locale_decimal_comma(), system_);
        for (const core::Map& row : cells) {
            // The current size is the index of the row about to be appended, used for the
            // insertion and for its fields.
            const std::size_t i = pasted->size();
            pasted->insert_new(i);
            // The result of get() is dereferenced directly, so paste_rows() must have put a value
            // for every column into each map.
            for (const form_kit::Column& c : columns_) pasted->set_field(i, c.attr, *row.get(c.attr));
        }
    } catch (const core::Error& e) {
        // Only these two kinds are shown as a problem with the pasted text; any other error goes
        // on to the caller.
        if (!e.is_kind("ValueError") && !e.is_kind("TypeError")) throw;
        common::warning(this, QStringLiteral("Paste"),
                        QString::fromStdString(e.message()) + QStringLiteral("\n\nThe table has not been changed."));
        return;
    }
    // Fills the existing list object, so references obtained through rows() remain bound to it.
    rows_->take_rows(*pasted);
    table_->set_rows(std::make_unique<BorrowedRows>(*rows_));
    // Comes after set_rows(), because the refusal line is read from the table's items and those
    // must be the new ones.
    rows_changed();
}

// Copies the stored rows, not the cell texts, so a refused entry is not copied. The text is
// complete before the clipboard is touched, and an error leaves its former content there.
void CurveTableDialog::copy_clipboard() {
    std::string text;
    try {
        text = form_kit::copy_rows(columns_, static_cast<const form_kit::RowList&>(*rows_), system_);
    } catch (const core::Error& e) {
        if (!e.is_kind("ValueError") && !e.is_kind("TypeError")) throw;
        common::warning(this, QStringLiteral("Copy"), QString::fromStdString(e.message()));
        return;
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(QString::fromStdString(text));
}

}  // namespace kelvara::ui::dialogs::input_data
