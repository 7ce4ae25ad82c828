/*
 * Reads members of parsed JSON objects and turns text into Money or int values for the order
 * import. Every lookup goes through membro, so a missing member and a non-object parent are
 * handled alike. The required readers (objeto, lista, textoObrigatorio) raise std::runtime_error
 * naming the member. The optional readers return an empty or zero value instead. numero and
 * decimal share the kMaiorValor bound.
 */
#include "importacao_passos.h"

#include <stdexcept>

namespace talvoro {

namespace json {

namespace {

// Returns null both for a non-object parent and for a missing member, so callers test a single
// pointer.
const Json* membro(const Json& pai, const char* nome)
{
    if (!pai.is_object())
        return nullptr;
    const auto it = pai.find(nome);
    return it == pai.end() ? nullptr : &*it;
}

[[noreturn]] void ausente(const char* nome, const char* caminho)
{
    // caminho, when given, is shown instead of the bare name, so a nested member can be reported
    // by its path; textoObrigatorio always passes null.
    throw std::runtime_error(std::string("Membro obrigatório '") + (caminho ? caminho : nome) +
                             "' ausente ou de outro tipo");
}

QString textoDe(const Json& v)
{
    if (v.is_string())
        return QString::fromStdString(v.get_ref<const std::string&>());
    // Numbers and booleans come out as compact JSON, e.g. 12.5 gives "12.5" and true gives "true";
    // invalid UTF-8 is replaced rather than raising.
    return QString::fromStdString(v.dump(-1, ' ', false, Json::error_handler_t::replace));
}

} // namespace

const Json& objeto(const Json& pai, const char* nome, const char* caminho)
{
    const Json* v = membro(pai, nome);
    if (!v || !v->is_object())
        ausente(nome, caminho);
    return *v;
}

const Json& lista(const Json& pai, const char* nome, const char* caminho)
{
    const Json* v = membro(pai, nome);
    if (!v || !v->is_array())
        ausente(nome, caminho);
    return *v;
}

QString textoObrigatorio(const Json& pai, const char* nome)
{
    const Json* v = membro(pai, nome);
    // Null, objects and arrays are treated as missing, the same as an absent member.
    if (!v || !(v->is_string() || v->is_number() || v->is_boolean()))
        ausente(nome, nullptr);
    return textoDe(*v);
}

QString texto(const Json& pai, const char* nome)
{
    const Json* v = membro(pai, nome);
    if (!v || !(v->is_string() || v->is_number() || v->is_boolean()))
        return {};
    return textoDe(*v);
}

Money numero(const Json& pai, const char* nome)
{
    const Json* v = membro(pai, nome);
    if (!v || !(v->is_number() || v->is_string()))
        return {};
    // Only signed integers strictly inside ±kMaiorValor take this direct path; the rest go through
    // decimal, which applies the same bound.
    if (v->is_number_integer() && !v->is_number_unsigned()) {
        const int64_t n = v->get<int64_t>();
        if (n > -conversao::kMaiorValor && n < conversao::kMaiorValor)
            return Money::fromUnits(n);
    }
    // Any other spelling (a float, a big integer, a number written as text) as decimal text.
    return conversao::decimal(textoDe(*v));
}

bool ehObjeto(const Json& pai, const char* nome)
{
    const Json* v = membro(pai, nome);
    return v && v->is_object();
}

bool ehLista(const Json& pai, const char* nome)
{
    const Json* v = membro(pai, nome);
    return v && v->is_array();
}

} // namespace json

namespace conversao {

namespace {

QString semAspas(QString texto)
{
    // Every double quote is dropped, not only the enclosing ones, so "\"12.50\"" becomes 12.50.
    texto.remove(u'"');
    return texto;
}

} // namespace

Money decimalOuZero(const QString& texto)
{
    // Quotes and blanks are ignored in the emptiness test, so "\"\"" or "  " gives zero; anything
    // else must parse.
    return semAspas(texto).trimmed().isEmpty() ? Money() : decimal(texto);
}

Money decimal(const QString& texto)
{
    const auto valor = Money::parse(semAspas(texto));
    bool numero = false;
    semAspas(texto).trimmed().toDouble(&numero); // a number too big for Money is still one
    if (!valor && !numero)
        throw std::runtime_error("'" + texto.toStdString() +
                                 "' is not a valid floating point value");
    if (!valor || *valor >= Money::fromUnits(kMaiorValor) ||
        *valor <= Money::fromUnits(-kMaiorValor))
        throw std::runtime_error("Valor '" + texto.toStdString() +
                                 "' fora do limite que o banco guarda");
    return *valor;
}

int inteiro(const QString& texto)
{
    bool ok = false;
    const int valor = texto.toInt(&ok);
    if (!ok)
        throw std::runtime_error("'" + texto.toStdString() + "' is not a valid integer value");
    return valor;
}

int inteiroOuZero(const QString& texto)
{
    bool ok = false;
    const int valor = texto.toInt(&ok);
    // Any failure, including empty text or int overflow, yields 0, which cannot be told apart from
    // "0".
    return ok ? valor : 0;
}

} // namespace conversao

} // namespace talvoro
