#include "worker.h"

#include "base/datahora.h"
#include "ifood/rest.h"

#include <QStringList>

namespace talvoro {

namespace {

using ifood::Json;

// What a card says for an event that brings no status of its own. The delivery events are
// iFood's couriers'.
struct AvisoEvento
{
    const char16_t* code;
    const char16_t* aviso;
};

constexpr AvisoEvento kAvisos[] = {
    {u"DSP", u"Despachado (informado pelo iFood)"},
    {u"CAR", u"Cancelamento solicitado: aguardando o iFood"},
    {u"CCR", u"O cliente pediu o cancelamento"},
    {u"PRS", u"Preparo iniciado"},
    {u"SPS", u"Separação iniciada"},
    {u"SPE", u"Separação concluída"},
    {u"RDA", u"Pronto para entrega"},
    {u"ADR", u"Entregador designado"},
    {u"GTO", u"Entregador a caminho da loja"},
    {u"AAO", u"Entregador chegou à loja"},
    {u"CLT", u"Pedido coletado pelo entregador"},
    {u"AAD", u"Entregador chegou ao destino"},
};

Json metadadosDe(const QString& texto)
{
    if (texto.isEmpty())
        return Json::object();
    Json j = Json::parse(texto.toStdString(), nullptr, false);
    return j.is_object() ? j : Json::object();
}

QString textoDe(const Json& objeto, std::initializer_list<const char*> nomes)
{
    for (const char* nome : nomes) {
        const auto it = objeto.find(nome);
        if (it != objeto.end() && it->is_string() && !it->get<std::string>().empty())
            return QString::fromStdString(it->get<std::string>());
    }
    return {};
}

std::string compacto(const Json& j)
{
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

// A negotiation's opening (HSD) is stored once, with its deadline; its settlement (HSS) records
// iFood's outcome. Part of the event's transaction.
void TThreadNFe_NFCe::GravaDisputa(const QString& code, const QString& metadados, int cdPedido,
                                   const QString& orderId)
{
    const Json m = metadadosDe(metadados);
    const QString disputeId = textoDe(m, {"disputeId", "id"});
    if (disputeId.isEmpty())
        return;
    if (code == u"HSS") {
        FDM.Query("_qryEncerraDisputa")
            .param("resultado", textoDe(m, {"status"}).left(40))
            .param("disputeid", disputeId)
            .executar();
        return;
    }
    if (!FDM.Query("_qryDisputaExiste").param("disputeid", disputeId).abrir().vazio())
        return;
    const auto alternativas = m.find("alternatives");
    const std::optional<QDateTime> expira = isoParaUtc(textoDe(m, {"expiresAt"}));
    FDM.Query("_qryInsereDisputa")
        .param("disputeid", disputeId)
        .param("cdpedido", cdPedido)
        .param("orderid", orderId)
        .param("acao", textoDe(m, {"action"}).left(40))
        .param("tipo", textoDe(m, {"handshakeType"}).left(40))
        .param("mensagem", textoDe(m, {"message"}).left(1000))
        .param("alternativas", alternativas != m.end() && alternativas->is_array()
                                   ? fb::Valor(QString::fromStdString(compacto(*alternativas)))
                                   : fb::Valor())
        .param("expiraem", expira ? fb::Valor(*expira) : fb::Valor())
        .param("acaoexpiracao", textoDe(m, {"timeoutAction"}).left(40))
        .executar();
}

// What the card says for the event, or nothing (null) for a code the program does not know.
QString TThreadNFe_NFCe::AvisoDoEvento(const QString& code, const QString& metadados)
{
    const Json m = metadadosDe(metadados);
    if (code == u"CARF") {
        const QString motivo = textoDe(m, {"CANCELLATION_REQUEST_FAILED_REASON", "reason", "REASON",
                                           "message", "description", "details"});
        return QStringLiteral("iFood recusou o cancelamento: ") +
               (motivo.isEmpty() ? QStringLiteral("motivo não informado") : motivo) +
               QStringLiteral(". O pedido continua ativo.");
    }
    if (code == u"HSD") {
        const QString mensagem = textoDe(m, {"message"});
        return QStringLiteral("Negociação aberta pelo cliente") +
               (mensagem.isEmpty() ? QString() : QStringLiteral(": ") + mensagem);
    }
    if (code == u"HSS") {
        const QString status = textoDe(m, {"status"});
        return QStringLiteral("Negociação encerrada") +
               (status.isEmpty() ? QString() : QStringLiteral(": ") + status);
    }
    for (const AvisoEvento& a : kAvisos) {
        if (code == QStringView(a.code))
            return QString::fromUtf16(a.aviso);
    }
    return {};
}

// The events no status group applies: each one shown on its order's card (a dispatch made
// elsewhere also moves the order on), listed in the order's log, and marked shown. An event
// of a code the program does not know only goes to the log. Returns whether any was shown.
bool TThreadNFe_NFCe::AplicaEventosAviso()
{
    const fb::Resultado eventos = ConsultaWorker("_qryGetEventosAviso").abrir();
    for (const fb::Linha& evento : eventos.linhas) {
        const int cdPedido = int(evento[u"cdpedido"].toInt());
        const QString code = evento[u"code"].toString();
        const QString metadados = evento[u"metadados"].toString();
        const QString aviso = AvisoDoEvento(code, metadados);

        fb::Transacao transacao(FDM.FDConnection1());
        if (code == u"HSD" || code == u"HSS")
            GravaDisputa(code, metadados, cdPedido, evento[u"orderid"].toString());
        if (code == u"DSP")
            FDM.Query("_qryUpdateStatusPedidoDespachado").param("cdpedido", cdPedido).executar();
        if (!aviso.isNull())
            FDM.Query("_qryGravaAvisoPedido")
                .param("avisoifood", aviso.left(500))
                .param("cdpedido", cdPedido)
                .executar();
        FDM.Query("_qryMarcaEventoAviso").param("codigo", evento[u"codigo"]).executar();
        transacao.confirmar();

        const QString acao = aviso.isNull() ? QStringLiteral("Evento não tratado - ") + code
                                            : QStringLiteral("Evento - ") + code;
        FDM.InsertLogs(cdPedido, 2, acao, metadados, QStringLiteral("IFOOD - Eventos do Pedido"),
                       QStringLiteral("S"), aviso.isNull() ? QString() : aviso);
    }
    return !eventos.vazio();
}

} // namespace talvoro
