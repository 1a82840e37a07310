#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// Reads an XLSX file back: the sheet names in order and every cell with its
// stored type, straight from the package's XML. A part that is not
// well-formed XML, or a number not written in the C locale, is an error.
class WorkbookReader
{
public:
    struct Cell
    {
        enum Type
        {
            Empty,
            Number,
            Text,
            Formula,
        };
        Type type = Empty;
        QString text; // the text ("_xHHHH_" decoded), or the number as written in the XML
        double number = 0.0;
    };
    // Rows from row 1, each from column A; missing cells are Empty.
    using Sheet = QVector<QVector<Cell>>;

    explicit WorkbookReader(const QString &path);

    // Empty when the file was read; otherwise what went wrong.
    const QString &error() const { return error_; }
    const QStringList &sheet_names() const { return names_; }
    const Sheet &sheet(const QString &name) const;

    // The texts of one row, numbers written as in the XML, empty cells as "".
    QStringList row_texts(const QString &sheet_name, int row) const;
    // One cell by 1-based row and 0-based column (A = 0).
    Cell cell(const QString &sheet_name, int row, int column) const;

private:
    QMap<QString, Sheet> sheets_;
    QStringList names_;
    QString error_;
};
