// The style sheet's rules in their order (later rules of equal specificity
// win, and several looks rest on that). %name% stands for a palette key or
// a shared constant; __ICON_DIR_URL__ and __IMG_DIR_URL__ for the resource
// folders.
#pragma once

#include <string_view>

namespace kelvara::ui::common::detail {

// Why some rules are as they are:
// - QWidget is transparent and QDialog, of the same specificity, follows it,
//   so every dialog is opaque even under a dark system theme.
// - Sizes add up to 23 px: a push button is 17 + 2 + 2 + 1 + 1, a field
//   19 + 1 + 1 + 1 + 1, and a combo box's content height is pinned to 19 at
//   both ends because its arrow would make it 24.
// - Checked buttons change fill, border and colour, never weight, so their
//   width stays. Focus is shown by the border alone.
// - The sheet's outline: none takes every focus rectangle away, so each
//   control that has no border of its own to colour (check boxes, radio
//   buttons, the step buttons, and push buttons whose border is coloured
//   anyway as the default) gets a focus_ring outline back on focus; the
//   others colour their border focus_ring. Check boxes and radio buttons
//   take a solid outline and colour their box too: a dotted one is drawn
//   smoothed into a pale tint that hardly stands out from the dialog.
// - A focus mark stands out from what is round it at 3:1, as a push
//   button's does. Where one border colour changing is too little of the
//   control to be seen, the mark is 2 px: the focused tab, the options
//   list's focused item (its items carry a transparent border, so that the
//   focused one colours it without moving its text), and an invalid field,
//   which keeps its red so that the error stays in sight while it is typed
//   over; each takes the second pixel from its padding, so that nothing
//   grows or moves its text. Rules that set a border by object name (the
//   command line and its log, the log panel) outrank the general focus rule
//   and repeat the focus colour after it; the command log keeps a
//   transparent border on its open sides for that.
// - Styling the combo's drop-down removes Qt's arrow: the image is required.
// - Table items and header sections get no background here: the table look
//   paints them, and a background rule would hide cell swatches and the
//   current-column highlight. The grey table area marks where rows end; an
//   empty table (kosong) stays white.
inline constexpr std::string_view STYLESHEET_TEMPLATE = R"QSS(
* { font-family: %FONT_UI%; font-size: 13px; color: %text%; outline: none; }
QMainWindow { background-color: %bg%; }
QWidget { background-color: transparent; }
QDialog { background-color: %dialog_bg%; }
QColorDialog, QFileDialog, QFontDialog, QInputDialog, QMessageBox { background-color: %bg%; }
QColorDialog QWidget, QFileDialog QWidget, QFontDialog QWidget { background-color: %bg%; }
QWidget#ContentArea { background-color: %bg%; }
QStackedWidget { background-color: %bg%; }
QWidget#StepPanel { background: transparent; }
QFrame#StepBand { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %band_from%, stop:0.45 %band_mid%, stop:1 %band_to%); border: none; min-height: 30px; max-height: 30px; }
QLabel#StepBandText { font-weight: 700; font-size: 14px; color: %text%; }
QWidget#DialogBody { background-color: %dialog_bg%; }
QToolTip { background-color: %panel%; color: %text%; border: 1px solid %border_strong%; padding: 4px 8px; border-radius: 4px; }
QMenuBar { background-color: %menubar_bg%; border-bottom: 1px solid %chrome_line%; padding: 0px 3px; spacing: 0px; font-size: 13px; font-weight: 600; }
QMenuBar::item { background: transparent; padding: 2px 8px; margin: 0px; border-radius: 3px; }
QMenuBar::item:selected { background-color: %menu_hl%; }
QMenuBar::item:pressed { background-color: %menu_hl%; color: %accent%; }
QMenu { background-color: %menu_bg%; background-image: url("__IMG_DIR_URL__/menu_gutter.png"); background-repeat: repeat-y; background-position: top left; border: 1px solid %menu_border%; border-radius: 0px; padding: 2px 0px; font-size: 13px; font-weight: 400; }
QMenu::item { padding: 4px 30px 4px 32px; border-radius: 0px; }
QMenu::item:selected { background-color: %menu_hl%; color: %text%; }
QMenu::item:disabled { color: %text_faint%; }
QMenu::separator { height: 1px; background: %menu_sep%; margin: 3px 0px 3px 30px; }
QMenu::icon { padding-left: 4px; }
QToolBar { background-color: %toolbar_bg%; border: none; border-bottom: 1px solid %chrome_edge%; padding: 0px 6px; spacing: 1px; }
QToolBar::separator { background: %chrome_line%; width: 1px; margin: 4px 7px; }
QToolButton { background: transparent; border: 1px solid transparent; border-radius: 4px; padding: 4px; margin: 0px; }
QToolBar QToolButton { padding: 3px; }
QToolButton:hover { background-color: %accent_soft%; border-color: %border%; }
QToolButton:pressed { background-color: %selection_bg%; border-color: %border_strong%; }
QToolButton:checked { background-color: %accent_soft%; border-color: %accent%; }
QToolButton:disabled { background: transparent; }
QPushButton { background-color: %btn_face%; border: 1px solid %btn_border%; border-radius: 0px; padding: 2px 10px; min-width: 53px; min-height: %BTN_CONTENT_H%px; max-height: %BTN_CONTENT_H%px; color: %text%; }
QPushButton:hover { background-color: %btn_hover%; border-color: %btn_hover_br%; }
QPushButton:pressed { background-color: #CCE4F7; border-color: %btn_hover_br%; }
QPushButton:default { border: 1px solid %focus_ring%; }
QPushButton:checked { background-color: %accent_soft%; border-color: %accent%; color: %accent%; }
QPushButton:focus { border: 1px solid %focus_ring%; outline: 1px dotted %focus_ring%; }
QPushButton:disabled { color: %text_faint%; background-color: %input_disabled%; border-color: %border%; }
QPushButton#PrimaryButton { background-color: %btn_face%; border: 1px solid %focus_ring%; color: %accent%; }
QPushButton#PrimaryButton:hover { background-color: %btn_hover%; border-color: %btn_hover_br%; }
QPushButton#PrimaryButton:pressed { background-color: #CCE4F7; border-color: %btn_hover_br%; }
QPushButton#PrimaryButton:disabled { background-color: %input_disabled%; color: %text_faint%; border-color: %border%; }
QWidget#StepSidebar { background-color: %sidebar%; border-right: 1px solid %border%; }
QLabel#SidebarHeader { color: %text_faint%; font-size: 10px; font-weight: 700; letter-spacing: 1px; padding: 4px 16px; }
QPushButton#StepNavButton { background: transparent; border: none; border-left: 3px solid transparent; border-radius: 0px; padding: 8px 14px 8px 13px; text-align: left; color: %text_dim%; font-size: 12px; }
QPushButton#StepNavButton:hover { background-color: %hover%; border-left: 3px solid %border_strong%; color: %text%; }
QPushButton#StepNavButton:checked { background-color: %accent_soft%; border-left: 3px solid %accent%; color: %accent%; font-weight: 600; }
QPushButton#StepNavButton:checked:hover { background-color: %selection_bg%; border-left: 3px solid %accent%; color: %accent%; font-weight: 600; }
QPushButton#StepNavButton:disabled { background: transparent; border-left: 3px solid transparent; color: %border_strong%; }
QPushButton#StepNavButton:focus { border: 1px solid %focus_ring%; border-left: 3px solid %focus_ring%; padding: 7px 13px 7px 13px; }
QPushButton#StepNavButton:checked:focus { border: 1px solid %focus_ring%; border-left: 3px solid %accent%; padding: 7px 13px 7px 13px; }
QPushButton#StepNavButton[closeUp="true"] { padding-top: 6px; padding-bottom: 6px; }
QPushButton#StepNavButton[closeUp="true"]:focus { padding-top: 5px; padding-bottom: 5px; }
QLineEdit, kelvara--ui--common--LongLineEdit, QComboBox, QSpinBox, QDoubleSpinBox, QPlainTextEdit, QTextEdit { background-color: %field_bg%; border: 1px solid %field_border%; border-radius: 0px; padding: 1px 5px; selection-background-color: %selection_bg%; selection-color: %selection_fg%; }
QLineEdit:hover, kelvara--ui--common--LongLineEdit:hover, QComboBox:hover, QSpinBox:hover, QDoubleSpinBox:hover { border-color: %focus_ring%; }
QLineEdit:focus, kelvara--ui--common--LongLineEdit:focus, QComboBox:focus, QSpinBox:focus, QDoubleSpinBox:focus, QPlainTextEdit:focus, QTextEdit:focus { border: 1px solid %focus_ring%; }
QLineEdit:disabled, kelvara--ui--common--LongLineEdit:disabled, QComboBox:disabled, QSpinBox:disabled, QDoubleSpinBox:disabled { color: %text_faint%; background-color: %input_disabled%; border-color: %border%; }
QLineEdit[invalid="true"] { border: 1px solid %error%; background-color: %error_bg%; }
QLineEdit[invalid="true"]:focus { border: 2px solid %error%; padding: 0px 4px; }
QSpinBox, QDoubleSpinBox { min-width: 104px; max-width: 120px; }
QComboBox { min-height: %FIELD_CONTENT_H%px; max-height: %FIELD_CONTENT_H%px; }
QTableWidget QComboBox, QTableView QComboBox { padding-left: 8px; padding-right: 6px; }
QComboBox::drop-down { border: none; width: 22px; }
QComboBox::down-arrow { image: url("__ICON_DIR_URL__/chevron-down.svg"); width: 12px; height: 12px; }
QComboBox::down-arrow:disabled { image: url("__ICON_DIR_URL__/chevron-down-faint.svg"); }
QSpinBox::up-button, QSpinBox::down-button, QDoubleSpinBox::up-button, QDoubleSpinBox::down-button { width: 0px; height: 0px; border: none; }
QComboBox QAbstractItemView { background-color: %field_bg%; border: 1px solid %field_border%; border-radius: 0px; selection-background-color: %list_sel%; selection-color: #FFFFFF; padding: 0px; outline: none; }
QComboBox QAbstractItemView::item { padding: 0px 4px; min-height: 18px; border-radius: 0px; }
QComboBox QAbstractItemView::item:selected { background-color: %list_sel%; color: #FFFFFF; }
QComboBox QAbstractItemView::item:hover { background-color: %list_sel%; color: #FFFFFF; }
QGraphicsView#PlotSurface { background-color: %field_bg%; border: 1px solid %field_border%; border-radius: 0px; }
QGraphicsView#ResultChart { border: 1px solid %field_border%; }
QGraphicsView#ResultChart:focus { border-color: %focus_ring%; }
QListWidget, QListView, QTreeWidget, QTreeView { background-color: %field_bg%; alternate-background-color: %field_bg%; border: 1px solid %btn_border%; border-radius: 0px; selection-background-color: %list_sel%; selection-color: #FFFFFF; }
QListWidget::item, QListView::item, QTreeWidget::item { padding: 3px 4px; }
QTableWidget[kosong="true"], QTableView[kosong="true"] { background-color: %field_bg%; }
QTableWidget, QTableView { background-color: %grid_void%; alternate-background-color: %field_bg%; gridline-color: #BDBDBD; border: 1px solid %btn_border%; border-radius: 0px; selection-background-color: %list_sel%; selection-color: #FFFFFF; }
QHeaderView::section { color: %text%; border: none; border-bottom: 1px solid %btn_border%; border-right: 1px solid %grid%; padding: 5px 8px; font-weight: 400; }
QHeaderView::section:vertical { background-color: %grid_rownum%; }
QHeaderView::section:checked { background-color: %grid_head_hi%; }
QHeaderView::section:last { border-right: none; }
QTableWidget::item, QTableView::item { padding: 3px 6px; }
QTableWidget::item:hover, QTableView::item:hover { background-color: %hover%; }
QTableCornerButton::section { background-color: %header_bg%; border: none; border-bottom: 1px solid %border_strong%; }
QTreeWidget, QTreeView { background-color: %panel%; border: 1px solid %border_strong%; border-radius: 0px; padding: 2px; }
QTreeWidget::item, QTreeView::item { padding: 4px 2px; border-radius: 0px; }
QTreeWidget::item:selected, QTreeView::item:selected { background-color: %accent_soft%; color: %accent%; }
QTreeWidget::item:hover, QTreeView::item:hover { background-color: %hover%; }
QListWidget:focus, QListView:focus, QTreeWidget:focus, QTreeView:focus, QTableWidget:focus, QTableView:focus { border-color: %focus_ring%; }
QTabWidget::pane { border: 1px solid %btn_border%; border-radius: 0px; top: -1px; }
QTabWidget::tab-bar { left: 4px; }
QTabBar::tab { background: %toolbar_bg%; border: 1px solid %btn_border%; border-bottom: none; padding: 4px 11px; margin-right: 2px; margin-top: 2px; color: %text%; }
QTabBar::tab:hover { background: %btn_hover%; }
QTabBar::tab:selected { background: %field_bg%; color: %text%; margin-top: 0px; padding-bottom: 5px; }
QTabBar::tab:focus { border: 2px solid %focus_ring%; border-bottom: none; padding: 3px 10px 5px 10px; }
QStatusBar { background-color: %toolbar_bg%; color: %text_dim%; border-top: 1px solid %border%; }
QStatusBar::item { border: none; }
QStatusBar QLabel { color: %text_dim%; padding: 0px 4px; }
QToolButton#StatusToggle { background-color: %panel%; border: 1px solid %border%; border-radius: 4px; padding: 1px 9px; font-size: 11px; color: %text_dim%; }
QToolButton#StatusToggle:hover { background-color: %hover%; border-color: %border_strong%; }
QToolButton#StatusToggle:checked { background-color: %accent_soft%; border-color: %accent%; color: %accent%; }
QToolButton#StatusToggle:focus { border-color: %focus_ring%; }
QGroupBox { background-color: %dialog_bg%; border: 1px solid %group_frame%; border-radius: 0px; margin-top: 9px; padding: 10px 9px 8px 9px; font-weight: 400; }
QGroupBox::title { subcontrol-origin: margin; left: 9px; top: 0px; padding: 0px 5px; background-color: %dialog_bg%; color: %text%; border: none; font-size: 13px; font-weight: 400; }
QLabel#ResultCard, QFrame#ResultCard { border: 1px solid %field_border%; border-radius: 0px; background-color: %panel%; padding: 8px 10px; font-size: 12px; }
QLabel#Caption { font-size: 11px; color: %text_faint%; }
QSplitter::handle { background-color: %border%; }
QSplitter::handle:horizontal { width: 1px; }
QSplitter::handle:vertical { height: 1px; }
QSplitter::handle:hover { background-color: %accent%; }
QScrollBar:vertical { background: transparent; width: 11px; margin: 0; }
QScrollBar::handle:vertical { background: %scrollbar%; border-radius: 3px; min-height: 28px; margin: 2px; }
QScrollBar::handle:vertical:hover { background: %scrollbar_hi%; }
QScrollBar:horizontal { background: transparent; height: 11px; margin: 0; }
QScrollBar::handle:horizontal { background: %scrollbar%; border-radius: 3px; min-width: 28px; margin: 2px; }
QScrollBar::handle:horizontal:hover { background: %scrollbar_hi%; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QCheckBox { spacing: 7px; color: %text%; }
QCheckBox:disabled { color: %text_faint%; }
QCheckBox::indicator { width: 16px; height: 16px; border: 1px solid %border_strong%; border-radius: 4px; background: %input_bg%; }
QCheckBox::indicator:hover { border-color: %accent%; }
QCheckBox::indicator:checked { background: %field_bg%; border: 1px solid %btn_border%; image: url("__ICON_DIR_URL__/check-dark.svg"); }
QCheckBox::indicator:checked:hover { background: %btn_hover%; border-color: %focus_ring%; }
QCheckBox::indicator:disabled { background: %input_disabled%; border-color: %border%; }
QCheckBox::indicator:checked:disabled { background: %input_disabled%; border-color: %border%; }
QRadioButton { spacing: 7px; color: %text%; padding: 1px 0; }
QRadioButton:disabled { color: %text_faint%; }
QRadioButton::indicator { width: 16px; height: 16px; }
QRadioButton::indicator:unchecked { border: 1px solid %border_strong%; border-radius: 8px; background: %input_bg%; }
QRadioButton::indicator:unchecked:hover { border: 1px solid %accent%; }
QRadioButton::indicator:checked { border: 1px solid %accent%; border-radius: 8px; background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, stop:0 %accent%, stop:0.45 %accent%, stop:0.55 #FFFFFF, stop:1 #FFFFFF); }
QRadioButton::indicator:checked:hover { border-color: %accent_hover%; }
QRadioButton::indicator:disabled { border: 1px solid %border%; background: %input_disabled%; }
QCheckBox:focus, QRadioButton:focus { outline: 1px solid %focus_ring%; }
QCheckBox::indicator:focus, QRadioButton::indicator:focus { border-color: %focus_ring%; }
QLabel#HoverReadout { background-color: %panel%; color: %text%; border: 1px solid %border_strong%; border-radius: 4px; padding: 4px 8px; font-family: %FONT_MONO%; font-size: 11px; }
QDialogButtonBox QPushButton { min-width: 84px; }
QFrame#SegToggle { background-color: %input_bg%; border: 1px solid %border_strong%; border-radius: 4px; }
QPushButton#SegButton { background: transparent; border: none; border-radius: 3px; padding: 5px 13px; color: %text_dim%; font-weight: 500; }
QPushButton#SegButton:hover { background-color: %hover%; color: %text%; }
QPushButton#SegButton:checked { background-color: %accent%; color: #FFFFFF; }
QPushButton#SegButton:disabled { color: %text_faint%; }
QFrame#KotakDimensi { background-color: rgba(255, 255, 255, 235); border: 1px solid %border_strong%; border-radius: 4px; }
QFrame#KotakDimensi QPushButton#SegButton { padding: 1px 4px; font-weight: 600; }
QPushButton#SegButton:focus { border: 1px solid %focus_ring%; }
QPushButton#SegButton:checked:focus { border: 3px double #FFFFFF; }
QListWidget#SidebarOpsi { background-color: %bg%; border: none; outline: none; padding: 8px 0px; }
QListWidget#SidebarOpsi::item { padding: 6px 13px 6px 14px; color: %text%; border: 1px solid transparent; border-left: 3px solid transparent; }
QListWidget#SidebarOpsi::item:hover { background-color: %hover%; }
QListWidget#SidebarOpsi::item:selected { background-color: %panel%; border-left: 3px solid %accent%; color: %accent%; font-weight: 600; }
QListWidget#SidebarOpsi::item:selected:focus { border: 2px solid %focus_ring%; border-left: 3px solid %accent%; padding: 5px 12px 5px 14px; }
QFrame#PemisahOpsi { color: %border%; max-width: 1px; }
QLabel#JudulOpsi { font-size: 13pt; font-weight: 600; color: %text%; }
QFrame#KakiOpsi { background-color: %bg%; border-top: 1px solid %border%; }
QFrame#KartuKhusus { background-color: %panel%; border: 1px solid %border%; border-radius: 4px; }
QFrame#KartuKhusus:hover { border-color: %accent%; }
QLabel#StatusKhusus { color: %accent%; font-size: 8pt; }
QStackedWidget > QWidget { background-color: %panel%; }
QLabel#UnitLabel { color: %text_dim%; padding-left: 2px; }
QLabel#FieldLabel { color: %text%; }
QFrame#CommandPanel { background-color: %panel%; border: 1px solid %border_strong%; border-radius: 0px; }
QLabel#CommandTitle { color: %text_dim%; font-size: 10px; font-weight: 700; letter-spacing: 0.6px; padding: 1px 2px; }
QLabel#CommandPrompt { color: %accent%; font-family: %FONT_MONO%; font-size: 11px; font-weight: 700; padding: 0 2px; }
QLineEdit#CommandInput { font-family: %FONT_MONO%; font-size: 11px; border: 1px solid %border_strong%; border-radius: 0px; padding: 3px 6px; }
QLineEdit#CommandInput[locked="true"] { color: %text_faint%; background-color: %input_disabled%; border-color: %border%; }
QLineEdit#CommandInput:focus { border-color: %focus_ring%; }
QPlainTextEdit#CommandLog { background-color: %panel%; border: 1px solid transparent; border-bottom: 1px solid %border%; font-family: %FONT_MONO%; font-size: 11px; color: %text%; }
QPlainTextEdit#CommandLog:focus { border-color: %focus_ring%; }
QPlainTextEdit#MonoReport { font-family: %FONT_MONO%; font-size: 12px; }
QDockWidget { titlebar-close-icon: none; titlebar-normal-icon: none; }
QDockWidget::title { background-color: %header_bg%; padding: 5px 8px; border-bottom: 1px solid %border%; font-weight: 600; color: %text_dim%; }
QPlainTextEdit#LogPanel { background-color: %canvas%; border: 1px solid %border_strong%; border-radius: 0px; font-family: %FONT_MONO%; font-size: 11px; color: %text%; }
QPlainTextEdit#LogPanel:focus { border-color: %focus_ring%; }
)QSS";

}  // namespace kelvara::ui::common::detail
