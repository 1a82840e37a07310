#include "app/startup_alert.h"

#include "app/base/user_prompt.h"
#include "domain/fuel_economy.h"
#include "store/database_manager.h"
#include "store/settings_keys.h"
#include "views/overview/important_events.h"

#include <QApplication>
#include <QDebug>
#include <QSplashScreen>

#include <exception>

bool StartupAlert::show(QWidget *parent, const DatabaseManager &db, bool already_shown)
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
        for (const FuelAnomaly &anomaly : db.get_fuel_anomalies()) {
            fuel_lines.append(fuel_economy::anomaly_line(anomaly.license_plate, anomaly.figure));
        }
        const QString text =
            ImportantEvents::build_text(db.get_upcoming_events(7), db.get_expired_documents(), fuel_lines);
        if (text.isEmpty()) {
            return false;
        }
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
        // The window still comes up; the alert is skipped.
        qCritical().noquote() << "show_important_events" << QString::fromUtf8(error.what());
        return false;
    }
}
