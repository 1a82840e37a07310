#pragma once

#include <QHash>
#include <QObject>
#include <QWidget>

#include <functional>

class QTabWidget;

// The pages of a tab widget that are built only when they are first shown or
// first asked for. Until then an empty placeholder stands under the page's
// title; once built, the page itself takes the placeholder's place, so the tab
// widget's own view (widget(), indexOf(), currentWidget()) holds the real
// page from then on, and the current tab stays what it was.
class DeferredPages : public QObject
{
    Q_OBJECT

public:
    // Builds a page with `parent` as its parent.
    using Factory = std::function<QWidget *(QWidget *parent)>;

    explicit DeferredPages(QTabWidget *tabs);

    // Adds the tab at `index`, the next place, titled `title`, whose page
    // `factory` builds when it is first needed.
    void add(int index, const QString &title, const Factory &factory);

    // The page at `index`, built now if it was still waiting.
    QWidget *page(int index);
    // The page at `index` if it has been built (or was added as it is);
    // nullptr while it waits.
    QWidget *built_page(int index) const;
    // The same pages as a Page (nullptr when the page is of another kind).
    template <typename Page> Page *page_as(int index) { return qobject_cast<Page *>(page(index)); }
    template <typename Page> Page *built_as(int index) const { return qobject_cast<Page *>(built_page(index)); }

private:
    void build(int index);

    QTabWidget *tabs_;
    QHash<const QWidget *, Factory> waiting_;
    // Set while a tab is added: the tab widget's own current-tab change then
    // is not the user's.
    bool rearranging_ = false;
};
