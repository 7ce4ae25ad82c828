/*
 * Fetches the cancellation reasons iFood offers for one order and reduces the answer to code and
 * description pairs. buscaMotivosCancelamento runs a logged GET and hands the body to lerMotivos
 * only after a 200. lerMotivos and textoDe keep only the entries whose code can be read as text.
 */
#include "motivoscancelamento.h"

#include "rest.h"

namespace talvoro::ifood {

namespace {

const TabelaStatus& tabelaMotivos()
{
    static const TabelaStatus t{200,
                                {{200, QStringLiteral("OK")},
                                 {204, QStringLiteral("No Content")},
                                 {400, QStringLiteral("Bad Request")},
                                 {401, QStringLiteral("Unauthorized")},
                                 {403, QStringLiteral("Forbidden")},
                                 {404, QStringLiteral("Not Found")},
                                 {500, QStringLiteral("Internal Server Error")}},
                                {204}};
    return t;
}

// A code may come as text or as a number.
QString textoDe(const Json& objeto, const char* nome)
{
    // Text is trimmed and an integer written in decimal, so 12 and " 12 " both give "12"; a
    // missing, null, fractional or other member gives an empty text, which makes lerMotivos drop
    // the entry.
    const auto it = objeto.find(nome);
    if (it == objeto.end() || it->is_null())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>()).trimmed();
    if (it->is_number_integer())
        return QString::number(it->get<long long>());
    return {};
}

std::vector<MotivoIFood> lerMotivos(const Json& lista)
{
    std::vector<MotivoIFood> motivos;
    if (!lista.is_array())
        return motivos;
    for (const Json& item : lista) {
        if (!item.is_object())
            continue;
        MotivoIFood m{textoDe(item, "cancelCodeId"), textoDe(item, "description")};
        if (!m.codigo.isEmpty())
            motivos.push_back(std::move(m));
    }
    return motivos;
}

} // namespace

std::optional<std::vector<MotivoIFood>>
buscaMotivosCancelamento(IRegistroLogs& logs, const QString& token, const QString& orderId,
                         const std::atomic<bool>* interromper)
{
    const std::unique_ptr<Rest> rest = CriaRest();
    rest->FInterromper = interromper;
    rest->PreparaChamadaJson(raizPedidos(), Metodo::GET,
                             QStringLiteral("/orders/") + segmentoCaminho(orderId) +
                                 QStringLiteral("/cancellationReasons"),
                             token);
    const QString operacao = QStringLiteral("MotivosCancelamento");
    registrarEnvio(logs, operacao, *rest);
    rest->Execute();
    registrarRetorno(logs, QStringLiteral("Resposta"), operacao, *rest, tabelaMotivos());
    // A 204 also ends here; its return row has already been written above, with the table's text.
    if (rest->FRestResponse.StatusCode != 200)
        return std::nullopt;
    // Parsed without raising: a body that is not JSON gives a value that is not an array, so
    // lerMotivos returns nothing and the call answers nullopt.
    const Json corpo = Json::parse(rest->FRestResponse.Content.toStdString(), nullptr, false);
    std::vector<MotivoIFood> motivos = lerMotivos(corpo);
    if (motivos.empty())
        return std::nullopt;
    return motivos;
}

} // namespace talvoro::ifood
