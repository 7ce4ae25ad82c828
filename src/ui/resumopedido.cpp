/*
 * Builds the detail widgets of a selected order: item cards and payment cards stacked in two
 * scrolling card columns, and the green summary column with totals and status counters.
 * TProdutosPagamentos::Carrega clears and refills both TGradeCartoes, building each card straight
 * from one listed row. InstrucaoDoPagamento turns a payment row into the wording and the change
 * flag that TCartaoPagamento shows. TPainelResumo::Preenche fills the totals and splits the
 * discount by summing the iFood-funded payments. It then rebuilds the screen-reader description
 * from the labels that are still shown.
 */
#include "resumopedido.h"

#include "ui/cartaopedido.h"
#include "ui/construcao.h"
#include "ui/fontes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QStringList>
#include <QVBoxLayout>

namespace talvoro::ui {

namespace {

const QColor kAzulOpcao(0x19, 0x84, 0xEE);
const QColor kVerdeResumo(0xAA, 0xF1, 0x87);

QLabel* rotulo(QWidget* pai, const QString& nome, const QFont& fonte, const QColor& cor,
               const QString& texto = {})
{
    return criaRotulo(pai, nome, texto, fonte, cor);
}

// A bare strip of fixed height that holds one row of labels of a card or a header; its layout is
// attached by the caller.
QFrame* faixa(QWidget* pai, const QString& nome, int altura)
{
    auto* f = new QFrame(pai);
    f->setObjectName(nome);
    f->setFixedHeight(altura);
    return f;
}

// What each iFood payment method is called on the payment card.
QString nomeMetodo(const QString& method)
{
    static const struct
    {
        const char16_t* codigo;
        const char16_t* nome;
    } kMetodos[] = {
        {u"CREDIT", u"CRÉDITO"},
        {u"DEBIT", u"DÉBITO"},
        {u"CASH", u"DINHEIRO"},
        {u"PIX", u"PIX"},
        {u"MEAL_VOUCHER", u"VALE-REFEIÇÃO"},
        {u"FOOD_VOUCHER", u"VALE-ALIMENTAÇÃO"},
        {u"DIGITAL_WALLET", u"CARTEIRA DIGITAL"},
        {u"GIFT_CARD", u"VALE-PRESENTE"},
        {u"OTHER", u"OUTRA FORMA DE PAGAMENTO"},
    };
    // A linear search over the nine codes that compares exactly and case-sensitively, so a
    // lowercase "credit" falls through to the code itself.
    for (const auto& m : kMetodos) {
        if (method == QStringView(m.codigo))
            return QString::fromUtf16(m.nome);
    }
    // An unknown code comes back unchanged, so a new method still shows its raw code on the card;
    // only an empty code gets the fixed "not informed" wording.
    return method.isEmpty() ? QStringLiteral("FORMA DE PAGAMENTO NÃO INFORMADA") : method;
}

} // namespace

// There are three kinds of outcome. Prepaid rows say the money comes through iFood. CREDIT, DEBIT
// and the other methods ask for collection at the store's card machine. Non-prepaid CASH is the
// only branch that returns troco true, and TCartaoPagamento needs that flag before it shows any
// change lines.
InstrucaoPagamento InstrucaoDoPagamento(const PagamentoListado& pagamento)
{
    const QString& method = pagamento.metodo;
    const QString& name = pagamento.nome;
    if (pagamento.prepago) {
        // This is the same name test that TPainelResumo::Preenche uses to add up the iFood share
        // of the discount, so these rows read as incentives rather than as a customer payment.
        if (name == u"PAGAMENTO IFOOD") {
            return {QStringLiteral("Incentivos iFood"),
                    QStringLiteral("O iFood pagará este valor para a sua loja"), false};
        }
        // A method without a card (PIX, a wallet) has no brand: its own name stands in.
        return {QStringLiteral("Pago via iFood - ") + (name.isEmpty() ? nomeMetodo(method) : name),
                QStringLiteral("O iFood já recebeu este valor e vamos repassar a sua loja."),
                false};
    }
    const QString cobrar = QStringLiteral("O entregador deve cobrar este valor no ato da entrega.");
    // For example, CREDIT with the brand name B gives "Cobrar do cliente - CRÉDITO - B (máquina)
    // via loja." and the courier line from cobrar.
    if (method == u"CREDIT" || method == u"DEBIT") {
        return {QStringLiteral("Cobrar do cliente - ") + nomeMetodo(method) +
                    QStringLiteral(" - ") + name + QStringLiteral(" (máquina) via loja."),
                cobrar, false};
    }
    // Cash needs no brand or machine, and troco is set here so the card can show the change to
    // take.
    if (method == u"CASH")
        return {QStringLiteral("Cobrar do cliente - DINHEIRO via loja."), cobrar, true};
    // Any other method is named, with its brand and the card machine when it has a brand.
    const QString marca =
        name.isEmpty() ? QString() : QStringLiteral(" - ") + name + QStringLiteral(" (máquina)");
    // For example, a non-prepaid PIX row with no name gives "Cobrar do cliente - PIX via loja."
    // because marca stays empty.
    return {QStringLiteral("Cobrar do cliente - ") + nomeMetodo(method) + marca +
                QStringLiteral(" via loja."),
            cobrar, false};
}

// ---- Item card ----------------------------------------------------------------------------

TCartaoItem::TCartaoItem(const ItemPedidoListado& item, QWidget* pai)
    : QFrame(pai)
{
    // The object name is what the border rule of the style sheet set at the end of the constructor
    // selects.
    setObjectName(QStringLiteral("cartaoItem"));
    setFixedHeight(kAltura);
    const QFont negrito = tahoma(13, true);
    const QFont normal = tahoma(13);

    // Option rows (principal false) get the "   º " marker and the lighter blue, and never show an
    // observation, so their observation strip stays blank.
    const bool principal = item.principal;
    const QString& nome = item.nome;
    const QString observacao = principal ? item.observacao : QString();

    _panTopItens = faixa(this, QStringLiteral("_panTopItens"), 19);
    _lblDescricao =
        rotulo(_panTopItens, QStringLiteral("_lblDescricao"), negrito,
               principal ? kNavy : kAzulOpcao, principal ? nome : QStringLiteral("   º ") + nome);
    _lblCodIfood = rotulo(_panTopItens, QStringLiteral("_lblCodIfood"), negrito, kNavy,
                          formatFloat(QStringLiteral("0000"), item.codigoExterno));
    _lblCodIfood->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* topo = new QHBoxLayout(_panTopItens);
    topo->setContentsMargins(2, 0, 10, 0);
    topo->addWidget(_lblDescricao, 1);
    topo->addWidget(_lblCodIfood);

    _panTopItensObs = faixa(this, QStringLiteral("_panTopItensObs"), 14);
    _lblObservacao =
        rotulo(_panTopItensObs, QStringLiteral("_lblObservacao"), negrito, kNavy,
               observacao.isEmpty() ? QString() : QStringLiteral("Obs: ") + observacao);
    auto* obs = new QHBoxLayout(_panTopItensObs);
    obs->setContentsMargins(2, 0, 10, 0);
    obs->addWidget(_lblObservacao, 1);

    _panTopValores = faixa(this, QStringLiteral("_panTopValores"), 19);
    _lblQuantidadeItem = rotulo(_panTopValores, QStringLiteral("_lblQuantidadeItem"), normal, kNavy,
                                formatDoisDigitos(item.quantidade));
    // With spacing 0, these fixed widths keep the quantity, the "X" and the unit price in the same
    // columns on every card.
    _lblQuantidadeItem->setFixedWidth(29);
    _lblX = rotulo(_panTopValores, QStringLiteral("_lblX"), normal, kNavy, QStringLiteral("X"));
    _lblX->setFixedWidth(27);
    _lblValorTotalItemUnitario =
        rotulo(_panTopValores, QStringLiteral("_lblValorTotalItemUnitario"), normal, kNavy,
               formatReais(item.preco));
    _lblValorTotalItem = rotulo(_panTopValores, QStringLiteral("_lblValorTotalItem"), negrito,
                                kNavy, formatReais(item.total));
    _lblValorTotalItem->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* valores = new QHBoxLayout(_panTopValores);
    valores->setContentsMargins(1, 0, 10, 0);
    valores->setSpacing(0);
    valores->addWidget(_lblQuantidadeItem);
    valores->addWidget(_lblX);
    valores->addWidget(_lblValorTotalItemUnitario);
    // The stretch pushes the item total to the right edge, in line with the right-aligned code
    // above it.
    valores->addStretch(1);
    valores->addWidget(_lblValorTotalItem);

    auto* coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    coluna->addWidget(_panTopItens);
    coluna->addWidget(_panTopItensObs);
    coluna->addWidget(_panTopValores);
    // The three strips take 19 + 14 + 19 = 52 px, and the stretch soaks up the rest of the 62 px
    // card height that TGradeCartoes fixes.
    coluna->addStretch(1);

    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("#cartaoItem { border-bottom: 1px solid #E4E4E4; }"));

    // The screen-reader name is built from the label texts, so it reads exactly what the card
    // shows, prefixed "Opcional: " for option rows.
    QString acessivel = (principal ? QString() : QStringLiteral("Opcional: ")) + nome +
                        QStringLiteral(", ") + _lblQuantidadeItem->text() + QStringLiteral(" X ") +
                        _lblValorTotalItemUnitario->text() + QStringLiteral(", total ") +
                        _lblValorTotalItem->text() + QStringLiteral(", código ") +
                        _lblCodIfood->text();
    if (!_lblObservacao->text().isEmpty())
        acessivel += QStringLiteral(". ") + _lblObservacao->text();
    setAccessibleName(acessivel);
}

// ---- Payment card -------------------------------------------------------------------------

TCartaoPagamento::TCartaoPagamento(const PagamentoListado& pagamento, Money troco, QWidget* pai)
    : QFrame(pai)
{
    setObjectName(QStringLiteral("cartaoPagamento"));
    const QFont negrito = tahoma(13, true);
    const QFont normal = tahoma(13);
    const Money valor = pagamento.valor;
    // The instruction decides both the two text lines and whether this card is allowed to show
    // change at all.
    const InstrucaoPagamento instrucao = InstrucaoDoPagamento(pagamento);

    // These labels belong to no layout; resizeEvent places each one at fixed coordinates.
    _lblInfPagamento =
        rotulo(this, QStringLiteral("_lblInfPagamento"), negrito, kNavy, instrucao.linha);
    _lblValor = rotulo(this, QStringLiteral("_lblValor"), negrito, kNavy, formatReais(valor));
    _lblValor->setAlignment(Qt::AlignRight | Qt::AlignTop);
    _lblInfPagamentoAux =
        rotulo(this, QStringLiteral("_lblInfPagamentoAux"), normal, kNavy, instrucao.linhaAux);
    _lblTrocoParaC = rotulo(this, QStringLiteral("_lblTrocoParaC"), negrito, kNavy,
                            QStringLiteral("Valor a receber em dinheiro:"));
    _lblSeuTrocoSeraC = rotulo(this, QStringLiteral("_lblSeuTrocoSeraC"), negrito, kNavy,
                               QStringLiteral("Valor para levar de troco:"));
    // The change is worked out against this cash payment, not the whole order: with part of
    // the order paid otherwise, the cash handed over only covers this payment.
    const bool comTroco = instrucao.troco && troco > Money();
    // For example, a cash payment of 32,40 with troco 50,00 shows 50,00 to receive and 17,60 as
    // the change to carry. Without change, both labels hold zero but stay hidden.
    _lblTrocoPara = rotulo(this, QStringLiteral("_lblTrocoPara"), normal, kNavy,
                           formatReais(comTroco ? troco : Money()));
    _lblSeuTrocoSera = rotulo(this, QStringLiteral("_lblSeuTrocoSera"), normal, kNavy,
                              formatReais(comTroco ? troco - valor : Money()));
    // The card only has room for these rows when Carrega chose the taller payment height, which it
    // does whenever the order has troco.
    for (QLabel* r : {_lblTrocoParaC, _lblTrocoPara, _lblSeuTrocoSeraC, _lblSeuTrocoSera})
        r->setVisible(comTroco);

    // The name carries the instruction and the amount. The description adds the auxiliary line,
    // and the change sentences only when they are visible.
    QString acessivel = _lblInfPagamento->text() + QStringLiteral(", ") + _lblValor->text();
    QString descricao = _lblInfPagamentoAux->text();
    if (comTroco) {
        descricao += QStringLiteral(" ") + _lblTrocoParaC->text() + QStringLiteral(" ") +
                     _lblTrocoPara->text() + QStringLiteral(". ") + _lblSeuTrocoSeraC->text() +
                     QStringLiteral(" ") + _lblSeuTrocoSera->text() + QStringLiteral(".");
    }
    setAccessibleName(acessivel);
    setAccessibleDescription(descricao);
}

// The value label is sized from its sizeHint and pinned 2 px from the right edge. The instruction
// label gets the rest minus a 10 px gap, clamped at 0. For example, w 360 with a 60 px value puts
// the value at x 298 and gives the instruction 288 px. Rows sit at y 0, 15, 34 and 51.
void TCartaoPagamento::resizeEvent(QResizeEvent* evento)
{
    QFrame::resizeEvent(evento);
    const int w = width();
    const int alturaLinha = _lblInfPagamento->sizeHint().height();
    const int valor = _lblValor->sizeHint().width();
    _lblValor->setGeometry(w - valor - 2, 0, valor, alturaLinha);
    _lblInfPagamento->setGeometry(2, 0, std::max(0, w - valor - 12), alturaLinha);
    _lblInfPagamentoAux->setGeometry(2, 15, w - 4, alturaLinha);
    _lblTrocoParaC->setGeometry(2, 34, 191, alturaLinha);
    _lblTrocoPara->setGeometry(193, 34, 200, alturaLinha);
    _lblSeuTrocoSeraC->setGeometry(2, 51, 191, alturaLinha);
    _lblSeuTrocoSera->setGeometry(193, 51, 200, alturaLinha);
}

// ---- Card column --------------------------------------------------------------------------

TGradeCartoes::TGradeCartoes(const QString& nome, int alturaCartao, int linhas, QWidget* pai)
    : QScrollArea(pai)
    , FConteudo(new QWidget)
    , FColuna(new QVBoxLayout(FConteudo))
    , FAlturaCartao(alturaCartao)
    , FLinhas(linhas)
{
    setObjectName(nome);
    FColuna->setContentsMargins(0, 0, 0, 0);
    FColuna->setSpacing(0);
    // The stretch is always the last layout item. Limpa, Adiciona, Quantidade and Cartao all rely
    // on it, so the cards sit above it and indices 0..Quantidade()-1 are cards.
    FColuna->addStretch(1);
    FConteudo->setAutoFillBackground(true);
    QPalette pal = FConteudo->palette();
    pal.setColor(QPalette::Window, Qt::white);
    FConteudo->setPalette(pal);
    setWidget(FConteudo);
    // A resizable content widget follows the viewport width, so the cards span the column, and
    // there is never a horizontal bar.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DefineAlturaCartao(alturaCartao);
}

void TGradeCartoes::Limpa()
{
    // Items are taken from the front until only the stretch is left; both the card widget and its
    // layout item are deleted.
    while (FColuna->count() > 1) {
        QLayoutItem* item = FColuna->takeAt(0);
        delete item->widget();
        delete item;
    }
    // The scroll position resets so that a new list starts at its first card.
    verticalScrollBar()->setValue(0);
}

void TGradeCartoes::Adiciona(QFrame* cartao)
{
    // The height comes from the current FAlturaCartao, so DefineAlturaCartao must run before cards
    // of a new height are added.
    cartao->setParent(FConteudo);
    cartao->setFixedHeight(FAlturaCartao);
    FColuna->insertWidget(FColuna->count() - 1, cartao);
}

int TGradeCartoes::Quantidade() const
{
    return FColuna->count() - 1;
}

QFrame* TGradeCartoes::Cartao(int i) const
{
    // i must lie in 0..Quantidade()-1; the trailing stretch has no widget.
    return qobject_cast<QFrame*>(FColuna->itemAt(i)->widget());
}

void TGradeCartoes::DefineAlturaCartao(int altura)
{
    FAlturaCartao = altura;
    for (int i = 0; i < Quantidade(); ++i)
        Cartao(i)->setFixedHeight(altura);
    // The column is FLinhas cards high, for example 5 × 62 = 310 px for items, and one arrow step
    // scrolls exactly one card.
    setFixedHeight(FLinhas * altura);
    verticalScrollBar()->setSingleStep(altura);
}

// ---- Items and payments -------------------------------------------------------------------

TProdutosPagamentos::TProdutosPagamentos(QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("_panProdutosPagamentos"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    DBCtrlGrid2 = new TGradeCartoes(QStringLiteral("DBCtrlGrid2"), TCartaoItem::kAltura, 5, this);
    DBCtrlGrid2->setAccessibleName(QStringLiteral("Itens do pedido"));
    // kAlturaPagamentos / 2 gives two 40 px payment cards, 80 px in all.
    DBCtrlGrid3 = new TGradeCartoes(QStringLiteral("DBCtrlGrid3"), kAlturaPagamentos / 2, 2, this);
    DBCtrlGrid3->setAccessibleName(QStringLiteral("Pagamentos do pedido"));
    auto* coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    coluna->addWidget(DBCtrlGrid2);
    coluna->addWidget(DBCtrlGrid3);
    coluna->addStretch(1);
    // Both columns start empty and hidden until an order is loaded.
    Limpa();
}

void TProdutosPagamentos::Carrega(const std::vector<ItemPedidoListado>& itens,
                                  const std::vector<PagamentoListado>& pagamentos,
                                  const PedidoListado& pedido)
{
    DBCtrlGrid2->Limpa();
    for (const ItemPedidoListado& item : itens)
        DBCtrlGrid2->Adiciona(new TCartaoItem(item, DBCtrlGrid2));
    // An order without rows hides its column instead of leaving a blank white block.
    DBCtrlGrid2->setVisible(!itens.empty());

    const Money troco = pedido.trocoPara;
    // With troco, each card is 140 / 2 = 70 px, enough for the change rows at y 34 and 51;
    // otherwise it is 40 px. The height is set before Limpa and Adiciona because Adiciona applies
    // the current height.
    DBCtrlGrid3->DefineAlturaCartao(
        (troco > Money() ? kAlturaPagamentosComTroco : kAlturaPagamentos) / 2);
    DBCtrlGrid3->Limpa();
    for (const PagamentoListado& pagamento : pagamentos)
        DBCtrlGrid3->Adiciona(new TCartaoPagamento(pagamento, troco, DBCtrlGrid3));
    DBCtrlGrid3->setVisible(!pagamentos.empty());
}

void TProdutosPagamentos::Limpa()
{
    DBCtrlGrid2->Limpa();
    DBCtrlGrid3->Limpa();
    // Back to the 40 px cards, so that the next order without change does not inherit the taller
    // column.
    DBCtrlGrid3->DefineAlturaCartao(kAlturaPagamentos / 2);
    DBCtrlGrid2->hide();
    DBCtrlGrid3->hide();
}

// ---- Totals and counters ------------------------------------------------------------------

TPainelResumo::TPainelResumo(QWidget* pai)
    : QFrame(pai)
{
    setObjectName(QStringLiteral("_panResumoPedido"));
    setAccessibleName(QStringLiteral("Resumo do pedido"));
    setFixedWidth(204);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kVerdeResumo);
    setPalette(pal);

    const QFont negrito = tahoma(13, true);
    const QFont normal = tahoma(13);
    // Builds a 30 px header strip with a centred white caption on the header blue.
    auto cabecalho = [this](const QString& nome, const QString& titulo) {
        auto* painel = faixa(this, nome, 30);
        painel->setAutoFillBackground(true);
        QPalette p = painel->palette();
        p.setColor(QPalette::Window, kAzulCabecalho);
        painel->setPalette(p);
        auto* legenda = rotulo(painel, {}, tahoma(11, true), Qt::white, titulo);
        legenda->setAlignment(Qt::AlignCenter);
        auto* l = new QHBoxLayout(painel);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(legenda);
        return painel;
    };

    Panel3 = cabecalho(QStringLiteral("Panel3"), QStringLiteral("RESUMO DO PEDIDO"));
    auto* totais = new QGridLayout;
    totais->setContentsMargins(6, 10, 2, 10);
    totais->setHorizontalSpacing(0);
    totais->setVerticalSpacing(6);
    totais->setColumnMinimumWidth(0, 136);
    // linha is shared by reference with the total lambda, which moves it down one grid row per
    // call; it is reset before the counter grid.
    int linha = 0;
    // The lambda writes the value label into the member through valor. rotuloLegenda is passed
    // only for the discount-split rows, whose captions Preenche and Limpa show and hide.
    auto total = [&](const QString& legenda, const QString& nome, QLabel** valor,
                     QLabel** rotuloLegenda = nullptr) {
        QLabel* c = rotulo(this, nome + QStringLiteral("C"), negrito, kNavy, legenda);
        *valor = rotulo(this, nome, normal, kNavy);
        // The buddy ties each caption to its value label.
        c->setBuddy(*valor);
        totais->addWidget(c, linha, 0);
        totais->addWidget(*valor, linha, 1);
        if (rotuloLegenda)
            *rotuloLegenda = c;
        ++linha;
    };
    total(QStringLiteral("Valor do Pedido:"), QStringLiteral("_lblSubTotal"), &_lblSubTotal);
    total(QStringLiteral("+ Taxa de Entrega:"), QStringLiteral("_lblTaxaEntrega"),
          &_lblTaxaEntrega);
    total(QStringLiteral("+ Taxa Adicional:"), QStringLiteral("_lblTaxaAdicional"),
          &_lblTaxaAdicional);
    total(QStringLiteral("- Desconto:"), QStringLiteral("_lblDesconto"), &_lblDesconto);
    total(QStringLiteral("Responsável Desc.:"), QStringLiteral("_lblRespDesconto"),
          &_lblRespDesconto);
    total(QStringLiteral("   pago pelo iFood:"), QStringLiteral("_lblDescontoIFood"),
          &_lblDescontoIFood, &_lblDescontoIFoodC);
    total(QStringLiteral("   pago pela loja:"), QStringLiteral("_lblDescontoLoja"),
          &_lblDescontoLoja, &_lblDescontoLojaC);
    total(QStringLiteral("Total:"), QStringLiteral("_lblValorPedido"), &_lblValorPedido);

    Panel2 = cabecalho(QStringLiteral("Panel2"), QStringLiteral("STATUS PEDIDOS"));
    auto* contadores = new QGridLayout;
    contadores->setContentsMargins(6, 10, 2, 10);
    contadores->setHorizontalSpacing(0);
    contadores->setVerticalSpacing(6);
    contadores->setColumnMinimumWidth(0, 136);
    linha = 0;
    auto contador = [&](const QString& legenda, const QString& nome, const QColor& cor) {
        QLabel* c = rotulo(this, nome + QStringLiteral("C"), negrito, cor, legenda);
        // Counters read "00" until MostraContadores sets them.
        QLabel* v = rotulo(this, nome, negrito, cor, QStringLiteral("00"));
        c->setBuddy(v);
        contadores->addWidget(c, linha, 0);
        contadores->addWidget(v, linha, 1);
        ++linha;
        return v;
    };
    _lblStatusProducao = contador(QStringLiteral("Em preparo:"),
                                  QStringLiteral("_lblStatusProducao"), cor::emPreparo);
    _lblStatusNovos =
        contador(QStringLiteral("Pendentes:"), QStringLiteral("_lblStatusNovos"), cor::pendente);
    _lblStatusEntrega = contador(QStringLiteral("Saiu p/ Entrega:"),
                                 QStringLiteral("_lblStatusEntrega"), cor::saiuEntrega);
    _lblStatusFinalizados =
        contador(QStringLiteral("Finalizados:"), QStringLiteral("_lblStatusFinalizados"), kMaroon);
    _lblStatusCancelados = contador(QStringLiteral("Cancelados:"),
                                    QStringLiteral("_lblStatusCancelados"), cor::cancelado);

    auto* coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    coluna->addWidget(Panel3);
    coluna->addLayout(totais);
    coluna->addWidget(Panel2);
    coluna->addLayout(contadores);
    coluna->addStretch(1);
    // Limpa leaves the totals empty, hides the split rows and gives an empty screen-reader
    // description.
    Limpa();
}

void TPainelResumo::Preenche(const PedidoListado& pedido,
                             const std::vector<PagamentoListado>& pagamentos)
{
    _lblSubTotal->setText(formatReais(pedido.subtotal));
    _lblTaxaEntrega->setText(formatReais(pedido.taxaEntrega));
    _lblTaxaAdicional->setText(formatReais(pedido.taxaAdicional));
    const Money desconto = pedido.desconto;
    _lblDesconto->setText(formatReais(desconto));
    _lblRespDesconto->setText(pedido.responsavelDesconto);
    _lblValorPedido->setText(formatReais(pedido.total));

    // The import keeps what iFood funds as payments of its own; the rest of the discount is
    // the store's.
    Money iFood;
    // For example, a discount of 10,00 with iFood rows worth 6,00 shows 6,00 paid by iFood and
    // 4,00 paid by the store.
    for (const PagamentoListado& p : pagamentos) {
        if (p.prepago && p.nome == u"PAGAMENTO IFOOD")
            iFood += p.valor;
    }
    // The split rows appear only when there is a positive discount.
    const bool divisao = desconto > Money();
    _lblDescontoIFood->setText(formatReais(iFood));
    _lblDescontoLoja->setText(formatReais(desconto - iFood));
    for (QLabel* r : {_lblDescontoIFoodC, _lblDescontoIFood, _lblDescontoLojaC, _lblDescontoLoja})
        r->setVisible(divisao);
    AtualizaAcessivel();
}

void TPainelResumo::Limpa()
{
    // Limpa clears the totals but leaves the status counters alone, since those come only from
    // MostraContadores.
    for (QLabel* r : {_lblSubTotal, _lblTaxaEntrega, _lblTaxaAdicional, _lblDesconto,
                      _lblRespDesconto, _lblDescontoIFood, _lblDescontoLoja, _lblValorPedido})
        r->clear();
    for (QLabel* r : {_lblDescontoIFoodC, _lblDescontoIFood, _lblDescontoLojaC, _lblDescontoLoja})
        r->hide();
    AtualizaAcessivel();
}

// The counters are independent of the selected order and are not part of the accessible
// description.
void TPainelResumo::MostraContadores(const ContadoresStatus& c)
{
    _lblStatusProducao->setText(formatDoisDigitos(c.producao));
    _lblStatusNovos->setText(formatDoisDigitos(c.novos));
    _lblStatusEntrega->setText(formatDoisDigitos(c.entrega));
    _lblStatusFinalizados->setText(formatDoisDigitos(c.finalizados));
    _lblStatusCancelados->setText(formatDoisDigitos(c.cancelados));
}

void TPainelResumo::AtualizaAcessivel()
{
    QStringList partes;
    const std::pair<const char16_t*, QLabel*> totais[] = {
        {u"Valor do pedido", _lblSubTotal},
        {u"Taxa de entrega", _lblTaxaEntrega},
        {u"Taxa adicional", _lblTaxaAdicional},
        {u"Desconto", _lblDesconto},
        {u"Responsável pelo desconto", _lblRespDesconto},
        {u"Desconto pago pelo iFood", _lblDescontoIFood},
        {u"Desconto pago pela loja", _lblDescontoLoja},
        {u"Total", _lblValorPedido},
    };
    for (const auto& [legenda, valor] : totais) {
        // isHidden checks only the label's own flag, whereas isVisible is false while the panel
        // itself is not shown. Empty labels are skipped, so after Limpa the description is empty.
        if (!valor->text().isEmpty() && !valor->isHidden())
            partes << QString::fromUtf16(legenda) + QStringLiteral(": ") + valor->text();
    }
    setAccessibleDescription(partes.join(QStringLiteral("; ")));
}

} // namespace talvoro::ui
