#include "app/deferred_pages.h"

#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabWidget>

#include <utility>

DeferredPages::DeferredPages(QTabWidget *tabs) : tabs_(tabs)
{
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (!rearranging_) {
            build(index);
        }
    });
}

void DeferredPages::add(int index, const QString &title, const Factory &factory)
{
    const QScopedValueRollback<bool> adding(rearranging_, true);
    auto *placeholder = new QWidget(tabs_);
    // The callers find the page by its place.
    Q_ASSERT(index == tabs_->count());
    tabs_->insertTab(index, placeholder, title);
    waiting_.insert(placeholder, factory);
    // A first tab becomes the current one at once: it is shown, so built.
    if (tabs_->currentIndex() == index) {
        build(index);
    }
}

QWidget *DeferredPages::page(int index)
{
    build(index);
    return tabs_->widget(index);
}

QWidget *DeferredPages::built_page(int index) const
{
    QWidget *page = tabs_->widget(index);
    return waiting_.contains(page) ? nullptr : page;
}

void DeferredPages::build(int index)
{
    QWidget *placeholder = tabs_->widget(index);
    const auto found = waiting_.find(placeholder);
    if (found == waiting_.end()) {
        return;
    }
    const Factory factory = std::move(found.value());
    waiting_.erase(found);
    QWidget *page = factory(tabs_);

    // The page goes in before its placeholder and the placeholder goes out
    // afterwards, so the tab widget never switches to a neighbour meanwhile.
    // Nothing of this is a change of the current tab for the listeners.
    const QSignalBlocker quiet(tabs_);
    const bool current = tabs_->currentIndex() == index;
    tabs_->insertTab(index, page, tabs_->tabIcon(index), tabs_->tabText(index));
    tabs_->setTabToolTip(index, tabs_->tabToolTip(index + 1));
    tabs_->setTabWhatsThis(index, tabs_->tabWhatsThis(index + 1));
    if (current) {
        tabs_->setCurrentIndex(index);
    }
    tabs_->removeTab(index + 1);
    delete placeholder;
}
