/*
 * Writes one iFood order into the database step by step through the prepared statements
 * GravadorPedido holds. Grava first looks up the order's reference: a complete order ends the
 * call, a header still in PIN has its items, payments and discount cleared and is reused, and
 * otherwise a new PIN header is inserted. The order file, discounts, table, delivery details,
 * customer, payments and items follow, and Completa then sets the header to PNA with its totals
 * and store. The steps the order cannot do without log and throw PedidoNaoGravado, so the header
 * stays in PIN for a later run.
 */
#include "gravadorpedido.h"

#include "base/arquivosprivados.h"
#include "base/datahora.h"

#include <QFileInfo>
#include <QSaveFile>

#include <initializer_list>
#include <optional>
#include <stdexcept>

namespace talvoro {

namespace {

QString erroDe(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

void gravarArquivoPedido(const QString& caminho, const QString& texto)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file as it was.
    QSaveFile arquivo(caminho);
    const bool aberto = arquivo.open(QIODevice::WriteOnly);
    if (aberto) // name, phone, document and address of the customer
        tornarPrivado(arquivo.handle(), QFileInfo(caminho).absolutePath());
    // A failure in open, write or commit raises with the path and Qt's error text.
    if (!aberto || arquivo.write(texto.toLatin1()) < 0 || !arquivo.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar %1: %2")
                                     .arg(caminho, arquivo.errorString())
                                     .toStdString());
}

fb::Valor dataOuNulo(const QDateTime& data)
{
    // An invalid QDateTime becomes a null parameter rather than a date.
    return data.isValid() ? fb::Valor(data) : fb::Valor();
}

// The store registered under a merchant id, none when it is not registered.
std::optional<int> lojaDoMerchant(data::InstrucoesPreparadas& instrucoes, const QString& id)
{
    // An empty merchant id skips the query.
    if (id.isEmpty())
        return std::nullopt;
    const fb::Resultado lojas = instrucoes("_qryCdLoja_by_MerchanID").param("id", id).abrir();
    // No row and a row with a null cdloja_norvexa both count as not registered.
    if (lojas.vazio() || lojas.primeira()[u"cdloja_norvexa"].isNull())
        return std::nullopt;
    return int(lojas.primeira()[u"cdloja_norvexa"].toInt());
}

// A unique index refused the row: it is stored already.
bool violaUnicidade(const std::exception& e)
{
    constexpr long kChaveUnicaViolada = 335544665; // isc_unique_key_violation
    constexpr long kValorDuplicado = 335544349;    // isc_no_dup
    // Only fb::Erro carries a database code; any other exception counts as no duplicate.
    const auto* erro = dynamic_cast<const fb::Erro*>(&e);
    return erro && (erro->codigo() == kChaveUnicaViolada || erro->codigo() == kValorDuplicado);
}

} // namespace

GravadorPedido::GravadorPedido(data::InstrucoesPreparadas& instrucoes, data::RegistroLog log,
                               QString merchantId)
    : m_instrucoes(instrucoes)
    , m_log(std::move(log))
    , m_merchantId(std::move(merchantId))
{}

PedidoGravado GravadorPedido::Grava(const TIFoodRecord& pedido, const QString& arquivo)
{
    // An order offered again is imported once: a complete one is left alone, a header left in
    // PIN by a cut-short run is completed under its number.
    const Existente existente = PedidoExistente(pedido.cabecalho.reference);
    // A complete order returns JaImportado with cdPedido 0 and writes nothing, not even the file.
    if (existente.completo)
        return {ResultadoGravacao::JaImportado, 0};
    int cdPedido = existente.cdPedido;
    // Clearing first keeps rows from a cut-short run from being stored twice when the header is
    // reused.
    if (cdPedido != 0)
        Limpa(cdPedido);
    else
        cdPedido = IniciaNovoPedido(pedido.cabecalho);
    // IniciaNovoPedido returns 0 after logging; m_outroJaGravou tells a reference stored meanwhile
    // by another writer apart from other failures.
    if (cdPedido == 0)
        return {m_outroJaGravou ? ResultadoGravacao::JaImportado : ResultadoGravacao::SemCabecalho,
                0};

    gravarArquivoPedido(arquivo, pedido.texto);
    GravaDescontos(cdPedido, pedido.desconto);
    GravaMesa(cdPedido, pedido.cabecalho);
    GravaDetalhesEntrega(cdPedido, pedido.detalhes);
    // Comes after the delivery details and before payments; for a Delivery order it may throw and
    // stop everything after it.
    const int cdCliente = CadastraCliente(pedido);
    GravaPagamentos(cdPedido, pedido.pagamentos);
    GravaItens(cdPedido, pedido.linhas);
    Completa(cdPedido, cdCliente, pedido);
    return {ResultadoGravacao::Gravado, cdPedido};
}

GravadorPedido::Existente GravadorPedido::PedidoExistente(const QString& reference)
{
    Existente e;
    if (reference.isEmpty())
        return e;
    const fb::Resultado linhas =
        m_instrucoes("_qryGetPedidoPorReference").param("reference", reference).abrir();
    for (const fb::Linha& linha : linhas.linhas) {
        // Any row of that reference outside PIN makes the order complete, even if other rows of it
        // are in PIN.
        if (statusDeCodigo(linha[u"statuspedido"].toString()) != StatusPedido::PIN)
            e.completo = true;
    }
    // With only PIN rows the first row's cdpedido is reused, e.g. one PIN row 42 gives completo
    // false and cdPedido 42.
    if (!e.completo && !linhas.vazio())
        e.cdPedido = int(linhas.primeira()[u"cdpedido"].toInt());
    return e;
}

void GravadorPedido::Limpa(int cdPedido)
{
    for (const data::NomeInstrucao limpeza : std::initializer_list<data::NomeInstrucao>{
             "_qryDeletePedidoItens", "_qryDeletePagamentos", "_qryLimpaDescontoPedido"})
        m_instrucoes(limpeza).param("cdpedido", cdPedido).executar();
}

int GravadorPedido::IniciaNovoPedido(const CabecalhoPedido& c)
{
    // Read outside the try, so a failure here reaches Grava's caller instead of becoming a 0
    // result.
    const int seqDelivery = int(m_instrucoes("_qryGetSeqDelivery")
                                    .param("data", hojeMeiaNoite())
                                    .abrir()
                                    .primeira()[u"SEQDELIVERY"]
                                    .toInt());
    try {
        // A date the reader could not interpret goes through the same log and 0 result as a
        // database refusal.
        if (!c.falhaData.isEmpty())
            throw std::runtime_error(c.falhaData.toStdString());
        const bool agendado = c.momento == MomentoPedido::Agendado;
        auto& q = m_instrucoes("_qryInsertPedido");
        q.param("datapedido", agora());
        q.param("deliverydatetime", dataOuNulo(c.entrega));
        q.param("deliverydatetimestart", dataOuNulo(c.inicioAgenda));
        q.param("deliverydatetimeend", dataOuNulo(c.fimAgenda));
        q.param("isagendado", agendado ? QStringLiteral("S") : QStringLiteral("N"));
        q.param("seqdelivery", seqDelivery);
        q.param("statuspedido", codigoStatus(StatusPedido::PIN));
        q.param("reference", c.reference);
        q.param("shortreference", c.shortReference);
        q.executar();
        // The new cdpedido is read back by shortreference, not by reference.
        return int(m_instrucoes("_qryGetIDPedido")
                       .param("shortreference", c.shortReference)
                       .abrir()
                       .primeira()[u"cdpedido"]
                       .toInt());
    } catch (const std::exception& e) {
        // Set on every failure, so it reflects only this attempt's error.
        m_outroJaGravou = violaUnicidade(e);
        m_log(QStringLiteral("Falha ao iniciar Novo Pedido... ") + erroDe(e));
        return 0;
    }
}

void GravadorPedido::GravaDescontos(int cdPedido, const DescontoPedido& desconto)
{
    if (!desconto.informado)
        return;
    // Each amount iFood pays is stored as an online CREDIT payment labelled PAGAMENTO IFOOD,
    // before the discount total and its payer are set on the header.
    for (const Money valor : desconto.pagosPeloIFood)
        data::InsertpagamentosiFood(m_instrucoes, cdPedido,
                                    {QStringLiteral("CREDIT"), QStringLiteral("PAGAMENTO IFOOD"),
                                     QStringLiteral("true"), QStringLiteral("ONLINE"), valor});
    m_instrucoes("_qryUpddateVal_Resp_Desc")
        .param("responsaveldesconto", desconto.responsavel)
        .param("valordesconto", desconto.soma)
        .param("cdpedido", cdPedido)
        .executar();
}

void GravadorPedido::GravaMesa(int cdPedido, const CabecalhoPedido& c)
{
    // Only Indoor orders get a mode and table.
    if (c.tipoEntrega != TipoEntrega::Indoor)
        return;
    m_instrucoes("_qryAtualizaPedidoIndoor")
        .param("mode", c.modoIndoor)
        .param("tableindoor", c.mesaIndoor)
        .param("cdpedido", cdPedido)
        .executar();
}

void GravadorPedido::GravaDetalhesEntrega(int cdPedido, const DetalhesEntregaPedido& d)
{
    auto& q = m_instrucoes("_qryAtualizaDetalhesEntrega");
    q.param("codigoretirada", d.codigoRetirada);
    q.param("infoextra", d.infoExtra);
    q.param("observacoesentrega", d.observacoesEntrega);
    q.param("pedidoteste", d.teste ? QStringLiteral("S") : QStringLiteral("N"));
    q.param("taxasdescricao", d.taxasDescricao);
    q.param("cdpedido", cdPedido);
    q.executar();
    m_instrucoes("_qryGravaEntreguePor")
        .param("entreguepor", d.entreguePor)
        .param("cdpedido", cdPedido)
        .executar();
}

// A delivery order cannot go out without its customer's address: when the database refuses
// the customer, the order waits for the next try.
int GravadorPedido::CadastraCliente(const TIFoodRecord& pedido)
{
    // A customer warning from reading is logged; it stops only Delivery orders, the others go on
    // with cdCliente 0.
    if (!pedido.avisoCliente.isEmpty()) {
        m_log(pedido.avisoCliente);
        if (pedido.cabecalho.tipoEntrega == TipoEntrega::Delivery)
            throw PedidoNaoGravado("cliente da entrega não gravado");
        return 0;
    }
    const int cdCliente = data::SetCadCliente(m_instrucoes, pedido.cliente, m_log);
    // A customer the database refused, returned as 0, is handled the same way.
    if (cdCliente == 0 && pedido.cabecalho.tipoEntrega == TipoEntrega::Delivery)
        throw PedidoNaoGravado("cliente da entrega não gravado");
    return cdCliente;
}

void GravadorPedido::GravaPagamentos(int cdPedido, const std::vector<PagamentoIFood>& pagamentos)
{
    for (const PagamentoIFood& pagamento : pagamentos) {
        // The first payment that fails stops the rest, whatever exception it raised.
        try {
            data::InsertpagamentosiFood(m_instrucoes, cdPedido, pagamento);
        } catch (const std::exception& e) {
            m_log(QStringLiteral("Falha ao gravar pagamentos... ") + erroDe(e));
            throw PedidoNaoGravado(e.what());
        }
    }
}

void GravadorPedido::GravaItens(int cdPedido, const std::vector<LinhaPedido>& linhas)
{
    // An order missing one of its lines is not the order the customer placed: it waits.
    for (const LinhaPedido& linha : linhas) {
        if (!linha.aviso.isEmpty()) {
            // Logged and raised on the first line with a warning; lines before it were already
            // inserted through m_instrucoes.
            m_log(linha.aviso);
            throw PedidoNaoGravado(linha.aviso.toStdString());
        }
        InserePedidoItem(cdPedido, linha.item);
    }
}

void GravadorPedido::InserePedidoItem(int cdPedido, const ItemPedido& item)
{
    try {
        auto& q = m_instrucoes("_qryInsertPedidoItensPeso");
        q.param("cdpedido", cdPedido);
        q.param("externalcode", item.codigo);
        // A codigoPai of 0 or less is stored as null.
        q.param("externalcode_pai", item.codigoPai > 0 ? fb::Valor(item.codigoPai) : fb::Valor());
        q.param("name", item.nome);
        q.param("isauxiliar", item.auxiliar ? QStringLiteral("S") : QStringLiteral("N"));
        q.param("nritem", item.nrItem);
        q.param("observations", item.observacoes);
        q.param("quantity", item.quantidade);
        // A line without a weight gets a null peso.
        q.param("peso", item.peso ? fb::Valor(*item.peso) : fb::Valor());
        q.param("discount", item.desconto);
        q.param("price", item.preco);
        q.param("statusintegrado", QStringLiteral("N"));
        // Recomputed as unit price times quantity, without desconto, e.g. 12.50 with quantity 3
        // gives 37.50.
        q.param("totalprice", item.preco * Money::fromUnits(item.quantidade));
        q.executar();
    } catch (const std::exception& e) {
        m_log(QStringLiteral("Falha ao InserePedidoItem... ") + erroDe(e));
        throw PedidoNaoGravado(e.what());
    }
}

// The header leaves PIN only once everything under it is stored; a completion the database
// refuses leaves the whole order to be written again.
void GravadorPedido::Completa(int cdPedido, int cdCliente, const TIFoodRecord& pedido)
{
    // Without totals the header cannot be completed, so the order stops with the reader's reason.
    if (!pedido.totais) {
        m_log(pedido.avisoTotais);
        throw PedidoNaoGravado(pedido.avisoTotais.toStdString());
    }
    // Store 1 is used when neither the order's merchant nor the configured one is registered.
    int cdLoja = 1;
    try {
        // One token may serve several stores: the order goes to the store it was placed at.
        const std::optional<int> daLoja = lojaDoMerchant(m_instrucoes, pedido.totais->merchantId);
        // The order's own merchant wins, e.g. if it maps to store 3 and m_merchantId maps to store
        // 2, cdLoja is 3.
        cdLoja = daLoja ? *daLoja : CdLoja();
    } catch (const std::exception& e) {
        m_log(QStringLiteral("Falha ao gravar o pedido... ") + erroDe(e));
        throw PedidoNaoGravado(e.what());
    }
    CompletaPedido(pedido, *pedido.totais, {cdPedido, cdLoja, cdCliente, StatusPedido::PNA});
}

// The store of the merchant this program serves, 1 when it has none.
int GravadorPedido::CdLoja()
{
    // Also 1 when m_merchantId is empty, since lojaDoMerchant then skips the query.
    return lojaDoMerchant(m_instrucoes, m_merchantId).value_or(1);
}

void GravadorPedido::CompletaPedido(const TIFoodRecord& pedido, const TotaisPedido& t,
                                    const ConclusaoPedido& conclusao)
{
    try {
        auto& q = m_instrucoes("_qryAtualizaPedido");
        q.param("cdcliente", conclusao.cdCliente);
        q.param("cdloja_norvexa", conclusao.cdLoja);
        q.param("changefor", pedido.troco);
        q.param("createdat", t.criadoEm);
        q.param("deliveryfee", t.taxaEntrega);
        q.param("id", pedido.cabecalho.reference);
        q.param("nomeloja", t.nomeLoja);
        // Completa always passes PNA, the status that takes the header out of PIN.
        q.param("statuspedido", codigoStatus(conclusao.status));
        q.param("subtotal", t.subTotal);
        q.param("taxaadicional", pedido.taxaAdicional);
        q.param("tipoentrega", codigoTipoEntrega(pedido.cabecalho.tipoEntrega));
        q.param("totalprice", t.total);
        q.param("cdpedido", conclusao.cdPedido);
        q.executar();
    } catch (const std::exception& e) {
        m_log(QStringLiteral("Falha ao atualizar pedido... ") + erroDe(e));
        throw PedidoNaoGravado(e.what());
    }
}

} // namespace talvoro
