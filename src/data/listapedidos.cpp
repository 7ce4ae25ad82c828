#include "dm.h"

#include "base/datahora.h"

#include <optional>
#include <unordered_map>

namespace talvoro {

namespace {

struct FiltroStatus
{
    char16_t operacao;
    std::optional<StatusPedido> status;
};

// Index of the board's status box: Todas, Em preparo, Saiu para Entrega, Finalizado,
// Cancelado, Não Aceito.
const FiltroStatus kFiltros[] = {
    {u'T', std::nullopt},      {u'S', StatusPedido::PEA}, {u'S', StatusPedido::PDE},
    {u'S', StatusPedido::PDF}, {u'X', StatusPedido::PCC}, {u'N', StatusPedido::PNA},
};

fb::Valor codigoOuNulo(const std::optional<StatusPedido>& status)
{
    return status ? fb::Valor(codigoStatus(*status)) : fb::Valor();
}

ContadoresStatus contar(const std::vector<PedidoListado>& lista)
{
    ContadoresStatus c;
    for (const PedidoListado& pedido : lista) {
        switch (pedido.status) {
        case StatusPedido::PNA:
            ++c.novos;
            break;
        case StatusPedido::PEA:
            ++c.producao;
            break;
        case StatusPedido::PDE:
            ++c.entrega;
            break;
        case StatusPedido::PDF:
            ++c.finalizados;
            break;
        case StatusPedido::PCC:
            ++c.cancelados;
            break;
        case StatusPedido::PIN:
        case StatusPedido::PDR:
        case StatusPedido::Desconhecido:
            break;
        }
    }
    return c;
}

template <typename T>
std::vector<T> linhasDe(const fb::Resultado& resultado, T (*le)(const fb::Linha&))
{
    std::vector<T> linhas;
    linhas.reserve(resultado.tamanho());
    for (const fb::Linha& linha : resultado.linhas)
        linhas.push_back(le(linha));
    return linhas;
}

// The orders that could not be imported go last: the first card, selected by default, stays
// an order with data to show.
void acrescentaFalhas(std::vector<PedidoListado>& lista, const fb::Resultado& falhas)
{
    const std::vector<PedidoListado> linhas = linhasDe(falhas, data::leFalhaImportacao);
    lista.insert(lista.end(), linhas.begin(), linhas.end());
}

// What the cards show besides the list's columns: iFood's last notice, the pickup code, who
// delivers and the extra information, read for the numbers the list spans.
void acrescentaAvisos(std::vector<PedidoListado>& lista, SessaoBanco& banco)
{
    std::unordered_multimap<int, PedidoListado*> porNumero;
    porNumero.reserve(lista.size());
    int inicio = 0;
    int fim = 0;
    for (PedidoListado& p : lista) {
        if (p.cdPedido <= 0)
            continue;
        porNumero.emplace(p.cdPedido, &p);
        inicio = inicio == 0 ? p.cdPedido : std::min(inicio, p.cdPedido);
        fim = std::max(fim, p.cdPedido);
    }
    if (fim == 0)
        return;
    const fb::Resultado avisos =
        banco.Query("_qryAvisosPedidos").param("pinicio", inicio).param("pfim", fim).abrir();
    for (const fb::Linha& linha : avisos.linhas) {
        const auto [de, ate] = porNumero.equal_range(int(linha[u"cdpedido"].toInt()));
        for (auto it = de; it != ate; ++it) {
            PedidoListado& p = *it->second;
            p.avisoIfood = linha[u"avisoifood"].toString();
            p.detalhes.codigoRetirada = linha[u"codigoretirada"].toString();
            p.detalhes.entreguePor = linha[u"entreguepor"].toString();
            p.detalhes.infoExtra = linha[u"infoextra"].toString();
            p.disputaExpiraEm = linha[u"disputaexpiraem"].toDateTime();
        }
    }
}

// Minutes the machine's clock is ahead of UTC now.
int fusoLocalMinutos()
{
    return int(QDateTime::currentDateTime().offsetFromUtc() / 60);
}

} // namespace

bool TDM::ListaPedidos(const QDateTime& vPegaDataInicial, const QDateTime& vPegaDataFinal,
                       int vIndex, int vCodigoiFood, int vSeqDelivery, const QString& vNome)
{
    return ListaPedidos(vPegaDataInicial, vPegaDataFinal, vIndex,
                        vCodigoiFood != 0 ? QString::number(vCodigoiFood) : QString(), vSeqDelivery,
                        vNome);
}

bool TDM::ListaPedidos(const QDateTime& vPegaDataInicial, const QDateTime& vPegaDataFinal,
                       int vIndex, const QString& vCodigoiFood, int vSeqDelivery,
                       const QString& vNome)
{
    const QString codigo = vCodigoiFood.trimmed();
    try {
        GravaFusoLocal();
        // The day runs to its last instant: an order taken at 23:59:30 belongs to it.
        PegaDataInicial = dataHora(vPegaDataInicial.date(), QTime(0, 0));
        PegaDataFinal = dataHora(vPegaDataFinal.date(), QTime(23, 59, 59, 999));

        auto& q = Query("_qryListaPedido");
        q.param("pdatainicial", PegaDataInicial);
        q.param("pdatafinal", PegaDataFinal);
        q.param("pnome", vNome);
        if (vSeqDelivery != 0) {
            q.param("poperacao", QStringLiteral("Q"));
            q.param("pstatus", fb::Valor());
            q.param("pshortreference", fb::Valor());
            q.param("pseqdelivery", vSeqDelivery);
        } else if (!codigo.isEmpty()) {
            q.param("poperacao", QStringLiteral("C"));
            q.param("pstatus", fb::Valor());
            q.param("pshortreference", codigo);
            q.param("pseqdelivery", fb::Valor());
        } else {
            const FiltroStatus& f =
                kFiltros[vIndex >= 0 && vIndex < int(std::size(kFiltros)) ? vIndex : 0];
            q.param("poperacao", QString(QChar(f.operacao)));
            q.param("pstatus", codigoOuNulo(f.status));
            q.param("pshortreference", fb::Valor());
            q.param("pseqdelivery", fb::Valor());
        }
        FListaPedido = {};
        FListaPedido = linhasDe(q.abrir(), data::lePedidoListado);
        acrescentaAvisos(FListaPedido, *this);
        // A search for an order or a status is about stored orders; the whole day also shows
        // the ones that could not be imported.
        if (vSeqDelivery == 0 && codigo.isEmpty() && vNome.isEmpty() && vIndex == 0)
            acrescentaFalhas(FListaPedido, Query("_qryFalhasImportacao")
                                               .param("pdatainicial", PegaDataInicial)
                                               .param("pdatafinal", PegaDataFinal)
                                               .abrir());
    } catch (const std::exception& e) {
        GravaLog(QStringLiteral("Listar dados do pedido... ") + QString::fromUtf8(e.what()));
    }
    FContadores = contar(FListaPedido);
    NotificaLista(true);
    return FListaPedido.empty();
}

// The list's procedure and the alert read the scheduled windows, kept in UTC, with the offset
// last written here; it is written again only when the machine's offset changed.
void TDM::GravaFusoLocal()
{
    const int minutos = fusoLocalMinutos();
    if (FFusoGravado == minutos)
        return;
    Query("_qryGravaFusoLocal").param("minutos", minutos).executar();
    FFusoGravado = minutos;
}

void TDM::ReabreListaPedido()
{
    if (!PegaDataInicial.isValid())
        return; // never listed: there are no parameters to list with
    // The rows of failed imports stay as they were: the next full listing renews them.
    std::vector<PedidoListado> falhas;
    for (PedidoListado& p : FListaPedido)
        if (!p.erroImportacao.isEmpty())
            falhas.push_back(std::move(p));
    FListaPedido = {};
    try {
        FListaPedido = linhasDe(Query("_qryListaPedido").abrir(), data::lePedidoListado);
        acrescentaAvisos(FListaPedido, *this);
        FListaPedido.insert(FListaPedido.end(), falhas.begin(), falhas.end());
    } catch (...) {
        NotificaLista(false);
        throw;
    }
    NotificaLista(false);
}

std::vector<ItemPedidoListado> TDM::ItensDoPedido(int cdPedido)
{
    return linhasDe(Query("_qryListaPedidoItens").param("cdpedido", cdPedido).abrir(),
                    data::leItemPedido);
}

std::vector<PagamentoListado> TDM::PagamentosDoPedido(int cdPedido)
{
    return linhasDe(Query("_qryListaPagamentos").param("cdpedido", cdPedido).abrir(),
                    data::lePagamento);
}

std::vector<MotivoCancelamento> TDM::MotivosCancelamento(QChar pedidoAceito)
{
    return linhasDe(Query("_qryMotivoCanc").param("pedidoaceito", QString(pedidoAceito)).abrir(),
                    data::leMotivoCancelamento);
}

void TDM::NotificaLista(bool contadores)
{
    if (FVisaoLista)
        FVisaoLista->ListaPedidosAberta(contadores);
}

} // namespace talvoro
