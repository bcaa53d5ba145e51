// Stand-ins for the window members that other files of this folder will
// implement (menus, toolbar, status bar, sidebar, canvas switch, about, the
// step dialog, the input filter). Whoever implements a member removes its
// stand-in here.
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {

// ---- input_filters.cpp ----
QObject* install_wheel_filter(QObject* parent) { return new QObject(parent); }

}  // namespace kelvara::ui::main_window
