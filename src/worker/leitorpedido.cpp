#include "leitorpedido.h"

#include "base/datahora.h"
#include "base/money.h"
#include "importacao_passos.h"

#include <QStringList>

#include <optional>
#include <stdexcept>

namespace talvoro {

using ifood::Json;

QString normalizaTexto(const QString& texto)
{
    QString out;
    out.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.unicode() < 0x80) {
            out += c == u'\'' ? u' ' : c;
            continue;
        }
        char32_t cp = c.unicode();
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
            cp = QChar::surrogateToUcs4(c, texto.at(++i));
        switch (cp) {
        case 0x00AA: // ª
            out += u'a';
            continue;
        case 0x00BA: // º
            out += u'o';
            continue;
        case 0x00A0: // no-break space
        case 0x00B4: // acute accent and typographic apostrophes, written for "'"
        case 0x2018:
        case 0x2019:
            out += u' ';
            continue;
        default:
            break;
        }
        // A letter with diacritics decomposes into its base letter and combining marks.
        const QString decomposto =
            QString::fromUcs4(&cp, 1).normalized(QString::NormalizationForm_D);
        const QChar base = decomposto.isEmpty() ? QChar() : decomposto.at(0);
        bool soMarcas = base.unicode() > 0 && base.unicode() < 0x80 && base.isLetter();
        for (qsizetype j = 1; soMarcas && j < decomposto.size(); ++j)
            soMarcas = decomposto.at(j).category() == QChar::Mark_NonSpacing;
        out += soMarcas ? base : u'?';
    }
    return out;
}

QString textoDoPedido(const Json& pedido)
{
    QString texto = normalizaTexto(
        QString::fromStdString(pedido.dump(4, ' ', false, Json::error_handler_t::replace)));
    texto.replace(u'\n', QStringLiteral("\r\n"));
    return texto;
}

namespace {

QString erroDe(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

// Column sizes of the texts the import stores: a longer value is cut, never refused.
constexpr qsizetype kNomeItem = 120;
constexpr qsizetype kObservacoesItem = 255;
constexpr qsizetype kTextoPagamento = 60;
constexpr qsizetype kCodigoPagamento = 20;
constexpr qsizetype kMesa = 20;
constexpr qsizetype kNomeLoja = 255;
constexpr qsizetype kResponsavel = 60;
constexpr qsizetype kCodigoRetirada = 20;
constexpr qsizetype kTextoEntrega = 500;

const char* const kDineIn = "DINE_IN";

QString soDigitos(const QString& texto)
{
    QString out;
    for (const QChar c : texto) {
        if (c >= u'0' && c <= u'9')
            out += c;
    }
    return out;
}

// The member when it is an object; an empty object otherwise.
const Json& objetoOuVazio(const Json& pai, const char* nome)
{
    static const Json vazio = Json::object();
    return json::ehObjeto(pai, nome) ? pai[nome] : vazio;
}

// The dineIn object of a DINE_IN order; an empty object when the order has none.
const Json& dineIn(const Json& pedido)
{
    return objetoOuVazio(pedido, "dineIn");
}

// ---- header ----

TipoEntrega tipoDe(const QString& orderType)
{
    if (orderType == u"DELIVERY")
        return TipoEntrega::Delivery;
    if (orderType == u"TAKEOUT")
        return TipoEntrega::Retirada;
    if (orderType == u"INDOOR" || orderType == QLatin1String(kDineIn))
        return TipoEntrega::Indoor;
    return TipoEntrega::Outro;
}

MomentoPedido momentoDe(const QString& orderTiming)
{
    if (orderTiming == u"IMMEDIATE")
        return MomentoPedido::Imediato;
    if (orderTiming == u"SCHEDULED")
        return MomentoPedido::Agendado;
    return MomentoPedido::Indefinido;
}

QString textoEntrega(const Json& pedido, TipoEntrega tipo, bool consumoNoLocal)
{
    if (consumoNoLocal)
        return json::texto(dineIn(pedido), "deliveryDateTime");
    switch (tipo) {
    case TipoEntrega::Delivery:
        return json::texto(json::objeto(pedido, "delivery"), "deliveryDateTime");
    case TipoEntrega::Retirada:
        return json::texto(json::objeto(pedido, "takeout"), "takeoutDateTime");
    case TipoEntrega::Indoor:
        return json::texto(json::objeto(pedido, "indoor"), "deliveryDateTime");
    case TipoEntrega::Outro:
        break;
    }
    return {};
}

// A date the header needs; the first unreadable one is kept as the header's failure.
QDateTime dataDe(const QString& texto, QString& falha)
{
    const auto valor = isoParaUtc(texto);
    if (!valor && falha.isEmpty())
        falha = QStringLiteral("'%1' is not a valid date and time").arg(texto);
    return valor.value_or(QDateTime());
}

CabecalhoPedido lerCabecalho(const Json& pedido)
{
    CabecalhoPedido c;
    c.reference = json::texto(pedido, "id");
    c.shortReference = json::texto(pedido, "displayId");
    const QString orderType = json::textoObrigatorio(pedido, "orderType");
    c.tipoEntrega = tipoDe(orderType);
    c.consumoNoLocal = orderType == QLatin1String(kDineIn);
    // The takeout and indoor objects are read before the schedule, the delivery one after.
    QString entrega = c.tipoEntrega == TipoEntrega::Delivery
                          ? QString()
                          : textoEntrega(pedido, c.tipoEntrega, c.consumoNoLocal);
    c.momento = momentoDe(json::texto(pedido, "orderTiming"));
    QString inicio, fim;
    if (c.momento != MomentoPedido::Imediato) {
        const Json& agenda = json::objeto(pedido, "schedule");
        inicio = json::texto(agenda, "deliveryDateTimeStart");
        fim = json::texto(agenda, "deliveryDateTimeEnd");
    }
    if (c.tipoEntrega == TipoEntrega::Delivery)
        entrega = textoEntrega(pedido, c.tipoEntrega, false);
    // An order type without a date of its own is still an order to prepare.
    if (!entrega.isEmpty())
        c.entrega = dataDe(entrega, c.falhaData);
    if (c.momento == MomentoPedido::Agendado) {
        c.inicioAgenda = dataDe(inicio, c.falhaData);
        c.fimAgenda = dataDe(fim, c.falhaData);
    }
    if (c.consumoNoLocal) {
        c.modoIndoor = orderType;
        c.mesaIndoor = json::texto(dineIn(pedido), "table").left(kMesa);
    } else if (c.tipoEntrega == TipoEntrega::Indoor) {
        const Json& indoor = json::objeto(pedido, "indoor");
        c.modoIndoor = json::texto(indoor, "mode").left(kMesa);
        c.mesaIndoor = json::texto(indoor, "table").left(kMesa);
    }
    return c;
}

// ---- customer ----

// The customer as iFood describes it; idifood is the phone's localizer when there is a phone.
// The reference point is the address's reference and the delivery's remark, joined by a space.
struct ClienteLido
{
    ClienteIFood cliente;
    QString id;
    QString referencia;
    QString observacoes;
};

ClienteLido lerPessoa(const Json& pedido)
{
    ClienteLido l;
    const Json& cliente = json::objeto(pedido, "customer");
    l.id = json::texto(cliente, "id");
    l.cliente.cpf = json::texto(cliente, "documentNumber");
    if (json::ehObjeto(cliente, "phone")) {
        const Json& fone = cliente["phone"];
        l.cliente.fone = json::texto(fone, "number");
        l.id = json::texto(fone, "localizer");
        l.cliente.phoneLocalizer = l.id;
    }
    l.cliente.uuid = json::texto(cliente, "id");
    l.cliente.nome = json::texto(cliente, "name");
    return l;
}

void enderecoUnico(ClienteLido& l, const QString& valor)
{
    ClienteIFood& c = l.cliente;
    c.bairro = valor;
    c.cidade = valor;
    c.complemento = valor;
    c.logradouro = valor;
    c.nrEndereco = valor;
    c.cep = QStringLiteral("00000000");
    l.referencia = valor;
}

ClienteLido lerEntrega(const Json& pedido)
{
    ClienteLido l = lerPessoa(pedido);
    const Json& entrega = json::objeto(pedido, "delivery");
    l.observacoes = json::texto(entrega, "observations");
    const Json& endereco = json::objeto(entrega, "deliveryAddress", "delivery.deliveryAddress");
    ClienteIFood& c = l.cliente;
    c.cidade = json::texto(endereco, "city");
    c.complemento = json::texto(endereco, "complement");
    c.logradouro = json::texto(endereco, "formattedAddress");
    c.bairro = json::texto(endereco, "neighborhood");
    c.cep = soDigitos(json::texto(endereco, "postalCode")); // "01304-001" as well as "01304001"
    c.nrEndereco = json::texto(endereco, "streetNumber");
    l.referencia = json::texto(endereco, "reference");
    return l;
}

// A counter order has no customer of its own: its number is made of the date's digits.
ClienteLido balcao(const QString& data)
{
    const QString digitos = soDigitos(data);
    ClienteLido l;
    l.cliente.nome = QStringLiteral("BALCAO");
    l.cliente.uuid = digitos;
    l.id = digitos.left(10);
    enderecoUnico(l, QStringLiteral("BALCAO"));
    return l;
}

// Eaten at the restaurant: the customer as at a table, its table as its address; one ordering
// at a self-service totem without a customer is a counter customer.
ClienteLido consumoNoLocal(const Json& pedido, const CabecalhoPedido& c)
{
    if (!json::ehObjeto(pedido, "customer"))
        return balcao(json::texto(dineIn(pedido), "deliveryDateTime"));
    ClienteLido l = lerPessoa(pedido);
    enderecoUnico(l, c.mesaIndoor.isEmpty() ? QStringLiteral("NO LOCAL") : c.mesaIndoor);
    return l;
}

ClienteLido lerClienteLido(const Json& pedido, const CabecalhoPedido& c)
{
    ClienteLido l;
    switch (c.tipoEntrega) {
    case TipoEntrega::Delivery:
        return lerEntrega(pedido);
    case TipoEntrega::Retirada:
        l = lerPessoa(pedido);
        enderecoUnico(l, QStringLiteral("RETIRADA"));
        return l;
    case TipoEntrega::Indoor:
        if (c.consumoNoLocal)
            return consumoNoLocal(pedido, c);
        if (c.modoIndoor != u"TABLE")
            return balcao(json::texto(json::objeto(pedido, "indoor"), "deliveryDateTime"));
        l = lerPessoa(pedido);
        enderecoUnico(l, c.mesaIndoor);
        return l;
    case TipoEntrega::Outro:
        break;
    }
    return l;
}

void lerCliente(const Json& pedido, TIFoodRecord& r)
{
    ClienteLido l = lerClienteLido(pedido, r.cabecalho);
    r.cliente = std::move(l.cliente);
    r.cliente.pontoReferencia = l.referencia + u' ' + l.observacoes;
    // iFood's customer id recognises the customer; the number is only a fallback and may be
    // missing (a customer without a phone).
    try {
        r.cliente.idIfood = conversao::inteiro(l.id);
    } catch (const std::exception& e) {
        if (r.cliente.uuid.isEmpty())
            r.avisoCliente = QStringLiteral("Falha ao cadastrar o cliente... ") + erroDe(e);
    }
}

// ---- fees and discounts ----

Money lerTaxaAdicional(const Json& pedido)
{
    // Every fee counts: the order's totals include them all.
    Money soma;
    if (json::ehLista(pedido, "additionalFees")) {
        for (const Json& taxa : pedido["additionalFees"])
            soma += json::numero(taxa, "value");
    }
    return soma;
}

QString descricoesTaxas(const Json& pedido)
{
    QStringList descricoes;
    if (json::ehLista(pedido, "additionalFees")) {
        for (const Json& taxa : pedido["additionalFees"]) {
            const QString descricao = json::texto(taxa, "description").trimmed();
            if (!descricao.isEmpty())
                descricoes << descricao;
        }
    }
    return descricoes.join(QStringLiteral("; "));
}

DetalhesEntregaPedido lerDetalhes(const Json& pedido)
{
    DetalhesEntregaPedido d;
    const Json& entrega = objetoOuVazio(pedido, "delivery");
    d.codigoRetirada = json::texto(entrega, "pickupCode").trimmed().left(kCodigoRetirada);
    d.observacoesEntrega = json::texto(entrega, "observations").trimmed().left(kTextoEntrega);
    d.infoExtra = json::texto(pedido, "extraInfo").trimmed().left(kTextoEntrega);
    d.teste = json::texto(pedido, "isTest") == u"true";
    d.taxasDescricao = descricoesTaxas(pedido).left(kTextoEntrega);
    d.entreguePor = json::texto(entrega, "deliveredBy").trimmed().left(20);
    return d;
}

void somarPatrocinio(DescontoPedido& d, const Json& patrocinio)
{
    const Money valor = json::numero(patrocinio, "value");
    const QString nome = json::texto(patrocinio, "name");
    if (valor <= Money())
        return;
    if (nome == u"IFOOD") {
        // What iFood funds reaches the store as a payment of its own.
        d.pagosPeloIFood.push_back(valor);
        d.soma += valor;
        d.responsavel = QStringLiteral("iFood");
    } else if (nome == u"MERCHANT") {
        d.soma += valor;
        d.responsavel = QStringLiteral("Loja");
    } else {
        // Someone else (a partner of iFood's) funds it: the customer pays that much less all
        // the same.
        d.soma += valor;
        d.responsavel = (QStringLiteral("Parceiro ") + nome).trimmed().left(kResponsavel);
    }
}

DescontoPedido lerDesconto(const Json& pedido)
{
    DescontoPedido d;
    if (!json::ehLista(pedido, "benefits"))
        return d;
    d.informado = true;
    for (const Json& beneficio : pedido["benefits"]) {
        if (!json::ehLista(beneficio, "sponsorshipValues"))
            continue;
        for (const Json& patrocinio : beneficio["sponsorshipValues"])
            somarPatrocinio(d, patrocinio);
    }
    return d;
}

// ---- payments ----

// The card brand; a method without a card is named by its digital wallet, a PIX by itself.
QString nomePagamento(const Json& metodo, const QString& tipoMetodo)
{
    if (json::ehObjeto(metodo, "card"))
        return json::texto(metodo["card"], "brand");
    if (json::ehObjeto(metodo, "wallet"))
        return json::texto(metodo["wallet"], "name");
    return tipoMetodo == u"PIX" ? tipoMetodo : QString();
}

PagamentoIFood lerPagamento(const Json& metodo, QString& troco)
{
    PagamentoIFood p;
    p.prepago = json::texto(metodo, "prepaid").left(kCodigoPagamento);
    p.metodo = json::texto(metodo, "method").left(kTextoPagamento);
    p.valor = conversao::decimalOuZero(json::texto(metodo, "value"));
    p.tipo = json::texto(metodo, "type").left(kCodigoPagamento);
    if (p.metodo == u"CASH") {
        p.nome = QStringLiteral("CASH");
        // The cash method's change, wherever it stands among the methods; without a cash
        // object no change was asked for.
        troco =
            json::ehObjeto(metodo, "cash") ? json::texto(metodo["cash"], "changeFor") : QString();
    } else {
        p.nome = nomePagamento(metodo, p.metodo).left(kTextoPagamento);
    }
    return p;
}

void lerPagamentos(const Json& pedido, TIFoodRecord& r)
{
    const Json& payments = json::objeto(pedido, "payments");
    QString troco;
    for (const Json& metodo : json::lista(payments, "methods", "payments.methods"))
        r.pagamentos.push_back(lerPagamento(metodo, troco));
    r.troco = conversao::decimalOuZero(troco);
}

// ---- items ----

// Texts of an item, option or customization as iFood writes them; converted only when the
// line is built.
struct TextosItem
{
    QString codigo, nome, observacoes, preco, desconto, quantidade, unidade;
};

TextosItem textosDe(const Json& j)
{
    return {json::texto(j, "externalCode"), json::texto(j, "name"),
            json::texto(j, "observations"), json::texto(j, "unitPrice"),
            json::texto(j, "discount"),     json::texto(j, "quantity"),
            json::texto(j, "unit")};
}

ItemPedido itemDe(const TextosItem& t, int quantidade)
{
    ItemPedido i;
    i.codigo = conversao::inteiroOuZero(t.codigo);
    i.quantidade = quantidade;
    i.desconto = conversao::decimalOuZero(t.desconto);
    i.preco = conversao::decimal(t.preco);
    i.observacoes = t.observacoes.left(kObservacoesItem);
    i.nome = t.nome.left(kNomeItem);
    return i;
}

// The weight of a product sold by weight (unit KG) or in a fraction of its unit; nullopt for
// a whole number of units. A quantity that is no number at all raises as an integer's would.
std::optional<Money> pesoDe(const TextosItem& t)
{
    const bool quilos = t.unidade.compare(QLatin1String("KG"), Qt::CaseInsensitive) == 0;
    try {
        conversao::inteiro(t.quantidade);
        if (!quilos)
            return std::nullopt;
    } catch (const std::exception&) {
        const std::optional<Money> fracao = Money::parse(QString(t.quantidade).remove(u'"'));
        if (!fracao || *fracao <= Money())
            throw;
        return fracao;
    }
    return conversao::decimal(t.quantidade);
}

// How many of the product its options are multiplied by: a weighed line counts once.
int quantidadeProduto(const TextosItem& t)
{
    return pesoDe(t) ? 1 : conversao::inteiro(t.quantidade);
}

// "Queijo minas (0,500 kg)": the weight stays readable wherever the line is shown.
QString nomeComPeso(const QString& nome, Money peso, const QString& unidade)
{
    const QString sufixo = QStringLiteral(" (%1 %2)")
                               .arg(formatFloat(QStringLiteral("0.000"), peso),
                                    unidade.isEmpty() ? QStringLiteral("un") : unidade.toLower());
    return nome.left(kNomeItem - sufixo.size()) + sufixo;
}

// A weighed product is one line of quantity 1 whose price is the line's total, so the
// integer quantity column and price times quantity stay true.
ItemPedido produtoDe(const TextosItem& t)
{
    const std::optional<Money> peso = pesoDe(t);
    if (!peso)
        return itemDe(t, conversao::inteiro(t.quantidade));
    ItemPedido i = itemDe(t, 1);
    i.preco = i.preco * *peso;
    i.peso = peso;
    i.nome = nomeComPeso(t.nome, *peso, t.unidade);
    return i;
}

class LeitorItens
{
public:
    explicit LeitorItens(const OpcoesLeitura& opcoes)
        : m_opcoes(opcoes)
    {}

    std::vector<LinhaPedido> ler(const Json& pedido)
    {
        for (const Json& item : json::lista(pedido, "items")) {
            const TextosItem produto = textosDe(item);
            lerProduto(produto);
            if (!json::ehLista(item, "options"))
                continue;
            for (const Json& opcao : item["options"])
                lerOpcao(produto, opcao);
        }
        return std::move(m_linhas);
    }

private:
    // A line that cannot be read still takes its number: the next one leaves a gap.
    void lerProduto(const TextosItem& produto)
    {
        ++m_nrItem;
        LinhaPedido l;
        try {
            l.item = produtoDe(produto);
            l.item.nrItem = m_nrItem;
        } catch (const std::exception& e) {
            l.aviso = QStringLiteral("Falha ao gravar produtos... ") + erroDe(e);
        }
        m_linhas.push_back(std::move(l));
    }

    // The customizations of an option (the flavours of a half-and-half pizza) go under it
    // as the option goes under its product.
    void lerOpcao(const TextosItem& produto, const Json& j)
    {
        const TextosItem opcao = textosDe(j);
        lerSubItem(opcao, produto.codigo, [&] {
            return quantidadeProduto(produto) * conversao::inteiro(opcao.quantidade);
        });
        if (!json::ehLista(j, "customizations"))
            return;
        for (const Json& c : j["customizations"]) {
            TextosItem personalizacao = textosDe(c);
            if (personalizacao.preco.isEmpty())
                personalizacao.preco = QStringLiteral("0"); // a choice that costs nothing extra
            lerSubItem(personalizacao, opcao.codigo, [&] {
                return quantidadeProduto(produto) * conversao::inteiro(opcao.quantidade) *
                       conversao::inteiro(personalizacao.quantidade);
            });
        }
    }

    template <typename Quantidade>
    void lerSubItem(const TextosItem& t, const QString& codigoPai, Quantidade quantidade)
    {
        if (m_opcoes.adicionaisComoProdutos)
            ++m_nrItem;
        LinhaPedido l;
        try {
            l.item = itemDe(t, quantidade());
            l.item.nrItem = m_nrItem;
            if (!m_opcoes.adicionaisComoProdutos) {
                l.item.auxiliar = true;
                l.item.codigoPai = conversao::inteiroOuZero(codigoPai);
            }
        } catch (const std::exception& e) {
            l.aviso = QStringLiteral("Falha ao gravar subprodutos... ") + erroDe(e);
        }
        m_linhas.push_back(std::move(l));
    }

    const OpcoesLeitura& m_opcoes;
    std::vector<LinhaPedido> m_linhas;
    int m_nrItem = 0;
};

// ---- totals ----

TotaisPedido lerTotais(const Json& pedido)
{
    TotaisPedido t;
    const Json& total = json::objeto(pedido, "total");
    t.taxaEntrega = conversao::decimalOuZero(json::texto(total, "deliveryFee"));
    t.subTotal = conversao::decimalOuZero(json::texto(total, "subTotal"));
    t.total = conversao::decimalOuZero(json::texto(total, "orderAmount"));
    t.criadoEm = json::texto(pedido, "createdAt");
    const Json& merchant = json::objeto(pedido, "merchant");
    t.nomeLoja = json::texto(merchant, "name").left(kNomeLoja);
    t.merchantId = json::texto(merchant, "id");
    return t;
}

void lerTotais(const Json& pedido, TIFoodRecord& r)
{
    try {
        r.totais = lerTotais(pedido);
    } catch (const std::exception& e) {
        r.avisoTotais = QStringLiteral("Falha ao gravar o pedido... ") + erroDe(e);
    }
}

// A text that is no JSON, or holds a number no double can hold, raises as any bad order does.
Json jsonDoPedido(const QString& texto)
{
    try {
        return Json::parse(texto.toStdString());
    } catch (const Json::exception& e) {
        throw std::runtime_error(std::string("O pedido não é um JSON válido: ") + e.what());
    }
}

} // namespace

TIFoodRecord lerPedido(const QString& texto, const OpcoesLeitura& opcoes)
{
    const Json pedido = jsonDoPedido(texto);
    if (!pedido.is_object())
        throw std::runtime_error("O pedido não é um objeto JSON");
    TIFoodRecord r;
    r.texto = texto;
    r.cabecalho = lerCabecalho(pedido);
    r.taxaAdicional = lerTaxaAdicional(pedido);
    r.detalhes = lerDetalhes(pedido);
    r.desconto = lerDesconto(pedido);
    lerCliente(pedido, r);
    lerPagamentos(pedido, r);
    r.linhas = LeitorItens(opcoes).ler(pedido);
    lerTotais(pedido, r);
    return r;
}

} // namespace talvoro
