/*
 * Runs a window test's life cycle over the store fixture and supplies helpers to build the window,
 * find a page and add a vehicle.
 */
#include "tests/support/main_window_fixture.h"

#include <QTabWidget>
#include <QTest>

void MainWindowFixture::SetUp()
{
    StoreFixture::SetUp();
    prompt = std::make_unique<ScriptedPrompt>();
}

void MainWindowFixture::TearDown()
{
    // Reverse of the order of creation: the window goes while the prompt and the store still
    // exist.
    window.reset();
    prompt.reset();
    StoreFixture::TearDown();
}

void MainWindowFixture::build_window()
{
    window = std::make_unique<MainWindow>();
    // A failed assertion leaves only this function; the calling test runs on unless it checks for
    // the failure.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

QWidget *MainWindowFixture::page_named(const char *name) const
{
    for (int index = 0; index < window->tab_widget()->count(); ++index) {
        if (QWidget *page = window->page(index); page->objectName() == QLatin1String(name)) {
            return page;
        }
    }
    return nullptr;
}

qint64 MainWindowFixture::add_vehicle(const QString &plate, const Record &more)
{
    Record values = {{QStringLiteral("license_plate"), plate},
                     {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                     {QStringLiteral("model"), QStringLiteral("5490")}};
    // insert replaces an existing key, so `more` can also override the defaults, such as another
    // brand.
    for (auto field = more.cbegin(); field != more.cend(); ++field) {
        values.insert(field.key(), field.value());
    }
    return db->add_vehicle(values);
}
