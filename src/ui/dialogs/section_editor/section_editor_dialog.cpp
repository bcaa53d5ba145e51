/*
 * Builds the section editor around a private copy of the section and sizes its window. The copy,
 * sec_, is shared by the helper objects made in build(), which reach it and the form through the
 * dialog; the dialog's own commit(), apply_input_logic() and catalogue() connect them.
 * Construction has a fixed order: context, helpers, parameters, frame, tabs, input rules, snapshot
 * of the form, size. The size takes in the largest need of the section types, found by building a
 * trial dialog of each type once and remembering the result.
 */
#include "ui/dialogs/section_editor/section_editor_dialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/base/lenient.h"
#include "core/sections/registry.h"
#include "core/sections/section_list.h"
#include "drawing/canvas/section_drawing/section_tables.h"
#include "ui/common/dialogs.h"
#include "ui/window_keeper/window_keeper.h"
#include "drawing/common/palette.h"
#include "drawing/common/qt_text.h"
#include "ui/dialogs/section_editor/catalogue_cache.h"
#include "ui/dialogs/section_editor/commit.h"
#include "ui/dialogs/section_editor/dependent_pass.h"
#include "ui/dialogs/section_editor/editor_rules.h"
#include "ui/dialogs/section_editor/field_gates.h"
#include "ui/dialogs/section_editor/prestress_box.h"
#include "ui/dialogs/section_editor/reinforcement.h"
#include "ui/dialogs/section_editor/rolled_shapes.h"
#include "ui/dialogs/section_editor/strands.h"
#include "ui/dialogs/section_tools/section_tool_dialogs.h"
#include "ui/form_kit/field_form.h"

namespace kelvara::ui::dialogs::section_editor {

using core::Map;
using core::Value;

// True while uniform_size() builds its trial dialogs. Their fit_size() then stops early; without
// the flag it would call uniform_size() again, without end.
bool SectionEditorDialog::measuring_ = false;

namespace {

using drawing::common::qtext;

// Sizes already measured, by unit system and LRFD flag. The map is shared by the dialogs and lasts
// until forget_uniform_sizes().
std::map<std::pair<std::string, bool>, QSize>& uniform_sizes() {
    static std::map<std::pair<std::string, bool>, QSize> sizes;
    return sizes;
}

// Delivers the layout requests posted for the widget and its descendants,
// deepest first, and nothing else: building a dialog never runs another
// window's command, timer or pipe request in its middle.
void deliver_layout_requests(QWidget* top) {
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        QCoreApplication::sendPostedEvents(*it, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(top, QEvent::LayoutRequest);
    // Lays out the top level at once, so that a size hint read right after the call is already the
    // new one.
    if (top->layout() != nullptr) top->layout()->activate();
}

}  // namespace

// Takes from the project what the editor needs to know about the other sections, so that the
// dialog itself keeps no reference to the project.
EditorContext EditorContext::of_project(const core::Project& project, int index) {
    EditorContext c;
    c.units = project.options.units;
    c.index = index;
    // At least 1, so that a project without sections still counts the one being edited.
    c.n_sections = std::max<int>(1, static_cast<int>(project.sections.size()));
    double total = 0.0;
    // The sum includes the stored length of the edited section; the constructor turns it into the
    // length of the others.
    for (const core::Section& s : project.sections) total += number_or_zero(s.params, "length");
    c.total_length = total;
    c.lrfd = project.options.mode == "lrfd";
    // A negative index is raised to 0 before the cast; -1 would become a huge unsigned number.
    const core::sections::ThrustReference ref =
        core::sections::usermphi_thrust_reference(project.sections, static_cast<std::size_t>(std::max(index, 0)));
    // Only a reference above the edited section is taken: with index 2, a spot of 0 or 1 counts
    // and a spot of 2 does not.
    if (ref.spot && static_cast<int>(*ref.spot) < index)
        c.thrust_reference = std::make_pair(static_cast<int>(*ref.spot), ref.thrusts);
    if (const Map* above = core::sections::reinforcement_above(project.sections, index)) c.reinforcement_above = *above;
    return c;
}

SectionEditorDialog::SectionEditorDialog(const core::Project& project, const core::Section& section, int index,
                                         Options options)
    : SectionEditorDialog(EditorContext::of_project(project, index), section, std::move(options)) {}

// The context members are set before build(), because the steps in there read them, fit_size() for
// one with units_ and lrfd_.
SectionEditorDialog::SectionEditorDialog(const EditorContext& context, const core::Section& section, Options options)
    : QDialog(options.parent) {
    thrust_reference_ = context.thrust_reference;
    above_ = context.reinforcement_above;
    units_ = context.units;
    index_ = context.index;
    n_sections_ = context.n_sections;
    lrfd_ = context.lrfd;
    // Uses the section handed in, as sec_ is filled only in build(), and needs index_ and
    // n_sections_ from the lines above.
    other_length_ = other_sections_length(index_, n_sections_, context.total_length, section);
    build(section, std::move(options));
}

// Defined here, where the helper classes are complete types; a unique_ptr needs that to delete its
// object.
SectionEditorDialog::~SectionEditorDialog() = default;

// Sets the dialog up from nothing. The helpers are created first because the later steps already
// call into them: the input rules run through pass_, for instance.
void SectionEditorDialog::build(const core::Section& section, Options options) {
    setWindowTitle(QString::fromUtf8(DIALOG_TITLE));
    setObjectName(QStringLiteral("DialogBody"));
    make_preview_ = options.make_preview;
    tools_ = options.tools ? options.tools : section_tools::section_tool_dialogs();
    commit_ = std::make_unique<EditCommit>(*this);
    pass_ = std::make_unique<DependentPass>(*this);
    gates_ = std::make_unique<FieldGates>(*this);
    rebar_ = std::make_unique<Reinforcement>(*this);
    strands_ = std::make_unique<Strands>(*this);
    shapes_ = std::make_unique<RolledShapes>(*this);
    prestress_ = std::make_unique<PrestressBox>(*this);

    // The edits go to this copy; the caller's section is const and stays as it was.
    sec_ = section;
    applying_ = false;
    fix_up_params();
    remember_shadow_selection();
    // Taken after the fix-up, so the snapshot includes the filled-in defaults and they do not look
    // like edits when compared with it.
    original_params_ = sec_.params;
    // The frame creates opt_tabs_ and the preview, which the tabs and the input rules need, so it
    // comes before them.
    build_frame();
    opt_page_ = build_options_page();
    rebuild_field_tabs();
    apply_input_logic();
    // After the input rules, so that the snapshot holds the values they settled on and not the raw
    // ones the form was first filled with.
    set_initial_form_values();
    fit_size();
}

// Completes a section that comes without parameters or without the newer common options. Empty
// parameters get the defaults of the type; options are only added where the key is missing, so
// stored values win.
void SectionEditorDialog::fix_up_params() {
    Map& p = sec_.params;
    if (p.empty()) p = core::sections::default_params(sec_.type_key, units_);
    // No value means that the rule has nothing to say, and the stored flag, if there is one,
    // stays.
    if (const std::optional<bool> flag = custom_bar_manual_flag(p)) p.set("bar_area_manual", *flag);
    for (const auto& [key, value] : core::sections::GLOBAL_OPTION_DEFAULTS())
        if (!p.contains(key)) p.set(key, value);
}

// Creates the fixed parts around the tabs: header, tab widget, preview, message lines and buttons.
// The signals are connected last, so filling the name and the type choice does not already count
// as an edit.
void SectionEditorDialog::build_frame() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(14, 14, 14, 12);
    root->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new QLabel(QStringLiteral("Name:")));
    // A section without a name shows its place counted from one: index 0 gives "Section 1".
    const QString initial =
        sec_.name.empty() ? QStringLiteral("Section %1").arg(index_ + 1) : qtext(sec_.name);
    // A name may be far longer than the field shows: the field lays out
    // only what it shows.
    e_name_ = new common::LongLineEdit;
    e_name_->setMinimumWidth(190);
    // The limit is raised to the length of the present name, since setText() would cut a longer
    // one: a name of 100 characters gives a limit of 100, one of 10 gives 64.
    e_name_->setMaxLength(std::max<int>(64, static_cast<int>(initial.size())));
    e_name_->setText(initial);
    header->addWidget(e_name_);
    header->addSpacing(14);
    header->addWidget(new QLabel(QStringLiteral("Type:")));
    cb_type_ = new QComboBox;
    cb_type_->setMinimumWidth(330);
    // A type that is not in the list falls back to the first entry.
    int current = 0;
    for (const auto& [key, label] : core::sections::labels()) {
        if (key == sec_.type_key) current = cb_type_->count();
        // The key goes in as item data, which is what the change handler passes to change_type();
        // the label is only for display.
        cb_type_->addItem(qtext(label), qtext(key));
    }
    cb_type_->setCurrentIndex(current);
    header->addWidget(cb_type_);
    header->addStretch();
    lbl_total_ = new QLabel;
    header->addWidget(lbl_total_);
    root->addLayout(header);
    header_ = header;
    // The total length's line of its own on a narrow screen.
    total_row_ = new QHBoxLayout;
    total_row_->addStretch();
    root->addLayout(total_row_);

    auto* main = new QHBoxLayout;
    main->setSpacing(10);
    opt_tabs_ = new QTabWidget;
    main->addWidget(opt_tabs_, 1);
    auto* box = new QGroupBox(QStringLiteral("Section Preview"));
    box->setMinimumWidth(250);
    box->setMaximumWidth(300);
    auto* box_layout = new QVBoxLayout(box);
    box_layout->setContentsMargins(9, 10, 9, 9);
    box_layout->setSpacing(6);
    // A caller can supply its own preview through the options; without one the drawing preview is
    // used.
    preview_ = make_preview_ ? make_preview_() : make_drawing_preview();
    box_layout->addWidget(preview_->widget(), 1);
    note_ = new QLabel;
    note_->setObjectName(QStringLiteral("Caption"));
    note_->setWordWrap(true);
    box_layout->addWidget(note_);
    box_layout->addStretch(0);
    preview_layout_ = box_layout;
    main->addWidget(box);
    root->addLayout(main, 1);

    const drawing::common::Palette& palette = drawing::common::light_palette();
    warn_ = new QLabel;
    warn_->setWordWrap(true);
    warn_->setStyleSheet(qtext("QLabel{background:" + palette.at("warning_bg") + ";color:" + palette.at("warning") +
                               ";border:1px solid " + palette.at("warning_border") +
                               ";border-radius:4px;padding:5px 8px;font-weight:600;}"));
    warn_->hide();
    root->addWidget(warn_);
    // Says which field keeps the other edits from being stored.
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("EditorStatus"));
    status_->setWordWrap(true);
    status_->setStyleSheet(qtext("QLabel{color:" + palette.at("error") + ";font-weight:600;}"));
    status_->hide();
    root->addWidget(status_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
    root->addWidget(buttons);

    connect(e_name_, &common::LongLineEdit::textChanged, this, [this](const QString& t) { sec_.name = t.toStdString(); });
    connect(cb_type_, &QComboBox::currentIndexChanged, this,
            [this](int i) { change_type(cb_type_->itemData(i).toString().toStdString()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &SectionEditorDialog::accept_if_valid);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Keeps what the form shows now as the state to compare later values with.
void SectionEditorDialog::set_initial_form_values() { initial_form_values_ = access_.all_values(); }

// Maps an option key to its check box; a key that is not one of the four gives null.
QCheckBox* SectionEditorDialog::option_box(std::string_view key) const {
    if (key == "adjust_softening") return cb_soft_;
    if (key == "caltrans_eq") return cb_caltrans_;
    if (key == "estimate_resistance") return cb_estres_;
    if (key == "use_eq_diameter_py") return cb_eq_diameter_;
    return nullptr;
}

// While a pass has set pass_catalogue_, callers get that same catalogue, so one pass does not see
// two different ones; otherwise the present one is fetched. Callers must hold the pointer as long
// as they use references into it.
std::shared_ptr<const core::catalog::CustomBarCatalog> SectionEditorDialog::catalogue() const {
    return pass_catalogue_ ? pass_catalogue_ : custom_catalogue_now();
}

void SectionEditorDialog::commit() { commit_->run(); }

void SectionEditorDialog::apply_input_logic() { pass_->run(); }

void SectionEditorDialog::info(const QString& title, const QString& text) { common::information(this, title, text); }

// --- Preview and warnings ----------------------------------------------------------

void SectionEditorDialog::update_warnings() {
    if (warn_ == nullptr) return;
    // Held in a local variable because the lookup below is built on a reference to it.
    const auto custom = catalogue();
    const BarLookup bars(*custom);
    const std::vector<std::string> messages = reinforcement_warnings(sec_, units_, bars);
    warn_->setText(qtext(warning_text(messages)));
    warn_->setVisible(!messages.empty());
}

// Brings the warnings and the drawing up to date with sec_. The warnings come first, so they are
// refreshed even for a section that has no geometry and shows the empty preview.
void SectionEditorDialog::redraw_preview() {
    update_warnings();
    if (!drawing::canvas::section_drawing::has_section_geometry(sec_)) {
        preview_->show_empty();
        return;
    }
    preview_->show_section(sec_, units_, drawing::canvas::section_drawing::preview_shape(sec_));
}

// --- Sizing -------------------------------------------------------------------------------

void SectionEditorDialog::refresh_form_geometry() {
    // A layout caches its sizes, and a hidden tab may hold old ones. The caches are dropped from
    // the widgets inside the forms up to the tab pages, so the next size hint is worked out anew.
    for (form_kit::FieldForm* form : access_.forms()) {
        for (QWidget* w : form->findChildren<QWidget*>()) {
            if (w->layout() != nullptr) w->layout()->invalidate();
            w->updateGeometry();
        }
        if (form->layout() != nullptr) form->layout()->invalidate();
        form->updateGeometry();
    }
    if (opt_tabs_ != nullptr) {
        for (int i = 0; i < opt_tabs_->count(); ++i) {
            QWidget* page = opt_tabs_->widget(i);
            if (page != nullptr && page->layout() != nullptr) page->layout()->invalidate();
        }
    }
    // The calls above only post layout requests; they are delivered here, so that the caller can
    // read size hints straight away.
    deliver_layout_requests(this);
}

namespace {

// Room left beside the dialog on its screen, as beside a step pop-up.
constexpr int SCREEN_MARGIN_W = 40;
constexpr int SCREEN_MARGIN_H = 60;

// Goes down through nested layouts only. An item that is a widget returns no layout here, so the
// layout inside such a widget is not reached.
void forget_sizes(QLayout& layout) {
    layout.invalidate();
    for (int i = 0; i < layout.count(); ++i)
        if (QLayout* inner = layout.itemAt(i)->layout()) forget_sizes(*inner);
}

}  // namespace

// Does nothing before the frame exists. The tab widget is told first, then the layouts that hold
// its size in their caches.
void SectionEditorDialog::forget_tab_sizes() {
    if (opt_tabs_ == nullptr || layout() == nullptr) return;
    opt_tabs_->updateGeometry();
    forget_sizes(*layout());
}

QLayout* SectionEditorDialog::content_layout() const {
    // Fitted to a small screen, the dialog holds its content in a scroll
    // area, whose least width is not the content's.
    if (const auto* scroll = findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly))
        if (scroll->widget() != nullptr && scroll->widget()->layout() != nullptr) return scroll->widget()->layout();
    return layout();
}

// Tells whether the content needs more width than the screen can give, by its least width. Without
// a known free area or content the answer is no.
bool SectionEditorDialog::wider_than_its_screen() {
    const QRect area = window_keeper::free_area(*this);
    QLayout* content = content_layout();
    if (area.isEmpty() || content == nullptr) return false;
    // Measured in the fonts the style sheet gives, as the dialog will show.
    ensurePolished();
    forget_tab_sizes();
    // In a scroll area the content has a layout apart from the dialog's, so its caches have to be
    // dropped separately.
    if (content != layout()) forget_sizes(*content);
    // The content beside a scroll bar, should it scroll down.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // With 1280 free and a scroll bar of 16 the limit is 1280 - 40 - 16 = 1224, so content that
    // needs 1230 is too wide.
    return content->totalMinimumSize().width() > area.width() - SCREEN_MARGIN_W - bar;
}

bool SectionEditorDialog::taller_than_its_screen() {
    const QRect area = window_keeper::free_area(*this);
    QLayout* content = content_layout();
    if (area.isEmpty() || content == nullptr) return false;
    ensurePolished();
    forget_tab_sizes();
    if (content != layout()) forget_sizes(*content);
    // By the height it prefers: at its least it may still scroll beside
    // the dialog's buttons.
    // Already in its scroll area, the content has the area's height; else
    // the screen's, less the room a dialog leaves.
    int room = area.height() - SCREEN_MARGIN_H;
    // With 768 free the room is 768 - 60 = 708; a viewport 650 high lowers it to 650, and content
    // that prefers 700 then counts as too tall.
    if (const auto* scroll = findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly))
        room = std::min(room, scroll->viewport()->height());
    return content->totalSizeHint().height() > room;
}

// Moves the total length between the header and the row below it.
void SectionEditorDialog::set_total_on_own_line(bool own) {
    if (header_ == nullptr || total_row_ == nullptr) return;
    QBoxLayout* from = own ? header_ : total_row_;
    QBoxLayout* to = own ? total_row_ : header_;
    // The label is not in the row it would leave, so it is already in place; repeated calls change
    // nothing.
    if (from->indexOf(lbl_total_) < 0) return;
    from->removeWidget(lbl_total_);
    to->addWidget(lbl_total_);
}

// Chooses the window size from the content, the common size of the types and the screen. Before
// the dialog is shown it only resizes; on screen it also limits growth and keeps the frame within
// the free area.
void SectionEditorDialog::fit_size() {
    refresh_form_geometry();
    if (measuring_) return;
    adjustSize();
    const QSize sh = sizeHint();
    // The trial dialogs get the same preview and tools as this one, so they measure the same
    // content; the parent is left out.
    Options options;
    options.make_preview = make_preview_;
    options.tools = tools_;
    const QSize uniform = uniform_size(units_, lrfd_, options);
    const QSize mn = minimumSizeHint();
    // Hint and present width are held between 780 and 1180, but the uniform and the least width
    // may go beyond. A hint of 900 with a uniform width of 1000 gives 1000; a hint of 1400 counts
    // as 1180.
    int w = std::max({std::min(std::max({sh.width(), 780, width()}), 1180), uniform.width(), mn.width()});
    int h = std::max({std::min(std::max({sh.height(), 430, height()}), 780), uniform.height(), mn.height()});
    // On show the window keeper fits the dialog to its screen; from then on
    // it grows no further than the screen's free area less the room that a
    // step pop-up leaves, however large its content (a scaled screen is
    // small in Qt's pixels), so that OK and Cancel stay in reach; a content
    // larger still scrolls, the frame kept on the screen.
    if (!isVisible()) {
        if (w != width() || h != height()) resize(w, h);
        return;
    }
    const QRect area = window_keeper::free_area(*this);
    if (!area.isEmpty()) {
        // The limit is not below the present width, so it stops growth and does not shrink the
        // window: at 1000 wide with 1024 free it is max(1000, 984) = 1000.
        w = std::min(w, std::max(width(), area.width() - SCREEN_MARGIN_W));
        h = std::min(h, std::max(height(), area.height() - SCREEN_MARGIN_H));
    }
    if (w != width() || h != height()) resize(w, h);
    // Once the type's controls are in place: a window fitted to a small
    // screen takes its content into a scroll area, which hides it a moment.
    if (!area.contains(frameGeometry())) {
        // The dialog is the context object, so the call is dropped if the dialog is destroyed
        // first; the visibility test covers one that was closed in the meantime.
        QTimer::singleShot(0, this, [this] {
            if (isVisible()) window_keeper::keep_on_screen(*this);
        });
    }
}

// Measures a dialog with default parameters for each section type and returns the largest width
// and height, so that changing the type need not change the window size. The first call for a pair
// of units and LRFD flag builds them all; later calls read the stored size.
QSize SectionEditorDialog::uniform_size(const std::string& units, bool lrfd, const Options& options) {
    const std::pair<std::string, bool> key{units, lrfd};
    auto& sizes = uniform_sizes();
    if (const auto it = sizes.find(key); it != sizes.end()) return it->second;
    int width = 0;
    int height = 0;
    measuring_ = true;
    // Clears the flag on leaving the function in any way, an exception included; left set, it
    // would keep real dialogs from being sized.
    struct Reset {
        ~Reset() { measuring_ = false; }
    } reset;
    for (const auto& [type_key, label] : core::sections::labels()) {
        core::Section section;
        section.type_key = type_key;
        section.params = core::sections::default_params(type_key, units);
        EditorContext context;
        context.units = units;
        context.total_length = 0.0;
        context.lrfd = lrfd;
        Options measuring;
        measuring.make_preview = options.make_preview;
        measuring.tools = options.tools;
        SectionEditorDialog dialog(context, section, measuring);
        // Lets show() polish and lay out the dialog as for real display, without a window
        // appearing; the hints then follow the style sheet's fonts.
        dialog.setAttribute(Qt::WA_DontShowOnScreen, true);
        dialog.show();
        deliver_layout_requests(&dialog);
        dialog.adjustSize();
        const QSize sh = dialog.sizeHint();
        const QSize mn = dialog.minimumSizeHint();
        dialog.hide();
        // The cap of 1180 applies to the hint but not to the least size: a hint of 1300 counts as
        // 1180, while a least width of 1250 is taken in full.
        width = std::max({width, std::min(sh.width(), 1180), mn.width()});
        height = std::max({height, std::min(sh.height(), 780), mn.height()});
    }
    const QSize size(width, height);
    // Stored only after the whole loop, so a measurement broken off by an exception leaves no
    // half-finished size behind.
    sizes[key] = size;
    return size;
}

// Makes the next fit_size() measure again, for use when something that the sizes depend on has
// changed.
void SectionEditorDialog::forget_uniform_sizes() { uniform_sizes().clear(); }

}  // namespace kelvara::ui::dialogs::section_editor
