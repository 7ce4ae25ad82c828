/*
 * GUI tests of the order summary page, covering how each iFood payment kind is worded on its card,
 * how cash change is worked out against only the cash payment, and how item cards and the totals
 * panel are filled, plus one test that saves screenshots. Each test builds a JanelaDeTeste, writes
 * orders, items and payments straight into its data module, and calls RecarregaListaPedidos before
 * reading any widget, since the grids only reflect the database after a reload. Where an order
 * other than the default must be shown, its row on the board is clicked first and the selection is
 * asserted, so every later check reads that order.
 */
#include "apoio_quadro.h"

#include "base/datahora.h"
#include "data/fb/firebird.h"
#include "ui/quadropedidos.h"
#include "ui/resumopedido.h"

#include <QAccessible>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace talvoro;
using namespace talvoro::teste;

namespace {

// Takes the i-th card of the payment grid (DBCtrlGrid3); qobject_cast yields null when the widget
// there is not a TCartaoPagamento, which callers test before using it.
ui::TCartaoPagamento* pagamento(T_frmMain& j, int i)
{
    return qobject_cast<ui::TCartaoPagamento*>(
        pagina(j)._panProdutosPagamentos->DBCtrlGrid3->Cartao(i));
}

// Same as pagamento but for the item grid, DBCtrlGrid2.
ui::TCartaoItem* item(T_frmMain& j, int i)
{
    return qobject_cast<ui::TCartaoItem*>(pagina(j)._panProdutosPagamentos->DBCtrlGrid2->Cartao(i));
}

// Reads the WindowText role of the label's palette, the role that holds the colour the label's
// text is drawn in.
QColor corDoTexto(const QLabel* r)
{
    return r->palette().color(QPalette::WindowText);
}

} // namespace

// All twelve payment kinds go into a single order, so one reload shows one card per case in
// insertion order, and card i is compared with case i.
TEST(Resumo, LinhasDeCadaFormaDePagamento)
{
    JanelaDeTeste t;
    T_frmMain& j = *t.janela;
    TDM& dm = t.ambiente.dm;
    const int cd = inserePedido(dm, PedidoTeste());
    const QString cobrar = QStringLiteral("O entregador deve cobrar este valor no ato da entrega.");
    const QString repasse =
        QStringLiteral("O iFood já recebeu este valor e vamos repassar a sua loja.");
    const struct
    {
        const char* method;
        const char* name;
        const char* prepaid;
        const char* linha;
        QString aux;
    } casos[] = {
        {"CREDIT", "PAGAMENTO IFOOD", "true", "Incentivos iFood",
         QStringLiteral("O iFood pagará este valor para a sua loja")},
        {"CREDIT", "VISA", "true", "Pago via iFood - VISA", repasse},
        {"PIX", "", "true", "Pago via iFood - PIX", repasse},
        {"CREDIT", "MASTERCARD", "false",
         "Cobrar do cliente - CRÉDITO - MASTERCARD (máquina) via loja.", cobrar},
        {"DEBIT", "ELO", "false", "Cobrar do cliente - DÉBITO - ELO (máquina) via loja.", cobrar},
        {"CASH", "CASH", "false", "Cobrar do cliente - DINHEIRO via loja.", cobrar},
        {"MEAL_VOUCHER", "TICKET", "false",
         "Cobrar do cliente - VALE-REFEIÇÃO - TICKET (máquina) via loja.", cobrar},
        {"FOOD_VOUCHER", "ALELO", "false",
         "Cobrar do cliente - VALE-ALIMENTAÇÃO - ALELO (máquina) via loja.", cobrar},
        {"PIX", "", "false", "Cobrar do cliente - PIX via loja.", cobrar},
        {"DIGITAL_WALLET", "", "false", "Cobrar do cliente - CARTEIRA DIGITAL via loja.", cobrar},
        {"GIFT_CARD", "", "false", "Cobrar do cliente - VALE-PRESENTE via loja.", cobrar},
        {"OTHER", "", "false", "Cobrar do cliente - OUTRA FORMA DE PAGAMENTO via loja.", cobrar},
    };
    // Each payment gets its own amount (case 0 gets Money::fromRaw(10000), case 1 gets 10100, and
    // so on), so two swapped cards show up as a wrong value.
    int centavos = 100;
    for (const auto& c : casos) {
        inserePagamento(dm, cd, QString::fromLatin1(c.method), QString::fromLatin1(c.name),
                        QString::fromLatin1(c.prepaid), Money::fromRaw(centavos * 100));
        centavos += 1;
    }
    j.RecarregaListaPedidos();
    // ASSERT rather than EXPECT: with fewer cards, pagamento(j, i) below would index past the
    // grid.
    ASSERT_EQ(pagina(j)._panProdutosPagamentos->DBCtrlGrid3->Quantidade(), int(std::size(casos)));
    // No change to give: two short cards fill the 80 px grid.
    EXPECT_EQ(pagina(j)._panProdutosPagamentos->DBCtrlGrid3->height(), 80);

    // Restarts the count so the loop rebuilds the same amounts in the same order they were
    // inserted.
    centavos = 100;
    for (int i = 0; i < int(std::size(casos)); ++i) {
        // Tags every failure in this pass with the expected line, so it is clear which case
        // failed.
        SCOPED_TRACE(casos[i].linha);
        ui::TCartaoPagamento* card = pagamento(j, i);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->_lblInfPagamento->text(), QString::fromUtf8(casos[i].linha));
        EXPECT_EQ(card->_lblInfPagamentoAux->text(), casos[i].aux);
        EXPECT_EQ(card->_lblValor->text(), formatReais(Money::fromRaw(centavos++ * 100)));
        // The change line stays hidden on every card, the CASH one included, because this order is
        // inserted without setting changefor.
        EXPECT_TRUE(card->_lblTrocoPara->isHidden());
        // The accessible name is the description line and the value joined by ", ".
        EXPECT_EQ(card->accessibleName(),
                  card->_lblInfPagamento->text() + QStringLiteral(", ") + card->_lblValor->text());
    }
}

// Three orders, each paid in cash: with change asked, with no change, and split between card and
// cash, where the change is taken from the cash payment only (6003: 50,00 received against 40,00
// in cash gives 10,00, not 50,00 minus the 100,00 total).
TEST(Resumo, TrocoDoDinheiroContraOPagamentoEmDinheiro)
{
    JanelaDeTeste t;
    T_frmMain& j = *t.janela;
    TDM& dm = t.ambiente.dm;
    const struct
    {
        const char* numero;
        const char* troco;
        const char* total;
        const char* cartao; // a card payment before the cash one, or null
        const char* dinheiro;
        // Expected payment grid height: 140 when the cash card shows its change lines, 80
        // otherwise.
        int altura;
        const char* recebe;
        const char* leva;
    } casos[] = {
        {"6001", "50.00", "42.50", nullptr, "42.50", 140, "R$ 50,00", "R$ 7,50"},
        {"6002", "0", "42.50", nullptr, "42.50", 80, nullptr, nullptr},
        // Part paid by card: the cash handed over only covers the cash payment.
        {"6003", "50.00", "100.00", "60.00", "40.00", 140, "R$ 50,00", "R$ 10,00"},
    };
    // Order codes kept in case order, so cds[i] is the order for casos[i].
    std::vector<int> cds;
    for (const auto& c : casos) {
        PedidoTeste p;
        p.shortReference = QString::fromLatin1(c.numero);
        p.changefor = reais(c.troco);
        p.totalprice = reais(c.total);
        const int cd = inserePedido(dm, p);
        if (c.cartao)
            inserePagamento(dm, cd, QStringLiteral("CREDIT"), QStringLiteral("MASTERCARD"),
                            QStringLiteral("false"), reais(c.cartao));
        inserePagamento(dm, cd, QStringLiteral("CASH"), QStringLiteral("CASH"),
                        QStringLiteral("false"), reais(c.dinheiro));
        cds.push_back(cd);
    }
    j.RecarregaListaPedidos();

    for (size_t i = 0; i < std::size(casos); ++i) {
        const auto& c = casos[i];
        SCOPED_TRACE(c.numero);
        // Selects the order on the board; the ASSERT makes sure the grid below belongs to it and
        // not to the one shown before.
        clicarCartao(j, linhaDoPedido(j, cds[i]));
        ASSERT_EQ(j.PedidoSelecionado().CdPedido, cds[i]);
        ui::TGradeCartoes* grade = pagina(j)._panProdutosPagamentos->DBCtrlGrid3;
        EXPECT_EQ(grade->height(), c.altura);
        // The cash payment is always inserted after the optional card payment, so it is the last
        // card.
        const int ultimo = grade->Quantidade() - 1;
        ui::TCartaoPagamento* dinheiro = pagamento(j, ultimo);
        EXPECT_EQ(dinheiro->_lblInfPagamento->text(), u"Cobrar do cliente - DINHEIRO via loja.");
        // With no change asked, the value labels are hidden but still hold zero amounts rather
        // than being left blank.
        if (!c.recebe) {
            EXPECT_TRUE(dinheiro->_lblTrocoPara->isHidden());
            EXPECT_EQ(dinheiro->_lblTrocoPara->text(), u"R$ 0,00");
            EXPECT_EQ(dinheiro->_lblSeuTrocoSera->text(), u"R$ 0,00");
            continue;
        }
        // All four labels, captions and values, must show once change is asked for.
        for (QLabel* r : {dinheiro->_lblTrocoParaC, dinheiro->_lblTrocoPara,
                          dinheiro->_lblSeuTrocoSeraC, dinheiro->_lblSeuTrocoSera})
            EXPECT_TRUE(r->isVisible()) << r->objectName().toStdString();
        EXPECT_EQ(dinheiro->_lblTrocoParaC->text(), u"Valor a receber em dinheiro:");
        EXPECT_EQ(dinheiro->_lblTrocoPara->text(), QString::fromUtf8(c.recebe));
        EXPECT_EQ(dinheiro->_lblSeuTrocoSeraC->text(), u"Valor para levar de troco:");
        EXPECT_EQ(dinheiro->_lblSeuTrocoSera->text(), QString::fromUtf8(c.leva));
        // The change lines sit inside the card, not cut off by the grid.
        EXPECT_LE(dinheiro->_lblSeuTrocoSera->geometry().bottom(), dinheiro->height());
        // The change amount is also in the accessible description, so it reaches screen readers.
        EXPECT_TRUE(dinheiro->accessibleDescription().contains(QString::fromUtf8(c.leva)));
        // Only the cash card carries change; the card payment in front of it keeps its change line
        // hidden.
        if (c.cartao) {
            EXPECT_TRUE(pagamento(j, 0)->_lblTrocoPara->isHidden());
        }
    }
}

// One order checks item cards and summary totals, and a second order with eight items and no
// payments checks scrolling and the hidden payment grid.
TEST(Resumo, ItensETotais)
{
    JanelaDeTeste t;
    T_frmMain& j = *t.janela;
    TDM& dm = t.ambiente.dm;
    // Puts product 205 in the catalogue, so the item inserted with code 205 shows the catalogue
    // description instead of the one stored on the item.
    fb::Instrucao(dm.FDConnection1(),
                  "insert into tb_produto (cdproduto, descricao) values (205, 'REFRIGERANTE 2L')")
        .executar();

    // Totals add up: subtotal 1267,50 (1234,50 + 2 × 4,00 + 2 × 12,50) plus 7,99 delivery plus
    // 1,00 extra fee, minus 5,00 discount, gives 1271,49.
    PedidoTeste p;
    p.shortReference = QStringLiteral("6101");
    p.subtotal = reais("1267.50");
    p.deliveryfee = reais("7.99");
    p.taxaadicional = reais("1.00");
    p.valordesconto = reais("5.00");
    p.responsaveldesconto = QStringLiteral("Loja");
    p.totalprice = reais("1271.49");
    const int cd = inserePedido(dm, p);
    insereItem(dm, cd, QStringLiteral("PIZZA GRANDE"), QStringLiteral("N"), 1, reais("1234.50"),
               101, QStringLiteral("SEM CEBOLA"));
    // Flag "S" makes this an optional item, which the checks below expect with an indented "º"
    // prefix, blue text, no observation even though one is stored, and "Opcional:" in its
    // accessible name.
    insereItem(dm, cd, QStringLiteral("BORDA DE CATUPIRY"), QStringLiteral("S"), 2, reais("4.00"),
               901, QStringLiteral("ignorada"));
    insereItem(dm, cd, QStringLiteral("REFRI"), QStringLiteral("N"), 2, reais("12.50"), 205);
    // The prepaid PAGAMENTO IFOOD row of 3,00 is what the summary counts as iFood's share of the
    // discount.
    inserePagamento(dm, cd, QStringLiteral("CREDIT"), QStringLiteral("PAGAMENTO IFOOD"),
                    QStringLiteral("true"), reais("3.00"));
    inserePagamento(dm, cd, QStringLiteral("CREDIT"), QStringLiteral("VISA"),
                    QStringLiteral("true"), reais("1271.49"));

    PedidoTeste grande;
    grande.shortReference = QStringLiteral("6102");
    const int cdGrande = inserePedido(dm, grande);
    for (int i = 1; i <= 8; ++i)
        insereItem(dm, cdGrande, QStringLiteral("ITEM %1").arg(i), QStringLiteral("N"), 1,
                   reais("1.00"), i);
    j.RecarregaListaPedidos();

    clicarCartao(j, linhaDoPedido(j, cd));
    ASSERT_EQ(pagina(j)._panProdutosPagamentos->DBCtrlGrid2->Quantidade(), 3);
    // Expected text colours: navy for main items, azul for optional ones.
    const QColor navy(0x00, 0x00, 0x80);
    const QColor azul(0x19, 0x84, 0xEE);
    ui::TCartaoItem* pizza = item(j, 0);
    EXPECT_EQ(pizza->_lblDescricao->text(), u"PIZZA GRANDE");
    EXPECT_EQ(corDoTexto(pizza->_lblDescricao), navy);
    // Code 101 is shown zero-padded to four digits and quantity 1 to two digits.
    EXPECT_EQ(pizza->_lblCodIfood->text(), u"0101");
    EXPECT_EQ(pizza->_lblObservacao->text(), u"Obs: SEM CEBOLA");
    EXPECT_EQ(pizza->_lblQuantidadeItem->text(), u"01");
    EXPECT_EQ(pizza->_lblX->text(), u"X");
    EXPECT_EQ(pizza->_lblValorTotalItemUnitario->text(), u"R$ 1.234,50");
    EXPECT_EQ(pizza->_lblValorTotalItem->text(), u"R$ 1.234,50");
    // The accessible name spells out description, quantity, unit price, total, code and
    // observation in one string.
    EXPECT_EQ(pizza->accessibleName(), u"PIZZA GRANDE, 01 X R$ 1.234,50, total R$ 1.234,50, "
                                       u"código 0101. Obs: SEM CEBOLA");

    ui::TCartaoItem* borda = item(j, 1);
    EXPECT_EQ(borda->_lblDescricao->text(), u"   º BORDA DE CATUPIRY");
    EXPECT_EQ(corDoTexto(borda->_lblDescricao), azul);
    EXPECT_TRUE(borda->_lblObservacao->text().isEmpty());
    EXPECT_EQ(borda->_lblQuantidadeItem->text(), u"02");
    // Line total is quantity times unit price: 2 × 4,00 = 8,00.
    EXPECT_EQ(borda->_lblValorTotalItem->text(), u"R$ 8,00");
    EXPECT_TRUE(borda->accessibleName().startsWith(u"Opcional: BORDA DE CATUPIRY"));

    ui::TCartaoItem* refri = item(j, 2);
    EXPECT_EQ(refri->_lblDescricao->text(), u"REFRIGERANTE 2L"); // the catalogue's name
    EXPECT_TRUE(refri->_lblObservacao->text().isEmpty());

    ui::TPainelResumo& resumo = *pagina(j)._panResumoPedido;
    EXPECT_EQ(resumo._lblSubTotal->text(), u"R$ 1.267,50");
    EXPECT_EQ(resumo._lblTaxaEntrega->text(), u"R$ 7,99");
    EXPECT_EQ(resumo._lblTaxaAdicional->text(), u"R$ 1,00");
    EXPECT_EQ(resumo._lblDesconto->text(), u"R$ 5,00");
    EXPECT_EQ(resumo._lblRespDesconto->text(), u"Loja");
    EXPECT_EQ(resumo._lblValorPedido->text(), u"R$ 1.271,49");
    // Who pays the discount: iFood's share is its payment row, the rest is the store's.
    EXPECT_TRUE(resumo._lblDescontoIFood->isVisible());
    EXPECT_EQ(resumo._lblDescontoIFood->text(), u"R$ 3,00");
    // The store's share is the discount minus iFood's: 5,00 − 3,00 = 2,00.
    EXPECT_EQ(resumo._lblDescontoLoja->text(), u"R$ 2,00");
    EXPECT_TRUE(resumo.accessibleDescription().contains(u"Total: R$ 1.271,49"));

    // Eight items: five cards in view, the rest by scrolling.
    clicarCartao(j, linhaDoPedido(j, cdGrande));
    ui::TGradeCartoes* itens = pagina(j)._panProdutosPagamentos->DBCtrlGrid2;
    EXPECT_EQ(itens->Quantidade(), 8);
    // The grid's height stops at five card heights; the other three cards are reached with the
    // scroll bar, so its maximum is above zero.
    EXPECT_EQ(itens->height(), 5 * ui::TCartaoItem::kAltura);
    EXPECT_GT(itens->verticalScrollBar()->maximum(), 0);
    // The second order has no payments, so there is no iFood share and the label hides.
    EXPECT_FALSE(resumo._lblDescontoIFood->isVisible());
    // An order without payments has no payment grid.
    EXPECT_FALSE(pagina(j)._panProdutosPagamentos->DBCtrlGrid3->isVisible());
}

// Pictures of a busy board and of its picked order for people to look at:
// <build>/screenshots/20-quadro.png and 21-resumo-pedido.png.
TEST(Capturas, QuadroMovimentado)
{
    // A fixed window size keeps both saved pictures the same size on every run.
    JanelaDeTeste t;
    T_frmMain& j = *t.janela;
    j.resize(1924, 964);
    TDM& dm = t.ambiente.dm;
    const QDate hoje = QDate::currentDate();
    const struct
    {
        const char* status;
        int tipo;
        const char* nome;
        bool agendado;
    } pedidos[] = {
        {"PDF", 1, "CARLOS MENDES", false},   {"PCC", 1, "BEATRIZ COSTA", false},
        {"PDR", 2, "LUCAS ALMEIDA", false},   {"PDE", 1, "FERNANDA ROCHA", false},
        {"PIN", 1, "JULIANA MARTINS", false}, {"PEA", 3, "RAFAEL SOUZA", false},
        {"PEA", 1, "PATRICIA LIMA", true},    {"PNA", 2, "RENATA PRADO", true},
        {"PNA", 1, "JOAO D AVILA", false},
    };
    int n = 0;
    int selecionado = 0;
    for (const auto& d : pedidos) {
        PedidoTeste p;
        p.status = QString::fromLatin1(d.status);
        p.tipoentrega = d.tipo;
        p.nome = QString::fromLatin1(d.nome);
        p.shortReference = QString::number(4810 + n);
        p.seqdelivery = 30 + n;
        // Order n is placed at 11:05 + 4n minutes and accepted two minutes later (n = 2: 11:13
        // placed, 11:15 accepted); the last order, n = 8, lands at 11:37.
        p.datapedido = dataHora(hoje, QTime(11, 5 + 4 * n));
        // Orders with status PNA or PIN are left without an acceptance time.
        if (p.status != u"PNA" && p.status != u"PIN")
            p.dataaceite = dataHora(hoje, QTime(11, 7 + 4 * n));
        p.agendado = d.agendado;
        if (d.agendado) {
            // Scheduled orders alternate days by index: odd n is today, even n is tomorrow, with a
            // 19:30 to 20:00 local window stored in UTC.
            const QDate dia = n % 2 ? hoje : hoje.addDays(1);
            p.inicioUtc = semFuso(QDateTime(dia, QTime(19, 30), Qt::LocalTime).toUTC());
            p.fimUtc = semFuso(QDateTime(dia, QTime(20, 0), Qt::LocalTime).toUTC());
        }
        ++n;
        // n was already incremented, so this is the last order; it alone gets totals (91,90 + 7,99
        // − 10,00 = 89,89) and change for 100,00.
        if (n == int(std::size(pedidos))) {
            p.subtotal = reais("91.90");
            p.deliveryfee = reais("7.99");
            p.valordesconto = reais("10.00");
            p.responsaveldesconto = QStringLiteral("iFood");
            p.totalprice = reais("89.89");
            p.changefor = reais("100.00");
        }
        // After the loop this holds the last order's code, and items and payments below are added
        // to it.
        selecionado = inserePedido(dm, p);
    }
    insereItem(dm, selecionado, QStringLiteral("PIZZA GRANDE MEIA CALABRESA MEIA MUCARELA"),
               QStringLiteral("N"), 1, reais("54.90"), 101,
               QStringLiteral("Sem cebola, por favor"));
    insereItem(dm, selecionado, QStringLiteral("Borda de catupiry"), QStringLiteral("S"), 1,
               reais("8.00"), 901);
    insereItem(dm, selecionado, QStringLiteral("Molho extra de alho"), QStringLiteral("S"), 2,
               reais("2.00"), 902);
    insereItem(dm, selecionado, QStringLiteral("GUARANA ANTARCTICA 2L"), QStringLiteral("N"), 2,
               reais("12.50"), 205);
    inserePagamento(dm, selecionado, QStringLiteral("CREDIT"), QStringLiteral("PAGAMENTO IFOOD"),
                    QStringLiteral("true"), reais("10.00"));
    inserePagamento(dm, selecionado, QStringLiteral("CASH"), QStringLiteral("CASH"),
                    QStringLiteral("false"), reais("89.89"));
    j.RecarregaListaPedidos();
    // The screenshot depends on the reload having left the last order selected.
    ASSERT_EQ(j.PedidoSelecionado().CdPedido, selecionado);

    salvarCaptura(&j, QStringLiteral("20-quadro"));

    // The picked order's data beside its summary.
    const ui::TPaginaPedidos& p = pagina(j);
    const QPoint dados = p.Panel8->mapTo(&j, QPoint(0, 0));
    QWidget* resumo = p._panResumoPedido;
    // The data area runs from Panel8's top-left corner to one pixel left of the summary panel, and
    // is 600 pixels tall.
    const QRect areaDados(dados, QPoint(resumo->mapTo(&j, QPoint(0, 0)).x() - 1, dados.y() + 600));
    QPixmap figura(areaDados.width() + resumo->width(), areaDados.height());
    QPainter pintor(&figura);
    pintor.drawPixmap(0, 0, j.grab(areaDados));
    // The summary's top 600 pixels go to the right of the data area, so both sit side by side in
    // one picture.
    pintor.drawPixmap(areaDados.width(), 0, resumo->grab(QRect(0, 0, resumo->width(), 600)));
    // The painter is ended before the pixmap is saved, so all drawing is finished.
    pintor.end();
    salvarCaptura(figura, QStringLiteral("21-resumo-pedido"));
}
