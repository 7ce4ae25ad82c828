/*
 * Turns one row of the order list into what a board card shows (TCartaoPedido) and into the
 * selected-order state (TPedidoSelecionado). A single table keyed by status code gives each known
 * status its label, band colour, cancelled flag, visible buttons and accepted flag. MontaCartao
 * and PedidoDaLinha both read that table through procuraStatus, and each has its own fallback for
 * a code the table lacks. Times arrive in UTC and pass through utcParaLocal before hora formats
 * them. A row carrying an import error skips all of this and gets a reduced card. The smaller
 * helpers (scheduled window, negotiation band, delivery line, CPF mask) are also callable on their
 * own.
 */
#include "cartaopedido.h"

#include "base/datahora.h"

#include <QStringList>

namespace talvoro::ui {

namespace {

// One row of kStatus: everything a card takes from its status code alone.
struct LinhaStatus
{
    StatusPedido status;
    const char16_t* texto;
    QColor cor;
    // True only for PCC; it puts the Recusado picture in _imgStatusCan and adds "Pedido cancelado"
    // to the description.
    bool cancelado;
    BotoesCartao botoes; // aceitar, recusar, sair p/ entrega, imprimir, detalhar
    // 'S' or 'N', copied unchanged into PedidoAceito of both the card and the selected order.
    char16_t pedidoAceito;
};

using enum StatusPedido;

// A cancelled order keeps Imprimir hidden: a courier slip for it only sends someone out for
// nothing; the order stays readable through Detalhar.
const LinhaStatus kStatus[] = {
    {PEA, u"EM PREPARO", cor::emPreparo, false, {false, true, true, true, true}, u'S'},
    {PNA, u"PENDENTE", cor::pendente, false, {true, true, false, true, true}, u'N'},
    {PDF, u"FINALIZADO", cor::finalizado, false, {false, true, false, true, true}, u'S'},
    {PDE, u"SAIU P/ ENTREGA", cor::saiuEntrega, false, {false, true, false, true, true}, u'S'},
    {PCC, u"CANCELADO", cor::cancelado, true, {false, true, false, false, true}, u'S'},
    {PIN,
     u"NÃO PROCESSADO ou ERRO",
     cor::cancelado,
     false,
     {false, true, false, false, true},
     u'N'},
    {PDR, u"PEDIDO RETIRADO", cor::saiuEntrega, false, {false, true, false, true, true}, u'S'},
};

// Linear search over the seven rows; the first row with that code wins.
const LinhaStatus* procuraStatus(StatusPedido status)
{
    for (const LinhaStatus& s : kStatus) {
        if (s.status == status)
            return &s;
    }
    // A code missing from the table gives null, and both callers then fall back to the row's own
    // fields.
    return nullptr;
}

// An invalid time gives an empty string, so the label stays blank instead of showing a formatted
// null time.
QString hora(const QDateTime& dt)
{
    return dt.isValid() ? formatDataHora(QStringLiteral("hh:nn"), dt) : QString();
}

} // namespace

// The reference points into f, so it is valid only while f lives.
const QPixmap& figura(const FigurasPedido& f, FiguraCartao qual)
{
    switch (qual) {
    case FiguraCartao::IFood:
        return f.iFood;
    case FiguraCartao::OutraOrigem:
        return f.outraOrigem;
    case FiguraCartao::Delivery:
        return f.delivery;
    case FiguraCartao::Retirada:
        return f.retirada;
    case FiguraCartao::NaMesa:
        return f.naMesa;
    case FiguraCartao::Agendado:
        return f.agendado;
    case FiguraCartao::Recusado:
        return f.recusado;
    case FiguraCartao::Vazia:
        break;
    }
    // Vazia, and any value outside the enum, falls through to the empty picture.
    return f.vazio;
}

// The string is sliced by position, and its characters are not checked. Example: "12345678901"
// gives "123.456.789-01", and "12345678000195" gives "12.345.678/0001-95".
QString MascaraCPF(const QString& cpf)
{
    if (cpf.size() == 11) {
        return QStringLiteral("%1.%2.%3-%4")
            .arg(cpf.left(3), cpf.mid(3, 3), cpf.mid(6, 3), cpf.mid(9, 2));
    }
    if (cpf.size() == 14) {
        return QStringLiteral("%1.%2.%3/%4-%5")
            .arg(cpf.left(2), cpf.mid(2, 3), cpf.mid(5, 3), cpf.mid(8, 4), cpf.mid(12, 2));
    }
    return QStringLiteral("000.000.000-00");
}

QString JanelaAgendamento(const QDateTime& inicio, const QDateTime& fim, QDate hoje)
{
    // An invalid start also takes the short branch and comes out empty. So a start of today 19:00
    // with an end of 19:30 reads "19:00 - 19:30", and a start on another day adds its date in
    // front.
    const QString comeco = !inicio.isValid() || inicio.date() == hoje
                               ? hora(inicio)
                               : formatDataHora(QStringLiteral("dd/mm/yyyy hh:nn"), inicio);
    return comeco + QStringLiteral(" - ") + hora(fim);
}

QString LegendaSairEntrega(TipoEntrega tipo)
{
    // Delivery and Outro both fall through to the default caption after the switch.
    switch (tipo) {
    case TipoEntrega::Retirada:
        return QStringLiteral("Retirar Pedido");
    case TipoEntrega::Indoor:
        return QStringLiteral("Entregar Pedido");
    case TipoEntrega::Delivery:
    case TipoEntrega::Outro:
        break;
    }
    return QStringLiteral("Sair p/ Entrega");
}

// Copies the row's identifiers and flags, and converts the scheduled window to local time.
TPedidoSelecionado PedidoDaLinha(const PedidoListado& pedido)
{
    TPedidoSelecionado p;
    p.CdPedido = pedido.cdPedido;
    p.GetCdPedidoVEXO = pedido.cdPedidoVexo;
    p.GetCorrelationId = pedido.reference;
    p.GetShortReference = pedido.shortReference;
    p.IsAgendado = pedido.agendado;
    p.GetDataAgendamentoStart = utcParaLocal(pedido.inicioAgendamento);
    p.GetDataAgendamentoEnd = utcParaLocal(pedido.fimAgendamento);
    p.GetStatusAceite = pedido.statusAceite;
    p.GetStatusCancelar = pedido.statusCancelar;
    p.GetStatusEntrega = pedido.statusEntrega;
    p.statuspedido = pedido.status;
    const LinhaStatus* s = procuraStatus(pedido.status);
    // Same rule as MontaCartao's fallback: the status table decides first, then the row's
    // statusAceite flag. This keeps the card and the selection in agreement.
    p.PedidoAceito = s ? QChar(s->pedidoAceito) : QChar(p.GetStatusAceite ? u'S' : u'N');
    p.cdintegracao = pedido.cdIntegracao;
    p.tipoentrega = pedido.tipoEntrega;
    return p;
}

namespace {

// Outro gets no picture, so the card's description also leaves out the delivery-type line.
FiguraCartao figuraTipoEntrega(TipoEntrega tipo)
{
    switch (tipo) {
    case TipoEntrega::Delivery:
        return FiguraCartao::Delivery;
    case TipoEntrega::Retirada:
        return FiguraCartao::Retirada;
    case TipoEntrega::Indoor:
        return FiguraCartao::NaMesa;
    case TipoEntrega::Outro:
        break;
    }
    return FiguraCartao::Vazia;
}

// Nothing of the order is stored: the card names it by the id iFood gave and offers no action.
TCartaoPedido CartaoFalhaImportacao(const PedidoListado& pedido)
{
    // BotoesCartao defaults every button to false, and legendasHora false hides both time
    // captions.
    TCartaoPedido c;
    c._lblCodigoPedidoIfood = pedido.reference;
    c.legendasHora = false;
    c._imgStatus01 = FiguraCartao::IFood;
    c._lblStatusPedido = QStringLiteral("ERRO NA IMPORTAÇÃO");
    c.ShapeStatusPedido = cor::cancelado;
    c.erroImportacao = pedido.erroImportacao;
    c.textoAcessivel =
        QStringLiteral("Pedido ") + pedido.reference + QStringLiteral(", ") + c._lblStatusPedido;
    c.descricaoAcessivel = QStringLiteral("Última falha: ") + pedido.erroImportacao;
    return c;
}

} // namespace

// Builds the card from the row in this order: heading and times, origin, status-table row (or
// fallback), hand-over caption, delivery and schedule pictures, then the accessible description.
// The description is assembled from what was already set on the card.
TCartaoPedido MontaCartao(const PedidoListado& pedido, QDate hoje)
{
    // A non-empty import error takes precedence over whatever status the row carries.
    if (!pedido.erroImportacao.isEmpty())
        return CartaoFalhaImportacao(pedido);
    TCartaoPedido c;
    // The short reference is preferred. Without one, the internal number is used, e.g. cdPedido
    // 1532 gives "#1532".
    c._lblCodigoPedidoIfood =
        QStringLiteral("#") + (pedido.shortReference.isEmpty() ? QString::number(pedido.cdPedido)
                                                               : pedido.shortReference);
    c._lblDataPedido = hora(pedido.dataPedido);
    const QDateTime& aceite = pedido.dataAceite;
    // An unaccepted order shows "00:00" on the card, while its description says "Ainda não
    // aceito".
    c._lblAceitoAs = aceite.isValid() ? hora(aceite) : QStringLiteral("00:00");

    // cdIntegracao 0 gives iFood and 1 gives the other-origin picture. Any other value gives no
    // picture and no origin line in the description.
    c._imgStatus01 = pedido.cdIntegracao == 0   ? FiguraCartao::IFood
                     : pedido.cdIntegracao == 1 ? FiguraCartao::OutraOrigem
                                                : FiguraCartao::Vazia;

    // Converted once here; both the scheduled band and the description use these local times.
    const QDateTime inicio = utcParaLocal(pedido.inicioAgendamento);
    const QDateTime fim = utcParaLocal(pedido.fimAgendamento);

    if (const LinhaStatus* s = procuraStatus(pedido.status)) {
        c._lblStatusPedido = QString::fromUtf16(s->texto);
        c.ShapeStatusPedido = s->cor;
        // A known status that is not cancelled still resets _imgStatusCan to Vazia. An unknown
        // status leaves it at its default, which is also Vazia.
        c._imgStatusCan = s->cancelado ? FiguraCartao::Recusado : FiguraCartao::Vazia;
        c.botoes = s->botoes;
        c.PedidoAceito = QChar(s->pedidoAceito);
    } else {
        // A code the board does not know: a neutral card that offers nothing but a refusal
        // and the details.
        c._lblStatusPedido = pedido.textoStatus.isEmpty()
                                 ? QStringLiteral("SEM SITUAÇÃO")
                                 : QStringLiteral("SITUAÇÃO ") + pedido.textoStatus;
        c.ShapeStatusPedido = cor::neutro;
        c.botoes = {false, true, false, false, true};
        // The unknown-status branch sets no _imgStatusCan; it keeps the default.
        c.PedidoAceito = pedido.statusAceite ? u'S' : u'N';
    }
    c._bntSairEntrega = LegendaSairEntrega(pedido.tipoEntrega);

    // PIN cards never get a delivery picture or a scheduled band, even when the row is scheduled.
    if (pedido.status != StatusPedido::PIN) {
        c._imgStatus02 = figuraTipoEntrega(pedido.tipoEntrega);
        if (pedido.agendado) {
            c._imgStatusAgen = FiguraCartao::Agendado;
            c.ShapeAgendado = true;
            c._lblAgendadoPara = JanelaAgendamento(inicio, fim, hoje);
        }
    }

    // Each part is one sentence; they are joined with ". " into descricaoAcessivel.
    QStringList descricao;
    if (!pedido.nome.isEmpty())
        descricao << QStringLiteral("Cliente: ") + pedido.nome;
    if (!c._lblDataPedido.isEmpty())
        descricao << QStringLiteral("Hora do pedido: ") + c._lblDataPedido;
    descricao << (aceite.isValid() ? QStringLiteral("Aceito às ") + c._lblAceitoAs
                                   : QStringLiteral("Ainda não aceito"));
    if (c._imgStatus01 == FiguraCartao::IFood)
        descricao << QStringLiteral("Origem: iFood");
    else if (c._imgStatus01 == FiguraCartao::OutraOrigem)
        descricao << QStringLiteral("Origem: outra");
    if (c._imgStatus02 == FiguraCartao::Delivery)
        descricao << QStringLiteral("Entrega");
    else if (c._imgStatus02 == FiguraCartao::Retirada)
        descricao << QStringLiteral("Retirada no local");
    else if (c._imgStatus02 == FiguraCartao::NaMesa)
        descricao << QStringLiteral("Consumo na mesa");
    // Unlike the band, this line always gives full dates at both ends.
    if (c.ShapeAgendado && inicio.isValid()) {
        descricao << QStringLiteral("Agendado para ") +
                         formatDataHora(QStringLiteral("dd/mm/yyyy hh:nn"), inicio) +
                         QStringLiteral(" até ") +
                         formatDataHora(QStringLiteral("dd/mm/yyyy hh:nn"), fim);
    }
    if (c._imgStatusCan == FiguraCartao::Recusado)
        descricao << QStringLiteral("Pedido cancelado");
    c._lblEntrega = LinhaEntrega(pedido.detalhes);
    c._lblAvisoIfood = pedido.avisoIfood;
    // The band is computed against the current UTC time when the card is built, so it turns
    // "EXPIRADA" only when the card is rebuilt.
    if (pedido.disputaExpiraEm.isValid()) {
        c._lblNegociacao =
            FaixaNegociacao(pedido.disputaExpiraEm, semFuso(QDateTime::currentDateTimeUtc()));
        descricao << c._lblNegociacao;
    }
    if (!c._lblEntrega.isEmpty())
        descricao << c._lblEntrega;
    if (!c._lblAvisoIfood.isEmpty())
        descricao << QStringLiteral("iFood: ") + c._lblAvisoIfood;
    c.textoAcessivel = QStringLiteral("Pedido ") + c._lblCodigoPedidoIfood + QStringLiteral(", ") +
                       c._lblStatusPedido;
    c.descricaoAcessivel = descricao.join(QStringLiteral(". "));
    return c;
}

// An expiry equal to the current instant already counts as expired; the deadline is shown as a
// local hour.
QString FaixaNegociacao(const QDateTime& expiraEm, const QDateTime& agoraUtc)
{
    if (expiraEm <= agoraUtc)
        return QStringLiteral("NEGOCIAÇÃO EXPIRADA");
    return QStringLiteral("NEGOCIAÇÃO · responder até ") + hora(utcParaLocal(expiraEm));
}

QString LinhaEntrega(const DetalhesEntregaPedido& detalhes)
{
    QStringList partes;
    // Matching trims and upper-cases, so " merchant " matches. An unknown value is shown trimmed
    // but in its original case.
    const QString por = detalhes.entreguePor.trimmed().toUpper();
    if (por == u"IFOOD")
        partes << QStringLiteral("Entregador iFood");
    else if (por == u"MERCHANT")
        partes << QStringLiteral("Entregador da loja");
    else if (!por.isEmpty())
        partes << QStringLiteral("Entrega: ") + detalhes.entreguePor.trimmed();
    // Example: entreguePor "IFOOD" and codigoRetirada "1234" give "Entregador iFood · Código de
    // retirada 1234".
    if (!detalhes.codigoRetirada.trimmed().isEmpty())
        partes << QStringLiteral("Código de retirada ") + detalhes.codigoRetirada.trimmed();
    return partes.join(QStringLiteral(" · "));
}

// Every button stays false; the hand-over caption still gets the Delivery text.
TCartaoPedido CartaoSemRegistros()
{
    TCartaoPedido c;
    c.semRegistros = true;
    c.legendasHora = false;
    c._lblAceitoAs.clear();
    c._lblStatusPedido = QStringLiteral("SEM REGISTROS...");
    c.ShapeStatusPedido = Qt::black;
    c._bntSairEntrega = LegendaSairEntrega(TipoEntrega::Delivery);
    c.textoAcessivel = c._lblStatusPedido;
    c.descricaoAcessivel = QStringLiteral("Nenhum pedido nesta pesquisa");
    return c;
}

} // namespace talvoro::ui
