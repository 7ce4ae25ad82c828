#include "worker.h"

#include "ifood/acoespedido.h"

#include "base/datahora.h"
#include "base/pedido.h"

namespace talvoro {

namespace {

struct GrupoStatus
{
    data::NomeInstrucao select;
    data::NomeInstrucao update;
    StatusPedido status;
    int operacao; // flag of the event set by sp_status_pedido_polling
    const char16_t* servico;
};

// Concluded after picked up, so both events of one cycle leave the order concluded.
constexpr GrupoStatus kGrupos[] = {
    {"_qryGetPedidosAceitos", "_qryUpdateStatusPedidoAceito", StatusPedido::PEA, 1,
     u"IFOOD - Pedidos Aceitos pelo iFood"},
    {"_qryGetPedidosCanc", "_qryUpdateStatusPedidoCancelar", StatusPedido::PCC, 2,
     u"IFOOD - Pedidos Cancelados pelo iFood"},
    {"_qryGetPedidosRetirados", "_qryUpdateStatusPedidoRetirado", StatusPedido::PDR, 4,
     u"IFOOD - Pedidos Retirados pelo iFood"},
    {"_qryGetPedidosConfirmados", "_qryUpdateStatusPedidoConfirmado", StatusPedido::PDF, 3,
     u"IFOOD - Pedidos Finalizados pelo iFood"},
};

// iFood will answer the same to the same confirmation: asking again every cycle is pointless.
// Too many requests, an expired token, a time-out and server errors pass.
bool recusaDefinitiva(int status)
{
    return status >= 400 && status < 500 && status != 401 && status != 408 && status != 429;
}

} // namespace

void TThreadNFe_NFCe::GetPedidos_Aceitos_Cancelados_Confirmados()
{
    bool algumEvento = false;
    for (const GrupoStatus& g : kGrupos) {
        const QString status = codigoStatus(g.status);
        const fb::Resultado eventos = ConsultaWorker(g.select).abrir();
        for (const fb::Linha& evento : eventos.linhas) {
            const int cdPedido = int(evento[u"cdpedido"].toInt());
            // The order's new status and the mark on its event stand or fall together.
            fb::Transacao transacao(FDM.FDConnection1());
            fb::Instrucao& update = FDM.Query(g.update);
            // iFood's times are kept in UTC; the acceptance time is the operator's clock, as
            // when the order is accepted here.
            if (g.operacao == 1)
                update.param("dataaceite", utcParaLocal(evento[u"dt_hr_sis"].toDateTime()));
            update.param("statuspedido", status).param("cdpedido", cdPedido).executar();
            FDM.Query("_qryUpdateIntegrado")
                .param("poperacao", g.operacao)
                .param("pcodigo", evento[u"codigo"])
                .executar();
            transacao.confirmar();

            QString enviado = QString::fromStdString(update.sql()) + QStringLiteral("\r\n");
            enviado.replace(QStringLiteral(":statuspedido"), u'\'' + status + u'\'');
            enviado.replace(QStringLiteral(":cdpedido"), u'\'' + QString::number(cdPedido) + u'\'');
            FDM.InsertLogs(cdPedido, 2, QStringLiteral("Envio - SQL"), enviado,
                           QString::fromUtf16(g.servico), QStringLiteral("S"), QString());
        }
        algumEvento = algumEvento || !eventos.vazio();
    }
    algumEvento = AplicaEventosAviso() || algumEvento;
    if (algumEvento)
        FJanela.StatusSincronizados();
}

int TThreadNFe_NFCe::ConfirmaPedidoAuto(int cdPedido, const QString& orderId)
{
    FConfirmacaoTentada.insert(cdPedido);
    const int status = ifood::enviaAcaoPedido(FDM, FToken, orderId, ifood::AcaoPedido::Confirmar,
                                              std::nullopt, FInterromper);
    TrataRecusa(status);
    if (status == 202)
        FDM.Query("_qryUpdateStatusPedidoAceiteAut").param("cdpedido", cdPedido).executar();
    else if (recusaDefinitiva(status))
        FConfirmacaoRecusada.insert(cdPedido);
    return status;
}

void TThreadNFe_NFCe::ConfirmaPendentes()
{
    // Today runs to its last instant, so an order taken at 23:59:30 still counts.
    const QDateTime inicio = hojeMeiaNoite();
    const fb::Resultado pedidos = FDM.Query("_qryPedidosAConfirmar")
                                      .param("pdatainicial", inicio)
                                      .param("pdatafinal", inicio.addDays(1).addMSecs(-1))
                                      .abrir();
    bool algumConfirmado = false;
    for (const fb::Linha& pedido : pedidos.linhas) {
        const int cdPedido = int(pedido[u"cdpedido"].toInt());
        if (FConfirmacaoTentada.contains(cdPedido) || FConfirmacaoRecusada.contains(cdPedido))
            continue;
        if (Interrompido() || !PodeChamarIFood())
            break;
        algumConfirmado =
            ConfirmaPedidoAuto(cdPedido, pedido[u"reference"].toString()) == 202 || algumConfirmado;
    }
    if (algumConfirmado)
        FJanela.StatusSincronizados();
}

} // namespace talvoro
