/*
 * Runs a command-line tool on a PDF and turns what it prints into text, numbers or lists. Each
 * reader builds its arguments and passes them to run(), which waits for the tool and returns its
 * output; page_count() and landscape() both search the output of info().
 */
#include "tests/support/pdf_reading.h"

#include <QProcess>
#include <QRegularExpression>

namespace pdf_reading {

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Also true when the program could not be started. The failure comes back as text in angle
    // brackets rather than an exception, so a test comparing text shows the reason.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(process.readAllStandardError()));
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString info(const QString &path)
{
    return run(QStringLiteral("pdfinfo"), {path});
}

} // namespace

QString text(const QString &path, int first, int last)
{
    QStringList arguments{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    // Zero leaves the option out, so the tool uses its own first or last page.
    if (first > 0) {
        arguments << QStringLiteral("-f") << QString::number(first);
    }
    if (last > 0) {
        arguments << QStringLiteral("-l") << QString::number(last);
    }
    arguments << path << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), arguments);
}

QString text_in_rows(const QString &path)
{
    QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                     QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // Line ends are not in the class, so rows stay apart; a single space or tab is left as it is.
    text.replace(QRegularExpression(QStringLiteral("[ \\t]{2,}")), QStringLiteral(" "));
    return text;
}

int page_count(const QString &path)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption).match(info(path));
    // The failure text of run() has no such line either, so a failed tool gives -1.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

bool landscape(const QString &path)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+)"), QRegularExpression::MultilineOption)
            .match(info(path));
    // "841.89 x 595.28" gives true; a square page, or output without a size, gives false.
    return match.hasMatch() && match.captured(1).toDouble() > match.captured(2).toDouble();
}

int image_count(const QString &path, int page)
{
    QStringList args{QStringLiteral("-list")};
    // The same number as first and last page limits the list to that page.
    if (page > 0) {
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    }
    args << path;
    // Two header lines, then one per picture.
    return run(QStringLiteral("pdfimages"), args).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() - 2;
}

QStringList fonts(const QString &path)
{
    QStringList lines = run(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The column names and the dashes under them.
    return lines.mid(2);
}

} // namespace pdf_reading
