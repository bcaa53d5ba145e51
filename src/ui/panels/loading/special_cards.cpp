// The Special tab of the Loading step: one card per special analysis, its
// tick the switch that includes the analysis in the next Run Analysis, its
// "Settings…" button the settings dialog, its status line the settings in
// one line; and the analysis mode's gates on the cards and the family tabs.
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "config/constants.h"
#include "core/special/analysis_basis.h"
#include "ui/common/icons.h"
#include "ui/document/project_document.h"
#include "ui/panels/base/panel_host.h"
#include "ui/panels/loading/loading_panel.h"

namespace kelvara::ui::panels::loading {

namespace settings = dialogs::special_settings;

namespace {

// The answer depends on the project's current analysis mode, so it has to be asked again after the
// mode or the project changes.
bool allowed(const core::Project& p, const char* feature) {
    return config::feature_enabled(p.options.mode, feature);
}

}  // namespace

// Gathers once what all the status lines read. Both bases are planned in one try block: if the
// second throws, the first is reset as well, so the lines never mix a planned basis with a default
// one.
StatusInput LoadingPanel::status_input() const {
    const core::Project& p = document().project();
    StatusInput in{p.special, p.options.units, p.is_blank_project};
    try {
        in.stiffness_basis = core::special::planned_stiffness_basis(p);
        in.pushover_basis = core::special::planned_pushover_basis(p);
    } catch (...) {
        // Length settings the sweep cannot read: the variable-length card
        // and the model check tell of them; these lines keep the project's
        // own pile.
        in.stiffness_basis = {};
        in.pushover_basis = {};
    }
    return in;
}

QWidget* LoadingPanel::build_special_tab() {
    auto* page = new QWidget;
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->setSpacing(8);
    auto* intro = new QLabel(QStringLiteral("Tick the analyses to include, then fill in their settings. They all run "
                                            "together with Run Analysis (F9) \u2014 there is no separate run here."),
                             page);
    intro->setObjectName(QStringLiteral("Caption"));
    intro->setWordWrap(true);
    lay->addWidget(intro);
    // Cards are found by their position in this list, so it has to be empty before the first
    // add_card; leftovers from an earlier build would hold pointers to the old page's widgets.
    cards_.clear();
    using S = core::SpecialAnalyses;
    using O = core::ProgramOptions;
    // Each card pairs a field of SpecialAnalyses with its twin in ProgramOptions; toggle_card
    // writes both, so a wrong pair would switch two different analyses. The widget pointers are
    // not named here and stay null until add_card fills them.
    add_card(lay,
             {.flag = &S::var_len_enabled, .option = &O::consider_var_length, .feature = "varlen",
              .status_fn = varlen_status, .open = settings::open_variable_length_dialog},
             QStringLiteral("Variable Pile Length"), QStringLiteral("Sweep pile length and evaluate top deflection."),
             QStringLiteral("ruler-dimension-line"), QStringLiteral("#1366B0"));
    add_card(lay,
             {.flag = &S::pushover_enabled, .option = &O::compute_pushover, .feature = "pushover",
              .status_fn = pushover_status, .open = settings::open_pushover_dialog},
             QStringLiteral("Pushover"), QStringLiteral("Generate the nonlinear lateral load\u2013deflection response."),
             QStringLiteral("chart-spline"), QStringLiteral("#C25B33"));
    add_card(lay,
             {.flag = &S::buckling_enabled, .option = &O::compute_buckling, .feature = "buckling",
              .status_fn = buckling_status, .open = settings::open_buckling_dialog},
             QStringLiteral("Pile Buckling"), QStringLiteral("Sweep axial thrust and evaluate P\u2013\u0394 response."),
             QStringLiteral("move-vertical"), QStringLiteral("#7A5AA8"));
    // The only card with a description_fn: the text given here is replaced by refresh_card_status
    // with one that follows the settings.
    add_card(lay,
             {.flag = &S::stiffness_enabled, .option = &O::compute_stiffness_matrix, .feature = "kmatrix",
              .status_fn = stiffness_status, .description_fn = stiffness_description,
              .open = settings::open_stiffness_dialog},
             QStringLiteral("Pile-Head Stiffness"), QStringLiteral("Compute K22, K32, K23, and K33 from load case 1."),
             QStringLiteral("grid-2x2"), QStringLiteral("#0E8A9A"));
    add_card(lay,
             {.flag = &S::shear_demand_enabled, .option = &O::compute_shear_demand, .feature = "sheardemand",
              .status_fn = shear_demand_status, .open = settings::open_shear_demand_dialog},
             QStringLiteral("Shear Demand Along Pile"),
             QStringLiteral("Shear and moment at each trial slip depth for slope stability."),
             QStringLiteral("chart-spline"), QStringLiteral("#2E7D52"));
    lay->addStretch(1);
    // Needs the complete list, as it goes through cards_ and writes to labels that add_card has
    // made.
    refresh_card_status();
    return page;
}

// Takes the card by value, completes it with the widgets it creates, and stores that copy in
// cards_. The layout must already belong to a page, because the frame is parented to the layout's
// parent widget.
void LoadingPanel::add_card(QVBoxLayout* lay, SpecialCard card, const QString& title, const QString& description,
                            const QString& icon, const QString& tint) {
    QWidget* page = lay->parentWidget();
    card.frame = new QFrame(page);
    card.frame->setFrameShape(QFrame::StyledPanel);
    card.frame->setObjectName(QStringLiteral("KartuKhusus"));
    card.frame->setMinimumHeight(64);
    auto* row = new QHBoxLayout(card.frame);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(11);

    card.box = new QCheckBox(card.frame);
    card.box->setToolTip(QStringLiteral("Include this analysis in the next Run Analysis (F9)"));
    // Set before toggled is connected, so showing the project's stored choice does not count as a
    // click by the user.
    card.box->setChecked(document().project().special.*card.flag);
    row->addWidget(card.box, 0, Qt::AlignTop);

    auto* glyph = new QLabel(card.frame);
    glyph->setPixmap(common::load_icon(icon, tint, 22).pixmap(22, 22));
    glyph->setFixedWidth(26);
    glyph->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    row->addWidget(glyph, 0, Qt::AlignTop);

    auto* text = new QWidget(card.frame);
    auto* col = new QVBoxLayout(text);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(1);
    auto* heading = new QLabel(title, text);
    // The box carries no text of its own; it is read out as the card's title.
    card.box->setAccessibleName(QString(title).remove(u'&'));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* detail = new QLabel(description, text);
    detail->setObjectName(QStringLiteral("Caption"));
    detail->setWordWrap(true);
    card.detail = detail;
    card.status = new QLabel(text);
    card.status->setObjectName(QStringLiteral("StatusKhusus"));
    card.status->setWordWrap(true);
    col->addWidget(heading);
    col->addWidget(detail);
    col->addWidget(card.status);
    row->addWidget(text, 1);

    card.button = new QPushButton(QStringLiteral("Settings\u2026"), card.frame);
    card.button->setMinimumWidth(132);
    card.button->setAccessibleName(QString(title).remove(u'&') + QStringLiteral(" Settings"));
    row->addWidget(card.button, 0, Qt::AlignVCenter);
    lay->addWidget(card.frame);

    // The position this card takes with push_back below, for example 2 for the third card. The
    // handlers keep the position and not a reference, because the vector may move its elements
    // when it grows and a reference to the local card would dangle once this method returns.
    const std::size_t at = cards_.size();
    QObject::connect(card.button, &QPushButton::clicked, context_.get(), [this, at] { open_settings(cards_[at]); });
    QObject::connect(card.box, &QCheckBox::toggled, context_.get(), [this, at](bool on) { toggle_card(cards_[at], on); });
    // Looks at the tick alone; the analysis mode is added by apply_mode_gates at the end of
    // build().
    card.button->setEnabled(card.box->isChecked());
    cards_.push_back(card);
}

// Writes the tick to the project. A box that only catches up with what the project already holds
// ends at the first test, so it leaves no undo step. Both switches change in one edit, so a single
// undo takes them back together.
void LoadingPanel::toggle_card(const SpecialCard& card, bool on) {
    if (document().project().special.*card.flag == on) return;
    edit([&card, on](core::Project& p) {
        p.special.*card.flag = on;
        p.options.*card.option = on;
    });
    // Asks the document again after the edit; a ticked card still has no usable button if the mode
    // excludes its feature.
    card.button->setEnabled(on && allowed(document().project(), card.feature));
    refresh_card_status();
}

// The dialog works from a const project and hands back a result, so nothing changes before it
// closes. Cancelling, or accepting without a change, makes no edit. Otherwise the whole
// special-analyses record is replaced, not just this card's part.
void LoadingPanel::open_settings(const SpecialCard& card) {
    const settings::SettingsOutcome outcome = card.open(document().project(), host().dialog_parent());
    if (outcome.accepted && outcome.changed) {
        const core::SpecialAnalyses chosen = outcome.settings;
        edit([&chosen](core::Project& p) { p.special = chosen; });
    }
    // Rewrites all cards and not just this one, since the record just stored holds the settings of
    // every analysis.
    refresh_card_status();
}

void LoadingPanel::refresh_card_status() {
    const StatusInput in = status_input();
    // All cards are given the same input, and each status text has its own try block, so one
    // failing status function does not stop the loop.
    for (const SpecialCard& card : cards_) {
        QString text;
        try {
            text = card.status_fn(in);
        } catch (...) {
            // A setting of an unexpected form leaves this line empty; the
            // other cards still show theirs.
            text.clear();
        }
        card.status->setText(text);
        // Cards without a description_fn keep the line they were built with.
        if (card.description_fn != nullptr) card.detail->setText(card.description_fn(in));
    }
}

// Enables or disables widgets by analysis mode without touching the project: a ticked analysis
// that the mode excludes keeps its tick and is only greyed out. The Pile Head and Special tabs are
// not gated as tabs.
void LoadingPanel::apply_mode_gates() {
    const core::Project& p = document().project();
    // In the order of family_pages_: entry i gates page i, so the two must be changed together.
    static constexpr std::array<const char*, 3> TAB_FEATURES = {"dist_load", "soil_move", "conc_load"};
    if (tabs_ != nullptr) {
        for (std::size_t i = 0; i < family_pages_.size(); ++i) {
            QWidget* page = family_pages_[i];
            // Neither the tabs nor the pages exist before build(), so both are tested and an early
            // call does nothing.
            if (page == nullptr) continue;
            const bool on = allowed(p, TAB_FEATURES[i]);
            page->setEnabled(on);
            const int at = tabs_->indexOf(page);
            if (at >= 0) tabs_->setTabEnabled(at, on);
        }
    }
    for (const SpecialCard& card : cards_) {
        const bool on = allowed(p, card.feature);
        // Disabling the frame disables the tick box and button inside it as well. The button has a
        // second condition: with the mode allowing the feature but the box unticked, the card is
        // usable and its settings stay closed.
        card.frame->setEnabled(on);
        card.button->setEnabled(on && card.box->isChecked());
    }
}

}  // namespace kelvara::ui::panels::loading
