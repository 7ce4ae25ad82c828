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
QString textoObrigatorio(const Json& pai, const char* nome);
QString texto(const Json& pai, const char* nome);
Money numero(const Json& pai, const char* nome);
bool ehObjeto(const Json& pai, const char* nome);
bool ehLista(const Json& pai, const char* nome);
} // namespace json

// Amounts and codes that an order carries as text. Double quotes are dropped and "." is the
// decimal separator; amounts are rounded to four places.
namespace conversao {
Money decimalOuZero(const QString& texto);
Money decimal(const QString& texto); // raises when unreadable
int inteiro(const QString& texto);   // raises when not an integer
int inteiroOuZero(const QString& texto);
} // namespace conversao

} // namespace talvoro
