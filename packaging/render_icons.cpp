// Renders the program's own painted icon into a hicolor icon tree, so the
// installed icons are the window icon's picture:
//   trelvix_render_icons OUT_DIR SIZE...
// writes OUT_DIR/<n>x<n>/apps/trelvix.png for every size and, when built with
// Qt SVG, OUT_DIR/scalable/apps/trelvix.svg.
#include "app/app_icon.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTextStream>

#ifdef TRELVIX_ICONS_SVG
#include <QSvgGenerator>
#endif

namespace {

// Too few arguments end with 2; a bad size or an output that cannot be written ends with 1.
constexpr int usage_status = 2;
constexpr int failure_status = 1;
constexpr int largest_size = 1024;

// The name the desktop entry's Icon= line gives.
QString icon_file(const QString &extension)
{
    return QStringLiteral("trelvix.") + extension;
}

// Returns the exit status so that main can report and leave in one statement.
int fail(const QString &message)
{
    QTextStream(stderr) << "trelvix_render_icons: " << message << '\n';
    return failure_status;
}

// An empty result means the folder could not be made. mkpath() also creates missing parents and
// succeeds on an existing folder, so rendering again into the same tree works.
QString icon_folder(const QDir &root, const QString &size_folder)
{
    const QString folder = root.filePath(size_folder + QStringLiteral("/apps"));
    return QDir().mkpath(folder) ? folder : QString();
}

// On false, *error holds the text for fail(); on true it is left as it was.
bool write_png(const QDir &root, int pixels, QString *error)
{
    const QString folder = icon_folder(root, QStringLiteral("%1x%1").arg(pixels));
    if (folder.isEmpty()) {
        *error = QStringLiteral("cannot create the folder for %1 px").arg(pixels);
        return false;
    }
    const QString path = QDir(folder).filePath(icon_file(QStringLiteral("png")));
    if (!AppIcon::image(pixels).save(path, "PNG")) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

#ifdef TRELVIX_ICONS_SVG
bool write_svg(const QDir &root, QString *error)
{
    const QString folder = icon_folder(root, QStringLiteral("scalable"));
    if (folder.isEmpty()) {
        *error = QStringLiteral("cannot create the folder for the scalable icon");
        return false;
    }
    const QString path = QDir(folder).filePath(icon_file(QStringLiteral("svg")));
    QSvgGenerator svg;
    svg.setFileName(path);
    // At 96 dpi the stated size is the icon's own 64 px.
    svg.setResolution(96);
    svg.setSize(QSize(AppIcon::size, AppIcon::size));
    svg.setViewBox(QRect(0, 0, AppIcon::size, AppIcon::size));
    svg.setTitle(QStringLiteral("Трелвикс"));
    QPainter painter;
    // Starting the painter opens the output file, so a path that cannot be written shows up here.
    if (!painter.begin(&svg)) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    AppIcon::paint(painter);
    // Painting ends here so that the SVG is written out before success is returned.
    painter.end();
    return true;
}
#endif

} // namespace

int main(int argc, char **argv)
{
    // The application object comes first: Qt removes the options it handles itself, such as
    // -platform, so the folder and sizes keep their positions in arguments().
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The program name, the folder and one size make three.
    if (arguments.size() < 3) {
        QTextStream(stderr) << "usage: trelvix_render_icons OUT_DIR SIZE...\n";
        return usage_status;
    }

    const QDir root(arguments.at(1));
    QString error;
    for (int i = 2; i < arguments.size(); ++i) {
        bool number = false;
        const int pixels = arguments.at(i).toInt(&number);
        // "48px" fails the conversion, 0 and 1025 fail the range. Sizes are checked one by one, so
        // with "48 0" the 48 px icon is already written when 0 is refused.
        if (!number || pixels < 1 || pixels > largest_size) {
            return fail(QStringLiteral("not an icon size: %1").arg(arguments.at(i)));
        }
        if (!write_png(root, pixels, &error)) {
            return fail(error);
        }
    }
#ifdef TRELVIX_ICONS_SVG
    if (!write_svg(root, &error)) {
        return fail(error);
    }
#endif
    return 0;
}
