/*
 * Sends one of four order actions to iFood's orders API. A fixed table maps each action to its URL
 * suffix, the operation name used in the logs, the prefix of the return log line and the header
 * style. enviaAcaoPedido builds a fresh client for each call, logs the request, executes it, logs
 * the response or failure, and returns the response's status code.
 */
#include "acoespedido.h"

namespace talvoro::ifood {

namespace {

enum class Cabecalhos
{
    AcceptDaRequisicao, // accept type of the request, Authorization as a header
    Explicitos          // Accept, Content-Type and Authorization as headers
};

struct Definicao
{
    AcaoPedido acao;
    const char16_t* sufixo;
    const char16_t* operacao;
    const char16_t* prefixoRetorno; // "Resposta" or "Retorno"
    Cabecalhos cabecalhos;
};

// An action absent from this table makes definicao throw logic_error, so every new AcaoPedido
// needs its own row here.
constexpr Definicao kAcoes[] = {
    {AcaoPedido::Confirmar, u"/confirm", u"ConfirmaPedido", u"Resposta",
     Cabecalhos::AcceptDaRequisicao},
    {AcaoPedido::Despachar, u"/dispatch", u"EntregaPedido", u"Retorno",
     Cabecalhos::AcceptDaRequisicao},
    {AcaoPedido::ProntoParaRetirada, u"/readyToPickup", u"RetirarPedido", u"Retorno",
     Cabecalhos::Explicitos},
    {AcaoPedido::SolicitarCancelamento, u"/requestCancellation", u"RecusarPedido", u"Resposta",
     Cabecalhos::AcceptDaRequisicao},
};

const Definicao& definicao(AcaoPedido acao)
{
    for (const Definicao& d : kAcoes) {
        if (d.acao == acao)
            return d;
    }
    throw std::logic_error("ação de pedido desconhecida");
}

// The request's own accept stays the client's default; the three travel as headers.
void cabecalhosExplicitos(RestRequest& req, const QString& token)
{
    req.Accept = kAcceptPadrao;
    // Clearing drops whatever headers PreparaChamadaJson set, so the three added below are the
    // only ones sent.
    req.Headers.clear();
    req.AddHeader(QStringLiteral("Accept"), kJson);
    req.AddHeader(QStringLiteral("Content-Type"), kJson);
    req.AddHeader(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token);
}

} // namespace

QString operacaoDe(AcaoPedido acao)
{
    return QString::fromUtf16(definicao(acao).operacao);
}

int enviaAcaoPedido(IRegistroLogs& logs, const QString& token, const QString& orderId,
                    AcaoPedido acao, const std::optional<Json>& corpo,
                    const std::atomic<bool>* interromper)
{
    const Definicao& d = definicao(acao);
    const std::unique_ptr<Rest> rest = CriaRest();
    // interromper may be null; it is passed to the client unchanged.
    rest->FInterromper = interromper;
    rest->PreparaChamadaJson(raizPedidos(), Metodo::POST,
                             QStringLiteral("/orders/") + segmentoCaminho(orderId) +
                                 QString::fromUtf16(d.sufixo),
                             token);
    if (d.cabecalhos == Cabecalhos::Explicitos)
        cabecalhosExplicitos(rest->FRestRequest, token);
    // A body is attached only when one is given, such as corpoCancelamento's for a cancellation
    // request.
    if (corpo)
        rest->FRestRequest.SetJsonBody(*corpo);

    const QString operacao = QString::fromUtf16(d.operacao);
    registrarEnvio(logs, operacao, *rest);
    rest->Execute();
    registrarRetornoOuFalha(logs, QString::fromUtf16(d.prefixoRetorno), operacao, *rest,
                            tabelas::acaoPedido());
    // The status code is returned as received; interpreting it is left to the caller.
    return rest->FRestResponse.StatusCode;
}

Json corpoCancelamento(const QString& code, const QString& reason)
{
    Json corpo = Json::object();
    // Both texts are stored as UTF-8 through toStdString.
    corpo["cancellationCode"] = code.toStdString();
    corpo["reason"] = reason.toStdString();
    return corpo;
}

} // namespace talvoro::ifood
