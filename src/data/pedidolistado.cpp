/*
 * Turns rows of the order board's queries into the list's structures: one reader per kind of row,
 * for orders, delivery details, items, payments, cancel reasons and failed imports. Columns go
 * through helpers that read a missing column as empty text, zero, false or an invalid moment, so a
 * database without newer columns still lists. DisputaDoPedido and DetalhesEntrega run single-order
 * queries, reuse the same readers where they can, and return an empty value when the order has no
 * row.
 */
#include "pedidolistado.h"

#include "data/dm.h"
#include "data/fb/valor.h"

namespace talvoro::data {

namespace {

// The board never stops at a column an older database lacks: it reads as empty.
QString texto(const fb::Linha& linha, QStringView coluna)
{
    return linha.tem(coluna) ? linha[coluna].toString() : QString();
}

bool sim(const fb::Linha& linha, QStringView coluna)
{
    // Only exactly "S" is true; any other text or a missing column reads false.
    return texto(linha, coluna) == u"S";
}

std::optional<int64_t> inteiroOuNulo(const fb::Linha& linha, QStringView coluna)
{
    // A missing column and NULL both give nullopt, so a caller can tell them from a stored 0.
    if (!linha.tem(coluna) || linha[coluna].isNull())
        return std::nullopt;
    try {
        // A value toInt cannot convert raises fb::Erro; it is read as no value rather than
        // stopping the whole list.
        return linha[coluna].toInt();
    } catch (const fb::Erro&) {
        return std::nullopt;
    }
}

int64_t inteiro(const fb::Linha& linha, QStringView coluna)
{
    // Here missing, NULL and unconvertible values all become 0.
    return inteiroOuNulo(linha, coluna).value_or(0);
}

Money dinheiro(const fb::Linha& linha, QStringView coluna)
{
    return linha.tem(coluna) ? linha[coluna].toMoney() : Money();
}

QDateTime momento(const fb::Linha& linha, QStringView coluna)
{
    return linha.tem(coluna) ? linha[coluna].toDateTime() : QDateTime();
}

} // namespace

PedidoListado lePedidoListado(const fb::Linha& linha)
{
    PedidoListado p;
    // A row without a number gets 0, and acrescentaAvisos in the list skips every order whose
    // cdPedido is 0 or less.
    p.cdPedido = int(inteiro(linha, u"CDPEDIDO"));
    p.cdPedidoVexo = int(inteiro(linha, u"CDPEDIDOVEXO"));
    p.reference = texto(linha, u"reference");
    p.shortReference = texto(linha, u"SHORTREFERENCE");
    // seqDelivery is set only when the column holds a number; otherwise it keeps its default.
    if (const auto seq = inteiroOuNulo(linha, u"SEQDELIVERY"))
        p.seqDelivery = int(*seq);
    p.textoStatus = texto(linha, u"statuspedido");
    // The raw text is kept next to the parsed status, which statusDeCodigo derives from it.
    p.status = statusDeCodigo(p.textoStatus);
    p.agendado = sim(linha, u"ISAGENDADO");
    p.inicioAgendamento = momento(linha, u"DELIVERYDATETIMESTART");
    p.fimAgendamento = momento(linha, u"DELIVERYDATETIMEEND");
    p.dataPedido = momento(linha, u"DATAPEDIDO");
    p.dataAceite = momento(linha, u"DATAACEITE");
    // A missing or NULL tipoentrega reaches tipoEntregaDe as 0.
    p.tipoEntrega = tipoEntregaDe(int(inteiro(linha, u"tipoentrega")));
    p.cdIntegracao = int(inteiro(linha, u"cdintegracao"));
    p.statusAceite = sim(linha, u"StatusAceite");
    p.statusCancelar = sim(linha, u"StatusCancelar");
    p.statusEntrega = sim(linha, u"StatusEntrega");

    p.subtotal = dinheiro(linha, u"subtotal");
    p.taxaEntrega = dinheiro(linha, u"deliveryfee");
    p.taxaAdicional = dinheiro(linha, u"taxaadicional");
    p.desconto = dinheiro(linha, u"valordesconto");
    p.responsavelDesconto = texto(linha, u"responsaveldesconto");
    p.total = dinheiro(linha, u"totalprice");
    p.trocoPara = dinheiro(linha, u"changefor");

    p.nome = texto(linha, u"NOME");
    p.cpf = texto(linha, u"CPF");
    p.foneIfood = texto(linha, u"PHONEIFOOD");
    p.phoneLocalizer = texto(linha, u"PHONE_LOCALIZER");
    p.foneCelular = texto(linha, u"FONECEL");
    p.logradouro = texto(linha, u"LOGRADOURO");
    p.complemento = texto(linha, u"COMPLEMENTOENDERECO");
    p.pontoReferencia = texto(linha, u"PONTOREFERENCIA");
    p.bairro = texto(linha, u"BAIRRO");
    p.cidade = texto(linha, u"CIDADE");
    p.cep = texto(linha, u"CEP");
    // The delivery details come from the same row, so the same reader also serves
    // DetalhesEntrega's single-order query.
    p.detalhes = leDetalhesEntrega(linha);
    return p;
}

DetalhesEntregaPedido leDetalhesEntrega(const fb::Linha& linha)
{
    DetalhesEntregaPedido d;
    d.codigoRetirada = texto(linha, u"codigoretirada");
    d.infoExtra = texto(linha, u"infoextra");
    d.observacoesEntrega = texto(linha, u"observacoesentrega");
    d.teste = sim(linha, u"pedidoteste");
    d.taxasDescricao = texto(linha, u"taxasdescricao");
    d.entreguePor = texto(linha, u"entreguepor");
    return d;
}

ItemPedidoListado leItemPedido(const fb::Linha& linha)
{
    ItemPedidoListado i;
    i.nome = texto(linha, u"name");
    // An item is principal only when isauxiliar is exactly "N"; a missing column makes it an
    // add-on.
    i.principal = texto(linha, u"isauxiliar") == u"N";
    i.observacao = texto(linha, u"observations");
    i.codigoExterno = inteiro(linha, u"externalcode");
    i.quantidade = inteiro(linha, u"quantity");
    i.preco = dinheiro(linha, u"price");
    i.total = dinheiro(linha, u"totalprice");
    return i;
}

PagamentoListado lePagamento(const fb::Linha& linha)
{
    PagamentoListado p;
    p.metodo = texto(linha, u"method");
    p.nome = texto(linha, u"name");
    // Only the text "true" counts as prepaid, the form in which iFood's payments are stored.
    p.prepago = texto(linha, u"prepaid") == u"true";
    p.valor = dinheiro(linha, u"VALUE");
    return p;
}

MotivoCancelamento leMotivoCancelamento(const fb::Linha& linha)
{
    return {texto(linha, u"codigocancelamento"), texto(linha, u"motivocancelamento")};
}

PedidoListado leFalhaImportacao(const fb::Linha& linha)
{
    // Only the reference, the time and the last error are filled: cdPedido stays 0, so
    // acrescentaAvisos passes it over, and a non-empty erroImportacao is what ReabreListaPedido
    // keeps across a refresh.
    PedidoListado p;
    p.reference = texto(linha, u"orderid");
    p.dataPedido = momento(linha, u"dt_hr_sis");
    p.erroImportacao = texto(linha, u"ultimoerro");
    return p;
}

} // namespace talvoro::data

namespace talvoro {

// With the list's readings rather than in listapedidos.cpp: it is one order's row, not the
// list.
std::optional<DisputaPedido> TDM::DisputaDoPedido(int cdPedido)
{
    const fb::Resultado r = Query("_qryDisputaDoPedido").param("cdpedido", cdPedido).abrir();
    // An order without a dispute row gives nullopt.
    if (r.vazio())
        return std::nullopt;
    // Only the first row is read, and its columns are read with operator[] directly, not through
    // the tolerant helpers above.
    const fb::Linha& l = r.primeira();
    DisputaPedido d;
    d.disputeId = l[u"disputeid"].toString();
    d.acao = l[u"acao"].toString();
    d.tipo = l[u"tipo"].toString();
    d.mensagem = l[u"mensagem"].toString();
    d.alternativas = l[u"alternativas"].toString();
    d.expiraEm = l[u"expiraem"].toDateTime();
    d.acaoExpiracao = l[u"acaoexpiracao"].toString();
    d.resposta = l[u"resposta"].toString();
    d.respondidaEm = l[u"respondidaem"].toDateTime();
    d.resultado = l[u"resultado"].toString();
    return d;
}

DetalhesEntregaPedido TDM::DetalhesEntrega(int cdPedido)
{
    const fb::Resultado r = Query("_qryDetalhesEntrega").param("cdpedido", cdPedido).abrir();
    // No row gives default details rather than an error.
    return r.vazio() ? DetalhesEntregaPedido() : data::leDetalhesEntrega(r.primeira());
}

} // namespace talvoro
