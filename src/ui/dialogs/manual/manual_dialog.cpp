/*
 * Shows a Markdown manual with a list of its headings beside it and a search field above. The
 * constructor reads the file once through manual_text and gives the same string to manual_headings
 * and to the browser, so both start from one text. A heading click and a search both move the
 * browser's text cursor, so a search goes on from where the last jump or match left it. A file
 * that can't be read yields a message shown in place of the manual.
 */
#include "ui/dialogs/manual/manual_dialog.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>

#include "ui/common/numeric_line_edit.h"
#include "ui/common/resource_paths.h"

namespace kelvara::ui::dialogs::manual {

namespace {

bool is_line_break(QChar c) {
    switch (c.unicode()) {
        case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x1C: case 0x1D: case 0x1E:
        case 0x85: case 0x2028: case 0x2029:
            return true;
        default:
            return false;
    }
}

// QChar::isSpace counts the Unicode spaces and the controls 9 to 13, 0x1C
// to 0x1F and 0x85.
QString strip(const QString& s) {
    qsizetype a = 0;
    qsizetype b = s.size();
    while (a < b && s[a].isSpace()) ++a;
    while (b > a && s[b - 1].isSpace()) --b;
    return s.mid(a, b - a);
}

QString strip_start(const QString& s) {
    qsizetype a = 0;
    while (a < s.size() && s[a].isSpace()) ++a;
    return s.mid(a);
}

// A CR LF pair ends one line and a final break adds no empty one: a, CR LF, b, LF gives the two
// lines a and b. Empty text gives no lines.
std::vector<QString> split_lines(const QString& text) {
    std::vector<QString> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!is_line_break(text[i])) continue;
        lines.push_back(text.mid(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.mid(start));
    return lines;
}

}  // namespace

QString manual_path() { return common::resource_root() + QStringLiteral("/manual/kelvara_manual.md"); }

QString manual_text(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString::fromUtf8(MANUAL_MISSING_TEXT);
    const QByteArray bytes = file.readAll();
    // readAll returns what it got before a failure, so without this test a cut-off manual would be
    // shown as if complete.
    if (file.error() != QFileDevice::NoError) return QString::fromUtf8(MANUAL_MISSING_TEXT);
    QStringDecoder decode(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text = decode(bytes);
    // The decoder runs when its result is converted to QString above, so hasError means something
    // only after that line.
    if (decode.hasError()) {
        return QStringLiteral("# Kelvara Manual\n\nThe manual file %1 is not valid UTF-8 text, so it cannot be "
                              "shown.")
            .arg(path);
    }
    // The pairs have to go first; replacing single CRs first would turn each CR LF into two line
    // feeds.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

std::vector<std::pair<int, QString>> manual_headings(const QString& text) {
    std::vector<std::pair<int, QString>> found;
    bool fenced = false;
    for (const QString& line : split_lines(text)) {
        // A fence line toggles the state, so a # comment inside a code sample is not taken for a
        // heading.
        if (strip(line).startsWith(QStringLiteral("```"))) {
            fenced = !fenced;
            continue;
        }
        if (fenced) continue;
        const QString rest = strip_start(line);
        int level = 0;
        while (level < rest.size() && rest[level] == u'#') ++level;
        // Three levels reach the list: "## Loads" gives (2, Loads), while "####" and plain text
        // are skipped.
        if (level < 1 || level > 3) continue;
        const QString title = strip(rest.mid(level));
        if (!title.isEmpty()) found.emplace_back(level, title);
    }
    return found;
}

ManualDialog::ManualDialog(QWidget* parent, const QString& path) : QDialog(parent) {
    setObjectName(QStringLiteral("DialogBody"));
    setWindowTitle(QString::fromUtf8(MANUAL_TITLE));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(1000, 720);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("Find in the manual\u2026"));
    search_->setClearButtonEnabled(true);
    row->addWidget(search_, 1);
    auto* next = new QPushButton(QStringLiteral("Find Next"), this);
    row->addWidget(next);
    connect(search_, &QLineEdit::returnPressed, this, [this] { find_next(); });
    // Takes back the not-found mark of find_next as soon as the text is edited.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString&) { common::mark_field(search_, true); });
    connect(next, &QPushButton::clicked, this, [this] { find_next(); });
    layout->addLayout(row);

    const QString markdown = manual_text(path);
    contents_ = new QListWidget(this);
    contents_->setMinimumWidth(220);
    for (const auto& [level, title] : manual_headings(markdown)) {
        // Four blanks per level below the first: level 3 gets 8. The bare title is stored apart
        // because go_to_heading searches the page for it, and the indent belongs to the list
        // alone.
        auto* item = new QListWidgetItem(QString(4 * (level - 1), u' ') + title, contents_);
        item->setData(Qt::UserRole, title);
    }
    connect(contents_, &QListWidget::itemClicked, this, &ManualDialog::go_to_heading);
    text_ = new QTextBrowser(this);
    text_->setOpenExternalLinks(true);
    text_->setMarkdown(markdown);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(contents_);
    splitter->addWidget(text_);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 760});
    layout->addWidget(splitter, 1);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}

void ManualDialog::go_to_heading(QListWidgetItem* item) {
    if (item == nullptr) return;
    const QString title = item->data(Qt::UserRole).toString();
    text_->moveCursor(QTextCursor::End);
    // find searches forward from the cursor, so a heading above the current position needs this
    // return to the start.
    text_->moveCursor(QTextCursor::Start);
    text_->find(title);
}

bool ManualDialog::find_next() {
    const QString wanted = strip(search_->text());
    if (wanted.isEmpty()) return false;
    bool found = text_->find(wanted);
    if (!found) {
        // Wraps round once, so a match above the cursor is still found; only a second failure is
        // reported as not found.
        text_->moveCursor(QTextCursor::Start);
        found = text_->find(wanted);
    }
    common::mark_field(search_, found);
    search_->setToolTip(found ? QString() : QStringLiteral("'") + wanted + QStringLiteral("' was not found."));
    return found;
}

}  // namespace kelvara::ui::dialogs::manual
