#pragma once

#include <stdexcept>

// Thrown inside an import's storing transaction (which then rolls back) when
// another import or an undo was committed after the import's check began:
// the rows checked may have become duplicates.
class ImportOvertakenError : public std::runtime_error
{
public:
    ImportOvertakenError() : std::runtime_error("the import journal changed after the import's check began") {}
};
