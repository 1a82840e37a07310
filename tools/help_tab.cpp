#include "tools/help_tab.h"

#include "tools/manual_document.h"

#include <QTextBrowser>
#include <QVBoxLayout>

HelpTab::HelpTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("help_tab"));
    auto *layout = new QVBoxLayout(this);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("help_browser"));
    browser_->setOpenExternalLinks(false);
    browser_->setHtml(ManualDocument::html());
    layout->addWidget(browser_);
}
