/*
 * Writes orders read from JSON documents through GravadorPedido and checks each stored column
 * against the record lerPedido produced. The GravacaoPedido fixture builds a gravador for each
 * write with the scenario's instructions, log and a fixed merchant id. It then checks header,
 * item, payment and customer rows separately and compares the new log lines with the warnings the
 * record carries. Further tests cover wallet and PIX names, re-reading a completed order,
 * completing one left in PIN, and a header that cannot be stored.
 */
#include "support/cenario_pedidos.h"
#include "worker/gravadorpedido.h"
#include "worker/leitorpedido.h"

#include <functional>

#include <gtest/gtest.h>

using namespace talvoro;
using namespace talvoro::teste;
using Json = nlohmann::ordered_json;

namespace {

// Every value the reader gives reaches its column: an order read from a document is written
// on the real database and its rows are compared with the value.
struct GravacaoPedido : CenarioPedidos
{
    // Each call makes a new GravadorPedido whose log callback goes to dm.GravaLog. The result
    // gives both the outcome and the cdPedido the other checks query.
    PedidoGravado gravar(const TIFoodRecord& pedido)
    {
        GravadorPedido gravador(
            dm.Instrucoes(), [this](const QString& l) { dm.GravaLog(l); },
            QStringLiteral("merchant-1"));
        return gravador.Grava(pedido, dm.PastaArqLog() + QStringLiteral("pedido.txt"));
    }

    // Compares the ifood_pedidos row with the record's header, totals, discount and delivery
    // details, column by column.
    void conferirCabecalho(int cd, const TIFoodRecord& r)
    {
        const fb::Linha p = pedido(cd);
        const CabecalhoPedido& h = r.cabecalho;
        // A date the record has must match; one it lacks must be stored as NULL, not as some
        // default.
        const auto data = [&](const char16_t* coluna, const QDateTime& esperada) {
            if (esperada.isValid())
                EXPECT_EQ(p[coluna].toDateTime(), esperada)
                    << QString::fromUtf16(coluna).toStdString();
            else
                EXPECT_TRUE(p[coluna].isNull()) << QString::fromUtf16(coluna).toStdString();
        };
        EXPECT_EQ(p[u"statuspedido"].toString(), QStringLiteral("PNA"));
        EXPECT_EQ(p[u"reference"].toString(), h.reference);
        // Both id and reference hold the order's reference.
        EXPECT_EQ(p[u"id"].toString(), h.reference);
        EXPECT_EQ(p[u"shortreference"].toString(), h.shortReference);
        EXPECT_EQ(p[u"tipoentrega"].toInt(), codigoTipoEntrega(h.tipoEntrega));
        data(u"deliverydatetime", h.entrega);
        data(u"deliverydatetimestart", h.inicioAgenda);
        data(u"deliverydatetimeend", h.fimAgenda);
        EXPECT_EQ(p[u"isagendado"].toString(),
                  h.momento == MomentoPedido::Agendado ? QStringLiteral("S") : QStringLiteral("N"));
        EXPECT_EQ(p[u"createdat"].toString(), r.totais->criadoEm);
        EXPECT_EQ(p[u"nomeloja"].toString(), r.totais->nomeLoja);
        EXPECT_EQ(p[u"totalprice"].toMoney(), r.totais->total);
        EXPECT_EQ(p[u"subtotal"].toMoney(), r.totais->subTotal);
        EXPECT_EQ(p[u"deliveryfee"].toMoney(), r.totais->taxaEntrega);
        EXPECT_EQ(p[u"taxaadicional"].toMoney(), r.taxaAdicional);
        EXPECT_EQ(p[u"changefor"].toMoney(), r.troco);
        EXPECT_EQ(p[u"cdloja_norvexa"].toInt(), 1);
        // Discount columns are checked only when the document informed a discount.
        if (r.desconto.informado) {
            EXPECT_EQ(p[u"valordesconto"].toMoney(), r.desconto.soma);
            EXPECT_EQ(p[u"responsaveldesconto"].toString(), r.desconto.responsavel);
        }
        // Indoor orders keep their mode and table; any other type must leave mode NULL.
        if (h.tipoEntrega == TipoEntrega::Indoor) {
            EXPECT_EQ(p[u"mode"].toString(), h.modoIndoor);
            EXPECT_EQ(p[u"tableindoor"].toString(), h.mesaIndoor);
        } else {
            EXPECT_TRUE(p[u"mode"].isNull());
        }
        const DetalhesEntregaPedido& d = r.detalhes;
        EXPECT_EQ(p[u"codigoretirada"].toString(), d.codigoRetirada);
        EXPECT_EQ(p[u"infoextra"].toString(), d.infoExtra);
        EXPECT_EQ(p[u"observacoesentrega"].toString(), d.observacoesEntrega);
        EXPECT_EQ(p[u"pedidoteste"].toString(),
                  d.teste ? QStringLiteral("S") : QStringLiteral("N"));
        EXPECT_EQ(p[u"taxasdescricao"].toString(), d.taxasDescricao);
        // The panel's reading gives back what was stored.
        EXPECT_EQ(dm.DetalhesEntrega(cd), d);
    }

    // Written item rows are matched in seq order against the record's lines, skipping lines that
    // carry a warning. n therefore advances only for lines that were written, and the final check
    // rules out extra rows.
    void conferirItens(int cd, const TIFoodRecord& r)
    {
        const fb::Resultado rows = consultar(
            "select * from ifood_pedidos_itens where cdpedido = :c order by seq", {{"c", cd}});
        size_t n = 0;
        for (const LinhaPedido& linha : r.linhas) {
            if (!linha.aviso.isEmpty())
                continue;
            ASSERT_LT(n, rows.tamanho());
            const fb::Linha& l = rows.linhas[n++];
            const ItemPedido& i = linha.item;
            EXPECT_EQ(l[u"nritem"].toInt(), i.nrItem);
            EXPECT_EQ(l[u"externalcode"].toInt(), i.codigo);
            if (i.codigoPai == 0)
                EXPECT_TRUE(l[u"externalcode_pai"].isNull());
            else
                EXPECT_EQ(l[u"externalcode_pai"].toInt(), i.codigoPai);
            EXPECT_EQ(l[u"isauxiliar"].toString(),
                      i.auxiliar ? QStringLiteral("S") : QStringLiteral("N"));
            EXPECT_EQ(l[u"name"].toString(), i.nome);
            EXPECT_EQ(l[u"observations"].toString(), i.observacoes);
            EXPECT_EQ(l[u"quantity"].toInt(), i.quantidade);
            if (i.peso)
                EXPECT_EQ(l[u"peso"].toMoney(), *i.peso);
            else
                EXPECT_TRUE(l[u"peso"].isNull());
            EXPECT_EQ(l[u"price"].toMoney(), i.preco);
            EXPECT_EQ(l[u"discount"].toMoney(), i.desconto);
            // totalprice is price times quantity with the discount not subtracted: a 12.50 item
            // with quantity 2 gives 25.00.
            EXPECT_EQ(l[u"totalprice"].toMoney(), i.preco * Money::fromUnits(i.quantidade));
            EXPECT_EQ(l[u"statusintegrado"].toString(), QStringLiteral("N"));
        }
        EXPECT_EQ(n, rows.tamanho());
    }

    // Each amount in pagosPeloIFood is expected first, as a prepaid CREDIT/ONLINE row named
    // PAGAMENTO IFOOD. The record's own payments follow in order, and both are compared in
    // cdpagamento order.
    void conferirPagamentos(int cd, const TIFoodRecord& r)
    {
        std::vector<PagamentoIFood> esperados;
        for (const Money valor : r.desconto.pagosPeloIFood)
            esperados.push_back({QStringLiteral("CREDIT"), QStringLiteral("PAGAMENTO IFOOD"),
                                 QStringLiteral("true"), QStringLiteral("ONLINE"), valor});
        esperados.insert(esperados.end(), r.pagamentos.begin(), r.pagamentos.end());
        std::vector<PagamentoIFood> gravados;
        for (const fb::Linha& l :
             consultar("select * from ifood_pagamentos where cdpedido = :c order by cdpagamento",
                       {{"c", cd}})
                 .linhas)
            gravados.push_back({l[u"method"].toString(), l[u"name"].toString(),
                                l[u"prepaid"].toString(), l[u"TYPE"].toString(),
                                l[u"VALUE"].toMoney()});
        EXPECT_EQ(gravados, esperados);
    }

    // The texts reach tb_cliente in ASCII, so upper case is the same as the column's rule;
    // each is cut to its column.
    void conferirCliente(int cd, const TIFoodRecord& r)
    {
        // cdcliente is 0 when the record carries a customer warning; no customer row is checked
        // then.
        const int cdcliente = int(pedido(cd)[u"cdcliente"].toInt());
        if (!r.avisoCliente.isEmpty()) {
            EXPECT_EQ(cdcliente, 0);
            return;
        }
        const ClienteIFood& c = r.cliente;
        const fb::Linha l =
            consultar("select * from tb_cliente where cdcliente = :c", {{"c", cdcliente}})
                .primeira();
        EXPECT_EQ(l[u"idifood"].toInt(), c.idIfood);
        // Cut to 60 before upper-casing. bairro, cep, cpf, phone and uuid are compared as read,
        // without upper-casing.
        EXPECT_EQ(l[u"nome"].toString(), c.nome.left(60).toUpper());
        EXPECT_EQ(l[u"bairro"].toString(), c.bairro.left(60));
        EXPECT_EQ(l[u"cidade"].toString(), c.cidade.left(60).toUpper());
        EXPECT_EQ(l[u"complementoendereco"].toString(), c.complemento.left(60).toUpper());
        EXPECT_EQ(l[u"logradouro"].toString(), c.logradouro.left(60).toUpper());
        EXPECT_EQ(l[u"nrendereco"].toString(), c.nrEndereco.left(60).toUpper());
        EXPECT_EQ(l[u"pontoreferencia"].toString(), c.pontoReferencia.left(60).toUpper());
        EXPECT_EQ(l[u"cep"].toString(), c.cep);
        EXPECT_EQ(l[u"cpf"].toString(), c.cpf);
        EXPECT_EQ(l[u"foneifood"].toString(), c.fone);
        EXPECT_EQ(l[u"phone_localizer"].toString(), c.phoneLocalizer);
        EXPECT_EQ(l[u"uuidifood"].toString(), c.uuid);
    }

    // What the value says cannot be written, logged in the order of the writes.
    QStringList avisos(const TIFoodRecord& r)
    {
        // The customer warning comes first, then each line's warning in line order, matching the
        // order of the log.
        QStringList out;
        if (!r.avisoCliente.isEmpty())
            out << r.avisoCliente;
        for (const LinhaPedido& l : r.linhas) {
            if (!l.aviso.isEmpty())
                out << l.aviso;
        }
        return out;
    }
};

// The same order as another one, with a customer of its own: a known one is updated by other
// rules (test_cliente).
void outroPedido(Json& d, const char* id)
{
    // A new order id, customer id and localizer make the gravador create a new customer instead of
    // matching one already written.
    d["id"] = id;
    d["customer"]["id"] = std::string("cliente-") + id;
    d["customer"]["phone"]["localizer"] = "11110000";
}

TEST_F(GravacaoPedido, EveryValueOfEveryDocumentReachesItsColumn)
{
    // Each case names a document, the comoProdutos option for lerPedido, and an edit applied
    // before reading. One document can appear several times with different edits or options.
    const struct
    {
        const char* arquivo;
        bool comoProdutos;
        std::function<void(Json&)> mudar;
    } casos[] = {
        {"delivery_cartao.json", false, [](Json&) {}},
        {"delivery_cartao.json", true, [](Json& d) { outroPedido(d, "como-produtos"); }},
        {"dinheiro_debito.json", false, [](Json&) {}},
        {"agendado.json", false, [](Json&) {}},
        {"sem_telefone.json", false, [](Json&) {}},
        {"codigo_texto.json", false, [](Json&) {}},
        {"retirada.json", false, [](Json&) {}},
        {"mesa12.json", false, [](Json&) {}},
        {"balcao.json", false, [](Json&) {}},
        {"mesa12.json", false,
         [](Json& d) {
             d["id"] = "sem-data";
             d["orderType"] = "DRIVE_THRU";
         }},
        {"dinheiro_sem_troco.json", false, [](Json&) {}},
        {"textos_longos.json", false, [](Json&) {}},
        {"peso.json", false, [](Json&) {}},
        {"peso.json", true, [](Json& d) { outroPedido(d, "peso-como-produtos"); }},
        {"meio_a_meio.json", false, [](Json&) {}},
        {"meio_a_meio.json", true, [](Json& d) { outroPedido(d, "sabores-como-produtos"); }},
        {"consumo_local.json", false, [](Json&) {}},
        {"consumo_local.json", false,
         [](Json& d) {
             // No customer and a table number.
             d["id"] = "totem";
             d.erase("customer");
             d["dineIn"]["table"] = "14";
         }},
        {"patrocinio_parceiro.json", false, [](Json&) {}},
        {"entrega_detalhes.json", false, [](Json&) {}},
        {"entrega_detalhes.json", false,
         [](Json& d) {
             // Texts past their columns' sizes check that each is cut rather than rejected.
             outroPedido(d, "detalhes-longos");
             d["extraInfo"] = std::string(700, 'e');
             d["delivery"]["observations"] = std::string(700, 'o');
             d["delivery"]["pickupCode"] = std::string(30, '9');
             d["payments"]["methods"][0]["wallet"]["name"] = std::string(80, 'W');
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        Json doc =
            Json::parse(lerDados(QStringLiteral("pedidos/") + QString::fromLatin1(c.arquivo)));
        c.mudar(doc);
        const TIFoodRecord r = lerPedido(textoDoPedido(doc), {c.comoProdutos});
        // Only log lines added by this write are compared with the record's warnings.
        const qsizetype linhasAntes = linhasLogTexto().size();
        const PedidoGravado g = gravar(r);
        ASSERT_EQ(g.resultado, ResultadoGravacao::Gravado);
        conferirCabecalho(g.cdPedido, r);
        conferirItens(g.cdPedido, r);
        conferirPagamentos(g.cdPedido, r);
        conferirCliente(g.cdPedido, r);
        EXPECT_EQ(linhasLogTexto().mid(linhasAntes), avisos(r));
    }
}

// A payment without a card keeps its wallet's or PIX's name where the brand goes, cut to it.
TEST_F(GravacaoPedido, AWalletOrPixPaymentIsStoredWithItsName)
{
    Json doc = Json::parse(lerDados(QStringLiteral("pedidos/entrega_detalhes.json")));
    // An 80-character wallet name must be stored cut to 60, and the second payment stored under
    // the name PIX.
    doc["payments"]["methods"][0]["wallet"]["name"] = std::string(80, 'W');
    const PedidoGravado g = gravar(lerPedido(textoDoPedido(doc), {}));
    ASSERT_EQ(g.resultado, ResultadoGravacao::Gravado);
    QStringList nomes;
    for (const fb::Linha& l : consultar("select name from ifood_pagamentos where cdpedido = :c "
                                        "order by cdpagamento",
                                        {{"c", g.cdPedido}})
                                  .linhas)
        nomes << l[u"name"].toString();
    EXPECT_EQ(nomes, (QStringList{QString(60, u'W'), QStringLiteral("PIX")}));
}

TEST_F(GravacaoPedido, AnOrderAlreadyCompleteIsNotWrittenAgain)
{
    const TIFoodRecord r = lerPedido(
        textoDoPedido(Json::parse(lerDados(QStringLiteral("pedidos/retirada.json")))), {});
    const PedidoGravado primeiro = gravar(r);
    ASSERT_EQ(primeiro.resultado, ResultadoGravacao::Gravado);
    // A completed order is reported as JaImportado and adds no rows; the item count stays 1.
    EXPECT_EQ(gravar(r).resultado, ResultadoGravacao::JaImportado);
    EXPECT_EQ(consultar("select count(*) n from ifood_pedidos_itens").primeira()[u"n"].toInt(), 1);

    // A header left in PIN is completed under its own number, its old rows replaced.
    executar("update ifood_pedidos set statuspedido = 'PIN'");
    const PedidoGravado segundo = gravar(r);
    EXPECT_EQ(segundo.resultado, ResultadoGravacao::Gravado);
    EXPECT_EQ(segundo.cdPedido, primeiro.cdPedido);
    EXPECT_EQ(consultar("select count(*) n from ifood_pedidos_itens").primeira()[u"n"].toInt(), 1);
    EXPECT_EQ(consultar("select count(*) n from ifood_pagamentos").primeira()[u"n"].toInt(), 1);
    EXPECT_EQ(statusDe(primeiro.cdPedido), QStringLiteral("PNA"));
}

TEST_F(GravacaoPedido, AHeaderThatCannotBeStoredWritesNothing)
{
    Json doc = Json::parse(lerDados(QStringLiteral("pedidos/retirada.json")));
    // An invalid takeout date makes the header unstorable.
    doc["takeout"]["takeoutDateTime"] = "logo mais";
    const PedidoGravado g = gravar(lerPedido(textoDoPedido(doc), {}));
    EXPECT_EQ(g.resultado, ResultadoGravacao::SemCabecalho);
    // Neither ifood_pedidos nor tb_cliente gets a row, so no customer is written when the header
    // fails.
    EXPECT_TRUE(
        consultar("select 1 from ifood_pedidos union all select 1 from tb_cliente").vazio());
    EXPECT_EQ(linhasLogTexto(), QStringList{QStringLiteral("Falha ao iniciar Novo Pedido... 'logo "
                                                           "mais' is not a valid date and time")});
}

} // namespace
