/*
 * Opens an XLSX package as a zip archive and turns its XML into sheets of typed cells, all within
 * the constructor. The XML parts are first checked for well-formedness; then the workbook's sheet
 * list is joined with its relationships to find each sheet's entry, and each sheet is parsed
 * against the shared strings. A failure in a needed part is kept as error text and ends the
 * loading, so sheets read before it stay available. The lookups only read what was loaded and
 * answer requests outside it with empty values.
 */
#include "tests/tools/workbook_reader.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <memory>
#include <zip.h>

namespace {

// Returns the whole uncompressed entry, or an empty array with the reason in `error`. An entry of
// zero length also gives an empty array, so callers must look at `error` to tell the two apart.
QByteArray read_entry(zip_t *archive, const char *name, QString &error)
{
    zip_stat_t stat;
    if (zip_stat(archive, name, 0, &stat) != 0) {
        error = QStringLiteral("no entry %1").arg(QLatin1String(name));
        return {};
    }
    zip_file_t *file = zip_fopen(archive, name, 0);
    if (!file) {
        error = QStringLiteral("cannot open %1").arg(QLatin1String(name));
        return {};
    }
    QByteArray data(static_cast<int>(stat.size), '\0');
    const zip_int64_t got = zip_fread(file, data.data(), stat.size);
    zip_fclose(file);
    // zip_fread() returns -1 on failure, so this one comparison covers both a read error and a
    // short read.
    if (got != static_cast<zip_int64_t>(stat.size)) {
        error = QStringLiteral("short read of %1").arg(QLatin1String(name));
        return {};
    }
    return data;
}

// "B12" -> column 1
int column_of(const QString &reference)
{
    int column = 0;
    for (const QChar c : reference) {
        if (!c.isLetter()) {
            break;
        }
        // Letters count from A = 1 to Z = 26: "AB" gives 1, then 1 * 26 + 2 = 28, which the final
        // subtraction makes column 27.
        column = column * 26 + (c.unicode() - 'A' + 1);
    }
    // Without leading letters the sum stays 0 and the result is -1, which parse_sheet() skips.
    return column - 1;
}

// The 1-based row: "B12" gives 12. Missing or unreadable digits give 0, because toInt() returns 0
// on failure, and parse_sheet() drops such a cell.
int row_of(const QString &reference)
{
    int i = 0;
    while (i < reference.size() && reference.at(i).isLetter()) {
        ++i;
    }
    return reference.mid(i).toInt();
}

// "_xHHHH_" is the character HHHH, as spreadsheet programs read it.
QString decode_escapes(const QString &text)
{
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString decoded;
    int from = 0;
    QRegularExpressionMatchIterator it = escape.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Plain text between matches is copied as it is. In "a_x000A_b" the match covers positions
        // 1 to 7, so "a" is copied, a line feed added, and "b" comes from the tail at 8.
        decoded += text.mid(from, match.capturedStart() - from);
        decoded += QChar(static_cast<char16_t>(match.captured(1).toUShort(nullptr, 16)));
        from = match.capturedEnd();
    }
    return decoded + text.mid(from);
}

// Every part of the package must be well-formed XML, or readers drop what
// follows the fault.
void check_parts(zip_t *archive, QString &error)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // The loop ends at the first fault, so the message names the first bad part.
    for (zip_int64_t i = 0; i < count && error.isEmpty(); ++i) {
        const char *name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        const QString part = QString::fromUtf8(name);
        if (!part.endsWith(QLatin1String(".xml")) && !part.endsWith(QLatin1String(".rels"))) {
            continue;
        }
        QXmlStreamReader reader(read_entry(archive, name, error));
        // The tokens are not used; reading to the end only makes the reader meet any fault.
        while (!reader.atEnd()) {
            reader.readNext();
        }
        // A failed read hands the reader an empty document, which is an error too; testing `error`
        // first keeps the message of the read.
        if (error.isEmpty() && reader.hasError()) {
            error = QStringLiteral("%1 is not well-formed: %2 (line %3)")
                        .arg(part, reader.errorString())
                        .arg(reader.lineNumber());
        }
    }
}

// Returns the strings in document order, because a cell of type "s" stores a position in this
// list. Several "t" runs within one "si" are joined, and an item without text is still appended,
// or every later position would shift.
QStringList shared_strings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    QString current;
    bool in_item = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("si")) {
            in_item = true;
            current.clear();
        } else if (reader.isEndElement() && reader.name() == QLatin1String("si")) {
            strings.append(current);
            in_item = false;
        } else if (in_item && reader.isStartElement() && reader.name() == QLatin1String("t")) {
            current += decode_escapes(reader.readElementText());
        }
    }
    return strings;
}

// Places each "c" element by its own reference, so gaps between cells come out as default Empty
// cells. Only the first bad number is reported, and parsing goes on after it.
WorkbookReader::Sheet parse_sheet(const QByteArray &xml, const QStringList &strings, QString &error)
{
    WorkbookReader::Sheet rows;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("pageMargins")) {
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                bool ok = false;
                attribute.value().toDouble(&ok);
                if (!ok && error.isEmpty()) {
                    error = QStringLiteral("margin %1=\"%2\" is not a number")
                                .arg(attribute.name().toString(), attribute.value().toString());
                }
            }
        }
        if (!reader.isStartElement() || reader.name() != QLatin1String("c")) {
            continue;
        }
        const QString reference = reader.attributes().value(QLatin1String("r")).toString();
        const QString type = reader.attributes().value(QLatin1String("t")).toString();
        WorkbookReader::Cell cell;
        QString value;
        bool formula = false;
        QString inline_text;
        // Collects the children up to the closing "c"; atEnd() also ends the loop when the XML
        // breaks off.
        while (!(reader.isEndElement() && reader.name() == QLatin1String("c")) && !reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == QLatin1String("v")) {
                value = reader.readElementText();
            } else if (reader.isStartElement() && reader.name() == QLatin1String("f")) {
                formula = true;
            } else if (reader.isStartElement() && reader.name() == QLatin1String("t")) {
                inline_text += reader.readElementText();
            }
        }
        // A formula takes precedence over the stored type. Its text is the stored result, and
        // `number` stays 0.0 even when that result is numeric.
        if (formula) {
            cell.type = WorkbookReader::Cell::Formula;
            cell.text = value;
        } else if (type == QLatin1String("s")) {
            cell.type = WorkbookReader::Cell::Text;
            // Already decoded by shared_strings(). An index outside the list gives an empty
            // string.
            cell.text = strings.value(value.toInt());
        } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str")) {
            cell.type = WorkbookReader::Cell::Text;
            cell.text = decode_escapes(type == QLatin1String("str") ? value : inline_text);
        } else if (!value.isEmpty()) {
            // Any type not handled above lands here if it has a value, so a value such as "#N/A"
            // is reported as an error. A cell without a value stays Empty.
            cell.type = WorkbookReader::Cell::Number;
            cell.text = value;
            // Numbers are written as in the C locale: "1234.5", never "1234,5".
            bool ok = false;
            cell.number = value.toDouble(&ok);
            if (!ok && error.isEmpty()) {
                error = QStringLiteral("cell %1 holds \"%2\", not a number").arg(reference, value);
            }
        }
        const int row = row_of(reference);
        const int column = column_of(reference);
        if (row < 1 || column < 0) {
            continue;
        }
        // For "B12" the sheet grows to 12 rows and the last of them to 2 cells. Both grow only
        // when too short, so cells placed earlier are kept.
        if (rows.size() < row) {
            rows.resize(row);
        }
        auto &cells = rows[row - 1];
        if (cells.size() <= column) {
            cells.resize(column + 1);
        }
        cells[column] = cell;
    }
    return rows;
}

} // namespace

WorkbookReader::WorkbookReader(const QString &path)
{
    int code = 0;
    // The deleter closes the archive on each return below without writing anything back.
    std::unique_ptr<zip_t, decltype(&zip_discard)> archive(
        zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code), &zip_discard);
    if (!archive) {
        error_ = QStringLiteral("cannot open %1 (zip error %2)").arg(path).arg(code);
        return;
    }
    check_parts(archive.get(), error_);
    if (!error_.isEmpty()) {
        return;
    }
    const QByteArray workbook = read_entry(archive.get(), "xl/workbook.xml", error_);
    const QByteArray relations = read_entry(archive.get(), "xl/_rels/workbook.xml.rels", error_);
    if (!error_.isEmpty()) {
        return;
    }
    // A package may lack shared strings, so a failure here goes to its own variable and leaves an
    // empty list instead of ending the load.
    QString strings_error;
    const QStringList strings = shared_strings(read_entry(archive.get(), "xl/sharedStrings.xml", strings_error));

    QMap<QString, QString> targets;
    QXmlStreamReader rel_reader(relations);
    while (!rel_reader.atEnd()) {
        rel_reader.readNext();
        if (rel_reader.isStartElement() && rel_reader.name() == QLatin1String("Relationship")) {
            targets.insert(rel_reader.attributes().value(QLatin1String("Id")).toString(),
                           rel_reader.attributes().value(QLatin1String("Target")).toString());
        }
    }
    QXmlStreamReader book_reader(workbook);
    while (!book_reader.atEnd()) {
        book_reader.readNext();
        if (!book_reader.isStartElement() || book_reader.name() != QLatin1String("sheet")) {
            continue;
        }
        const QString name = book_reader.attributes().value(QLatin1String("name")).toString();
        QString id;
        for (const QXmlStreamAttribute &attribute : book_reader.attributes()) {
            // name() is the local name without its prefix, so this matches "r:id" but not
            // "sheetId".
            if (attribute.name() == QLatin1String("id")) {
                id = attribute.value().toString();
            }
        }
        // Targets are taken as relative to "xl/": "worksheets/sheet1.xml" becomes
        // "xl/worksheets/sheet1.xml".
        const QByteArray entry = (QStringLiteral("xl/") + targets.value(id)).toUtf8();
        const QByteArray xml = read_entry(archive.get(), entry.constData(), error_);
        if (!error_.isEmpty()) {
            return;
        }
        QString sheet_error;
        // Stored before the error is checked, so a sheet with a bad number can still be looked at.
        names_.append(name);
        sheets_.insert(name, parse_sheet(xml, strings, sheet_error));
        if (!sheet_error.isEmpty()) {
            error_ = name + QStringLiteral(": ") + sheet_error;
            return;
        }
    }
}

const WorkbookReader::Sheet &WorkbookReader::sheet(const QString &name) const
{
    // Gives an unknown name something lasting to refer to, since the method returns a reference.
    static const Sheet none;
    const auto found = sheets_.constFind(name);
    return found == sheets_.constEnd() ? none : *found;
}

WorkbookReader::Cell WorkbookReader::cell(const QString &sheet_name, int row, int column) const
{
    const Sheet &rows = sheet(sheet_name);
    // The row is tested before rows.at() uses it. Rows differ in length, so the column is checked
    // against its own row.
    if (row < 1 || row > rows.size() || column < 0 || column >= rows.at(row - 1).size()) {
        return {};
    }
    return rows.at(row - 1).at(column);
}

QStringList WorkbookReader::row_texts(const QString &sheet_name, int row) const
{
    const Sheet &rows = sheet(sheet_name);
    QStringList texts;
    if (row < 1 || row > rows.size()) {
        return texts;
    }
    for (const Cell &c : rows.at(row - 1)) {
        texts.append(c.text);
    }
    return texts;
}
