/*
 * Builds the courier slip and the per-order JSON export. imprimeViaEntregador reads the template
 * file and decodes it by its byte-order mark. It then loads the order's item, payment and change
 * rows through the session, has montaViaEntregador fill the placeholders, and writes the slip back
 * in the template's encoding. The export is written through DataSetToJson even when the slip
 * failed. Fixed-width helpers pad names and amounts so the columns line up, and files go through
 * QSaveFile, so a failed write leaves the previous file in place.
 */
#include "viaentregador.h"

#include "base/datahora.h"
#include "base/linhas.h"
#include "base/win1252.h"
#include "data/sessao.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringConverter>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <utility>

namespace talvoro {

namespace {

// Amount pattern with grouped thousands and two decimals; quantities use three decimals.
const QString kMoeda = QStringLiteral("###,###,##0.00");
const QString kQuantidade = QStringLiteral("0.000");

// The template as a list of lines gives it back: every line ended by a break.
QString linhasDeModelo(const QString& modelo)
{
    const QStringList linhas = linhasDeTexto(modelo);
    // When linhasDeTexto yields no lines the result stays empty; otherwise the last line also gets
    // a break, even if the file had none.
    return linhas.isEmpty() ? QString() : linhas.join(u'\n') + u'\n';
}

QString moeda(Money valor)
{
    return formatFloat(kMoeda, valor);
}

QString quantidade(const fb::Valor& valor)
{
    // The quantity column may arrive as a money value or as an integer; both print with three
    // decimal places, so two units show as two with three zero decimals.
    return valor.isMoney() ? formatFloat(kQuantidade, valor.toMoney())
                           : formatFloat(kQuantidade, valor.toInt());
}

QString linhasItem(const fb::Linha& item)
{
    // Any isauxiliar text other than exactly "N" is an option line, indented under its main item,
    // with quantity, name and total in parentheses and no unit-price column.
    if (item[u"isauxiliar"].toString() != u"N") {
        return QStringLiteral("       (+) ") + quantidade(item[u"quantity"]) +
               QStringLiteral(" - ") + item[u"name"].toString() + QStringLiteral(" (") +
               moeda(item[u"totalprice_item"].toMoney()) + QStringLiteral(")\n");
    }
    // A main item opens with a rule of 75 underscores, then its name padded to 48 characters
    // (longer names are not cut). Then come quantity, unit price and total, right-aligned in
    // widths 7, 9 and 11 after a 20-space indent.
    QString texto = QString(75, u'_') + u'\n';
    texto += preencheDireita(item[u"name"].toString(), 48) + u'\n';
    texto += QString(20, u' ') + preencheEsquerda(quantidade(item[u"quantity"]), 7) +
             preencheEsquerda(moeda(item[u"price"].toMoney()), 9) +
             preencheEsquerda(moeda(item[u"totalprice_item"].toMoney()), 11) + u'\n';
    const QString obs = item[u"observations"].toString();
    // The OBS line appears only when the item has an observation.
    if (!obs.isEmpty())
        texto += QStringLiteral("OBS: ") + obs + u'\n';
    return texto;
}

QString dataOuVazio(const QString& formato, const fb::Valor& valor)
{
    // A null date gives empty text instead of a formatted invalid date.
    return valor.isNull() ? QString() : formatDataHora(formato, valor.toDateTime());
}

// The scheduled end is kept in UTC; the courier reads the local time.
QString agendaOuVazio(const QString& formato, const fb::Valor& valor)
{
    return valor.isNull() ? QString() : formatDataHora(formato, utcParaLocal(valor.toDateTime()));
}

void salvaArquivo(const QString& arquivo, const QByteArray& conteudo)
{
    QSaveFile f(arquivo);
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed open,
    // a short write or a failed commit raises with Qt's error text and leaves the old file
    // untouched.
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit())
        throw std::runtime_error("Cannot create file \"" +
                                 QDir::toNativeSeparators(arquivo).toStdString() + "\". " +
                                 f.errorString().toStdString());
}

QByteArray leArquivo(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot open file \"" +
                                 QDir::toNativeSeparators(arquivo).toStdString() + "\". " +
                                 f.errorString().toStdString());
    // The whole file is read into memory.
    return f.readAll();
}

nlohmann::ordered_json arrayJson(const fb::Resultado& resultado)
{
    // Each row becomes an object keyed by column name; ordered_json keeps the members in column
    // order.
    nlohmann::ordered_json linhas = nlohmann::ordered_json::array();
    for (const fb::Linha& linha : resultado.linhas) {
        nlohmann::ordered_json objeto = nlohmann::ordered_json::object();
        for (size_t i = 0; i < linha.tamanho(); ++i) {
            const fb::Valor& v = linha.at(i);
            const std::string nome = linha.colunas()[i].toStdString();
            // Only integer columns stay numbers; money, dates and every other type go through
            // their text form.
            if (v.isInt())
                objeto[nome] = v.toInt();
            else
                objeto[nome] = v.toString().toStdString();
        }
        linhas.push_back(std::move(objeto));
    }
    return linhas;
}

} // namespace

QString preencheEsquerda(const QString& texto, qsizetype tamanho, QChar c)
{
    // Texts already at or beyond the width come back unchanged, never truncated; "7" at width 3
    // becomes two spaces then "7".
    return texto.size() >= tamanho ? texto : QString(tamanho - texto.size(), c) + texto;
}

QString preencheDireita(const QString& texto, qsizetype tamanho, QChar c)
{
    return texto.size() >= tamanho ? texto : texto + QString(tamanho - texto.size(), c);
}

QString linhaTotal(const QString& legenda, Money valor)
{
    // The legend is padded with dots to 36 characters, followed by ": " and the amount
    // right-aligned in 10, giving 48 characters unless a part overflows. For example, "SubTotal"
    // gets 28 dots.
    return preencheDireita(legenda, 36, u'.') + QStringLiteral(": ") +
           preencheEsquerda(moeda(valor), 10);
}

QString blocoItens(const fb::Resultado& itens)
{
    QString bloco;
    for (const fb::Linha& item : itens.linhas)
        bloco += linhasItem(item);
    return bloco;
}

QString blocoPagamentos(const fb::Resultado& pagamentos)
{
    QString bloco;
    for (const fb::Linha& pg : pagamentos.linhas) {
        const QString forma = pg[u"formapagamento"].toString();
        // prepaid is compared to the text "true". A prepaid payment prints a banner instead of its
        // amount, cash is labelled DINHEIRO, and any other method uses its formapagamento text as
        // the legend. Every payment ends with its own break.
        if (pg[u"prepaid"].toString() == u"true")
            bloco += QStringLiteral("***   PEDIDO PAGO ONLINE   ***");
        else if (forma == u"CASH")
            bloco += linhaTotal(QStringLiteral("DINHEIRO"), pg[u"valorpagamento"].toMoney());
        else
            bloco += linhaTotal(forma, pg[u"valorpagamento"].toMoney());
        bloco += u'\n';
    }
    return bloco;
}

QString montaViaEntregador(const QString& modelo, const DadosViaEntregador& dados,
                           const QDateTime& agora)
{
    // Every item row carries the order and customer values; without items they are empty.
    static const fb::Linha kSemPedido(std::make_shared<const std::vector<QString>>(),
                                      std::vector<fb::Valor>{});
    const bool temPedido = !dados.itens.vazio();
    const fb::Linha& p = temPedido ? dados.itens.primeira() : kSemPedido;
    auto campo = [&](const char16_t* coluna) {
        return temPedido ? p[coluna].toString() : QString();
    };
    auto data = [&](const QString& formato, const char16_t* coluna, bool agenda) {
        if (!temPedido)
            return QString();
        return agenda ? agendaOuVazio(formato, p[coluna]) : dataOuVazio(formato, p[coluna]);
    };
    const QString dma = QStringLiteral("dd/mm/yyyy");
    const QString hn = QStringLiteral("hh:nn");
    auto valor = [&](const char16_t* coluna) { return temPedido ? p[coluna].toMoney() : Money(); };

    // Change is the cash handed over minus the order total: trocoPara 50.00 and total 37.50 give
    // 12.50. When the result is zero or negative, both change lines print zero.
    const Money troco = dados.trocoPara - dados.totalPedido;
    const bool haTroco = troco > Money();

    // Markers are replaced in this array order, each one everywhere it occurs. "%hoje%" gets only
    // the time of agora. "%foneEntrega%" and "%celular%" both take foneifood, and "%codigoPedido%"
    // and "%pedidoIfood%" both take shortreference.
    const std::pair<const char16_t*, QString> substituicoes[] = {
        {u"%textoCabecalho%", QStringLiteral("Via do Entregador")},
        {u"%nomeLoja%", campo(u"nomeloja")},
        {u"%hoje%", formatDataHora(hn, agora)},
        {u"%dataPedido%", data(dma, u"datapedido", false)},
        {u"%dataAgenda%", data(dma, u"deliverydatetimeend", true)},
        {u"%horaAgenda%", data(hn, u"deliverydatetimeend", true)},
        {u"%codigoPedido%", campo(u"shortreference")},
        {u"%seqControle%", campo(u"seqdelivery")},
        {u"%pedidoIfood%", campo(u"shortreference")},
        {u"%atendente%", QStringLiteral("USUARIO")},
        {u"%entregador%", QStringLiteral("Motoboy")},
        {u"%formaEntrega%", QStringLiteral("Delivery")},
        {u"%cpfCnpj%", campo(u"cpf")},
        {u"%nomeCliente%", campo(u"nome")},
        {u"%foneEntrega%", campo(u"foneifood")},
        {u"%celular%", campo(u"foneifood")},
        {u"%cep%", campo(u"cep")},
        {u"%endereco%", campo(u"logradouro")},
        {u"%complemento%", campo(u"complementoendereco")},
        {u"%bairro%", campo(u"bairro")},
        {u"%referencia%", campo(u"pontoreferencia")},
        {u"%itens%", blocoItens(dados.itens)},
        {u"%subTotal%", linhaTotal(QStringLiteral("SubTotal"), valor(u"subtotal"))},
        {u"%totalDesconto%", linhaTotal(QStringLiteral("Total Desconto"), valor(u"valordesconto"))},
        {u"%taxaEntrega%", linhaTotal(QStringLiteral("Taxa de Entrega"), valor(u"deliveryfee"))},
        {u"%seuTrocoSera%",
         linhaTotal(QStringLiteral("Seu troco será"), haTroco ? troco : Money())},
        {u"%TrocoPara%",
         linhaTotal(QStringLiteral("Troco para"), haTroco ? dados.trocoPara : Money())},
        {u"%totalGeral%", linhaTotal(QStringLiteral("Total do Pedido"), dados.totalPedido)},
        {u"%observacao%", campo(u"obs")},
        {u"%pagamento%", blocoPagamentos(dados.pagamentos)},
    };

    // Normalising first gives every line a bare "\n", which codificaTexto turns into the
    // platform's breaks.
    QString via = linhasDeModelo(modelo);
    for (const auto& [marcador, texto] : substituicoes)
        via.replace(QString::fromUtf16(marcador), texto, Qt::CaseSensitive);
    return via;
}

TextoCodificado decodificaTexto(const QByteArray& bytes)
{
    using C = TextoCodificado::Codificacao;
    // Marks are checked in order (UTF-8, then UTF-16 LE, then UTF-16 BE). The mark is dropped from
    // the text and remembered, so codificaTexto can write the same one back.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {QString::fromUtf8(bytes.mid(3)), C::Utf8Bom};
    if (bytes.startsWith("\xFF\xFE")) {
        auto de = QStringDecoder(QStringConverter::Utf16LE);
        return {de(bytes.mid(2)), C::Utf16LeBom};
    }
    if (bytes.startsWith("\xFE\xFF")) {
        auto de = QStringDecoder(QStringConverter::Utf16BE);
        return {de(bytes.mid(2)), C::Utf16BeBom};
    }
#ifdef Q_OS_WIN
    return {deWin1252(bytes), C::Padrao};
#else
    return {QString::fromUtf8(bytes), C::Padrao};
#endif
}

QByteArray codificaTexto(const QString& texto, TextoCodificado::Codificacao codificacao)
{
    using C = TextoCodificado::Codificacao;
#ifdef Q_OS_WIN
    // On Windows every "\n" becomes "\r\n" before encoding, in all four encodings. The text must
    // therefore hold bare "\n" breaks, as montaViaEntregador produces.
    QString comQuebras = texto;
    comQuebras.replace(u'\n', QStringLiteral("\r\n"));
#else
    const QString& comQuebras = texto;
#endif
    // The marked encodings return from inside the switch; Padrao falls through to the platform
    // default below.
    switch (codificacao) {
    case C::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + comQuebras.toUtf8();
    case C::Utf16LeBom: {
        auto para = QStringEncoder(QStringConverter::Utf16LE);
        return QByteArray("\xFF\xFE") + QByteArray(para(comQuebras));
    }
    case C::Utf16BeBom: {
        auto para = QStringEncoder(QStringConverter::Utf16BE);
        return QByteArray("\xFE\xFF") + QByteArray(para(comQuebras));
    }
    case C::Padrao:
        break;
    }
#ifdef Q_OS_WIN
    return paraWin1252(comQuebras);
#else
    return comQuebras.toUtf8();
#endif
}

QString arquivoModeloImpressao(const QString& pasta)
{
    return pasta + QStringLiteral("modeloimpressao.txt");
}

QString arquivoImpressao(const QString& pasta)
{
    return pasta + QStringLiteral("impressao.txt");
}

QString arquivoExportacao(const QString& pasta, const QDateTime& dia, int cdPedido)
{
    // The order code is zero-padded to five digits, so order 42 ends in "_00042.json".
    return pasta + formatDataHora(QStringLiteral("dd-mm-yyyy"), dia) + u'_' +
           formatFloat(QStringLiteral("00000"), int64_t(cdPedido)) + QStringLiteral(".json");
}

DadosViaEntregador leDadosViaEntregador(SessaoBanco& sessao, int cdPedido)
{
    DadosViaEntregador dados;
    // Three queries on the same order. Database errors propagate, and a missing change row leaves
    // trocoPara and totalPedido at zero Money.
    dados.itens =
        sessao.Query("_qryListaPedidoExport_Entregador").param("cdpedido", cdPedido).abrir();
    dados.pagamentos = sessao.Query("_qryPagamentosExport").param("cdpedido", cdPedido).abrir();
    const fb::Resultado troco = sessao.Query("_qryTrocoPedido").param("cdpedido", cdPedido).abrir();
    if (!troco.vazio()) {
        dados.trocoPara = troco.primeira()[u"changefor"].toMoney();
        dados.totalPedido = troco.primeira()[u"totalprice"].toMoney();
    }
    return dados;
}

QString DataSetToJson(const fb::Resultado& pDataSetPedido, const fb::Resultado& pDataSetPagamento,
                      int aCdPedido, const QString& pasta, const QDateTime& agora)
{
    nlohmann::ordered_json exportacao = nlohmann::ordered_json::object();
    exportacao["Pedido"] = arrayJson(pDataSetPedido);
    exportacao["Pagamento"] = arrayJson(pDataSetPagamento);
    // The file holds both arrays in compact form; only the Pagamento array's text is returned.
    salvaArquivo(arquivoExportacao(pasta, agora, aCdPedido),
                 QByteArray::fromStdString(exportacao.dump()));
    return QString::fromStdString(exportacao["Pagamento"].dump());
}

ResultadoImpressao imprimeViaEntregador(SessaoBanco& sessao, int cdPedido, const QString& pasta,
                                        const QDateTime& agora)
{
    ResultadoImpressao resultado;
    // Keeping dados optional lets the export reuse rows already read inside the try. If the
    // template or the rows failed, the rows are read again after the catch, and a database error
    // there propagates.
    std::optional<DadosViaEntregador> dados;
    try {
        const TextoCodificado modelo = decodificaTexto(leArquivo(arquivoModeloImpressao(pasta)));
        dados = leDadosViaEntregador(sessao, cdPedido);
        resultado.via = montaViaEntregador(modelo.texto, *dados, agora);
        salvaArquivo(arquivoImpressao(pasta), codificaTexto(resultado.via, modelo.codificacao));
        resultado.viaGravada = true;
    } catch (const std::exception& e) {
        sessao.GravaLog(
            QStringLiteral("Consultar os dados de modelo de impressao... detalhes do erro: ") +
            QString::fromUtf8(e.what()));
        // Any failure clears the text, including a failed write after the slip was built, so via
        // is empty whenever viaGravada is false.
        resultado.via.clear();
    }
    if (!dados)
        dados = leDadosViaEntregador(sessao, cdPedido);
    // The export's returned text is unused here; a failure to write it propagates to the caller.
    DataSetToJson(dados->itens, dados->pagamentos, cdPedido, pasta, agora);
    return resultado;
}

} // namespace talvoro
