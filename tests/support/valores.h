#pragma once

#include "base/datahora.h"
#include "base/money.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <string_view>

namespace talvoro::teste {

// An exact amount written as text ("54.9").
inline Money m(const char* texto)
{
    return *Money::parse(std::string_view(texto));
}

// A moment of May 2024, the month of the test orders.
inline QDateTime utc(int dia, int h, int mi, int s = 0, int ms = 0)
{
    return dataHora(QDate(2024, 5, dia), QTime(h, mi, s, ms));
}

} // namespace talvoro::teste
