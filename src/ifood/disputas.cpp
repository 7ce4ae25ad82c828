/*
 * Sends the store's answer to a negotiation as one logged POST and builds the JSON bodies those
 * answers carry. enviaRespostaDisputa picks the path's last segment from the answer kind through
 * sufixo, writes a send row, runs the call and writes a return row from the status table here. The
 * two body helpers only shape JSON and send nothing.
 */
#include "disputas.h"

namespace talvoro::ifood {

namespace {

// Texts for the return row: a status code missing from this table gets no return row, because
// registrarRetorno writes one only for codes it finds here.
const TabelaStatus& tabelaDisputas()
{
    static const TabelaStatus t{202,
                                {{200, QStringLiteral("OK")},
                                 {201, QStringLiteral("Created")},
                                 {202, QStringLiteral("Accepted")},
                                 {400, QStringLiteral("Bad Request")},
                                 {401, QStringLiteral("Unauthorized")},
                                 {404, QStringLiteral("Not Found")},
                                 {409, QStringLiteral("Conflict")},
                                 {500, QStringLiteral("Internal Server Error")}},
                                {200, 201}};
    return t;
}

const char16_t* sufixo(RespostaDisputa resposta)
{
    switch (resposta) {
    case RespostaDisputa::Aceitar:
        return u"/accept";
    case RespostaDisputa::Recusar:
        return u"/reject";
    case RespostaDisputa::Alternativa:
        return u"/alternative";
    }
    // Reached only for a value outside the three enumerators; the path then ends at the dispute
    // id.
    return u"";
}

} // namespace

int enviaRespostaDisputa(IRegistroLogs& logs, const QString& token, const QString& disputeId,
                         RespostaDisputa resposta, const Json& corpo,
                         const std::atomic<bool>* interromper)
{
    const std::unique_ptr<Rest> rest = CriaRest();
    rest->FInterromper = interromper;
    // The id is percent-encoded, so an id such as "a/b" becomes "a%2Fb" and stays one path
    // segment.
    rest->PreparaChamadaJson(raizPedidos(), Metodo::POST,
                             QStringLiteral("/disputes/") + segmentoCaminho(disputeId) +
                                 QString::fromUtf16(sufixo(resposta)),
                             token);
    rest->FRestRequest.SetJsonBody(corpo);
    const QString operacao = QStringLiteral("RespondeNegociacao");
    registrarEnvio(logs, operacao, *rest);
    rest->Execute();
    registrarRetorno(logs, QStringLiteral("Resposta"), operacao, *rest, tabelaDisputas());
    return rest->FRestResponse.StatusCode;
}

Json corpoRecusaDisputa(const QString& motivo)
{
    Json corpo = Json::object();
    corpo["reason"] = motivo.toStdString();
    return corpo;
}

Json corpoAlternativaDisputa(const Json& alternativa)
{
    Json corpo = Json::object();
    corpo["alternativeId"] = alternativa.value("id", std::string());
    corpo["type"] = alternativa.value("type", std::string());
    // maxAmount is copied under "amount" unchanged, whatever its JSON form; without an object
    // metadata that holds it, the body has no metadata member at all.
    const auto meta = alternativa.find("metadata");
    if (meta != alternativa.end() && meta->is_object() && meta->contains("maxAmount"))
        corpo["metadata"] = Json{{"amount", (*meta)["maxAmount"]}};
    return corpo;
}

} // namespace talvoro::ifood
