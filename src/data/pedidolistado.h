#pragma once

#include "base/money.h"
#include "base/pedido.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <optional>

namespace talvoro {

namespace fb {
class Linha;
}

// What the counter reads of an order besides its customer's address (ifood_pedidos); empty
// texts when the order has none.
struct DetalhesEntregaPedido
{
    QString codigoRetirada;     // delivery.pickupCode: the courier says it at the counter
    QString infoExtra;          // extraInfo
    QString observacoesEntrega; // delivery.observations, whole
    bool teste = false;         // isTest
    QString taxasDescricao;     // the additional fees' descriptions, "; " between them
    QString entreguePor;        // delivery.deliveredBy: IFOOD (iFood's couriers) or MERCHANT

    bool operator==(const DetalhesEntregaPedido&) const = default;
};

// One order of the board's list (_qryListaPedido), as the board, its cards, the order data
// panel and the summary read it. A column the row lacks or holds null reads as zero, empty,
// false or an invalid date-time.
struct PedidoListado
{
    int cdPedido = 0;
    int cdPedidoVexo = 0;
    QString reference;      // iFood order id
    QString shortReference; // the number people see
    std::optional<int> seqDelivery;
    StatusPedido status = StatusPedido::Desconhecido;
    QString textoStatus; // statuspedido as stored, for a code this program does not know
    bool agendado = false;
    // The scheduled window as stored, in UTC.
    QDateTime inicioAgendamento;
    QDateTime fimAgendamento;
    QDateTime dataPedido;
    QDateTime dataAceite;
    TipoEntrega tipoEntrega = TipoEntrega::Outro;
    int cdIntegracao = 0; // 0: the order came from iFood
    bool statusAceite = false;
    bool statusCancelar = false;
    bool statusEntrega = false;

    Money subtotal;
    Money taxaEntrega;
    Money taxaAdicional;
    Money desconto;
    QString responsavelDesconto;
    Money total;
    Money trocoPara; // changefor: the cash the customer hands over

    // The customer.
    QString nome;
    QString cpf;
    QString foneIfood;
    QString phoneLocalizer;
    QString foneCelular;
    QString logradouro;
    QString complemento;
    QString pontoReferencia;
    QString bairro;
    QString cidade;
    QString cep;

    // Set on the rows of orders iFood offered that could not be imported yet: why the last
    // try failed. Such a row has no number and no status; reference is the order id and
    // dataPedido the time the offer arrived.
    QString erroImportacao;

    // The list's procedure keeps the columns the point-of-sale side expects: these stay empty
    // unless the row carries them; TDM::DetalhesEntrega reads them for one order.
    DetalhesEntregaPedido detalhes;

    // The last thing iFood's events said about the order (dispatched elsewhere, a
    // cancellation asked for or refused, the courier on the way...), empty when nothing.
    QString avisoIfood;
    // When the order's open negotiation must be answered by (UTC); invalid when none is open.
    QDateTime disputaExpiraEm;
};

// One item of an order (_qryListaPedidoItens).
struct ItemPedidoListado
{
    QString nome;
    bool principal = false; // isauxiliar 'N'; an option of the item above otherwise
    QString observacao;
    int64_t codigoExterno = 0;
    int64_t quantidade = 0;
    Money preco;
    Money total;
};

// One payment of an order (_qryListaPagamentos).
struct PagamentoListado
{
    QString metodo; // iFood's method: CREDIT, CASH, PIX...
    QString nome;   // the brand, or "PAGAMENTO IFOOD" for what iFood funds
    bool prepago = false;
    Money valor;
};

// One stored cancellation reason (ifood_motivocanc).
struct MotivoCancelamento
{
    QString codigo;
    QString descricao;
};

// An order's negotiation (ifood_disputas), as its dialog shows it. Times in UTC.
struct DisputaPedido
{
    QString disputeId;
    QString acao;         // CANCELLATION, PARTIAL_CANCELLATION, PROPOSED_AMOUNT_REFUND...
    QString tipo;         // handshakeType: AFTER_DELIVERY, DELAY, PREPARATION_TIME...
    QString mensagem;     // the customer's reason
    QString alternativas; // iFood's alternatives as JSON text, empty when none
    QDateTime expiraEm;
    QString acaoExpiracao; // timeoutAction
    QString resposta;      // the store's answer, empty while none was given
    QDateTime respondidaEm;
    QString resultado; // iFood's settlement status, empty until it came
};

// The five status counters of the order list, in the board's order.
struct ContadoresStatus
{
    int novos = 0;       // PNA
    int producao = 0;    // PEA
    int entrega = 0;     // PDE
    int finalizados = 0; // PDF
    int cancelados = 0;  // PCC
};

// Whoever shows the order list (the board) hears when it was opened again.
class IVisaoListaPedidos
{
public:
    virtual ~IVisaoListaPedidos() = default;
    // contadoresRecalculados is false when the list was only reopened with the parameters
    // already set (the counters keep their values).
    virtual void ListaPedidosAberta(bool contadoresRecalculados) = 0;
};

namespace data {
PedidoListado lePedidoListado(const fb::Linha& linha);
DetalhesEntregaPedido leDetalhesEntrega(const fb::Linha& linha);
ItemPedidoListado leItemPedido(const fb::Linha& linha);
PagamentoListado lePagamento(const fb::Linha& linha);
MotivoCancelamento leMotivoCancelamento(const fb::Linha& linha);
PedidoListado leFalhaImportacao(const fb::Linha& linha);
} // namespace data

} // namespace talvoro

Q_DECLARE_METATYPE(talvoro::PedidoListado)
