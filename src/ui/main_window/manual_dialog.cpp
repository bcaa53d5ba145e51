/*
 * Loads a Markdown file once, in the constructor, and fills two views from the same string: the
 * browser renders it, while a scan of its raw lines yields the headings for the contents tree.
 * Tree items keep no position in the text, so a clicked title, like a typed word, is looked up in
 * the rendered text from the text cursor. That cursor is the one state both lookups share.
 */
#include "ui/main_window/manual_dialog.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/common/resource_paths.h"

namespace kelvara::ui::main_window {

namespace {

// The headings of a Markdown text, as (level, title), in text order.
std::vector<std::pair<int, QString>> headings(const QString& markdown) {
    std::vector<std::pair<int, QString>> found;
    for (const QString& line : markdown.split(u'\n')) {
        int level = 0;
        while (level < line.size() && line[level] == u'#') {
            ++level;
        }
        // "## Loads" gives (2, "Loads"); "#Loads", a bare "##" and seven signs are passed over.
        // The size check must precede the index.
        if (level > 0 && level <= 6 && level < line.size() && line[level] == u' ') {
            found.emplace_back(level, line.mid(level + 1).trimmed());
        }
    }
    return found;
}

}  // namespace

QString ManualDialog::default_manual_file() {
    return common::resource_root() + QStringLiteral("/manual/manual.md");
}

ManualDialog::ManualDialog(QWidget* parent, const QString& manual_file) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(MANUAL_TITLE));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(1000, 720);

    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("Search the manual"));
    contents_ = new QTreeWidget(this);
    contents_->setHeaderHidden(true);
    text_ = new QTextBrowser(this);
    text_->setOpenExternalLinks(true);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(contents_);
    splitter->addWidget(text_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 740});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(search_);
    layout->addWidget(splitter, 1);

    QFile file(manual_file);
    if (!file.open(QIODevice::ReadOnly)) {
        text_->setPlainText(QString::fromUtf8(MANUAL_MISSING_TEXT));
    } else {
        const QString markdown = QString::fromUtf8(file.readAll());
        text_->setMarkdown(markdown);
        std::vector<QTreeWidgetItem*> parents;  // the open heading of each level
        for (const auto& [level, title] : headings(markdown)) {
            // The stack's size equals the last heading's level, so popping to level - 1 entries
            // leaves the parent on top: after levels 1, 2, a second 2 pops the first and hangs
            // under the 1. The tree owns the items.
            while (!parents.empty() && static_cast<int>(parents.size()) >= level) {
                parents.pop_back();
            }
            auto* item = parents.empty() ? new QTreeWidgetItem(contents_, {title})
                                         : new QTreeWidgetItem(parents.back(), {title});
            // A skipped level (1, then 3) has its place filled with the item itself, keeping size
            // and level equal.
            while (static_cast<int>(parents.size()) < level - 1) {
                parents.push_back(item);
            }
            parents.push_back(item);
        }
        contents_->expandAll();
    }

    connect(search_, &QLineEdit::returnPressed, this, &ManualDialog::find_next);
    connect(contents_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // The search only runs forward, so a title above the cursor would be missed without this.
        text_->moveCursor(QTextCursor::Start);
        text_->find(item->text(0));
    });
}

void ManualDialog::find_next() {
    const QString wanted = search_->text();
    if (wanted.isEmpty()) {
        return;
    }
    // A match becomes the selection, so the next Return continues after it.
    if (!text_->find(wanted)) {
        // From the top again once the end is passed.
        text_->moveCursor(QTextCursor::Start);
        text_->find(wanted);
    }
}

}  // namespace kelvara::ui::main_window
