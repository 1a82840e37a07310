#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

// One SQL statement of a connection, with values bound to its "?"
// parameters (never formatted into the text). Rows are read by stepping.
class DbStatement
{
public:
    virtual ~DbStatement() = default;

    // Binds one value to the parameter at `index` (from 1). A null QVariant
    // is NULL; a text, also an empty one, is text.
    virtual void bind(int index, const QVariant &value) = 0;
    void bind_all(const QVariantList &values)
    {
        int index = 1;
        for (const QVariant &value : values) {
            bind(index++, value);
        }
    }

    // Moves to the next row (running the statement at the first call);
    // false when there is none.
    virtual bool step() = 0;
    // Runs the statement to its end; the number of rows it changed.
    virtual int exec() = 0;
    // Runs an INSERT whose text ends with the dialect's returning_id(); the new row's id.
    virtual qint64 exec_insert() = 0;
    // Ready to run again; the bound values stay.
    virtual void reset() = 0;

    // The current row.
    virtual int column_count() const = 0;
    virtual QString column_name(int index) const = 0;
    // Null, integer (qlonglong), real (double), text (QString) or bytes (QByteArray).
    virtual QVariant value(int index) const = 0;
    virtual bool is_null(int index) const = 0;
    // The value as UTF-8 text, ended by a NUL; empty for NULL. Valid until the next step.
    virtual const char *text(int index) const = 0;
    virtual int text_size(int index) const = 0;
    virtual double real(int index) const = 0;
    virtual qint64 integer(int index) const = 0;
};
