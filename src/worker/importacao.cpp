#include "arquivopedido.h"
#include "base/datahora.h"
#include "gravadorpedido.h"
#include "leitorpedido.h"
#include "worker.h"

#include <algorithm>
#include <stdexcept>

namespace talvoro {

using ifood::Json;

namespace {

const QString kGetOrder = QStringLiteral("GetOrder");

// The order was not stored, for a reason that needs no line of its own in the text log.
class ImportacaoFalhou : public std::runtime_error
{
public:
    explicit ImportacaoFalhou(const QString& motivo)
        : std::runtime_error(motivo.toUtf8().toStdString())
    {}
};

// Minutes from the n-th failure in a row to the next try: 1, 2, 4, 8, then every 10.
int minutosAteNovaTentativa(int tentativas)
{
    constexpr int kMaximo = 10;
    return tentativas >= 5 ? kMaximo : std::min(kMaximo, 1 << (tentativas - 1));
}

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

    const fb::Resultado eventos =
        ConsultaWorker("_qryGetPedidosDevidos").param("agora", FRelogio()).abrir();
    bool gravou = false;
    // The board is reloaded only when it has something new, even when the run stops early.
    const auto avisaJanela = [&] {
        if (gravou)
            FJanela.PedidosImportados();
    };
    for (const fb::Linha& evento : eventos.linhas) {
        if (!PodeChamarIFood())
            break;
        // A counter that lost the store's import stops at once.
        if (FArrendamento && !ImportaNesteBalcao())
            break;
        try {
            gravou = ImportaPedido(evento) || gravou;
        } catch (const ifood::FalhaRest&) {
            avisaJanela();
            throw; // no reply at all: the order is not to blame, the rest waits for the next cycle
        } catch (const ImportacaoFalhou& e) {
            RegistraFalhaImportacao(evento, QString::fromUtf8(e.what()));
        } catch (const std::exception& e) {
            // One order that cannot be read must not hold back the orders after it.
            NotaFalha(e);
            const QString erro = QString::fromUtf8(e.what());
            GravaLogArquivo(QStringLiteral("Falha ao fazer GetOrder... ") + erro);
            RegistraFalhaImportacao(evento, erro);
        }
    }
    avisaJanela();
}

bool TThreadNFe_NFCe::ImportaPedido(const fb::Linha& evento)
{
    const int codigo = int(evento[u"codigo"].toInt());
    const QString orderId = evento[u"orderId"].toString();
    const Json resposta = BuscaPedido(orderId);

    const QString texto = textoDoPedido(resposta);
    FDM.InsertLogs(0, 2, QStringLiteral("Retorno - GetOrder"), QString(),
                   QStringLiteral("IFOOD - GetOrder"), QStringLiteral("S"), texto);
    FJanela.MostraPedido(texto);
    if (!resposta.is_object())
        throw std::runtime_error("O pedido " + orderId.toStdString() + " não é um objeto JSON");
    const TIFoodRecord pedido = lerPedido(texto, {FAdcComoProd});

    PedidoGravado gravado;
    try {
        gravado = GravaPedido(pedido, orderId, codigo);
    } catch (const PedidoNaoGravado& e) {
        // Logged where it failed and rolled back.
        throw ImportacaoFalhou(QStringLiteral("Pedido não gravado: ") +
                               QString::fromUtf8(e.what()));
    }
    if (gravado.resultado == ResultadoGravacao::SemCabecalho)
        throw ImportacaoFalhou(QStringLiteral("O cabeçalho do pedido não pôde ser gravado"));
    if (gravado.resultado == ResultadoGravacao::Gravado && FAceitaPedidoAuto)
        ConfirmaPedidoAuto(gravado.cdPedido, orderId);
    return gravado.resultado == ResultadoGravacao::Gravado;
}

void TThreadNFe_NFCe::RegistraFalhaImportacao(const fb::Linha& evento, const QString& erro)
{
    constexpr qsizetype kTamanhoErro = 255;
    const int tentativas = int(evento[u"tentativas"].toInt()) + 1;
    FDM.Query("_qryRegistraFalhaImportacao")
        .param("tentativas", tentativas)
        .param("proximatentativa", FRelogio().addSecs(60LL * minutosAteNovaTentativa(tentativas)))
        .param("ultimoerro", erro.left(kTamanhoErro))
        .param("codigo", int(evento[u"codigo"].toInt()))
        .executar();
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
    FDM.Query("_qryLimpaFalhaImportacao").param("codigo", codigoEvento).executar();
    if (Interrompido())
        throw ifood::FalhaRest("REST request failed: interrupted",
                               ifood::FalhaRest::Motivo::Interrompida);
    transacao.confirmar();
    return gravado;
}

// The order's reply when iFood answered 200 with JSON; raises ImportacaoFalhou otherwise.
Json TThreadNFe_NFCe::BuscaPedido(const QString& orderId)
{
    // Set anew for each order: the confirmation of the order before used these objects.
    FRest->PreparaChamadaJson(ifood::raizPedidos(), ifood::Metodo::GET,
                              QStringLiteral("orders/") + ifood::segmentoCaminho(orderId), FToken);
    ifood::registrarEnvio(FDM, kGetOrder, *FRest);
    FRest->Execute();
    const int status = FRest->FRestResponse.StatusCode;
    if (status != 200) {
        static const ifood::TabelaStatus tabela{200, {}};
        ifood::registrarRetornoOuFalha(FDM, QStringLiteral("Retorno"), kGetOrder, *FRest, tabela);
    }
    // A refused token or a pause is no fault of the order: the run stops and it waits as it is.
    if (TrataRecusa(status, FRest->FRestResponse.RetryAfter))
        throw ifood::FalhaRest(QStringLiteral("O iFood respondeu %1 ao buscar o pedido %2")
                                   .arg(status)
                                   .arg(orderId)
                                   .toStdString());
    if (status != 200)
        throw ImportacaoFalhou(
            QStringLiteral("O iFood respondeu %1 ao buscar o pedido").arg(status));
    try {
        return Json::parse(FRest->FRestResponse.Content.toStdString());
    } catch (const Json::exception& e) {
        ifood::registrarRespostaInvalida(FDM, QStringLiteral("Retorno"), kGetOrder, *FRest);
        GravaLogArquivo(QStringLiteral("Falha ao fazer GetOrder... Pedido %1: a resposta "
                                       "não é um JSON válido: %2")
                            .arg(orderId, QString::fromUtf8(e.what())));
        throw ImportacaoFalhou(QStringLiteral("A resposta do iFood não é um JSON válido"));
    }
}

void TThreadNFe_NFCe::MarcaBuscado(int codigo)
{
    FDM.Query("_qryUpdateIntegrado").param("poperacao", 0).param("pcodigo", codigo).executar();
}

} // namespace talvoro
