#include "tools/about_box.h"

#include "app/base/user_prompt.h"
#include "trelvix_version.h"

QString AboutBox::program_heading()
{
    return QStringLiteral("🚚 Трелвикс v" TRELVIX_VERSION);
}

QString AboutBox::text()
{
    return QStringLiteral("<h2>%1</h2>"
                          "<p><b>Версия:</b> " TRELVIX_VERSION "</p>"
                          "<p><b>Дата выпуска:</b> 2026</p>"
                          "<hr>"
                          "<p><i>Учет автопарка небольшой транспортной компании: доходы, расходы, налоги, "
                          "обслуживание техники и рентабельность.</i></p>"
                          "<hr>")
        .arg(program_heading());
}

void AboutBox::show(QWidget *parent)
{
    UserPrompt::about(parent, QStringLiteral("О программе"), text());
}
