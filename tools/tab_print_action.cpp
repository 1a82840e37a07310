/*
 * Turns the tab now open into a PrintDocument and sends it to the preview or to a PDF. Both ways
 * go through current_document(), and an empty result from it means there is nothing more to do.
 */
#include "tools/tab_print_action.h"

#include "app/base/user_prompt.h"
#include "tools/help_tab.h"
#include "tools/manual_document.h"
#include "views/print_action.h"
#include "views/print_document.h"
#include "views/tab_base.h"

#include <QTabWidget>

std::optional<PrintDocument> TabPrintAction::current_document(QWidget *parent, const DatabaseManager &db,
                                                              const QTabWidget *tabs)
{
    const QString title = tabs->tabText(tabs->currentIndex());
    QWidget *page = tabs->currentWidget();
    if (qobject_cast<HelpTab *>(page)) {
        PrintDocument document(title);
        document.add_rich_text(ManualDocument::html());
        return document;
    }
    auto *tab = qobject_cast<TabBase *>(page);
    // A page that is not a TabBase keeps this empty printout and so ends in the "nothing to print"
    // message below.
    std::optional<TablePrintout> printout = TablePrintout();
    if (tab) {
        printout = tab->guarded_printout();
        // No printout at all differs from an empty one: the method ends here without that message.
        if (!printout) {
            return std::nullopt;
        }
    }
    if (printout->empty()) {
        UserPrompt::information(parent, QStringLiteral("Информация"),
                                QStringLiteral("На этой вкладке нечего печатать"));
        return std::nullopt;
    }
    return PrintDocument::from_printout(PrintAction::company_name(db), title, *printout);
}

void TabPrintAction::print(QWidget *parent, const DatabaseManager &db, const QTabWidget *tabs)
{
    if (const std::optional<PrintDocument> document = current_document(parent, db, tabs)) {
        PrintAction::preview(parent, *document);
    }
}

void TabPrintAction::export_pdf(QWidget *parent, const DatabaseManager &db, const QTabWidget *tabs)
{
    if (const std::optional<PrintDocument> document = current_document(parent, db, tabs)) {
        // The document's title, which is the tab's text, is passed along as the last argument.
        PrintAction::export_pdf(parent, db, *document, document->title());
    }
}
