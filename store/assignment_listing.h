#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

// One assignment as the assignment history lists it: the texts of its row,
// a null value as the empty text. Lighter than a Record where the whole
// history is read for a table.
struct AssignmentListing
{
    qint64 id = 0;
    QString driver_name;
    QString license_plate;
    QString assignment_date;
    QString unassignment_date;
    QString notes;
    // The version of the record on a shared database (row_version); null on
    // the file, whose records carry none.
    QVariant row_version;

    bool operator==(const AssignmentListing &other) const
    {
        return id == other.id && driver_name == other.driver_name && license_plate == other.license_plate &&
               assignment_date == other.assignment_date && unassignment_date == other.unassignment_date &&
               notes == other.notes && row_version == other.row_version;
    }
    bool operator!=(const AssignmentListing &other) const { return !(*this == other); }
};
