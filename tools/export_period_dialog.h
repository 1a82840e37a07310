#pragma once

#include "app/base/base_dialog.h"

#include <QDate>

class QDateEdit;

// "Экспорт в Excel за период": asks for the period, at first the one of the
// year figures (the year so far, or the last 12 months early in January).
// A date that cannot be read, or a start after the end, is refused at OK and
// the dialog stays open.
class ExportPeriodDialog : public BaseDialog
{
    Q_OBJECT

public:
    explicit ExportPeriodDialog(QWidget *parent);

    QDate start() const;
    QDate end() const;

private:
    void check_and_accept();

    QDateEdit *start_date_ = nullptr;
    QDateEdit *end_date_ = nullptr;
};
