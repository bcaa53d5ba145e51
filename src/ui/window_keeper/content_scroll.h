// The scroll area a window's content goes in when the window is made, so
// that fitting the window to a small screen later moves no control: every
// move of a control into another parent has Qt restyle it and all it
// holds, which for a panel of many rows is most of a frame's time, or
// several. Until the window has to be smaller than its content, the area is
// as large as its content and never smaller: the window sizes and grows as
// if the content were laid out in it directly.
#pragma once

#include <QScrollArea>

class QEvent;
class QObject;
class QResizeEvent;

namespace kelvara::ui::window_keeper {

class ContentScroll final : public QScrollArea {
    Q_OBJECT

public:
    // content becomes the area's widget; it must hold no controls yet, so
    // that none is restyled on the way in.
    explicit ContentScroll(QWidget* content, QWidget* parent = nullptr);

    // From now on the area may be smaller than its content, which scrolls.
    void let_shrink();
    bool shrinks() const { return shrinks_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // A content whose height follows its width (wrapped text) is as tall
    // as that width needs, as it would be laid out in the window itself.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* ev) override;
    // Until it may shrink, the content is laid out over the whole area as a
    // layout would: squeezed to the area rather than scrolled, also where
    // its height follows its width.
    void resizeEvent(QResizeEvent* ev) override;

private:
    bool shrinks_ = false;
};

}  // namespace kelvara::ui::window_keeper
