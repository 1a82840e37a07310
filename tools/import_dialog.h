#pragma once

#include "app/base/base_dialog.h"
#include "tools/core/csv_reader.h"
#include "tools/core/import_checker.h"

#include <QString>
#include <QVector>

#include <optional>

class DatabaseManager;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

// "Импорт данных": what the file holds, how to read it (guessed, and the
// user may change it), which field each column fills, the first rows as they
// will be stored with every unreadable cell marked, and what an import would
// add. "Импортировать" stores the valid rows in one transaction.
class ImportDialog : public BaseDialog
{
    Q_OBJECT

public:
    static constexpr int preview_rows = 20;

    // `settings` as ImportDetector guessed them.
    ImportDialog(DatabaseManager &db, QString path, const ImportSettings &settings, QWidget *parent);
    ~ImportDialog() override;

    // The records the accepted import stored.
    int imported_count() const { return imported_count_; }

    // Also ends a count that is running.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build_ui();
    void show_settings();
    // The reading settings or the kind changed: the head is read again, the
    // mapping and the value formats guessed again.
    void on_reading_changed();
    void on_kind_changed();
    void read_again(bool other_kind);
    void on_values_changed();
    void rebuild_mapping();
    // "Тип дохода для всех строк:" for each required field no column fills.
    void rebuild_fixed_values();
    void on_fixed_value_changed(int field, const QString &text);
    ImportSettings current_settings() const;
    bool read_head();
    void fill_preview();
    // Counts what the whole file would give; runs in steps, again when the
    // settings change meanwhile.
    void schedule_count();
    void run_count();
    void import_rows();
    bool file_changed();
    void offer_report(const ImportCheck &check);

    DatabaseManager &db_;
    QString path_;
    ImportSettings settings_;
    std::optional<ImportContext> context_;
    QVector<CsvRow> head_;
    CsvFileStamp stamp_;
    int imported_count_ = 0;
    bool updating_ = false;
    bool count_running_ = false;
    bool count_again_ = false;
    bool closing_ = false;

    QComboBox *kind_ = nullptr;
    QComboBox *encoding_ = nullptr;
    QComboBox *delimiter_ = nullptr;
    QCheckBox *has_header_ = nullptr;
    QSpinBox *header_row_ = nullptr;
    QComboBox *date_format_ = nullptr;
    QComboBox *decimal_ = nullptr;
    QCheckBox *without_vehicle_ = nullptr;
    QCheckBox *duplicates_ = nullptr;
    QFormLayout *mapping_form_ = nullptr;
    QVector<QComboBox *> mapping_;
    QWidget *fixed_box_ = nullptr;
    QFormLayout *fixed_form_ = nullptr;
    QVector<int> fixed_fields_; // the fields fixed_form_ offers, in its order
    QTableWidget *preview_ = nullptr;
    QLabel *summary_ = nullptr;
    QLabel *details_ = nullptr;
    QProgressBar *progress_ = nullptr;
    QPushButton *import_button_ = nullptr;
};
