#pragma once

#include "base/money.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace talvoro {

// One row of the detail view's item or option list.
struct ItemDetalhe
{
    int NrItem = 0;
    QString Name;
    int Quantity = 0;
    Money Price;
    Money Discount;
    Money TotalPrice;
    int ExternalCode = 0;

    bool operator==(const ItemDetalhe&) const = default;
};

// The order as iFood sent it, read from its order file for the detail view. Reading stops at
// the first missing required member or unreadable value; what was read before stays and
// `erro` says why it stopped.
struct DetalhePedido
{
    QString bruto;     // the file's text, shown whole
    bool json = false; // the text parsed as JSON
    // Box values by the box's name (_edtIDiFodd, _edtCadPedidoIDiFood, ...).
    std::map<QString, QString> caixas;
    // The document's parts, indented by 4: customer, merchant, deliveryAddress, payments,
    // items (empty when not reached).
    QString customer, merchant, address, payments, items;
    std::vector<ItemDetalhe> itens;
    std::vector<ItemDetalhe> adicionais;
    QString erro;

    QString caixa(const QString& nome) const
    {
        const auto it = caixas.find(nome);
        return it == caixas.end() ? QString() : it->second;
    }
};

// Reads the order document (UTF-8 text). Never raises: an error is kept in `erro`.
DetalhePedido leDetalhePedido(const QByteArray& texto);

// A text that is JSON, indented by 4; any other text as it is.
QString jsonIndentado(const QString& texto);

} // namespace talvoro
