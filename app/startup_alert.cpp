#include "app/startup_alert.h"

#include "app/base/user_prompt.h"
#include "domain/fuel_economy.h"
#include "store/database_manager.h"
#include "store/settings_keys.h"
#include "views/overview/important_events.h"

#include <QApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QSplashScreen>
#include <QThread>
#include <QWindow>

#include <exception>
#include <future>
#include <system_error>

namespace {

constexpr int alert_days = 7;
// How long a window manager may take to map the window before the box comes
// up over a window not yet painted.
constexpr int expose_wait_ms = 500;

void log_failure(const std::exception &error)
{
    // The window still comes up; the alert is skipped.
    qCritical().noquote() << "show_important_events" << QString::fromUtf8(error.what());
}

// Notes the first paint of a window.
class PaintSeen : public QObject
{
public:
    explicit PaintSeen(QWidget *window) : window_(window) { window->installEventFilter(this); }
    ~PaintSeen() override { window_->removeEventFilter(this); }
    PaintSeen(const PaintSeen &) = delete;
    PaintSeen &operator=(const PaintSeen &) = delete;

    bool seen() const { return seen_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_ && event->type() == QEvent::Paint) {
            seen_ = true;
        }
        return false;
    }

private:
    QWidget *window_;
    bool seen_ = false;
};

// The window on screen and painted before the modal box: the box's own event
// loop would otherwise paint the window only after the box is laid out. The
// window paints as the window manager exposes it; only a window that has
// not by then is painted here.
void paint_first(QWidget *parent)
{
    QWidget *window = parent ? parent->window() : nullptr;
    if (!window || !window->isVisible()) {
        return;
    }
    PaintSeen painted(window);
    QElapsedTimer waited;
    waited.start();
    while (!painted.seen() && window->windowHandle() && waited.elapsed() < expose_wait_ms) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
        if (!painted.seen()) {
            QThread::msleep(1);
        }
    }
    if (!painted.seen()) {
        window->repaint();
    }
    // What the paint left queued (its flush) goes before the box.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

std::optional<EventReads> StartupAlert::read(const DatabaseManager &db)
{
    try {
        EventReads reads;
        reads.days = alert_days;
        reads.upcoming = db.get_upcoming_events(alert_days);
        reads.expired = db.get_expired_documents();
        reads.fuel = db.get_fuel_anomalies();
        return reads;
    } catch (const std::exception &error) {
        log_failure(error);
        return std::nullopt;
    }
}

std::optional<EventReads> StartupAlert::read_side_by_side(const DatabaseManager &db)
{
    const auto read_fuel = [&db] {
        return db.get_fuel_anomalies();
    };
    std::future<QVector<FuelAnomaly>> fuel;
    try {
        fuel = std::async(std::launch::async, read_fuel);
    } catch (const std::system_error &) {
        fuel = std::async(std::launch::deferred, read_fuel);
    }
    // A failure here leaves the fuel check to end on its own thread before
    // the future goes.
    try {
        EventReads reads;
        reads.days = alert_days;
        reads.upcoming = db.get_upcoming_events(alert_days);
        reads.expired = db.get_expired_documents();
        reads.fuel = fuel.get();
        return reads;
    } catch (const std::exception &error) {
        log_failure(error);
        return std::nullopt;
    }
}

bool StartupAlert::show(QWidget *parent, const DatabaseManager &db, bool already_shown)
{
    const std::optional<EventReads> events = read(db);
    return events && show(parent, db, already_shown, *events);
}

bool StartupAlert::show(QWidget *parent, const DatabaseManager &db, bool already_shown, const EventReads &events)
{
    try {
        // "Включить уведомления" unticked: the start is not interrupted.
        const QString notifications =
            db.get_setting(settings_keys::enable_notifications(), QStringLiteral("1")).value_or(QString());
        if (notifications != QLatin1String("1")) {
            return false;
        }
        const QString once =
            db.get_setting(settings_keys::show_important_events_once(), QStringLiteral("0")).value_or(QString());
        if (once == QLatin1String("1") && already_shown) {
            return false;
        }
        QStringList fuel_lines;
        for (const FuelAnomaly &anomaly : events.fuel) {
            fuel_lines.append(fuel_economy::anomaly_line(anomaly.license_plate, anomaly.figure));
        }
        const QString text = ImportantEvents::build_text(events.upcoming, events.expired, fuel_lines);
        if (text.isEmpty()) {
            return false;
        }
        paint_first(parent);
        // The splash stays on top: it would cover the box, and the modal box
        // would take the click that hides it.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *splash = qobject_cast<QSplashScreen *>(widget)) {
                splash->close();
            }
        }
        UserPrompt::long_information(parent, QStringLiteral("Важные события"), text);
        return true;
    } catch (const std::exception &error) {
        log_failure(error);
        return false;
    }
}
