// The section editor's picture: by default the to-scale drawing, placed in
// the "Section Preview" box and drawn again after every edit; a section
// without a dimension and a value the drawing cannot use both say so in the
// box instead of drawing.
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGroupBox>
#include <gtest/gtest.h>

#include "section_editor_test_support.h"

namespace kelvara::ui::dialogs::section_editor {
namespace {

using core::Value;
using namespace test_support;
namespace shown_drawing = kelvara::drawing::canvas::section_drawing;

DrawingPreview& drawing_of(SectionEditorDialog& d) {
    auto* preview = dynamic_cast<DrawingPreview*>(&d.preview());
    EXPECT_NE(preview, nullptr);
    return *preview;
}

// The one text the box shows instead of a drawing; empty when it holds
// anything else.
QString message_shown(DrawingPreview& p) {
    const QList<QGraphicsItem*> items = p.view().picture().items();
    if (items.size() != 1) return {};
    const auto* text = dynamic_cast<const QGraphicsSimpleTextItem*>(items.front());
    return text ? text->text() : QString();
}

QString section_editor_preview_qtext(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

TEST(SectionEditorPreview, TheDrawingIsTheDefaultAndFollowsEveryEdit) {
    auto d = dialog_for("round_concrete", {{"diameter", 600.0}, {"num_bars", 8}});
    DrawingPreview& p = drawing_of(*d);
    auto* box = qobject_cast<QGroupBox*>(p.widget()->parentWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "Section Preview");
    EXPECT_EQ(p.widget(), &p.view());

    ASSERT_TRUE(p.outcome().drawn) << p.outcome().message.toStdString();
    // The outline, the spiral and eight bars at least, and the picture as
    // wide as the section (with the axis a little beyond it).
    EXPECT_GE(p.view().picture().items().size(), 10);
    const double narrow = p.view().picture().sceneRect().width();
    EXPECT_GT(narrow, 600.0);
    EXPECT_LT(narrow, 660.0);

    finish_typing(d->field("diameter"), QStringLiteral("1200"));
    ASSERT_TRUE(p.outcome().drawn) << p.outcome().message.toStdString();
    EXPECT_NEAR(p.view().picture().sceneRect().width() - narrow, 600.0, 1e-6);
}

TEST(SectionEditorPreview, NothingToDrawAndValuesItCannotUseAreSaid) {
    auto d = dialog_for("round_concrete", {{"diameter", 600.0}, {"num_bars", 8}});
    DrawingPreview& p = drawing_of(*d);

    // A dimension the picture cannot hold: the drawing's own message.
    finish_typing(d->field("diameter"), QStringLiteral("1e300"));
    EXPECT_FALSE(p.outcome().drawn);
    EXPECT_EQ(p.outcome().message, section_editor_preview_qtext(shown_drawing::DIMENSIONS_MESSAGE));
    EXPECT_EQ(message_shown(p), section_editor_preview_qtext(shown_drawing::DIMENSIONS_MESSAGE));

    // No dimension at all: the editor's note, not a fault.
    finish_typing(d->field("diameter"), QStringLiteral("0"));
    EXPECT_FALSE(p.outcome().drawn);
    EXPECT_EQ(message_shown(p), section_editor_preview_qtext(shown_drawing::EMPTY_PREVIEW_MESSAGE));

    finish_typing(d->field("diameter"), QStringLiteral("600"));
    EXPECT_TRUE(p.outcome().drawn) << p.outcome().message.toStdString();

    // A stored value the drawing cannot read, as an older file may hold.
    auto e = dialog_for("round_concrete", {{"diameter", 600.0}, {"num_bars", 8}, {"offset_enabled", true},
                                           {"offset", Value("a little")}});
    DrawingPreview& q = drawing_of(*e);
    EXPECT_FALSE(q.outcome().drawn);
    EXPECT_EQ(message_shown(q), section_editor_preview_qtext(shown_drawing::OFFSET_MESSAGE));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::section_editor
