/*
 * Asks for the name of a new cost item and stores it under the kind given to the constructor. The
 * kind is fixed for the life of the dialog and is only displayed; the name is the one input. OK
 * leads to save(), which hands the check, the error wording and the store call to the base class.
 */
#include "views/money/infrastructure_category_dialog.h"

#include "domain/infra_category_type.h"
#include "views/field_builders.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <utility>

InfrastructureCategoryDialog::InfrastructureCategoryDialog(DatabaseManager &db, QString category_type, QWidget *parent)
    : BaseDialog(parent), db_(db), category_type_(std::move(category_type))
{
    setObjectName(QStringLiteral("infrastructure_category_dialog"));
    setWindowTitle(QStringLiteral("Добавить новую позицию"));
    setModal(true);
    setFixedSize(400, 150);

    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Добавление новой позиции в раздел:"), this);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    // Plain text: an unknown code comes back as it is and is shown as it is.
    auto *kind_name = new QLabel(InfraCategoryType::get_display_name(category_type_), this);
    kind_name->setObjectName(QStringLiteral("kind_name"));
    kind_name->setTextFormat(Qt::PlainText);
    kind_name->setAlignment(Qt::AlignCenter);
    // Changes a copy of the label's font, so only the weight differs from the inherited one.
    QFont bold = kind_name->font();
    bold.setBold(true);
    kind_name->setFont(bold);
    layout->addWidget(kind_name);

    auto *form = new QFormLayout();
    name_ = field_builders::make_line_edit(this, QStringLiteral("name"), QStringLiteral("Введите наименование"));
    form->addRow(QStringLiteral("Наименование:"), name_);
    layout->addLayout(form);

    QDialogButtonBox *buttons = field_builders::make_ok_cancel_buttons(this);
    // Connected to save() and not straight to accept(), so the name is checked before the dialog
    // can close.
    connect(buttons, &QDialogButtonBox::accepted, this, &InfrastructureCategoryDialog::save);
    layout->addWidget(buttons);
}

void InfrastructureCategoryDialog::save()
{
    // Trimmed first, so a name made only of spaces counts as empty and is refused.
    const QString name = name_->text().trimmed();
    save_record(name.isEmpty() ? QStringLiteral("Введите наименование") : QString(),
                QStringLiteral("Не удалось добавить категорию: "), [this, &name] {
                    // No result is examined: returning from this call without an exception counts
                    // as success.
                    db_.add_infrastructure_category(category_type_, name);
                    return true;
                });
}
