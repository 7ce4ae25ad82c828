/*
 * Tests the order reader by building an order as JSON, turning it into text with textoDoPedido and
 * reading it back with lerPedido. Each order comes either from a stored document under "pedidos/"
 * or from the smallest accepted order, with members edited per case. Most tests walk a table of
 * cases under SCOPED_TRACE, so a failure names its case, and compare the resulting TIFoodRecord
 * field by field. Lines and payments are flattened to one text each before comparing. Some broken
 * members make the reader throw, while others leave a warning in the record and let the rest of
 * the order be read; the tests check both kinds.
 */
#include "base/datahora.h"
#include "support/ambiente.h"
#include "support/valores.h"
#include "worker/leitorpedido.h"

#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

using namespace talvoro;
using namespace talvoro::teste;
using Json = nlohmann::ordered_json;

namespace {

// Lists compared as one text each, so a failure shows them readably.
std::string textos(const std::vector<const char*>& lista)
{
    // Each entry is followed by a newline, so an empty list gives an empty text and two lists
    // match only with the same entries in the same order.
    std::string out;
    for (const char* t : lista)
        out += std::string(t) + '\n';
    return out;
}

// The QStringList overload writes the same format, so the record side and the expected side of an
// EXPECT_EQ produce comparable std::string values.
std::string textos(const QStringList& lista)
{
    std::string out;
    for (const QString& t : lista)
        out += t.toStdString() + '\n';
    return out;
}

// The file name is joined to the "pedidos/" folder and read through lerDados; a malformed stored
// document makes Json::parse throw, which fails the test that loads it.
Json documento(const char* arquivo)
{
    return Json::parse(lerDados(QStringLiteral("pedidos/") + QString::fromLatin1(arquivo)));
}

// Every case goes through the same text path as real input: the document is serialised first and
// then read, so the reader never sees the Json object itself. By default options stay under their
// product rather than becoming products of their own.
TIFoodRecord ler(const Json& doc, bool adicionaisComoProdutos = false)
{
    return lerPedido(textoDoPedido(doc), {adicionaisComoProdutos});
}

// A line as "nritem codigo pai aux quantidade preco desconto nome", or its warning.
QStringList linhas(const TIFoodRecord& r)
{
    // The lines keep the reader's order, so a warning sits where its item would have been.
    QStringList out;
    for (const LinhaPedido& l : r.linhas) {
        const ItemPedido& i = l.item;
        // A line that failed carries only its warning, and none of its item fields are shown. The
        // last arg call fills the three remaining placeholders at once, and the prices come out in
        // the four-decimal form that the expected lines use, such as "54.9000".
        out << (!l.aviso.isEmpty()
                    ? l.aviso
                    : QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                          .arg(i.nrItem)
                          .arg(i.codigo)
                          .arg(i.codigoPai)
                          .arg(i.auxiliar ? QStringLiteral("S") : QStringLiteral("N"))
                          .arg(i.quantidade)
                          .arg(i.preco.toPlainString(), i.desconto.toPlainString(), i.nome));
    }
    return out;
}

// A payment as "metodo/nome/prepago/tipo/valor".
QStringList pagamentos(const TIFoodRecord& r)
{
    // prepago is already text here, so the expected entries read "true" or "false", and valor is
    // printed with four decimals, as in "CREDIT/VISA/true/ONLINE/89.8900".
    QStringList out;
    for (const PagamentoIFood& p : r.pagamentos)
        out << QStringList{p.metodo, p.nome, p.prepago, p.tipo, p.valor.toPlainString()}.join(u'/');
    return out;
}

// The smallest order the import takes: a delivery paid by card, with one item.
Json minimo()
{
    // Dates are written in UTC, and the one item costs 10, which matches the card payment and
    // every total. Each test edits its own copy of this order.
    return Json::parse(R"({
        "id": "p-1", "displayId": "11", "orderType": "DELIVERY", "orderTiming": "IMMEDIATE",
        "createdAt": "2024-05-10T10:00:00Z",
        "delivery": {"deliveryDateTime": "2024-05-10T10:40:00Z",
                     "deliveryAddress": {"city": "Brasilia"}},
        "customer": {"id": "u-1", "name": "Ana", "phone": {"number": "61", "localizer": "123"}},
        "payments": {"methods": [{"method": "CREDIT", "type": "ONLINE", "prepaid": true,
                                  "value": 10, "card": {"brand": "VISA"}}]},
        "items": [{"externalCode": "1", "name": "Pao", "unitPrice": 10, "quantity": 1}],
        "total": {"subTotal": 10, "deliveryFee": 0, "orderAmount": 10},
        "merchant": {"id": "m-1", "name": "Loja"}
    })");
}

TEST(LerPedido, HeaderAndTotalsOfEachDocument)
{
    // Each case holds the document's expected header, its dates and its totals as text; an empty
    // QDateTime stands for a schedule start or end that the order does not have.
    const struct
    {
        const char* arquivo;
        const char* displayId;
        TipoEntrega tipo;
        MomentoPedido momento;
        QDateTime entrega, inicio, fim;
        const char *total, *subTotal, *taxaEntrega, *taxaAdicional, *troco;
        const char* criadoEm;
    } casos[] = {
        {"delivery_cartao.json",
         "4821",
         TipoEntrega::Delivery,
         MomentoPedido::Imediato,
         utc(10, 15, 47, 11, 123),
         {},
         {},
         "89.89",
         "91.9",
         "7.99",
         "0",
         "0",
         "2024-05-10T15:02:11.123Z"},
        {"dinheiro_debito.json",
         "7310",
         TipoEntrega::Delivery,
         MomentoPedido::Imediato,
         utc(10, 20, 20),
         {},
         {},
         "68.5",
         "64",
         "6",
         "3.5",
         "50",
         "2024-05-10T19:40:00.000Z"},
        {"agendado.json", "5590", TipoEntrega::Delivery, MomentoPedido::Agendado, utc(11, 12, 30),
         utc(11, 12, 0), utc(11, 12, 30), "50", "45", "5", "0", "0", "2024-05-10T16:00:00.000Z"},
        // No orderTiming: its schedule is read but the order is not scheduled.
        {"sem_telefone.json",
         "6004",
         TipoEntrega::Delivery,
         MomentoPedido::Indefinido,
         utc(10, 18, 5),
         {},
         {},
         "28",
         "24",
         "4",
         "0",
         "0",
         "2024-05-10T17:15:00.000Z"},
        {"codigo_texto.json",
         "9001",
         TipoEntrega::Delivery,
         MomentoPedido::Imediato,
         utc(10, 20, 40),
         {},
         {},
         "39.9",
         "34.9",
         "5",
         "0",
         "0",
         "2024-05-10T20:00:00.000Z"},
        {"retirada.json",
         "1502",
         TipoEntrega::Retirada,
         MomentoPedido::Imediato,
         utc(10, 15, 30),
         {},
         {},
         "22",
         "22",
         "0",
         "0",
         "0",
         "2024-05-10T15:10:00.000Z"},
        // Totals written as strings.
        {"item_sem_preco.json",
         "8120",
         TipoEntrega::Retirada,
         MomentoPedido::Imediato,
         utc(10, 12, 20),
         {},
         {},
         "31",
         "31",
         "0",
         "0",
         "0",
         "2024-05-10T12:00:00.000Z"},
        {"mesa12.json",
         "2210",
         TipoEntrega::Indoor,
         MomentoPedido::Imediato,
         utc(10, 18, 20),
         {},
         {},
         "29.7",
         "29.7",
         "0",
         "0",
         "0",
         "2024-05-10T18:05:00.000Z"},
        // Eaten at the restaurant: an indoor order dated by its dineIn.
        {"consumo_local.json",
         "8805",
         TipoEntrega::Indoor,
         MomentoPedido::Imediato,
         utc(10, 19, 20),
         {},
         {},
         "33.9",
         "33.9",
         "0",
         "0",
         "0",
         "2024-05-10T19:00:00.000Z"},
        // Cash without a cash object: no change asked for.
        {"dinheiro_sem_troco.json",
         "8801",
         TipoEntrega::Delivery,
         MomentoPedido::Imediato,
         utc(10, 19, 45),
         {},
         {},
         "32",
         "27",
         "5",
         "0",
         "0",
         "2024-05-10T19:00:00.000Z"},
        {"balcao.json",
         "3377",
         TipoEntrega::Indoor,
         MomentoPedido::Imediato,
         utc(10, 13, 45, 30),
         {},
         {},
         "15",
         "15",
         "0",
         "0",
         "20",
         "2024-05-10T13:30:00.000Z"},
    };
    // A fresh document is loaded for each case, so nothing one case reads carries over to the
    // next.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        const Json doc = documento(c.arquivo);
        const TIFoodRecord r = ler(doc);
        const CabecalhoPedido& h = r.cabecalho;
        // The expected reference is taken from the document's own id, so the table does not repeat
        // it.
        EXPECT_EQ(h.reference, QString::fromStdString(doc["id"].get<std::string>()));
        EXPECT_EQ(h.shortReference, QString::fromLatin1(c.displayId));
        EXPECT_EQ(h.tipoEntrega, c.tipo);
        EXPECT_EQ(h.momento, c.momento);
        EXPECT_EQ(h.entrega, c.entrega);
        EXPECT_EQ(h.inicioAgenda, c.inicio);
        EXPECT_EQ(h.fimAgenda, c.fim);
        // None of these documents has a date the reader fails on, so every case expects an empty
        // failure text.
        EXPECT_TRUE(h.falhaData.isEmpty());
        // ASSERT stops the case before totais is dereferenced, and it prints the totals warning
        // when they were not read.
        ASSERT_TRUE(r.totais.has_value()) << r.avisoTotais.toStdString();
        // Totals are compared as Money built from text, so "91.9" and "91.90" are the same amount.
        EXPECT_EQ(r.totais->total, m(c.total));
        EXPECT_EQ(r.totais->subTotal, m(c.subTotal));
        EXPECT_EQ(r.totais->taxaEntrega, m(c.taxaEntrega));
        // criadoEm is compared as text in the millisecond form the cases list, such as
        // "2024-05-10T19:40:00.000Z".
        EXPECT_EQ(r.totais->criadoEm, QString::fromLatin1(c.criadoEm));
        // The expected store name is the document's merchant name after normalizaTexto, so this
        // check holds whatever characters the name contains.
        EXPECT_EQ(r.totais->nomeLoja, normalizaTexto(QString::fromStdString(
                                          doc["merchant"]["name"].get<std::string>())));
        // The additional fee and the change sit outside totais and are checked in every case; only
        // the cash cases and the counter case expect change.
        EXPECT_EQ(r.taxaAdicional, m(c.taxaAdicional));
        EXPECT_EQ(r.troco, m(c.troco));
    }
}

TEST(LerPedido, CustomerAndAddressOfEachDocument)
{
    // aviso is empty in every case: each of these documents yields a customer without a warning.
    // Orders that are picked up or eaten in the store fill every address field with one
    // placeholder and use "00000000" as the postal code.
    const struct
    {
        const char* arquivo;
        const char *nome, *uuid;
        int idIfood;
        const char *fone, *localizer, *cpf;
        const char *logradouro, *numero, *bairro, *cidade, *complemento, *cep, *referencia;
        const char* aviso;
    } casos[] = {
        {"delivery_cartao.json", "Joao D Avila", "8a1e2f3b-9c4d-4e5f-8a6b-7c8d9e0f1a2b", 27490312,
         "0800 705 0500", "27490312", "12345678909", "Rua Augusta, 1500", "1500", "Consolacao",
         "Sao Paulo", "Apto 42 bloco B", "01304001", "Em frente a padaria Interfone quebrado", ""},
        {"dinheiro_debito.json", "Marina Souza", "0b9f4c1e-2d3a-4b5c-8d7e-6f5a4b3c2d1e", 55012873,
         "0800 705 0500", "55012873", "", "Avenida Paulista, 900", "900", "Bela Vista", "Sao Paulo",
         "", "01310100", " ", ""},
        // Without a phone there is no number: iFood's id alone recognises the customer.
        {"sem_telefone.json", "Tiago Rocha", "f47ac10b-58cc-4372-a567-0e02b2c3d479", 0, "", "",
         "55566677788", "Rua XV de Novembro, 300", "300", "Centro", "Curitiba", "Sala 5",
         "80020310", " ", ""},
        // Read whole (the customer's columns cut them); the postal code reduced to its digits.
        {"textos_longos.json", "Maria Aparecida dos Santos Oliveira Figueiredo de Albuquerque Neta",
         "c1a2b3c4-0000-4000-8000-000000008802", 61230002, "0800 705 0500", "61230002",
         "12345678909", "Avenida Brigadeiro Luis Antonio, 1200", "1200",
         "Jardim Paulista Residencial Parque das Flores do Campo Belo Sul", "Sao Paulo", "",
         "01304001", " Portaria 24h", ""},
        // Eaten at the restaurant without a table: the customer as at a table.
        {"consumo_local.json", "Bruno Teixeira", "c1a2b3c4-0000-4000-8000-000000008805", 61230005,
         "0800 705 0500", "61230005", "", "NO LOCAL", "NO LOCAL", "NO LOCAL", "NO LOCAL",
         "NO LOCAL", "00000000", "NO LOCAL ", ""},
        {"retirada.json", "Lucia Fernandes", "7d6c5b4a-3f2e-4d1c-9b0a-1a2b3c4d5e6f", 31178844,
         "0800 705 0500", "31178844", "98765432100", "RETIRADA", "RETIRADA", "RETIRADA", "RETIRADA",
         "RETIRADA", "00000000", "RETIRADA ", ""},
        {"mesa12.json", "Carlos Lima", "1f2e3d4c-5b6a-4978-8695-a4b3c2d1e0f9", 40551290,
         "0800 705 0500", "40551290", "", "12", "12", "12", "12", "12", "00000000", "12 ", ""},
        // A counter order: the customer's numbers are the digits of the order's date.
        {"balcao.json", "BALCAO", "20240510134530", 2024051013, "", "", "", "BALCAO", "BALCAO",
         "BALCAO", "BALCAO", "BALCAO", "00000000", "BALCAO ", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        const TIFoodRecord r = ler(documento(c.arquivo));
        // The whole expected customer is built at once, so operator== checks every field,
        // including those a case leaves empty. Designated initialisers must follow the declaration
        // order of ClienteIFood.
        const ClienteIFood esperado{.bairro = QString::fromLatin1(c.bairro),
                                    .cep = QString::fromLatin1(c.cep),
                                    .cidade = QString::fromLatin1(c.cidade),
                                    .complemento = QString::fromLatin1(c.complemento),
                                    .cpf = QString::fromLatin1(c.cpf),
                                    .fone = QString::fromLatin1(c.fone),
                                    .logradouro = QString::fromLatin1(c.logradouro),
                                    .nome = QString::fromLatin1(c.nome),
                                    .nrEndereco = QString::fromLatin1(c.numero),
                                    .phoneLocalizer = QString::fromLatin1(c.localizer),
                                    .pontoReferencia = QString::fromLatin1(c.referencia),
                                    .uuid = QString::fromLatin1(c.uuid),
                                    .idIfood = c.idIfood};
        EXPECT_EQ(r.cliente, esperado);
        EXPECT_EQ(r.avisoCliente, QString::fromLatin1(c.aviso));
    }
    // A table order has mode "TABLE" with the table as its text, while the counter order has mode
    // "DEFAULT" and no table.
    const TIFoodRecord mesa = ler(documento("mesa12.json"));
    EXPECT_EQ(mesa.cabecalho.modoIndoor, QStringLiteral("TABLE"));
    EXPECT_EQ(mesa.cabecalho.mesaIndoor, QStringLiteral("12"));
    const TIFoodRecord balcao = ler(documento("balcao.json"));
    EXPECT_EQ(balcao.cabecalho.modoIndoor, QStringLiteral("DEFAULT"));
    EXPECT_TRUE(balcao.cabecalho.mesaIndoor.isEmpty());
}

TEST(LerPedido, DineInAtATableOrAtATotemWithoutCustomer)
{
    const struct
    {
        const char* nome;
        // Each case edits a copy of the dine-in document; the first case leaves it untouched.
        std::function<void(Json&)> mudar;
        const char *mesa, *cliente, *endereco, *uuid;
        int idIfood;
    } casos[] = {
        {"como veio", [](Json&) {}, "", "Bruno Teixeira", "NO LOCAL",
         "c1a2b3c4-0000-4000-8000-000000008805", 61230005},
        {"com mesa", [](Json& d) { d["dineIn"]["table"] = "7"; }, "7", "Bruno Teixeira", "7",
         "c1a2b3c4-0000-4000-8000-000000008805", 61230005},
        {"mesa longa", [](Json& d) { d["dineIn"]["table"] = std::string(30, 'M'); },
         "MMMMMMMMMMMMMMMMMMMM", "Bruno Teixeira", "MMMMMMMMMMMMMMMMMMMM",
         "c1a2b3c4-0000-4000-8000-000000008805", 61230005},
        // At a totem nobody says who they are: a counter customer made of the date.
        {"totem sem cliente", [](Json& d) { d.erase("customer"); }, "", "BALCAO", "BALCAO",
         "20240510192000000", 2024051019},
    };
    // The document is reloaded for every case, so one case's table or removed customer never
    // reaches the next.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Json doc = documento("consumo_local.json");
        c.mudar(doc);
        const TIFoodRecord r = ler(doc);
        EXPECT_EQ(r.cabecalho.tipoEntrega, TipoEntrega::Indoor);
        // However the case is changed, the order stays indoor, eaten in the store and in mode
        // "DINE_IN", and the postal code stays "00000000".
        EXPECT_TRUE(r.cabecalho.consumoNoLocal);
        EXPECT_EQ(r.cabecalho.modoIndoor, QStringLiteral("DINE_IN"));
        EXPECT_EQ(r.cabecalho.mesaIndoor, QString::fromLatin1(c.mesa));
        EXPECT_EQ(r.cliente.nome, QString::fromLatin1(c.cliente));
        EXPECT_EQ(r.cliente.logradouro, QString::fromLatin1(c.endereco));
        EXPECT_EQ(r.cliente.cep, QStringLiteral("00000000"));
        EXPECT_EQ(r.cliente.uuid, QString::fromLatin1(c.uuid));
        // For the totem case the id is the first ten of the 17 digits in the uuid, as the table
        // shows.
        EXPECT_EQ(r.cliente.idIfood, c.idIfood);
        EXPECT_TRUE(r.avisoCliente.isEmpty());
    }
}

TEST(LerPedido, PaymentsAndDiscountsOfEachDocument)
{
    const struct
    {
        // Payments are compared as whole texts in the reader's order, so a case with two methods
        // checks their order as well.
        const char* arquivo;
        std::vector<const char*> pagamentos;
        // pagosPeloIFood holds one amount for each share the IFOOD sponsor pays; a case whose
        // discount comes only from the store or a partner leaves it empty.
        std::vector<Money> pagosPeloIFood;
        const char* soma;
        const char* responsavel;
    } casos[] = {
        {"delivery_cartao.json", {"CREDIT/VISA/true/ONLINE/89.8900"}, {m("10")}, "10", "iFood"},
        // Sponsored by both: the last positive sponsor answers for the discount.
        {"dinheiro_debito.json",
         {"CASH/CASH/false/OFFLINE/40.0000", "DEBIT/MASTERCARD/false/OFFLINE/28.5000"},
         {m("3")},
         "5",
         "Loja"},
        // A method without a card is named by its wallet, a PIX by itself.
        {"retirada.json", {"PIX/PIX/true/ONLINE/22.0000"}, {}, "0", ""},
        {"entrega_detalhes.json",
         {"DIGITAL_WALLET/GOOGLE_PAY/true/ONLINE/30.0000", "PIX/PIX/true/ONLINE/27.4800"},
         {},
         "0",
         ""},
        {"codigo_texto.json", {"DIGITAL_WALLET/VISA/true/ONLINE/39.9000"}, {}, "0", ""},
        {"mesa12.json", {"MEAL_VOUCHER/TICKET/false/OFFLINE/29.7000"}, {}, "0", ""},
        {"balcao.json", {"CASH/CASH/false/OFFLINE/15.0000"}, {}, "0", ""},
        {"dinheiro_sem_troco.json", {"CASH/CASH/false/OFFLINE/32.0000"}, {}, "0", ""},
        // A partner's share counts in the discount, with who pays it.
        {"patrocinio_parceiro.json",
         {"CREDIT/VISA/true/ONLINE/36.0000"},
         {m("5")},
         "15",
         "Parceiro EXTERNAL"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        const TIFoodRecord r = ler(documento(c.arquivo));
        // Both sides are flattened to newline-joined text, so a failure shows the whole list of
        // payments.
        EXPECT_EQ(textos(pagamentos(r)), textos(c.pagamentos));
        EXPECT_EQ(r.desconto.pagosPeloIFood, c.pagosPeloIFood);
        EXPECT_EQ(r.desconto.soma, m(c.soma));
        EXPECT_EQ(r.desconto.responsavel, QString::fromLatin1(c.responsavel));
    }
    // informado tells whether the document had a benefits array at all, whatever its sums; the
    // pickup document has none and so reports false.
    EXPECT_TRUE(ler(documento("delivery_cartao.json")).desconto.informado);
    EXPECT_FALSE(ler(documento("retirada.json")).desconto.informado); // no benefits array
}

TEST(LerPedido, LinesOfEachDocumentWithOptionsAsOptionsOrAsProducts)
{
    const struct
    {
        // The same document appears twice, once with options kept under their product and once
        // with options turned into products of their own.
        const char* arquivo;
        bool comoProdutos;
        // As options, an option keeps its product's item number, takes the product's code as its
        // parent and is marked S. As products, each option gets its own number, parent 0 and N, so
        // in the card document the drink moves from item 2 to item 4.
        std::vector<const char*> linhas;
    } casos[] = {
        {"delivery_cartao.json",
         false,
         {"1 101 0 N 1 54.9000 0.0000 Pizza grande meia calabresa meia mucarela",
          "1 901 101 S 1 8.0000 0.0000 Borda de catupiry",
          "1 902 101 S 2 2.0000 0.0000 Molho extra de alho",
          "2 205 0 N 2 12.5000 0.0000 Guarana Antarctica 2L"}},
        {"delivery_cartao.json",
         true,
         {"1 101 0 N 1 54.9000 0.0000 Pizza grande meia calabresa meia mucarela",
          "2 901 0 N 1 8.0000 0.0000 Borda de catupiry",
          "3 902 0 N 2 2.0000 0.0000 Molho extra de alho",
          "4 205 0 N 2 12.5000 0.0000 Guarana Antarctica 2L"}},
        // The item without a price leaves a gap; the one whose quantity is no number takes its
        // option with it; prices written as strings are read.
        {"item_sem_preco.json",
         false,
         {"Falha ao gravar produtos... 'n/d' is not a valid floating point value",
          "1 77 301 S 3 0.5000 0.0000 Limao",
          "Falha ao gravar produtos... 'duas' is not a valid integer value",
          "Falha ao gravar subprodutos... 'duas' is not a valid integer value",
          "3 303 0 N 1 7.0000 0.0000 Suco de laranja"}},
        {"item_sem_preco.json",
         true,
         {"Falha ao gravar produtos... 'n/d' is not a valid floating point value",
          "2 77 0 N 3 0.5000 0.0000 Limao",
          "Falha ao gravar produtos... 'duas' is not a valid integer value",
          "Falha ao gravar subprodutos... 'duas' is not a valid integer value",
          "5 303 0 N 1 7.0000 0.0000 Suco de laranja"}},
        // A code that is no number is 0.
        {"codigo_texto.json",
         false,
         {"1 0 0 N 1 29.9000 0.0000 Pizza broto de portuguesa",
          "2 1001 0 N 1 5.0000 0.0000 Agua com gas"}},
        {"retirada.json", false, {"1 620 0 N 1 22.0000 0.0000 Acai 500ml"}},
        // Half a kilo: one line of the half kilo's price; its option counted once.
        {"peso.json",
         false,
         {"1 730 0 N 1 29.9500 0.0000 Queijo minas frescal (0,500 kg)",
          "1 931 730 S 1 2.0000 0.0000 Fatiado", "2 731 0 N 12 0.7500 0.0000 Pao frances"}},
        {"peso.json",
         true,
         {"1 730 0 N 1 29.9500 0.0000 Queijo minas frescal (0,500 kg)",
          "2 931 0 N 1 2.0000 0.0000 Fatiado", "3 731 0 N 12 0.7500 0.0000 Pao frances"}},
        // The flavours go under their option as the option goes under its product.
        {"meio_a_meio.json",
         false,
         {"1 150 0 N 1 0.0000 0.0000 Pizza grande 2 sabores",
          "1 950 150 S 1 58.0000 0.0000 Escolha 2 sabores",
          "1 951 950 S 1 0.0000 0.0000 1/2 Calabresa",
          "1 952 950 S 1 4.0000 0.0000 1/2 Quatro queijos"}},
        {"meio_a_meio.json",
         true,
         {"1 150 0 N 1 0.0000 0.0000 Pizza grande 2 sabores",
          "2 950 0 N 1 58.0000 0.0000 Escolha 2 sabores", "3 951 0 N 1 0.0000 0.0000 1/2 Calabresa",
          "4 952 0 N 1 4.0000 0.0000 1/2 Quatro queijos"}},
        // A remark longer than its column is cut, the line kept.
        {"textos_longos.json", false, {"1 520 0 N 1 42.0000 0.0000 Lasanha a bolonhesa"}},
    };
    // The trace adds " como produtos" to the file name, so the two runs of one document can be
    // told apart.
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.arquivo) + (c.comoProdutos ? " como produtos" : ""));
        // In the document with a price-less item, failed lines still use up item numbers: the
        // juice is item 3 as options and item 5 as products.
        EXPECT_EQ(textos(linhas(ler(documento(c.arquivo), c.comoProdutos))), textos(c.linhas));
    }
    const TIFoodRecord r = ler(documento("delivery_cartao.json"));
    EXPECT_EQ(r.linhas[0].item.observacoes, QStringLiteral("Sem cebola, por favor"));
    // Characters the database cannot take never reach it.
    EXPECT_EQ(ler(documento("retirada.json")).linhas[0].item.observacoes,
              QStringLiteral("Bem gelado ? por favor"));
    const ItemPedido longo = ler(documento("textos_longos.json")).linhas[0].item;
    // A remark longer than its column is cut to exactly 255 characters and keeps its start.
    EXPECT_EQ(longo.observacoes.size(), 255);
    EXPECT_TRUE(longo.observacoes.startsWith(QStringLiteral("Por favor, caprichar no recheio")));
    // peso is set only on weighed lines: the cheese weighed at half a kilo has 0.5, while the
    // twelve rolls in the third line have none.
    EXPECT_EQ(ler(documento("peso.json")).linhas[0].item.peso, m("0.5"));
    EXPECT_FALSE(ler(documento("peso.json")).linhas[2].item.peso.has_value());
}

TEST(LerPedido, WeighedAndFractionalQuantities)
{
    const struct
    {
        // The quantity is JSON text that is parsed in place, so a quoted value stays a JSON string
        // and a bare one becomes a number.
        const char* quantidade; // JSON
        // A fractional quantity or a kilogram unit makes a weighed line: quantity 1, price equal
        // to the unit price times the weight, and the weight added to the name with three decimals
        // and a comma. For example 0.5 KG at 10 gives price 5.0000 and "Pao (0,500 kg)", and 2 KG
        // gives 20.0000. A whole quantity in "UN" stays a plain line with the unit price, and
        // "meio" fails as a whole number.
        const char* unidade;
        const char* linha;
        const char* peso; // empty: none
    } casos[] = {
        {"0.5", "KG", "1 1 0 N 1 5.0000 0.0000 Pao (0,500 kg)", "0.5"},
        {"1.235", "KG", "1 1 0 N 1 12.3500 0.0000 Pao (1,235 kg)", "1.235"},
        {"2", "KG", "1 1 0 N 1 20.0000 0.0000 Pao (2,000 kg)", "2"},
        {"\"0.25\"", "kg", "1 1 0 N 1 2.5000 0.0000 Pao (0,250 kg)", "0.25"},
        {"0.5", "UN", "1 1 0 N 1 5.0000 0.0000 Pao (0,500 un)", "0.5"},
        {"3", "UN", "1 1 0 N 3 10.0000 0.0000 Pao", ""},
        {"\"meio\"", "KG", "Falha ao gravar produtos... 'meio' is not a valid integer value", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.quantidade) + " " + c.unidade);
        // Each case starts from a fresh smallest order, so only the item's quantity and unit
        // differ between cases.
        Json doc = minimo();
        doc["items"][0]["quantity"] = Json::parse(c.quantidade);
        doc["items"][0]["unit"] = c.unidade;
        const TIFoodRecord r = ler(doc);
        EXPECT_EQ(textos(linhas(r)), textos(std::vector<const char*>{c.linha}));
        // A case whose weight text is empty expects no weight; otherwise it expects the weight
        // parsed as Money.
        EXPECT_EQ(r.linhas[0].item.peso,
                  *c.peso ? std::optional<Money>(m(c.peso)) : std::optional<Money>());
    }
    // The name keeps room for the weight.
    Json doc = minimo();
    // The 130-character name has the 11 characters of " (0,500 kg)" added, and the whole is cut to
    // 120. This keeps 109 of the Q characters, so the weight survives at the end.
    doc["items"][0]["name"] = std::string(130, 'Q');
    doc["items"][0]["quantity"] = 0.5;
    doc["items"][0]["unit"] = "KG";
    const QString nome = ler(doc).linhas[0].item.nome;
    EXPECT_EQ(nome.size(), 120);
    EXPECT_TRUE(nome.endsWith(QStringLiteral("Q (0,500 kg)"))) << nome.toStdString();
}

TEST(LerPedido, CashChangeWhereverTheCashMethodStands)
{
    // One cash payment that asks for change for 50 and one card payment, which every case below
    // combines in different orders.
    const Json dinheiro = Json::parse(
        R"({"method": "CASH", "type": "OFFLINE", "prepaid": false, "value": 40,
            "cash": {"changeFor": 50}})");
    const Json cartao = Json::parse(
        R"({"method": "DEBIT", "type": "OFFLINE", "prepaid": false, "value": "28.50",
            "card": {"brand": "ELO"}})");
    Json dinheiroTexto = dinheiro;
    // changeFor is a JSON string whose text itself carries quotation marks; the case below shows
    // it is still read as 100.
    dinheiroTexto["cash"]["changeFor"] = "\"100.00\"";
    Json semTroco = dinheiro;
    // A cash method with no cash object, which asks for no change.
    semTroco.erase("cash");
    const struct
    {
        const char* nome;
        std::vector<Json> metodos;
        // The change comes from the last cash method in the list, whatever comes after it: 100
        // then 50 gives 50, and a last cash method without a cash object gives 0 even after one
        // that asked for 50.
        const char* troco;
    } casos[] = {
        {"dinheiro primeiro", {dinheiro, cartao}, "50"},
        {"dinheiro por ultimo", {cartao, dinheiro}, "50"},
        {"so cartao", {cartao}, "0"},
        {"troco como texto entre aspas", {cartao, dinheiroTexto}, "100"},
        {"o ultimo dinheiro vale", {dinheiroTexto, cartao, dinheiro}, "50"},
        {"dinheiro sem objeto cash", {cartao, semTroco}, "0"},
        {"dinheiro sem troco por ultimo", {dinheiro, semTroco}, "0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Json doc = minimo();
        // Replacing the whole methods array makes the list hold only this case's payments.
        doc["payments"]["methods"] = c.metodos;
        const TIFoodRecord r = ler(doc);
        EXPECT_EQ(r.troco, m(c.troco));
        // ASSERT keeps the name loop below from running over a list of the wrong length.
        ASSERT_EQ(r.pagamentos.size(), c.metodos.size());
        // A cash method is named "CASH", and the card is named by its brand.
        for (const PagamentoIFood& p : r.pagamentos)
            EXPECT_EQ(p.nome, p.metodo == u"CASH" ? QStringLiteral("CASH") : QStringLiteral("ELO"));
    }
}

TEST(LerPedido, FeesAndSponsorships)
{
    const struct
    {
        const char* nome;
        // This text is merged over the smallest order with update, which replaces any top-level
        // member of the same name.
        const char* membros; // merged into the smallest order
        const char* taxa;
        bool informado;
        std::vector<Money> pagosPeloIFood;
        const char* soma;
        const char* responsavel;
    } casos[] = {
        {"sem taxas nem beneficios", "{}", "0", false, {}, "0", ""},
        {"taxas somadas",
         R"({"additionalFees": [{"value": 1.5}, {"value": 2}]})",
         "3.5",
         false,
         {},
         "0",
         ""},
        {"patrocinio zero nao conta",
         R"({"benefits": [{"sponsorshipValues": [{"name": "IFOOD", "value": 0}]}]})",
         "0",
         true,
         {},
         "0",
         ""},
        {"ifood e loja",
         R"({"benefits": [{"sponsorshipValues": [{"name": "IFOOD", "value": 3},
                                                 {"name": "MERCHANT", "value": 2}]}]})",
         "0",
         true,
         {m("3")},
         "5",
         "Loja"},
        {"dois beneficios, loja depois ifood",
         R"({"benefits": [{"sponsorshipValues": [{"name": "MERCHANT", "value": 1.25}]},
                          {"sponsorshipValues": [{"name": "IFOOD", "value": 2},
                                                 {"name": "OUTRO", "value": 9}]},
                          {"value": 4}]})",
         "0",
         true,
         {m("2")},
         "12.25",
         "Parceiro OUTRO"},
        {"parceiro de nome longo",
         R"({"benefits": [{"sponsorshipValues": [{"name": "BANCO PARCEIRO DE CASHBACK DO PROGRAMA DE PONTOS DO CLIENTE", "value": 1}]}]})",
         "0",
         true,
         {},
         "1",
         "Parceiro BANCO PARCEIRO DE CASHBACK DO PROGRAMA DE PONTOS DO"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Json doc = minimo();
        // The merge is shallow: a case that replaces "delivery" must write all of that object's
        // members again.
        doc.update(Json::parse(c.membros));
        const TIFoodRecord r = ler(doc);
        EXPECT_EQ(r.taxaAdicional, m(c.taxa));
        EXPECT_EQ(r.desconto.informado, c.informado);
        EXPECT_EQ(r.desconto.pagosPeloIFood, c.pagosPeloIFood);
        EXPECT_EQ(r.desconto.soma, m(c.soma));
        EXPECT_EQ(r.desconto.responsavel, QString::fromLatin1(c.responsavel));
    }
}

TEST(LerPedido, PickupCodeNotesFeesAndTestMarkOfEachDocument)
{
    const QString observacoes = QStringLiteral(
        "Portao azul ao lado da farmacia; tocar o interfone do 12 e, se ninguem atender, ligar "
        "para o numero do pedido. O cachorro e manso mas late muito, nao se assuste. Deixar com o "
        "porteiro se for depois das 21h.");
    const struct
    {
        const char* arquivo;
        // Fields are listed in declaration order: pickup code, extra information, delivery
        // remarks, a test mark, fee descriptions joined with "; ", and who delivers.
        DetalhesEntregaPedido detalhes;
    } casos[] = {
        {"entrega_detalhes.json",
         {QStringLiteral("5038"),
          QStringLiteral("Pedido feito pelo app; cliente pediu talheres descartaveis"), observacoes,
          true, QStringLiteral("Taxa de pedido minimo; Taxa de servico"), QStringLiteral("IFOOD")}},
        {"delivery_cartao.json",
         {QStringLiteral("4821"),
          {},
          QStringLiteral("Interfone quebrado"),
          false,
          {},
          QStringLiteral("IFOOD")}},
        // A takeout order has no delivery object.
        {"retirada.json", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        // Details are compared as whole structs, so every field is checked, including those a case
        // leaves empty.
        EXPECT_EQ(ler(documento(c.arquivo)).detalhes, c.detalhes);
    }
}

TEST(LerPedido, PickupCodeNotesAndFeesAreCutToTheirColumns)
{
    const struct
    {
        const char* nome;
        // Each text is merged over the smallest order before the order is read.
        const char* membros;
        DetalhesEntregaPedido detalhes;
    } casos[] = {
        {"nada", "{}", {}},
        {"teste como texto nao conta", R"({"isTest": "sim"})", {}},
        {"taxa sem descricao",
         R"({"additionalFees": [{"value": 1}, {"description": " Embalagem ", "value": 2}]})",
         {{}, {}, {}, false, QStringLiteral("Embalagem"), {}}},
        {"codigo longo",
         R"({"delivery": {"pickupCode": "123456789012345678901234",
                          "deliveryDateTime": "2024-05-10T10:40:00Z",
                          "deliveryAddress": {"city": "Brasilia"}}})",
         {QStringLiteral("12345678901234567890"), {}, {}, false, {}, {}}},
        {"codigo numerico",
         R"({"delivery": {"pickupCode": 4821, "deliveryDateTime": "2024-05-10T10:40:00Z",
                          "deliveryAddress": {"city": "Brasilia"}}})",
         {QStringLiteral("4821"), {}, {}, false, {}, {}}},
        {"entregador da loja",
         R"({"delivery": {"deliveredBy": "MERCHANT", "deliveryDateTime": "2024-05-10T10:40:00Z",
                          "deliveryAddress": {"city": "Brasilia"}}})",
         {{}, {}, {}, false, {}, QStringLiteral("MERCHANT")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Json doc = minimo();
        doc.update(Json::parse(c.membros));
        EXPECT_EQ(ler(doc).detalhes, c.detalhes);
    }
    Json longo = minimo();
    // Texts of 600 characters are cut to 500.
    longo["extraInfo"] = std::string(600, 'x');
    longo["delivery"]["observations"] = std::string(600, 'y');
    longo["additionalFees"] = Json::array();
    // Sixty descriptions joined with "; " run well past 500 characters, so the joined text is cut
    // to 500 and keeps the first descriptions in order.
    for (int i = 0; i < 60; ++i)
        longo["additionalFees"].push_back({{"description", "Taxa " + std::to_string(i)}});
    const DetalhesEntregaPedido d = ler(longo).detalhes;
    EXPECT_EQ(d.infoExtra, QString(500, u'x'));
    EXPECT_EQ(d.observacoesEntrega, QString(500, u'y'));
    EXPECT_EQ(d.taxasDescricao.size(), 500);
    EXPECT_TRUE(d.taxasDescricao.startsWith(QStringLiteral("Taxa 0; Taxa 1; ")));
}

TEST(LerPedido, OrderTypesAndTimings)
{
    const struct
    {
        const char* nome;
        // Each case edits a copy of the smallest order, which is an immediate delivery due at
        // 10:40 UTC.
        std::function<void(Json&)> mudar;
        TipoEntrega tipo;
        MomentoPedido momento;
        QDateTime entrega, inicio, fim;
        const char* falhaData;
    } casos[] = {
        {"entrega imediata",
         [](Json&) {},
         TipoEntrega::Delivery,
         MomentoPedido::Imediato,
         utc(10, 10, 40),
         {},
         {},
         ""},
        {"retirada agendada",
         [](Json& d) {
             d["orderType"] = "TAKEOUT";
             // This pickup time and the schedule's end fall on the same moment, 14:00 UTC.
             d["takeout"] = {{"takeoutDateTime", "2024-05-10T11:00:00-03:00"}};
             d["orderTiming"] = "SCHEDULED";
             d["schedule"] = {{"deliveryDateTimeStart", "2024-05-10T13:45:00Z"},
                              {"deliveryDateTimeEnd", "2024-05-10T14:00:00Z"}};
         },
         TipoEntrega::Retirada, MomentoPedido::Agendado, utc(10, 14, 0), utc(10, 13, 45),
         utc(10, 14, 0), ""},
        {"tipo desconhecido sem data",
         [](Json& d) {
             // An unknown type gives TipoEntrega::Outro. With the delivery object removed there is
             // no date, and no date failure either.
             d["orderType"] = "DRIVE_THRU";
             d.erase("delivery");
         },
         TipoEntrega::Outro,
         MomentoPedido::Imediato,
         {},
         {},
         {},
         ""},
        {"consumo no local",
         [](Json& d) {
             d["orderType"] = "DINE_IN";
             d.erase("delivery");
             // The dine-in time at -03:00 is compared in UTC: 08:15 local is 11:15 UTC.
             d["dineIn"] = {{"deliveryDateTime", "2024-05-10T08:15:00-03:00"}};
         },
         TipoEntrega::Indoor,
         MomentoPedido::Imediato,
         utc(10, 11, 15),
         {},
         {},
         ""},
        {"consumo no local sem dineIn",
         [](Json& d) {
             // Without a dineIn object the order is still indoor, only without a date.
             d["orderType"] = "DINE_IN";
             d.erase("delivery");
         },
         TipoEntrega::Indoor,
         MomentoPedido::Imediato,
         {},
         {},
         {},
         ""},
        {"entrega sem data",
         [](Json& d) { d["delivery"].erase("deliveryDateTime"); },
         TipoEntrega::Delivery,
         MomentoPedido::Imediato,
         {},
         {},
         {},
         ""},
        {"data de entrega ilegivel",
         [](Json& d) { d["delivery"]["deliveryDateTime"] = "amanha cedo"; },
         TipoEntrega::Delivery,
         MomentoPedido::Imediato,
         {},
         {},
         {},
         "'amanha cedo' is not a valid date and time"},
        {"agendado sem inicio",
         [](Json& d) {
             // A schedule without a start still has its end read, while the missing start is
             // reported as a date failure.
             d["orderTiming"] = "SCHEDULED";
             d["schedule"] = {{"deliveryDateTimeEnd", "2024-05-10T14:00:00Z"}};
         },
         TipoEntrega::Delivery,
         MomentoPedido::Agendado,
         utc(10, 10, 40),
         {},
         utc(10, 14, 0),
         "'' is not a valid date and time"},
        // Not scheduled: a schedule that cannot be read does not matter.
        {"sem orderTiming",
         [](Json& d) {
             d.erase("orderTiming");
             d["schedule"] = {{"deliveryDateTimeStart", "logo"}};
         },
         TipoEntrega::Delivery,
         MomentoPedido::Indefinido,
         utc(10, 10, 40),
         {},
         {},
         ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Json doc = minimo();
        c.mudar(doc);
        // The header is copied out of the temporary record, which is destroyed at the end of this
        // statement.
        const CabecalhoPedido h = ler(doc).cabecalho;
        EXPECT_EQ(h.tipoEntrega, c.tipo);
        EXPECT_EQ(h.momento, c.momento);
        EXPECT_EQ(h.entrega, c.entrega);
        EXPECT_EQ(h.inicioAgenda, c.inicio);
        EXPECT_EQ(h.fimAgenda, c.fim);
        EXPECT_EQ(h.falhaData, QString::fromLatin1(c.falhaData));
    }
    // Of another type, the order has no customer to register.
    Json outro = minimo();
    // Only the type changes here: the delivery and customer of the smallest order are still
    // present.
    outro["orderType"] = "DRIVE_THRU";
    const TIFoodRecord r = ler(outro);
    // The expected customer is empty apart from a reference point of one space, and the warning
    // carries the reader's reason.
    EXPECT_EQ(r.cliente, (ClienteIFood{.pontoReferencia = QStringLiteral(" ")}));
    EXPECT_EQ(r.avisoCliente,
              QStringLiteral("Falha ao cadastrar o cliente... '' is not a valid integer value"));
}

TEST(LerPedido, MissingRequiredMembersStopTheOrder)
{
    const struct
    {
        const char* membro;
        // Each case breaks one member of a fresh smallest order, either by removing it or by
        // giving it another type.
        std::function<void(Json&)> estragar;
    } casos[] = {
        {"orderType", [](Json& d) { d.erase("orderType"); }},
        {"takeout", [](Json& d) { d["orderType"] = "TAKEOUT"; }},
        {"indoor", [](Json& d) { d["orderType"] = "INDOOR"; }},
        {"schedule", [](Json& d) { d["orderTiming"] = "SCHEDULED"; }},
        {"delivery", [](Json& d) { d["delivery"] = "em casa"; }},
        {"customer", [](Json& d) { d.erase("customer"); }},
        {"delivery.deliveryAddress", [](Json& d) { d["delivery"].erase("deliveryAddress"); }},
        {"payments", [](Json& d) { d.erase("payments"); }},
        {"payments.methods", [](Json& d) { d["payments"]["methods"] = Json::object(); }},
        {"items", [](Json& d) { d["items"] = "nenhum"; }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.membro);
        Json doc = minimo();
        c.estragar(doc);
        // Reaching the line after ler means nothing was thrown, which fails the case.
        try {
            ler(doc);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            // The message is compared in full, with the member's path as the case names it.
            EXPECT_EQ(std::string(e.what()), "Membro obrigatório '" + std::string(c.membro) +
                                                 "' ausente ou de outro tipo");
        }
    }
}

TEST(LerPedido, MissingTotalOrMerchantLeavesTheOrderUncompleted)
{
    // Unlike the members above, a missing total or merchant does not throw: the order is read with
    // no totals and a warning.
    for (const char* membro : {"total", "merchant"}) {
        SCOPED_TRACE(membro);
        Json doc = minimo();
        doc.erase(membro);
        const TIFoodRecord r = ler(doc);
        EXPECT_FALSE(r.totais.has_value());
        // The warning is the required-member message with the totals failure prefix put before it.
        EXPECT_EQ(r.avisoTotais, QStringLiteral("Falha ao gravar o pedido... Membro obrigatório "
                                                "'%1' ausente ou de outro tipo")
                                     .arg(QString::fromLatin1(membro)));
        EXPECT_EQ(r.linhas.size(), 1u); // the rest is read all the same
    }
}

TEST(LerPedido, TheOrderTextIsIndentedAsciiWithCrLf)
{
    // The record's text is the order as it will be stored, and these checks pin down its layout.
    const Json doc = documento("delivery_cartao.json");
    const TIFoodRecord r = ler(doc);
    // Members are indented by four spaces per level, with a space after each colon.
    EXPECT_TRUE(r.texto.startsWith(QStringLiteral("{\r\n    \"id\": \"")));
    EXPECT_TRUE(r.texto.contains(QStringLiteral("\r\n    \"customer\": {\r\n        \"id\": ")));
    EXPECT_TRUE(r.texto.contains(QStringLiteral("\"name\": \"Joao D Avila\",\r\n")));
    EXPECT_TRUE(r.texto.endsWith(QStringLiteral("\r\n}")));
    // Every line feed is counted as part of a CRLF, so the text has no bare LF.
    EXPECT_EQ(r.texto.count(u'\n'), r.texto.count(QStringLiteral("\r\n")));
    // Every character is below 0x80, so the text is pure ASCII.
    for (const QChar ch : r.texto)
        ASSERT_LT(ch.unicode(), 0x80);
    // The layout aside, the text holds the same JSON as the document after normalizaTexto.
    EXPECT_EQ(Json::parse(r.texto.toStdString()),
              Json::parse(normalizaTexto(QString::fromStdString(doc.dump())).toStdString()));
}

// Whatever the text, a bad one is refused with the reader's own error: a number no double
// holds (found by the fuzz target) used to escape as nlohmann's out_of_range.
TEST(LerPedido, AnythingButAnObjectIsRefused)
{
    // An array, a string, an empty text, an unfinished object, an exponent too large for a double,
    // and an amount below the smallest double.
    for (const char* texto : {"[1, 2]", "\"pedido\"", "", "{", "{\"id\": 7e28603}",
                              "{\"total\": {\"orderAmount\": -1e400}}"}) {
        SCOPED_TRACE(texto);
        // EXPECT_THROW accepts std::runtime_error or any type derived from it; any other exception
        // type fails the case.
        EXPECT_THROW(lerPedido(QString::fromUtf8(texto), {}), std::runtime_error);
    }
}

} // namespace

// Hostile spellings of the amounts: a number written as text is the same number; an amount
// the database cannot hold, or no number at all, is refused with its reason, never taken as 0.
TEST(LeitorPedido, ValoresComoTextoOuForaDoLimite)
{
    // Runs outside the unnamed namespace, under its own suite name, and edits the card document
    // instead of the smallest order.
    const struct
    {
        const char* caso;
        std::function<void(Json&)> mudar;
        // erro is matched as a substring of what(), so only the part of the message that matters
        // is fixed.
        const char* erro; // the reader raises with this in its message; nullptr: it reads
        std::function<void(const TIFoodRecord&)> conferir;
    } casos[] = {
        {"patrocinio em texto",
         [](Json& d) { d["benefits"][0]["sponsorshipValues"][0]["value"] = "10.00"; }, nullptr,
         [](const TIFoodRecord& r) {
             ASSERT_EQ(r.desconto.pagosPeloIFood.size(), 1u);
             // The share given as the text "10.00" equals 10 whole units, both alone and in the
             // sum.
             EXPECT_EQ(r.desconto.pagosPeloIFood[0], Money::fromUnits(10));
             EXPECT_EQ(r.desconto.soma, Money::fromUnits(10));
         }},
        {"taxa em texto",
         [](Json& d) { d["additionalFees"] = Json::parse(R"([{"value":"2.50"}])"); }, nullptr,
         [](const TIFoodRecord& r) { EXPECT_EQ(r.taxaAdicional, Money::fromRaw(25000)); }},
        {"pagamento em texto", [](Json& d) { d["payments"]["methods"][0]["value"] = "89.89"; },
         nullptr,
         [](const TIFoodRecord& r) {
             EXPECT_EQ(r.pagamentos.at(0).valor, Money::fromRaw(898900));
         }},
        {"pagamento 1e15",
         [](Json& d) { d["payments"]["methods"][0]["value"] = 1e15; },
         "fora do limite",
         {}},
        {"patrocinio 1e15",
         [](Json& d) { d["benefits"][0]["sponsorshipValues"][0]["value"] = 1e15; },
         "fora do limite",
         {}},
        {"taxa ilegivel",
         [](Json& d) { d["additionalFees"] = Json::parse(R"([{"value":"x"}])"); },
         "not a valid floating point value",
         {}},
        {"preco 1e15", [](Json& d) { d["items"][0]["unitPrice"] = 1e15; }, nullptr,
         [](const TIFoodRecord& r) {
             EXPECT_TRUE(r.linhas.at(0).aviso.contains(u"fora do limite"))
                 << r.linhas.at(0).aviso.toStdString();
         }},
        {"total 1e15", [](Json& d) { d["total"]["orderAmount"] = 1e15; }, nullptr,
         [](const TIFoodRecord& r) {
             EXPECT_FALSE(r.totais.has_value());
             EXPECT_TRUE(r.avisoTotais.contains(u"fora do limite"));
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Json doc = documento("delivery_cartao.json");
        c.mudar(doc);
        // Any std::exception is caught, and the test asserts only that the expected text appears
        // in its message.
        if (c.erro) {
            try {
                ler(doc);
                ADD_FAILURE() << "read without error";
            } catch (const std::exception& e) {
                EXPECT_NE(std::string(e.what()).find(c.erro), std::string::npos) << e.what();
            }
            // Cases that expect an error leave conferir empty, and calling an empty std::function
            // throws, so they must skip the check below.
            continue;
        }
        c.conferir(ler(doc));
    }
}
