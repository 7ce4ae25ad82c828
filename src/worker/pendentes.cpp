#include "worker.h"

#include "base/datahora.h"

namespace talvoro {

void TThreadNFe_NFCe::VerificaPendentes()
{
    try {
        // Today runs to its last instant, so an order taken at 23:59:30 still counts.
        const QDateTime inicio = hojeMeiaNoite();
        const QDateTime fim = inicio.addDays(1).addMSecs(-1);
        const fb::Resultado pendentes = FDM.Query("_qryPedidosNaoAceito")
                                            .param("pdatainicial", inicio)
                                            .param("pdatafinal", fim)
                                            .abrir();
        // A negotiation waiting for the store's answer needs the operator as much as a new
        // order does.
        const int disputas = int(FDM.Query("_qryDisputasAbertas")
                                     .param("agora", semFuso(QDateTime::currentDateTimeUtc()))
                                     .abrir()
                                     .primeira()[u"quantidade"]
                                     .toInt());
        const int quantidade = int(pendentes.tamanho()) + disputas;
        if (quantidade > 0)
            FJanela.ExibeAlerta(quantidade, QStringLiteral("Talvoro"));
    } catch (const std::exception& e) {
        FDM.GravaLog(QStringLiteral("Falha ao consultar pedidos aceitos detalhes do erro: ") +
                     QString::fromUtf8(e.what()));
    }
}

} // namespace talvoro
