/*
 * Checks the order-details panel against one order imported from a JSON document and one plain
 * inserted order. importa goes through the same reading and writing steps as the import. kDetalhes
 * pairs each detail label, as a member pointer into TPaginaPedidos, with its exact expected text.
 * One loop then checks text, visibility and layout for all labels, and a second confirms they are
 * all hidden for the plain order.
 */
#include "apoio_quadro.h"

#include "ui/paginapedidos.h"
#include "ui/quadropedidos.h"
#include "worker/gravadorpedido.h"
#include "worker/leitorpedido.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

using namespace talvoro;
using namespace talvoro::teste;

namespace {

// The order taken in as the import does it, from the document to its rows.
int importa(TDM& dm, const char* arquivo)
{
    // The test file is parsed, read into an order and written through GravadorPedido for
    // merchant-1, logging through the data module. The test fails unless the result is Gravado,
    // and the new order's code is returned.
    const ifood::Json doc =
        ifood::Json::parse(lerDados(QStringLiteral("pedidos/") + QString::fromLatin1(arquivo)));
    GravadorPedido gravador(
        dm.Instrucoes(), [&dm](const QString& l) { dm.GravaLog(l); }, QStringLiteral("merchant-1"));
    const PedidoGravado g = gravador.Grava(lerPedido(textoDoPedido(doc), {}),
                                           dm.PastaArqLog() + QStringLiteral("p.txt"));
    EXPECT_EQ(g.resultado, ResultadoGravacao::Gravado);
    return g.cdPedido;
}

struct Detalhe
{
    const char* nome;
    // A pointer to member, so the same table applies to the page the test obtains.
    QLabel* ui::TPaginaPedidos::*rotulo;
    const char16_t* texto;
};

const Detalhe kDetalhes[] = {
    {"teste", &ui::TPaginaPedidos::_lblPedidoTeste, u"PEDIDO DE TESTE"},
    {"retirada", &ui::TPaginaPedidos::_lblCodigoRetirada, u"Código de retirada: 5038"},
    {"entregador", &ui::TPaginaPedidos::_lblEntreguePor, u"Entrega: entregador do iFood"},
    {"observacoes", &ui::TPaginaPedidos::_lblObservacoesEntrega,
     u"Observações da entrega: Portao azul ao lado da farmacia; tocar o interfone do 12 e, se "
     u"ninguem atender, ligar para o numero do pedido. O cachorro e manso mas late muito, nao "
     u"se assuste. Deixar com o porteiro se for depois das 21h."},
    {"info extra", &ui::TPaginaPedidos::_lblInfoExtra,
     u"Informações adicionais: Pedido feito pelo app; cliente pediu talheres descartaveis"},
    {"taxas", &ui::TPaginaPedidos::_lblTaxasDescricao,
     u"Taxas: Taxa de pedido minimo; Taxa de servico"},
};

} // namespace

TEST(PainelDadosPedido, MostraCodigoDeRetiradaObservacoesTaxasEMarcaDeTeste)
{
    JanelaDeTeste t;
    T_frmMain& j = *t.janela;
    ui::TPaginaPedidos& p = pagina(j);
    TDM& dm = t.ambiente.dm;

    const int cdDetalhes = importa(dm, "entrega_detalhes.json");
    PedidoTeste simples;
    simples.shortReference = QStringLiteral("5100");
    const int cdSimples = inserePedido(dm, simples);
    j.RecarregaListaPedidos();

    // The card itself says who delivers and the code the courier gives at the counter.
    const ui::TModeloPedidos* modelo = p.DBCtrlGrid1->Modelo();
    // The imported order's card combines courier and pickup code on one line; the plain order's
    // line is empty.
    EXPECT_EQ(modelo->Cartao(linhaDoPedido(j, cdDetalhes))._lblEntrega,
              u"Entregador iFood · Código de retirada 5038");
    EXPECT_TRUE(modelo->Cartao(linhaDoPedido(j, cdSimples))._lblEntrega.isEmpty());

    clicarCartao(j, linhaDoPedido(j, cdDetalhes));
    ASSERT_EQ(j.PedidoSelecionado().CdPedido, cdDetalhes);
    // Runs the events the selection posted, so texts and sizes are settled before they are read.
    QCoreApplication::sendPostedEvents();
    for (const Detalhe& d : kDetalhes) {
        SCOPED_TRACE(d.nome);
        QLabel* r = p.*d.rotulo;
        EXPECT_EQ(r->text(), QString::fromUtf16(d.texto));
        EXPECT_TRUE(r->isVisibleTo(&p));
        // The panel grows to hold them: none is squeezed below the height of its text.
        EXPECT_GE(r->height(), r->heightForWidth(r->width()));
        // The label's bottom also lies inside the panel's content area, so it is not cut off.
        EXPECT_LE(r->geometry().bottom(), p._panDadosPedido->contentsRect().bottom());
    }

    // An order without them shows nothing of the previous one.
    clicarCartao(j, linhaDoPedido(j, cdSimples));
    ASSERT_EQ(j.PedidoSelecionado().CdPedido, cdSimples);
    for (const Detalhe& d : kDetalhes) {
        SCOPED_TRACE(d.nome);
        EXPECT_FALSE((p.*d.rotulo)->isVisibleTo(&p));
    }
    // Besides being hidden, the pickup label is emptied.
    EXPECT_TRUE(p._lblCodigoRetirada->text().isEmpty());

    // Selecting the detailed order again shows its labels and text once more.
    clicarCartao(j, linhaDoPedido(j, cdDetalhes));
    EXPECT_TRUE(p._lblPedidoTeste->isVisibleTo(&p));
    EXPECT_EQ(p._lblCodigoRetirada->text(), u"Código de retirada: 5038");
}
