#pragma once

#include "app/base/base_dialog.h"
#include "store/database_manager.h"

#include <QMap>
#include <QString>

class QLineEdit;
class QTextEdit;

// Keeps the company's registration details, the one company record.
// OK saves all sixteen fields trimmed; a failed save is shown and keeps the
// dialog open with everything typed, as does a save refused because another
// user saved the details since they were read (the dialog offers to read
// them again). Reading the details happens in the
// constructor, which therefore throws what the store throws.
class CompanyInfoDialog : public BaseDialog
{
    Q_OBJECT

public:
    CompanyInfoDialog(DatabaseManager &db, QWidget *parent);

    // The sixteen fields by column name, trimmed, as OK stores them.
    Record values() const;

private:
    void build_ui();
    void load();
    void save();
    void reload_record() override;

    DatabaseManager &db_;
    QMap<QString, QLineEdit *> line_fields_;
    QMap<QString, QTextEdit *> address_fields_;
};
