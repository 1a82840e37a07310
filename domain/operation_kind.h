#pragma once

#include <QString>

// What a latest operation of the overview is: the five kinds of money or
// service movement, in the order their sources are read.
enum class OperationKind
{
    income,
    expense,
    tax,
    infrastructure,
    maintenance,
};

// The kind as the overview's list names it ("Доход", "Расход", ...).
QString operation_kind_title(OperationKind kind);
