/*
 * Builds the program's manual as one HTML string. The chapters are a table of Section values
 * returned by sections(), and html() goes through it twice: first for the list of links, then for
 * the chapters themselves, so links and headings come from the same fields. The key list and the
 * profitability formula follow, written out in html(). Texts go into the markup without escaping,
 * so each must be valid HTML already, with a quotation mark written as an entity. Nothing is kept
 * between calls.
 */
#include "tools/manual_document.h"

#include "domain/oil_status.h"
#include "tools/about_box.h"

#include <QStringList>
#include <QVector>

#include <utility>

namespace {

// Blue of the headings and of the contents links. It goes into style attributes, so it has to be a
// colour value that CSS accepts. The legend's three colours do not depend on it.
const QString accent = QStringLiteral("#1976D2");

// One chapter of the manual. sections() fills it as an aggregate, so the values bind by position.
// Four strings stand in a row at the front, and swapping two of them compiles and shows only in
// the finished text. A new member belongs at the end, or the entries of the table have to be
// changed with it.
struct Section
{
    // Target name inside the document, written once as the link's address and once as the name in
    // the heading. It must be unique, since two equal ones would give two links the same address.
    // It stands in a quoted attribute, so it may not hold a quotation mark.
    QString anchor;
    // Begins with the chapter's number, typed by hand: a chapter put in the middle means
    // renumbering those after it. The contents entry and the heading both use this text.
    QString link_text; // as it stands in the HTML
    // Kept apart from the title because the heading puts the anchor between the two and the
    // contents list leaves the emoji out. It does not identify a chapter: incomes and salary share
    // one, and so do infrastructure and company. It is a string since an emoji can take several
    // UTF-16 units.
    QString emoji;
    // Wrapped in a paragraph by html(), so it holds inline text, not a list or another block.
    QString intro;
    QVector<std::pair<QString, QString>> items; // bold term, explanation
    // Added after the list with nothing around it, so it must bring its own block elements, as
    // oil_legend() does. Only the "colors" chapter fills it.
    QString extra;                              // further HTML after the list
};

// Makes the legend of the "colors" chapter. The limit in the orange and green lines comes from
// oil_soon_km, so the text follows the constant: if it were 500, they would read "осталось менее
// 500 км" and "более 500 км до замены". The colour codes are literals of this function, so a
// change of the colours elsewhere does not reach the manual.
QString oil_legend()
{
    // The places are colour, label and meaning. All three go into one arg() call, which fills them
    // in a single pass. The limit is put into the meaning by an arg() of its own before that, so
    // its %1 and the %1 of the colour do not meet.
    const QString item = QStringLiteral("<li><b style=\"color:%1;\">%2</b> - %3</li>");
    // The list is closed in the same literal that holds the paragraph after it, so the result is
    // two complete blocks that can stand directly in the body.
    return QStringLiteral("<ul>") +
           item.arg(QStringLiteral("#FF0000"), QStringLiteral("🔴 КРАСНЫЙ"),
                    QStringLiteral("срочная замена масла (пробег превышен)")) +
           item.arg(QStringLiteral("#FFA500"), QStringLiteral("🟠 ОРАНЖЕВЫЙ"),
                    QStringLiteral("скорая замена (осталось менее %1 км)").arg(oil_soon_km)) +
           item.arg(QStringLiteral("#00AA00"), QStringLiteral("🟢 ЗЕЛЕНЫЙ"),
                    QStringLiteral("в норме (более %1 км до замены)").arg(oil_soon_km)) +
           QStringLiteral("</ul><p>Цвета показываются в блоке предстоящих событий на вкладке &quot;Обзор&quot; "
                          "и в таблице замен моторного масла.</p>");
}

// The window of the "Сервис" menu that shows which vehicle pays.
QVector<std::pair<QString, QString>> profitability_items()
{
    // Pairs of term and explanation in display order; the last entry of sections() takes them as
    // its items. Neighbouring literals are joined with nothing between them, so a piece that
    // breaks off between words has to end in a space, as "в главном окне " does before "и
    // открывается". The window's behaviour is described in fixed words, for instance that the last
    // 12 months are 11 whole ones plus the current one up to today, so the text has to be edited
    // when that window changes.
    return {
        {QStringLiteral("Открытие"),
         QStringLiteral("меню &quot;Сервис&quot; - &quot;Прибыльность ТС&quot;; окно не мешает работать в главном окне "
                        "и открывается в одном экземпляре")},
        {QStringLiteral("Период"),
         QStringLiteral("сначала тот же, что на вкладке &quot;Обзор&quot;; кнопки &quot;Этот месяц&quot;, "
                        "&quot;Прошлый месяц&quot;, &quot;Этот квартал&quot;, &quot;Этот год&quot; и "
                        "&quot;Последние 12 месяцев&quot; (11 прошлых месяцев целиком и текущий по сегодня) "
                        "выбирают его одним щелчком")},
        {QStringLiteral("Таблица"),
         QStringLiteral("по строке на каждое действующее ТС и на каждое ТС с доходами или расходами за период: "
                        "доход, расходы, в том числе дизельное топливо, прибыль (доход минус расходы), "
                        "рентабельность (прибыль к доходу, &quot;—&quot; без дохода) и доля в доходе автопарка; "
                        "убытки выделены красным")},
        {QStringLiteral("Без привязки к ТС"),
         QStringLiteral("доходы и расходы без ТС, налоги и расходы на инфраструктуру за период")},
        {QStringLiteral("Итого"),
         QStringLiteral("доходы, расходы и прибыль всего предприятия, те же, что в карточках вкладки "
                        "&quot;Обзор&quot; за тот же период")},
        {QStringLiteral("Сортировка"),
         QStringLiteral("сначала по прибыли, лучшие вверху; щелчок по заголовку столбца сортирует по его "
                        "значениям, повторный щелчок - в обратном порядке; строки &quot;Без привязки к ТС&quot; "
                        "и &quot;Итого&quot; всегда внизу")},
        {QStringLiteral("График"),
         QStringLiteral("по месяцам периода: доходы и все расходы столбцами, прибыль линией; для периода короче "
                        "двух месяцев - за 12 месяцев до его конца; для всего автопарка или для ТС, выделенного "
                        "в таблице")},
        {QStringLiteral("Обновление"),
         QStringLiteral("кнопка обновления перечитывает данные; окно обновляется и само, когда меняются "
                        "показатели вкладки &quot;Обзор&quot;")},
    };
}

// Holds the chapters in reading order, which is also the order of the contents. A new chapter
// needs a number in its title, an anchor that no other entry has and normally an empty extra.
// Figures such as 7 days of upcoming events, 14 automatic copies or 100 records on the screen are
// plain text here, unlike the limit in the oil legend, so a change of them in the program must be
// repeated by hand.
QVector<Section> sections()
{
    // The items stand in double braces, the outer pair for the vector and the inner ones for its
    // elements. "colors" turns the usual form round, with empty items and a filled extra. Names of
    // menus, tabs and buttons are repeated in these texts: the import chapter quotes "Не
    // загружать" and "Загружать повторы" from the import dialog, so renaming one there means
    // changing it here too.
    return {
        {QStringLiteral("overview"),
         QStringLiteral("1. Вкладка &quot;Обзор&quot;"),
         QStringLiteral("📊"),
         QStringLiteral("Первая вкладка показывает главные показатели автопарка за выбранный период."),
         {{QStringLiteral("Период"),
           QStringLiteral("даты начала и конца, за которые считается статистика; кнопка обновления пересчитывает "
                          "показатели")},
          {QStringLiteral("Карточки статистики"),
           QStringLiteral("доходы, расходы, прибыль и рентабельность за период, а также налоги и инфраструктура")},
          {QStringLiteral("Предстоящие события"),
           QStringLiteral("сроки документов ТС и водителей на ближайшие 7 дней, включая замену моторного масла")},
          {QStringLiteral("Последние операции"), QStringLiteral("недавно внесенные доходы, расходы и работы")},
          {QStringLiteral("Быстрый доступ"),
           QStringLiteral("кнопки для самых частых действий: новое ТС, водитель, доход, расход и другие")}},
         {}},
        {QStringLiteral("vehicles"),
         QStringLiteral("2. Управление ТС"),
         QStringLiteral("🚚"),
         QStringLiteral("Вкладка &quot;ТС&quot; хранит реестр транспортных средств."),
         {{QStringLiteral("Добавление"),
           QStringLiteral("кнопка добавления открывает карточку ТС: госномер, VIN, марка, модель, год, пробег")},
          {QStringLiteral("Редактирование"),
           QStringLiteral("выделите строку в таблице и нажмите кнопку редактирования (или дважды щелкните строку)")},
          {QStringLiteral("Удаление"),
           QStringLiteral("ТС не стирается, а помечается неактивным и больше не предлагается в списках")},
          {QStringLiteral("Важные даты"),
           QStringLiteral("сроки ОСАГО, техосмотра, устройства &quot;Платон&quot; и калибровки тахографа")}},
         {}},
        {QStringLiteral("drivers"),
         QStringLiteral("3. Управление водителями"),
         QStringLiteral("👨"),
         QStringLiteral("Вкладка &quot;Водители&quot; хранит сведения о водителях."),
         {{QStringLiteral("Добавление"), QStringLiteral("ФИО, телефон, номер и категории водительского удостоверения")},
          {QStringLiteral("Сроки документов"),
           QStringLiteral("срок действия водительского удостоверения и медицинской справки отслеживаются "
                          "и попадают в предстоящие события")},
          {QStringLiteral("Дата приема"), QStringLiteral("день, с которого водитель работает на предприятии")}},
         {}},
        {QStringLiteral("assignments"),
         QStringLiteral("4. Назначения водителей"),
         QStringLiteral("📋"),
         QStringLiteral("Вкладка &quot;Назначения&quot; ведет историю того, кто на каком ТС работал."),
         {{QStringLiteral("Назначение"), QStringLiteral("выберите водителя, ТС и дату начала работы")},
          {QStringLiteral("Завершение"),
           QStringLiteral("отметьте поле даты окончания и укажите день, когда водитель снят с ТС")},
          {QStringLiteral("Текущий водитель"),
           QStringLiteral("назначенный водитель показывается у ТС на вкладке &quot;ТС&quot;")}},
         {}},
        {QStringLiteral("incomes"),
         QStringLiteral("5. Учет доходов"),
         QStringLiteral("💰"),
         QStringLiteral("Вкладка &quot;Доходы&quot; учитывает все поступления."),
         {{QStringLiteral("Типы доходов"), QStringLiteral("список типов задается в настройках программы")},
          {QStringLiteral("Привязка к ТС"),
           QStringLiteral("доход можно связать с транспортным средством, которое его заработало")},
          {QStringLiteral("Фильтры"), QStringLiteral("отбор по датам, категории и ТС; кнопка сброса снимает фильтры")}},
         {}},
        {QStringLiteral("expenses"),
         QStringLiteral("6. Учет расходов"),
         QStringLiteral("💸"),
         QStringLiteral("Вкладка &quot;Расходы&quot; учитывает траты предприятия."),
         {{QStringLiteral("Категории"), QStringLiteral("топливо, ремонт, запчасти и другие статьи из настроек")},
          {QStringLiteral("Описание"), QStringLiteral("краткое пояснение к каждой записи")},
          {QStringLiteral("Рентабельность"), QStringLiteral("все расходы учитываются при расчете рентабельности")}},
         {}},
        {QStringLiteral("taxes"),
         QStringLiteral("7. Учет налогов"),
         QStringLiteral("💼"),
         QStringLiteral("Вкладка &quot;Налоги&quot; хранит уплаченные налоги."),
         {{QStringLiteral("Виды налогов"), QStringLiteral("транспортный, НДС, налог на прибыль и другие")},
          {QStringLiteral("Учет в расходах"), QStringLiteral("налоги входят в общие расходы и уменьшают прибыль")},
          {QStringLiteral("Свои виды"), QStringLiteral("новые виды налогов добавляются в настройках")}},
         {}},
        {QStringLiteral("infrastructure"),
         QStringLiteral("8. Инфраструктура"),
         QStringLiteral("🏢"),
         QStringLiteral("Вкладка &quot;Инфраструктура&quot; учитывает затраты, не связанные с отдельным ТС."),
         {{QStringLiteral("Покупки на содержание ремонт"),
           QStringLiteral("материалы и покупки для содержания и ремонта")},
          {QStringLiteral("Зарплата сотрудников"),
           QStringLiteral("оплата сотрудников, которые не являются водителями")},
          {QStringLiteral("Содержание зданий и территории"),
           QStringLiteral("аренда, коммунальные услуги, содержание зданий и площадок")},
          {QStringLiteral("Новые статьи"), QStringLiteral("свою статью затрат можно добавить к любому виду")}},
         {}},
        {QStringLiteral("maintenance"),
         QStringLiteral("9. Техобслуживание"),
         QStringLiteral("🔧"),
         QStringLiteral("Вкладка &quot;Техобслуживание&quot; хранит выполненные работы по ТС."),
         {{QStringLiteral("Вид работ"), QStringLiteral("что было сделано: ремонт, диагностика, шиномонтаж и другое")},
          {QStringLiteral("Стоимость"), QStringLiteral("стоимость работ и стоимость запчастей указываются отдельно")},
          {QStringLiteral("Пробег"), QStringLiteral("показание одометра на момент выполнения работ")}},
         {}},
        {QStringLiteral("oil"),
         QStringLiteral("10. Замена моторного масла"),
         QStringLiteral("🛢️"),
         QStringLiteral("Вкладка замены масла следит, когда каждому ТС пора менять масло."),
         {{QStringLiteral("Интервал"), QStringLiteral("пробег между заменами берется из настроек")},
          {QStringLiteral("Следующая замена"),
           QStringLiteral("рассчитывается автоматически: пробег при замене плюс интервал")},
          {QStringLiteral("История"), QStringLiteral("все замены по каждому ТС")},
          {QStringLiteral("Цвет строк"), QStringLiteral("показывает состояние: в норме, скоро замена или просрочено")}},
         {}},
        {QStringLiteral("equipment"),
         QStringLiteral("11. Учет оборудования"),
         QStringLiteral("📦"),
         QStringLiteral("Вкладка &quot;Требуется&quot; ведет список покупок оборудования."),
         {{QStringLiteral("Статусы"), QStringLiteral("&quot;Требуется&quot;, &quot;В процессе&quot;, "
                                                     "&quot;Закуплено&quot;")},
          {QStringLiteral("Приоритеты"), QStringLiteral("высокий, средний, низкий")},
          {QStringLiteral("Фильтры"), QStringLiteral("отбор по статусу, категории и ТС")}},
         {}},
        {QStringLiteral("salary"),
         QStringLiteral("12. Расчет зарплаты"),
         QStringLiteral("💰"),
         QStringLiteral("Зарплата водителя считается как процент от дохода ТС, на которых он работал."),
         {{QStringLiteral("Процент"), QStringLiteral("процент от дохода задается в настройках")},
          {QStringLiteral("Один водитель"),
           QStringLiteral("выделите водителя и нажмите кнопку расчета зарплаты, затем выберите период")},
          {QStringLiteral("Все водители"),
           QStringLiteral("меню &quot;Сервис&quot; - &quot;Расчет зарплаты всех водителей&quot;")},
          {QStringLiteral("Детализация"), QStringLiteral("показываются доходы, из которых сложилась сумма")}},
         {}},
        {QStringLiteral("calendar"),
         QStringLiteral("13. Календарь"),
         QStringLiteral("📅"),
         QStringLiteral("Календарь открывается из меню &quot;Сервис&quot; или клавишами Ctrl+L."),
         {{QStringLiteral("Праздники"), QStringLiteral("праздничные дни России выделены красным")},
          {QStringLiteral("Заметки"), QStringLiteral("к любой дате можно записать заметку")},
          {QStringLiteral("Работа с заметками"), QStringLiteral("заметки добавляются, изменяются и удаляются")}},
         {}},
        {QStringLiteral("calculator"),
         QStringLiteral("14. Калькулятор"),
         QStringLiteral("🖩"),
         QStringLiteral("Калькулятор открывается из меню &quot;Сервис&quot; или клавишами Ctrl+K."),
         {{QStringLiteral("Действия"), QStringLiteral("сложение, вычитание, умножение и деление")},
          {QStringLiteral("Память"), QStringLiteral("клавиши памяти сохраняют и возвращают число")},
          {QStringLiteral("Клавиатура"), QStringLiteral("цифры и действия можно вводить с клавиатуры")},
          {QStringLiteral("Сворачивание"), QStringLiteral("окно калькулятора можно свернуть и вернуть позже")}},
         {}},
        {QStringLiteral("company"),
         QStringLiteral("15. Сведения о предприятии"),
         QStringLiteral("🏢"),
         QStringLiteral("Меню &quot;Файл&quot; - &quot;Сведения о предприятии&quot; хранит реквизиты."),
         {{QStringLiteral("Наименования"), QStringLiteral("полное и краткое наименование предприятия")},
          {QStringLiteral("Адреса"), QStringLiteral("юридический, фактический и почтовый адрес")},
          {QStringLiteral("Регистрационные номера"), QStringLiteral("ИНН, КПП, ОГРН и другие коды")},
          {QStringLiteral("Банк"), QStringLiteral("расчетный счет предприятия")},
          {QStringLiteral("Руководство"), QStringLiteral("руководитель и главный бухгалтер")},
          {QStringLiteral("Контакты"), QStringLiteral("телефон, электронная почта и веб-сайт")}},
         {}},
        {QStringLiteral("settings"),
         QStringLiteral("16. Настройки программы"),
         QStringLiteral("⚙️"),
         QStringLiteral("Меню &quot;Файл&quot; - &quot;Настройки&quot; меняет работу программы."),
         {{QStringLiteral("Тема"), QStringLiteral("светлое или темное оформление окна")},
          {QStringLiteral("Процент зарплаты"), QStringLiteral("доля дохода ТС, которая идет водителю")},
          {QStringLiteral("Интервал замены масла"), QStringLiteral("пробег в километрах между заменами")},
          {QStringLiteral("Списки категорий"), QStringLiteral("типы доходов, категории расходов и виды налогов")},
          {QStringLiteral("Уведомления"), QStringLiteral("включение и отключение напоминаний")}},
         {}},
        {QStringLiteral("export"),
         QStringLiteral("17. Экспорт и резервное копирование"),
         QStringLiteral("📁"),
         QStringLiteral("Данные можно выгрузить в таблицу, сохранить копию базы данных и восстановить данные "
                        "из копии."),
         {{QStringLiteral("Экспорт в Excel"),
           QStringLiteral("меню &quot;Файл&quot; - &quot;Экспорт в Excel&quot; сохраняет файл .xlsx: сводку за "
                          "последний месяц, ТС, водителей и последние записи доходов, расходов, налогов, "
                          "инфраструктуры и техобслуживания")},
          {QStringLiteral("Резервная копия"),
           QStringLiteral("меню &quot;Файл&quot; - &quot;Создать резервную копию&quot; сохраняет копию базы данных "
                          "в папку backups в папке данных программы")},
          {QStringLiteral("Автоматическая копия"),
           QStringLiteral(
               "раз в день, при первом за день запуске программы, копия базы данных сохраняется в папку backups "
               "сама (файлы trelvix_auto_...); хранятся 14 последних автоматических копий, копии, "
               "созданные через меню, не удаляются никогда")},
          {QStringLiteral("Восстановление"),
           QStringLiteral("меню &quot;Файл&quot; - &quot;Восстановить из резервной копии…&quot; показывает копии "
                          "из папки backups (дата, вид, размер, число ТС и доходов) или открывает файл из другого "
                          "места; перед заменой данных программа проверяет файл и сохраняет копию текущих "
                          "данных")}},
         {}},
        {QStringLiteral("colors"),
         QStringLiteral("18. Цветовая индикация масла"),
         QStringLiteral("🎨"),
         QStringLiteral("Состояние моторного масла каждого ТС обозначается цветом:"),
         {},
         oil_legend()},
        {QStringLiteral("import"),
         QStringLiteral("19. Импорт из CSV"),
         QStringLiteral("📥"),
         QStringLiteral("Меню &quot;Файл&quot; - &quot;Импорт из CSV…&quot; загружает ТС, водителей, доходы, расходы "
                        "и другие записи из файла таблицы, сохраненного в формате CSV."),
         {{QStringLiteral("Чтение файла"),
           QStringLiteral("программа сама определяет, что в файле, кодировку (UTF-8 или Windows-1251), разделитель, "
                          "строку заголовка, формат даты и десятичный знак; любую из этих настроек можно изменить")},
          {QStringLiteral("Столбцы"),
           QStringLiteral("для каждого столбца файла выбирается поле, которое он заполняет, или &quot;Не "
                          "загружать&quot;")},
          {QStringLiteral("Проверка"),
           QStringLiteral("первые строки показываются так, как будут сохранены; ошибки выделены красным, причина "
                          "видна в подсказке; итог говорит, сколько строк будет добавлено, сколько с ошибками и "
                          "сколько уже есть в базе")},
          {QStringLiteral("Повторы и ТС"),
           QStringLiteral("строки, которые уже есть в базе, пропускаются, если не отмечено &quot;Загружать "
                          "повторы&quot;; строка с незнакомым госномером загружается без ТС, если отмечено "
                          "&quot;Загружать без ТС&quot;")},
          {QStringLiteral("Импортировать"),
           QStringLiteral("сохраняет все верные строки сразу; &quot;Файл&quot; - &quot;Отменить последний "
                          "импорт&quot; удаляет записи последнего импорта")}},
         {}},
        {QStringLiteral("print"),
         QStringLiteral("20. Печать и PDF"),
         QStringLiteral("🖨️"),
         QStringLiteral("Меню &quot;Файл&quot; - &quot;Печать…&quot; (Ctrl+P) и &quot;Экспорт в PDF…&quot; печатают "
                        "текущую вкладку."),
         {{QStringLiteral("Что печатается"),
           QStringLiteral("список вкладки с ее фильтрами: в заголовке - предприятие, название вкладки, период и "
                          "другие фильтры, время печати; внизу - итоги")},
          {QStringLiteral("Все записи периода"),
           QStringLiteral("на экране доходы, расходы и налоги показывают последние 100 записей (ссылка "
                          "&quot;Показать все&quot; показывает весь период), а печать и PDF всегда содержат все "
                          "записи периода, и итоги считают их все")},
          {QStringLiteral("Итоги"),
           QStringLiteral("на вкладках расходов и налогов строка &quot;Всего&quot; показывает сумму и число всех "
                          "записей периода с учетом фильтров")},
          {QStringLiteral("Предварительный просмотр"),
           QStringLiteral("печать открывает просмотр страниц; при печати в файл предлагается папка exports в "
                          "папке данных программы")},
          {QStringLiteral("PDF"),
           QStringLiteral("файл сохраняется в папку exports под именем вкладки и датой, например "
                          "Доходы_2026-12-21.pdf")},
          {QStringLiteral("Другие документы"),
           QStringLiteral("карточка ТС на вкладке &quot;ТС&quot;, расчетные листки зарплаты и отчет о прибыльности "
                          "ТС печатаются своими кнопками")},
          {QStringLiteral("Экспорт в Excel за период…"),
           QStringLiteral("меню &quot;Файл&quot; сохраняет в файл .xlsx все доходы, расходы, налоги, расходы на "
                          "инфраструктуру и техобслуживание выбранного периода: даты - ячейками дат, суммы - "
                          "числами, так что таблица их сортирует и складывает")}},
         {}},
        {QStringLiteral("profitability"),
         QStringLiteral("21. Прибыльность ТС"),
         QStringLiteral("📈"),
         QStringLiteral("Окно показывает, какие ТС приносят прибыль, а какие нет, и как это меняется от месяца к "
                        "месяцу."),
         profitability_items(),
         {}},
    };
}

// Shared by the chapter headings and by the three fixed ones in html(): contents, keys and
// formula. The text is inserted as HTML, which lets section_heading() pass an anchor inside it.
QString heading3(const QString &text)
{
    return QStringLiteral("<h3 style=\"color:%1;\">%2</h3>").arg(accent, text);
}

// A section's heading: its emoji, then the anchor its contents entry links
// to. The rich-text importer attaches a named anchor to the one UTF-16 unit
// that follows it; in front of the emoji it would split the surrogate pair
// into two fragments, drawn as two replacement glyphs.
QString section_heading(const QString &anchor, const QString &emoji, const QString &text)
{
    // arg() belongs to the middle literal alone and fills in only the anchor. For "oil" the
    // heading holds the emoji, a space, an empty anchor named oil and then "10. Замена моторного
    // масла". What follows the anchor is the digit 1, a single UTF-16 unit, so a title has to go
    // on beginning with a plain character and not with an emoji.
    return heading3(emoji + QStringLiteral(" <a name=\"%1\"></a>").arg(anchor) + text);
}

// Turns the pairs into a bulleted list with the term in bold, a hyphen and the explanation. Both
// parts are inserted as HTML, so an ampersand or an angle bracket meant as text has to be an
// entity in them.
QString item_list(const QVector<std::pair<QString, QString>> &items)
{
    // The "colors" chapter comes here with no items. Without this return its intro would be
    // followed by a list element with no entries, in front of the legend that brings a list of its
    // own.
    if (items.isEmpty()) {
        return {};
    }
    QString list = QStringLiteral("<ul>");
    for (const auto &[term, explanation] : items) {
        // Both values go into one arg() call: with two calls a %1 or %2 inside the term would be
        // filled by the second one.
        list += QStringLiteral("<li><b>%1</b> - %2</li>").arg(term, explanation);
    }
    return list + QStringLiteral("</ul>");
}

} // namespace

// Collects the parts in separate strings first, because the contents stand in front of the
// chapters although both come from the same table. The table and the text are built anew on each
// call, so a caller that needs the manual repeatedly does better to keep the result.
QString ManualDocument::html()
{
    const QVector<Section> all = sections();

    QString contents;
    // Only the entries are collected here; the list element around them is written in the return
    // statement. For the first chapter the link's address is #overview and its text is the title
    // with the number 1.
    for (const Section &section : all) {
        contents += QStringLiteral("<li><a href=\"#%1\" style=\"color:%2;\">%3</a></li>")
                        .arg(section.anchor, accent, section.link_text);
    }

    QString body;
    // A chapter is a heading, an intro, a list and the extra, each a finished block. For
    // "vehicles" the extra is empty and adds nothing; for "colors" the list is empty and the
    // legend follows the intro.
    for (const Section &section : all) {
        body += section_heading(section.anchor, section.emoji, section.link_text);
        body += QStringLiteral("<p>%1</p>").arg(section.intro);
        body += item_list(section.items);
        body += section.extra;
    }

    // The shortcuts are typed here, not asked from the menu actions, so a changed one has to be
    // changed here too. Ctrl+K, Ctrl+L and Ctrl+P also stand in the chapters on the calculator,
    // the calendar and printing. The literals live as long as the program, so plain pointers are
    // enough.
    const std::pair<const char *, const char *> keys[] = {
        {"Ctrl+N", "новое ТС"},     {"Ctrl+D", "новый водитель"}, {"Ctrl+I", "новый доход"},
        {"Ctrl+E", "новый расход"}, {"Ctrl+T", "новый налог"},    {"Ctrl+K", "калькулятор"},
        {"Ctrl+L", "календарь"},    {"Ctrl+P", "печать"},         {"F1", "справка"},
    };
    QString key_list = QStringLiteral("<ul>");
    for (const auto &[key, text] : keys) {
        // The key names are pure ASCII, so they can be read as Latin-1. The descriptions are
        // Cyrillic in UTF-8, two bytes to a letter; read as Latin-1, each letter would come out as
        // two wrong characters.
        key_list += QStringLiteral("<li><b>%1</b> - %2</li>").arg(QLatin1String(key), QString::fromUtf8(text));
    }
    key_list += QStringLiteral("</ul>");

    // contents holds bare list entries, so the list and the coloured box around it are opened and
    // closed here, while body and key_list are complete already. Each arg() works on the literal
    // directly before it, so the percent sign in the formula is not taken for a place to fill. By
    // that formula an income of 1000 with expenses of 600, taxes of 100 and infrastructure of 100
    // gives (1000 - 800) / 1000 * 100% = 20%.
    return QStringLiteral("<html><body>") +
           QStringLiteral("<h1 style=\"color:%1;\">%2</h1>").arg(accent, AboutBox::program_heading()) +
           QStringLiteral("<h2 style=\"color:#333;\">Подробное руководство по работе с программой</h2>") +
           QStringLiteral("<div style=\"background-color:#E3F2FD; padding:15px; border-radius:10px; "
                          "margin-top:10px; margin-bottom:10px;\">") +
           heading3(QStringLiteral("📋 СОДЕРЖАНИЕ")) + QStringLiteral("<ul>") + contents +
           QStringLiteral("</ul></div>") + body + heading3(QStringLiteral("📌 Горячие клавиши:")) + key_list +
           heading3(QStringLiteral("📈 Расчет рентабельности:")) +
           QStringLiteral("<p>Рентабельность рассчитывается по формуле: (Доходы - (Расходы + Налоги + "
                          "Инфраструктура)) / Доходы * 100%</p>"
                          "<p>Все налоги и расходы на инфраструктуру автоматически включаются в общие расходы.</p>") +
           QStringLiteral("</body></html>");
}
