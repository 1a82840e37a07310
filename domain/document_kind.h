#pragma once

// The dated documents whose deadlines the upcoming events list: four of a
// vehicle, two of a driver, in the order events of one day are listed.
enum class DocumentKind
{
    osago,
    inspection,
    platon,
    tachograph,
    driver_license,
    medical_certificate,
};
