/*
 * Puts two entries into a menu and carries them out: importing a CSV file and taking the last
 * import back. An import goes from the chosen file through ImportDetector, helped by category
 * names already in the database, to an ImportDialog that reports how many records came in. The
 * undo first reads the last import's state, asks the user, then deletes. Both pass the number of
 * records to a callback, which add_entries turns into a status text.
 */
#include "tools/import_action.h"

#include "app/base/guarded_call.h"
#include "app/base/user_prompt.h"
#include "store/database_manager.h"
#include "tools/core/import_detector.h"
#include "tools/import_dialog.h"

#include <QAction>
#include <QDebug>
#include <QDialog>
#include <QMenu>

#include <exception>

void ImportAction::add_entries(QMenu *menu, QWidget *parent, DatabaseManager &db,
                               const std::function<void(const QString &status)> &after)
{
    // `parent` is the context object, so the connection ends with it; `db` is held by reference
    // and must outlive the connection. `after` is copied and called without a test, so it must not
    // be empty.
    QObject::connect(
        menu->addAction(QStringLiteral("Импорт из CSV…")), &QAction::triggered, parent, [parent, &db, after] {
            run(parent, db, [after](int count) { after(QStringLiteral("Импортировано записей: %1").arg(count)); });
        });
    QObject::connect(menu->addAction(QStringLiteral("Отменить последний импорт")), &QAction::triggered, parent,
                     [parent, &db, after] {
                         undo_last(parent, db, [after](int count) {
                             after(QStringLiteral("Импорт отменён, удалено записей: %1").arg(count));
                         });
                     });
}

void ImportAction::run(QWidget *parent, DatabaseManager &db, const std::function<void(int)> &on_imported)
{
    const std::optional<QString> path = UserPrompt::get_open_file_name(
        parent, QStringLiteral("Импорт из CSV"), QString(), QStringLiteral("Файлы CSV (*.csv *.txt);;Все файлы (*)"));
    if (!path || path->isEmpty()) {
        return;
    }
    ImportDetector::KnownValues known;
    const auto keys_of = [](const QStringList &values) {
        QSet<QString> keys;
        for (const QString &value : values) {
            // In a set, names with the same key count once.
            keys.insert(import_kinds::title_key(value));
        }
        return keys;
    };
    // Without the lists the titles alone decide.
    run_guarded(parent, QStringLiteral("import_known_values"), [&] {
        // A failure part way keeps the lists inserted so far, and detection goes on with those.
        known.insert(static_cast<int>(ImportKind::incomes), keys_of(db.get_income_categories()));
        known.insert(static_cast<int>(ImportKind::expenses), keys_of(db.get_expense_categories()));
        known.insert(static_cast<int>(ImportKind::taxes), keys_of(db.get_tax_categories()));
        QStringList cost_items;
        for (const Record &item :
             db.get_columns(QStringLiteral("infrastructure_categories"), {QStringLiteral("name")})) {
            cost_items.append(item.value(QStringLiteral("name")).toString());
        }
        known.insert(static_cast<int>(ImportKind::infrastructure), keys_of(cost_items));
    });
    std::optional<ImportSettings> settings;
    try {
        // Either sets `settings` or throws, and the catch returns, so it holds a value when the
        // dialog is made below.
        settings = ImportDetector::detect(*path, known);
    } catch (const std::exception &error) {
        UserPrompt::warning(parent, QStringLiteral("Ошибка"),
                            QStringLiteral("Файл не импортирован. ") + QString::fromUtf8(error.what()));
        return;
    }
    ImportDialog dialog(db, *path, *settings, parent);
    // An accepted dialog that brought in nothing calls no callback.
    if (dialog.exec() == QDialog::Accepted && dialog.imported_count() > 0 && on_imported) {
        on_imported(dialog.imported_count());
    }
}

void ImportAction::undo_last(QWidget *parent, DatabaseManager &db, const std::function<void(int)> &on_undone)
{
    int count = 0;
    QStringList changed;
    if (!run_guarded(
            parent, QStringLiteral("undo_last_import"),
            [&] {
                // Both are read before the question, so the user sees how many records would go
                // and which were changed since the import.
                count = db.count_last_import();
                changed = db.changed_since_last_import();
            },
            QStringLiteral("Не удалось прочитать журнал импорта: "))) {
        return;
    }
    if (count == 0) {
        UserPrompt::information(parent, QStringLiteral("Информация"),
                                QStringLiteral("Нет импорта, который можно отменить."));
        return;
    }
    QString question = QStringLiteral("Удалить записи последнего импорта (%1)?").arg(count);
    if (!changed.isEmpty()) {
        constexpr int shown = 10;
        QString names = changed.mid(0, shown).join(QStringLiteral(", "));
        // With 13 changed records the first 10 names are listed, followed by " и ещё 3".
        if (changed.size() > shown) {
            names += QStringLiteral(" и ещё %1").arg(changed.size() - shown);
        }
        question +=
            QStringLiteral("\n\nПосле импорта изменены: %1. Эти изменения тоже будут отменены вместе с записями.")
                .arg(names);
    }
    // No is passed as the default button, and every answer but Yes leaves the records in place.
    if (UserPrompt::warning_question(parent, QStringLiteral("Отмена импорта"), question,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    int removed = 0;
    if (!run_guarded(
            parent, QStringLiteral("undo_last_import"), [&] { removed = db.undo_last_import(); },
            QStringLiteral("Не удалось отменить импорт: "))) {
        return;
    }
    // Shows what the deletion itself returned, not the count read before the question.
    UserPrompt::information(parent, QStringLiteral("Успех"), QStringLiteral("Удалено записей: %1").arg(removed));
    if (on_undone) {
        on_undone(removed);
    }
}
