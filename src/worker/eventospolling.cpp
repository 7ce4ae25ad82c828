/*
 * Converts the array of a polling reply into EventoPolling records, one per element and in the
 * same order. For each object, id, code, orderId, createdAt and metadata become texts: strings as
 * they are, other non-null values as compact JSON, absent or null ones as a null text. An element
 * that is not an object is still kept, with only its compact JSON and objeto false.
 */
#include "eventospolling.h"

#include <stdexcept>

namespace talvoro {

namespace {

using ifood::Json;

std::string compacto(const Json& json)
{
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

QString membroTexto(const Json& elemento, const char* nome)
{
    const auto it = elemento.find(nome);
    if (it == elemento.end() || it->is_null())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    return QString::fromStdString(compacto(*it));
}

} // namespace

std::vector<EventoPolling> lerEventosPolling(const Json& lista)
{
    if (!lista.is_array())
        throw std::runtime_error("A resposta do polling não é uma lista de eventos");
    std::vector<EventoPolling> eventos;
    eventos.reserve(lista.size());
    for (const Json& elemento : lista) {
        if (!elemento.is_object()) {
            eventos.push_back({{}, {}, {}, {}, compacto(elemento), false, {}});
            continue;
        }
        eventos.push_back({membroTexto(elemento, "id"), membroTexto(elemento, "code"),
                           membroTexto(elemento, "orderId"), membroTexto(elemento, "createdAt"),
                           compacto(elemento), true, membroTexto(elemento, "metadata")});
    }
    return eventos;
}

} // namespace talvoro
