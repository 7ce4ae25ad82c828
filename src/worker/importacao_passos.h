#pragma once

#include "base/money.h"
#include "ifood/rest.h"

#include <QString>

namespace talvoro {

// Reading the members of an iFood order. A required read raises, naming the member, when it
// is missing or of another kind; an optional one gives an empty text (a number: 0). Texts are
// read as written: a JSON string without its quotes, a number or a boolean as its JSON text.
namespace json {
using ifood::Json;

const Json& objeto(const Json& pai, const char* nome, const char* caminho = nullptr);
const Json& lista(const Json& pai, const char* nome, const char* caminho = nullptr);
// numero: 0 when absent; a number or a number written as text; raises when unreadable or
// beyond what the database holds.
QString textoObrigatorio(const Json& pai, const char* nome);
QString texto(const Json& pai, const char* nome);
Money numero(const Json& pai, const char* nome);
bool ehObjeto(const Json& pai, const char* nome);
bool ehLista(const Json& pai, const char* nome);
} // namespace json

// Amounts and codes that an order carries as text. Double quotes are dropped and "." is the
// decimal separator; amounts are rounded to four places.
namespace conversao {
// Whole units of the largest amount taken in: the money columns (NUMERIC(18,4)) hold a hundred
// times more, room for a price times its quantity. No real order comes near it.
inline constexpr int64_t kMaiorValor = 1'000'000'000'000;
// Empty gives 0; anything else must be an amount.
Money decimalOuZero(const QString& texto);
Money decimal(const QString& texto); // raises when unreadable or beyond kMaiorValor
int inteiro(const QString& texto);   // raises when not an integer
int inteiroOuZero(const QString& texto);
} // namespace conversao

} // namespace talvoro
