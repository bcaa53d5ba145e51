/*
 * Builds a strip of four illustrated cards under a header row whose button hides or shows them.
 * Each card takes its title, caption and first picture from one row of the family table. After
 * construction only two things change: the button's toggled signal drives the visibility and
 * height of the strip, and set_head_type swaps the picture of the first card.
 */
#include "ui/previews/loading_guide.h"

#include <stdexcept>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "drawing/common/qt_text.h"
#include "ui/previews/head_condition.h"
#include "ui/previews/illustration_canvas.h"

namespace kelvara::ui::previews {

namespace {

using drawing::common::qtext;

const LoadFamily& family_at(int family) {
    // Negative values are rejected while the index is still signed, before the cast could turn
    // them into huge positions.
    if (family < 0 || family >= static_cast<int>(LOAD_FAMILIES.size())) throw std::out_of_range("no such load family");
    return LOAD_FAMILIES[static_cast<std::size_t>(family)];
}

}  // namespace

// The order is relied on elsewhere: the card constructor treats family 0 as the pile head, and
// set_head_type changes the first card. The keys also serve as artwork file names, so renaming one
// means renaming its SVG files.
const std::array<LoadFamily, 4> LOAD_FAMILIES = {{
    {"pile-head", "Pile Head", "At the pile head"},
    {"distributed", "Distributed", "Load along an interval"},
    {"soil-movement", "Soil Movement", "Ground moves past the pile"},
    {"concentrated", "Concentrated", "Load at a specified depth"},
}};

LoadingCard::LoadingCard(int family, QWidget* parent) : QFrame(parent) {
    const LoadFamily& f = family_at(family);
    setObjectName(QStringLiteral("LoadingIllustration"));
    // The border rule names the object because QLabel is itself a QFrame: a plain QFrame selector
    // would frame the title and the caption as well.
    setStyleSheet(QStringLiteral(
        "QFrame#LoadingIllustration {background: #F7FAFB; border: 1px solid #DCE5EA; border-radius: 5px;}"
        "QLabel {background: transparent; border: none; color: #3F5666;}"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(8, 7, 8, 8);
    lay->setSpacing(3);
    auto* title = new QLabel(qtext(f.title), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    lay->addWidget(title);
    // The pile-head card starts with the drawing of the first head type.
    canvas_ = new IllustrationCanvas(family == 0 ? qtext(f.key) + QStringLiteral("-1") : qtext(f.key), this);
    // Only the canvas has a stretch factor, so spare height goes to the picture rather than to the
    // two labels.
    lay->addWidget(canvas_, 1);
    auto* caption = new QLabel(qtext(f.caption), this);
    caption->setWordWrap(true);
    caption->setAlignment(Qt::AlignCenter);
    lay->addWidget(caption);
    setAccessibleName(qtext(f.title) + QStringLiteral(": ") + qtext(f.caption));
    setToolTip(QString::fromUtf8(
        "Concept illustration \u2014 not a model preview. The table and profile plot show your input."));
}

LoadingGuide::LoadingGuide(QWidget* parent) : QWidget(parent) {
    setMaximumHeight(GUIDE_MAX_HEIGHT);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(6);
    auto* header = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Loading at a glance"), this);
    caption->setObjectName(QStringLiteral("Caption"));
    header->addWidget(caption);
    header->addStretch();
    toggle_ = new QPushButton(QStringLiteral("Hide illustrations"), this);
    toggle_->setCheckable(true);
    toggle_->setToolTip(QStringLiteral("Give the table more room; show the illustrations again at any time."));
    // The button's checked state means hidden, and show_cards takes that flag as it is: true hides
    // the cards.
    connect(toggle_, &QPushButton::toggled, this, [this](bool hidden) { show_cards(hidden); });
    header->addWidget(toggle_);
    lay->addLayout(header);
    // The cards share this one parent so that a single setVisible call hides or shows them
    // together.
    cards_widget_ = new QWidget(this);
    auto* row = new QHBoxLayout(cards_widget_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(7);
    // Cards are appended in family order, which is what lets cards_.front() stand for the pile
    // head; the equal stretch factors share out the width.
    for (int family = 0; family < static_cast<int>(LOAD_FAMILIES.size()); ++family) {
        auto* card = new LoadingCard(family, cards_widget_);
        cards_.push_back(card);
        row->addWidget(card, 1);
    }
    lay->addWidget(cards_widget_, 1);
}

void LoadingGuide::show_cards(bool hidden) {
    cards_widget_->setVisible(!hidden);
    toggle_->setText(hidden ? QStringLiteral("Show illustrations") : QStringLiteral("Hide illustrations"));
    // Hidden, the strip shrinks to its header row and the splitter gives
    // the room to the table.
    setMaximumHeight(hidden ? toggle_->sizeHint().height() : GUIDE_MAX_HEIGHT);
    // Asks the layout around the strip to take its changed size limits and visibility into
    // account.
    updateGeometry();
}

// Type 4 selects "pile-head-4", while 7 falls back to "pile-head-1", the picture the card starts
// with. The canvas ignores a name it already has, so repeated calls with the same type do not read
// the file again.
void LoadingGuide::set_head_type(std::int64_t load_type) {
    cards_.front()->canvas()->set_artwork(QStringLiteral("pile-head-%1").arg(head_type_or_default(load_type)));
}

}  // namespace kelvara::ui::previews
