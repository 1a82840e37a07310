/*
 * Keeps two date fields and turns them into ISO text bounds for queries and a worded period for
 * printing. The constructor ends with reset(), so both fields hold real dates before a caller can
 * read them.
 */
#include "views/money/date_range_filter.h"

#include "domain/clock.h"
#include "domain/formatters.h"
#include "views/field_builders.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QLabel>

DateRangeFilter::DateRangeFilter(QWidget *parent, const QString &prefix)
    : parent_(parent)
    , start_(field_builders::make_date_edit(parent, prefix + QStringLiteral("_start_date")))
    , end_(field_builders::make_date_edit(parent, prefix + QStringLiteral("_end_date")))
{
    reset();
}

void DateRangeFilter::add_to(QBoxLayout *row) const
{
    row->addWidget(new QLabel(QStringLiteral("С:"), parent_));
    row->addWidget(start_);
    row->addWidget(new QLabel(QStringLiteral("По:"), parent_));
    row->addWidget(end_);
}

void DateRangeFilter::reset() const
{
    // Read once, so both bounds come from the same day even if midnight passes between the two
    // calls.
    const QDate today = Clock::today();
    start_->setDate(today.addMonths(-1));
    end_->setDate(today);
}

OptionalText DateRangeFilter::start_date() const
{
    return start_->date().toString(Qt::ISODate);
}

OptionalText DateRangeFilter::end_date() const
{
    return end_->date().toString(Qt::ISODate);
}

QString DateRangeFilter::in_words() const
{
    return format_period(start_->date(), end_->date());
}
