#include "arquivopedido.h"
#include "base/datahora.h"
#include "gravadorpedido.h"
#include "leitorpedido.h"
#include "worker.h"

#include <stdexcept>

namespace talvoro {

using ifood::Json;

namespace {

const QString kGetOrder = QStringLiteral("GetOrder");

} // namespace

QString TThreadNFe_NFCe::NormalizaTexto(const QString& texto)
{
    return normalizaTexto(texto);
}

void TThreadNFe_NFCe::GetOrder()
{
    FConfirmacaoTentada.clear();
    ImportaEventos();
    // An order left unconfirmed (its confirmation refused for the moment or cut short, or its
    // order resumed by a later event) is confirmed here, once per run.
    if (FAceitaPedidoAuto)
        ConfirmaPendentes();
}

void TThreadNFe_NFCe::ImportaEventos()
{
    const ifood::ChamadaRest chamada(FRest, FInterromper);
    FRest->FRestClient.BaseURL = ifood::raizPedidos();
    FRest->FRestClient.ContentType = ifood::kJson;
    FRest->FRestRequest.Accept = ifood::kJson;
    FRest->FRestRequest.Method = ifood::Metodo::GET;

    const fb::Resultado eventos = ConsultaWorker("_qryGetPedidos").abrir();
    if (eventos.vazio())
        return;
    for (const fb::Linha& evento : eventos.linhas) {
        try {
            ImportaPedido(evento);
        } catch (const ifood::FalhaRest&) {
            throw; // no reply at all: the rest waits for the next cycle
        } catch (const std::exception& e) {
            // One order that cannot be read must not hold back the orders after it; its
            // event stays unfetched and is tried again in the next cycle.
            GravaLogArquivo(QStringLiteral("Falha ao fazer GetOrder... ") +
                            QString::fromUtf8(e.what()));
        }
    }
    FJanela.PedidosImportados();
}

void TThreadNFe_NFCe::ImportaPedido(const fb::Linha& evento)
{
    const int codigo = int(evento[u"codigo"].toInt());
    const QString orderId = evento[u"orderId"].toString();
    const std::optional<Json> resposta = BuscaPedido(orderId);
    if (!resposta)
        return; // fetched again in the next cycle

    const QString texto = textoDoPedido(*resposta);
    FDM.InsertLogs(0, 2, QStringLiteral("Retorno - GetOrder"), QString(),
                   QStringLiteral("IFOOD - GetOrder"), QStringLiteral("S"), texto);
    FJanela.MostraPedido(texto);
    if (!resposta->is_object())
        throw std::runtime_error("O pedido " + orderId.toStdString() + " não é um objeto JSON");
    const TIFoodRecord pedido = lerPedido(texto, {FAdcComoProd});

    PedidoGravado gravado;
    try {
        gravado = GravaPedido(pedido, orderId, codigo);
    } catch (const PedidoNaoGravado&) {
        return; // logged where it failed; rolled back, the event waits for the next cycle
    }
    if (gravado.resultado == ResultadoGravacao::Gravado && FAceitaPedidoAuto)
        ConfirmaPedidoAuto(gravado.cdPedido, orderId);
}

// The order and the mark on its event are one transaction: whatever stops the import (an
// error, the integration switched off, the process killed), the point-of-sale side sees the
// whole order or none of it, and an event marked fetched always has its order.
PedidoGravado TThreadNFe_NFCe::GravaPedido(const TIFoodRecord& pedido, const QString& orderId,
                                           int codigoEvento)
{
    fb::Transacao transacao(FDM.FDConnection1());
    GravadorPedido gravador(
        FDM.Instrucoes(), [this](const QString& linha) { GravaLogArquivo(linha); }, FMerchantID);
    const PedidoGravado gravado = gravador.Grava(
        pedido, FDM.PastaArqLog() + nomeArquivoPedido(pedido.cabecalho.shortReference, orderId));
    if (gravado.resultado == ResultadoGravacao::SemCabecalho)
        return gravado; // nothing to write under: the event waits
    MarcaBuscado(codigoEvento);
    if (Interrompido())
        throw ifood::FalhaRest("REST request failed: interrupted");
    transacao.confirmar();
    return gravado;
}

// The order's reply when iFood answered 200 with JSON; nullopt otherwise.
std::optional<Json> TThreadNFe_NFCe::BuscaPedido(const QString& orderId)
{
    // Set anew for each order: the confirmation of the order before used these objects.
    FRest->PreparaChamadaJson(ifood::raizPedidos(), ifood::Metodo::GET,
                              QStringLiteral("orders/") + ifood::segmentoCaminho(orderId), FToken);
    ifood::registrarEnvio(FDM, kGetOrder, *FRest);
    FRest->Execute();
    if (FRest->FRestResponse.StatusCode != 200)
        return std::nullopt;
    try {
        return Json::parse(FRest->FRestResponse.Content.toStdString());
    } catch (const Json::exception& e) {
        // Nothing of the order could be read: the event waits for the next cycle.
        FDM.InsertLogs(0, 2, QStringLiteral("Retorno - GetOrder"), QString(),
                       QStringLiteral("IFOOD - GetOrder"), QStringLiteral("N"),
                       NormalizaTexto(FRest->FRestResponse.Content));
        GravaLogArquivo(QStringLiteral("Falha ao fazer GetOrder... Pedido %1: a resposta "
                                       "não é um JSON válido: %2")
                            .arg(orderId, QString::fromUtf8(e.what())));
        return std::nullopt;
    }
}

void TThreadNFe_NFCe::MarcaBuscado(int codigo)
{
    FDM.Query("_qryUpdateIntegrado").param("poperacao", 0).param("pcodigo", codigo).executar();
}

} // namespace talvoro
