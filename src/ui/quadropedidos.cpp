/*
 * Shows the order list as a column of painted cards. TModeloPedidos holds the listed orders and
 * builds each row's TCartaoPedido on its first request, keeping it until the next DefineLista. An
 * empty list still gives one row, backed by a blank card. TDelegadoCartao reads a row's card
 * through CartaoRole and paints it at a fixed size with fixed coordinates. TGradePedidos is the
 * list view that joins the two, with a fixed width and a height hint counted in whole cards.
 */
#include "quadropedidos.h"

#include "ui/construcao.h"
#include "ui/fontes.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>

namespace talvoro::ui {

// ---- Model --------------------------------------------------------------------------------

void TModeloPedidos::DefineLista(const std::vector<PedidoListado>& lista, QDate hoje)
{
    // The reset drops every cached card; FHoje is kept for the cards built later.
    beginResetModel();
    FPedidos = lista;
    FCartoes.assign(FPedidos.size(), std::nullopt);
    FHoje = hoje;
    endResetModel();
}

// A linear search that returns the first matching row, or -1 when the order is not listed.
int TModeloPedidos::LinhaDoPedido(int cdPedido) const
{
    for (size_t i = 0; i < FPedidos.size(); ++i) {
        if (FPedidos[i].cdPedido == cdPedido)
            return int(i);
    }
    return -1;
}

// An empty list answers with FSemRegistros for any row. Otherwise the card is built on first
// request and cached in FCartoes, and at() throws std::out_of_range for a row outside the list.
const TCartaoPedido& TModeloPedidos::Cartao(int linha) const
{
    if (FPedidos.empty())
        return FSemRegistros;
    std::optional<TCartaoPedido>& cartao = FCartoes.at(size_t(linha));
    if (!cartao)
        cartao = MontaCartao(FPedidos[size_t(linha)], FHoje);
    return *cartao;
}

int TModeloPedidos::rowCount(const QModelIndex& pai) const
{
    if (pai.isValid())
        return 0;
    // An empty list reports one row, so the board can show its blank card.
    return FPedidos.empty() ? 1 : int(FPedidos.size());
}

QVariant TModeloPedidos::data(const QModelIndex& indice, int papel) const
{
    // Rejects invalid indexes and indexes that have a parent.
    if (!checkIndex(indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (papel) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return Cartao(indice.row()).textoAcessivel;
    case Qt::AccessibleDescriptionRole:
        return Cartao(indice.row()).descricaoAcessivel;
    case PedidoRole:
        // The blank row carries no order.
        return FPedidos.empty() ? QVariant() : QVariant::fromValue(Pedido(indice.row()));
    case CartaoRole:
        return QVariant::fromValue(Cartao(indice.row()));
    default:
        return {};
    }
}

// ---- Card painter -------------------------------------------------------------------------

namespace {

const QColor kVermelhoCodigo(0xCA, 0x23, 0x2B);
const QColor kBordaFaixa(0x04, 0x76, 0x94);
const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kSeparador(0x24, 0x4E, 0x77);

void texto(QPainter& p, const QRect& r, const QString& t, const QFont& f, const QColor& c,
           Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignTop)
{
    // An empty text draws nothing and leaves the painter's font and pen as they were.
    if (t.isEmpty())
        return;
    p.setFont(f);
    p.setPen(c);
    // TextSingleLine turns any line breaks in the text into spaces and prints just one line.
    p.drawText(r, int(alinhamento) | Qt::TextSingleLine, t);
}

void retangulo(QPainter& p, const QRect& r, const QColor& preenchimento, const QColor& borda)
{
    p.setPen(borda);
    p.setBrush(preenchimento);
    // The outline of drawRect reaches one pixel past the rectangle's width and height, so the
    // rectangle is shrunk by one to stay inside r.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

void imagem(QPainter& p, const QRect& r, const QPixmap& pixmap)
{
    if (pixmap.isNull())
        return;
    // The pixmap is centred at its device-independent size. Example: a 48 px wide pixmap in a 57
    // px area starts 4 px in, since 9 / 2 is 4.
    const QSize tamanho = pixmap.deviceIndependentSize().toSize();
    const QPoint canto(r.x() + (r.width() - tamanho.width()) / 2,
                       r.y() + (r.height() - tamanho.height()) / 2);
    p.drawPixmap(canto, pixmap);
}

struct FontesCartao
{
    QFont codigo = tahoma(19, true);
    QFont legenda = tahoma(13, true);
    QFont valor = tahoma(13);
    QFont faixa = tahoma(11, true);
};

const FontesCartao& fontesCartao()
{
    // Built once, on first use, and shared by every card painted.
    static const FontesCartao fontes;
    return fontes;
}

} // namespace

TDelegadoCartao::TDelegadoCartao(const FigurasPedido& figuras, QObject* pai)
    : QStyledItemDelegate(pai)
    , FFiguras(figuras)
{}

QSize TDelegadoCartao::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {kLargura, kAltura};
}

void TDelegadoCartao::paint(QPainter* pintor, const QStyleOptionViewItem& opcao,
                            const QModelIndex& indice) const
{
    const QVariant cartao = indice.data(TModeloPedidos::CartaoRole);
    // A row whose card cannot be read through CartaoRole is not painted.
    if (!cartao.canConvert<TCartaoPedido>())
        return;
    PintaCartao(*pintor, opcao.rect, cartao.value<TCartaoPedido>(),
                opcao.state.testFlag(QStyle::State_Selected), FFiguras);
}

void TDelegadoCartao::PintaCartao(QPainter& p, const QRect& area, const TCartaoPedido& c,
                                  bool selecionado, const FigurasPedido& f)
{
    const FontesCartao& fonte = fontesCartao();
    // Save and restore wrap the translation, clip, pen, brush and font, so the view's painter is
    // left as it was found.
    p.save();
    // After the translation, every coordinate below is relative to the card's top-left corner, and
    // the clip keeps the drawing inside the card.
    p.translate(area.topLeft());
    const QRect cartao(0, 0, area.width(), area.height());
    p.setClipRect(cartao);
    // The blank card of an empty board is the selected one, in white.
    p.fillRect(cartao, c.semRegistros ? QColor(Qt::white)
                       : selecionado  ? cor::selecionado
                                      : kSilver);

    // An order that could not be imported has only iFood's long id to be named by.
    texto(p, QRect(6, 4, 300, 24), c._lblCodigoPedidoIfood,
          c.erroImportacao.isEmpty() ? fonte.codigo : fonte.legenda, kVermelhoCodigo);
    if (c.legendasHora) {
        texto(p, QRect(5, 31, 90, 17), QStringLiteral("Hora Pedido:"), fonte.legenda, kNavy);
        texto(p, QRect(134, 31, 70, 17), QStringLiteral("aceito às:"), fonte.legenda, kNavy);
    }
    texto(p, QRect(92, 31, 42, 17), c._lblDataPedido, fonte.valor, kNavy);
    texto(p, QRect(203, 31, 60, 17), c._lblAceitoAs, fonte.valor, kNavy);
    imagem(p, QRect(312, 20, 57, 54), figura(f, c._imgStatus01));
    // Between the times and the status band: who delivers and the pickup code, then iFood's
    // last notice about the order.
    const auto linhaElidida = [&](int y, const QString& t, const QFont& f, const QColor& cor) {
        // Each line starts at x 5, is 302 px wide and is cut with an ellipsis when it does not
        // fit.
        const QRect r(5, y, 302, 16);
        texto(p, r, QFontMetrics(f).elidedText(t, Qt::ElideRight, r.width()), f, cor);
    };
    if (c._lblNegociacao.isEmpty()) {
        linhaElidida(50, c._lblEntrega, fonte.faixa, kNavy);
        linhaElidida(66, c._lblAvisoIfood, fonte.faixa, kVermelhoCodigo);
    } else {
        // An open negotiation takes the place of both lines: it needs an answer in time.
        retangulo(p, QRect(4, 48, 304, 34), cor::negociacao, cor::negociacao);
        linhaElidida(50, c._lblNegociacao, fonte.faixa, Qt::white);
        linhaElidida(65, c._lblAvisoIfood, fonte.valor, Qt::white);
    }

    // The band takes its fill colour from the card's status.
    retangulo(p, QRect(5, 84, 182, 28), c.ShapeStatusPedido, kBordaFaixa);
    texto(p, QRect(15, 91, 164, 14), c._lblStatusPedido, fonte.faixa, Qt::white, Qt::AlignCenter);
    if (c.ShapeAgendado) {
        retangulo(p, QRect(6, 116, 181, 28), c.ShapeStatusPedido, kBordaFaixa);
        texto(p, QRect(65, 116, 100, 14), QStringLiteral("AGENDADO"), fonte.faixa, Qt::white);
        texto(p, QRect(24, 129, 144, 14), c._lblAgendadoPara, fonte.faixa, Qt::white,
              Qt::AlignCenter);
    }
    if (!c.erroImportacao.isEmpty()) {
        // The error line spans the card's width less 6 px on each side.
        const QRect area(6, 116, cartao.width() - 12, 17);
        const QString linha =
            QFontMetrics(fonte.valor).elidedText(c.erroImportacao, Qt::ElideRight, area.width());
        texto(p, area, linha, fonte.valor, kVermelhoCodigo);
    }
    imagem(p, QRect(192, 91, 57, 58), figura(f, c._imgStatusCan));
    imagem(p, QRect(252, 91, 57, 58), figura(f, c._imgStatusAgen));
    imagem(p, QRect(312, 90, 57, 58), figura(f, c._imgStatus02));

    // A 4 px separator runs along the bottom of each card.
    retangulo(p, QRect(0, cartao.height() - 4, cartao.width(), 4), kSeparador, kMaroon);
    p.restore();
}

// ---- The board ----------------------------------------------------------------------------

TGradePedidos::TGradePedidos(const FigurasPedido& figuras, QWidget* pai)
    : QListView(pai)
    , FModelo(new TModeloPedidos(this))
    , FDelegado(new TDelegadoCartao(figuras, this))
{
    setObjectName(QStringLiteral("DBCtrlGrid1"));
    setAccessibleName(QStringLiteral("Pedidos"));
    setModel(FModelo);
    setItemDelegate(FDelegado);
    // Uniform sizes match the delegate, which gives every row the same size.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // With the bar always shown, the viewport keeps one width whether or not the cards overflow.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setSpacing(0);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, kSilver);
    setPalette(pal);
    viewport()->setCursor(Qt::PointingHandCursor);
    setFixedWidth(391);
}

void TGradePedidos::SetRowCount(int linhas)
{
    // Clamped to at least one card. updateGeometry makes the layout ask for the new sizeHint.
    FRowCount = std::max(1, linhas);
    updateGeometry();
}

QRect TGradePedidos::RetanguloCartao(int linha) const
{
    return visualRect(FModelo->index(linha));
}

QSize TGradePedidos::sizeHint() const
{
    // With NoFrame, frameWidth is 0, so six rows ask for exactly six card heights.
    return {391, FRowCount * TDelegadoCartao::kAltura + 2 * frameWidth()};
}

} // namespace talvoro::ui
