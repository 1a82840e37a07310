#pragma once

#include <QString>

// Pieces the maintenance, oil-change and equipment dialogs share.
namespace service_form {

// The first item of a required vehicle choice; it carries no data.
QString choose_vehicle_text();

} // namespace service_form
