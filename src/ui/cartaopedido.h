#pragma once

#include "base/pedido.h"
#include "data/pedidolistado.h"
#include "ui/pedidoselecionado.h"

#include <QColor>
#include <QDate>
#include <QPixmap>
#include <QString>

namespace talvoro::ui {

// The pictures the board copies from the window's picture holders.
struct FigurasPedido
{
    QPixmap iFood, outraOrigem, delivery, retirada, naMesa, agendado, recusado, vazio;
};

enum class FiguraCartao
{
    Vazia,
    IFood,
    OutraOrigem,
    Delivery,
    Retirada,
    NaMesa,
    Agendado,
    Recusado,
};

const QPixmap& figura(const FigurasPedido& figuras, FiguraCartao qual);

// Which buttons of the action strip an order card leaves visible.
struct BotoesCartao
{
    bool aceitar = false;
    bool recusar = false;
    bool sairEntrega = false;
    bool imprimir = false;
    bool detalhar = false;
};

// What one card of the board shows, worked out from its row of the order list. Field names
// are the card's elements.
struct TCartaoPedido
{
    bool semRegistros = false;
    QString _lblCodigoPedidoIfood;
    bool legendasHora = true; // _lblDataPedidoC and _lblAceitoAsC
    QString _lblDataPedido;
    QString _lblAceitoAs;
    FiguraCartao _imgStatus01 = FiguraCartao::Vazia; // origin
    QString _lblStatusPedido;
    QColor ShapeStatusPedido;   // fill of the status band (and of the scheduled band)
    bool ShapeAgendado = false; // scheduled band and its two labels shown
    QString _lblAgendadoPara;
    FiguraCartao _imgStatusCan = FiguraCartao::Vazia;
    FiguraCartao _imgStatusAgen = FiguraCartao::Vazia;
    FiguraCartao _imgStatus02 = FiguraCartao::Vazia; // delivery type
    BotoesCartao botoes;
    QString _bntSairEntrega; // caption of the hand-over button
    QChar PedidoAceito = u'N';
    // The card of an order that could not be imported: why, shown under its band.
    QString erroImportacao;
    // Who delivers and the code the courier gives at the counter ("Entregador iFood · Código
    // de retirada 1234"), and the last thing iFood's events said about the order.
    QString _lblEntrega;
    QString _lblAvisoIfood;
    // An open negotiation: its band and what it says ("NEGOCIAÇÃO · responder até 14:32" or
    // "NEGOCIAÇÃO EXPIRADA"); empty when none is open.
    QString _lblNegociacao;

    // What a screen reader says for the card: the order and its status, then the customer,
    // the times and what the pictures mean.
    QString textoAcessivel;
    QString descricaoAcessivel;
};

// Status colours of the board, shared with the counters of the summary.
namespace cor {
inline const QColor emPreparo{0x04, 0x76, 0x94};
inline const QColor pendente{0x93, 0x95, 0x91};
inline const QColor finalizado{0x8C, 0xC7, 0x39};
inline const QColor saiuEntrega{0x19, 0x84, 0xEE};
inline const QColor cancelado{0xCA, 0x23, 0x2B};
inline const QColor neutro{0x60, 0x60, 0x60};
inline const QColor selecionado{0xAE, 0xE4, 0xF0};
inline const QColor negociacao{0x6A, 0x1B, 0x9A};
} // namespace cor

// The card of an order of the list. `hoje` decides whether the scheduled window shows its
// date.
TCartaoPedido MontaCartao(const PedidoListado& pedido, QDate hoje);
// The single card of an empty board.
TCartaoPedido CartaoSemRegistros();

// The selected-order state of an order of the list.
TPedidoSelecionado PedidoDaLinha(const PedidoListado& pedido);

// CPF (11 characters) as ddd.ddd.ddd-dd, CNPJ (14) as dd.ddd.ddd/dddd-dd; any other length
// gives the placeholder "000.000.000-00".
QString MascaraCPF(const QString& cpf);

// The scheduled window of a card, in local time: the start's date is shown unless the window
// starts today.
QString JanelaAgendamento(const QDateTime& inicio, const QDateTime& fim, QDate hoje);

// The band of an open negotiation that must be answered by `expiraEm` (UTC), at `agoraUtc`.
QString FaixaNegociacao(const QDateTime& expiraEm, const QDateTime& agoraUtc);

// Who delivers and the pickup code, as one line of the card; empty when neither is known.
QString LinhaEntrega(const DetalhesEntregaPedido& detalhes);

// The hand-over button's caption for a delivery type.
QString LegendaSairEntrega(TipoEntrega tipo);

} // namespace talvoro::ui
