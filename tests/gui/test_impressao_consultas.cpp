/*
 * Drives the main window through its real widgets against a test database to check three features:
 * slip printing, the order detail page and the general log viewer. The JanelaImpressao fixture
 * points TALVORO_IMPRESSAO at a "vias" folder and deletes the window's vTThreadIFOOD object, so
 * the test itself calls imports. It inserts orders with two items and a cash payment and selects
 * them on the board. After each click it waits for the print or query background queue's Concluida
 * signal, then checks written files, dialogs, grids and memos. The printer tests render a slip to
 * a PDF and read it back with the poppler command-line tools, and some steps save window captures.
 */
#include "apoio_quadro.h"

#include "base/datahora.h"
#include "base/linhas.h"
#include "config/configuracao.h"
#include "data/viaentregador.h"
#include "support/valores.h"
#include "ui/impressora.h"
#include "ui/paginadetalhe.h"
#include "ui/paginaloggeral.h"
#include "ui/tarefasegundoplano.h"
#include "worker/arquivopedido.h"
#include "worker/integracao.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

using namespace talvoro;
using namespace talvoro::teste;

namespace {

QString tx(const char* texto)
{
    // Accented expected strings such as "será" are written as UTF-8 literals, so they go through
    // fromUtf8 to compare equal with what the window produces.
    return QString::fromUtf8(texto);
}

QByteArray ler(const QString& arquivo)
{
    QFile f(arquivo);
    // A file that cannot be opened reads as an empty array, so a missing slip fails the caller's
    // comparison rather than this helper.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void gravar(const QString& arquivo, const QByteArray& bytes)
{
    QFile f(arquivo);
    // ASSERT_TRUE inside a void helper ends only this helper on failure; the calling test keeps
    // running.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << arquivo.toStdString();
    f.write(bytes);
}

// The window at the size of the other pictures, for people to look at.
void salvarJanela(QWidget* janela, const QString& nome)
{
    janela->resize(1924, 964);
    salvarCaptura(janela, nome);
}

// The window with its own slip folder (TALVORO_IMPRESSAO) and no worker of its own.
struct JanelaImpressao : ::testing::Test
{
    // Declared first so that it is constructed before the references below bind into it.
    JanelaDeTeste t;
    T_frmMain& j = *t.janela;
    TDM& dm = t.ambiente.dm;
    // The trailing slash lets file names be appended directly, as in pasta + "impressao.txt".
    QString pasta = t.ambiente.pasta.caminho(QStringLiteral("vias")) + u'/';
    // Read before the constructor overrides the variable, so the destructor can put the earlier
    // value back.
    QByteArray anterior = qgetenv("TALVORO_IMPRESSAO");

    JanelaImpressao()
    {
        // Deleted and set to null in one step, so the window never keeps a pointer to the freed
        // object.
        delete std::exchange(j.vTThreadIFOOD, nullptr);
        // Set after the window exists; the print jobs later write impressao.txt and the export
        // file under this folder, and read the template from it.
        qputenv("TALVORO_IMPRESSAO", pasta.toUtf8());
        // Created up front because gravar asserts that it can open template files inside this
        // folder.
        QDir().mkpath(pasta);
    }
    ~JanelaImpressao() override { qputenv("TALVORO_IMPRESSAO", anterior); }

    // Feeds the reference suffix, so the first order gets "ref-4821-1", the next "ref-4821-2", and
    // so on.
    int pedidosInseridos = 0;
    // Builds an order displayed as 4821 with subtotal and total 42.50 and change asked for 50. It
    // has a 34.50 item with a note, an "S" item at 8.00 that the slip prints as a "(+)" line, and
    // a 42.50 cash payment. It returns the new order code.
    int pedidoComItens()
    {
        PedidoTeste p;
        p.shortReference = QStringLiteral("4821");
        // Each order its own iFood id: an id is stored once.
        p.reference = QStringLiteral("ref-4821-%1").arg(++pedidosInseridos);
        p.subtotal = reais("42.5");
        p.totalprice = reais("42.5");
        p.changefor = reais("50");
        const int cd = inserePedido(dm, p);
        insereItem(dm, cd, QStringLiteral("Pizza grande"), QStringLiteral("N"), 1, reais("34.5"), 0,
                   QStringLiteral("Sem cebola"));
        insereItem(dm, cd, QStringLiteral("Borda"), QStringLiteral("S"), 1, reais("8"));
        inserePagamento(dm, cd, QStringLiteral("CASH"), QStringLiteral("CASH"),
                        QStringLiteral("false"), reais("42.5"));
        return cd;
    }
    void seleciona(int cd)
    {
        // The board is reloaded first, because an order inserted straight into the database has no
        // card until then.
        j.RecarregaListaPedidos();
        clicarCartao(j, linhaDoPedido(j, cd));
        // On failure this returns only from seleciona, so callers keep going with whatever is
        // selected.
        ASSERT_EQ(j.PedidoSelecionado().CdPedido, cd);
    }
    // Runs a job queue's work and waits for its outcome.
    bool esperaImpressao()
    {
        ui::TTarefaSegundoPlano& tarefas = j.TarefasImpressao();
        // The spy exists before Pendentes is read, so a completion delivered during wait is
        // counted. Zero pending means nothing was queued and it returns true at once. Otherwise it
        // returns false after 20 seconds without the signal.
        QSignalSpy concluida(&tarefas, &ui::TTarefaSegundoPlano::Concluida);
        return tarefas.Pendentes() == 0 || concluida.wait(20'000);
    }
    bool esperaConsulta()
    {
        ui::TTarefaSegundoPlano& tarefas = j.TarefasConsulta();
        // Same pattern as esperaImpressao, but on the queue that runs detail and log queries.
        QSignalSpy concluida(&tarefas, &ui::TTarefaSegundoPlano::Concluida);
        return tarefas.Pendentes() == 0 || concluida.wait(20'000);
    }
};

TEST_F(JanelaImpressao, PrintFromTheBoardWritesTheSlipAndTheExport)
{
    const int cd = pedidoComItens();
    // Each placeholder maps to one expected line below; %itens% expands to a rule of 75
    // underscores followed by the item lines.
    gravar(pasta + QStringLiteral("modeloimpressao.txt"),
           "%textoCabecalho% #%codigoPedido%\n%nomeCliente%\n%itens%%seuTrocoSera%\n%TrocoPara%\n"
           "%pagamento%");
    seleciona(cd);
    QPushButton* imprimir = pagina(j)._btnReenviar;
    ASSERT_TRUE(imprimir->isVisible());
    clicar(imprimir);
    // The button is disabled while the print job is queued and is enabled again once the queue
    // reports completion.
    EXPECT_FALSE(imprimir->isEnabled()); // under way
    ASSERT_TRUE(esperaImpressao());
    EXPECT_TRUE(imprimir->isEnabled());

    const QStringList via =
        linhasDeTexto(QString::fromUtf8(ler(pasta + QStringLiteral("impressao.txt"))));
    // Change is changefor minus total: 50,00 - 42,50 = 7,50. Amounts use comma decimals, the CASH
    // payment is printed as DINHEIRO, and the empty last entry comes from the slip's final
    // newline.
    const QStringList esperada = {tx("Via do Entregador #4821"),
                                  tx("MARIA DA SILVA"),
                                  QString(75, u'_'),
                                  tx("Pizza grande                                    "),
                                  tx("                      1,000    34,50      34,50"),
                                  tx("OBS: Sem cebola"),
                                  tx("       (+) 1,000 - Borda (8,00)"),
                                  tx("Seu troco será......................:       7,50"),
                                  tx("Troco para..........................:      50,00"),
                                  tx("DINHEIRO............................:      42,50"),
                                  QString()};
    EXPECT_EQ(via, esperada);
    // The export file is located by folder, the current time and the order code.
    EXPECT_TRUE(QFile::exists(arquivoExportacao(pasta, agora(), cd)));
}

TEST_F(JanelaImpressao, WithoutASelectedOrderTheOperatorIsTold)
{
    // Collects the messages shown while it exists, so no modal box blocks the test.
    Dialogos dialogos;
    // Called directly with nothing selected on the board.
    j._btnReenviarClick();
    EXPECT_EQ(dialogos.contar(tx("Nenhum pedido selecionado, faça a correção")), 1);
    // Not even a template exists here, so any file at all would mean the slip path ran.
    EXPECT_TRUE(QDir(pasta).entryList(QDir::Files).isEmpty());
}

TEST_F(JanelaImpressao, AFailedPrintIsShownAndLoggedAndTheFileStillWritten)
{
    const int cd = pedidoComItens();
    gravar(pasta + QStringLiteral("modeloimpressao.txt"), "%codigoPedido%");
    // A printer name that cannot be found makes the print fail after the text file is written.
    gravarChaveConfiguracao(chaves::impressora, QStringLiteral("Impressora que nao existe"));
    seleciona(cd);
    Dialogos dialogos;
    clicar(pagina(j)._btnReenviar);
    ASSERT_TRUE(esperaImpressao());
    // The template has no newline, yet the file ends with one, so the writer appends it.
    EXPECT_EQ(ler(pasta + QStringLiteral("impressao.txt")), QByteArray("4821\n"));
    ASSERT_EQ(dialogos.vistos.size(), 1);
    EXPECT_TRUE(dialogos.vistos[0].texto.startsWith(tx("Falha ao imprimir a via do entregador: ")));
    EXPECT_EQ(t.ambiente.linhasLogTexto()
                  .filter(tx("Falha ao imprimir a via do entregador... detalhes do erro: "))
                  .size(),
              1);
}

TEST_F(JanelaImpressao, PrinterChoiceIsKeptUnderItsOwnKey)
{
    j.MostraPagina(j._tabConfig);
    ASSERT_NE(j._combImpressora, nullptr);
    // With no printer key stored, the combo starts on the file-only entry.
    EXPECT_EQ(j._combImpressora->currentText(), ui::kSomenteArquivo);
    salvarJanela(&j, QStringLiteral("52-impressora"));
    gravarChaveConfiguracao(chaves::impressora, QStringLiteral("Termica"));
    j.CarregaConfiguracao();
    EXPECT_EQ(j._combImpressora->currentText(), QStringLiteral("Termica"));
    // Index 0 is the file-only entry, which is saved as an empty IMPRESSORA value rather than as
    // its caption.
    j._combImpressora->setCurrentIndex(0);
    j.GravaConfiguracao(false);
    // The ini is written with CRLF line ends, hence the "\r\n" in the match.
    EXPECT_TRUE(t.lerIni().contains(tx("\nIMPRESSORA=\r\n"))) << t.lerIni().toStdString();
    EXPECT_TRUE(lerConfiguracao().impressora.isEmpty());
}

TEST_F(JanelaImpressao, AutomaticSlipOncePerNewOrderWhenTicked)
{
    gravar(pasta + QStringLiteral("modeloimpressao.txt"), "%codigoPedido%");
    const int antigo = pedidoComItens();
    // The option is off, so this import marks the order as handled; turning the option on later
    // must not print it (see the check on antigo below).
    j.PedidosImportados(); // unticked: the order is passed over for good
    ASSERT_TRUE(esperaImpressao());
    EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("impressao.txt")));

    gravarChaveConfiguracao(chaves::imprimeViaEntregadorAut, QStringLiteral("True"));
    const int novo = pedidoComItens();
    j.PedidosImportados();
    ASSERT_TRUE(esperaImpressao());
    EXPECT_EQ(ler(pasta + QStringLiteral("impressao.txt")), QByteArray("4821\n"));
    EXPECT_TRUE(QFile::exists(arquivoExportacao(pasta, agora(), novo)));
    // The order imported while the option was off gets no export even after the option is ticked.
    EXPECT_FALSE(QFile::exists(arquivoExportacao(pasta, agora(), antigo)));

    // Never a second time, whatever reloads follow.
    QFile::remove(pasta + QStringLiteral("impressao.txt"));
    // The same order remains in the database, yet a further import writes no slip.
    j.PedidosImportados();
    ASSERT_TRUE(esperaImpressao());
    EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("impressao.txt")));
}

// ---- Printer ----

QString pdfParaTexto(const QString& pdf, int* paginas)
{
    // The page count comes from pdfinfo's "Pages:" line. If no such line appears, *paginas keeps
    // the caller's value (0 here).
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(20'000);
    for (const QString& linha : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n')) {
        if (linha.startsWith(QStringLiteral("Pages:")))
            *paginas = linha.mid(6).trimmed().toInt();
    }
    QProcess texto;
    // -layout keeps columns roughly in place, and "-" sends the text to standard output instead of
    // a file.
    texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    texto.waitForFinished(20'000);
    return QString::fromUtf8(texto.readAllStandardOutput());
}

TEST(Impressora, APdfPrinterGetsOnePageWithTheSlipsLines)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    PastaTemporaria pasta;
    const QString pdf = pasta.caminho(QStringLiteral("via.pdf"));
    const QStringList linhas = {tx("Via do Entregador - Pizzaria"),
                                QString(75, u'_'),
                                tx("Pizza grande"),
                                tx("                      1,000    34,50      34,50"),
                                tx("Seu troco será......................:       7,50"),
                                tx("***   PEDIDO PAGO ONLINE   ***")};
    // On a thread of its own, as the window prints.
    std::thread([&] {
        // HighResolution with PdfFormat sends imprimeTexto's output to the file named below
        // instead of a device.
        QPrinter impressora(QPrinter::HighResolution);
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(pdf);
        ui::imprimeTexto(linhas.join(u'\n') + u'\n', impressora);
    }).join();

    int paginas = 0;
    const QString texto = pdfParaTexto(pdf, &paginas);
    // Six short lines must fit on a single page.
    EXPECT_EQ(paginas, 1);
    for (const QString& linha : linhas)
        EXPECT_TRUE(texto.contains(linha.trimmed())) << linha.toStdString() << "\n"
                                                     << texto.toStdString();
}

TEST(Impressora, UnknownPrinterRaises)
{
    // An unknown printer name is reported by throwing; the window's print job relies on this to
    // show and log the failure.
    EXPECT_ANY_THROW(ui::imprimeNaImpressora(tx("x"), tx("Impressora que nao existe")));
}

// ---- Detail view ----

TEST_F(JanelaImpressao, DetailShowsTheOrderFileItsEventsAndItsLogs)
{
    PedidoTeste p;
    p.shortReference = QStringLiteral("4821");
    p.reference = QStringLiteral("0b7c8d9e-1111-2222-3333-444455556666");
    const int cd = inserePedido(dm, p);
    insereItem(dm, cd, QStringLiteral("Pizza"), QStringLiteral("N"), 1, reais("10"));
    // Carries two payment methods, an item with one option and an item with two, so the boxes and
    // the linked grids can be checked against known values.
    const QByteArray documento = R"({
        "id": "0b7c8d9e-1111-2222-3333-444455556666", "displayId": "4821",
        "createdAt": "2024-05-10T15:02:11.123Z",
        "total": {"subTotal": 91.9, "deliveryFee": 7.99, "orderAmount": 89.89},
        "customer": {"id": "c-1", "name": "MARIA", "documentNumber": "123",
                     "phone": {"number": "0800", "localizer": "2749"}, "ordersCountOnMerchant": 7},
        "merchant": {"id": "m-1"},
        "delivery": {"deliveryAddress": {"streetName": "RUA AUGUSTA", "streetNumber": "100",
                     "city": "SAO PAULO", "formattedAddress": "RUA AUGUSTA, 100",
                     "coordinates": {"latitude": -23.5, "longitude": -46.6}}},
        "payments": {"methods": [{"method": "CASH", "prepaid": false, "value": 50,
                                  "cash": {"changeFor": 100}},
                                 {"method": "CREDIT", "prepaid": true, "value": 39.89,
                                  "card": {"brand": "VISA"}}]},
        "items": [{"name": "Pizza", "quantity": 1, "unitPrice": 10.5, "totalPrice": 18.5,
                   "discount": "", "externalCode": "101",
                   "options": [{"name": "Borda", "quantity": 1, "unitPrice": 8, "price": 8}]},
                  {"name": "Suco", "quantity": 2, "unitPrice": 5, "totalPrice": 10,
                   "options": [{"name": "Gelo", "quantity": 1, "unitPrice": 0, "price": 0},
                               {"name": "Laranja", "quantity": 1, "unitPrice": 0, "price": 0}]}]
    })";
    // The detail page reads this file from the data module's log folder, under the name built from
    // the short and full references.
    gravar(dm.PastaArqLog() + nomeArquivoPedido(p.shortReference, p.reference), documento);
    // One event row for the order's reference, which fills the third grid.
    fb::Instrucao(dm.FDConnection1(),
                  "insert into ifood_polling (codigo, id, code, orderid, createdat, dt_hr_sis, "
                  "integrado) values (1, 'ev-1', 'PLC', :o, 'x', current_timestamp, 'S')")
        .param("o", p.reference)
        .executar();
    // One log row for the order, shown later on the Logs tab.
    dm.InsertLogs(cd, 2, tx("Envio - Confirmar"), tx("{}"), tx("confirm"), tx("S"),
                  tx("{\"ok\":1}"));
    seleciona(cd);

    clicar(pagina(j)._btnDetalhar);
    EXPECT_EQ(j.PageControl1->currentWidget(), j._tabDetalhar);
    // The detail opens on the page at once; its fields are filled only after the query queue
    // finishes.
    ASSERT_TRUE(esperaConsulta());
    ui::TPaginaDetalhe& d = *j.FPaginaDetalhe;
    const std::pair<const char*, const char*> caixas[] = {
        {"_edtIDiFodd", "4821"},
        {"_edtCadPedidoIDiFood", "0b7c8d9e111122223333444455556666"},
        {"_edtCadCreatedAtiFood", "10/05/2024 15:02:11"},
        {"_edtCadSubTotaliFood", "91.9"},
        {"_edtCadTotaliFood", "89.89"},
        {"_edtCadPagamentoiFood", "VISA"},
        {"_edtCadPrePagoiFood", "true"},
        {"_edtCadTrocoiFood", ""},
        {"_edtNomeiFood", "MARIA"},
        {"_edtPhoneLocalizer", "2749"},
        {"_edtOrderCountiFood", "7"},
        {"_edtEnderecoiFood", "RUA AUGUSTA"},
        {"_edtLatitudeiFood", "-23.5"},
        {"_edtEmailiFood", ""},
    };
    for (const auto& [nome, valor] : caixas) {
        QLineEdit* caixa = d.caixa(QString::fromLatin1(nome));
        ASSERT_NE(caixa, nullptr) << nome;
        EXPECT_EQ(caixa->text(), tx(valor)) << nome;
        EXPECT_TRUE(caixa->isReadOnly());
    }
    EXPECT_EQ(d._MemoEndFormatadoiFood->toPlainText(), tx("RUA AUGUSTA, 100"));
    EXPECT_TRUE(d._memCustomeriFood->toPlainText().contains(tx("\n    \"id\": \"c-1\"")));
    EXPECT_EQ(d._memRetiFood->toPlainText(), QString::fromUtf8(documento));
    ASSERT_EQ(d.DBGridStyles1->rowCount(), 2);
    // Column 1 is unitPrice (10.5), not totalPrice. The empty discount string in column 4 shows as
    // R$ 0,00.
    EXPECT_EQ(d.DBGridStyles1->item(0, 1)->text(), tx("R$ 10,50"));
    EXPECT_EQ(d.DBGridStyles1->item(0, 4)->text(), tx("R$ 0,00"));
    EXPECT_EQ(d.DBGridStyles1->item(0, 6)->text(), tx("101"));
    ASSERT_EQ(d.DBGridStyles2->rowCount(), 1);
    EXPECT_EQ(d.DBGridStyles2->item(0, 0)->text(), tx("Borda"));
    // Selecting the juice row reloads the option grid with that item's two options.
    d.DBGridStyles1->setCurrentCell(1, 0); // the options follow the item picked
    EXPECT_EQ(d.DBGridStyles2->rowCount(), 2);
    ASSERT_EQ(d.DBGridStyles3->rowCount(), 1);
    EXPECT_EQ(d.DBGridStyles3->horizontalHeaderItem(0)->text(), tx("CODIGO"));
    salvarJanela(&j, QStringLiteral("50-detalhe-cadastro"));

    // Switching to the Logs tab starts a query of its own, which is why the wait is repeated.
    d._pagControliFood->setCurrentWidget(d._tabLogs);
    ASSERT_TRUE(esperaConsulta());
    ASSERT_EQ(d._gridLogs->rowCount(), 1);
    EXPECT_EQ(d._gridLogs->item(0, 1)->text(), tx("Envio - Confirmar"));
    QTest::mouseClick(d._gridLogs->viewport(), Qt::LeftButton, {},
                      d._gridLogs->visualItemRect(d._gridLogs->item(0, 0)).center());
    EXPECT_EQ(d._memEnvio->toPlainText(), tx("{}"));
    // The received text is JSON and is shown re-indented with four spaces.
    EXPECT_EQ(d._memRecebido->toPlainText(), tx("{\n    \"ok\": 1\n}"));
    salvarJanela(&j, QStringLiteral("51-detalhe-logs"));

    clicar(d._btnVoltar);
    EXPECT_EQ(j.PageControl1->currentWidget(), j._tabMain);

    // A pick-up order opened next shows no address and only its own items.
    PedidoTeste retirada;
    retirada.shortReference = QStringLiteral("5000");
    const int cdRetirada = inserePedido(dm, retirada);
    insereItem(dm, cdRetirada, QStringLiteral("Suco"), QStringLiteral("N"), 1, reais("5"));
    gravar(dm.PastaArqLog() +
               nomeArquivoPedido(retirada.shortReference, QStringLiteral("ref-5000")),
           R"({"displayId": "5000", "createdAt": "2024-05-10T15:02:11Z", "total": {},
               "customer": {"name": "ANA"}, "merchant": {}, "payments": {"methods": []},
               "items": [{"name": "Suco", "quantity": 1, "unitPrice": 5, "totalPrice": 5}]})");
    seleciona(cdRetirada);
    clicar(pagina(j)._btnDetalhar);
    ASSERT_TRUE(esperaConsulta());
    EXPECT_EQ(d.caixa(tx("_edtEnderecoiFood"))->text(), QString());
    EXPECT_EQ(d.caixa(tx("_edtLatitudeiFood"))->text(), QString());
    EXPECT_EQ(d._memAddressiFood->toPlainText(), QString());
    EXPECT_EQ(d.caixa(tx("_edtIDiFodd"))->text(), tx("5000"));
    ASSERT_EQ(d.DBGridStyles1->rowCount(), 1);
    // The single item has no options, so none of the previous order's options remain.
    EXPECT_EQ(d.DBGridStyles2->rowCount(), 0);
}

TEST_F(JanelaImpressao, DetailOfAnOrderWithoutFileSaysSo)
{
    PedidoTeste p;
    const int cd = inserePedido(dm, p);
    insereItem(dm, cd, QStringLiteral("Pizza"), QStringLiteral("N"), 1, reais("10"));
    seleciona(cd);
    Dialogos dialogos;
    clicar(pagina(j)._btnDetalhar);
    // The message is counted without waiting on the queue, so a missing file is detected when the
    // click is handled, and the page does not change.
    EXPECT_EQ(dialogos.contar(tx("Arquivo não encontrado!")), 1);
    EXPECT_EQ(j.PageControl1->currentWidget(), j._tabMain);
}

TEST_F(JanelaImpressao, DetailOfABrokenDocumentShowsWhatWasReadAndTheError)
{
    PedidoTeste p;
    const int cd = inserePedido(dm, p);
    insereItem(dm, cd, QStringLiteral("Pizza"), QStringLiteral("N"), 1, reais("10"));
    gravar(dm.PastaArqLog() + nomeArquivoPedido(p.shortReference, QStringLiteral("ref-1001")),
           R"({"displayId": "77", "createdAt": "2024-05-10T15:02:11Z", "total": {},
               "customer": {"name": "ANA"}, "merchant": {}, "payments": {"methods": []},
               "items": [{"name": "X", "quantity": 1.5, "unitPrice": 1, "totalPrice": 1}]})");
    seleciona(cd);
    Dialogos dialogos;
    clicar(pagina(j)._btnDetalhar);
    ASSERT_TRUE(esperaConsulta());
    ASSERT_EQ(dialogos.vistos.size(), 1);
    // Values read before the failure stay on the page, while the item grid stays empty.
    EXPECT_EQ(j.FPaginaDetalhe->caixa(tx("_edtNomeiFood"))->text(), tx("ANA"));
    EXPECT_EQ(j.FPaginaDetalhe->caixa(tx("_edtIDiFodd"))->text(), tx("77"));
    EXPECT_EQ(j.FPaginaDetalhe->DBGridStyles1->rowCount(), 0);
}

// ---- General log viewer ----

void insereLog(TDM& dm, const QDateTime& quando, int tipo, const QString& status,
               const QString& servico, const QString& recebido)
{
    // cdpedido 0 ties the row to no order. Each row's "enviado" text embeds its service name so
    // the memos can be told apart, and an empty status is passed as fb::Valor() instead of text.
    fb::Instrucao(dm.FDConnection1(),
                  "insert into logs (cdpedido, acao, enviado, nomeservico, statuslog, tipochamada, "
                  "recebido, datahora) values (0, 'acao', :enviado, :servico, :status, :tipo, "
                  ":recebido, :datahora)")
        .param("enviado", QStringLiteral("enviado ") + servico)
        .param("servico", servico)
        .param("status", status.isEmpty() ? fb::Valor() : fb::Valor(status))
        .param("tipo", tipo)
        .param("recebido", recebido)
        .param("datahora", quando)
        .executar();
}

TEST_F(JanelaImpressao, LogViewerListsTheWholeLastDayAndFollowsTheSelection)
{
    const QDate hoje = agora().date();
    // Four rows at known edges: today 08:00, today 23:59:30, tomorrow 00:00 and yesterday
    // 23:59:59. The default search must return only the two from today.
    insereLog(dm, dataHora(hoje, QTime(8, 0)), 2, tx("S"), tx("polling"), tx("[1,2]"));
    insereLog(dm, dataHora(hoje, QTime(23, 59, 30)), 1, tx("N"), tx("vexo"), tx("texto"));
    insereLog(dm, dataHora(hoje.addDays(1), QTime(0, 0)), 2, tx("S"), tx("amanha"), tx("x"));
    insereLog(dm, dataHora(hoje.addDays(-1), QTime(23, 59, 59)), 2, tx("S"), tx("ontem"), tx("x"));

    j.actLogGeral->trigger();
    EXPECT_EQ(j.PageControl1->currentWidget(), j._tabLogGeral);
    ASSERT_TRUE(esperaConsulta());
    ui::TPaginaLogGeral& pg = *j.FPaginaLogGeral;
    const ui::TModeloLogs& modelo = pg.Modelo();
    ASSERT_EQ(modelo.rowCount(), 2);
    auto texto = [&](int linha, int coluna) {
        return modelo.data(modelo.index(linha, coluna), Qt::DisplayRole).toString();
    };
    // Rows are sorted newest first. Status N shows as ERRO and S as OK, while types 1 and 2 get
    // their own labels in column 3.
    EXPECT_EQ(texto(0, 1), tx("vexo")); // newest first, 23:59:30 included
    EXPECT_EQ(texto(0, 2), tx("ERRO"));
    EXPECT_EQ(texto(0, 3), tx("VEXO"));
    EXPECT_EQ(texto(1, 0), formatDataHora(tx("dd/mm/yyyy hh:nn:ss"), dataHora(hoje, QTime(8, 0))));
    EXPECT_EQ(texto(1, 2), tx("OK"));
    EXPECT_EQ(texto(1, 3), tx("IFOOD"));

    QTableView* grade = pg._gridLogsGeral;
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {},
                      grade->visualRect(modelo.index(0, 1)).center());
    EXPECT_EQ(pg._memEnvioGeral->toPlainText(), tx("enviado vexo"));
    EXPECT_EQ(pg._memRecebidoGeral->toPlainText(), tx("texto"));
    grade->setFocus();
    QTest::keyClick(grade, Qt::Key_Down);
    EXPECT_EQ(pg._memEnvioGeral->toPlainText(), tx("enviado polling"));
    // The "[1,2]" received text is pretty-printed as JSON.
    EXPECT_EQ(pg._memRecebidoGeral->toPlainText(), tx("[\n    1,\n    2\n]"));
    salvarJanela(&j, QStringLiteral("53-log-geral"));

    // One type: "IFOOD" lists only type 2; an empty list leaves the memos alone.
    pg._combLogGeral->setCurrentIndex(2);
    clicar(pg._btnPesquisarLogGeral);
    ASSERT_TRUE(esperaConsulta());
    ASSERT_EQ(modelo.rowCount(), 1);
    EXPECT_EQ(texto(0, 1), tx("polling"));
    pg._combLogGeral->setCurrentIndex(3);
    clicar(pg._btnPesquisarLogGeral);
    ASSERT_TRUE(esperaConsulta());
    EXPECT_EQ(modelo.rowCount(), 0);
    // Clicking and pressing Down on an empty grid must leave the memos showing the last selection.
    QTest::mouseClick(grade->viewport(), Qt::LeftButton);
    QTest::keyClick(grade, Qt::Key_Down);
    EXPECT_EQ(pg._memEnvioGeral->toPlainText(), tx("enviado polling"));

    // A range of days ends at the end of its last day.
    pg._combLogGeral->setCurrentIndex(0);
    // From yesterday to tomorrow with all types, both edge rows are included: the one at 23:59:59
    // and the one at 00:00.
    pg._edtDataIni->setDate(hoje.addDays(-1));
    pg._edtDataFinal->setDate(hoje.addDays(1));
    clicar(pg._btnPesquisarLogGeral);
    ASSERT_TRUE(esperaConsulta());
    EXPECT_EQ(modelo.rowCount(), 4);

    clicar(pg._btnVoltar);
    EXPECT_EQ(j.PageControl1->currentWidget(), j._tabMain);
}

} // namespace
