#pragma once

#include "base/money.h"
#include "base/pedido.h"
#include "data/gravacaoifood.h"
#include "data/pedidolistado.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace talvoro {

enum class MomentoPedido
{
    Imediato,  // IMMEDIATE
    Agendado,  // SCHEDULED
    Indefinido // absent or any other value: the schedule is read, the order is not scheduled
};

// What the header insert takes from the order.
struct CabecalhoPedido
{
    QString reference;      // id
    QString shortReference; // displayId
    TipoEntrega tipoEntrega = TipoEntrega::Outro;
    MomentoPedido momento = MomentoPedido::Indefinido;
    // UTC; invalid when the order has none. The schedule only when the order is scheduled.
    QDateTime entrega;
    QDateTime inicioAgenda;
    QDateTime fimAgenda;
    // The first of those dates that the order carries but that cannot be read: the header
    // insert fails with it.
    QString falhaData;
    bool consumoNoLocal = false; // DINE_IN: stored as an indoor order, read from dineIn
    QString modoIndoor;          // indoor orders only
    QString mesaIndoor;
};

// What the header completion takes from the order's total and merchant.
struct TotaisPedido
{
    QString criadoEm; // as iFood writes it
    Money total;
    Money subTotal;
    Money taxaEntrega;
    QString nomeLoja;
    QString merchantId; // the store the order was placed at
};

struct DescontoPedido
{
    bool informado = false;            // the order has benefits: the discount columns are written
    std::vector<Money> pagosPeloIFood; // each becomes a payment row of its own
    Money soma;
    // "iFood", "Loja" or "Parceiro <name>": the last sponsor with a positive value
    QString responsavel;
};

// One row of ifood_pedidos_itens.
struct ItemPedido
{
    int codigo = 0;
    Money preco;
    Money desconto;
    int quantidade = 0;
    // A line sold by weight (or in a fraction of its unit): quantidade 1, preco the line's
    // total, the weight as iFood sent it kept here and in the name.
    std::optional<Money> peso;
    QString observacoes;
    bool auxiliar = false; // an option stored under its product
    QString nome;
    int nrItem = 0;
    int codigoPai = 0; // 0: none

    bool operator==(const ItemPedido&) const = default;
};

// A product or option line; one that cannot be read is not written, its aviso is logged in
// its place instead.
struct LinhaPedido
{
    ItemPedido item;
    QString aviso;
};

// One iFood order as the import writes it.
struct TIFoodRecord
{
    CabecalhoPedido cabecalho;
    ClienteIFood cliente;
    QString avisoCliente; // non-empty: no customer is registered, this is logged instead
    Money taxaAdicional;
    DetalhesEntregaPedido detalhes;
    DescontoPedido desconto;
    Money troco;
    std::vector<PagamentoIFood> pagamentos;
    std::vector<LinhaPedido> linhas;
    std::optional<TotaisPedido> totais;
    QString avisoTotais; // set when totais is absent: the header stays uncompleted
    QString texto;       // the order re-serialised, for the log and the order file
};

} // namespace talvoro
