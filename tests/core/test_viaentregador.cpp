/*
 * Tests the delivery-person slip. montaViaEntregador replaces %marker% placeholders in a text
 * template with values from exported item rows and payment rows plus change and total, producing
 * lines that end in "\n"; codificaTexto and decodificaTexto pick the byte form by its byte order
 * mark; and imprimeViaEntregador, run on an order the worker has imported, writes the slip and a
 * JSON export of the order into an output folder. Tabela and item build rows shaped like the
 * export queries, pedidoComOpcoes gives the order most cases use, and confereLinhas reports
 * differences line by line.
 */
#include "data/viaentregador.h"

#include "base/datahora.h"
#include "base/linhas.h"
#include "support/cenario_pedidos.h"
#include "support/fusohorario.h"
#include "support/valores.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <nlohmann/json.hpp>

#include <memory>
#include <utility>
#include <vector>

namespace talvoro::teste {
namespace {

// Rows shaped as the export statements return them.
struct Tabela
{
    // Shared by the result and every row, so all of them refer to one column list.
    std::shared_ptr<const std::vector<QString>> colunas;
    fb::Resultado resultado;

    explicit Tabela(std::vector<QString> nomes)
        : colunas(std::make_shared<const std::vector<QString>>(std::move(nomes)))
    {
        resultado.colunas = colunas;
    }
    // Appends one row, values in column order, and returns the table so calls chain.
    Tabela& linha(std::vector<fb::Valor> valores)
    {
        resultado.linhas.emplace_back(colunas, std::move(valores));
        return *this;
    }
};

QString t(const char* texto)
{
    return QString::fromUtf8(texto);
}

// One item row: the order and customer columns, then the item's own.
std::vector<fb::Valor> item(const char* nome, const char* auxiliar, int quantidade,
                            const char* preco, const char* total, const char* obs = "")
{
    // The first seventeen values repeat the order and customer data on every item row, in
    // itensExportados' column order; the third, the scheduled end, is null, so the slip shows no
    // schedule.
    return {t("Pizzaria Dona Celia"),
            utc(10, 12, 2),
            fb::Valor(),
            m("91.90"),
            m("10"),
            m("7.99"),
            t("Bem passada"),
            t("4821"),
            7,
            t("12345678901"),
            t("MARIA SOUZA"),
            t("11 99999 0000"),
            t("01310-100"),
            t("RUA AUGUSTA 100"),
            t("AP 12"),
            t("CONSOLACAO"),
            t("PERTO DO METRO"),
            t(nome),
            t(auxiliar),
            quantidade,
            m(preco),
            m(total),
            t(obs)};
}

Tabela itensExportados()
{
    // Column names in the same order as the values item() returns.
    return Tabela({t("nomeloja"),
                   t("datapedido"),
                   t("deliverydatetimeend"),
                   t("subtotal"),
                   t("valordesconto"),
                   t("deliveryfee"),
                   t("obs"),
                   t("shortreference"),
                   t("seqdelivery"),
                   t("cpf"),
                   t("nome"),
                   t("foneifood"),
                   t("cep"),
                   t("logradouro"),
                   t("complementoendereco"),
                   t("bairro"),
                   t("pontoreferencia"),
                   t("name"),
                   t("isauxiliar"),
                   t("quantity"),
                   t("price"),
                   t("totalprice_item"),
                   t("observations")});
}

Tabela pagamentosExportados()
{
    return Tabela({t("method"), t("formapagamento"), t("prepaid"), t("TYPE"), t("valorpagamento")});
}

DadosViaEntregador pedidoComOpcoes()
{
    DadosViaEntregador dados;
    // Rows marked "S" in isauxiliar print as options of the main item above them, so Borda and
    // Molho belong to the pizza.
    dados.itens = itensExportados()
                      .linha(item("Pizza grande", "N", 1, "54.9", "54.9", "Sem cebola"))
                      .linha(item("Borda", "S", 1, "8", "8"))
                      .linha(item("Molho", "S", 2, "2", "4"))
                      .linha(item("Guarana 2L", "N", 2, "12.5", "25"))
                      .resultado;
    // Cash plus a card row; 1234.5 exercises the thousands separator in the printed amount.
    dados.pagamentos = pagamentosExportados()
                           .linha({t("CASH"), t("CASH"), t("false"), t("OFFLINE"), m("42.5")})
                           .linha({t("CREDIT"), t("VISA"), t("false"), t("OFFLINE"), m("1234.5")})
                           .resultado;
    // Change due is 50 - 42.5 = 7.50.
    dados.trocoPara = m("50");
    dados.totalPedido = m("42.5");
    return dados;
}

// Passed as the current time; %hoje% prints its hour and minute, 18:07.
const QDateTime kAgora = utc(10, 18, 7);

void confereLinhas(const QString& via, const QStringList& esperadas)
{
    // The trailing "\n" leaves an empty last element, which is why obtained lines stop at size -
    // 1.
    const QStringList linhas = via.split(u'\n');
    ASSERT_TRUE(via.endsWith(u'\n')) << via.toStdString();
    // Runs to the longer list and fills the gap with "<nada>", so a missing or extra line is
    // reported by its number.
    for (qsizetype i = 0; i < std::max(linhas.size() - 1, esperadas.size()); ++i) {
        const QString obtida = i < linhas.size() - 1 ? linhas[i] : QStringLiteral("<nada>");
        const QString esperada = i < esperadas.size() ? esperadas[i] : QStringLiteral("<nada>");
        EXPECT_EQ(obtida.toStdString(), esperada.toStdString()) << "linha " << i + 1;
    }
}

// Uses every marker; %itens% and %pagamento% have no break after them because their blocks end
// each of their lines themselves.
const QString kModeloCompleto = t("%textoCabecalho% - %nomeLoja% %hoje%\n"
                                  "Pedido %codigoPedido% (%pedidoIfood%) seq %seqControle% de "
                                  "%dataPedido% agenda [%dataAgenda% %horaAgenda%]\n"
                                  "%atendente%/%entregador%/%formaEntrega%\n"
                                  "%nomeCliente% %cpfCnpj% %foneEntrega% %celular%\n"
                                  "%endereco%, %complemento% - %bairro% %cep% (%referencia%)\n"
                                  "%itens%"
                                  "%subTotal%\n%totalDesconto%\n%taxaEntrega%\n"
                                  "%seuTrocoSera%\n%TrocoPara%\n%totalGeral%\n"
                                  "OBS PEDIDO: %observacao%\n"
                                  "%pagamento%"
                                  "fim");

TEST(ViaEntregador, WholeSlipOfAnOrderWithOptionsAndCashChange)
{
    // codigoPedido and pedidoIfood both show shortreference 4821, the null schedule leaves "[ ]",
    // both phone markers show foneifood, and attendant, courier and delivery form, absent from the
    // rows, print as USUARIO/Motoboy/Delivery.
    const QString via = montaViaEntregador(kModeloCompleto, pedidoComOpcoes(), kAgora);
    // Each main item follows a 75-underscore rule: its name padded with spaces, then quantity with
    // three decimals, unit price and total; its notes follow as OBS and its options as "(+)
    // quantity - name (total)", Molho showing 4,00 for two at 2. Total lines dot the label up to a
    // colon and right-align the value; CASH prints as DINHEIRO, other methods by formapagamento.
    confereLinhas(via, {
                           t("Via do Entregador - Pizzaria Dona Celia 18:07"),
                           t("Pedido 4821 (4821) seq 7 de 10/05/2024 agenda [ ]"),
                           t("USUARIO/Motoboy/Delivery"),
                           t("MARIA SOUZA 12345678901 11 99999 0000 11 99999 0000"),
                           t("RUA AUGUSTA 100, AP 12 - CONSOLACAO 01310-100 (PERTO DO METRO)"),
                           QString(75, u'_'),
                           t("Pizza grande                                    "),
                           t("                      1,000    54,90      54,90"),
                           t("OBS: Sem cebola"),
                           t("       (+) 1,000 - Borda (8,00)"),
                           t("       (+) 2,000 - Molho (4,00)"),
                           QString(75, u'_'),
                           t("Guarana 2L                                      "),
                           t("                      2,000    12,50      25,00"),
                           t("SubTotal............................:      91,90"),
                           t("Total Desconto......................:      10,00"),
                           t("Taxa de Entrega.....................:       7,99"),
                           t("Seu troco será......................:       7,50"),
                           t("Troco para..........................:      50,00"),
                           t("Total do Pedido.....................:      42,50"),
                           t("OBS PEDIDO: Bem passada"),
                           t("DINHEIRO............................:      42,50"),
                           t("VISA................................:   1.234,50"),
                           t("fim"),
                       });
}

TEST(ViaEntregador, TemplatesAreCopiedAndMatchedExactly)
{
    // Text outside markers is copied, CR LF becomes LF and a final LF is added unless the template
    // is empty; a marker repeats wherever it appears, matching is case-sensitive, an unclosed
    // marker stays as text, and a leading byte order mark is dropped.
    const struct
    {
        const char* modelo;
        const char* via;
    } casos[] = {
        {"", ""},
        {"Sem marcadores\r\nSegunda linha", "Sem marcadores\nSegunda linha\n"},
        {"%nomeCliente% e %nomeCliente%", "MARIA SOUZA e MARIA SOUZA\n"},
        {"%NomeCliente% %NOMECLIENTE% %nomecliente", "%NomeCliente% %NOMECLIENTE% %nomecliente\n"},
        {"\xEF\xBB\xBF%codigoPedido%", "4821\n"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(montaViaEntregador(t(c.modelo), pedidoComOpcoes(), kAgora).toStdString(), c.via)
            << c.modelo;
    }
}

TEST(ViaEntregador, ChangeLinesCarryZeroUnlessChangeIsDue)
{
    // Both lines show 0,00 unless trocoPara exceeds the total, so zero, equal and smaller amounts
    // print no change and no "troco para"; 1100 - 99.99 gives 1.000,01.
    const struct
    {
        const char* trocoPara;
        const char* total;
        const char* seuTroco;
        const char* trocoParaTexto;
    } casos[] = {
        {"50", "42.5", "7,50", "50,00"},           {"0", "42.5", "0,00", "0,00"},
        {"42.5", "42.5", "0,00", "0,00"},          {"40", "42.5", "0,00", "0,00"},
        {"1100", "99.99", "1.000,01", "1.100,00"},
    };
    for (const auto& c : casos) {
        DadosViaEntregador dados = pedidoComOpcoes();
        dados.trocoPara = m(c.trocoPara);
        dados.totalPedido = m(c.total);
        const QStringList linhas =
            linhasDeTexto(montaViaEntregador(t("%seuTrocoSera%\n%TrocoPara%"), dados, kAgora));
        ASSERT_EQ(linhas.size(), 2);
        EXPECT_TRUE(linhas[0].endsWith(u' ' + t(c.seuTroco))) << linhas[0].toStdString();
        EXPECT_TRUE(linhas[1].endsWith(u' ' + t(c.trocoParaTexto))) << linhas[1].toStdString();
        // Label and value together fill 48 characters, thousands grouping included.
        EXPECT_EQ(linhas[0].size(), 48);
    }
}

TEST(ViaEntregador, PaidOnlineOncePerPrepaidRowAndScheduledTimeInLocalTime)
{
    // The 22:30 expected below depends on America/Sao_Paulo being the local zone.
    FusoHorario saoPaulo("America/Sao_Paulo");
    DadosViaEntregador dados = pedidoComOpcoes();
    // Two prepaid ONLINE rows; each prints the paid-online banner instead of its method and
    // amount.
    dados.pagamentos =
        pagamentosExportados()
            .linha({t("CREDIT"), t("PAGAMENTO IFOOD"), t("true"), t("ONLINE"), m("10")})
            .linha({t("CREDIT"), t("VISA"), t("true"), t("ONLINE"), m("89.89")})
            .resultado;
    fb::Resultado itens = itensExportados().resultado;
    // Copies each item row value by value, swapping in a scheduled end, since rows are built from
    // a value list.
    for (const fb::Linha& linha : dados.itens.linhas) {
        std::vector<fb::Valor> valores;
        for (size_t i = 0; i < linha.tamanho(); ++i)
            valores.push_back(linha.at(i));
        valores[2] = utc(11, 1, 30); // the scheduled end, kept in UTC: 22:30 of the 10th here
        itens.linhas.emplace_back(itens.colunas, std::move(valores));
    }
    dados.itens = std::move(itens);
    const QString via =
        montaViaEntregador(t("[%dataAgenda% %horaAgenda%]\n%pagamento%"), dados, kAgora);
    // The block's own last break and the template line's break: an empty line follows.
    confereLinhas(via, {t("[10/05/2024 22:30]"), t("***   PEDIDO PAGO ONLINE   ***"),
                        t("***   PEDIDO PAGO ONLINE   ***"), QString()});
}

TEST(ViaEntregador, OrderWithoutItemsLeavesOrderCustomerAndItemsEmpty)
{
    DadosViaEntregador dados;
    dados.itens = itensExportados().resultado;
    dados.pagamentos = pagamentosExportados().resultado;
    dados.totalPedido = m("30");
    // No item rows: store, order, customer and order date print empty and %itens% and %pagamento%
    // add nothing, while the total comes from totalPedido alone.
    const QString via =
        montaViaEntregador(t("[%nomeLoja%|%codigoPedido%|%nomeCliente%|%dataPedido%]\n"
                             "%itens%%pagamento%%totalGeral%"),
                           dados, kAgora);
    confereLinhas(via, {t("[|||]"), t("Total do Pedido.....................:      30,00")});
}

TEST(ViaEntregador, EncodingFollowsTheByteOrderMark)
{
    using C = TextoCodificado::Codificacao;
    const QString texto = t("Seu troco será\n");
    // Each encoding survives a round trip and is recognised again from the bytes, Padrao included.
    for (C c : {C::Utf8Bom, C::Utf16LeBom, C::Utf16BeBom, C::Padrao}) {
        const TextoCodificado lido = decodificaTexto(codificaTexto(texto, c));
        EXPECT_EQ(lido.codificacao, c);
        EXPECT_EQ(linhasDeTexto(lido.texto), QStringList{t("Seu troco será")});
    }
#ifndef Q_OS_WIN
    // Outside Windows, Padrao writes UTF-8 with no leading mark.
    EXPECT_EQ(codificaTexto(texto, C::Padrao), QByteArray("Seu troco ser\xC3\xA1\n"));
#endif
}

// The action on a real imported order: files, overwrites, the next day and the failures.
struct ImpressaoVia : CenarioIFood
{
    // The output folder, absolute and ending in "/", from which the template, slip and export file
    // names are built.
    QString saida = QDir(pasta.caminho(QStringLiteral("impressao"))).absolutePath() + u'/';

    ImpressaoVia() { QDir().mkpath(saida); }
    // An ASSERT inside a void helper ends only the helper, not the test.
    void gravaModelo(const QByteArray& bytes)
    {
        QFile f(arquivoModeloImpressao(saida));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray ler(const QString& arquivo)
    {
        QFile f(arquivo);
        // Empty bytes when the file cannot be opened.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int importa()
    {
        // Queues the card delivery order, imports it with GetOrder and returns its stored order
        // code.
        const QString id = colocarPedido(QStringLiteral("delivery_cartao.json"));
        worker->GetOrder();
        return cdDe(id);
    }
};

TEST_F(ImpressaoVia, PrintingWritesSlipAndExportOverwritingTheSameDay)
{
    const int cd = importa();
    ASSERT_GT(cd, 0);
    // The template starts with a byte order mark, which the slip keeps.
    gravaModelo("\xEF\xBB\xBFPedido %codigoPedido% - %nomeCliente%\n%pagamento%");

    const ResultadoImpressao r = imprimeViaEntregador(dm, cd, saida, utc(10, 18, 0));
    EXPECT_TRUE(r.viaGravada);
    const QByteArray via = ler(arquivoImpressao(saida));
    EXPECT_TRUE(via.startsWith("\xEF\xBB\xBFPedido 4821 - ")) << via.toStdString();
    // The imported order's payments give the paid-online banner twice.
    EXPECT_EQ(via.count("***   PEDIDO PAGO ONLINE   ***"), 2);

    // Named after the day, month and year of the given time and the order code padded to five
    // digits, so code 12 gives 00012.
    const QString json = arquivoExportacao(saida, utc(10, 18, 0), cd);
    EXPECT_TRUE(json.endsWith(QStringLiteral("10-05-2024_") +
                              QString::number(cd).rightJustified(5, u'0') +
                              QStringLiteral(".json")));
    const auto exportado = nlohmann::ordered_json::parse(ler(json).toStdString());
    // Two top-level keys with Pedido first; four Pedido rows with CDPEDIDO as first key and
    // TOTALPRICE kept as a string.
    ASSERT_EQ(exportado.size(), 2u);
    EXPECT_EQ(exportado.begin().key(), "Pedido");
    ASSERT_EQ(exportado["Pedido"].size(), 4u);
    EXPECT_EQ(exportado["Pedido"][0].begin().key(), "CDPEDIDO");
    EXPECT_EQ(exportado["Pedido"][0]["CDPEDIDO"], cd);
    EXPECT_EQ(exportado["Pedido"][0]["SHORTREFERENCE"], "4821");
    EXPECT_TRUE(exportado["Pedido"][0]["TOTALPRICE"].is_string());
    ASSERT_EQ(exportado["Pagamento"].size(), 2u);
    EXPECT_EQ(exportado["Pagamento"][1]["FORMAPAGAMENTO"], "VISA");

    // Again the same day: both files replaced, no second export; the next day a new export.
    gravaModelo("segunda %codigoPedido%");
    // Same day: the slip is replaced and that day's export rewritten, not added.
    imprimeViaEntregador(dm, cd, saida, utc(10, 19, 0));
    EXPECT_EQ(ler(arquivoImpressao(saida)), QByteArray("segunda 4821\n"));
    // Next day: a new export name, so two JSON files in all.
    imprimeViaEntregador(dm, cd, saida, utc(11, 9, 0));
    const QStringList exportacoes =
        QDir(saida).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    EXPECT_EQ(exportacoes.size(), 2) << exportacoes.join(u' ').toStdString();
    // None of these runs logged a template error.
    EXPECT_TRUE(linhasLogTexto().filter(QStringLiteral("modelo de impressao")).isEmpty());
}

TEST_F(ImpressaoVia, MissingTemplateOrUnwritableSlipIsLoggedAndTheExportStillWritten)
{
    const int cd = importa();
    // No template yet: the slip is not written, yet the export is, and one template error is
    // logged.
    const ResultadoImpressao r = imprimeViaEntregador(dm, cd, saida, utc(10, 18, 0));
    EXPECT_FALSE(r.viaGravada);
    EXPECT_FALSE(QFile::exists(arquivoImpressao(saida)));
    EXPECT_TRUE(QFile::exists(arquivoExportacao(saida, utc(10, 18, 0), cd)));
    const QStringList log = linhasLogTexto();
    ASSERT_EQ(log.filter(QStringLiteral("Consultar os dados de modelo de impressao... detalhes do "
                                        "erro: "))
                  .size(),
              1)
        << log.join(u'\n').toStdString();

    // The slip's name taken by a folder: the slip cannot be written, the old export stays.
    gravaModelo("x");
    QDir().mkpath(arquivoImpressao(saida));
    EXPECT_FALSE(imprimeViaEntregador(dm, cd, saida, utc(10, 18, 0)).viaGravada);
    // The template exists now; the failed slip write logs a second line with the same text.
    EXPECT_EQ(linhasLogTexto().filter(QStringLiteral("modelo de impressao")).size(), 2);

    // An export that cannot be written raises for the window to show.
    const QString semPasta = saida + QStringLiteral("nao-existe/");
    // The output folder does not exist, so the export cannot be written.
    EXPECT_ANY_THROW(imprimeViaEntregador(dm, cd, semPasta, utc(10, 18, 0)));
}

} // namespace
} // namespace talvoro::teste
