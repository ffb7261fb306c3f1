/*
 * Shows the pages of a help file held in memory in a window of its own: tabs for contents, index
 * and search on the left, and on the right a browser with Back, Forward and Home. Every page is
 * asked for by a scheme-less relative address naming its topic, and HelpBrowser serves it from the
 * file. The browser's sourceChanged signal feeds MarkContents, so the contents list follows
 * whatever page is shown, however it was reached. Requests from the program come in through Show.
 * Links with a scheme are handed to OpenOnDesktop, with a CannotOpenBox over the viewer when
 * nothing opens them.
 */
#include "platform/qt/help_viewer.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <string>

#include "platform/qt/desktop_open.h"
#include "platform/qt/dialog_place.h"

namespace qtp {
namespace {

// Every list and tree item that opens a page carries its topic under this role. The "No topics
// found." line and an index keyword with several pages carry none, so their variant is invalid and
// `open` skips them.
constexpr int kTopicRole = Qt::UserRole;

// Converts between the file's UTF-8 std::string and QString. `u` builds the keys used for lookups
// in the file.
QString q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string u(const QString& s) { return s.toUtf8().toStdString(); }

// A page's topic as a relative address, so that links between pages resolve against it.
QUrl topicUrl(const QString& topic) {
    // Only a path is set, so the scheme stays empty. FollowLink and the contents scan read an
    // empty scheme as a page inside the file.
    QUrl url;
    url.setPath(topic);
    return url;
}

// Keeps only the last path segment, so "dir/page.htm" gives "page.htm", and path() leaves out any
// query or fragment. An empty source gives an empty topic, which Show reads as nothing shown yet.
QString topicOf(const QUrl& url) { return url.path(QUrl::FullyDecoded).section('/', -1); }

// The topic is escaped so that it shows as text and not as markup.
QString notFoundPage(const QString& what) {
    return QStringLiteral("<html><body><h2>Page not found</h2><p>The help has no page named \"%1\".</p></body></html>")
        .arg(what.toHtmlEscaped());
}

}  // namespace

// Pages come from the help file, never from the disk; a web address opens in the browser.
class HelpBrowser final : public QTextBrowser {
public:
    HelpBrowser(std::shared_ptr<const wnd::HelpFile> file, QWidget* parent) : QTextBrowser(parent), file_(std::move(file)) {
        setOpenLinks(true);
        // Links that carry a scheme are left to the desktop through QTextBrowser's external-link
        // handling; relative ones come back through loadResource.
        setOpenExternalLinks(true);
    }

    QVariant loadResource(int type, const QUrl& name) override {
        if (type != QTextDocument::HtmlResource) return {};  // the pages hold no pictures or style sheets
        const QString topic = topicOf(name);
        // A missing file or an unknown topic gets a generated page naming that topic instead of an
        // empty view.
        if (file_)
            if (const wnd::HelpPage* p = file_->Find(u(topic))) return q(p->html);
        return notFoundPage(topic);
    }

private:
    std::shared_ptr<const wnd::HelpFile> file_;
};

// The window has no parent. `file` may be null, in which case the title is the file name and Home
// shows the "Help not found" notice.
HelpViewer::HelpViewer(QString fileName, std::shared_ptr<const wnd::HelpFile> file)
    : QWidget(nullptr, Qt::Window), fileName_(std::move(fileName)), file_(std::move(file)) {
    const wnd::HelpPage* contents = file_ ? file_->Contents() : nullptr;
    setWindowTitle(contents ? q(contents->title) : fileName_);
    resize(780, 540);
    // Escape closes it, as it closes the program's other windows of its kind, whatever part of it
    // has the keyboard.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    auto* split = new QSplitter(this);
    panes_ = new QTabWidget(split);

    contents_ = new QListWidget;
    panes_->addTab(contents_, tr("Contents"));

    auto* indexPage = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->addWidget(new QLabel(tr("Type in the keyword to find:"), indexPage));
    indexEntry_ = new QLineEdit(indexPage);
    indexLayout->addWidget(indexEntry_);
    index_ = new QTreeWidget(indexPage);
    index_->setHeaderHidden(true);
    index_->setRootIsDecorated(false);
    indexLayout->addWidget(index_);
    panes_->addTab(indexPage, tr("Index"));

    auto* searchPage = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->addWidget(new QLabel(tr("Type in the word(s) to search for:"), searchPage));
    searchEntry_ = new QLineEdit(searchPage);
    searchLayout->addWidget(searchEntry_);
    auto* list = new QPushButton(tr("&List Topics"), searchPage);
    searchLayout->addWidget(list);
    results_ = new QListWidget(searchPage);
    searchLayout->addWidget(results_);
    panes_->addTab(searchPage, tr("Search"));

    auto* right = new QWidget(split);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    auto* back = new QPushButton(tr("&Back"), right);
    auto* forward = new QPushButton(tr("&Forward"), right);
    auto* home = new QPushButton(tr("&Home"), right);
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addWidget(home);
    buttons->addStretch();
    rightLayout->addLayout(buttons);
    browser_ = new HelpBrowser(file_, right);
    rightLayout->addWidget(browser_);
    // Only the page side (index 1) gets a stretch, so extra width goes to the browser rather than
    // the tabs.
    split->setStretchFactor(1, 3);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(split);

    // Both start disabled because the browser signals availability only once its history changes.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    // An empty topic stands for the contents page, or for the notice when there is none.
    connect(home, &QPushButton::clicked, this, [this] { ShowTopic(QString()); });

    auto open = [this](const QVariant& topic) {
        if (topic.isValid()) ShowTopic(topic.toString());
    };
    // Both signals are connected, so a single click opens a page as well as activation from the
    // keyboard.
    connect(contents_, &QListWidget::itemActivated, this, [open](QListWidgetItem* i) { open(i->data(kTopicRole)); });
    connect(contents_, &QListWidget::itemClicked, this, [open](QListWidgetItem* i) { open(i->data(kTopicRole)); });
    connect(results_, &QListWidget::itemActivated, this, [open](QListWidgetItem* i) { open(i->data(kTopicRole)); });
    connect(results_, &QListWidget::itemClicked, this, [open](QListWidgetItem* i) { open(i->data(kTopicRole)); });
    auto openIndex = [open](QTreeWidgetItem* i) {
        if (i->childCount() > 0) i->setExpanded(true);  // several pages: the user picks one
        else open(i->data(0, kTopicRole));
    };
    connect(index_, &QTreeWidget::itemActivated, this, [openIndex](QTreeWidgetItem* i, int) { openIndex(i); });
    connect(index_, &QTreeWidget::itemClicked, this, [openIndex](QTreeWidgetItem* i, int) { openIndex(i); });
    // textEdited fires only on the user's typing, not on setText, so Show calls ShowIndexAt itself
    // after filling the entry.
    connect(indexEntry_, &QLineEdit::textEdited, this, [this](const QString& text) { ShowIndexAt(text); });
    // Enter opens the item ShowIndexAt last made current. With none current it does nothing.
    connect(indexEntry_, &QLineEdit::returnPressed, this, [this, openIndex] {
        if (QTreeWidgetItem* i = index_->currentItem()) openIndex(i);
    });
    connect(searchEntry_, &QLineEdit::returnPressed, this, [this] { Search(searchEntry_->text()); });
    connect(list, &QPushButton::clicked, this, [this] { Search(searchEntry_->text()); });

    // Both lists are filled before the sourceChanged connection, while no page is shown yet.
    FillContents();
    FillIndex();
    // The page's address comes with the signal: the browser may not yet answer it as its source.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) { MarkContents(topicOf(url)); });
}

// Bolds each item whose topic matches `shown` ignoring case, then makes the first match current
// and scrolls to it. An empty or unlisted topic unbolds all and clears the current item, so
// MarkedContents then answers empty.
void HelpViewer::MarkContents(const QString& shown) {
    QListWidgetItem* marked = nullptr;
    for (int i = 0; i < contents_->count(); ++i) {
        QListWidgetItem* item = contents_->item(i);
        const bool here = !shown.isEmpty() && item->data(kTopicRole).toString().compare(shown, Qt::CaseInsensitive) == 0;
        QFont font = contents_->font();
        font.setBold(here);  // plain to see while the list has no focus, when its selection is pale
        item->setFont(font);
        if (here && !marked) marked = item;
    }
    if (marked) {
        contents_->setCurrentItem(marked);
        contents_->scrollToItem(marked);
    } else {
        contents_->clearSelection();
        contents_->setCurrentItem(nullptr);
    }
}

// The topic counts only while its item is also selected, so a list cleared by MarkContents answers
// an empty string.
QString HelpViewer::MarkedContents() const {
    const QListWidgetItem* item = contents_->currentItem();
    return item && item->isSelected() ? item->data(kTopicRole).toString() : QString();
}

HelpViewer::~HelpViewer() = default;

void HelpViewer::FillContents() {
    if (!file_) return;
    const wnd::HelpPage* contents = file_->Contents();
    if (!contents) return;
    // The contents page itself heads the list unindented; the pages it links to follow, indented
    // by four spaces.
    auto* top = new QListWidgetItem(q(contents->title), contents_);
    top->setData(kTopicRole, q(contents->topic));
    // The table of contents lists the pages its page links to, in its order.
    static const QRegularExpression href(QStringLiteral("href\\s*=\\s*\"([^\"#]+)"), QRegularExpression::CaseInsensitiveOption);
    // Topics are kept lowercased, so a page linked twice, or a link back to the contents page, is
    // listed only once.
    QStringList seen{q(contents->topic).toLower()};
    for (auto it = href.globalMatch(q(contents->html)); it.hasNext();) {
        const QUrl url(it.next().captured(1));
        if (!url.scheme().isEmpty()) continue;  // a web site
        // Links to pages the file lacks are left out of the list.
        const wnd::HelpPage* p = file_->Find(u(topicOf(url)));
        if (!p || seen.contains(q(p->topic).toLower())) continue;
        seen << q(p->topic).toLower();
        auto* item = new QListWidgetItem(QStringLiteral("    ") + q(p->title), contents_);
        item->setData(kTopicRole, q(p->topic));
    }
}

void HelpViewer::FillIndex() {
    if (!file_) return;
    for (const wnd::HelpIndexEntry& e : file_->Index()) {
        auto* item = new QTreeWidgetItem(index_, QStringList(q(e.keyword)));
        // A keyword with one page is a leaf carrying that page's topic. One with several gets a
        // child per page, titled by the page or else by its topic, and carries none itself. A
        // keyword with no pages ends up with neither, so opening it does nothing.
        if (e.topics.size() == 1) {
            item->setData(0, kTopicRole, q(e.topics.front()));
            continue;
        }
        for (const std::string& t : e.topics) {
            const wnd::HelpPage* p = file_->Find(t);
            auto* child = new QTreeWidgetItem(item, QStringList(p ? q(p->title) : q(t)));
            child->setData(0, kTopicRole, q(t));
        }
    }
}

void HelpViewer::ShowTopic(const QString& topic) {
    const wnd::HelpPage* contents = file_ ? file_->Contents() : nullptr;
    // The contents page is the only fallback, so without it a notice naming the file is shown in
    // place of a page.
    if (topic.isEmpty() && !contents) {
        browser_->setHtml(
            QStringLiteral("<html><body><h2>Help not found</h2><p>The help file \"%1\" cannot be found.</p></body></html>")
                .arg(fileName_.toHtmlEscaped()));
        return;
    }
    // setSource loads through loadResource, records history and emits sourceChanged, which marks
    // the contents list.
    browser_->setSource(topicUrl(topic.isEmpty() ? q(contents->topic) : topic));
}

// Selects the first top-level keyword, in the file's order, that starts with `keyword` ignoring
// case. An empty keyword matches the first entry, and no match leaves the current item as it was.
void HelpViewer::ShowIndexAt(const QString& keyword) {
    for (int i = 0; i < index_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = index_->topLevelItem(i);
        if (item->text(0).startsWith(keyword, Qt::CaseInsensitive)) {
            index_->setCurrentItem(item);
            index_->scrollToItem(item, QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

void HelpViewer::Show(const wnd::HelpRequest& request) {
    using C = wnd::HelpRequest::Command;
    const QString topic = q(request.topic), keyword = q(request.keyword);
    // Read before any page is shown, so Index and Search bring up the contents page only when the
    // viewer is empty and never replace a page already on view.
    const bool nothingShown = CurrentTopic().isEmpty();
    switch (request.command) {
        case C::Topic: ShowTopic(topic); break;
        case C::Contents:
            panes_->setCurrentIndex(kContentsPane);
            ShowTopic(QString());
            break;
        case C::Index:
            panes_->setCurrentIndex(kIndexPane);
            indexEntry_->setText(keyword);
            if (!keyword.isEmpty()) ShowIndexAt(keyword);
            if (nothingShown) ShowTopic(QString());
            break;
        case C::Search:
            panes_->setCurrentIndex(kSearchPane);
            searchEntry_->setFocus();
            if (nothingShown) ShowTopic(QString());
            break;
        case C::Keyword: {
            // With exactly one page, that page opens directly. With two, the index moves to the
            // keyword and the first page shows. With none, the request's topic shows, or the
            // contents page when nothing is on view yet.
            const auto topics = file_ ? file_->Lookup(request.keyword) : std::vector<std::string>{};
            if (topics.size() == 1) {
                ShowTopic(q(topics.front()));
                break;
            }
            // Several pages, or none: the index at the keyword; none falls back on the given page.
            panes_->setCurrentIndex(kIndexPane);
            indexEntry_->setText(keyword);
            ShowIndexAt(keyword);
            if (!topics.empty()) ShowTopic(q(topics.front()));
            else if (!topic.isEmpty() || nothingShown) ShowTopic(topic);
            break;
        }
    }
    // The window is brought forward on every request, including when it is already open.
    show();
    raise();
    activateWindow();
}

QString HelpViewer::CurrentTopic() const { return topicOf(browser_->source()); }
QString HelpViewer::CurrentText() const { return browser_->toPlainText(); }
int HelpViewer::CurrentPane() const { return panes_->currentIndex(); }
QString HelpViewer::IndexKeyword() const {
    const QTreeWidgetItem* item = index_->currentItem();
    return item ? item->text(0) : QString();
}

// Returns the topics found, in the file's order. With no file the list stays empty, without even
// the "No topics found." line.
QStringList HelpViewer::Search(const QString& words) {
    searchEntry_->setText(words);
    results_->clear();
    QStringList found;
    if (!file_) return found;
    for (const std::string& t : file_->Search(u(words))) {
        const wnd::HelpPage* p = file_->Find(t);
        auto* item = new QListWidgetItem(p ? q(p->title) : q(t), results_);
        item->setData(kTopicRole, q(t));
        found << q(t);
    }
    if (found.isEmpty()) new QListWidgetItem(tr("No topics found."), results_);
    return found;
}

void HelpViewer::FollowLink(const QString& href) {
    // Resolved against the page on view, so a relative link stays inside the file and loads
    // through loadResource.
    const QUrl url = browser_->source().resolved(QUrl(href));
    if (url.scheme().isEmpty()) {
        browser_->setSource(url);
        return;
    }
    // An outside page: in the desktop's browser; where there is none, a box over this window says so.
    const bool web = !url.isLocalFile();
    const QString shown = web ? url.toString() : url.toLocalFile();
    // The viewer is the context, so it holds the opener process while it runs, and the callback
    // runs later on the GUI thread.
    OpenOnDesktop(url, this, [this, shown, web] {
        QDialog* box = CannotOpenBox(shown, web);
        MakeDialogOf(*box, this);
        box->setWindowModality(Qt::NonModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowIcon(windowIcon());
        box->show();
        // Placed after show, so PlaceOver measures the box's real frame rather than a guess.
        PlaceOver(*box, this);
        box->activateWindow();
    });
}

}  // namespace qtp
