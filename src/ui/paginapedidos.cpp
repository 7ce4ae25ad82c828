/*
 * Builds the order page and keeps it in step with the data module's order list. The constructor
 * lays out four areas: the action strip on top, the search bar and board on the left, the order
 * data and items in the middle, and the summary on the right. A search or reload goes to
 * TDM::ListaPedidos. When the list is reopened, ListaPedidosAberta refills the board model, puts
 * the selection back on the same order and loads that order with CarregaDadosPedido, which fills
 * FPedido, the data labels, the buttons shown and the summary. FReposicionando keeps the board's
 * current-row signal from loading an order while the list is being swapped.
 */
#include "paginapedidos.h"

#include "base/money.h"
#include "data/dm.h"
#include "ui/avisos.h"
#include "ui/barrapesquisa.h"
#include "ui/botaoestilizado.h"
#include "ui/construcao.h"
#include "ui/fontes.h"
#include "ui/quadropedidos.h"
#include "ui/resumopedido.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

namespace talvoro::ui {

TPaginaPedidos::TPaginaPedidos(TDM& dm, const FigurasPedido& figuras, QWidget* pai)
    : QWidget(pai)
    , FDM(dm)
    , FFiguras(figuras)
{
    setObjectName(QStringLiteral("_paginaPedidos"));
    // Creates Panel4 and its buttons; this must come before the layouts below, which add Panel4 at
    // the top.
    MontaAcoes();

    RelativePanel2 = criaPainel(this, QStringLiteral("RelativePanel2"), Qt::white);
    // The board fixes its own width at 391 and is aligned right, so the column's extra 2 px fall
    // to its left.
    RelativePanel2->setFixedWidth(393);
    Panel12 = new TBarraPesquisa(RelativePanel2);
    DBCtrlGrid1 = new TGradePedidos(FFiguras, RelativePanel2);
    auto* esquerda = new QVBoxLayout(RelativePanel2);
    esquerda->setContentsMargins(0, 0, 0, 0);
    esquerda->setSpacing(9);
    esquerda->addWidget(Panel12);
    // Stretch 1 gives the board all the height left below the search bar.
    esquerda->addWidget(DBCtrlGrid1, 1, Qt::AlignRight);

    // Creates Panel8 and _panDadosPedido, which the middle column adds next.
    MontaDadosPedido();
    _panProdutosPagamentos = new TProdutosPagamentos(this);
    _panResumoPedido = new TPainelResumo(this);

    auto* meio = new QVBoxLayout;
    meio->setContentsMargins(0, 0, 0, 0);
    meio->setSpacing(0);
    meio->addWidget(Panel8);
    meio->addWidget(_panDadosPedido);
    meio->addWidget(_panProdutosPagamentos, 1);

    auto* corpo = new QHBoxLayout;
    corpo->setContentsMargins(0, 0, 0, 0);
    corpo->setSpacing(0);
    corpo->addWidget(RelativePanel2);
    corpo->addSpacing(2);
    corpo->addLayout(meio, 1);

    auto* principal = new QVBoxLayout;
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);
    principal->addWidget(Panel4);
    principal->addLayout(corpo, 1);

    // The summary sits beside the whole of principal, so it runs the full page height, next to the
    // action strip as well as the body.
    auto* pagina = new QHBoxLayout(this);
    pagina->setContentsMargins(0, 0, 0, 0);
    pagina->setSpacing(0);
    pagina->addLayout(principal, 1);
    pagina->addWidget(_panResumoPedido);

    // Both handlers run inside protegido, since listing and loading an order call into the data
    // module and CarregaDadosPedido can raise.
    connect(Panel12, &TBarraPesquisa::Pesquisa, this,
            [this] { protegido([this] { _btnPesquisarClick(); }); });
    // Each current-row change loads that order, except while ListaPedidosAberta swaps the list:
    // its model reset and setCurrentIndex also fire this signal, and it loads once itself
    // afterwards.
    connect(DBCtrlGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!FReposicionando)
            protegido([this] { CarregaDadosPedido(); });
    });

    // The page starts empty, with every action button hidden, until the first listing arrives.
    MostraSemRegistros();
}

void TPaginaPedidos::MontaAcoes()
{
    Panel4 = criaPainel(this, QStringLiteral("Panel4"), QColor(0xAA, 0xF1, 0x87));
    Panel4->setFixedHeight(60);
    auto* linha = new QHBoxLayout(Panel4);
    linha->setContentsMargins(2, 2, 2, 2);
    linha->setSpacing(0);
    auto botao = [&](const QString& nome, const QString& legenda, const QColor& cor) {
        auto* b = new QPushButton(legenda, Panel4);
        b->setObjectName(nome);
        // Each button is 114 by 56 px, and the stretch added after them keeps the row packed to
        // the left.
        b->setFixedSize(114, 56);
        estilizaBotao(b, EstiloBotao::acao(cor, tahoma(13)));
        linha->addWidget(b);
        return b;
    };
    _bntAceitarPedido = botao(QStringLiteral("_bntAceitarPedido"), QStringLiteral("Aceitar"),
                              QColor(0xFF, 0x80, 0x00));
    _bntRecusarPedido = botao(QStringLiteral("_bntRecusarPedido"), QStringLiteral("Recusar"),
                              QColor(0xCA, 0x23, 0x2B));
    _btnReenviar =
        botao(QStringLiteral("_btnReenviar"), QStringLiteral("Imprimir"), QColor(0x00, 0x80, 0xFF));
    _bntSairEntrega = botao(QStringLiteral("_bntSairEntrega"), QStringLiteral("Sair p/ Entrega"),
                            QColor(0x19, 0x84, 0xEE));
    _btnDetalhar =
        botao(QStringLiteral("_btnDetalhar"), QStringLiteral("Detalhar"), QColor(0x00, 0x80, 0x00));
    // Shown only for an order with an open negotiation.
    _bntNegociacao =
        botao(QStringLiteral("_bntNegociacao"), QStringLiteral("Negociação"), cor::negociacao);
    // CarregaDadosPedido shows it again when the card carries negotiation text.
    _bntNegociacao->hide();
    linha->addStretch(1);
}

void TPaginaPedidos::MontaDadosPedido()
{
    Panel8 = criaPainel(this, QStringLiteral("Panel8"), kAzulCabecalho);
    Panel8->setFixedHeight(24);
    auto* titulo =
        criaRotulo(Panel8, {}, QStringLiteral("DADOS DO PEDIDO"), tahoma(11, true), Qt::white);
    auto* cabecalho = new QHBoxLayout(Panel8);
    cabecalho->setContentsMargins(8, 0, 8, 0);
    cabecalho->addWidget(titulo);

    _panDadosPedido = criaPainel(this, QStringLiteral("_panDadosPedido"), Qt::white);
    // Grows with the lines of an order that carries a pickup code, notes or fees
    // (MostraDetalhesEntrega).
    _panDadosPedido->setMinimumHeight(90);
    _panDadosPedido->setAccessibleName(QStringLiteral("Dados do pedido"));
    const QFont legenda = tahoma(11, true);
    const QFont valor = tahoma(11);

    _lblNomeCliente =
        criaRotulo(_panDadosPedido, QStringLiteral("_lblNomeCliente"), {}, tahoma(13, true), kNavy);
    _lblNomeCliente->setMinimumWidth(300);

    auto* campos = new QHBoxLayout;
    campos->setSpacing(4);
    // Each field is a caption label, named after its value label plus "C" and set as that label's
    // buddy, followed by a selectable value label and an 18 px gap. Only the value label is
    // returned, because the order's data is written into it.
    auto par = [&](const QString& nome, const QString& textoLegenda, const QColor& corLegenda) {
        QLabel* c = criaRotulo(_panDadosPedido, nome + QStringLiteral("C"), textoLegenda, legenda,
                               corLegenda);
        QLabel* v = criaRotulo(_panDadosPedido, nome, {}, valor, Qt::black);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        c->setBuddy(v);
        campos->addWidget(c);
        campos->addWidget(v);
        campos->addSpacing(18);
        return v;
    };
    _lblCPFCliente = par(QStringLiteral("_lblCPFCliente"), QStringLiteral("CPF/CNPJ:"), kNavy);
    _lblNrPedido = par(QStringLiteral("_lblNrPedido"), QStringLiteral("PEDIDO:"), kNavy);
    _lblSeqDelivery =
        par(QStringLiteral("_lblSeqDelivery"), QStringLiteral("SEQ. DEL:"), kAzulCabecalho);
    _lblCelularCliente =
        par(QStringLiteral("_lblCelularCliente"), QStringLiteral("CELULAR:"), kAzulCabecalho);
    _lblFoneCliente =
        par(QStringLiteral("_lblFoneCliente"), QStringLiteral("TELEFONE:"), kAzulCabecalho);
    campos->addStretch(1);

    _lblEndEntrega =
        criaRotulo(_panDadosPedido, QStringLiteral("_lblEndEntrega"), {}, legenda, kAzulCabecalho);
    _lblEndEntrega->setWordWrap(true);
    _lblEndEntrega->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The height is two lines of the font plus 2 px, so a longer address wraps and is cut instead
    // of growing the panel.
    _lblEndEntrega->setFixedHeight(2 * _lblEndEntrega->fontMetrics().lineSpacing() + 2);
    _lblEndEntrega->setAccessibleDescription(QStringLiteral("Endereço de entrega"));

    auto* coluna = new QVBoxLayout(_panDadosPedido);
    coluna->setContentsMargins(5, 6, 5, 4);
    coluna->setSpacing(6);
    coluna->addWidget(_lblNomeCliente);
    coluna->addLayout(campos);
    coluna->addWidget(_lblEndEntrega);
    // The optional detail labels come below the address and start hidden, so an order without them
    // takes no space.
    MontaDetalhesEntrega(coluna);
    coluna->addStretch(1);
}

void TPaginaPedidos::MontaDetalhesEntrega(QVBoxLayout* coluna)
{
    auto linha = [&](const QString& nome, const QFont& fonte, const QColor& cor) {
        QLabel* r = criaRotulo(_panDadosPedido, nome, {}, fonte, cor);
        r->setWordWrap(true);
        r->setTextInteractionFlags(Qt::TextSelectableByMouse);
        r->hide();
        coluna->addWidget(r);
        return r;
    };
    _lblPedidoTeste =
        linha(QStringLiteral("_lblPedidoTeste"), tahoma(13, true), QColor(0xCA, 0x23, 0x2B));
    // This text is set once here; per order, MostraDetalhesEntrega only changes its visibility.
    _lblPedidoTeste->setText(QStringLiteral("PEDIDO DE TESTE"));
    _lblCodigoRetirada = linha(QStringLiteral("_lblCodigoRetirada"), tahoma(13, true), kNavy);
    _lblEntreguePor = linha(QStringLiteral("_lblEntreguePor"), tahoma(11, true), kNavy);
    _lblObservacoesEntrega = linha(QStringLiteral("_lblObservacoesEntrega"), tahoma(11), Qt::black);
    _lblInfoExtra = linha(QStringLiteral("_lblInfoExtra"), tahoma(11), Qt::black);
    _lblTaxasDescricao = linha(QStringLiteral("_lblTaxasDescricao"), tahoma(11), Qt::black);
}

void TPaginaPedidos::MostraDetalhesEntrega(const DetalhesEntregaPedido& d)
{
    _lblPedidoTeste->setVisible(d.teste);
    // A label shows only when its trimmed value is not empty, as caption plus value; a blank value
    // clears and hides it. Example: codigoRetirada "  1234 " shows "Código de retirada: 1234".
    const auto mostra = [](QLabel* r, const QString& legenda, const QString& valor) {
        const QString v = valor.trimmed();
        r->setText(v.isEmpty() ? QString() : legenda + v);
        r->setVisible(!v.isEmpty());
    };
    mostra(_lblCodigoRetirada, QStringLiteral("Código de retirada: "), d.codigoRetirada);
    // The delivery party is compared trimmed and in upper case, so "ifood" and " Merchant" also
    // match; any other value is passed on as given, and mostra trims it.
    const QString por = d.entreguePor.trimmed().toUpper();
    mostra(_lblEntreguePor, QStringLiteral("Entrega: "),
           por == u"IFOOD"      ? QStringLiteral("entregador do iFood")
           : por == u"MERCHANT" ? QStringLiteral("entregador da loja")
                                : d.entreguePor);
    mostra(_lblObservacoesEntrega, QStringLiteral("Observações da entrega: "),
           d.observacoesEntrega);
    mostra(_lblInfoExtra, QStringLiteral("Informações adicionais: "), d.infoExtra);
    mostra(_lblTaxasDescricao, QStringLiteral("Taxas: "), d.taxasDescricao);
    // The column around the panel lays it out at its size hint, which does not follow the
    // wrapped lines: the height they need at the panel's width is asked for here.
    _panDadosPedido->setMinimumHeight(
        std::max(90, _panDadosPedido->heightForWidth(_panDadosPedido->width())));
}

// ---- Listing ------------------------------------------------------------------------------

void TPaginaPedidos::Lista(const FiltroPedidos& f)
{
    // The filter's single date is passed as both the first and the last date, so one day is
    // listed.
    FDM.ListaPedidos(f.data, f.data, f.status, f.nrPedido, f.seqDelivery, f.nomeTel);
}

void TPaginaPedidos::_btnPesquisarClick()
{
    Lista(Panel12->Filtro());
    // A search started by hand restarts the pending counter; RecarregaListaPedidos keeps it
    // instead.
    _panResumoPedido->_lblStatusNovos->setText(QStringLiteral("00"));
}

void TPaginaPedidos::RecarregaListaPedidos()
{
    // The text is saved before listing and written back after it, so anything the listing puts
    // into the pending label in between is undone.
    const QString pendentes = _panResumoPedido->_lblStatusNovos->text();
    Lista(Panel12->Filtro());
    _panResumoPedido->_lblStatusNovos->setText(pendentes);
}

void TPaginaPedidos::ListaPedidosAberta(bool contadoresRecalculados)
{
    // The counters are repainted only when the data module recalculated them.
    if (contadoresRecalculados)
        _panResumoPedido->MostraContadores(FDM.Contadores());

    // The same order stays selected while it is listed; otherwise the first card.
    const int anterior = FPedido.CdPedido;
    TModeloPedidos* modelo = DBCtrlGrid1->Modelo();
    // Set before the model reset so that neither the reset nor setCurrentIndex loads an order
    // through the currentChanged connection.
    FReposicionando = true;
    modelo->DefineLista(FDM.ListaPedido(), QDate::currentDate());
    // An empty list still has one row, the blank card, so one card's height is asked for;
    // otherwise the height of six cards is asked for.
    DBCtrlGrid1->SetRowCount(modelo->SemRegistros() ? 1 : 6);
    // CdPedido 0 means no order was selected, and LinhaDoPedido gives -1 when the order has left
    // the list; both fall back to row 0. Example: order 512, now at row 3, stays selected at row
    // 3.
    int linha = anterior != 0 ? modelo->LinhaDoPedido(anterior) : -1;
    if (linha < 0)
        linha = 0;
    DBCtrlGrid1->setCurrentIndex(modelo->index(linha));
    DBCtrlGrid1->scrollTo(modelo->index(linha));
    FReposicionando = false;

    // Whoever listed (the worker among them) is not stopped by a summary that cannot be read:
    // the board is shown, the failure logged.
    try {
        // This is the single load for the new list, and it runs even when the current row did not
        // change.
        CarregaDadosPedido();
    } catch (...) {
        FDM.GravaLog(QStringLiteral("Falha ao carregar o pedido selecionado... ") +
                     mensagemDoErro(std::current_exception()));
    }
}

// ---- The selected order -------------------------------------------------------------------

void TPaginaPedidos::CarregaDadosPedido()
{
    const TModeloPedidos* modelo = DBCtrlGrid1->Modelo();
    const QModelIndex atual = DBCtrlGrid1->currentIndex();
    // An empty board still has its blank card as the current row, so SemRegistros is checked as
    // well as the index. The signal is emitted here too, because MostraSemRegistros resets
    // FPedido.
    if (modelo->SemRegistros() || !atual.isValid()) {
        MostraSemRegistros();
        Q_EMIT PedidoCarregado();
        return;
    }
    const PedidoListado& pedido = modelo->Pedido(atual.row());
    const TCartaoPedido& cartao = modelo->Cartao(atual.row());
    // FPedido is replaced first; the lines below, and the order actions after them, read from it.
    FPedido = PedidoDaLinha(pedido);

    _lblNomeCliente->setText(pedido.nome);
    _lblCPFCliente->setText(MascaraCPF(pedido.cpf));
    _lblNrPedido->setText(FPedido.GetShortReference);
    // An order without a delivery sequence shows an empty label.
    _lblSeqDelivery->setText(pedido.seqDelivery
                                 ? formatFloat(QStringLiteral("000"), int64_t(*pedido.seqDelivery))
                                 : QString());
    // The two values are always joined by a space, even when one of them is empty.
    _lblCelularCliente->setText(pedido.foneIfood + QStringLiteral(" ") + pedido.phoneLocalizer);
    _lblFoneCliente->setText(pedido.foneCelular);
    // The trimmed parts that are not empty are joined in this order by single spaces, with the CEP
    // last. Example: "Rua A, 10", "", "", "Centro", "Lins", "16400" gives "Rua A, 10 Centro Lins
    // CEP: 16400".
    QStringList endereco;
    for (const QString& parte : {pedido.logradouro, pedido.complemento, pedido.pontoReferencia,
                                 pedido.bairro, pedido.cidade}) {
        if (!parte.trimmed().isEmpty())
            endereco << parte.trimmed();
    }
    if (!pedido.cep.trimmed().isEmpty())
        endereco << QStringLiteral("CEP: ") + pedido.cep.trimmed();
    _lblEndEntrega->setText(endereco.join(u' '));

    // The buttons shown, and the delivery button's text, follow the flags of this row's card.
    _bntAceitarPedido->setVisible(cartao.botoes.aceitar);
    _bntRecusarPedido->setVisible(cartao.botoes.recusar);
    _bntSairEntrega->setVisible(cartao.botoes.sairEntrega);
    _bntSairEntrega->setText(cartao._bntSairEntrega);
    _btnReenviar->setVisible(cartao.botoes.imprimir);
    _btnDetalhar->setVisible(cartao.botoes.detalhar);
    _bntNegociacao->setVisible(!cartao._lblNegociacao.isEmpty());

    // The summary of the previous order goes first, so a failed read never shows it under
    // this one.
    _panProdutosPagamentos->Limpa();
    _panResumoPedido->Limpa();
    // Cleared before the read, so that if DetalhesEntrega raises, no delivery detail of the
    // previous order is left on screen.
    MostraDetalhesEntrega({});
    MostraDetalhesEntrega(FDM.DetalhesEntrega(FPedido.CdPedido));
    // Items and payments are both read before either panel is filled, so a failure on either
    // leaves both panels empty. In that case PedidoCarregado is not emitted, even though FPedido
    // already holds the new order.
    const std::vector<ItemPedidoListado> itens = FDM.ItensDoPedido(FPedido.CdPedido);
    const std::vector<PagamentoListado> pagamentos = FDM.PagamentosDoPedido(FPedido.CdPedido);
    _panProdutosPagamentos->Carrega(itens, pagamentos, pedido);
    _panResumoPedido->Preenche(pedido, pagamentos);
    Q_EMIT PedidoCarregado();
}

// Puts the page in its empty state: FPedido becomes vazio(), every action button is hidden and
// both summary panels are cleared.
void TPaginaPedidos::MostraSemRegistros()
{
    FPedido = {};
    for (QPushButton* b : {_btnDetalhar, _bntAceitarPedido, _bntRecusarPedido, _bntSairEntrega,
                           _btnReenviar, _bntNegociacao})
        b->hide();
    // The phone, address and order number labels show "-", while the name, CPF and sequence labels
    // are left blank.
    for (QLabel* r : {_lblFoneCliente, _lblEndEntrega, _lblCelularCliente, _lblNrPedido})
        r->setText(QStringLiteral("-"));
    for (QLabel* r : {_lblNomeCliente, _lblCPFCliente, _lblSeqDelivery})
        r->clear();
    MostraDetalhesEntrega({});
    _panProdutosPagamentos->Limpa();
    _panResumoPedido->Limpa();
}

// ---- The window's calls -------------------------------------------------------------------

void TPaginaPedidos::DefineDataPesquisa(const QDateTime& agora)
{
    // The search bar holds the date that Filtro reads back.
    Panel12->DefineData(agora);
}

FiltroPedidos TPaginaPedidos::Filtro() const
{
    return Panel12->Filtro();
}

void TPaginaPedidos::AjustaLayout()
{
    // The layouts already keep the address at the data panel's width less 10 px and the
    // right-hand values of the item and payment cards clear of the totals column.
    updateGeometry();
}

} // namespace talvoro::ui
