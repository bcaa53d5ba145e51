// The loading guide of the Loading step: one card per load family (pile
// head, distributed, soil movement, concentrated), each a concept drawing
// between a bold title and a one-line caption, in a strip that can be
// hidden to give the table more room. It reads nothing of the project; its
// only input is the head-condition type of the load case on show, which
// picks one of five pile-head drawings. Single cards of the other families
// stand beside the profile plots; their owner sizes them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <QFrame>
#include <QWidget>

class QPushButton;

namespace kelvara::ui::previews {

class IllustrationCanvas;

struct LoadFamily {
    std::string_view key;  // the artwork's name (pile-head-<type> for the head)
    std::string_view title;
    std::string_view caption;
};
// Families 0 to 3: pile head, distributed, soil movement, concentrated.
extern const std::array<LoadFamily, 4> LOAD_FAMILIES;

// The strip's height while its cards are shown.
inline constexpr int GUIDE_MAX_HEIGHT = 292;

class LoadingCard : public QFrame {
public:
    // family: 0 to 3; any other index is a caller's error (std::out_of_range).
    explicit LoadingCard(int family, QWidget* parent = nullptr);
    IllustrationCanvas* canvas() const { return canvas_; }

private:
    IllustrationCanvas* canvas_ = nullptr;
};

class LoadingGuide : public QWidget {
public:
    explicit LoadingGuide(QWidget* parent = nullptr);

    // Shows the pile-head drawing of that head-condition type (type 1 for
    // a value that is none of the five); takes effect while hidden too.
    void set_head_type(std::int64_t load_type);

    // The checkable "Hide illustrations" button of the header row.
    QPushButton* toggle() const { return toggle_; }
    // The row of cards, hidden and shown as a whole.
    QWidget* cards_widget() const { return cards_widget_; }
    // The four cards in family order; the first is the pile-head card.
    const std::vector<LoadingCard*>& cards() const { return cards_; }

private:
    void show_cards(bool hidden);

    QPushButton* toggle_ = nullptr;
    QWidget* cards_widget_ = nullptr;
    std::vector<LoadingCard*> cards_;
};

}  // namespace kelvara::ui::previews
