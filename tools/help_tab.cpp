/*
 * Shows the built-in manual and loads it again when the theme turns from light to dark or back,
 * since its text colours are adjusted to the palette only at loading.
 */
#include "tools/help_tab.h"

#include "tools/manual_document.h"
#include "views/text_contrast.h"

#include <QEvent>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

HelpTab::HelpTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("help_tab"));
    auto *layout = new QVBoxLayout(this);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("help_browser"));
    browser_->setOpenExternalLinks(false);
    load_manual();
    layout->addWidget(browser_);
}

void HelpTab::load_manual()
{
    browser_->setHtml(ManualDocument::html());
    text_contrast::make_document_readable(browser_->document(), palette());
}

void HelpTab::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::PaletteChange || !browser_) {
        return;
    }
    // The tab hears of the new palette before its browser does; both have the same.
    const bool dark = text_contrast::is_dark(palette());
    // A new palette that is just as light or dark as the last one noted does not cause a reload.
    if (dark != dark_) {
        dark_ = dark;
        // Setting the HTML again returns the view to the top, so the reader's place is saved and
        // put back.
        const int scrolled = browser_->verticalScrollBar()->value();
        load_manual();
        browser_->verticalScrollBar()->setValue(scrolled);
    }
}
