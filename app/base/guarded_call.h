#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The one way a window runs a store call: a failure is logged under
// `context` with the store's own text, shown over `parent` as "Ошибка" in
// Russian (after `lead_in`, when given), and reported by returning false;
// whatever the window showed before stays as it was.
bool run_guarded(QWidget *parent, const QString &context, const std::function<void()> &work,
                 const QString &lead_in = QString());

// The same catch, log and translation for a caller that must put its progress
// box away before it says anything: the Russian text of the failure, or none.
std::optional<QString> guarded_failure(const QString &context, const std::function<void()> &work);
