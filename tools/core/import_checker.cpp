/*
 * Turns the rows of a CSV file into records for the store, sorting them into valid, faulty and
 * duplicate ones. Each row passes through check_values, which reads its cells and builds its
 * duplicate key, and then decide_duplicate, which compares the key with earlier rows and the
 * stored ones; read_stored_of may come between them to read many dates at once. check_file makes a
 * first pass that counts and marks the rows to store, and write_file reads the file again and
 * hands over the marked rows in chunks. Per-row results travel between the methods in pending_
 * members, so rows must be checked one after another in file order.
 */
#include "tools/core/import_checker.h"

#include "domain/clock.h"
#include "domain/formatters.h"
#include "domain/infra_category_type.h"
#include "domain/input_limits.h"
#include "domain/input_rules.h"
#include "domain/plate_key.h"
#include "store/database_manager.h"
#include "tools/core/import_keys.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>

using import_keys::card_numbers;
using import_keys::cost_item_key;
using import_keys::cost_kind_column;
using import_keys::date_column;
using import_keys::is_kopeck_column;
using import_keys::key_part;
using import_keys::settings_list_of;

namespace {

// write_file throws this when earlier chunks may already have gone to `write`, so the text holds
// only if the caller undoes them.
QString changed_file_text()
{
    return QStringLiteral("Файл изменился во время импорта; ничего не сохранено.");
}

// Rows handed to the store at a time by write_file.
constexpr int chunk_rows = 5000;

// Rows whose dates' stored keys the check reads together: a file of ten
// years' daily rows reads its dates in a few dozen statements.
constexpr std::size_t block_rows = 4096;

QString duplicate_reason()
{
    return QStringLiteral("такая запись уже есть");
}

// A date as stored, YYYY-MM-DD: what QDate::toString(Qt::ISODate) gives,
// without its formatting machinery per row.
QString iso_text(const QDate &date)
{
    const int year = date.year();
    // Such a year does not fit the four places below, so Qt formats it.
    if (year < 0 || year > 9999) {
        return date.toString(Qt::ISODate);
    }
    QString text(10, QLatin1Char('-'));
    // Fills the digits from the right and pads with zeros: month 3 at place 5 becomes "03". Places
    // 4 and 7 are not written, so the dashes stay.
    const auto put = [&text](int at, int value, int digits) {
        for (int index = digits - 1; index >= 0; --index) {
            text[at + index] = QLatin1Char(static_cast<char>('0' + value % 10));
            value /= 10;
        }
    };
    put(0, year, 4);
    put(5, date.month(), 2);
    put(8, date.day(), 2);
    return text;
}

// A kind of infrastructure cost by its code or its name.
std::optional<QString> cost_kind_code(const QString &text)
{
    // Both sides go through title_key, so the text is compared in the same form as the codes and
    // names.
    const QString key = import_kinds::title_key(text);
    for (const InfraCategoryType &type : InfraCategoryType::all()) {
        if (key == import_kinds::title_key(type.code()) || key == import_kinds::title_key(type.display_name())) {
            return type.code();
        }
    }
    return std::nullopt;
}

} // namespace

// Names the column whose unknown values are reported as new, with the heading for them. Kinds that
// give nullopt keep no such list.
std::optional<ListedField> listed_field(ImportKind kind)
{
    switch (kind) {
    case ImportKind::incomes:
        return ListedField{QStringLiteral("income_type"), QStringLiteral("Новые виды дохода")};
    case ImportKind::expenses:
        return ListedField{QStringLiteral("category"), QStringLiteral("Новые категории расходов")};
    case ImportKind::taxes:
        return ListedField{QStringLiteral("tax_type"), QStringLiteral("Новые виды налогов")};
    default:
        return std::nullopt;
    }
}

// kind_ and listed_ are built from settings_, so the class must declare settings_ before them:
// members are initialised in the order of declaration.
ImportChecker::ImportChecker(ImportSettings settings, ImportContext context)
    : settings_(std::move(settings))
    , context_(std::move(context))
    , kind_(import_kinds::info(settings_.kind))
    , listed_(listed_field(settings_.kind))
{}

QDate ImportChecker::today()
{
    // Asked once: the clock's local time costs a look at the time zone per call.
    if (!today_.isValid()) {
        // The day is kept for the checker's life, so an import that runs over midnight judges its
        // dates by one day.
        today_ = Clock::today();
    }
    return today_;
}

QString ImportChecker::column_title(int column) const
{
    // A missing or blank title falls back to the column's number counted from 1: column 2 gives
    // "Столбец 3".
    if (column >= 0 && column < column_titles_.size() && !column_titles_.at(column).trimmed().isEmpty()) {
        return column_titles_.at(column).trimmed();
    }
    return QStringLiteral("Столбец %1").arg(column + 1);
}

QString ImportChecker::duplicate_key(ImportKind kind, const Record &values)
{
    QVariantList ordered;
    // The key depends on the order of duplicate_columns. A column the record lacks still takes its
    // place in the list, so the later values do not shift.
    for (const QString &column : import_kinds::info(kind).duplicate_columns) {
        ordered.append(values.value(column));
    }
    return duplicate_key_of(kind, ordered);
}

QString ImportChecker::duplicate_key_of(ImportKind kind, const QVariantList &values)
{
    return import_keys::duplicate_key_of(kind, values);
}

QStringList ImportChecker::missing_fields(const ImportSettings &settings)
{
    const ImportKindInfo &kind = import_kinds::info(settings.kind);
    QStringList missing;
    for (int index = 0; index < kind.fields.size(); ++index) {
        // `mapping` holds a field's index for each column, so a field is supplied when its index
        // stands anywhere in it, or when its fixed value is not blank.
        if (kind.fields.at(index).required && !settings.mapping.contains(index) &&
            settings.fixed_values.value(index).trimmed().isEmpty()) {
            missing.append(kind.fields.at(index).title);
        }
    }
    return missing;
}

// Gives each column the index of its field, or -1. The passes go by hint rank first: if a field's
// hints are "Дата", "День" and the titles are "День", "Дата", the second column takes the field in
// the first pass and the first column stays at -1.
QVector<int> ImportChecker::suggest_mapping(ImportKind kind, const QStringList &titles)
{
    const ImportKindInfo &info = import_kinds::info(kind);
    QVector<int> mapping(titles.size(), -1);
    QSet<int> taken;
    // A field's earlier titles are the stronger hints: "Категория" is the
    // expense category before it is an income type.
    for (int rank = 0; rank < 12; ++rank) {
        for (int column = 0; column < titles.size(); ++column) {
            if (mapping.at(column) >= 0) {
                continue;
            }
            const QString key = import_kinds::title_key(titles.at(column));
            if (key.isEmpty()) {
                continue;
            }
            for (int field = 0; field < info.fields.size(); ++field) {
                const QStringList &hints = info.fields.at(field).header_titles;
                // A field goes to one column only. Where two columns bear the same title, the left
                // one gets it and the other looks for another field.
                if (!taken.contains(field) && rank < hints.size() && import_kinds::title_key(hints.at(rank)) == key) {
                    mapping[column] = field;
                    taken.insert(field);
                    break;
                }
            }
        }
    }
    return mapping;
}

// Scores how well a row of titles suits a kind. Three columns under a field's first title and one
// under a later hint give 3 * 2 + 1 = 7; unmatched columns add nothing.
int ImportChecker::header_matches(ImportKind kind, const QStringList &titles)
{
    const ImportKindInfo &info = import_kinds::info(kind);
    int matches = 0;
    const QVector<int> mapping = suggest_mapping(kind, titles);
    for (int column = 0; column < mapping.size(); ++column) {
        if (mapping.at(column) < 0) {
            continue;
        }
        // The program's own title counts double: it tells incomes from expenses.
        const ImportField &field = info.fields.at(mapping.at(column));
        matches +=
            import_kinds::title_key(field.header_titles.value(0)) == import_kinds::title_key(titles.at(column)) ? 2 : 1;
    }
    return matches;
}

// Reads one value into row.values, or adds an issue to the row. `column` is -1 for a value fixed
// for all rows. Some types also leave a result in a member for a later step: the listed value for
// decide_duplicate, the unit price for complete_amount. A cost item needs pending_cost_kind_
// settled beforehand.
void ImportChecker::check_field(const ImportField &field, const QString &raw, int column, CheckedRow &row)
{
    using import_values::read_amount_in;
    using import_values::read_date;
    using import_values::read_whole;
    const QString text = raw.trimmed();
    auto fail = [&row, column](const QString &reason) {
        row.issues.append({column, reason});
    };
    auto store = [&row, &field, column](const QVariant &value, const QString &shown) {
        row.values.insert(field.column, value);
        // A fixed value has no cell in the row to show it in.
        if (column >= 0) {
            row.cells[column] = shown;
        }
    };
    if (text.isEmpty()) {
        if (field.required) {
            fail(QStringLiteral("поле «%1» не заполнено").arg(field.title));
        } else if (field.type == ImportFieldType::text || field.type == ImportFieldType::phone ||
                   field.type == ImportFieldType::vin) {
            // Optional text-like fields are stored as a string without text and most others as a
            // null value. A blank service cost is not stored at all, so its column is absent from
            // the record.
            store(QString(), QString());
        } else if (!field.column.isEmpty() && field.type != ImportFieldType::service_cost) {
            store(QVariant(), QString());
        }
        return;
    }
    switch (field.type) {
    case ImportFieldType::date: {
        const auto reading = read_date(text, settings_.date_format, field.date_sense, today());
        if (!reading.value) {
            fail(reading.error);
            return;
        }
        // The stored text is also what the duplicate check looks dates up by, so both must keep
        // this one form.
        const QString stored = iso_text(*reading.value);
        store(stored, stored);
        return;
    }
    case ImportFieldType::money:
    case ImportFieldType::service_cost: {
        const bool money = field.type == ImportFieldType::money;
        const QString amount =
            settings_.format.encoding == CsvEncoding::windows_1251 ? import_values::rouble_sign_of_1251(text) : text;
        // A service cost may be 0, while a sum of money must reach amount_min.
        const auto reading = read_amount_in(amount, settings_.decimal_symbol, money ? input_limits::amount_min : 0.0,
                                            money ? input_limits::amount_max : input_limits::service_cost_max);
        if (!reading.value) {
            fail(reading.error);
            return;
        }
        // With show_values_ off, as in the runs over a whole file, the formatting is spared and
        // the cell is left empty.
        store(*reading.value, show_values_ ? format_currency(*reading.value) : QString());
        return;
    }
    case ImportFieldType::mileage:
    case ImportFieldType::year: {
        const bool year = field.type == ImportFieldType::year;
        const auto reading = read_whole(text, year ? input_limits::vehicle_year_min : 0,
                                        year ? input_limits::vehicle_year_max : input_limits::mileage_max);
        if (!reading.value) {
            fail(reading.error);
            return;
        }
        // A year is shown as plain digits even when values are formatted for display; only a
        // mileage goes through format_mileage.
        store(static_cast<qlonglong>(*reading.value), year || !show_values_
                                                          ? QString::number(*reading.value)
                                                          : format_mileage(static_cast<qlonglong>(*reading.value)));
        return;
    }
    case ImportFieldType::text:
        // Only remembered here: whether it counts as a new value depends on the row being kept,
        // which decide_duplicate settles.
        if (listed_ && field.column == listed_->column) {
            pending_listed_value_ = text;
        }
        store(text, text);
        return;
    case ImportFieldType::vehicle: {
        // A sheet may part the plate's groups with spaces.
        const ImportContext::Vehicle *found = nullptr;
        // The plate is tried first and a card number only when no plate fits. A text with two or
        // more card numbers names no single vehicle, so it is not looked up.
        const auto by_plate = context_.vehicles_by_plate_key.constFind(plate_key(import_values::plate_as_stored(text)));
        if (by_plate != context_.vehicles_by_plate_key.cend()) {
            found = &*by_plate;
        } else if (const QStringList card = card_numbers(text); card.size() == 1) {
            const auto by_card = context_.vehicles_by_card.constFind(card.first());
            if (by_card != context_.vehicles_by_card.cend()) {
                found = &*by_card;
            }
        }
        if (found != nullptr) {
            store(found->id, found->plate);
        } else if (settings_.load_without_vehicle && !field.required) {
            store(QVariant(), QStringLiteral("без ТС"));
        } else {
            fail(QStringLiteral("ТС с номером %1 не найдено").arg(text));
        }
        return;
    }
    case ImportFieldType::plate: {
        const QString plate = import_values::plate_as_stored(text);
        if (!is_valid_license_plate_text(plate)) {
            fail(QStringLiteral("госномер «%1»: только буквы и цифры").arg(text));
            return;
        }
        if (plate.size() > input_limits::plate_max_length) {
            fail(QStringLiteral("госномер «%1» длиннее %2 знаков").arg(text).arg(input_limits::plate_max_length));
            return;
        }
        // Only removed vehicles are refused here. A plate of a vehicle in use passes, and is left
        // to the duplicate check.
        if (context_.removed_plate_keys.contains(plate_key(plate))) {
            fail(QStringLiteral("ТС с таким госномером уже есть среди удалённых: восстановите его на вкладке ТС "
                                "(«Показать удалённые»)"));
            return;
        }
        store(plate, plate);
        return;
    }
    case ImportFieldType::vin:
        if (!is_valid_vin_text(text)) {
            fail(QStringLiteral("VIN «%1»: до 17 латинских букв (кроме I, O, Q) и цифр").arg(text));
            return;
        }
        store(text.toUpper(), text.toUpper());
        return;
    case ImportFieldType::phone:
        if (!is_valid_phone_text(text)) {
            fail(QStringLiteral("телефон «%1»: до 11 цифр и знаки + - ( )").arg(text));
            return;
        }
        store(text, show_values_ ? format_phone(text) : text);
        return;
    case ImportFieldType::cost_kind:
        // Read before the other fields: see check().
        return;
    case ImportFieldType::litres: {
        // The lower bound refuses 0 litres.
        const auto reading = read_amount_in(text, settings_.decimal_symbol, 0.01, input_limits::litres_max);
        if (!reading.value) {
            fail(reading.error);
            return;
        }
        store(*reading.value, show_values_ ? format_amount(*reading.value) : QString());
        return;
    }
    case ImportFieldType::unit_price: {
        const auto reading =
            read_amount_in(text, settings_.decimal_symbol, input_limits::amount_min, input_limits::amount_max);
        if (!reading.value) {
            fail(reading.error);
            return;
        }
        // The price has no place in the record. It is kept for complete_amount, which needs it
        // when the row has no sum.
        pending_unit_price_ = *reading.value;
        row.cells[column] = show_values_ ? format_currency(*reading.value) : QString();
        return;
    }
    case ImportFieldType::cost_item: {
        QString code = pending_cost_kind_;
        // Without a kind from the row, the item's name must belong to exactly one kind; several or
        // none make the row faulty, since a new item cannot be added without its kind.
        if (code.isEmpty()) {
            const QStringList kinds = context_.cost_item_kinds.value(import_kinds::title_key(text));
            if (kinds.size() > 1) {
                fail(QStringLiteral("статья «%1» есть у нескольких видов затрат: укажите вид").arg(text));
                return;
            }
            if (kinds.isEmpty()) {
                fail(
                    QStringLiteral("статья расходов «%1» не найдена: укажите вид затрат, чтобы добавить её").arg(text));
                return;
            }
            code = kinds.first();
        }
        const QString key = cost_item_key(code, text);
        const auto stored = context_.cost_items.constFind(key);
        if (stored != context_.cost_items.cend()) {
            store(*stored, text);
            return;
        }
        // The same item named in later rows gets the number it was given first, so it is added
        // once.
        auto added = new_cost_item_ids_.constFind(key);
        if (added == new_cost_item_ids_.cend()) {
            new_cost_items_.append({code, text});
            // New items are numbered -1, -2 and so on by their place in new_cost_items_, so a
            // negative id -n means the n-th entry. The append above must come first, or the first
            // item would get 0.
            added = new_cost_item_ids_.insert(key, -static_cast<qint64>(new_cost_items_.size()));
        }
        store(*added, text + QStringLiteral(" (новая статья)"));
        return;
    }
    }
}

// Cuts the key to the 16 bytes of its MD5, held as two words, so the set of seen keys has entries
// of one size however long the keys are.
ImportChecker::KeyDigest ImportChecker::digest_of(const QString &key)
{
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5);
    KeyDigest result{};
    std::memcpy(&result.high, digest.constData(), sizeof result.high);
    std::memcpy(&result.low, digest.constData() + sizeof result.high, sizeof result.low);
    return result;
}

// Adds a digest to an open-addressed table and returns true if it was not there yet. A slot with
// both words 0 is a free one, so a digest of that value cannot be kept in the table and has a flag
// of its own.
bool ImportChecker::insert_seen(const KeyDigest &digest)
{
    if (digest.high == 0 && digest.low == 0) {
        const bool added = !seen_zero_;
        seen_zero_ = true;
        return added;
    }
    // At most half full: short probes.
    if ((seen_count_ + 1) * 2 > seen_slots_.size()) {
        // The size starts at 1024 and doubles, so it stays a power of two and size - 1 works as a
        // mask. With 512 digests in 1024 slots the next one gives 513 * 2 = 1026, and the table
        // grows to 2048 before it is placed.
        std::vector<KeyDigest> old(std::max<std::size_t>(1024, seen_slots_.size() * 2), KeyDigest{0, 0});
        old.swap(seen_slots_);
        const std::size_t mask = seen_slots_.size() - 1;
        for (const KeyDigest &kept : old) {
            if (kept.high != 0 || kept.low != 0) {
                // The mask has changed, so each digest is placed anew. The old entries differ from
                // one another, so no comparison is needed.
                std::size_t at = static_cast<std::size_t>(kept.low) & mask;
                while (seen_slots_[at].high != 0 || seen_slots_[at].low != 0) {
                    at = (at + 1) & mask;
                }
                seen_slots_[at] = kept;
            }
        }
    }
    const std::size_t mask = seen_slots_.size() - 1;
    // The digest's bits are evenly spread: its low word is its place.
    std::size_t at = static_cast<std::size_t>(digest.low) & mask;
    // The walk ends because at least half the slots are free. Entries are never removed, so a free
    // slot proves that the digest is absent.
    while (seen_slots_[at].high != 0 || seen_slots_[at].low != 0) {
        if (seen_slots_[at] == digest) {
            return false;
        }
        at = (at + 1) & mask;
    }
    seen_slots_[at] = digest;
    ++seen_count_;
    return true;
}

// Fills in a missing sum for kinds that have a unit price. It needs the row's fields read first,
// and leaves a sum given in the file as it is.
void ImportChecker::complete_amount(CheckedRow &row) const
{
    const bool priced = std::any_of(kind_.fields.cbegin(), kind_.fields.cend(),
                                    [](const ImportField &field) { return field.type == ImportFieldType::unit_price; });
    const QString amount = QStringLiteral("amount");
    if (!priced || !row.values.value(amount).isNull()) {
        return;
    }
    // A statement without its sums: litres times the price, in kopecks.
    const QVariant litres = row.values.value(QStringLiteral("litres"));
    if (pending_unit_price_ && !litres.isNull()) {
        // 33.33 litres at 52.10 make 1736.493, which is rounded to 1736.49.
        row.values.insert(amount, std::round(litres.toDouble() * *pending_unit_price_ * 100.0) / 100.0);
        return;
    }
    // A row that already has an issue is not given this one too: a misread sum, volume or price
    // has reported its own reason.
    if (row.is_valid()) {
        row.issues.append({-1, QStringLiteral("поле «Сумма» не заполнено, и нет цены за литр")});
    }
}

// Checks a single row through both steps at once, without the joint reading of dates that
// check_rows does.
CheckedRow ImportChecker::check(const CsvRow &source)
{
    PendingRow pending = check_values(source);
    decide_duplicate(pending);
    return std::move(pending.row);
}

QVector<CheckedRow> ImportChecker::check_rows(const QVector<CsvRow> &rows)
{
    std::vector<PendingRow> pending;
    pending.reserve(static_cast<std::size_t>(rows.size()));
    for (const CsvRow &source : rows) {
        pending.push_back(check_values(source));
    }
    // Needs every row's values, so it stands between the two loops. The second loop keeps the
    // order of the rows, so of two equal rows the later one is the duplicate.
    read_stored_of(pending);
    QVector<CheckedRow> checked;
    checked.reserve(rows.size());
    for (PendingRow &row : pending) {
        decide_duplicate(row);
        checked.append(std::move(row.row));
    }
    return checked;
}

// Prepares the context for the decisions on a group of rows, so that their dates are read
// together. It changes no row, and decide_duplicate must follow it.
void ImportChecker::read_stored_of(const std::vector<PendingRow> &rows)
{
    // With "load duplicates" only a vehicle's plate is looked up, in a register read whole.
    if (!check_duplicates_ || !context_.is_dated() ||
        (settings_.load_duplicates && settings_.kind != ImportKind::vehicles)) {
        return;
    }
    QStringList dates;
    QSet<QString> named;
    for (const PendingRow &pending : rows) {
        if (pending.row.is_valid()) {
            const QString date = pending.row.values.value(date_column).toString();
            // Each date is listed once, in the order of its first row; rows with issues are left
            // out because they are never looked up.
            if (!named.contains(date)) {
                named.insert(date);
                dates.append(date);
            }
        }
    }
    context_.read_dates(dates);
    QStringList hit;
    QSet<QString> hit_dates;
    for (const PendingRow &pending : rows) {
        if (!pending.row.is_valid()) {
            continue;
        }
        const QVariant date = pending.row.values.value(date_column);
        // The digest is the cheap test. Only dates where some row may be stored go on to
        // confirm_dates, and a date already listed is not tested again.
        if (!hit_dates.contains(date.toString()) && context_.may_be_stored(pending.digest_text, date)) {
            hit_dates.insert(date.toString());
            hit.append(date.toString());
        }
    }
    context_.confirm_dates(hit);
}

// Reads one row without deciding whether it is a duplicate. A row with an issue comes back without
// a key, which decide_duplicate allows for by leaving such rows alone.
ImportChecker::PendingRow ImportChecker::check_values(const CsvRow &source)
{
    PendingRow pending;
    CheckedRow &row = pending.row;
    row.number = source.number;
    row.cells = source.fields;
    if (!source.error.isEmpty()) {
        row.issues.append({-1, source.error});
        return pending;
    }
    const int width = static_cast<int>(source.fields.size());
    // Without column titles the first row checked sets the width for the rest of the file.
    if (expected_width_ < 0) {
        expected_width_ = column_titles_.isEmpty() ? width : static_cast<int>(column_titles_.size());
    }
    // The mapping goes by position, so in a row with a cell too many or too few the values could
    // land in the wrong fields. Such a row gets this one issue and its cells are not read.
    if (width != expected_width_) {
        row.issues.append({-1, QStringLiteral("в строке %1 полей, а должно быть %2").arg(width).arg(expected_width_)});
        return pending;
    }

    // The kind of cost decides which item a name means, wherever its column stands.
    pending_cost_kind_.clear();
    // These members outlive the row: without the reset a row with a blank cell would take the kind
    // or value of the one before.
    pending_listed_value_.clear();
    for (int column = 0; column < width && column < settings_.mapping.size(); ++column) {
        const int index = settings_.mapping.at(column);
        if (index < 0 || kind_.fields.at(index).type != ImportFieldType::cost_kind) {
            continue;
        }
        const QString text = source.fields.at(column).trimmed();
        if (text.isEmpty()) {
            break;
        }
        if (const std::optional<QString> code = cost_kind_code(text)) {
            pending_cost_kind_ = *code;
            row.cells[column] = InfraCategoryType::get_display_name(*code);
        } else {
            // pending_cost_kind_ stays empty here, but the row is already faulty, so an item found
            // by name alone does not get it stored.
            row.issues.append({column, QStringLiteral("вид затрат «%1» неизвестен").arg(text)});
        }
        break;
    }

    pending_unit_price_.reset();
    for (int column = 0; column < width && column < settings_.mapping.size(); ++column) {
        const int index = settings_.mapping.at(column);
        if (index >= 0) {
            check_field(kind_.fields.at(index), source.fields.at(column), column, row);
        }
    }
    // A column in the file takes precedence: the fixed value is used only for a field no column is
    // mapped to.
    for (auto fixed = settings_.fixed_values.cbegin(); fixed != settings_.fixed_values.cend(); ++fixed) {
        if (fixed.key() >= 0 && fixed.key() < kind_.fields.size() && !settings_.mapping.contains(fixed.key())) {
            check_field(kind_.fields.at(fixed.key()), fixed.value(), -1, row);
        }
    }
    // Comes after the columns and the fixed values, since it must know whether any of them gave a
    // sum.
    complete_amount(row);
    if (!row.is_valid()) {
        return pending;
    }
    // Set before the key is built, as the key is taken from row.values and may include these
    // columns.
    for (const auto &[column, value] : kind_.fixed_values) {
        row.values.insert(column, value);
    }
    if (check_duplicates_) {
        pending.key = duplicate_key(settings_.kind, row.values);
        if (context_.is_dated()) {
            pending.digest_text = context_.digest_text(row.values);
        }
        // Copied out of the member because in a block the next row's check clears it before this
        // row is decided.
        pending.listed_value = pending_listed_value_;
    }
    return pending;
}

// Settles whether a row is a duplicate and gathers new listed values. Call it once for each row in
// file order: it records the key, so a second call would find the row's own key and call it a
// duplicate.
void ImportChecker::decide_duplicate(PendingRow &pending)
{
    CheckedRow &row = pending.row;
    if (!row.is_valid() || !check_duplicates_) {
        return; // decided by the check before
    }
    const bool seen = !insert_seen(digest_of(pending.key));
    // A plate is the register's key: a second vehicle cannot have it.
    if (settings_.load_duplicates && settings_.kind != ImportKind::vehicles) {
        row.duplicate = false;
    } else {
        const QVariant date = row.values.value(date_column);
        // The tests go from cheap to costly: a key seen earlier in the file ends the matter, then
        // the digest rules out most dated rows, and only a possible match has its full key
        // compared.
        row.duplicate = seen || (context_.is_dated() ? context_.may_be_stored(pending.digest_text, date) &&
                                                           context_.is_stored(pending.key, date)
                                                     : context_.is_stored(pending.key, date));
    }
    if (!row.duplicate && !pending.listed_value.isEmpty()) {
        const QString listed_key = import_kinds::title_key(pending.listed_value);
        // Compared by title_key, so a value found in three rows is listed once, in the spelling of
        // the first. Rows dropped as duplicates add nothing to the list.
        if (!context_.listed_keys.contains(listed_key) && !new_listed_keys_.contains(listed_key)) {
            new_listed_keys_.insert(listed_key);
            new_listed_values_.append(pending.listed_value);
        }
    }
}

std::optional<ImportCheck> ImportChecker::check_file(const QString &path, const ImportSettings &settings,
                                                     const ImportContext &context,
                                                     const CsvReader::ProgressHandler &progress, bool collect_rows)
{
    ImportCheck result;
    // Taken before the reading starts, so a change made while the file is read shows as a
    // different stamp in write_file.
    result.stamp = CsvReader::stamp_of(path);
    result.batch.table = import_kinds::info(settings.kind).table;
    result.batch.file_name = QFileInfo(path).fileName();
    ImportChecker checker(settings, context);
    checker.set_show_values(false);
    const auto take = [&](CheckedRow &&row) {
        if (!row.is_valid()) {
            // Counts rows, while `skipped` gets an entry per issue: a row with two bad cells adds
            // 1 here and 2 there.
            ++result.error_rows;
            for (const CellIssue &issue : row.issues) {
                result.skipped.append(
                    {row.number, issue.column < 0 ? QString() : checker.column_title(issue.column), issue.reason});
            }
        } else if (row.duplicate) {
            ++result.duplicate_rows;
            result.skipped.append({row.number, QString(), duplicate_reason()});
        } else {
            ++result.rows_to_store;
            // The rows are either collected or only marked by number. write_file goes by the
            // marks, so it needs a check made with collect_rows false.
            if (collect_rows) {
                result.batch.rows.append(std::move(row.values));
            } else {
                // Indexed by the row's number in the file, and enlarged well past it to keep
                // resizes few: row 3000 in an empty list makes it 3000 * 2 + 1024 = 7024 long.
                // Numbers never marked read as false.
                if (result.stored_rows.size() <= static_cast<std::size_t>(row.number)) {
                    result.stored_rows.resize(static_cast<std::size_t>(row.number) * 2 + 1024);
                }
                result.stored_rows[static_cast<std::size_t>(row.number)] = true;
            }
        }
    };
    // Rows wait in a block until the stored keys of their dates are read
    // together, then are decided in file order.
    std::vector<PendingRow> block;
    block.reserve(block_rows);
    const auto decide_block = [&] {
        checker.read_stored_of(block);
        for (PendingRow &pending : block) {
            checker.decide_duplicate(pending);
            take(std::move(pending.row));
        }
        block.clear();
    };
    const CsvReader reader(path, settings.format);
    int rows_with_text = 0; // the reader hands on every row but the blank ones
    const bool finished = reader.read(
        [&](CsvRow &&source) {
            ++rows_with_text;
            // Rows above the header are not checked, but they are counted above, so they do not
            // pass for blank ones.
            if (source.number < settings.header_row) {
                return true;
            }
            if (source.number == settings.header_row) {
                // The titles must be set before the first data row, which takes the expected width
                // from them.
                checker.set_column_titles(source.fields);
                return true;
            }
            block.push_back(checker.check_values(source));
            if (block.size() >= block_rows) {
                decide_block();
            }
            return true;
        },
        progress);
    // A stopped reading gives no result at all, not the counts so far.
    if (!finished) {
        return std::nullopt;
    }
    // The last block is seldom full: 10,000 rows make two blocks of 4096 and leave 1808 to be
    // decided here.
    decide_block();
    result.batch.new_cost_items = checker.new_cost_items();
    result.new_listed_values = checker.new_listed_values();
    result.file_rows = reader.rows_read();
    result.blank_rows = result.file_rows - rows_with_text;
    return result;
}

// Reads the file a second time and passes the rows marked by check_file to `write` in chunks.
// Returns false if the reading is stopped, and throws CsvReadError if the file no longer agrees
// with `check`; in both cases earlier chunks may already have been handed over.
bool ImportChecker::write_file(const QString &path, const ImportSettings &settings, const ImportContext &context,
                               const ImportCheck &check, const ChunkWriter &write,
                               const CsvReader::ProgressHandler &progress)
{
    ImportChecker checker(settings, context);
    checker.set_show_values(false);
    // The marks in `check` already say which rows are duplicates. Asking again could also find
    // rows stored by this import's own earlier chunks.
    checker.check_duplicates_ = false;
    ImportBatch chunk;
    chunk.table = import_kinds::info(settings.kind).table;
    chunk.file_name = QFileInfo(path).fileName();
    int items_sent = 0;
    const auto flush = [&] {
        const QVector<std::pair<QString, QString>> &items = checker.new_cost_items();
        // Each chunk carries only the items added since the last one, but their ids count on
        // through the file: after a chunk with two items, the first item of the next is -3.
        chunk.new_cost_items = items.mid(items_sent);
        items_sent = static_cast<int>(items.size());
        write(chunk);
        chunk.rows.clear();
    };
    int handed = 0;
    const bool finished = CsvReader(path, settings.format)
                              .read(
                                  [&](CsvRow &&source) {
                                      if (source.number < settings.header_row) {
                                          return true;
                                      }
                                      if (source.number == settings.header_row) {
                                          checker.set_column_titles(source.fields);
                                          return true;
                                      }
                                      // Every row is checked again, so the items it adds are numbered as before.
                                      CheckedRow row = checker.check(source);
                                      const auto number = static_cast<std::size_t>(row.number);
                                      // This test follows the check above on purpose: a skipped
                                      // row may have been the one to introduce a new item, and
                                      // leaving it unchecked would shift the later ids.
                                      if (number >= check.stored_rows.size() || !check.stored_rows[number]) {
                                          return true;
                                      }
                                      // The first pass found this row valid, so an issue now means
                                      // its text has changed.
                                      if (!row.is_valid()) {
                                          throw CsvReadError(changed_file_text());
                                      }
                                      chunk.rows.append(std::move(row.values));
                                      ++handed;
                                      if (chunk.rows.size() >= chunk_rows) {
                                          flush();
                                      }
                                      return true;
                                  },
                                  progress);
    if (!finished) {
        return false;
    }
    // The count catches marked rows that are gone, and the stamp catches changes that leave the
    // count alike. Both are tested before the last flush, so the final chunk is held back when
    // they fail.
    if (handed != check.rows_to_store || CsvReader::stamp_of(path) != check.stamp) {
        throw CsvReadError(changed_file_text());
    }
    // Sends what is left: 12,000 rows go as 5000, 5000 and 2000. It runs even with no rows left,
    // so items added since the last chunk are still handed over.
    flush();
    return true;
}

// Builds the summary of a check: the row count with header and blank rows in brackets, then a line
// for each fixed value, for new listed values and for new cost items, each only where there is
// something to say.
QString ImportChecker::details_text(const ImportSettings &settings, const ImportCheck &check)
{
    QStringList parts;
    if (settings.header_row > 0) {
        parts.append(QStringLiteral("заголовок в строке %1").arg(settings.header_row));
    }
    if (check.blank_rows > 0) {
        parts.append(QStringLiteral("пустых: %1").arg(check.blank_rows));
    }
    QString text = QStringLiteral("Строк в файле: %1").arg(check.file_rows);
    if (!parts.isEmpty()) {
        text += QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    const ImportKindInfo &kind = import_kinds::info(settings.kind);
    for (auto fixed = settings.fixed_values.cbegin(); fixed != settings.fixed_values.cend(); ++fixed) {
        // The same rule as in check_values: a fixed value for a mapped field was not used, so it
        // is not shown.
        if (fixed.key() >= 0 && fixed.key() < kind.fields.size() && !settings.mapping.contains(fixed.key()) &&
            !fixed.value().trimmed().isEmpty()) {
            text += QStringLiteral("\n%1 для всех строк: %2")
                        .arg(kind.fields.at(fixed.key()).title, fixed.value().trimmed());
        }
    }
    const std::optional<ListedField> listed = listed_field(settings.kind);
    if (listed && !check.new_listed_values.isEmpty()) {
        text += QStringLiteral("\n%1: %2")
                    .arg(listed->new_values_title, check.new_listed_values.join(QStringLiteral(", ")));
    }
    if (!check.batch.new_cost_items.isEmpty()) {
        QStringList names;
        for (const auto &item : check.batch.new_cost_items) {
            names.append(item.second);
        }
        text += QStringLiteral("\nНовые статьи расходов: %1").arg(names.join(QStringLiteral(", ")));
    }
    return text;
}

QString ImportChecker::report_text(const QString &file_name, const QVector<SkippedRow> &skipped)
{
    QString text = QStringLiteral("Импорт файла «%1»: пропущенные строки\n\n").arg(file_name);
    for (const SkippedRow &row : skipped) {
        // An issue of the whole row has no column and gets the shorter form. Column and reason are
        // put in by one arg() call, so a "%3" within a column's title is not taken for a place to
        // fill.
        text += row.column.isEmpty()
                    ? QStringLiteral("Строка %1: %2\n").arg(row.number).arg(row.reason)
                    : QStringLiteral("Строка %1, столбец «%2»: %3\n").arg(row.number).arg(row.column, row.reason);
    }
    return text;
}
