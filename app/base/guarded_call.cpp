/*
 * Runs a piece of work and turns a std::exception into a log entry plus a text for the user;
 * run_guarded adds the warning box on top of guarded_failure.
 */
#include "app/base/guarded_call.h"

#include "app/base/user_prompt.h"
#include "store/store_error_text.h"

#include <QDebug>

#include <exception>

std::optional<QString> guarded_failure(const QString &context, const std::function<void()> &work)
{
    // Anything thrown that does not derive from std::exception passes on to the caller.
    try {
        work();
        return std::nullopt;
    } catch (const std::exception &error) {
        qCritical().noquote() << context << QString::fromUtf8(error.what());
        return StoreErrorText::for_user(error);
    }
}

bool run_guarded(QWidget *parent, const QString &context, const std::function<void()> &work, const QString &lead_in)
{
    const std::optional<QString> failure = guarded_failure(context, work);
    if (failure) {
        UserPrompt::warning(parent, QStringLiteral("Ошибка"), lead_in + *failure);
    }
    return !failure;
}
