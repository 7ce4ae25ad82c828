/*
 * Drives the worker's GetOrder cycle end to end against the HTTP simulator and a real database.
 * Each test places orders with their polling events, runs GetOrder one or more times, then checks
 * the header, item, payment and customer rows, the logs table, the text log, the written order
 * file, the back-off columns on ifood_polling, and the requests the simulator recorded. Importacao
 * pins the worker's clock through FRelogio, so due times compare exactly and avancar decides when
 * a failed order is due. It also registers a list view that counts board reloads.
 * ImportacaoInterrompida adds triggers that raise only while falhas_teste names their point, so
 * one write can be made to fail and then cleared.
 */
#include "base/datahora.h"
#include "support/cenario_pedidos.h"
#include "support/valores.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

using namespace talvoro;
using namespace talvoro::teste;
using Json = nlohmann::ordered_json;

namespace {

// Records the flag of every ListaPedidosAberta call in order. One successful import is expected to
// produce exactly one call, with true.
struct AvisosLista : IVisaoListaPedidos
{
    void ListaPedidosAberta(bool recalculados) override { avisos.push_back(recalculados); }
    std::vector<bool> avisos;
};

struct Importacao : CenarioIFood
{
    // Registers the list view and injects the clock. The destructor unregisters the view before
    // the base fixture, which owns dm, is torn down, so dm never holds a pointer to the destroyed
    // member.
    Importacao()
    {
        dm.DefineVisaoListaPedidos(&lista);
        // The lambda captures this and returns the member, so every change avancar makes is seen
        // on the worker's next read of the time.
        worker->FRelogio = [this] { return relogio; };
    }
    ~Importacao() { dm.DefineVisaoListaPedidos(nullptr); }

    // Sorted by seq, so conferirItens can compare rows in the order the worker inserted them.
    fb::Resultado itens(int cd)
    {
        return consultar("select * from ifood_pedidos_itens where cdpedido = :c order by seq",
                         {{"c", cd}});
    }
    fb::Resultado pagamentos(int cd)
    {
        return consultar("select * from ifood_pagamentos where cdpedido = :c order by cdpagamento",
                         {{"c", cd}});
    }
    fb::Linha cliente(int cd)
    {
        return consultar("select c.* from tb_cliente c join ifood_pedidos p on p.cdcliente = "
                         "c.cdcliente where p.cdpedido = :c",
                         {{"c", cd}})
            .primeira();
    }
    // The integrado flag of the polling row for orderId. The tests expect "S" once the order is
    // imported and "N" while it waits.
    QString integrado(const QString& orderId)
    {
        return consultar("select integrado from ifood_polling where orderid = :o", {{"o", orderId}})
            .primeira()[u"integrado"]
            .toString();
    }
    // Reads the order file from the log folder. A missing file gives an empty string, which
    // callers assert against. Latin-1 decoding is enough because the file is checked to be pure
    // ASCII.
    QString arquivoPedido(const QString& nome)
    {
        QFile f(dm.PastaArqLog() + nome);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll());
    }
    QStringList logsAcao()
    {
        QStringList out;
        for (const fb::Linha& l : logs().linhas)
            out << l[u"acao"].toString();
        return out;
    }

    // Moves the back-off's clock; a failed order is due again within ten minutes.
    void avancar(int segundos = 600) { relogio = relogio.addSecs(segundos); }
    // The back-off record of an order: the failure count, the time the next fetch is due, and the
    // last error text. All three are null or zero after a success.
    fb::Linha falhaDe(const QString& orderId)
    {
        return consultar("select tentativas, proximatentativa, ultimoerro from ifood_polling "
                         "where orderid = :o",
                         {{"o", orderId}})
            .primeira();
    }
    // Counts the GETs of this order's path among the recorded requests, i.e. how many times the
    // worker fetched it. The bool adds 0 or 1.
    size_t buscasDe(const QString& orderId)
    {
        size_t n = 0;
        for (const auto& r : sim.requisicoes())
            n += r.metodo == "GET" && r.caminho == "/order/v1.0/orders/" + orderId.toStdString();
        return n;
    }

    AvisosLista lista;
    // A fixed start time, so due times such as relogio plus 60 seconds can be compared with
    // equality.
    QDateTime relogio = utc(10, 12, 0);
};

// One expected item row. Options share their parent's nritem and carry the parent's externalcode
// in pai.
struct Linha
{
    int nritem;
    int externalcode;
    int pai; // 0: null
    const char* name;
    const char* auxiliar;
    int quantity;
    const char* price;
    const char* total;
};

// Asserts the count first so the indexed access stays in range. It also requires every row to have
// a zero discount and statusintegrado "N". The streamed i is the 1-based position, because it has
// already been incremented.
void conferirItens(const fb::Resultado& r, std::initializer_list<Linha> esperadas)
{
    ASSERT_EQ(r.tamanho(), esperadas.size());
    size_t i = 0;
    for (const Linha& e : esperadas) {
        const fb::Linha& l = r.linhas[i++];
        EXPECT_EQ(l[u"nritem"].toInt(), e.nritem) << i;
        EXPECT_EQ(l[u"externalcode"].toInt(), e.externalcode) << i;
        if (e.pai == 0)
            EXPECT_TRUE(l[u"externalcode_pai"].isNull()) << i;
        else
            EXPECT_EQ(l[u"externalcode_pai"].toInt(), e.pai) << i;
        EXPECT_EQ(l[u"name"].toString(), QString::fromUtf8(e.name)) << i;
        EXPECT_EQ(l[u"isauxiliar"].toString(), QString::fromLatin1(e.auxiliar)) << i;
        EXPECT_EQ(l[u"quantity"].toInt(), e.quantity) << i;
        EXPECT_EQ(l[u"price"].toMoney(), m(e.price)) << i;
        EXPECT_EQ(l[u"totalprice"].toMoney(), m(e.total)) << i;
        EXPECT_EQ(l[u"discount"].toMoney(), Money()) << i;
        EXPECT_EQ(l[u"statusintegrado"].toString(), QStringLiteral("N")) << i;
    }
}

// Accents are stripped, º and ª become o and a, apostrophe-like marks become a space, and each
// character with no ASCII form becomes one '?'. The emoji gives a single '?', and ß gives one too.
// Backslashes and quotes pass unchanged, so JSON text stays parseable.
TEST(NormalizaTexto, ReducesToAsciiAndDropsApostrophes)
{
    const struct
    {
        const char* entrada;
        const char* saida;
    } casos[] = {
        {"João D'Ávila", "Joao D Avila"},
        {"Açaí, pão de queijo e crème brûlée", "Acai, pao de queijo e creme brulee"},
        {"Rua 7, nº 12, 2ª casa", "Rua 7, no 12, 2a casa"},
        {"D´Angelo e O’Neil", "D Angelo e O Neil"},
        {"pizza 🍕 grande", "pizza ? grande"},
        {"寿司 e ß", "?? e ?"},
        {"{\"a\": \"x\\ny\"}", "{\"a\": \"x\\ny\"}"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TThreadNFe_NFCe::NormalizaTexto(QString::fromUtf8(c.entrada)),
                  QString::fromLatin1(c.saida))
            << c.entrada;
}

TEST_F(Importacao, DeliveryPaidByCardWithOptionsAndAnIFoodCoupon)
{
    // Registers merchant-1 under store 7, the store the order's header is expected to get.
    executar("insert into loja (cdloja_norvexa, id, nomeloja) values (7, 'merchant-1', 'Loja')");
    // Product 205 matches the soft drink's external code. That lets the item list show the
    // product's own description.
    executar("insert into tb_produto (cdproduto, descricao) values (205, 'REFRIGERANTE 2L')");
    const QString id = colocarPedido(QStringLiteral("delivery_cartao.json"));
    worker->GetOrder();

    const int cd = cdDe(id);
    ASSERT_GT(cd, 0);
    const fb::Linha p = pedido(cd);
    EXPECT_EQ(p[u"statuspedido"].toString(), QStringLiteral("PNA"));
    EXPECT_EQ(p[u"shortreference"].toString(), QStringLiteral("4821"));
    EXPECT_EQ(p[u"id"].toString(), id);
    EXPECT_EQ(p[u"createdat"].toString(), QStringLiteral("2024-05-10T15:02:11.123Z"));
    EXPECT_EQ(p[u"deliverydatetime"].toDateTime(), utc(10, 15, 47, 11, 123));
    EXPECT_TRUE(p[u"deliverydatetimestart"].isNull());
    EXPECT_EQ(p[u"isagendado"].toString(), QStringLiteral("N"));
    EXPECT_EQ(p[u"seqdelivery"].toInt(), 1);
    EXPECT_EQ(p[u"tipoentrega"].toInt(), 1);
    EXPECT_EQ(p[u"cdloja_norvexa"].toInt(), 7);
    EXPECT_EQ(p[u"nomeloja"].toString(), QStringLiteral("Pizzaria Dona Celia"));
    EXPECT_EQ(p[u"subtotal"].toMoney(), m("91.90"));
    EXPECT_EQ(p[u"deliveryfee"].toMoney(), m("7.99"));
    // Total 89.89 = subtotal 91.90 + delivery fee 7.99 − the 10.00 coupon.
    EXPECT_EQ(p[u"totalprice"].toMoney(), m("89.89"));
    EXPECT_EQ(p[u"taxaadicional"].toMoney(), Money());
    EXPECT_EQ(p[u"changefor"].toMoney(), Money());
    EXPECT_EQ(p[u"valordesconto"].toMoney(), m("10"));
    EXPECT_EQ(p[u"responsaveldesconto"].toString(), QStringLiteral("iFood"));
    EXPECT_LE(qAbs(p[u"datapedido"].toDateTime().secsTo(agora())), 60);

    // The two options are lines with flag "S" under item 101, sharing nritem 1. The garlic sauce's
    // quantity 2 at 2.00 gives 4.00.
    conferirItens(itens(cd),
                  {{1, 101, 0, "Pizza grande meia calabresa meia mucarela", "N", 1, "54.9", "54.9"},
                   {1, 901, 101, "Borda de catupiry", "S", 1, "8", "8"},
                   {1, 902, 101, "Molho extra de alho", "S", 2, "2", "4"},
                   {2, 205, 0, "Guarana Antarctica 2L", "N", 2, "12.5", "25"}});
    EXPECT_EQ(itens(cd).primeira()[u"observations"].toString(),
              QStringLiteral("Sem cebola, por favor"));
    // Lists show the point-of-sale description where the code matches a product.
    const fb::Resultado listados = dm.Query("_qryListaPedidoItens").param("cdpedido", cd).abrir();
    EXPECT_EQ(listados.linhas[3][u"name"].toString(), QStringLiteral("REFRIGERANTE 2L"));

    const fb::Resultado pg = pagamentos(cd);
    ASSERT_EQ(pg.tamanho(), 2u);
    // The coupon is stored as a prepaid line named PAGAMENTO IFOOD for 10.00, ahead of the card's
    // 89.89. Together they make 99.89, the subtotal plus the fee.
    const char* esperados[2][5] = {{"CREDIT", "PAGAMENTO IFOOD", "true", "ONLINE", "10"},
                                   {"CREDIT", "VISA", "true", "ONLINE", "89.89"}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(pg.linhas[i][u"method"].toString(), QString::fromLatin1(esperados[i][0]));
        EXPECT_EQ(pg.linhas[i][u"name"].toString(), QString::fromLatin1(esperados[i][1]));
        EXPECT_EQ(pg.linhas[i][u"prepaid"].toString(), QString::fromLatin1(esperados[i][2]));
        EXPECT_EQ(pg.linhas[i][u"TYPE"].toString(), QString::fromLatin1(esperados[i][3]));
        EXPECT_EQ(pg.linhas[i][u"VALUE"].toMoney(), m(esperados[i][4]));
    }

    const fb::Linha c = cliente(cd);
    // The customer's name is stored uppercased and reduced to ASCII, with the apostrophe turned
    // into a space.
    EXPECT_EQ(c[u"nome"].toString(), QStringLiteral("JOAO D AVILA"));
    EXPECT_EQ(c[u"idifood"].toInt(), 27490312);
    EXPECT_EQ(c[u"phone_localizer"].toString(), QStringLiteral("27490312"));
    EXPECT_EQ(c[u"foneifood"].toString(), QStringLiteral("0800 705 0500"));
    EXPECT_EQ(c[u"uuidifood"].toString(), QStringLiteral("8a1e2f3b-9c4d-4e5f-8a6b-7c8d9e0f1a2b"));
    EXPECT_EQ(c[u"cpf"].toString(), QStringLiteral("12345678909"));
    EXPECT_EQ(c[u"logradouro"].toString(), QStringLiteral("RUA AUGUSTA, 1500"));
    EXPECT_EQ(c[u"nrendereco"].toString(), QStringLiteral("1500"));
    EXPECT_EQ(c[u"bairro"].toString(), QStringLiteral("Consolacao"));
    EXPECT_EQ(c[u"cidade"].toString(), QStringLiteral("SAO PAULO"));
    EXPECT_EQ(c[u"complementoendereco"].toString(), QStringLiteral("APTO 42 BLOCO B"));
    EXPECT_EQ(c[u"cep"].toString(), QStringLiteral("01304001"));
    EXPECT_EQ(c[u"pontoreferencia"].toString(),
              QStringLiteral("EM FRENTE A PADARIA INTERFONE QUEBRADO"));

    // The order file: the order re-serialised with an indentation of 4, in ASCII, CR LF.
    const QString texto = arquivoPedido(QStringLiteral("4821_") + id + QStringLiteral(".txt"));
    // The file name is the display id, an underscore and the order id, followed by .txt.
    ASSERT_FALSE(texto.isEmpty());
    EXPECT_TRUE(texto.startsWith(QStringLiteral("{\r\n    \"id\": \"") + id + u'"'));
    EXPECT_TRUE(texto.contains(QStringLiteral("\r\n    \"customer\": {\r\n        \"id\": ")));
    EXPECT_TRUE(texto.contains(QStringLiteral("\"name\": \"Joao D Avila\",\r\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("\"unitPrice\": 54.9,\r\n")));
    EXPECT_TRUE(texto.endsWith(QStringLiteral("\r\n}")));
    // Every line feed belongs to a CR LF pair.
    EXPECT_EQ(texto.count(u'\n'), texto.count(QStringLiteral("\r\n")));
    for (const QChar ch : texto)
        ASSERT_LT(ch.unicode(), 0x80);
    // Compared as parsed JSON, so only content counts: the file holds the fixture passed through
    // NormalizaTexto.
    EXPECT_EQ(Json::parse(texto.toStdString()),
              Json::parse(TThreadNFe_NFCe::NormalizaTexto(
                              QString::fromUtf8(lerDados(QStringLiteral("pedidos/"
                                                                        "delivery_cartao.json"))))
                              .toStdString()));
    // The window's memo shows the same text that was written to the file.
    EXPECT_EQ(janela.memo2, texto);

    // A successful fetch writes two rows, the request and then the reply. The request lists base
    // URL, headers, method and resource separated by CR. Both rows have cdpedido 0.
    const fb::Resultado l = logs();
    ASSERT_EQ(l.tamanho(), 2u);
    EXPECT_EQ(l.linhas[0][u"acao"].toString(), QStringLiteral("Envio - GetOrder"));
    EXPECT_EQ(l.linhas[0][u"enviado"].toString(),
              QStringLiteral("BaseURL: %1/order/v1.0\rContentType: application/json\rAccept: "
                             "application/json\rMethod: GET\rResource: orders/%2")
                  .arg(QString::fromStdString(sim.urlBase()), id));
    EXPECT_EQ(l.linhas[1][u"acao"].toString(), QStringLiteral("Retorno - GetOrder"));
    EXPECT_EQ(l.linhas[1][u"recebido"].toString(), texto);
    for (const fb::Linha& linha : l.linhas) {
        EXPECT_EQ(linha[u"nomeservico"].toString(), QStringLiteral("IFOOD - GetOrder"));
        EXPECT_EQ(linha[u"statuslog"].toString(), QStringLiteral("S"));
        EXPECT_EQ(linha[u"tipochamada"].toInt(), 2);
        EXPECT_EQ(linha[u"cdpedido"].toInt(), 0);
    }
    // Only the fetch is sent. Automatic confirmation is off unless a test turns it on, so there is
    // no confirm.
    const auto reqs = sim.requisicoes();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].metodo, "GET");
    EXPECT_EQ(reqs[0].cabecalho("Authorization"), "Bearer token-de-teste");

    EXPECT_EQ(integrado(id), QStringLiteral("S"));
    EXPECT_TRUE(linhasLogTexto().isEmpty());
    // The board shows today's orders afterwards.
    EXPECT_EQ(lista.avisos, std::vector<bool>{true});
    ASSERT_EQ(dm.ListaPedido().size(), 1u);
    EXPECT_EQ(dm.Contadores().novos, 1);
}

TEST_F(Importacao, OptionsBecomeProductLinesWithAdcComoProd)
{
    // With FAdcComoProd set, each option becomes its own top-level line: nritem numbered in
    // sequence, no parent, flag "N".
    worker->FAdcComoProd = true;
    const QString id = colocarPedido(QStringLiteral("delivery_cartao.json"));
    worker->GetOrder();
    conferirItens(itens(cdDe(id)),
                  {{1, 101, 0, "Pizza grande meia calabresa meia mucarela", "N", 1, "54.9", "54.9"},
                   {2, 901, 0, "Borda de catupiry", "N", 1, "8", "8"},
                   {3, 902, 0, "Molho extra de alho", "N", 2, "2", "4"},
                   {4, 205, 0, "Guarana Antarctica 2L", "N", 2, "12.5", "25"}});
}

TEST_F(Importacao, CashChangeFeesAndCouponsOfAMixedPayment)
{
    // The second order is a copy with its own id and display id and its first two payment methods
    // swapped. The results must not depend on whether the cash entry comes first.
    Json doc = Json::parse(lerDados(QStringLiteral("pedidos/dinheiro_debito.json")).toStdString());
    const QString dinheiroPrimeiro = colocarPedidoTexto(doc.dump());
    // The same order with the card first and the cash last.
    doc["id"] = "5d1c7e2a-4b1f-4f7e-9a41-000000007311";
    doc["displayId"] = "7311";
    std::swap(doc["payments"]["methods"][0], doc["payments"]["methods"][1]);
    const QString dinheiroPorUltimo = colocarPedidoTexto(doc.dump());
    worker->GetOrder();

    for (const QString& id : {dinheiroPrimeiro, dinheiroPorUltimo}) {
        const int cd = cdDe(id);
        ASSERT_GT(cd, 0);
        const fb::Linha p = pedido(cd);
        EXPECT_EQ(p[u"changefor"].toMoney(), m("50")) << id.toStdString();
        // The additional fee is the sum of the order's two fees, 3.50.
        EXPECT_EQ(p[u"taxaadicional"].toMoney(), m("3.5")); // both fees
        EXPECT_EQ(p[u"valordesconto"].toMoney(), m("5"));
        EXPECT_EQ(p[u"responsaveldesconto"].toString(), QStringLiteral("Loja"));
        EXPECT_EQ(p[u"totalprice"].toMoney(), m("68.5"));

        QStringList formas;
        Money soma;
        for (const fb::Linha& l : pagamentos(cd).linhas) {
            formas << l[u"method"].toString() + u'/' + l[u"name"].toString() + u'/' +
                          l[u"prepaid"].toString() + u'/' + l[u"TYPE"].toString();
            soma += l[u"VALUE"].toMoney();
        }
        // The prepaid coupon line comes first in both orders. The remaining lines are sorted
        // before comparing, since their order follows the document.
        EXPECT_EQ(formas.first(), QStringLiteral("CREDIT/PAGAMENTO IFOOD/true/ONLINE"));
        formas.removeFirst();
        formas.sort();
        EXPECT_EQ(formas, (QStringList{QStringLiteral("CASH/CASH/false/OFFLINE"),
                                       QStringLiteral("DEBIT/MASTERCARD/false/OFFLINE")}));
        // 3.00 + 40.00 + 28.50 = 71.50, which is the 68.50 total plus the 3.00 coupon.
        EXPECT_EQ(soma, m("71.5")); // 3.00 from iFood, 40.00 cash, 28.50 debit
    }
    const fb::Linha c = cliente(cdDe(dinheiroPrimeiro));
    // A missing reference point is stored as a single space.
    EXPECT_EQ(c[u"pontoreferencia"].toString(), QStringLiteral(" "));
    // The second order reuses the customer the first one created, and its seqdelivery is 2.
    EXPECT_EQ(cliente(cdDe(dinheiroPorUltimo))[u"cdcliente"].toInt(), c[u"cdcliente"].toInt());
    EXPECT_EQ(pedido(cdDe(dinheiroPorUltimo))[u"seqdelivery"].toInt(), 2);
}

// An order missing one of its lines is not stored: its event waits, with the reason the
// board shows on its error card.
TEST_F(Importacao, AnOrderWithAnUnreadableItemWaitsWithItsReason)
{
    // Both orders go in one poll. The one with an unreadable price must not stop the other from
    // being stored.
    const QString id = colocarPedido(QStringLiteral("item_sem_preco.json"));
    const QString codigoTexto = colocarPedido(QStringLiteral("codigo_texto.json"));
    executar("insert into tb_produto (cdproduto, descricao) values (1001, 'AGUA C/ GAS 500ML')");
    worker->GetOrder();

    EXPECT_EQ(cdDe(id), 0);
    EXPECT_EQ(integrado(id), QStringLiteral("N"));
    const fb::Linha falha = falhaDe(id);
    EXPECT_EQ(falha[u"tentativas"].toInt(), 1);
    // The conversion error reaches both the back-off record and the text log, where the message
    // gets a prefix.
    EXPECT_TRUE(falha[u"ultimoerro"].toString().contains(u"'n/d' is not a valid floating point"))
        << falha[u"ultimoerro"].toString().toStdString();
    ASSERT_FALSE(linhasLogTexto().isEmpty());
    EXPECT_EQ(linhasLogTexto().first(),
              QStringLiteral("Falha ao gravar produtos... 'n/d' is not a valid floating "
                             "point value"));

    // A code that is no number is stored as 0 and listed under its iFood name.
    conferirItens(itens(cdDe(codigoTexto)),
                  {{1, 0, 0, "Pizza broto de portuguesa", "N", 1, "29.9", "29.9"},
                   {2, 1001, 0, "Agua com gas", "N", 1, "5", "5"}});
    const fb::Resultado listados =
        dm.Query("_qryListaPedidoItens").param("cdpedido", cdDe(codigoTexto)).abrir();
    EXPECT_EQ(listados.linhas[0][u"name"].toString(), QStringLiteral("Pizza broto de portuguesa"));
    EXPECT_EQ(listados.linhas[1][u"name"].toString(), QStringLiteral("AGUA C/ GAS 500ML"));
}

TEST_F(Importacao, AutomaticConfirmationRightAfterEachOrder)
{
    worker->FAceitaPedidoAuto = true;
    const QString a = colocarPedido(QStringLiteral("delivery_cartao.json"));
    const QString b = colocarPedido(QStringLiteral("retirada.json"));
    const QString c = colocarPedido(QStringLiteral("mesa12.json"));
    // Only c's confirmation is refused with 400. a and b get the simulator's normal answer.
    sim.forcarResposta("POST", "/order/v1.0/orders/" + c.toStdString() + "/confirm", 400,
                       R"({"code":"BadRequest"})");
    worker->GetOrder();

    std::vector<std::string> chamadas;
    for (const auto& r : sim.requisicoes())
        chamadas.push_back(r.metodo + " " + r.caminho);
    const std::string base = "/order/v1.0/orders/";
    // Each order is fetched and then confirmed before the next one is fetched.
    EXPECT_EQ(chamadas, (std::vector<std::string>{
                            "GET " + base + a.toStdString(),
                            "POST " + base + a.toStdString() + "/confirm",
                            "GET " + base + b.toStdString(),
                            "POST " + base + b.toStdString() + "/confirm",
                            "GET " + base + c.toStdString(),
                            "POST " + base + c.toStdString() + "/confirm",
                        }));
    for (const QString& id : {a, b}) {
        const fb::Linha p = pedido(cdDe(id));
        EXPECT_EQ(p[u"statuspedido"].toString(), QStringLiteral("PEA"));
        EXPECT_EQ(p[u"statusaceite"].toString(), QStringLiteral("S"));
        EXPECT_FALSE(p[u"dataaceite"].isNull());
    }
    // The refused confirmation leaves c in the status it had after import, but its event is still
    // marked integrated.
    EXPECT_EQ(statusDe(cdDe(c)), QStringLiteral("PNA"));
    EXPECT_EQ(integrado(c), QStringLiteral("S"));

    // Request rows show the POST and the resource. Response rows carry "S" for 202 and "N" for
    // 400, with the reply body after an empty line.
    QStringList respostas;
    for (const fb::Linha& l : logs().linhas) {
        if (l[u"acao"].toString() == u"Envio - ConfirmaPedido") {
            EXPECT_TRUE(l[u"enviado"].toString().contains(
                QStringLiteral("\rMethod: POST\rResource: /orders/")));
            EXPECT_EQ(l[u"nomeservico"].toString(), QStringLiteral("IFOOD - ConfirmaPedido"));
        } else if (l[u"acao"].toString() == u"Resposta - ConfirmaPedido") {
            respostas << l[u"statuslog"].toString() + u' ' + l[u"recebido"].toString();
        }
    }
    EXPECT_EQ(respostas, (QStringList{QStringLiteral("S StatusCode: 202\rAccepted\r\r"),
                                      QStringLiteral("S StatusCode: 202\rAccepted\r\r"),
                                      QStringLiteral("N StatusCode: 400\rBad Request\r\r"
                                                     "{\"code\":\"BadRequest\"}")}));
}

TEST_F(Importacao, OrderOfferedAgainIsNotImportedTwice)
{
    worker->FAceitaPedidoAuto = true;
    const QString id = colocarPedido(QStringLiteral("dinheiro_debito.json"));
    worker->GetOrder();
    const int cd = cdDe(id);
    ASSERT_EQ(statusDe(cd), QStringLiteral("PEA"));
    const int itensAntes = int(itens(cd).tamanho());
    const int pagamentosAntes = int(pagamentos(cd).tamanho());

    // iFood may offer an order again in a new placed-order event, even an old one.
    const int segundo = inserirEvento(QStringLiteral("plc-de-novo"), QStringLiteral("PLC"), id);
    sim.limparRequisicoes();
    worker->GetOrder();
    // Still one header, with unchanged items and payments. The new event is marked integrated and
    // the order is only fetched, not confirmed again.
    EXPECT_EQ(consultar("select count(*) n from ifood_pedidos").primeira()[u"n"].toInt(), 1);
    EXPECT_EQ(int(itens(cd).tamanho()), itensAntes);
    EXPECT_EQ(int(pagamentos(cd).tamanho()), pagamentosAntes);
    EXPECT_EQ(evento(segundo)[u"integrado"].toString(), QStringLiteral("S"));
    ASSERT_EQ(sim.requisicoes().size(), 1u); // fetched, not confirmed again
    EXPECT_EQ(sim.requisicoes()[0].metodo, "GET");
    EXPECT_EQ(statusDe(cd), QStringLiteral("PEA"));
}

TEST_F(Importacao, FailedFetchesLeaveTheEventForTheNextCycle)
{
    const QString naoEncontrado = colocarPedido(QStringLiteral("delivery_cartao.json"));
    const QString naoJson = colocarPedido(QStringLiteral("retirada.json"));
    const QString lista = colocarPedido(QStringLiteral("mesa12.json"));
    const QString bom = colocarPedido(QStringLiteral("balcao.json"));
    const std::string base = "/order/v1.0/orders/";
    // Three kinds of bad fetch: a 404, a 200 whose body is not JSON, and a 200 whose body is a
    // JSON array.
    sim.forcarResposta("GET", base + naoEncontrado.toStdString(), 404, R"({"code":"NotFound"})");
    sim.forcarResposta("GET", base + naoJson.toStdString(), 200, "<html>Bad gateway</html>");
    sim.forcarResposta("GET", base + lista.toStdString(), 200, "[1, 2]");
    worker->FAceitaPedidoAuto = true;
    worker->GetOrder();

    // Only the good order is stored and confirmed; the others wait, and the run went on
    // past the one that was not an object.
    EXPECT_GT(cdDe(bom), 0);
    for (const QString& id : {naoEncontrado, naoJson, lista}) {
        EXPECT_EQ(cdDe(id), 0) << id.toStdString();
        EXPECT_EQ(integrado(id), QStringLiteral("N")) << id.toStdString();
    }
    size_t confirmacoes = 0;
    for (const auto& r : sim.requisicoes())
        confirmacoes += r.metodo == "POST";
    EXPECT_EQ(confirmacoes, 1u);
    const QStringList texto = linhasLogTexto();
    // Exactly two text log lines, one for the non-JSON reply and one naming the array order.
    ASSERT_EQ(texto.size(), 2);
    EXPECT_TRUE(texto[0].startsWith(QStringLiteral("Falha ao fazer GetOrder... Pedido ") + naoJson +
                                    QStringLiteral(": a resposta não é um JSON válido: ")))
        << texto[0].toStdString();
    EXPECT_TRUE(texto[1].startsWith(QStringLiteral("Falha ao fazer GetOrder... ")));
    EXPECT_TRUE(texto[1].contains(lista)) << texto[1].toStdString();
    // The 404 and the reply that is not JSON are kept, marked as failures.
    const fb::Resultado rows =
        consultar("select acao, statuslog, recebido from logs where acao = 'Retorno - GetOrder' "
                  "order by cdlog");
    // Four reply rows, the three failures and the good order. The 404 reply and the non-JSON reply
    // come first, both with status "N".
    ASSERT_EQ(rows.tamanho(), 4u);
    EXPECT_EQ(rows.linhas[0][u"statuslog"].toString(), QStringLiteral("N"));
    EXPECT_TRUE(rows.linhas[0][u"recebido"].toString().startsWith(u"StatusCode: 404\rNot Found"));
    EXPECT_EQ(rows.linhas[1][u"statuslog"].toString(), QStringLiteral("N"));
    EXPECT_TRUE(rows.linhas[1][u"recebido"].toString().endsWith(
        QStringLiteral("<html>Bad gateway</html>")));

    const struct
    {
        const QString& id;
        const char* erro;
    } erros[] = {{naoEncontrado, "O iFood respondeu 404 ao buscar o pedido"},
                 {naoJson, "A resposta do iFood não é um JSON válido"},
                 {lista, "não é um objeto JSON"}};
    for (const auto& e : erros) {
        const fb::Linha falha = falhaDe(e.id);
        EXPECT_EQ(falha[u"tentativas"].toInt(), 1) << e.id.toStdString();
        // After a first failure the next fetch is due 60 seconds after the current clock.
        EXPECT_EQ(falha[u"proximatentativa"].toDateTime(), relogio.addSecs(60));
        EXPECT_TRUE(falha[u"ultimoerro"].toString().contains(QString::fromUtf8(e.erro)))
            << falha[u"ultimoerro"].toString().toStdString();
    }
    EXPECT_TRUE(falhaDe(bom)[u"ultimoerro"].isNull());

    // Next cycle, once the failed orders are due: the server answers properly now.
    sim.limparForcamentos();
    // With the overrides cleared and exactly 60 seconds passed, the three waiting orders are due.
    // They are stored and confirmed, four headers in all.
    avancar(60);
    worker->GetOrder();
    for (const QString& id : {naoEncontrado, naoJson, lista}) {
        EXPECT_EQ(statusDe(cdDe(id)), QStringLiteral("PEA")) << id.toStdString();
        EXPECT_EQ(integrado(id), QStringLiteral("S"));
    }
    EXPECT_EQ(consultar("select count(*) n from ifood_pedidos").primeira()[u"n"].toInt(), 4);
}

// Failures planted in the database: a trigger raises while the test's table names its point.
struct ImportacaoInterrompida : Importacao
{
    // Creates the exception, the control table and one trigger per point. cabecalho fires on a
    // header insert; desconto on an update that changes the discount; conclusao on an update from
    // PIN to PNA; cliente on a customer insert or update; item on inserting nritem 2; pagamento on
    // any payment other than the coupon line; marcar when a polling row goes from N to S. Each
    // raises only while falhas_teste holds its point.
    ImportacaoInterrompida()
    {
        for (const char* ddl : {
                 "create exception ex_falha_teste 'falha plantada pelo teste'",
                 "create table falhas_teste (ponto varchar(20))",
                 R"(create trigger falha_cabecalho for ifood_pedidos before insert as
                    begin
                        if (exists(select 1 from falhas_teste where ponto = 'cabecalho')) then
                            exception ex_falha_teste;
                    end)",
                 R"(create trigger falha_desconto for ifood_pedidos before update as
                    begin
                        if (new.valordesconto <> old.valordesconto and
                            exists(select 1 from falhas_teste where ponto = 'desconto')) then
                            exception ex_falha_teste;
                    end)",
                 R"(create trigger falha_conclusao for ifood_pedidos before update as
                    begin
                        if (new.statuspedido = 'PNA' and old.statuspedido = 'PIN' and
                            exists(select 1 from falhas_teste where ponto = 'conclusao')) then
                            exception ex_falha_teste;
                    end)",
                 R"(create trigger falha_cliente for tb_cliente before insert or update as
                    begin
                        if (exists(select 1 from falhas_teste where ponto = 'cliente')) then
                            exception ex_falha_teste;
                    end)",
                 R"(create trigger falha_item for ifood_pedidos_itens before insert as
                    begin
                        if (new.nritem = 2 and
                            exists(select 1 from falhas_teste where ponto = 'item')) then
                            exception ex_falha_teste;
                    end)",
                 R"(create trigger falha_pagamento for ifood_pagamentos before insert as
                    begin
                        if (new.name <> 'PAGAMENTO IFOOD' and
                            exists(select 1 from falhas_teste where ponto = 'pagamento')) then
                            exception ex_falha_teste;
                    end)",
                 R"(create trigger falha_marcar for ifood_polling before update as
                    begin
                        if (new.integrado = 'S' and old.integrado = 'N' and
                            exists(select 1 from falhas_teste where ponto = 'marcar')) then
                            exception ex_falha_teste;
                    end)",
             })
            dm.ExecSQL(QString::fromLatin1(ddl));
    }

    // Arms one trigger point. limparFalhas disarms all of them at once.
    void plantar(const char* ponto)
    {
        executar("insert into falhas_teste (ponto) values (:p)",
                 {{"p", QString::fromLatin1(ponto)}});
    }
    void limparFalhas() { executar("delete from falhas_teste"); }
};

TEST_F(ImportacaoInterrompida, CutShortAnywhereAndRunAgainGivesOneCompleteOrder)
{
    const Json original =
        Json::parse(lerDados(QStringLiteral("pedidos/delivery_cartao.json")).toStdString());
    // Filled by the first case, so its consertar can restart the simulator on the same port.
    int porta = 0;
    const struct
    {
        const char* nome;
        bool registra; // a line in the text log (the cycle logs what GetOrder raises)
        // estragar breaks something before the first run and consertar undoes it before the
        // second. Both get the case's document, so they can edit the order itself.
        std::function<void(Json&)> estragar;
        std::function<void(Json&)> consertar;
    } casos[] = {
        {"servidor fora do ar", false,
         [&](Json&) {
             // Stopping the server is the only case in which GetOrder throws FalhaRest; all the
             // others end the run normally.
             porta = sim.porta();
             sim.parar();
         },
         [&](Json&) { sim.iniciar(porta); }},
        {"erro 500", false,
         [&](Json& d) {
             sim.forcarResposta("GET", "/order/v1.0/orders/" + d["id"].get<std::string>(), 500,
                                "{}");
         },
         [&](Json&) { sim.limparForcamentos(); }},
        {"cabecalho recusado", true, [&](Json&) { plantar("cabecalho"); },
         [&](Json&) { limparFalhas(); }},
        {"data de entrega ilegivel", true,
         [&](Json& d) { d["delivery"]["deliveryDateTime"] = "amanha cedo"; },
         [&](Json& d) { d["delivery"]["deliveryDateTime"] = "2024-05-10T15:47:11.123Z"; }},
        {"desconto recusado", true, [&](Json&) { plantar("desconto"); },
         [&](Json&) { limparFalhas(); }},
        {"pedido sem itens", true, [&](Json& d) { d.erase("items"); },
         [&](Json& d) { d["items"] = original["items"]; }},
        {"pagamento recusado", true, [&](Json&) { plantar("pagamento"); },
         [&](Json&) { limparFalhas(); }},
        {"item recusado", true, [&](Json&) { plantar("item"); }, [&](Json&) { limparFalhas(); }},
        {"cliente da entrega recusado", true, [&](Json&) { plantar("cliente"); },
         [&](Json&) { limparFalhas(); }},
        {"conclusao recusada", true, [&](Json&) { plantar("conclusao"); },
         [&](Json&) { limparFalhas(); }},
        {"evento nao marcado", true, [&](Json&) { plantar("marcar"); },
         [&](Json&) { limparFalhas(); }},
    };
    int n = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ++n;
        // Each case uses a fresh copy with its own id and display id. The third case, for
        // instance, is corte-3 with display id 603, and its file must be 603_corte-3.txt.
        Json doc = original;
        doc["id"] = "corte-" + std::to_string(n);
        doc["displayId"] = std::to_string(600 + n);
        const QString id = QString::fromStdString(doc["id"].get<std::string>());
        caso.estragar(doc);
        sim.adicionarPedido(doc);
        // The event goes straight into the database, keyed by its own code, so its integrado flag
        // can be read back.
        const int codigo = inserirEvento(QStringLiteral("plc-") + id, QStringLiteral("PLC"), id);
        // The text log size before the run, to tell whether this case added a line.
        const qsizetype linhasAntes = linhasLogTexto().size();

        bool levantou = false;
        try {
            worker->GetOrder();
        } catch (const ifood::FalhaRest&) {
            levantou = true; // no reply at all: the run is over, the cycle logs it
        }
        EXPECT_EQ(levantou, caso.nome == std::string_view("servidor fora do ar"));
        EXPECT_EQ(evento(codigo)[u"integrado"].toString(), QStringLiteral("N"));
        EXPECT_EQ(linhasLogTexto().size() > linhasAntes, caso.registra);

        caso.consertar(doc);
        // The restored document replaces the broken one under the same id, so the next fetch
        // returns it.
        sim.adicionarPedido(doc);
        // The default 600 seconds covers the back-off of a first failure.
        avancar();
        worker->GetOrder();
        // A further run must change nothing, which the single header row checked below shows.
        worker->GetOrder(); // nothing left to do

        const fb::Resultado cabecalhos = consultar(
            "select cdpedido, statuspedido, valordesconto from ifood_pedidos where reference = :r",
            {{"r", id}});
        ASSERT_EQ(cabecalhos.tamanho(), 1u);
        const int cd = int(cabecalhos.primeira()[u"cdpedido"].toInt());
        EXPECT_EQ(cabecalhos.primeira()[u"statuspedido"].toString(), QStringLiteral("PNA"));
        // The discount and total match the clean import. A run cut short must not leave part of
        // its updates behind.
        EXPECT_EQ(cabecalhos.primeira()[u"valordesconto"].toMoney(), m("10"));
        EXPECT_EQ(pedido(cd)[u"totalprice"].toMoney(), m("89.89"));
        EXPECT_EQ(itens(cd).tamanho(), 4u);
        EXPECT_EQ(pagamentos(cd).tamanho(), 2u);
        EXPECT_GT(pedido(cd)[u"cdcliente"].toInt(), 0);
        EXPECT_EQ(evento(codigo)[u"integrado"].toString(), QStringLiteral("S"));
        EXPECT_TRUE(
            QFile::exists(dm.PastaArqLog() + QStringLiteral("%1_%2.txt").arg(600 + n).arg(id)));
    }
    // Nothing was ever written under order number 0.
    EXPECT_TRUE(consultar("select 1 from ifood_pedidos_itens where cdpedido = 0 union all "
                          "select 1 from ifood_pagamentos where cdpedido = 0")
                    .vazio());
    EXPECT_EQ(consultar("select count(*) n from tb_cliente").primeira()[u"n"].toInt(), 1);
}

// A completion the database refuses leaves nothing behind, not even a confirmation on iFood:
// the event waits and the next cycle imports and confirms the order.
TEST_F(ImportacaoInterrompida, ARefusedCompletionIsNeitherMarkedNorConfirmed)
{
    worker->FAceitaPedidoAuto = true;
    const QString id = colocarPedido(QStringLiteral("retirada.json"));
    // The completion update from PIN to PNA is refused, so the order never reaches its final
    // state.
    plantar("conclusao");
    worker->GetOrder();

    EXPECT_EQ(integrado(id), QStringLiteral("N"));
    EXPECT_EQ(cdDe(id), 0);
    // The refusal rolls back everything the run wrote for the order: no items, payments or
    // customer remain.
    EXPECT_TRUE(consultar("select 1 from ifood_pedidos_itens union all select 1 from "
                          "ifood_pagamentos union all select 1 from tb_cliente")
                    .vazio());
    // Every request was a GET, so the order was not confirmed.
    for (const auto& r : sim.requisicoes())
        EXPECT_EQ(r.metodo, "GET");
    const QStringList texto = linhasLogTexto();
    ASSERT_EQ(texto.size(), 1);
    EXPECT_TRUE(texto[0].startsWith(QStringLiteral("Falha ao atualizar pedido... ")))
        << texto[0].toStdString();

    limparFalhas();
    sim.limparRequisicoes();
    // Once disarmed and past the back-off, the next run stores the order and confirms it: a fetch,
    // then a POST.
    avancar();
    worker->GetOrder();
    EXPECT_EQ(integrado(id), QStringLiteral("S"));
    EXPECT_EQ(statusDe(cdDe(id)), QStringLiteral("PEA"));
    ASSERT_EQ(sim.requisicoes().size(), 2u);
    EXPECT_EQ(sim.requisicoes()[1].metodo, "POST");
}

// Each failure in a row doubles the wait before the next fetch, up to ten minutes; the fetch
// happens neither a second early nor later than due, and a success clears the record.
TEST_F(Importacao, AFailingOrderIsFetchedAgainLessAndLessOften)
{
    const QString id = colocarPedido(QStringLiteral("retirada.json"));
    // The override stays in force for every fetch, so each try fails with 503.
    sim.forcarResposta("GET", "/order/v1.0/orders/" + id.toStdString(), 503, "{}",
                       sim::IFoodSim::kSempre);
    worker->GetOrder();
    ASSERT_EQ(buscasDe(id), 1u);

    // Minutes from one failure to the next fetch: doubling from 1 to 8, then held at 10.
    const int esperas[] = {1, 2, 4, 8, 10, 10, 10};
    int tentativas = 1;
    for (const int minutos : esperas) {
        SCOPED_TRACE(tentativas);
        const fb::Linha falha = falhaDe(id);
        EXPECT_EQ(falha[u"tentativas"].toInt(), tentativas);
        EXPECT_EQ(falha[u"proximatentativa"].toDateTime(), relogio.addSecs(60 * minutos));
        EXPECT_EQ(falha[u"ultimoerro"].toString(),
                  QStringLiteral("O iFood respondeu 503 ao buscar o pedido"));
        // One second before the due time nothing is fetched; at the due time exactly one more
        // fetch happens.
        avancar(60 * minutos - 1);
        worker->GetOrder();
        EXPECT_EQ(buscasDe(id), size_t(tentativas));
        avancar(1);
        worker->GetOrder();
        EXPECT_EQ(buscasDe(id), size_t(++tentativas));
    }

    // After the first success the count returns to 0 and both other columns become null.
    sim.limparForcamentos();
    avancar();
    worker->GetOrder();
    EXPECT_EQ(integrado(id), QStringLiteral("S"));
    const fb::Linha limpa = falhaDe(id);
    EXPECT_EQ(limpa[u"tentativas"].toInt(), 0);
    EXPECT_TRUE(limpa[u"proximatentativa"].isNull());
    EXPECT_TRUE(limpa[u"ultimoerro"].isNull());
}

// Another order is not held back by one that is waiting out its back-off.
TEST_F(Importacao, AnOrderWaitingItsTurnDoesNotDelayANewOne)
{
    const QString falho = colocarPedido(QStringLiteral("retirada.json"));
    sim.forcarResposta("GET", "/order/v1.0/orders/" + falho.toStdString(), 500, "{}",
                       sim::IFoodSim::kSempre);
    worker->GetOrder();
    const QString novo = colocarPedido(QStringLiteral("balcao.json"));
    // 30 seconds on, the failed order (due at 60) is not fetched, yet the new order is imported in
    // the same run.
    avancar(30);
    worker->GetOrder();
    EXPECT_EQ(integrado(novo), QStringLiteral("S"));
    EXPECT_EQ(buscasDe(falho), 1u);
}

// A write refused by the database is a failure like any other: rolled back, recorded, delayed.
TEST_F(ImportacaoInterrompida, ARefusedWriteIsRecordedAndDelayed)
{
    const QString id = colocarPedido(QStringLiteral("retirada.json"));
    plantar("conclusao");
    worker->GetOrder();
    EXPECT_EQ(cdDe(id), 0);
    const fb::Linha falha = falhaDe(id);
    EXPECT_EQ(falha[u"tentativas"].toInt(), 1);
    // The error names the refused write. The run still counts it as one failure in the back-off.
    EXPECT_TRUE(falha[u"ultimoerro"].toString().startsWith(QStringLiteral("Pedido não gravado")))
        << falha[u"ultimoerro"].toString().toStdString();
    limparFalhas();
    // The failure is cleared, but the order is not due yet, so nothing is stored.
    worker->GetOrder();
    EXPECT_EQ(cdDe(id), 0);
    avancar(60);
    worker->GetOrder();
    EXPECT_GT(cdDe(id), 0);
}

// The board is reloaded after a run that stored an order, and only then.
TEST_F(Importacao, TheBoardIsReloadedOnlyWhenAnOrderWasStored)
{
    const QString falho = colocarPedido(QStringLiteral("retirada.json"));
    sim.forcarResposta("GET", "/order/v1.0/orders/" + falho.toStdString(), 500, "{}",
                       sim::IFoodSim::kSempre);
    // listasDoDia adds up over the runs. Only the run that stores the new order raises it, from 0
    // to 1.
    const struct
    {
        const char* quando;
        std::function<void()> antes;
        int listas;
    } passos[] = {
        {"nada a buscar ainda", [] {}, 0},
        {"so o pedido que falha", [&] { avancar(); }, 0},
        {"um pedido novo", [&] { colocarPedido(QStringLiteral("balcao.json")); }, 1},
        {"de novo o pedido que falha", [&] { avancar(); }, 1},
        {"o mesmo pedido oferecido outra vez",
         [&] {
             // Re-offers an order already imported. The run that follows stores nothing, so the
             // board is not reloaded.
             inserirEvento(QStringLiteral("plc-repetido"), QStringLiteral("PLC"),
                           consultar("select first 1 orderid from ifood_polling where "
                                     "integrado = 'S'")
                               .primeira()[u"orderid"]
                               .toString());
         },
         1},
    };
    // Runs the failing order's first try before the steps, so the later steps find it waiting out
    // its back-off.
    worker->GetOrder(); // the failing order's first try
    for (const auto& p : passos) {
        SCOPED_TRACE(p.quando);
        p.antes();
        worker->GetOrder();
        EXPECT_EQ(janela.listasDoDia, p.listas);
    }
}

// Every shape of real order that used to lose something, in one poll: none loses a line, a
// customer, a payment or its event.
TEST_F(Importacao, EveryShapeOfRealOrderInOnePoll)
{
    // Per fixture: the expected number of item rows, the number of payment rows, and tipoentrega.
    const struct
    {
        const char* arquivo;
        size_t itens, pagamentos;
        int tipo;
    } casos[] = {
        {"dinheiro_sem_troco.json", 1, 1, 1},
        {"textos_longos.json", 1, 1, 1},
        {"peso.json", 3, 1, 2},
        {"meio_a_meio.json", 4, 1, 1},
        {"consumo_local.json", 2, 1, 3},
        {"patrocinio_parceiro.json", 1, 2, 1},
    };
    std::vector<QString> ids;
    for (const auto& c : casos)
        ids.push_back(colocarPedido(QString::fromLatin1(c.arquivo)));
    worker->GetOrder();

    for (size_t i = 0; i < std::size(casos); ++i) {
        SCOPED_TRACE(casos[i].arquivo);
        const int cd = cdDe(ids[i]);
        ASSERT_GT(cd, 0);
        const fb::Linha p = pedido(cd);
        EXPECT_EQ(p[u"statuspedido"].toString(), QStringLiteral("PNA"));
        EXPECT_EQ(p[u"tipoentrega"].toInt(), casos[i].tipo);
        EXPECT_GT(p[u"cdcliente"].toInt(), 0);
        EXPECT_EQ(itens(cd).tamanho(), casos[i].itens);
        EXPECT_EQ(pagamentos(cd).tamanho(), casos[i].pagamentos);
        EXPECT_EQ(integrado(ids[i]), QStringLiteral("S"));
    }
    EXPECT_TRUE(linhasLogTexto().isEmpty()) << logTexto().toStdString();

    const int semTroco = cdDe(ids[0]);
    EXPECT_EQ(pedido(semTroco)[u"changefor"].toMoney(), Money());
    EXPECT_EQ(pagamentos(semTroco).primeira()[u"name"].toString(), QStringLiteral("CASH"));

    const fb::Linha longo = cliente(cdDe(ids[1]));
    EXPECT_EQ(longo[u"nome"].toString(),
              QStringLiteral("MARIA APARECIDA DOS SANTOS OLIVEIRA FIGUEIREDO DE ALBUQUERQU"));
    EXPECT_EQ(longo[u"cep"].toString(), QStringLiteral("01304001"));
    // The neighbourhood is cut to 60 characters and the observations to 255. The customer's name
    // is shortened too.
    EXPECT_EQ(longo[u"bairro"].toString().size(), 60);
    EXPECT_EQ(itens(cdDe(ids[1])).primeira()[u"observations"].toString().size(), 255);

    // The weighed item keeps its weight in peso, 0.5. The bread is 12 at 0.75 each, 9.00 in total.
    conferirItens(itens(cdDe(ids[2])),
                  {{1, 730, 0, "Queijo minas frescal (0,500 kg)", "N", 1, "29.95", "29.95"},
                   {1, 931, 730, "Fatiado", "S", 1, "2", "2"},
                   {2, 731, 0, "Pao frances", "N", 12, "0.75", "9"}});
    EXPECT_EQ(itens(cdDe(ids[2])).primeira()[u"peso"].toMoney(), m("0.5"));

    // The flavours hang from the option 950, which hangs from item 150. All four share nritem 1,
    // and the top item itself costs 0.
    conferirItens(itens(cdDe(ids[3])), {{1, 150, 0, "Pizza grande 2 sabores", "N", 1, "0", "0"},
                                        {1, 950, 150, "Escolha 2 sabores", "S", 1, "58", "58"},
                                        {1, 951, 950, "1/2 Calabresa", "S", 1, "0", "0"},
                                        {1, 952, 950, "1/2 Quatro queijos", "S", 1, "4", "4"}});

    const fb::Linha local = pedido(cdDe(ids[4]));
    EXPECT_EQ(local[u"mode"].toString(), QStringLiteral("DINE_IN"));
    EXPECT_EQ(local[u"deliverydatetime"].toDateTime(), utc(10, 19, 20));
    EXPECT_EQ(cliente(cdDe(ids[4]))[u"nome"].toString(), QStringLiteral("BRUNO TEIXEIRA"));

    const fb::Linha parceiro = pedido(cdDe(ids[5]));
    // A partner-funded discount of 15.00 is attributed with the sponsor's name.
    EXPECT_EQ(parceiro[u"valordesconto"].toMoney(), m("15"));
    EXPECT_EQ(parceiro[u"responsaveldesconto"].toString(), QStringLiteral("Parceiro EXTERNAL"));
}

} // namespace

TEST_F(Importacao, AnOrderIdCannotChangeTheAddressCalled)
{
    // An order id made of slashes, dots and a question mark must stay a single path segment.
    inserirEvento(QStringLiteral("ev-estranho"), QStringLiteral("PLC"),
                  QStringLiteral("x/../../merchant/v1.0/merchants?y"));
    worker->GetOrder();
    const auto requisicoes = sim.requisicoes();
    ASSERT_EQ(requisicoes.size(), 1u);
    // Every "/" and "?" is percent-encoded, so the call stays under the orders path and carries no
    // query.
    EXPECT_EQ(requisicoes[0].caminho,
              "/order/v1.0/orders/x%2F..%2F..%2Fmerchant%2Fv1.0%2Fmerchants%3Fy");
    EXPECT_TRUE(requisicoes[0].query.empty());
}

namespace {

// A copy of an order document under its own id and display id, placed at a merchant (an empty
// merchant: no merchant id at all).
std::string copiaDoPedido(const char* arquivo, const std::string& id,
                          const std::optional<std::string>& merchant = std::nullopt)
{
    // Reads a fixture and gives it the id, plus the id's last four characters as display id. No
    // merchant leaves the document's own; an empty one removes the merchant id; any other value
    // replaces it. Returned indented by 4.
    Json pedido = Json::parse(
        lerDados(QStringLiteral("pedidos/") + QString::fromLatin1(arquivo)).toStdString());
    pedido["id"] = id;
    pedido["displayId"] = id.substr(id.size() - 4);
    if (merchant && merchant->empty())
        pedido["merchant"].erase("id");
    else if (merchant)
        pedido["merchant"]["id"] = *merchant;
    return pedido.dump(4);
}

} // namespace

// One token may serve several stores: an order goes to the store registered under its own
// merchant, and to the main store's (or store 1) when its merchant is not registered.
TEST_F(Importacao, EachOrderIsFiledUnderTheStoreItWasPlacedAt)
{
    // Registers a store number for a merchant id in the loja table.
    const auto registrar = [this](int cdloja, const char* id) {
        executar("insert into loja (cdloja_norvexa, id) values (:c, :id)",
                 {{"c", cdloja}, {"id", QString::fromLatin1(id)}});
    };
    registrar(7, "loja-b");
    registrar(9, "loja-c");
    const struct
    {
        bool principalCadastrada; // the worker's merchant, "merchant-1"
        std::string merchant;
        int cdloja;
    } casos[] = {
        {true, "loja-b", 7}, {true, "loja-c", 9},  {true, "merchant-1", 3}, {true, "nenhuma", 3},
        {true, "", 3},       {false, "loja-b", 7}, {false, "nenhuma", 1},   {false, "", 1},
    };
    int n = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.merchant + (caso.principalCadastrada ? " / principal" : ""));
        // merchant-1 is removed each time and registered again only when the case asks for it, so
        // no case depends on the one before.
        executar("delete from loja where id = 'merchant-1'");
        if (caso.principalCadastrada)
            registrar(3, "merchant-1");
        // Distinct ids ending 1001 to 1008, which also make distinct display ids.
        const std::string id = "5d1c7e2a-4b1f-4f7e-9a41-00000000" + std::to_string(1000 + ++n);
        const QString orderId =
            colocarPedidoTexto(copiaDoPedido("delivery_cartao.json", id, caso.merchant));
        worker->GetOrder();
        ASSERT_GT(cdDe(orderId), 0);
        EXPECT_EQ(pedido(cdDe(orderId))[u"cdloja_norvexa"].toInt(), caso.cdloja);
    }
}

// With automatic confirmation on, an order whose confirmation iFood put off (too many
// requests, a server error) is confirmed in the next run, once; one refused for good is not
// asked again.
TEST_F(Importacao, AnOrderWhoseConfirmationWasPutOffIsConfirmedLater)
{
    worker->FAceitaPedidoAuto = true;
    const struct
    {
        int status;
        bool deNovo;
    } casos[] = {{429, true}, {500, true}, {503, true}, {400, false}, {409, false}};
    int n = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.status);
        const std::string id = "9e2b7c14-0000-4000-8000-00000000" + std::to_string(2000 + ++n);
        const QString orderId = colocarPedidoTexto(copiaDoPedido("retirada.json", id));
        const std::string confirmar = "/order/v1.0/orders/" + id + "/confirm";
        // With no count given, the override answers only the first confirmation. A retry gets the
        // simulator's normal answer.
        sim.forcarResposta("POST", confirmar, caso.status, R"({"code":"Falha"})");
        sim.limparRequisicoes();
        worker->GetOrder();
        // No retry happens within the same run: one fetch and one confirmation.
        ASSERT_EQ(sim.requisicoes().size(), 2u); // fetched and confirmed once in the run
        EXPECT_EQ(sim.requisicoes()[1].caminho, confirmar);
        EXPECT_EQ(statusDe(cdDe(orderId)), QStringLiteral("PNA"));

        sim.limparRequisicoes();
        avancar(60); // past the pause a 429 asks for
        worker->GetOrder();
        const auto reqs = sim.requisicoes();
        ASSERT_EQ(reqs.size(), caso.deNovo ? 1u : 0u);
        if (caso.deNovo) {
            EXPECT_EQ(reqs[0].metodo + " " + reqs[0].caminho, "POST " + confirmar);
        }
        EXPECT_EQ(statusDe(cdDe(orderId)), caso.deNovo ? QStringLiteral("PEA") : u"PNA"_qs);

        sim.limparRequisicoes();
        // A third run sends nothing, whether the order ended confirmed or refused.
        worker->GetOrder(); // confirmed or refused: left alone from now on
        EXPECT_TRUE(sim.requisicoes().empty());
    }
}

// An order already complete whose event comes again before it was confirmed (imported while
// automatic confirmation was off, or the confirmation cut off) is confirmed in that run.
TEST_F(Importacao, AnOrderOfferedAgainBeforeItsConfirmationIsConfirmed)
{
    const QString id = colocarPedido(QStringLiteral("retirada.json"));
    // Imported with automatic confirmation off, so it stays unconfirmed.
    worker->GetOrder();
    ASSERT_EQ(statusDe(cdDe(id)), QStringLiteral("PNA"));

    worker->FAceitaPedidoAuto = true;
    // Once confirmation is on, a new event for the stored order leads to a fetch and a
    // confirmation, without a second header row.
    inserirEvento(QStringLiteral("plc-de-novo"), QStringLiteral("PLC"), id);
    sim.limparRequisicoes();
    worker->GetOrder();
    std::vector<std::string> chamadas;
    for (const auto& r : sim.requisicoes())
        chamadas.push_back(r.metodo + " " + r.caminho);
    const std::string pedidoUrl = "/order/v1.0/orders/" + id.toStdString();
    EXPECT_EQ(chamadas,
              (std::vector<std::string>{"GET " + pedidoUrl, "POST " + pedidoUrl + "/confirm"}));
    EXPECT_EQ(statusDe(cdDe(id)), QStringLiteral("PEA"));
    EXPECT_EQ(consultar("select count(*) n from ifood_pedidos").primeira()[u"n"].toInt(), 1);
}

// Only today's orders from iFood still waiting for acceptance are confirmed later.
TEST_F(Importacao, OnlyTodaysWaitingIFoodOrdersAreConfirmedLater)
{
    // The simulator knows only this order, so its confirmation is the only one that can succeed.
    sim.adicionarPedido(Json{{"id", "ord-esperando"}});
    sim.limparRequisicoes();
    // The headers are written straight to the database. Beside the one that qualifies, the others
    // differ in one way each: dated yesterday, without a reference, with cdintegracao 5, already
    // accepted, or in status PDR.
    const int esperando = inserirPedido(QStringLiteral("ord-esperando"), QStringLiteral("PNA"));
    const int ontem =
        inserirPedido(QStringLiteral("ord-ontem"), QStringLiteral("PNA"), agora().addDays(-1));
    const int semReferencia = inserirPedido(QString(), QStringLiteral("PNA"));
    const int doCaixa = inserirPedido(QStringLiteral("ord-caixa"), QStringLiteral("PNA"));
    executar("update ifood_pedidos set cdintegracao = 5 where cdpedido = :c", {{"c", doCaixa}});
    const int aceito = inserirPedido(QStringLiteral("ord-aceito"), QStringLiteral("PNA"));
    executar("update ifood_pedidos set statusaceite = 'S' where cdpedido = :c", {{"c", aceito}});
    const int pronto = inserirPedido(QStringLiteral("ord-pronto"), QStringLiteral("PDR"));

    // With automatic confirmation off, no request is sent at all.
    worker->GetOrder(); // automatic confirmation off: nothing
    EXPECT_TRUE(sim.requisicoes().empty());

    worker->FAceitaPedidoAuto = true;
    worker->GetOrder();
    const auto reqs = sim.requisicoes();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].metodo + " " + reqs[0].caminho,
              "POST /order/v1.0/orders/ord-esperando/confirm");
    EXPECT_EQ(statusDe(esperando), QStringLiteral("PEA"));
    // None of the other orders was touched: each keeps the status it was inserted with.
    for (const int cd : {ontem, semReferencia, doCaixa, aceito})
        EXPECT_EQ(statusDe(cd), QStringLiteral("PNA")) << cd;
    EXPECT_EQ(statusDe(pronto), QStringLiteral("PDR"));
}
