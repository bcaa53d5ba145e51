// The loading guide: the illustration canvas with its sizing and its one
// read per change of drawing, the cards of the four load families, and the
// strip that hides and shows them and follows the head-condition type.
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <gtest/gtest.h>

#include "ui/previews/illustration_canvas.h"
#include "ui/previews/loading_guide.h"

namespace kelvara::ui::previews {
namespace {

// Works upwards from the geometry of one drawing to the canvas that shows it, and then to the
// guide with its cards. The tests call the widgets directly and read their state back through
// accessors such as cards(), canvas() and artwork(). Drawing names link the parts: the guide picks
// a name for a card, the card's canvas loads the file of that name, and the second test proves
// that the files behind these names exist and have the size the canvas hints at.
TEST(PreviewsIllustration, TheDrawingIsScaledToFitAndCentred) {
    struct Case {
        QSize drawing, canvas;
        QRectF rect;
    };
    // The smaller of the two side ratios sets the scale, and the size is cut to whole pixels
    // before centring: 300 x 200 in 100 x 100 gives 100 x 66 (from 66.67), which leaves 34 px and
    // puts the top at 17. The offset itself keeps its half pixel, as in (181 - 100) / 2 = 40.5.
    const Case cases[] = {
        {{200, 100}, {300, 300}, {0, 75, 300, 150}},
        {{100, 100}, {181, 100}, {40.5, 0, 100, 100}},
        {{300, 200}, {100, 100}, {0, 17, 100, 66}},
        {{180, 156}, {180, 156}, {0, 0, 180, 156}},
    };
    for (const Case& c : cases) EXPECT_EQ(artwork_rect(c.drawing, c.canvas), c.rect) << c.canvas.width();
}

TEST(PreviewsIllustration, EveryDrawingTheGuideAsksForIsThereWithASizeOfItsOwn) {
    // An absolute path keeps the drawings from depending on the folder the program was started in.
    EXPECT_TRUE(QDir::isAbsolutePath(loading_artwork_dir()));
    for (const char* name : {"pile-head-1", "pile-head-2", "pile-head-3", "pile-head-4", "pile-head-5", "distributed",
                             "soil-movement", "concentrated"}) {
        QSvgRenderer svg(loading_artwork_dir() + QStringLiteral("/") + QString::fromLatin1(name) + QStringLiteral(".svg"));
        EXPECT_TRUE(svg.isValid()) << name;
        // The canvas hints at the same 180 x 156, so a drawing shown at its hint is not scaled.
        EXPECT_EQ(svg.defaultSize(), QSize(180, 156)) << name;
    }
}

TEST(PreviewsIllustration, ADrawingIsReadOncePerChangeOfName) {
    IllustrationCanvas canvas(QStringLiteral("distributed"));
    EXPECT_EQ(canvas.sizeHint(), QSize(180, 156));
    EXPECT_EQ(canvas.minimumSizeHint(), QSize(96, 88));
    EXPECT_EQ(canvas.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(canvas.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    EXPECT_TRUE(canvas.renderer().isValid());
    // QSvgRenderer emits repaintNeeded when it loads, which lets the spy count reads. It is
    // attached after the constructor has read the first drawing, so the count starts at 0. It
    // watches this one renderer object, so the later checks hold only while the canvas keeps using
    // it.
    QSignalSpy loads(&canvas.renderer(), &QSvgRenderer::repaintNeeded);
    canvas.set_artwork(QStringLiteral("distributed"));
    EXPECT_EQ(loads.count(), 0) << "the name shown reads nothing";
    canvas.set_artwork(QStringLiteral("no-such-drawing"));
    EXPECT_FALSE(canvas.renderer().isValid()) << "blank, not the previous drawing";
    EXPECT_EQ(canvas.artwork(), QStringLiteral("no-such-drawing"));
    canvas.resize(200, 150);
    EXPECT_EQ(canvas.grab().size(), QSize(200, 150)) << "paints nothing and raises nothing";
    // The count is taken here and not assumed, since it does not matter what the failed load above
    // emitted.
    const int before = loads.count();
    canvas.set_artwork(QStringLiteral("no-such-drawing"));
    EXPECT_EQ(loads.count(), before) << "a failed name is not retried";
    canvas.set_artwork(QStringLiteral("concentrated"));
    EXPECT_TRUE(canvas.renderer().isValid());
}

TEST(PreviewsLoadingGuide, FourCardsUnderAHeaderWithAToggle) {
    LoadingGuide guide;
    EXPECT_EQ(guide.maximumHeight(), 292);
    ASSERT_EQ(guide.cards().size(), 4U);
    const char* titles[] = {"Pile Head", "Distributed", "Soil Movement", "Concentrated"};
    const char* captions[] = {"At the pile head", "Load along an interval", "Ground moves past the pile",
                              "Load at a specified depth"};
    const char* artworks[] = {"pile-head-1", "distributed", "soil-movement", "concentrated"};
    for (std::size_t i = 0; i < 4; ++i) {
        const LoadingCard* card = guide.cards()[i];
        // The style sheet checked below selects by this object name, so a renamed card would lose
        // its background.
        EXPECT_EQ(card->objectName(), QStringLiteral("LoadingIllustration"));
        EXPECT_EQ(card->canvas()->artwork(), QString::fromLatin1(artworks[i]));
        EXPECT_EQ(card->accessibleName(), QString::fromUtf8(titles[i]) + QStringLiteral(": ") + QString::fromUtf8(captions[i]));
        const QList<QLabel*> labels = card->findChildren<QLabel*>();
        // The labels are told apart only by their order as children of the card: title first,
        // caption second.
        ASSERT_EQ(labels.size(), 2);
        EXPECT_EQ(labels[0]->text(), QString::fromUtf8(titles[i]));
        EXPECT_TRUE(labels[0]->font().bold());
        EXPECT_EQ(labels[1]->text(), QString::fromUtf8(captions[i]));
        EXPECT_TRUE(labels[1]->wordWrap());
        EXPECT_EQ(labels[1]->alignment(), Qt::AlignCenter);
        EXPECT_EQ(card->toolTip(), QString::fromUtf8("Concept illustration \u2014 not a model preview. The table and "
                                                     "profile plot show your input."));
    }
    EXPECT_TRUE(guide.cards()[2]->styleSheet().startsWith("QFrame#LoadingIllustration {background: #F7FAFB;"));
    const QLabel* caption = guide.findChild<QLabel*>(QStringLiteral("Caption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("Loading at a glance"));
    EXPECT_EQ(guide.toggle()->text(), QStringLiteral("Hide illustrations"));
    EXPECT_TRUE(guide.toggle()->isCheckable());
    EXPECT_FALSE(guide.toggle()->isChecked());
    EXPECT_EQ(guide.toggle()->toolTip(), QStringLiteral("Give the table more room; show the illustrations again at any time."));
}

TEST(PreviewsLoadingGuide, HidingShrinksTheStripToItsHeader) {
    LoadingGuide guide;
    guide.show();
    // Checked means hidden, while the button's text names the next action and not the present
    // state.
    guide.toggle()->setChecked(true);
    EXPECT_TRUE(guide.cards_widget()->isHidden());
    EXPECT_EQ(guide.toggle()->text(), QStringLiteral("Show illustrations"));
    // The limit has to fall with the cards, or a layout around the guide could go on giving the
    // bare header up to 292 px.
    EXPECT_EQ(guide.maximumHeight(), guide.toggle()->sizeHint().height());
    guide.set_head_type(4);  // while hidden
    guide.toggle()->click();
    EXPECT_FALSE(guide.cards_widget()->isHidden());
    EXPECT_EQ(guide.toggle()->text(), QStringLiteral("Hide illustrations"));
    EXPECT_EQ(guide.maximumHeight(), 292);
    // The type set while the cards were hidden must not be lost; a guide that ignored it would
    // still show pile-head-1.
    EXPECT_EQ(guide.cards()[0]->canvas()->artwork(), QStringLiteral("pile-head-4"));
}

TEST(PreviewsLoadingGuide, ThePileHeadCardFollowsTheHeadConditionType) {
    LoadingGuide guide;
    struct Case {
        std::int64_t type;
        const char* artwork;
    };
    // Types 1 to 5 have a drawing each and others fall back to the first. The order matters: 0
    // comes after 5 and 6 after 3, so the fallback is seen as a change and cannot be a leftover of
    // the case before.
    for (const Case& c : {Case{5, "pile-head-5"}, Case{0, "pile-head-1"}, Case{3, "pile-head-3"}, Case{6, "pile-head-1"},
                          Case{-2, "pile-head-1"}, Case{2, "pile-head-2"}}) {
        guide.set_head_type(c.type);
        EXPECT_EQ(guide.cards()[0]->canvas()->artwork(), QString::fromLatin1(c.artwork)) << c.type;
        EXPECT_TRUE(guide.cards()[0]->canvas()->renderer().isValid()) << c.type;
        EXPECT_EQ(guide.cards()[1]->canvas()->artwork(), QStringLiteral("distributed"));
        EXPECT_EQ(guide.cards()[3]->canvas()->artwork(), QStringLiteral("concentrated"));
    }
}

TEST(PreviewsLoadingGuide, ACardAloneHasNoSizeLimitsAndAFamilyOutOfRangeIsRefused) {
    LoadingCard card(1);
    EXPECT_EQ(card.canvas()->artwork(), QStringLiteral("distributed"));
    // QWIDGETSIZE_MAX is Qt's value for no maximum: the 292 px limit belongs to the guide and not
    // to its cards.
    EXPECT_EQ(card.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_EQ(card.minimumSize(), QSize(0, 0));
    // The families are 0 to 3, so 4 and -1 are the nearest values outside the range on either
    // side.
    EXPECT_THROW(LoadingCard(4), std::out_of_range);
    EXPECT_THROW(LoadingCard(-1), std::out_of_range);
}

}  // namespace
}  // namespace kelvara::ui::previews
