/*
 * Turns an order document's JSON text into what the detail view shows: box values by name, 4-space
 * indented copies of the customer, merchant, address, payments and items parts, and item and
 * option rows. leDetalhePedido keeps the raw text first, parses without exceptions, then runs
 * leDocumento, which reads header, customer, merchant, delivery address, payments and items in
 * that order into the same DetalhePedido. An exception partway is caught once at the top and kept
 * in erro, so parts read before it stay filled and later ones stay empty. jsonIndentado applies
 * the same indentation to any text that is a JSON object or array.
 */
#include "detalhepedido.h"

#include "base/datahora.h"
#include "importacao_passos.h"

#include <stdexcept>

namespace talvoro {

namespace {

using json::Json;

QString indentado(const Json& v)
{
    // Indents by 4 spaces without escaping non-ASCII; the replace handler substitutes invalid
    // UTF-8 in strings instead of letting dump throw, so one bad byte does not empty the view.
    return QString::fromStdString(v.dump(4, ' ', false, Json::error_handler_t::replace));
}

// A whole number given as a JSON number or as its text.
int inteiroObrigatorio(const Json& pai, const char* nome)
{
    // Read as text first, so a number and its text form reach conversao::inteiro the same way.
    const QString texto = json::textoObrigatorio(pai, nome);
    return conversao::inteiro(texto);
}

Money valorObrigatorio(const Json& pai, const char* nome)
{
    return conversao::decimal(json::textoObrigatorio(pai, nome));
}

QString criadoEm(const Json& pedido)
{
    const QString texto = json::textoObrigatorio(pedido, "createdAt");
    const auto utc = isoParaUtc(texto);
    // The exception names the unreadable text itself, and that message is what reaches erro.
    if (!utc)
        throw std::runtime_error("'" + texto.toStdString() + "' is not a valid date and time");
    return formatDataHora(QStringLiteral("dd/mm/yyyy hh:nn:ss"), *utc);
}

void leCabecalho(const Json& pedido, DetalhePedido& d)
{
    auto& c = d.caixas;
    c[QStringLiteral("_edtIDiFodd")] = json::texto(pedido, "displayId");
    // Every hyphen is removed, e.g. "ab-12-cd" is shown as "ab12cd".
    c[QStringLiteral("_edtCadPedidoIDiFood")] = json::texto(pedido, "id").remove(u'-');
    c[QStringLiteral("_edtCadCreatedAtiFood")] = criadoEm(pedido);
    const Json& total = json::objeto(pedido, "total");
    c[QStringLiteral("_edtCadSubTotaliFood")] = json::texto(total, "subTotal");
    c[QStringLiteral("_edtCadTaxasiFood")] = json::texto(total, "deliveryFee");
    c[QStringLiteral("_edtCadTotaliFood")] = json::texto(total, "orderAmount");
    // displayId fills two boxes, _edtIDiFodd and this one.
    c[QStringLiteral("_edtCadiFoodIDiFood")] = json::texto(pedido, "displayId");
}

void leCliente(const Json& pedido, const Json& cliente, DetalhePedido& d)
{
    auto& c = d.caixas;
    c[QStringLiteral("_edtClientIDiFood")] = json::texto(cliente, "id");
    c[QStringLiteral("_edtNomeiFood")] = json::texto(cliente, "name");
    c[QStringLiteral("_edtCPFCNPJiFood")] = json::texto(cliente, "documentNumber");
    // Read only when phone is an object, so a missing or null phone leaves both phone boxes out of
    // caixas, and caixa() then gives an empty text for them.
    if (json::ehObjeto(cliente, "phone")) {
        const Json& fone = cliente["phone"];
        c[QStringLiteral("_edtPhoneiFood")] = json::texto(fone, "number");
        c[QStringLiteral("_edtPhoneLocalizer")] = json::texto(fone, "localizer");
    }
    // iFood sends the count inside "customer"; older documents had it at the top.
    QString contagem = json::texto(pedido, "ordersCountOnMerchant");
    // An empty top-level value falls back to the customer's, so when both are present the
    // top-level one wins.
    if (contagem.isEmpty())
        contagem = json::texto(cliente, "ordersCountOnMerchant");
    c[QStringLiteral("_edtOrderCountiFood")] = contagem;
}

void leEndereco(const Json& entrega, DetalhePedido& d)
{
    const Json& e = json::objeto(entrega, "deliveryAddress", "delivery.deliveryAddress");
    // The indented address is stored before any of its boxes is filled.
    d.address = indentado(e);
    auto& c = d.caixas;
    c[QStringLiteral("_edtEnderecoiFood")] = json::texto(e, "streetName");
    c[QStringLiteral("_edtNroiFood")] = json::texto(e, "streetNumber");
    c[QStringLiteral("_edtBairroiFood")] = json::texto(e, "neighborhood");
    c[QStringLiteral("_edtCidadeiFood")] = json::texto(e, "city");
    c[QStringLiteral("_edtEstadoiFood")] = json::texto(e, "state");
    c[QStringLiteral("_edtPaisiFood")] = json::texto(e, "country");
    c[QStringLiteral("_edtCEPiFood")] = json::texto(e, "postalCode");
    c[QStringLiteral("_MemoEndFormatadoiFood")] = json::texto(e, "formattedAddress");
    // Latitude and longitude are read only when coordinates is an object.
    if (json::ehObjeto(e, "coordinates")) {
        c[QStringLiteral("_edtLatitudeiFood")] = json::texto(e["coordinates"], "latitude");
        c[QStringLiteral("_edtLongitudeiFood")] = json::texto(e["coordinates"], "longitude");
    }
}

void lePagamentos(const Json& pagamentos, DetalhePedido& d)
{
    auto& c = d.caixas;
    // Every method writes the same boxes, so with several methods only the last one stays; a
    // method other than CASH is read as a card and clears the change an earlier CASH method left.
    for (const Json& metodo : json::lista(pagamentos, "methods", "payments.methods")) {
        c[QStringLiteral("_edtCadPrePagoiFood")] = json::texto(metodo, "prepaid");
        c[QStringLiteral("_edtCadValoriFood")] = json::texto(metodo, "value");
        if (json::texto(metodo, "method") == u"CASH") {
            const Json& dinheiro = json::objeto(metodo, "cash", "payments.methods.cash");
            c[QStringLiteral("_edtCadPagamentoiFood")] = QStringLiteral("Dinheiro");
            c[QStringLiteral("_edtCadTrocoiFood")] = json::texto(dinheiro, "changeFor");
        } else {
            const Json& cartao = json::objeto(metodo, "card", "payments.methods.card");
            c[QStringLiteral("_edtCadPagamentoiFood")] = json::texto(cartao, "brand");
            c[QStringLiteral("_edtCadTrocoiFood")].clear();
        }
    }
}

// Items and options name their total differently (totalPrice and price), hence the total
// parameter; quantity, unitPrice and that total go through the required readers, discount and
// externalCode through the OuZero conversions.
ItemDetalhe linhaItem(const Json& v, int nrItem, const char* total)
{
    ItemDetalhe item;
    item.NrItem = nrItem;
    item.Name = json::texto(v, "name");
    item.Quantity = inteiroObrigatorio(v, "quantity");
    item.Price = valorObrigatorio(v, "unitPrice");
    item.Discount = conversao::decimalOuZero(json::texto(v, "discount"));
    item.TotalPrice = valorObrigatorio(v, total);
    item.ExternalCode = conversao::inteiroOuZero(json::texto(v, "externalCode"));
    return item;
}

void leItens(const Json& itens, DetalhePedido& d)
{
    // Counts from 1 per top-level item; each option row carries its parent's number, e.g. an item
    // with two options gives one row in itens and two in adicionais, all with NrItem 1.
    int nrItem = 0;
    for (const Json& item : itens) {
        ++nrItem;
        d.itens.push_back(linhaItem(item, nrItem, "totalPrice"));
        // An item without an options list adds no rows to adicionais.
        if (!json::ehLista(item, "options"))
            continue;
        for (const Json& opcao : item["options"])
            d.adicionais.push_back(linhaItem(opcao, nrItem, "price"));
    }
}

void leDocumento(const Json& pedido, DetalhePedido& d)
{
    // json is already true here, so valid JSON of the wrong shape is told apart from text that is
    // not JSON.
    if (!pedido.is_object())
        throw std::runtime_error("o documento do pedido não é um objeto JSON");
    const Json& cliente = json::objeto(pedido, "customer");
    d.customer = indentado(cliente);
    leCabecalho(pedido, d);
    leCliente(pedido, cliente, d);
    d.merchant = indentado(json::objeto(pedido, "merchant"));
    // Without a delivery member, address and the address boxes stay empty.
    if (pedido.contains("delivery"))
        leEndereco(json::objeto(pedido, "delivery"), d);
    const Json& pagamentos = json::objeto(pedido, "payments");
    d.payments = indentado(pagamentos);
    lePagamentos(pagamentos, d);
    const Json& itens = json::lista(pedido, "items");
    d.items = indentado(itens);
    leItens(itens, d);
}

} // namespace

DetalhePedido leDetalhePedido(const QByteArray& texto)
{
    DetalhePedido d;
    d.bruto = QString::fromUtf8(texto);
    // With exceptions off, text that is not JSON gives a discarded value; the result then has only
    // bruto set and json false.
    const Json pedido = Json::parse(texto.toStdString(), nullptr, false);
    if (pedido.is_discarded())
        return d;
    d.json = true;
    try {
        leDocumento(pedido, d);
    } catch (const std::exception& e) {
        d.erro = QString::fromUtf8(e.what());
    }
    return d;
}

QString jsonIndentado(const QString& texto)
{
    const Json v = Json::parse(texto.toStdString(), nullptr, false);
    // A bare number or string, and text that fails to parse, come back unchanged.
    if (v.is_discarded() || !(v.is_object() || v.is_array()))
        return texto;
    return indentado(v);
}

} // namespace talvoro
