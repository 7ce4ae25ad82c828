#pragma once

#include "base/money.h"
#include "data/instrucoespreparadas.h"

#include <QString>

#include <functional>

namespace talvoro {

// A customer of an iFood order as it reaches tb_cliente: found by uuid (iFood's customer id),
// by idifood (the phone localizer, or the date digits of a counter order) only as a fallback.
struct ClienteIFood
{
    QString bairro{};
    QString cep{};
    QString cidade{};
    QString complemento{};
    QString cpf{};
    QString fone{};
    QString logradouro{};
    QString nome{};
    QString nrEndereco{};
    QString phoneLocalizer{};
    QString pontoReferencia{};
    QString uuid{};
    int idIfood = 0;

    bool operator==(const ClienteIFood&) const = default;
};

// One row of ifood_pagamentos. prepaid is kept as iFood writes it ("true", "false").
struct PagamentoIFood
{
    QString metodo;
    QString nome;
    QString prepago;
    QString tipo;
    Money valor;

    bool operator==(const PagamentoIFood&) const = default;
};

namespace data {

// Where a write that catches its own error reports it: one line of the text log.
using RegistroLog = std::function<void(const QString&)>;

// Updates the customer with that uuid, or else the first one with that idifood and no uuid of
// its own, or inserts it; texts cut to their columns. Returns its cdcliente; 0 after logging
// "Falha ao SetCadCliente... " when the database refuses.
int SetCadCliente(InstrucoesPreparadas& instrucoes, const ClienteIFood& cliente,
                  const RegistroLog& log);
// Errors go to the caller.
void InsertpagamentosiFood(InstrucoesPreparadas& instrucoes, int cdPedido,
                           const PagamentoIFood& pagamento);

} // namespace data

} // namespace talvoro
