/*
 * Checks how dm lists orders: ListaPedidos takes a day, a status filter index, an order number, a
 * sequence number and a name. It fills ListaPedido and Contadores and notifies the registered
 * view, and ReabreListaPedido repeats the last query. The fixture seeds eleven orders on 10 May
 * 2024 and one on the 11th. It registers VisaoGravada, which records each notification flag. Later
 * tests check that every column reaches PedidoListado, that nulls and unknown codes become
 * defaults, that items, payments and cancellation reasons are read, and that a failing query is
 * logged.
 */
#include "base/datahora.h"
#include "support/cenario_pedidos.h"

#include <gtest/gtest.h>

using namespace talvoro;
using namespace talvoro::teste;

namespace {

// Builds a moment on a day of May 2024, e.g. dia(10, 23, 59, 30) is 10 May at 23:59:30.
QDateTime dia(int d, int h, int m = 0, int s = 0)
{
    return dataHora(QDate(2024, 5, d), QTime(h, m, s));
}

// Appends each notification's flag in call order, so a test can compare the whole sequence, e.g.
// {true, false} for a listing followed by a reopen.
struct VisaoGravada : IVisaoListaPedidos
{
    void ListaPedidosAberta(bool contadoresRecalculados) override
    {
        avisos.push_back(contadoresRecalculados);
    }
    std::vector<bool> avisos;
};

struct ListaPedidos : CenarioPedidos
{
    ListaPedidos()
    {
        // Registered before any listing so that every ListaPedidos call in the tests is recorded.
        dm.DefineVisaoListaPedidos(&visao);
        // The 10th of May: three concluded, two cancelled, one of each other status; one
        // order at 23:59:30 and one just after midnight, on the 11th.
        const char* status[] = {"PDF", "PDF", "PDF", "PCC", "PCC",
                                "PNA", "PEA", "PDE", "PDR", "PIN"};
        // n runs from 1 to 10, so order n is placed at 8+n o'clock (09:00 to 18:00) with short
        // reference 1000+n. For example, ref-3 is PDF at 11:00 with reference "1003".
        int n = 0;
        for (const char* s : status) {
            ++n;
            inserirPedido(QStringLiteral("ref-%1").arg(n), QString::fromLatin1(s), dia(10, 8 + n),
                          QString::number(1000 + n));
        }
        // Keeps the code of the 23:59:30 order, which the tests use as its cdpedido and as its
        // sequence number.
        tarde = inserirPedido(QStringLiteral("ref-tarde"), QStringLiteral("PNA"),
                              dia(10, 23, 59, 30), QStringLiteral("2000"));
        inserirPedido(QStringLiteral("ref-11"), QStringLiteral("PNA"), dia(11, 0, 0, 0),
                      QStringLiteral("3000"));
        // Makes each order's sequence number equal its code, so passing tarde as the sequence
        // number finds that one order.
        executar("update ifood_pedidos set seqdelivery = cdpedido");
    }
    // visao, a member of this derived struct, is destroyed before the base fixture, so the
    // registration is cleared here first.
    ~ListaPedidos() { dm.DefineVisaoListaPedidos(nullptr); }

    // Sorted so that comparisons do not depend on the order in which the listing returns rows.
    std::vector<int> listados()
    {
        std::vector<int> v;
        for (const PedidoListado& p : dm.ListaPedido())
            v.push_back(p.cdPedido);
        std::sort(v.begin(), v.end());
        return v;
    }

    VisaoGravada visao;
    int tarde = 0;
};

// Index 0 gives 11 rows: the ten daytime orders plus 23:59:30, but not the order at 00:00 on the
// 11th. Its counters are PNA 2 (ref-6 and tarde), PEA 1, PDE 1, PDF 3 and PCC 2. PDR and PIN
// appear in the rows but in no counter. With a filter, the counters count only the listed rows.
TEST_F(ListaPedidos, StatusFilterListsTheWholeDayAndCountsTheListedRows)
{
    const struct
    {
        int indice;
        size_t linhas;
        ContadoresStatus contadores; // PNA, PEA, PDE, PDF, PCC
    } casos[] = {
        {0, 11, {2, 1, 1, 3, 2}}, // Todas, the order at 23:59:30 included
        {1, 1, {0, 1, 0, 0, 0}},  // Em preparo
        {2, 1, {0, 0, 1, 0, 0}},  // Saiu para Entrega
        {3, 3, {0, 0, 0, 3, 0}},  // Finalizado
        {4, 2, {0, 0, 0, 0, 2}},  // Cancelado
        {5, 2, {2, 0, 0, 0, 0}},  // Não Aceito
    };
    for (const auto& c : casos) {
        // Start and end are both noon, yet the whole day is listed. The return value is false when
        // rows were found.
        const bool vazia = dm.ListaPedidos(dia(10, 12), dia(10, 12), c.indice, 0, 0, QString());
        EXPECT_FALSE(vazia);
        EXPECT_EQ(dm.ListaPedido().size(), c.linhas) << c.indice;
        const ContadoresStatus& k = dm.Contadores();
        EXPECT_EQ(k.novos, c.contadores.novos) << c.indice;
        EXPECT_EQ(k.producao, c.contadores.producao) << c.indice;
        EXPECT_EQ(k.entrega, c.contadores.entrega) << c.indice;
        EXPECT_EQ(k.finalizados, c.contadores.finalizados) << c.indice;
        EXPECT_EQ(k.cancelados, c.contadores.cancelados) << c.indice;
    }
    // The range was widened to 00:00 through 23:59:59.999 of the given day.
    EXPECT_EQ(dm.PegaDataInicial, dia(10, 0));
    EXPECT_EQ(dm.PegaDataFinal, dataHora(QDate(2024, 5, 10), QTime(23, 59, 59, 999)));
    // One true for each of the six listings.
    EXPECT_EQ(visao.avisos, std::vector<bool>(6, true));
    EXPECT_TRUE(linhasLogTexto().isEmpty());

    // A day without orders.
    EXPECT_TRUE(dm.ListaPedidos(dia(12, 9), dia(12, 9), 0, 0, 0, QString()));
    // An empty day returns true and zeroes the counters.
    EXPECT_EQ(dm.Contadores().novos, 0);
}

TEST_F(ListaPedidos, SequenceNumberWinsOverOrderNumberAndNameNarrows)
{
    // Both given: the sequence number alone decides.
    dm.ListaPedidos(dia(10, 12), dia(10, 12), 0, 1003, tarde, QString());
    EXPECT_EQ(listados(), std::vector<int>{tarde});
    // Order 1003 (ref-3) is PDF, yet it is listed under filter 4, Cancelado. The order number
    // overrides the status filter as well.
    dm.ListaPedidos(dia(10, 12), dia(10, 12), 4, 1003, 0, QString());
    ASSERT_EQ(dm.ListaPedido().size(), 1u);
    EXPECT_EQ(dm.ListaPedido().front().shortReference, QStringLiteral("1003"));

    // The returned code is stored as tarde's customer, so the name search can reach it through the
    // customer.
    const int cliente = dm.SetCadCliente(
        {.fone = QStringLiteral("11 98888-7777"), .nome = QStringLiteral("Beatriz"), .idIfood = 1});
    executar("update ifood_pedidos set cdcliente = :c where cdpedido = :p",
             {{"c", cliente}, {"p", tarde}});
    // The search matches the lowercase "beatriz" against the name the listing reports as BEATRIZ.
    // It also matches a fragment of the phone number.
    for (const QString& nome : {QStringLiteral("beatriz"), QStringLiteral("98888")}) {
        dm.ListaPedidos(dia(10, 12), dia(10, 12), 0, 0, 0, nome);
        EXPECT_EQ(listados(), std::vector<int>{tarde}) << nome.toStdString();
        EXPECT_EQ(dm.ListaPedido().front().nome, QStringLiteral("BEATRIZ"));
        EXPECT_EQ(dm.ListaPedido().front().foneIfood, QStringLiteral("11 98888-7777"));
    }
    // A name given with a later filter narrows too; an earlier search's name never does.
    dm.ListaPedidos(dia(10, 12), dia(10, 12), 5, 0, 0, QStringLiteral("beatriz"));
    EXPECT_EQ(listados(), std::vector<int>{tarde});
    dm.ListaPedidos(dia(10, 12), dia(10, 12), 5, 0, 0, QString());
    EXPECT_EQ(dm.ListaPedido().size(), 2u);
}

TEST_F(ListaPedidos, ReopeningKeepsTheParametersAndTheCounters)
{
    // Before the first listing there are no parameters to repeat, so the view is not notified.
    dm.ReabreListaPedido(); // never listed yet: nothing to reopen
    EXPECT_TRUE(visao.avisos.empty());

    dm.ListaPedidos(dia(10, 12), dia(10, 12), 3, 0, 0, QString());
    // tarde becomes PDF after the Finalizado listing of three rows.
    executar("update ifood_pedidos set statuspedido = 'PDF' where cdpedido = :p", {{"p", tarde}});
    // Repeats the query with the stored parameters: four rows come back, but the counters keep the
    // earlier 3 and the view receives false.
    dm.ReabreListaPedido();
    EXPECT_EQ(dm.ListaPedido().size(), 4u);
    EXPECT_EQ(dm.Contadores().finalizados, 3);
    EXPECT_EQ(visao.avisos, (std::vector<bool>{true, false}));
}

TEST_F(ListaPedidos, EveryColumnReachesItsTypedMember)
{
    executar("insert into tb_cliente (cdcliente, nome, cpf, foneifood, phone_localizer, "
             "fonecel, logradouro, complementoendereco, pontoreferencia, bairro, cidade, cep) "
             "values (77, 'ANA', '12345678909', '0800 1', 'LOC 2', '11 3', 'RUA A', 'APTO 4', "
             "'PRACA', 'CENTRO', 'SANTOS', '11010000')");
    // Money raws here are 10000 per unit: 10.5 reads as 105000, 1.25 as 12500, 0.99 as 9900 and
    // 10.74 as 107400. A tipoentrega of 2 reads as Retirada, and 'S' reads as true.
    executar("update ifood_pedidos set cdpedidovexo = 55, shortreference = '4321', "
             "seqdelivery = 9, isagendado = 'S', deliverydatetimestart = :ini, "
             "deliverydatetimeend = :fim, dataaceite = :aceite, tipoentrega = 2, "
             "cdintegracao = 1, statusaceite = 'S', statuscancelar = 'S', statusentrega = 'S', "
             "subtotal = 10.5, deliveryfee = 1.25, taxaadicional = 0.99, valordesconto = 2, "
             "responsaveldesconto = 'IFOOD', totalprice = 10.74, changefor = 50, "
             "cdcliente = 77 where cdpedido = :p",
             {{"ini", dia(10, 21)},
              {"fim", dia(10, 22)},
              {"aceite", dia(10, 23, 59, 40)},
              {"p", tarde}});
    // The new short reference 4321 is the order number that finds tarde.
    dm.ListaPedidos(dia(10, 12), dia(10, 12), 0, 4321, 0, QString());
    ASSERT_EQ(dm.ListaPedido().size(), 1u);
    const PedidoListado& p = dm.ListaPedido().front();
    EXPECT_EQ(p.cdPedido, tarde);
    EXPECT_EQ(p.cdPedidoVexo, 55);
    EXPECT_EQ(p.reference, u"ref-tarde");
    EXPECT_EQ(p.shortReference, u"4321");
    EXPECT_EQ(p.seqDelivery, std::optional<int>(9));
    EXPECT_EQ(p.status, StatusPedido::PNA);
    EXPECT_EQ(p.textoStatus, u"PNA");
    EXPECT_TRUE(p.agendado);
    EXPECT_EQ(p.inicioAgendamento, dia(10, 21));
    EXPECT_EQ(p.fimAgendamento, dia(10, 22));
    EXPECT_EQ(p.dataPedido, dia(10, 23, 59, 30));
    EXPECT_EQ(p.dataAceite, dia(10, 23, 59, 40));
    EXPECT_EQ(p.tipoEntrega, TipoEntrega::Retirada);
    EXPECT_EQ(p.cdIntegracao, 1);
    EXPECT_TRUE(p.statusAceite);
    EXPECT_TRUE(p.statusCancelar);
    EXPECT_TRUE(p.statusEntrega);
    EXPECT_EQ(p.subtotal, Money::fromRaw(105000));
    EXPECT_EQ(p.taxaEntrega, Money::fromRaw(12500));
    EXPECT_EQ(p.taxaAdicional, Money::fromRaw(9900));
    EXPECT_EQ(p.desconto, Money::fromUnits(2));
    EXPECT_EQ(p.responsavelDesconto, u"IFOOD");
    EXPECT_EQ(p.total, Money::fromRaw(107400));
    EXPECT_EQ(p.trocoPara, Money::fromUnits(50));
    const std::pair<QString, const char*> cliente[] = {
        {p.nome, "ANA"},           {p.cpf, "12345678909"},
        {p.foneIfood, "0800 1"},   {p.phoneLocalizer, "LOC 2"},
        {p.foneCelular, "11 3"},   {p.logradouro, "RUA A"},
        {p.complemento, "APTO 4"}, {p.pontoReferencia, "PRACA"},
        {p.bairro, "CENTRO"},      {p.cidade, "SANTOS"},
        {p.cep, "11010000"},
    };
    for (const auto& [lido, esperado] : cliente)
        EXPECT_EQ(lido, QString::fromLatin1(esperado));
}

// tipoentrega 3 maps to Indoor, 1 to Delivery, and 0, 7 or null to Outro. An unknown status keeps
// its text but reads as Desconhecido, while a null status gives an empty text.
TEST_F(ListaPedidos, NullsAndUnknownCodesReadAsTheirDefaults)
{
    const struct
    {
        const char* status; // null: the column is null
        std::optional<int> tipo;
        StatusPedido esperado;
        TipoEntrega tipoEsperado;
    } casos[] = {
        {"PDR", 3, StatusPedido::PDR, TipoEntrega::Indoor},
        {"PIN", 1, StatusPedido::PIN, TipoEntrega::Delivery},
        {"XYZ", 0, StatusPedido::Desconhecido, TipoEntrega::Outro},
        {"XYZ", 7, StatusPedido::Desconhecido, TipoEntrega::Outro},
        {nullptr, std::nullopt, StatusPedido::Desconhecido, TipoEntrega::Outro},
    };
    for (const auto& c : casos) {
        executar("update ifood_pedidos set statuspedido = :s, tipoentrega = :t, seqdelivery = "
                 "null, isagendado = null, dataaceite = null, subtotal = null, cdintegracao = "
                 "null, statusaceite = null where cdpedido = :p",
                 {{"s", c.status ? fb::Valor(QString::fromLatin1(c.status)) : fb::Valor()},
                  {"t", c.tipo ? fb::Valor(*c.tipo) : fb::Valor()},
                  {"p", tarde}});
        // tarde is found by its seeded short reference 2000.
        dm.ListaPedidos(dia(10, 12), dia(10, 12), 0, 2000, 0, QString());
        ASSERT_EQ(dm.ListaPedido().size(), 1u);
        const PedidoListado& p = dm.ListaPedido().front();
        SCOPED_TRACE(c.status ? c.status : "null");
        EXPECT_EQ(p.status, c.esperado);
        EXPECT_EQ(p.textoStatus, c.status ? QString::fromLatin1(c.status) : QString());
        EXPECT_EQ(p.tipoEntrega, c.tipoEsperado);
        EXPECT_EQ(p.seqDelivery, std::nullopt);
        EXPECT_FALSE(p.agendado);
        EXPECT_FALSE(p.dataAceite.isValid());
        // Null columns read as the defaults: 0, false, an invalid date, an empty Money or nullopt.
        EXPECT_EQ(p.subtotal, Money());
        EXPECT_EQ(p.cdIntegracao, 0);
        EXPECT_FALSE(p.statusAceite);
        EXPECT_TRUE(p.nome.isEmpty()); // no customer
    }
    // The order without a status is counted nowhere: only the other pending one remains.
    dm.ListaPedidos(dia(10, 12), dia(10, 12), 0, 0, 0, QString());
    EXPECT_EQ(dm.Contadores().novos, 1);
}

TEST_F(ListaPedidos, ItemsPaymentsAndReasonsAreReadInTheirOrder)
{
    // isauxiliar 'N' reads as a main item, and a null externalcode on the second item reads as 0.
    executar("insert into ifood_pedidos_itens (cdpedido, nritem, externalcode, name, isauxiliar, "
             "observations, quantity, price, totalprice) values (:p, 1, 101, 'PIZZA', 'N', "
             "'SEM CEBOLA', 2, 30, 60)",
             {{"p", tarde}});
    executar("insert into ifood_pedidos_itens (cdpedido, nritem, externalcode, name, isauxiliar, "
             "quantity, price, totalprice) values (:p, 2, null, 'BORDA', 'S', 1, 5.5, 5.5)",
             {{"p", tarde}});
    const std::vector<ItemPedidoListado> itens = dm.ItensDoPedido(tarde);
    ASSERT_EQ(itens.size(), 2u);
    EXPECT_EQ(itens[0].nome, u"PIZZA");
    EXPECT_TRUE(itens[0].principal);
    EXPECT_EQ(itens[0].observacao, u"SEM CEBOLA");
    EXPECT_EQ(itens[0].codigoExterno, 101);
    EXPECT_EQ(itens[0].quantidade, 2);
    EXPECT_EQ(itens[0].preco, Money::fromUnits(30));
    EXPECT_EQ(itens[0].total, Money::fromUnits(60));
    EXPECT_EQ(itens[1].nome, u"BORDA");
    EXPECT_FALSE(itens[1].principal);
    EXPECT_EQ(itens[1].codigoExterno, 0);
    // 5.5 is 55000 in raw units.
    EXPECT_EQ(itens[1].total, Money::fromRaw(55000));

    // The prepaid flag is passed as the text "false" or "true" and is read back as a bool.
    dm.InsertpagamentosiFood(tarde, QStringLiteral("CASH"), QStringLiteral("DINHEIRO"),
                             QStringLiteral("false"), QStringLiteral("OFFLINE"),
                             Money::fromUnits(40));
    dm.InsertpagamentosiFood(tarde, QStringLiteral("CREDIT"), QStringLiteral("PAGAMENTO IFOOD"),
                             QStringLiteral("true"), QStringLiteral("ONLINE"),
                             Money::fromRaw(255000));
    const std::vector<PagamentoListado> pagamentos = dm.PagamentosDoPedido(tarde);
    ASSERT_EQ(pagamentos.size(), 2u);
    EXPECT_EQ(pagamentos[0].metodo, u"CASH");
    EXPECT_EQ(pagamentos[0].nome, u"DINHEIRO");
    EXPECT_FALSE(pagamentos[0].prepago);
    EXPECT_EQ(pagamentos[0].valor, Money::fromUnits(40));
    EXPECT_TRUE(pagamentos[1].prepago);
    EXPECT_EQ(pagamentos[1].nome, u"PAGAMENTO IFOOD");
    EXPECT_EQ(pagamentos[1].valor, Money::fromRaw(255000));
    // A code with no payments gives an empty list.
    EXPECT_TRUE(dm.PagamentosDoPedido(tarde + 1000).empty());

    const std::vector<MotivoCancelamento> aceitos = dm.MotivosCancelamento(u'S');
    const std::vector<MotivoCancelamento> naoAceitos = dm.MotivosCancelamento(u'N');
    ASSERT_FALSE(aceitos.empty());
    ASSERT_FALSE(naoAceitos.empty());
    // The reasons are filtered by the accepted flag and sorted by description, so they must match
    // this direct query row by row.
    const fb::Resultado esperado =
        consultar("select codigocancelamento, motivocancelamento from ifood_motivocanc where "
                  "pedidoaceito = 'S' order by motivocancelamento");
    ASSERT_EQ(aceitos.size(), esperado.tamanho());
    for (size_t i = 0; i < aceitos.size(); ++i) {
        EXPECT_EQ(aceitos[i].codigo, esperado.linhas[i][u"codigocancelamento"].toString());
        EXPECT_EQ(aceitos[i].descricao, esperado.linhas[i][u"motivocancelamento"].toString());
    }
}

TEST_F(ListaPedidos, FailureIsLoggedAndLeavesAnEmptyList)
{
    // Without the stored procedure the listing query fails.
    dm.ExecSQL(QStringLiteral("drop procedure SPPESQUISAPEDIDOSIFOOD"));
    // A failure reports an empty list and zeroes the counters. The view is still notified once,
    // with true, and exactly one log line is written.
    EXPECT_TRUE(dm.ListaPedidos(dia(10, 12), dia(10, 12), 0, 0, 0, QString()));
    EXPECT_EQ(dm.Contadores().novos, 0);
    EXPECT_EQ(dm.Contadores().finalizados, 0);
    EXPECT_EQ(visao.avisos, std::vector<bool>{true});
    const QStringList linhas = linhasLogTexto();
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("Listar dados do pedido... ")))
        << linhas[0].toStdString();
}

} // namespace
