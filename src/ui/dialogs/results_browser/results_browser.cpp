/*
 * Shows the two chart lists and turns a picked entry into either a modal dialog or a
 * BrowserRequest for the window. The constructor fills the lists once from facts(), so later
 * changes to the project do not alter them. Double-click and Enter both end in pick_input or
 * pick_computed, which identify the entry by its displayed text. computed_ keeps the entries
 * behind the second list, so that a title can be traced back to its key and result kinds.
 */
#include "ui/dialogs/results_browser/results_browser.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/base/lenient.h"
#include "ui/common/dialogs.h"
#include "drawing/common/qt_text.h"
#include "ui/dialogs/interaction_demand/demand_dialog.h"
#include "ui/dialogs/soil_charts/soil_charts_dialog.h"
#include "ui/dialogs/summary_charts/summary_charts_dialog.h"

namespace kelvara::ui::dialogs::results_browser {

namespace {

// Room beside the longest entry of a list.
constexpr int ENTRY_SLACK = 12;

using drawing::common::qtext;

// The group gets its parent explicitly because the row layout is not yet installed on the dialog
// and could not supply one. The group owns its layout and the list.
QListWidget* list_in_group(const QString& title, QHBoxLayout* row, QWidget* parent) {
    auto* group = new QGroupBox(title, parent);
    auto* lay = new QVBoxLayout(group);
    auto* list = new QListWidget(group);
    lay->addWidget(list);
    row->addWidget(group);
    return list;
}

// Wide enough to show its longest entry whole beside a vertical scroll bar:
// a horizontal one would cover the last row.
void show_entries_whole(QListWidget* list) {
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setTextElideMode(Qt::ElideNone);
    const int bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    // sizeHintForColumn measures the entries present now, so the list must be filled before this
    // call. With a column of 300, a frame of 1 and a bar of 16 the minimum is 300 + 2 + 16 + 12 =
    // 330.
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() + bar + ENTRY_SLACK);
}

// Enter on a list's entry opens it, as a double-click does; the key goes
// no further, where it would press the dialog's Close.
class EnterOpens : public QObject {
public:
    // The list is the filter's parent and deletes it, so the constructor of the browser can create
    // one without keeping a pointer, and list_ does not outlive its target.
    EnterOpens(QListWidget* list, std::function<void(const QString&)> open)
        : QObject(list), list_(list), open_(std::move(open)) {
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != list_ || event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Key_Return is the main key and Key_Enter the one on the keypad. Other keys return false
        // and reach the list as usual, which keeps arrow navigation working.
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        QListWidgetItem* item = list_->currentItem();
        // With no current entry there is nothing to open, and the key press goes on to its normal
        // handling.
        if (item == nullptr) return false;
        open_(item->text());
        return true;
    }

private:
    QListWidget* list_;
    std::function<void(const QString&)> open_;
};

}  // namespace

ResultsBrowser::ResultsBrowser(BrowserInputs inputs, std::function<void(const BrowserRequest&)> on_request,
                               QWidget* parent)
    : QDialog(parent), inputs_(std::move(inputs)), on_request_(std::move(on_request)) {
    setObjectName(QStringLiteral("DialogBody"));
    setWindowTitle(QString::fromUtf8(BROWSER_TITLE));
    resize(720, 520);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(12, 12, 12, 12);
    lay->setSpacing(8);
    auto* row = new QHBoxLayout();
    input_list_ = list_in_group(QStringLiteral("Graphics of Input Data"), row, this);
    computed_list_ = list_in_group(QStringLiteral("Graphics of Computational Results"), row, this);
    lay->addLayout(row, 1);

    // Holds plain pointers into inputs_, so it is built after inputs_ has taken over the data.
    const BrowserFacts f = facts();
    for (const std::string& e : input_entries(f)) input_list_->addItem(qtext(e));
    // Kept as a member because pick_computed searches it by title; the list widget itself carries
    // only the text.
    computed_ = computed_entries(f);
    for (const ComputedEntry& e : computed_) computed_list_->addItem(qtext(e.title));
    show_entries_whole(input_list_);
    show_entries_whole(computed_list_);

    hint_ = new QLabel(qtext(hint_text(f)), this);
    hint_->setObjectName(QStringLiteral("Caption"));
    hint_->setWordWrap(false);
    lay->addWidget(hint_);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(box->button(QDialogButtonBox::Close), &QPushButton::clicked, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::accept);
    lay->addWidget(box);

    connect(input_list_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { pick_input(item->text()); });
    connect(computed_list_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { pick_computed(item->text()); });
    new EnterOpens(input_list_, [this](const QString& text) { pick_input(text); });
    new EnterOpens(computed_list_, [this](const QString& text) { pick_computed(text); });
}

// A fresh view on each call, owning nothing. The special map is passed by address and is therefore
// not null here; no special results means an empty map.
BrowserFacts ResultsBrowser::facts() const {
    return {inputs_.project, inputs_.results.get(), inputs_.model != nullptr, &inputs_.special};
}

void ResultsBrowser::request(BrowserRequest r) {
    // Without a callback, requests are dropped silently.
    if (on_request_) on_request_(r);
}

// Text that matches none of the constants does nothing. An entry added to input_entries needs a
// branch here as well, or picking it has no effect.
void ResultsBrowser::pick_input(const QString& text) {
    const core::Project& proj = *inputs_.project;
    const auto is = [&text](const char* item) { return text == QString::fromUtf8(item); };
    using Kind = BrowserRequest::Kind;
    if (is(ITEM_SOIL_PROPERTIES)) {
        common::run_modal(new soil_charts::SoilChartsDialog(proj, this));
    } else if (is(ITEM_INTERACTION_LRFD) || is(ITEM_INTERACTION_LC)) {
        // For load cases the source shares ownership of the results, so they stay alive while it
        // is in use. For LRFD the mode keeps its default and the records are copied from the
        // stored list; if that is missing or not a list, source.lrfd stays as constructed.
        interaction_demand::DemandSource source;
        if (is(ITEM_INTERACTION_LC)) {
            source.mode = interaction_demand::DemandMode::load_cases;
            source.load_cases = inputs_.results;
        } else if (const core::Value* lrfd = inputs_.special.get("lrfd"); lrfd != nullptr && lrfd->is_list()) {
            source.lrfd = lrfd->as_list();
        }
        common::run_modal(new interaction_demand::DemandInteractionDialog(proj, std::move(source), this,
                                                                          {inputs_.still_current, {}}));
    } else if (is(ITEM_MPHI) || is(ITEM_EI_M)) {
        // One branch serves both curves; the second comparison picks the key.
        request({Kind::section_curves, is(ITEM_MPHI) ? "mphi" : "ei_m", {}, false});
    } else if (is(ITEM_INTERACTION) || is(ITEM_INTERACTION_FACTORED)) {
        request({Kind::axial_thrust, {}, {}, is(ITEM_INTERACTION_FACTORED)});
    } else if (is(ITEM_DIST_LOADS)) {
        request({Kind::input_profile, "dist", {}, false});
    } else if (is(ITEM_MODIFIERS)) {
        request({Kind::input_profile, "mod", {}, false});
    } else if (is(ITEM_SOIL_MOVEMENT)) {
        request({Kind::input_profile, "move", {}, false});
    } else if (is(ITEM_USER_PY)) {
        request({Kind::input_profile, "userpy", {}, false});
    } else if (is(ITEM_GEOMETRY)) {
        // The request goes out before the browser closes. Geometry is the one input entry that
        // closes it; the others leave it open for another pick.
        request({Kind::geometry, {}, {}, false});
        accept();
    } else if (is(ITEM_PY_CURVES)) {
        if (inputs_.model == nullptr) {
            common::information(this, QStringLiteral("p-y Curves"),
                                QStringLiteral("Run the analysis first to generate p-y curves."));
            return;
        }
        request({Kind::py_curves, {}, {}, false});
    }
}

void ResultsBrowser::pick_computed(const QString& text) {
    if (!facts().has_results()) return;
    // The title is converted with the same qtext call that filled the list, so the texts compare
    // equal. The first match wins, hence titles have to be unique within computed_.
    const auto found = std::find_if(computed_.begin(), computed_.end(),
                                    [&text](const ComputedEntry& e) { return qtext(e.title) == text; });
    if (found == computed_.end()) return;
    const ComputedEntry entry = *found;
    const std::string& key = entry.key;
    using Kind = BrowserRequest::Kind;
    if (key == "MOVECMP") {
        request({Kind::input_profile, "movecmp", {}, false});
    } else if (key == "SUMMARY" || key.rfind("SUMMARY:", 0) == 0) {
        std::optional<std::string> single;
        // Keeps what follows the colon: "SUMMARY:topy_v" gives "topy_v". For plain "SUMMARY" the
        // optional stays empty, which stands for the whole set of charts.
        if (key != "SUMMARY") single = key.substr(key.find(':') + 1);
        common::run_modal(new summary_charts::SummaryChartsDialog(*inputs_.project, inputs_.results, single, this));
    } else if (key.rfind("KHUSUS:K:", 0) == 0) {
        // Must be tested before the shorter "KHUSUS:", which these keys match too. The prefix has
        // 9 characters, so "KHUSUS:K:k22_y" gives "k22_y".
        request({Kind::stiffness_curve, key.substr(9), {}, false});
    } else if (key.rfind("KHUSUS:", 0) == 0) {
        // Here the prefix has 7 characters: "KHUSUS:lrfd_moment" gives "lrfd_moment".
        request({Kind::special_result, key.substr(7), {}, false});
    } else {
        // Reached by the depth charts, whose key is empty; the result kinds say what to plot. Like
        // the geometry, this closes the browser after the request.
        request({Kind::result_plot, {}, entry.kinds, false});
        accept();
    }
}

}  // namespace kelvara::ui::dialogs::results_browser
