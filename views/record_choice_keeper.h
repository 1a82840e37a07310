#pragma once

#include <QObject>
#include <QVariant>

class QTableWidget;

// Keeps the user's choice of a record over the refills of a record table
// whose column 0 holds the record ids: after a refresh or a save, the row of
// the chosen record is selected again when it is still listed, and nothing is
// selected when it is gone, so edit and delete never point at another record.
class RecordChoiceKeeper : public QObject
{
    Q_OBJECT

public:
    // Installs the keeper on `table` (once).
    static void install(QTableWidget *table);
    // Selects the chosen record's row again; a table without a keeper is
    // only cleared of its selection.
    static void restore(QTableWidget *table);

private:
    explicit RecordChoiceKeeper(QTableWidget *table);

    void note_fill();
    void note_selection();
    void select_chosen();

    QTableWidget *table_;
    QVariant chosen_id_;
    // Set from the first change of the rows until the fill is finished (or
    // the event loop turns): selection changes then come from the fill, not
    // from the user.
    bool filling_ = false;
};
