/*
 * Builds the About box's rich text around the version macro and shows it over the parent window.
 */
#include "tools/about_box.h"

#include "app/base/user_prompt.h"
#include "trelvix_version.h"

QString AboutBox::program_heading()
{
    return QStringLiteral("🚚 Трелвикс v" TRELVIX_VERSION);
}

QString AboutBox::text(const QString &data)
{
    // The box renders HTML, so an "&" or "<" in a path must be escaped. Empty data drops the whole
    // line.
    const QString data_line =
        data.isEmpty() ? QString() : QStringLiteral("<p><b>Данные:</b> %1</p>").arg(data.toHtmlEscaped());
    // One arg() call fills both places, so a "%1" inside a path is not taken for a placeholder.
    return QStringLiteral("<h2>%1</h2>"
                          "<p><b>Версия:</b> " TRELVIX_VERSION "</p>"
                          "<p><b>Дата выпуска:</b> 2026</p>"
                          "<hr>"
                          "<p><i>Учет автопарка небольшой транспортной компании: доходы, расходы, налоги, "
                          "обслуживание техники и рентабельность.</i></p>"
                          "<hr>%2")
        .arg(program_heading(), data_line);
}

void AboutBox::show(QWidget *parent, const QString &data)
{
    UserPrompt::about(parent, QStringLiteral("О программе"), text(data));
}
