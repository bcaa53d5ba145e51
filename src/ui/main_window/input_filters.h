// Application-wide input behaviour, the same in every window of the process
// (menus, dialogs and message boxes made later included):
// - mnemonic underlines stay hidden until the user first presses Alt, as in
//   native desktop programs, and then stay visible everywhere;
// - the mouse wheel never changes a combo box or spin box that does not
//   have keyboard focus, so that scrolling a page alters no value;
// - every window that is shown gets the white title bar.
#pragma once

#include <functional>

#include <QProxyStyle>

class QWidget;

namespace kelvara::ui::main_window {

// The proxy style that answers the underline hint from one process-wide
// switch, read at every paint, so that one Alt press shows the underlines
// in the menu bar and in every popup menu at once.
class MnemonicStyle : public QProxyStyle {
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* return_data = nullptr) const override;

    // The switch: false until the first Alt press, never set back.
    static bool underlines_shown();
    static void show_underlines();
};

// Installs MnemonicStyle over a fresh style of the application's current
// kind, on the application (never on one widget: a widget with its own style
// leaves the style sheet's hands and shrinks to its bare look). Once per
// process; without an application it does nothing.
void install_mnemonic_style();
// The installed proxy, or null before install_mnemonic_style took effect.
MnemonicStyle* installed_mnemonic_style();

// The application-wide event filter for the wheel, Alt and shown windows.
// The main window owns one and installs it on the application.
class WheelFocusFilter : public QObject {
    Q_OBJECT

public:
    using WindowStyler = std::function<void(QWidget*)>;

    // style_window is what a shown window is given (the white title bar unless a
    // test passes another).
    explicit WheelFocusFilter(QObject* parent = nullptr, WindowStyler style_window = {});

    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    WindowStyler style_window_;
};

}  // namespace kelvara::ui::main_window
