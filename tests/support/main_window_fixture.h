#pragma once

#include "app/main_window.h"
#include "store/record.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/store_fixture.h"

#include <QString>

#include <memory>

// The main window over a fresh store, answered by a scripted prompt. Tests
// arrange their rows first, since some lists are filled only when their tab
// is built.
class MainWindowFixture : public StoreFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the window and waits until it is on screen.
    void build_window();

    // The page of the window's tabs named `name`, built by now; nullptr when
    // no tab has it.
    QWidget *page_named(const char *name) const;

    // A КАМАЗ 5490 with that plate, plus `more` columns.
    qint64 add_vehicle(const QString &plate, const Record &more = {});

    std::unique_ptr<ScriptedPrompt> prompt;
    std::unique_ptr<MainWindow> window;
};
