#pragma once

#include "app/base/base_dialog.h"
#include "store/database_manager.h"

class QLineEdit;

// Adds a cost item to one kind of infrastructure cost. A name the kind
// already holds adds nothing and still closes accepted. It reads nothing
// while it is built.
class InfrastructureCategoryDialog : public BaseDialog
{
    Q_OBJECT

public:
    InfrastructureCategoryDialog(DatabaseManager &db, QString category_type, QWidget *parent);

private:
    void save();

    DatabaseManager &db_;
    QString category_type_;
    QLineEdit *name_ = nullptr;
};
