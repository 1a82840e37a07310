/*
 * Lets the user correct how a CSV file is read, shows its first rows as they would be stored,
 * counts the result for the whole file and then starts the import. settings_ is the state the
 * steps share: the widgets are read into it, and the mapping form, the preview, the count and the
 * import work from it. updating_ keeps the slots quiet while code fills the widgets. The count
 * lets events in between, so slots steer it through count_running_, count_again_ and closing_.
 * Only a finished count with rows to store enables the import button.
 */
#include "tools/import_dialog.h"

#include "app/base/user_prompt.h"
#include "store/database_files.h"
#include "store/database_manager.h"
#include "store/store_error_text.h"
#include "tools/busy_cursor.h"
#include "tools/core/import_detector.h"
#include "tools/core/import_run.h"
#include "views/wheel_guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace {

const QColor error_background(255, 205, 205);
// A short count runs through without giving the events a turn.
constexpr qint64 events_interval_ms = 100;
const QColor duplicate_foreground(128, 128, 128);

QString not_loaded()
{
    return QStringLiteral("Не загружать");
}

// Picks the entry by its stored data, not by its position. Data that no entry holds falls back to
// entry 0; index -1 would leave the combo blank and currentData() invalid. In a mapping combo
// entry 0 is the one that loads nothing.
void select_data(QComboBox *combo, const QVariant &data)
{
    const int index = combo->findData(data);
    combo->setCurrentIndex(index < 0 ? 0 : index);
}

QString file_changed_text()
{
    return QStringLiteral("Файл изменился, пока окно было открыто; ничего не сохранено. Первые строки и итог "
                          "прочитаны заново: проверьте их и нажмите «Импортировать» ещё раз.");
}

} // namespace

// The order matters: build_ui() creates the widgets the other steps write to, and read_head()
// fills head_ and context_, from which the mapping form takes its titles and the preview its rows.
// The signals are already connected when show_settings() fills the widgets, so it relies on
// updating_. The count waits for showEvent().
ImportDialog::ImportDialog(DatabaseManager &db, QString path, const ImportSettings &settings, QWidget *parent)
    : BaseDialog(parent), db_(db), path_(std::move(path)), settings_(settings)
{
    setObjectName(QStringLiteral("import_dialog"));
    setWindowTitle(QStringLiteral("Импорт данных"));
    setModal(true);
    build_ui();
    read_head();
    show_settings();
    rebuild_mapping();
    fill_preview();
    resize(900, 680);
}

ImportDialog::~ImportDialog() = default;

void ImportDialog::build_ui()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Файл: ") + QFileInfo(path_).fileName(), this));

    auto *form = new QFormLayout;
    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("import_kind"));
    for (const ImportKindInfo &kind : import_kinds::all()) {
        kind_->addItem(kind.title, static_cast<int>(kind.kind));
    }
    form->addRow(QStringLiteral("Что в файле:"), kind_);

    encoding_ = new QComboBox(this);
    encoding_->setObjectName(QStringLiteral("import_encoding"));
    encoding_->addItem(QStringLiteral("UTF-8"), static_cast<int>(CsvEncoding::utf8));
    encoding_->addItem(QStringLiteral("UTF-8 с BOM"), static_cast<int>(CsvEncoding::utf8_bom));
    encoding_->addItem(QStringLiteral("Windows-1251"), static_cast<int>(CsvEncoding::windows_1251));
    form->addRow(QStringLiteral("Кодировка:"), encoding_);

    delimiter_ = new QComboBox(this);
    delimiter_->setObjectName(QStringLiteral("import_delimiter"));
    // The character code is the entry's data: ';' is kept as 59 and cast back to char in
    // current_settings().
    delimiter_->addItem(QStringLiteral("«;» точка с запятой"), int(';'));
    delimiter_->addItem(QStringLiteral("«,» запятая"), int(','));
    delimiter_->addItem(QStringLiteral("табуляция"), int('\t'));
    form->addRow(QStringLiteral("Разделитель:"), delimiter_);

    auto *header_line = new QHBoxLayout;
    has_header_ = new QCheckBox(QStringLiteral("есть, в строке"), this);
    has_header_->setObjectName(QStringLiteral("import_has_header"));
    header_row_ = new QSpinBox(this);
    header_row_->setObjectName(QStringLiteral("import_header_row"));
    header_row_->setRange(1, ImportDetector::header_search_records);
    header_line->addWidget(has_header_);
    header_line->addWidget(header_row_);
    header_line->addStretch();
    form->addRow(QStringLiteral("Заголовок:"), header_line);

    date_format_ = new QComboBox(this);
    date_format_->setObjectName(QStringLiteral("import_date_format"));
    for (const import_values::DateFormat format : import_values::date_formats()) {
        date_format_->addItem(import_values::date_format_pattern(format), static_cast<int>(format));
    }
    form->addRow(QStringLiteral("Формат даты:"), date_format_);

    decimal_ = new QComboBox(this);
    decimal_->setObjectName(QStringLiteral("import_decimal"));
    decimal_->addItem(QStringLiteral(","), QStringLiteral(","));
    decimal_->addItem(QStringLiteral("."), QStringLiteral("."));
    form->addRow(QStringLiteral("Десятичный знак:"), decimal_);

    without_vehicle_ = new QCheckBox(QStringLiteral("Загружать без ТС"), this);
    without_vehicle_->setObjectName(QStringLiteral("import_without_vehicle"));
    without_vehicle_->setToolTip(QStringLiteral("Строка с незнакомым госномером сохраняется без ТС"));
    duplicates_ = new QCheckBox(QStringLiteral("Загружать повторы"), this);
    duplicates_->setObjectName(QStringLiteral("import_duplicates"));
    duplicates_->setToolTip(QStringLiteral("Строки, которые уже есть в базе или выше в файле, тоже сохраняются"));
    auto *switches = new QHBoxLayout;
    switches->addWidget(without_vehicle_);
    switches->addWidget(duplicates_);
    switches->addStretch();
    form->addRow(QString(), switches);
    layout->addLayout(form);

    auto *columns_box = new QGroupBox(QStringLiteral("Столбцы файла"), this);
    auto *columns_layout = new QVBoxLayout(columns_box);
    auto *scroll = new QScrollArea(columns_box);
    scroll->setWidgetResizable(true);
    auto *mapping_widget = new QWidget(scroll);
    mapping_form_ = new QFormLayout(mapping_widget);
    scroll->setWidget(mapping_widget);
    columns_layout->addWidget(scroll);
    layout->addWidget(columns_box, 1);

    fixed_box_ = new QGroupBox(QStringLiteral("Поля, которых нет в файле"), this);
    fixed_box_->setObjectName(QStringLiteral("import_fixed_values"));
    fixed_form_ = new QFormLayout(fixed_box_);
    fixed_box_->hide();
    layout->addWidget(fixed_box_);

    layout->addWidget(new QLabel(
        QStringLiteral("Первые строки, как они будут сохранены (ошибки — красным, причина — в подсказке):"), this));
    preview_ = new QTableWidget(this);
    preview_->setObjectName(QStringLiteral("import_preview"));
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the next field, not from cell to cell.
    preview_->setTabKeyNavigation(false);
    preview_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(preview_, 2);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("import_summary"));
    summary_->setTextFormat(Qt::PlainText);
    summary_->setWordWrap(true);
    layout->addWidget(summary_);
    details_ = new QLabel(this);
    details_->setObjectName(QStringLiteral("import_summary_details"));
    details_->setTextFormat(Qt::PlainText);
    details_->setWordWrap(true);
    layout->addWidget(details_);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("import_check_progress"));
    progress_->setRange(0, 1000);
    progress_->hide();
    layout->addWidget(progress_);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    // The button box's accepted() is left unconnected: a click goes to import_rows(), which calls
    // accept() itself once records are stored. A refused or cancelled import therefore keeps the
    // window open.
    import_button_ = buttons->addButton(QStringLiteral("Импортировать"), QDialogButtonBox::AcceptRole);
    import_button_->setObjectName(QStringLiteral("import_button"));
    import_button_->setEnabled(false);
    layout->addWidget(buttons);

    // The wheel scrolls the window; a combo changes only once it has focus.
    for (QWidget *field :
         std::initializer_list<QWidget *>{kind_, encoding_, delimiter_, header_row_, date_format_, decimal_}) {
        WheelGuard::install(field);
    }
    connect(buttons, &QDialogButtonBox::rejected, this, &ImportDialog::reject);
    connect(import_button_, &QPushButton::clicked, this, &ImportDialog::import_rows);
    connect(kind_, qOverload<int>(&QComboBox::currentIndexChanged), this, &ImportDialog::on_kind_changed);
    // Encoding, delimiter and header change how the file is split into records, so these widgets
    // read the head again. The date format, the decimal sign and the two switches only change how
    // the same cells are judged and go to on_values_changed().
    for (QComboBox *combo : {encoding_, delimiter_}) {
        connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, &ImportDialog::on_reading_changed);
    }
    connect(has_header_, &QCheckBox::toggled, this, &ImportDialog::on_reading_changed);
    connect(header_row_, qOverload<int>(&QSpinBox::valueChanged), this, &ImportDialog::on_reading_changed);
    for (QComboBox *combo : {date_format_, decimal_}) {
        connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, &ImportDialog::on_values_changed);
    }
    for (QCheckBox *box : {without_vehicle_, duplicates_}) {
        connect(box, &QCheckBox::toggled, this, &ImportDialog::on_values_changed);
    }
}

// Writes settings_ into the widgets without reacting to the signals this causes. Without updating_
// the first changed combo would call current_settings() while the other widgets still show old
// values, and these would overwrite settings_.
void ImportDialog::show_settings()
{
    updating_ = true;
    select_data(kind_, static_cast<int>(settings_.kind));
    select_data(encoding_, static_cast<int>(settings_.format.encoding));
    select_data(delimiter_, int(settings_.format.delimiter));
    has_header_->setChecked(settings_.header_row > 0);
    header_row_->setValue(settings_.header_row > 0 ? settings_.header_row : 1);
    header_row_->setEnabled(settings_.header_row > 0);
    select_data(date_format_, static_cast<int>(settings_.date_format));
    select_data(decimal_, QString(settings_.decimal_symbol));
    without_vehicle_->setChecked(settings_.load_without_vehicle);
    duplicates_->setChecked(settings_.load_duplicates);
    updating_ = false;
}

// Starts from a copy of settings_ so that what has no widget read here, such as fixed_values, is
// kept. on_fixed_value_changed() keeps that map up to date on its own.
ImportSettings ImportDialog::current_settings() const
{
    ImportSettings settings = settings_;
    settings.kind = static_cast<ImportKind>(kind_->currentData().toInt());
    settings.format.encoding = static_cast<CsvEncoding>(encoding_->currentData().toInt());
    settings.format.delimiter = static_cast<char>(delimiter_->currentData().toInt());
    // With 3 in the field a ticked box gives 3 and an unticked one gives 0, which stands for no
    // header.
    settings.header_row = has_header_->isChecked() ? header_row_->value() : 0;
    settings.date_format = static_cast<import_values::DateFormat>(date_format_->currentData().toInt());
    settings.decimal_symbol = decimal_->currentData().toString().at(0);
    settings.load_without_vehicle = without_vehicle_->isChecked();
    settings.load_duplicates = duplicates_->isChecked();
    for (int column = 0; column < mapping_.size() && column < settings.mapping.size(); ++column) {
        settings.mapping[column] = mapping_.at(column)->currentData().toInt();
    }
    return settings;
}

// Reads the first records into head_, notes the file's stamp and loads the context if there is
// none; context_ belongs to one kind and is kept until something resets it. On failure the message
// goes to summary_, and false lets read_again() skip the count, whose own text would replace that
// message.
bool ImportDialog::read_head()
{
    try {
        // The records up to the header come on top, so a header far down does not use up the
        // preview: with the header in row 3 the request is 3 + 20 + head_records.
        head_ = CsvReader(path_, settings_.format)
                    .read_first(std::max(settings_.header_row, 0) + preview_rows + ImportDetector::head_records);
        stamp_ = CsvReader::stamp_of(path_);
        if (!context_) {
            context_ = ImportContext::load(db_, settings_.kind);
        }
        return true;
    } catch (const CsvReadError &error) {
        head_.clear();
        summary_->setText(QString::fromStdString(error.what()));
    } catch (const std::exception &error) {
        qWarning().noquote() << "import read" << error.what();
        summary_->setText(QStringLiteral("Ошибка: ") + StoreErrorText::for_user(error));
    }
    import_button_->setEnabled(false);
    return false;
}

void ImportDialog::on_reading_changed()
{
    read_again(false);
}

void ImportDialog::on_kind_changed()
{
    read_again(true);
}

// Common path after a change that alters the reading. settings_ is taken from the widgets first,
// then what belongs to the old kind is dropped, and only then is the head read and the mapping
// guessed from it. The widgets are filled again afterwards because the guess may have changed
// settings_.
void ImportDialog::read_again(bool other_kind)
{
    if (updating_) {
        return;
    }
    settings_ = current_settings();
    if (other_kind) {
        context_.reset();               // the records of another table to check against
        settings_.fixed_values.clear(); // the fields of another kind
        fixed_fields_.clear();
    }
    const bool read = read_head();
    QString refusal;
    try {
        ImportDetector::guess_from(head_, settings_, true);
    } catch (const CsvReadError &error) {
        head_.clear();
        settings_.mapping.clear();
        refusal = QString::fromStdString(error.what());
    }
    show_settings();
    rebuild_mapping();
    fill_preview();
    // Shown last and without a count, because fill_preview() has to run first and schedule_count()
    // would write its own text over the refusal.
    if (!refusal.isEmpty()) {
        summary_->setText(refusal);
        import_button_->setEnabled(false);
        return;
    }
    if (read) {
        schedule_count();
    }
}

// Serves the value formats, the switches and the column combos. Nothing is guessed again, so a
// column the user has chosen is not overruled. A column change can leave a required field without
// a source, hence the call that rebuilds the fixed values.
void ImportDialog::on_values_changed()
{
    if (updating_) {
        return;
    }
    settings_ = current_settings();
    rebuild_fixed_values();
    fill_preview();
    schedule_count();
}

// Makes one combo per entry of settings_.mapping, labelled from the header record in head_. Combo
// n then stands for file column n, which current_settings() depends on when it reads them back.
void ImportDialog::rebuild_mapping()
{
    updating_ = true;
    while (mapping_form_->rowCount() > 0) {
        // removeRow() deletes the label and the combo with it, so the pointers in mapping_ are
        // dead until the list is cleared below.
        mapping_form_->removeRow(0);
    }
    mapping_.clear();
    QStringList titles;
    for (const CsvRow &row : head_) {
        if (row.number == settings_.header_row) {
            titles = row.fields;
        }
    }
    const ImportKindInfo &kind = import_kinds::info(settings_.kind);
    for (int column = 0; column < settings_.mapping.size(); ++column) {
        auto *combo = new QComboBox(mapping_form_->parentWidget());
        combo->setObjectName(QStringLiteral("import_column_%1").arg(column));
        combo->addItem(not_loaded(), -1);
        for (int field = 0; field < kind.fields.size(); ++field) {
            combo->addItem(kind.fields.at(field).title, field);
        }
        select_data(combo, settings_.mapping.at(column));
        WheelGuard::install(combo);
        connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, &ImportDialog::on_values_changed);
        // A header shorter than the mapping gives an empty title through value(): column index 2
        // is then labelled "Столбец 3:", otherwise "Столбец 3 «Дата»:". The title goes in with the
        // last arg(), so a %1 inside it is left alone.
        const QString title = titles.value(column).trimmed();
        mapping_form_->addRow(title.isEmpty() ? QStringLiteral("Столбец %1:").arg(column + 1)
                                              : QStringLiteral("Столбец %1 «%2»:").arg(column + 1).arg(title),
                              combo);
        mapping_.append(combo);
    }
    updating_ = false;
    rebuild_fixed_values();
}

// Offers an input for each required field that no column fills. With the required fields 0, 2 and
// 5 and the mapping 2, -1, 0 only field 5 is wanted.
void ImportDialog::rebuild_fixed_values()
{
    const ImportKindInfo &kind = import_kinds::info(settings_.kind);
    QVector<int> wanted;
    for (int field = 0; field < kind.fields.size(); ++field) {
        if (kind.fields.at(field).required && !settings_.mapping.contains(field)) {
            wanted.append(field);
        }
    }
    if (wanted == fixed_fields_) {
        return; // the fields the user may be typing in stay
    }
    while (fixed_form_->rowCount() > 0) {
        fixed_form_->removeRow(0);
    }
    fixed_fields_ = wanted;
    const std::optional<ListedField> listed = listed_field(settings_.kind);
    for (const int field : wanted) {
        const ImportField &info = kind.fields.at(field);
        auto *combo = new QComboBox(fixed_box_);
        combo->setObjectName(QStringLiteral("import_fixed_") + info.column);
        combo->setEditable(true);
        if (listed && context_ && listed->column == info.column) {
            combo->addItems(context_->listed_values);
        }
        // Adding items can select the first one, so the text is set after them: it puts back the
        // stored value, or an empty field if there is none. The signal is connected only
        // afterwards, so this is not taken for typing.
        combo->setCurrentText(settings_.fixed_values.value(field));
        WheelGuard::install(combo);
        connect(combo, &QComboBox::currentTextChanged, this,
                [this, field](const QString &text) { on_fixed_value_changed(field, text); });
        fixed_form_->addRow(QStringLiteral("%1 для всех строк:").arg(info.title), combo);
    }
    fixed_box_->setVisible(!wanted.isEmpty());
}

// Runs on each change of the text, so a keystroke refreshes the preview and asks for a new count.
// Blank text removes the entry instead of storing an empty value. The form is not rebuilt, so the
// field keeps its focus.
void ImportDialog::on_fixed_value_changed(int field, const QString &text)
{
    if (updating_) {
        return;
    }
    if (text.trimmed().isEmpty()) {
        settings_.fixed_values.remove(field);
    } else {
        settings_.fixed_values.insert(field, text.trimmed());
    }
    fill_preview();
    schedule_count();
}

void ImportDialog::fill_preview()
{
    preview_->clear();
    preview_->setRowCount(0);
    const int width = static_cast<int>(settings_.mapping.size());
    preview_->setColumnCount(width);
    if (!context_) {
        return;
    }
    QStringList titles;
    for (const CsvRow &row : head_) {
        if (row.number == settings_.header_row) {
            titles = row.fields;
        }
    }
    QStringList labels;
    for (int column = 0; column < width; ++column) {
        const int field = settings_.mapping.at(column);
        labels.append(field < 0 ? not_loaded() : import_kinds::info(settings_.kind).fields.at(field).title);
    }
    preview_->setHorizontalHeaderLabels(labels);

    ImportChecker checker(settings_, *context_);
    if (settings_.header_row > 0) {
        checker.set_column_titles(titles);
    }
    QVector<CsvRow> shown;
    for (const CsvRow &source : head_) {
        // Drops the header and whatever stands above it: with the header in row 3 the first row
        // shown is record 4.
        if (source.number <= settings_.header_row) {
            continue;
        }
        if (shown.size() == preview_rows) {
            break;
        }
        shown.append(source);
    }
    QStringList row_labels;
    // Checked together: the stored records of all their dates read at once.
    for (const CheckedRow &row : checker.check_rows(shown)) {
        const int line = preview_->rowCount();
        preview_->insertRow(line);
        // The row heads carry the record's number in the file, so below a header in row 1 the
        // first label is 2, not 1.
        row_labels.append(QString::number(row.number));
        QString row_reason;
        for (const CellIssue &issue : row.issues) {
            if (issue.column < 0) {
                row_reason = issue.reason;
            }
        }
        for (int column = 0; column < width; ++column) {
            auto *item = new QTableWidgetItem(row.cells.value(column));
            const bool loaded = settings_.mapping.at(column) >= 0;
            if (!loaded) {
                item->setForeground(duplicate_foreground);
            }
            // The row-wide reason, from an issue with a negative column, applies unless this
            // column has an issue of its own. A reason also wins over the duplicate mark, so a
            // row-wide issue turns each cell of the row red, even in a column that is not loaded.
            QString reason = row_reason;
            for (const CellIssue &issue : row.issues) {
                if (issue.column == column) {
                    reason = issue.reason;
                }
            }
            if (!reason.isEmpty()) {
                item->setBackground(error_background);
                item->setToolTip(reason);
            } else if (row.duplicate) {
                item->setForeground(duplicate_foreground);
                item->setToolTip(QStringLiteral("Такая запись уже есть: строка будет пропущена"));
            }
            preview_->setItem(line, column, item);
        }
    }
    preview_->setVerticalHeaderLabels(row_labels);
    preview_->resizeColumnsToContents();
}

void ImportDialog::showEvent(QShowEvent *event)
{
    BaseDialog::showEvent(event);
    schedule_count();
}

// closing_ is set before the base class closes the window, because this can be called from the
// events run_count() lets in. Its callback then returns false, and no result is shown.
void ImportDialog::reject()
{
    closing_ = true;
    BaseDialog::reject();
}

// Disables the button until new figures are there, so an import cannot start on those of older
// settings. If a count is running, this call comes from inside its processEvents(), so only
// count_again_ is set and run_count() schedules the next pass once it has unwound.
void ImportDialog::schedule_count()
{
    import_button_->setEnabled(false);
    summary_->setText(QStringLiteral("Проверка файла…"));
    details_->clear();
    if (count_running_) {
        count_again_ = true;
        return;
    }
    // The zero timer lets the calling slot finish first. If two requests set two timers, the
    // second call either counts once more or returns at count_running_.
    QTimer::singleShot(0, this, &ImportDialog::run_count);
}

void ImportDialog::run_count()
{
    if (closing_ || count_running_ || !context_) {
        return;
    }
    const QStringList missing = ImportChecker::missing_fields(settings_);
    if (!missing.isEmpty()) {
        summary_->setText(QStringLiteral("Выберите столбец для полей: ") + missing.join(QStringLiteral(", ")) +
                          QStringLiteral(" — или укажите значение для всех строк"));
        return;
    }
    count_running_ = true;
    count_again_ = false;
    progress_->setValue(0);
    progress_->show();
    summary_->setText(QStringLiteral("Проверка файла…"));
    std::optional<ImportCheck> check;
    QString failure;
    QElapsedTimer since_events;
    since_events.start();
    try {
        // A long count keeps the window usable: a change of the settings starts it again.
        check = ImportChecker::check_file(
            path_, settings_, *context_,
            [&](qint64 done, qint64 total) {
                if (since_events.elapsed() >= events_interval_ms) {
                    // Thousandths of the file: 250 of 2000 gives 125. A total of 0 shows a full
                    // bar instead of dividing by zero.
                    progress_->setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 1000);
                    QCoreApplication::processEvents();
                    since_events.restart();
                }
                // Read after the events had their turn, so a change made in that turn asks the
                // check to stop at once.
                return !count_again_ && !closing_;
            },
            false);
    } catch (const CsvReadError &error) {
        failure = QString::fromStdString(error.what());
    }
    // Cleared before schedule_count() is called below; otherwise that call would only set
    // count_again_ and no timer would start.
    count_running_ = false;
    progress_->hide();
    if (closing_) {
        return;
    }
    if (count_again_) {
        count_again_ = false;
        schedule_count();
        return;
    }
    if (!failure.isEmpty()) {
        summary_->setText(failure);
        return;
    }
    if (!check) {
        return;
    }
    summary_->setText(QStringLiteral("Будет добавлено: %1 · с ошибками: %2 · уже есть: %3")
                          .arg(check->rows_to_store)
                          .arg(check->error_rows)
                          .arg(check->duplicate_rows));
    details_->setText(ImportChecker::details_text(settings_, *check));
    import_button_->setEnabled(check->rows_to_store > 0);
}

// True tells the caller to stop: the user has been warned and the figures are out of date.
// read_head() takes a new stamp, so the next click passes this test if the file stays as it is.
// The column choices are kept, since nothing is guessed again.
bool ImportDialog::file_changed()
{
    if (CsvReader::stamp_of(path_) == stamp_) {
        return false;
    }
    UserPrompt::warning(this, QStringLiteral("Ошибка"), file_changed_text());
    read_head();
    rebuild_mapping();
    fill_preview();
    schedule_count();
    return true;
}

// Stores the rows and closes the window only when that worked. The stamp is compared before
// anything else, so a file that differs from the one previewed is shown again first.
void ImportDialog::import_rows()
{
    if (count_running_ || file_changed()) {
        return;
    }
    QProgressDialog progress(QStringLiteral("Импорт данных…"), QStringLiteral("Отмена"), 0, 1000, this);
    progress.setObjectName(QStringLiteral("import_progress"));
    progress.setWindowTitle(QStringLiteral("Импорт данных"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    // With auto reset the dialog would hide itself as soon as the value 1000 is reached, while
    // run() might still be working.
    progress.setAutoReset(false);
    progress.setValue(0);
    // Reports progress in thousandths. The events let a click on "Отмена" in, and false passes it
    // on to run().
    const auto step = [&progress](int value) {
        progress.setValue(value);
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    };

    ImportRun::Outcome outcome;
    {
        const BusyCursor busy;
        outcome = ImportRun::run(db_, path_, settings_, stamp_, step);
    }
    progress.close();
    using Result = ImportRun::Outcome::Result;
    switch (outcome.result) {
    case Result::file_changed:
        // The stored records are read again with the file.
        context_.reset();
        file_changed();
        return;
    case Result::failed:
        UserPrompt::warning(this, QStringLiteral("Ошибка"), outcome.failure);
        return;
    case Result::cancelled:
        UserPrompt::information(this, QStringLiteral("Информация"),
                                QStringLiteral("Импорт отменён: ничего не сохранено."));
        return;
    case Result::nothing_new:
        UserPrompt::information(this, QStringLiteral("Информация"),
                                QStringLiteral("Нечего импортировать: в файле нет новых строк без ошибок."));
        return;
    case Result::stored:
        break;
    }
    const ImportCheck &check = *outcome.check;
    imported_count_ = outcome.stored;
    // With 3 rows in error and 7 duplicates the message ends in "пропущено: 10"; with none that
    // part is left out.
    const int skipped = check.error_rows + check.duplicate_rows;
    QString text = QStringLiteral("Импортировано записей: %1").arg(outcome.stored);
    if (skipped > 0) {
        text += QStringLiteral(", пропущено: %1").arg(skipped);
    }
    UserPrompt::information(this, QStringLiteral("Успех"), text);
    // Offered while the dialog is still open, as it is the parent of the questions. accept()
    // follows whatever becomes of the report, since the records are stored already.
    offer_report(check);
    accept();
}

void ImportDialog::offer_report(const ImportCheck &check)
{
    if (check.skipped.isEmpty()) {
        return;
    }
    if (UserPrompt::question(this, QStringLiteral("Отчёт об импорте"),
                             QStringLiteral("Сохранить список пропущенных строк в текстовый файл?"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    // For trips.v2.csv the name offered is trips.v2_пропущенные.txt in the same folder, as
    // completeBaseName() drops only the last suffix.
    const QFileInfo source(path_);
    const std::optional<QString> target = UserPrompt::get_save_file_name(
        this, QStringLiteral("Сохранить отчёт"),
        source.dir().filePath(source.completeBaseName() + QStringLiteral("_пропущенные.txt")),
        QStringLiteral("Текстовые файлы (*.txt)"));
    if (!target || target->isEmpty()) {
        return;
    }
    // The user can pick an existing file, whose content the report would replace, so a file that
    // holds the database's data is refused before anything is written.
    if (DatabaseFiles::holds_data(*target, db_.db_path())) {
        UserPrompt::warning(
            this, QStringLiteral("Ошибка"),
            QStringLiteral("Не удалось сохранить отчёт: отчёт нельзя записать поверх файла базы данных %1")
                .arg(QDir::toNativeSeparators(*target)));
        return;
    }
    if (const std::optional<QString> failure = ImportRun::write_report(*target, source.fileName(), check.skipped)) {
        UserPrompt::warning(this, QStringLiteral("Ошибка"), QStringLiteral("Не удалось сохранить отчёт: ") + *failure);
    }
}
