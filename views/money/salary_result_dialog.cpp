/*
 * Lays out a finished calculation in a modal window and offers it for printing. Both constructors
 * follow one order: set_up() creates the layout and the heading, the middle part is added, and
 * finish_layout() puts the Close button last. Printing is deferred: each pair of buttons keeps a
 * function that builds its document, and a click runs that function through read_document(), which
 * turns an exception into a warning. The db_ reference is used again at those clicks, so the
 * database manager has to outlive the dialog.
 */
#include "views/money/salary_result_dialog.h"

#include "app/base/user_prompt.h"
#include "domain/formatters.h"
#include "store/database_manager.h"
#include "views/field_builders.h"
#include "views/print_action.h"
#include "views/print_document.h"
#include "views/record_table.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QFont>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QVBoxLayout>

#include <exception>
#include <optional>

namespace {

// The name becomes the widget's object name, by which findChild() can find it; renaming one breaks
// such lookups although the window looks the same.
QLabel *make_label(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// "<b>Caption</b> value" as one label; the values are figures, never typed text.
QLabel *make_caption_label(QWidget *parent, const QString &name, const QString &caption, const QString &value)
{
    QLabel *label = make_label(parent, name, QStringLiteral("<b>%1</b> %2").arg(caption, value));
    label->setTextFormat(Qt::RichText);
    return label;
}

} // namespace

SalaryResultDialog::SalaryResultDialog(const DatabaseManager &db, const PayStatement::Period &period,
                                       const SalaryReport &report, QWidget *parent)
    : BaseDialog(parent), db_(db), period_(period)
{
    // Has to come first: until set_up() has run the dialog has no layout, and layout() would
    // return null. The empty name leaves the title without a driver.
    set_up(QString());
    // layout() returns a plain QLayout, while addLayout() and the stretch argument of addWidget()
    // used below belong to the box layout; the cast fits the QVBoxLayout that set_up() creates.
    auto *layout = qobject_cast<QVBoxLayout *>(this->layout());
    layout->addWidget(build_summary(report.summary));
    auto *print_row = new QHBoxLayout();
    add_print_buttons(
        print_row, this,
        [this, report] {
            // The report carries the totals only: each driver's incomes are
            // read as the one-driver calculation reads them.
            SalaryReport detailed = report;
            // Each entry is replaced in place, so the drivers keep the report's order, and the
            // name is carried over from the entry being replaced. The calculation is repeated at
            // each click, one store call per driver: 12 drivers mean 12 calls. If one of them
            // throws, the exception leaves the whole function and no document comes out, rather
            // than one with some drivers left unread.
            for (SalaryResult &entry : detailed.drivers) {
                SalaryResult result = db_.calculate_driver_salary(entry.driver_id, period_.start, period_.end);
                result.driver_name = entry.driver_name;
                entry = result;
            }
            return PayStatement::of_all(PrintAction::company_name(db_), period_, detailed);
        },
        QStringLiteral("Расчетные листы"));
    print_row->addStretch();
    layout->addLayout(print_row);

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("summary_line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("drivers_scroll"));
    // Lets the inner widget follow the width of the scroll area instead of keeping its own size.
    scroll->setWidgetResizable(true);
    auto *groups = new QWidget(scroll);
    groups->setObjectName(QStringLiteral("driver_groups"));
    auto *groups_layout = new QVBoxLayout(groups);
    for (const SalaryResult &entry : report.drivers) {
        groups_layout->addWidget(build_driver_group(entry, groups));
    }
    // Takes up the spare height, so that a few groups stay together at the top instead of being
    // spread over the area.
    groups_layout->addStretch();
    scroll->setWidget(groups);
    // The factor 1 gives the extra height of an enlarged window to the driver list; the summary
    // and the print row have no factor of their own.
    layout->addWidget(scroll, 1);

    finish_layout();
}

// The group is added straight to the dialog, without a summary or a scroll area, because there is
// a single driver to show.
SalaryResultDialog::SalaryResultDialog(const DatabaseManager &db, const PayStatement::Period &period,
                                       const SalaryResult &result, const QString &driver_name, QWidget *parent)
    : BaseDialog(parent), db_(db), period_(period)
{
    set_up(driver_name);
    layout()->addWidget(build_driver_group(result, this));
    finish_layout();
}

// Reads period_ for the heading, which works because both constructors set it in their initialiser
// lists before calling this. The layout created here is the one that the constructors and
// finish_layout() add to, so it must be called once and before them.
void SalaryResultDialog::set_up(const QString &driver_name)
{
    setObjectName(QStringLiteral("salary_result_dialog"));
    QString title = QStringLiteral("Результаты расчета зарплаты");
    if (!driver_name.isEmpty()) {
        title += QStringLiteral(" - ") + driver_name;
    }
    setWindowTitle(title);
    setModal(true);
    setMinimumSize(600, 400);
    auto *layout = new QVBoxLayout(this);
    // The heading says which days were counted.
    auto *heading = new QLabel(
        format_period(QDate::fromString(period_.start, Qt::ISODate), QDate::fromString(period_.end, Qt::ISODate)),
        this);
    heading->setObjectName(QStringLiteral("period_label"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
}

void SalaryResultDialog::finish_layout()
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName(QStringLiteral("button_box"));
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("close_button"));
    // Close has the reject role in a QDialogButtonBox, so its click arrives as rejected() and not
    // as accepted(). Without this connection the button would do nothing.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout()->addWidget(buttons);
}

// The totals come ready from the report and are only formatted here; nothing is added up from the
// driver groups.
QWidget *SalaryResultDialog::build_summary(const SalaryReport::Summary &summary)
{
    auto *group = new QGroupBox(QStringLiteral("📊 Общий итог по всем водителям"), this);
    group->setObjectName(QStringLiteral("salary_summary_group"));
    auto *row = new QHBoxLayout(group);
    row->addWidget(make_caption_label(group, QStringLiteral("drivers_count_label"), QStringLiteral("Всего водителей:"),
                                      QString::number(summary.drivers_count)));
    // The coloured span is shown as a colour, not as literal tags, because make_caption_label()
    // switches its label to rich text.
    row->addWidget(make_caption_label(
        group, QStringLiteral("total_income_label"), QStringLiteral("Общий доход:"),
        QStringLiteral("<span style=\"color: #4CAF50;\">%1</span>").arg(format_currency(summary.total_income_all))));
    row->addWidget(make_caption_label(group, QStringLiteral("percentage_label"), QStringLiteral("Процент:"),
                                      PayStatement::percent_text(summary.salary_percentage)));
    row->addWidget(make_caption_label(group, QStringLiteral("total_salary_label"), QStringLiteral("Общая зарплата:"),
                                      QStringLiteral("<span style=\"color: #2196F3; font-size: 14px;\">%1</span>")
                                          .arg(format_currency(summary.total_salary_all))));
    return group;
}

// Serves both windows. A result without a name gives a group with an empty title, and one without
// details gets no table at all, which is how the entries of a totals-only report are shown.
QGroupBox *SalaryResultDialog::build_driver_group(const SalaryResult &result, QWidget *parent)
{
    auto *group = new QGroupBox(result.driver_name.value_or(QString()), parent);
    group->setObjectName(QStringLiteral("driver_group"));
    auto *layout = new QVBoxLayout(group);
    auto *form = new QFormLayout();
    form->addRow(QStringLiteral("Общий доход:"),
                 make_label(group, QStringLiteral("income_value"), format_currency(result.total_income)));
    form->addRow(QStringLiteral("Процент зарплаты:"), make_label(group, QStringLiteral("percentage_value"),
                                                                 PayStatement::percent_text(result.salary_percentage)));
    QLabel *salary = make_label(group, QStringLiteral("salary_value"), format_currency(result.salary));
    QFont bold = salary->font();
    bold.setBold(true);
    salary->setFont(bold);
    form->addRow(QStringLiteral("Итого зарплата:"), salary);
    layout->addLayout(form);
    auto *print_row = new QHBoxLayout();
    // The result is captured by value, so a click prints the figures this group was built from
    // without calculating them again; the company name is still read at the click. The all-drivers
    // buttons differ in that they recalculate.
    add_print_buttons(
        print_row, group,
        [this, result] { return PayStatement::of_driver(PrintAction::company_name(db_), period_, result); },
        QStringLiteral("Расчетный лист ") + result.driver_name.value_or(QString()));
    print_row->addStretch();
    layout->addLayout(print_row);

    if (!result.details.isEmpty()) {
        layout->addWidget(build_details(result, group));
    }
    return group;
}

// Fills one row per income in the order of result.details and closes with a total. It is called
// with at least one income, since build_driver_group() skips an empty list.
QGroupBox *SalaryResultDialog::build_details(const SalaryResult &result, QWidget *parent)
{
    auto *group = new QGroupBox(QStringLiteral("Детализация по доходам"), parent);
    group->setObjectName(QStringLiteral("details_group"));
    auto *layout = new QVBoxLayout(group);
    QTableWidget *table =
        field_builders::make_record_table(group, QStringLiteral("details_table"),
                                          {QStringLiteral("Дата"), QStringLiteral("ТС"), QStringLiteral("Сумма")});

    const int count = result.details.size();
    // The extra row is for the total: with 3 incomes, rows 0 to 2 hold them and row 3, which is
    // index count, holds the sum.
    table->setRowCount(count + 1);
    double sum = 0.0;
    for (int row = 0; row < count; ++row) {
        const SalaryDetail &detail = result.details.at(row);
        table->setItem(row, 0, record_table::text_item(detail.date));
        table->setItem(row, 1, record_table::text_item(detail.license_plate.value_or(QString())));
        table->setItem(row, 2, record_table::money_item(detail.amount));
        // The total is added up from the very rows listed, so incomes of 1000.00 and 2500.50 show
        // 3500.50 below them. It is not copied from result.total_income.
        sum += detail.amount;
    }
    table->setItem(count, 0, record_table::text_item(QString()));
    table->setItem(count, 1, record_table::text_item(QStringLiteral("ИТОГО:")));
    QTableWidgetItem *total = record_table::money_item(sum);
    QFont font(QStringLiteral("Arial"), 9);
    font.setBold(true);
    total->setFont(font);
    table->setItem(count, 2, total);
    record_table::finish_fill(table);

    layout->addWidget(table);
    return group;
}

// Runs the builder and turns a std::exception into a log line, a warning and an empty optional.
// Exceptions must not escape from a slot into Qt's event loop, so the click handlers build their
// documents through this method.
std::optional<PrintDocument> SalaryResultDialog::read_document(const std::function<PrintDocument()> &document)
{
    try {
        return document();
    } catch (const std::exception &error) {
        const QString text = QString::fromUtf8(error.what());
        qWarning().noquote() << "pay_statement" << text;
        UserPrompt::warning(this, QStringLiteral("Ошибка"), QStringLiteral("Не удалось рассчитать зарплату: ") + text);
        return std::nullopt;
    }
}

void SalaryResultDialog::add_print_buttons(QBoxLayout *row, QWidget *parent,
                                           const std::function<PrintDocument()> &document, const QString &file_name)
{
    QPushButton *print_button = field_builders::make_button(parent, QStringLiteral("print_statement_button"),
                                                            QStringLiteral("🖨️ Печать"));
    // The handler copies the builder, because the reference passed in ends with the constructor
    // that called this method. The document is built anew at each click, and an empty one means
    // that the warning was already shown, so the handler just ends.
    connect(print_button, &QPushButton::clicked, this, [this, document] {
        if (const std::optional<PrintDocument> built = read_document(document)) {
            PrintAction::preview(this, *built);
        }
    });
    QPushButton *pdf_button =
        field_builders::make_button(parent, QStringLiteral("pdf_statement_button"), QStringLiteral("📄 PDF"));
    // Same path as printing, with a file name in addition; that name is fixed when the window is
    // built.
    connect(pdf_button, &QPushButton::clicked, this, [this, document, file_name] {
        if (const std::optional<PrintDocument> built = read_document(document)) {
            PrintAction::export_pdf(this, db_, *built, file_name);
        }
    });
    row->addWidget(print_button);
    row->addWidget(pdf_button);
}
