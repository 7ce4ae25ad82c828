// The store on iFood from the configuration page and the side menu, against the fake server:
// the two authorization steps, the merchant list and registration, closing and reopening.

#include "apoio.h"

#include "app/executorloja.h"
#include "base/datahora.h"
#include "ifood/loja.h"
#include "support/simulador.h"
#include "ui/fecharloja.h"
#include "ui/mensagens.h"
#include "ui/modelolojas.h"
#include "ui/toggleswitch.h"
#include "worker/integracao.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace talvoro;
using namespace talvoro::teste;

namespace {

// Client id written to IFOODConfig.ini and registered with the simulator; the step-1 send log must
// end with it after "Parameter: clientId ".
const QString kClientId = QStringLiteral("cliente-talvoro");
// Client secret; the logs may show only its first four characters followed by U+2026, so
// "segredo-do-cliente-9182" must appear as "segr…".
const QString kSegredo = QStringLiteral("segredo-do-cliente-9182");

// The window against the fake server (strict tokens: only what it issued passes), with the
// application's credentials in IFOODConfig.ini and no worker until an authorization ends.
struct Loja : ::testing::Test
{
    // Members are built in declaration order and destroyed in reverse, so the simulator exists
    // before the window and is destroyed after it.
    SimuladorIFood s;
    JanelaDeTeste t;
    // Bound to the window owned by t, which is why t must be declared above this member.
    T_frmMain& j = *t.janela;
    TDM& dm = t.ambiente.dm;
    // URLs the window asked to open in a browser; the hook set in the constructor appends them
    // here, so a successful step 1 leaves one entry and a restarted step 1 leaves two.
    QList<QUrl> abertos;

    Loja()
    {
        // std::exchange nulls the field and returns the old worker, which is deleted, so the field
        // never points at a freed worker; deleting nullptr does nothing when none was running.
        delete std::exchange(j.vTThreadIFOOD, nullptr);
        // Any fixture that needs a working token gets one from emitirToken, as Merchants and
        // Fechamento do.
        s.sim.definirTokensEstritos(true);
        // These credentials match the ones written to the file below, so the oauth calls succeed
        // unless a test forces another answer.
        s.sim.definirCredenciais(kClientId.toStdString(), kSegredo.toStdString());
        // Same CRLF layout the window writes; the file has no MERCHANIDLOJA, so loading it leaves
        // the merchant box empty.
        t.gravarIni((QStringLiteral("[CONFIG_IFOOD]\r\nCLIENT_ID=") + kClientId +
                     QStringLiteral("\r\nCLIENT_SECRET=") + kSegredo + QStringLiteral("\r\n"))
                        .toUtf8());
        // The window reads the configuration file when it is activated, and a dialog closing
        // reactivates it. EXPECT instead of ASSERT because gtest's fatal assertions cannot be used
        // in a constructor.
        EXPECT_TRUE(t.abreEFechaDialogo());
        // Set after the activation, so every later URL lands in abertos and no real browser opens.
        j.DefineAbreNavegador([this](const QUrl& url) { abertos << url; });
    }

    // Clicks and waits for the answer's outcome.
    void clicarEEsperar(QWidget* botao)
    {
        // The spy exists before the click so a Concluida emitted while the click is still being
        // handled is not lost.
        QSignalSpy concluida(&j.ExecutorLoja(), &TExecutorLoja::Concluida);
        clicar(botao);
        // Skips waiting only when the executor is idle and Concluida was already caught; otherwise
        // it waits up to 20 s, and a click that never starts a call ends in a timeout.
        if (j.ExecutorLoja().EmCurso() || concluida.isEmpty()) {
            EXPECT_TRUE(concluida.wait(20'000));
        }
    }

    // Step 1 asks the server for a user code. A failed ASSERT here returns only from this helper,
    // so the calling test goes on running.
    void passo1()
    {
        // Every later check in this helper and its callers depends on the user code that this call
        // fills in.
        clicarEEsperar(j._btnAutorizarLoja);
        ASSERT_FALSE(j.userCode->text().isEmpty());
    }

    // The code the owner reads on the portal, typed into "Passo 2".
    void digitarCodigo()
    {
        // keyClicks appends to whatever is in the box, so it is cleared first.
        j.authorizationCode->clear();
        // The simulator turns the displayed user code into the authorization code the owner would
        // read on the portal.
        QTest::keyClicks(j.authorizationCode, QString::fromStdString(s.sim.codigoAutorizacao(
                                                  j.userCode->text().toStdString())));
    }

    // A row matches on either field: "IFOOD - Autorizar Loja" matches rows whose nomeservico is
    // "Envio - Autorizar Loja", while "IFOOD - Liberar Loja" matches rows whose acao is "Envio -
    // Liberar Loja". Order follows linhasLogs.
    std::vector<LinhaLog> logsDe(const QString& acao)
    {
        std::vector<LinhaLog> r;
        for (const LinhaLog& l : linhasLogs(dm))
            if (l.acao == acao || l.nomeservico == acao)
                r.push_back(l);
        return r;
    }

    // Counts the requests the simulator recorded with this exact method and path; no wildcard
    // applies, so a merchant path must be built in full.
    size_t contar(const std::string& metodo, const std::string& caminho)
    {
        size_t n = 0;
        for (const auto& r : s.sim.requisicoes())
            n += r.metodo == metodo && r.caminho == caminho ? 1 : 0;
        return n;
    }

    // Text log in the test's temporary folder; a missing file gives an empty string, so contains
    // checks fail instead of throwing.
    QString textoLog() const
    {
        QFile f(t.ambiente.pasta.caminho(QStringLiteral("LogBrimeta.txt")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Fields as the tests read them: 0 authorization code, 1 verifier, 2 expiry date and time, 3
    // refresh token, 4 access token, 5 the "1"/"0" flag.
    QStringList registroToken() { return dm.GetTokenBD(false).split(u'|'); }

    // Both the log lines and the verification URL start with this address.
    QString base() const { return QString::fromStdString(s.sim.urlBase()); }
};

// Unlike a plain image comparison, two labels without a picture do not count as equal here.
bool mesmaFigura(const QLabel* a, const QLabel* b)
{
    return !a->pixmap().isNull() && a->pixmap().toImage() == b->pixmap().toImage();
}

} // namespace

TEST_F(Loja, Passo1MostraOCodigoAbreONavegadorEOPasso2GuardaOsTokens)
{
    // A stored store with cdloja_norvexa 7, so the test can see step 1 empty the store list.
    dm.Query("_qryInsertLoja")
        .param("cdloja_norvexa", 7)
        .param("id", QStringLiteral("loja-antiga"))
        .param("nomecorporacao", QStringLiteral("Antiga"))
        .param("nomeloja", QStringLiteral("Antiga"))
        .param("statuslojaprincipal", QStringLiteral("S"))
        .executar();
    // Reloads _dsLoja so the row is in the grid before step 1.
    j.ReabreDadosLoja();
    j._edtMerchanIDLoja->setText(QStringLiteral("loja-antiga"));
    // The step-2 button stays disabled until step 1 succeeds.
    EXPECT_FALSE(j._btnLiberarLoja->isEnabled());

    passo1();
    // Taken after step 1 returns, so the expiry check allows 2 s around 570.
    const QDateTime depois = agora();
    // A successful step 1 clears the store grid and the merchant box and enables step 2.
    EXPECT_EQ(j._dsLoja->rowCount(), 0);
    EXPECT_TRUE(j._edtMerchanIDLoja->text().isEmpty());
    EXPECT_TRUE(j._btnLiberarLoja->isEnabled());
    EXPECT_FALSE(j.authorizationCodeVerifier->text().isEmpty());
    EXPECT_TRUE(j.verificationUrlComplete->text().startsWith(base() + QStringLiteral("/sim/")));
    ASSERT_EQ(abertos.size(), 1);
    // The browser is opened once, with the complete verification URL.
    EXPECT_EQ(abertos[0].toString(), j.verificationUrlComplete->text());
    EXPECT_TRUE(j._lblLinkAutorizacao->text().contains(j.userCode->text()));
    EXPECT_TRUE(j._lblLinkAutorizacao->text().contains(j.verificationUrlComplete->text()));
    // expiresIn 600: expired 30 s early.
    EXPECT_LE(std::abs(depois.secsTo(j.DataExpiraFirsToken) - 570), 2);

    const auto passo1Logs = logsDe(QStringLiteral("IFOOD - Autorizar Loja"));
    // Exactly one send row and one return row, in that order.
    ASSERT_EQ(passo1Logs.size(), 2u);
    EXPECT_EQ(passo1Logs[0].nomeservico, QStringLiteral("Envio - Autorizar Loja"));
    EXPECT_EQ(passo1Logs[0].statuslog, QStringLiteral("S"));
    // The sent description joins its parts with \r: base URL, content type, accept, method, then
    // the parameter.
    EXPECT_EQ(passo1Logs[0].enviado,
              QStringLiteral("BaseURL: ") + base() +
                  QStringLiteral("/authentication/v1.0/oauth/userCode\rContentType: "
                                 "application/x-www-form-urlencoded\rAccept: "
                                 "application/json\rMethod: POST\rParameter: clientId ") +
                  kClientId);
    EXPECT_EQ(passo1Logs[1].nomeservico, QStringLiteral("Retorno - Autorizar Loja"));
    EXPECT_EQ(passo1Logs[1].statuslog, QStringLiteral("S"));
    EXPECT_TRUE(passo1Logs[1].recebido.contains(j.userCode->text()));

    digitarCodigo();
    // Created before the click so the success message is recorded.
    Dialogos dialogos;
    // Closing the success message reactivates the window, and that activation starts the worker.
    QSignalSpy ativada(&j, &T_frmMain::Ativada);
    clicarEEsperar(j._btnLiberarLoja);
    // Reference time for the token expiry: 21600 minus 60 gives 21540 s, within 2 s.
    const QDateTime aposPasso2 = agora();
    EXPECT_EQ(dialogos.contar(QStringLiteral(
                  "Token de autenticação configurado com Sucesso, Configure agora os dados de "
                  "Merchants!")),
              1);
    EXPECT_FALSE(j.accessToken->text().isEmpty());
    EXPECT_EQ(j.edtToken->text(), j.accessToken->text());
    // On success the status picture copies the iFood one; on refusal it copies _imgRecusado.
    EXPECT_TRUE(mesmaFigura(j._imgConfigOK, j._imgiFood));
    // The stored row must hold exactly what the window shows, with the flag set to "1".
    const QStringList row = registroToken();
    EXPECT_EQ(row[5], QStringLiteral("1"));
    EXPECT_EQ(row[4], j.accessToken->text());
    EXPECT_EQ(row[3], j.refreshToken->text());
    EXPECT_EQ(row[0], j.authorizationCode->text());
    EXPECT_EQ(row[1], j.authorizationCodeVerifier->text());
    // expiresIn 21600: expired 60 s early.
    EXPECT_LE(std::abs(aposPasso2.secsTo(*lerDataHora(row[2])) - 21540), 2);
    const auto passo2Logs = logsDe(QStringLiteral("IFOOD - Liberar Loja"));
    ASSERT_EQ(passo2Logs.size(), 2u);
    EXPECT_EQ(passo2Logs[0].acao, QStringLiteral("Envio - Liberar Loja"));
    EXPECT_EQ(passo2Logs[1].acao, QStringLiteral("Retorno - Liberar Loja"));
    EXPECT_EQ(passo2Logs[1].statuslog, QStringLiteral("S"));
    // The return row's received text is status code, reason, an empty line, then the body.
    EXPECT_TRUE(passo2Logs[1].recebido.startsWith(QStringLiteral("StatusCode: 200\rOK\r\r")));

    // The message closed: the activation starts the worker with the new tokens.
    ASSERT_TRUE(ativada.count() > 0 || ativada.wait());
    // The worker is created asynchronously after the activation, so this polls.
    EXPECT_TRUE(esperarAte([&] { return j.vTThreadIFOOD != nullptr; }));
}

// With the integration running, the worker is stopped and has ended before the token row goes:
// its last cycle cannot bring the old tokens back.
TEST_F(Loja, Passo1ParaOWorkerAntesDeApagarOToken)
{
    // A row whose access token the strict simulator issued and which expires in an hour, so the
    // worker's calls are accepted.
    dm.InsertTokenBD(0, agora().addSecs(3600), QStringLiteral("cod"), QStringLiteral("verif"),
                     QStringLiteral("refresh"), QString::fromStdString(s.sim.emitirToken()));
    // Turning the switch on when it is already on reports nothing, so it is turned off first to
    // make the second call create a fresh worker.
    j.swVendeOffLine->setChecked(false);
    j.swVendeOffLine->setChecked(true);
    ASSERT_NE(j.vTThreadIFOOD, nullptr);
    // A filled token box shows the new worker has read the stored token before step 1 runs.
    ASSERT_TRUE(esperarAte([&] { return !j.edtToken->text().isEmpty(); }));
    passo1();
    EXPECT_EQ(j.vTThreadIFOOD, nullptr);
    // FIntegracaoParando is null only once the stopping worker has ended, so the token row was
    // cleared after the last cycle.
    EXPECT_TRUE(j.FIntegracaoParando.isNull());
    EXPECT_FALSE(j.swVendeOffLine->isChecked());
    EXPECT_EQ(registroToken()[5], QStringLiteral("0"));
}

TEST_F(Loja, Passo1RecusadoMostraOCorpoEDeixaTudoVazio)
{
    // The user-code endpoint refuses with a 400 and a JSON body.
    s.sim.forcarResposta("POST", "/authentication/v1.0/oauth/userCode", 400,
                         R"({"error":{"message":"clientId inválido"}})");
    // Prefilled so the test can check that even a refused step 1 clears it.
    j._edtMerchanIDLoja->setText(QStringLiteral("loja-antiga"));
    Dialogos dialogos;
    clicarEEsperar(j._btnAutorizarLoja);
    ASSERT_FALSE(dialogos.vistos.isEmpty());
    // The operator sees the raw body of the refusal.
    EXPECT_EQ(dialogos.vistos[0].texto,
              QStringLiteral(R"({"error":{"message":"clientId inválido"}})"));
    EXPECT_TRUE(j._edtMerchanIDLoja->text().isEmpty());
    EXPECT_TRUE(j.userCode->text().isEmpty());
    EXPECT_FALSE(j._btnLiberarLoja->isEnabled());
    EXPECT_TRUE(abertos.isEmpty());
    const auto logs = logsDe(QStringLiteral("IFOOD - Autorizar Loja"));
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].statuslog, QStringLiteral("S"));
    // The send row is "S" and the return row is "N"; the received text is the bare body, with no
    // status header.
    EXPECT_EQ(logs[1].statuslog, QStringLiteral("N"));
    EXPECT_EQ(logs[1].recebido, QStringLiteral(R"({"error":{"message":"clientId inválido"}})"));
}

// 401 and 500 say why with the body and the refused picture; nothing is stored and the same
// user code can be tried again.
TEST_F(Loja, Passo2RecusadoMostraAFalhaENaoGuardaNada)
{
    const struct
    {
        int status;
        const char* texto;
    } casos[] = {{401, "Unauthorized"}, {500, "Unexpected error"}};
    // One step 1 and one typed code serve both refused cases and the final successful click.
    passo1();
    digitarCodigo();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.status);
        // Each attempt must add exactly two log rows after this count.
        const size_t antes = linhasLogs(dm).size();
        // The unforced click after the loop is expected to succeed, so the forced answer is set
        // again for each case.
        s.sim.forcarResposta("POST", "/authentication/v1.0/oauth/token", c.status,
                             R"({"message":"recusado"})");
        Dialogos dialogos;
        clicarEEsperar(j._btnLiberarLoja);
        const QString esperado = QStringLiteral("Falha autorizar a loja... detalhes do erro: "
                                                R"({"message":"recusado"})");
        EXPECT_EQ(dialogos.contar(esperado), 1);
        EXPECT_TRUE(textoLog().contains(esperado));
        EXPECT_TRUE(mesmaFigura(j._imgConfigOK, j._imgRecusado));
        EXPECT_EQ(registroToken()[5], QStringLiteral("0"));
        EXPECT_TRUE(j.edtToken->text().isEmpty());
        const auto todas = linhasLogs(dm);
        ASSERT_EQ(todas.size(), antes + 2);
        EXPECT_EQ(todas[antes].statuslog, QStringLiteral("S"));
        EXPECT_EQ(todas[antes + 1].statuslog, QStringLiteral("N"));
        // For example, the 401 case expects "StatusCode: 401\rUnauthorized\r\r" followed by the
        // body.
        EXPECT_EQ(todas[antes + 1].recebido, QStringLiteral("StatusCode: %1\r%2\r\r")
                                                     .arg(c.status)
                                                     .arg(QString::fromLatin1(c.texto)) +
                                                 QStringLiteral(R"({"message":"recusado"})"));
    }
    // The same user code still works.
    Dialogos dialogos;
    // Without a forced answer the same code succeeds and the flag becomes "1".
    clicarEEsperar(j._btnLiberarLoja);
    EXPECT_EQ(registroToken()[5], QStringLiteral("1"));
}

TEST_F(Loja, Passo2ComCodigoExpiradoVoltaAoPasso1)
{
    passo1();
    const QString primeiro = j.userCode->text();
    digitarCodigo();
    // One second in the past, so step 2 treats the first token as expired without waiting out its
    // 570 s.
    j.DataExpiraFirsToken = agora().addSecs(-1);
    Dialogos dialogos;
    clicarEEsperar(j._btnLiberarLoja);
    // After the message step 1 runs again, so the test waits until no call is running.
    EXPECT_TRUE(esperarAte([&] { return !j.ExecutorLoja().EmCurso(); }));
    EXPECT_EQ(dialogos.contar(
                  QStringLiteral("Token inicial expirado... será necessário validar novamente!")),
              1);
    // The expired code never reaches the token endpoint; step 1 was requested twice: the first
    // time and the restart.
    EXPECT_EQ(contar("POST", "/authentication/v1.0/oauth/token"), 0u);
    EXPECT_EQ(contar("POST", "/authentication/v1.0/oauth/userCode"), 2u);
    EXPECT_FALSE(j.userCode->text().isEmpty());
    EXPECT_NE(j.userCode->text(), primeiro);
    EXPECT_TRUE(j.authorizationCode->text().isEmpty());
    // Each run of step 1 opened the browser once.
    EXPECT_EQ(abertos.size(), 2);
}

// No secret reaches the logs table or the text log in clear: neither the ones the program
// sends, nor the tokens iFood returns, nor a server's answer that repeats them.
TEST_F(Loja, SegredosNuncaVaoParaOsLogs)
{
    passo1();
    digitarCodigo();
    const QString codigo = j.authorizationCode->text();
    const QString verificador = j.authorizationCodeVerifier->text();
    {
        // An answer that echoes what it got.
        s.sim.forcarResposta("POST", "/authentication/v1.0/oauth/token", 500,
                             (QStringLiteral(R"({"echo":")") + kSegredo + u' ' + codigo + u' ' +
                              verificador + QStringLiteral(R"(","authorizationCodeVerifier":")") +
                              verificador + QStringLiteral(R"("})"))
                                 .toStdString());
        // The echoed secrets in the 500 body must not reach the error dialog either.
        Dialogos dialogos;
        clicarEEsperar(j._btnLiberarLoja);
        ASSERT_EQ(dialogos.vistos.size(), 1);
        for (const QString& segredo : {kSegredo, codigo, verificador})
            EXPECT_FALSE(dialogos.vistos[0].texto.contains(segredo)) << segredo.toStdString();
    }
    // A second click without the forced answer succeeds, so access and refresh tokens exist to
    // search for in the logs.
    Dialogos dialogos;
    clicarEEsperar(j._btnLiberarLoja);
    ASSERT_FALSE(j.accessToken->text().isEmpty());

    // Secrets the program sent plus the tokens iFood returned.
    const QStringList segredos = {kSegredo, codigo, verificador, j.accessToken->text(),
                                  j.refreshToken->text()};
    const QString texto = textoLog();
    // The failure was logged as text, so the secret-free checks below run on real content.
    EXPECT_TRUE(texto.contains(QStringLiteral("Falha autorizar a loja")));
    bool mascarado = false;
    for (const LinhaLog& l : linhasLogs(dm)) {
        for (const QString& segredo : segredos) {
            EXPECT_FALSE(l.enviado.contains(segredo)) << l.acao.toStdString();
            EXPECT_FALSE(l.recebido.contains(segredo)) << l.acao.toStdString();
        }
        // The secret must appear masked, not just left out: "Parameter: clientSecret segr…" in at
        // least one sent row.
        mascarado = mascarado || l.enviado.contains(QStringLiteral("Parameter: clientSecret ") +
                                                    kSegredo.left(4) + QChar(0x2026));
    }
    EXPECT_TRUE(mascarado);
    for (const QString& segredo : segredos)
        EXPECT_FALSE(texto.contains(segredo)) << segredo.toStdString();
}

TEST(MascaraSegredos, MascaraMembrosDeTokenEOsSegredosDados)
{
    using ifood::mascaraSegredos;
    const QString e = QString(QChar(0x2026));
    // Only a token-named member is masked, down to its first four characters ("abcdefghijkl"
    // becomes "abcd…"); the same value under "x" is kept.
    EXPECT_EQ(
        mascaraSegredos(QStringLiteral(R"({"accessToken":"abcdefghijkl","x":"abcdefghijkl"})")),
        QStringLiteral(R"({"accessToken":"abcd)") + e + QStringLiteral(R"(","x":"abcdefghijkl"})"));
    // Spaces around the colon are accepted, and the five-character "curto" becomes only "…", with
    // no prefix kept.
    EXPECT_EQ(mascaraSegredos(QStringLiteral(R"({"refreshToken" : "curto"})")),
              QStringLiteral(R"({"refreshToken" : ")") + e + QStringLiteral(R"("})"));
    // Secrets passed explicitly are masked anywhere in free text: "123456789xyz" becomes "1234…".
    EXPECT_EQ(mascaraSegredos(QStringLiteral("erro com 123456789xyz no meio"),
                              {QStringLiteral("123456789xyz")}),
              QStringLiteral("erro com 1234") + e + QStringLiteral(" no meio"));
}

// ---- Merchants ----------------------------------------------------------------------------

namespace {

struct Merchants : Loja
{
    // A token the strict simulator issued, so the merchant list request is accepted.
    Merchants() { j.edtToken->setText(QString::fromStdString(s.sim.emitirToken())); }

    // Reads the loja table directly, ordered by cdloja, independently of what the grid shows.
    fb::Resultado lojas()
    {
        return fb::Instrucao(dm.FDConnection1(),
                             "select cdloja, cdloja_norvexa, id, nomecorporacao, nomeloja, "
                             "statuslojaprincipal from loja order by cdloja")
            .abrir();
    }

    // Clicks the centre of the row's column-2 cell inside the grid's viewport, as a mouse would.
    void clicarLinha(int linha)
    {
        const QRect area = j.DBGridStyles4->visualRect(j._dsLoja->index(linha, 2));
        QTest::mouseClick(j.DBGridStyles4->viewport(), Qt::LeftButton, Qt::NoModifier,
                          area.center());
    }
};

} // namespace

TEST_F(Merchants, UmMerchantFicaCadastradoComoLojaPrincipal)
{
    // A token row in the database for the worker that starts once the store is registered.
    dm.InsertTokenBD(0, agora().addSecs(3600), QStringLiteral("cod"), QStringLiteral("verif"),
                     QStringLiteral("refresh"), j.edtToken->text());
    // Starts on the configuration page so the return to the main page can be seen.
    j.MostraPagina(j._tabConfig);
    Dialogos dialogos;
    clicarEEsperar(j._btnBuscarMerchants);
    EXPECT_EQ(dialogos.contar(QStringLiteral("Loja Configurada com Sucesso!")), 1);
    const fb::Resultado r = lojas();
    ASSERT_EQ(r.tamanho(), 1u);
    // With a single merchant the store is registered at once with cdloja_norvexa 1 and marked main
    // ("S").
    EXPECT_EQ(r.primeira()[u"cdloja_norvexa"].toInt(), 1);
    EXPECT_EQ(r.primeira()[u"statuslojaprincipal"].toString(), QStringLiteral("S"));
    EXPECT_EQ(r.primeira()[u"nomeloja"].toString(),
              QString::fromLatin1(sim::IFoodSim::kNomeMerchantPadrao));
    EXPECT_EQ(r.primeira()[u"nomecorporacao"].toString(),
              QStringLiteral("Cantina Bela Serra Alimentos Ltda"));
    EXPECT_EQ(j._dsLoja->rowCount(), 1);
    EXPECT_EQ(j._edtMerchanIDLoja->text(), QString::fromLatin1(sim::IFoodSim::kMerchantPadrao));
    // The merchant id is also saved to the configuration file.
    EXPECT_TRUE(t.lerIni().contains(QStringLiteral("MERCHANIDLOJA=") +
                                    QString::fromLatin1(sim::IFoodSim::kMerchantPadrao)));
    EXPECT_EQ(j.PageControl1->currentWidget(), j._tabMain);
    EXPECT_TRUE(j.swVendeOffLine->isChecked());
    // The worker started now checks the registered store's status.
    EXPECT_TRUE(esperarAte([&] {
        // The full status path, since contar matches paths literally.
        return contar("GET", std::string("/merchant/v1.0/merchants/") +
                                 sim::IFoodSim::kMerchantPadrao + "/status") > 0;
    }));
    const auto logs = logsDe(QStringLiteral("IFOOD - ListarMerchants"));
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].acao, QStringLiteral("Envio - ListarMerchants"));
    // The list is a GET on the /merchant/v1.0 base with resource /merchants.
    EXPECT_EQ(logs[0].enviado, QStringLiteral("BaseURL: ") + base() +
                                   QStringLiteral("/merchant/v1.0\rContentType: "
                                                  "application/json\rAccept: application/"
                                                  "json\rMethod: GET\rResource: /merchants"));
    EXPECT_EQ(logs[1].acao, QStringLiteral("Retorno - ListarMerchants"));
}

TEST_F(Merchants, TresMerchantsEsperamOCadastroManual)
{
    // Only the three merchants below remain on the server.
    s.sim.removerMerchants();
    s.sim.definirMerchant("m-a", "Loja A", nullptr, "A Ltda");
    s.sim.definirMerchant("m-b", "Loja B", nullptr, "B Ltda");
    s.sim.definirMerchant("m-c", "Loja C", nullptr, "C Ltda");
    // Several merchants must leave this box untouched.
    j._edtMerchanIDLoja->setText(QStringLiteral("anterior"));
    j.MostraPagina(j._tabConfig);
    {
        Dialogos dialogos;
        clicarEEsperar(j._btnBuscarMerchants);
        EXPECT_TRUE(dialogos.vistos.isEmpty());
    }
    fb::Resultado r = lojas();
    ASSERT_EQ(r.tamanho(), 3u);
    // Registered in list order with cdloja_norvexa 0, 1 and 2, none of them main ("N").
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.linhas[size_t(i)][u"cdloja_norvexa"].toInt(), i);
        EXPECT_EQ(r.linhas[size_t(i)][u"statuslojaprincipal"].toString(), QStringLiteral("N"));
    }
    EXPECT_EQ(r.linhas[1][u"id"].toString(), QStringLiteral("m-b"));
    EXPECT_EQ(j._edtMerchanIDLoja->text(), QStringLiteral("anterior"));
    EXPECT_EQ(j._dsLoja->rowCount(), 3);

    // "Atualizar" before any pick.
    j._edtCodigoLojaVexo->setText(QStringLiteral("5"));
    {
        Dialogos dialogos;
        // Enabled by hand, because the button stays disabled until a row is picked.
        j._btnAtualizar->setEnabled(true);
        clicar(j._btnAtualizar);
        EXPECT_EQ(dialogos.contar(QStringLiteral("Dados obrigatório não preenchidos!")), 1);
    }

    // The operator picks "Loja B", types its point-of-sale code and marks it as the main one.
    clicarLinha(1);
    // Picking row 1 copies its cdloja_norvexa 1 into the code box and its id into Get_Merchan_ID.
    EXPECT_EQ(j._edtCodigoLojaVexo->text(), QStringLiteral("1"));
    EXPECT_EQ(j.Get_Merchan_ID, QStringLiteral("m-b"));
    EXPECT_TRUE(j._btnAtualizar->isEnabled());
    j._edtCodigoLojaVexo->clear();
    // The box keeps only digits: typing "4x2" leaves "42".
    QTest::keyClicks(j._edtCodigoLojaVexo, QStringLiteral("4x2"));
    EXPECT_EQ(j._edtCodigoLojaVexo->text(), QStringLiteral("42"));
    clicar(j._checkLojaPrincipal);
    Dialogos dialogos;
    clicar(j._btnAtualizar);
    // The streamed text is evaluated only when the expectation fails, when vistos holds at least
    // one entry.
    EXPECT_TRUE(dialogos.vistos.isEmpty()) << dialogos.vistos[0].texto.toStdString();
    r = lojas();
    // Row 1 takes the typed code and becomes main while row 0 stays "N"; the box is then emptied
    // and the button disabled.
    EXPECT_EQ(r.linhas[1][u"cdloja_norvexa"].toInt(), 42);
    EXPECT_EQ(r.linhas[1][u"statuslojaprincipal"].toString(), QStringLiteral("S"));
    EXPECT_EQ(r.linhas[0][u"statuslojaprincipal"].toString(), QStringLiteral("N"));
    EXPECT_EQ(j._edtMerchanIDLoja->text(), QStringLiteral("m-b"));
    EXPECT_TRUE(t.lerIni().contains(QStringLiteral("MERCHANIDLOJA=m-b")));
    EXPECT_TRUE(j._edtCodigoLojaVexo->text().isEmpty());
    EXPECT_FALSE(j._btnAtualizar->isEnabled());
}

// A 200 whose body is not a list keeps the registered stores; a list without names stores
// empty ones; 401 changes nothing and says nothing.
TEST_F(Merchants, RespostaRuimNaoApagaAsLojas)
{
    {
        Dialogos dialogos;
        // The first, unforced fetch registers the default merchant, against which the bad answers
        // are checked.
        clicarEEsperar(j._btnBuscarMerchants);
    }
    ASSERT_EQ(lojas().tamanho(), 1u);
    for (const auto& [status, corpo] : {std::pair{200, std::string(R"({"id":"nao-e-lista"})")},
                                        std::pair{200, std::string("isto nao e json")},
                                        std::pair{401, std::string(R"({"message":"token"})")}}) {
        SCOPED_TRACE(corpo);
        s.sim.forcarResposta("GET", "/merchant/v1.0/merchants", status, corpo);
        Dialogos dialogos;
        clicarEEsperar(j._btnBuscarMerchants);
        // A 200 with a body that is not a list gives one message; the 401 gives none.
        EXPECT_EQ(dialogos.vistos.size(), status == 200 ? 1 : 0);
        EXPECT_EQ(lojas().tamanho(), 1u);
        EXPECT_EQ(j._dsLoja->rowCount(), 1);
    }
    // A store the database refuses (an id longer than its column) undoes the whole list.
    s.sim.forcarResposta("GET", "/merchant/v1.0/merchants", 200,
                         R"([{"id":"novo"},{"id":")" + std::string(300, 'x') + R"("}])");
    {
        Dialogos dialogos;
        // The second entry's 300-character id is refused by the database, and the store table
        // still holds only the default merchant, without "novo".
        clicarEEsperar(j._btnBuscarMerchants);
        EXPECT_EQ(dialogos.vistos.size(), 1);
        const fb::Resultado r = lojas();
        ASSERT_EQ(r.tamanho(), 1u);
        EXPECT_EQ(r.primeira()[u"id"].toString(),
                  QString::fromLatin1(sim::IFoodSim::kMerchantPadrao));
    }
    // A list without names replaces the stored store with two rows whose corporate name is empty.
    s.sim.forcarResposta("GET", "/merchant/v1.0/merchants", 200, R"([{"id":"x"},{"id":"y"}])");
    Dialogos dialogos;
    clicarEEsperar(j._btnBuscarMerchants);
    const fb::Resultado r = lojas();
    ASSERT_EQ(r.tamanho(), 2u);
    EXPECT_TRUE(r.linhas[0][u"nomecorporacao"].toString().isEmpty());
}

TEST_F(Merchants, NumeroDoProximoPedido)
{
    // keyClicks appends, so the box is cleared first.
    j._edtNrPedidoNorvexa->clear();
    QTest::keyClicks(j._edtNrPedidoNorvexa, QStringLiteral("1500"));
    Dialogos dialogos;
    // The value is checked after the activation that follows closing the message.
    QSignalSpy ativada(&j, &T_frmMain::Ativada);
    clicar(j._btnAtualizarNrPedido);
    EXPECT_EQ(dialogos.contar(
                  QStringLiteral("Número do pedido do Talvoro atualizado para: 1500 com Sucesso!")),
              1);
    ASSERT_TRUE(ativada.count() > 0 || ativada.wait());
    EXPECT_EQ(j._edtNrPedidoNorvexa->text(), QStringLiteral("1500"));
}

// ---- Closing and reopening ------------------------------------------------------------------

namespace {

struct Fechamento : Loja
{
    // Merchant id that lojaAutorizadaNoSimulador writes to the window.
    QString merchant = QString::fromLatin1(sim::IFoodSim::kMerchantPadrao);

    Fechamento()
    {
        // Authorization may start a worker; it is deleted just below, as in the base fixture.
        EXPECT_TRUE(t.lojaAutorizadaNoSimulador(s.sim));
        delete std::exchange(j.vTThreadIFOOD, nullptr);
        // A token the strict simulator accepts for the closing and reopening calls.
        j.edtToken->setText(QString::fromStdString(s.sim.emitirToken()));
        assentar();
    }

    // The closing dialog answered with "1 hora" and "Falta de Entregador"; messages confirmed.
    static void responder(QWidget* d)
    {
        // The two radio buttons give the one-hour period and the reason that FechaEReabreALoja
        // expects (3600 s and "Falta de Entregador"); any other dialog is confirmed and closed.
        if (auto* f = qobject_cast<T_frmFecharLoja*>(d)) {
            f->findChild<QRadioButton*>(QStringLiteral("_radFechaPor2"))->setChecked(true);
            f->findChild<QRadioButton*>(QStringLiteral("_radMotivoDe2"))->setChecked(true);
            clicar(f->_btnFechar);
        } else {
            Dialogos::fecharConfirmando(d);
        }
    }

    // Until the call, its messages, the activations and the reads that follow are over.
    void assentar()
    {
        // Three rounds, because a closing message can reactivate the window and start reads that
        // queue further events; each round waits for both executors to go idle, then drains
        // events.
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(esperarAte(
                [&] { return !j.ExecutorLoja().EmCurso() && !j.ExecutorLeitura().EmCurso(); }));
            QTest::qWait(0);
            QCoreApplication::processEvents();
        }
    }

    void power(Dialogos& dialogos)
    {
        (void)dialogos;
        // The action closes or reopens depending on the state its caption shows.
        j.actPower->trigger();
        assentar();
    }

    QString idRegistrado()
    {
        // Closing id stored in the database; no row gives an empty string.
        const fb::Resultado r = dm.Query("_qrySelectIDFechamento").abrir();
        return r.vazio() ? QString() : r.primeira()[u"idfechamentoloja"].toString();
    }
};

} // namespace

TEST_F(Fechamento, FechaEReabreALoja)
{
    // An open store offers "Fechar Loja".
    EXPECT_EQ(j.actPower->text(), QStringLiteral("Fechar Loja"));
    {
        Dialogos dialogos(&Fechamento::responder);
        power(dialogos);
        EXPECT_EQ(dialogos.contar(QStringLiteral("Loja fechada com sucesso!")), 1);
    }
    const auto criadas = s.sim.interrupcoes(merchant.toStdString());
    // Exactly one interruption, one hour long from start to end, with the chosen reason and with
    // the id stored locally.
    ASSERT_EQ(criadas.size(), 1u);
    const auto inicio = isoParaUtc(QString::fromStdString(criadas[0]["start"]));
    const auto fim = isoParaUtc(QString::fromStdString(criadas[0]["end"]));
    ASSERT_TRUE(inicio && fim);
    EXPECT_EQ(inicio->secsTo(*fim), 3600);
    EXPECT_EQ(criadas[0]["description"], "Falta de Entregador");
    EXPECT_EQ(idRegistrado(), QString::fromStdString(criadas[0]["id"]));
    EXPECT_EQ(j.actPower->text(), QStringLiteral("Abrir Loja"));
    // When closed the switch shows "Loja OFF" and an orange thumb, 0xFF8000.
    EXPECT_EQ(j.swVendeOffLine->StateCaptionOn(), QStringLiteral("Loja OFF"));
    EXPECT_EQ(j.swVendeOffLine->ThumbColor(), QColor(0xFF, 0x80, 0x00));
    // End of the closing about one hour from now, within 5 s.
    EXPECT_LE(std::abs(agora().secsTo(j.FimFechamento()) - 3600), 5);
    const auto envio = logsDe(QStringLiteral("Envio - Interruption"));
    ASSERT_EQ(envio.size(), 1u);
    EXPECT_TRUE(envio[0].enviado.contains(QStringLiteral("\rResource: /merchants/") + merchant +
                                          QStringLiteral("/interruptions")));

    Dialogos dialogos;
    // The second press reopens: the interruption is deleted on the server and locally, and the
    // caption and the green thumb, 0x008000, come back.
    power(dialogos);
    EXPECT_EQ(dialogos.contar(QStringLiteral("Loja aberta com sucesso!")), 1);
    EXPECT_TRUE(s.sim.interrupcoes(merchant.toStdString()).empty());
    EXPECT_TRUE(idRegistrado().isEmpty());
    EXPECT_EQ(j.actPower->text(), QStringLiteral("Fechar Loja"));
    EXPECT_EQ(j.swVendeOffLine->StateCaptionOn(), QStringLiteral("Loja On"));
    EXPECT_EQ(j.swVendeOffLine->ThumbColor(), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(logsDe(QStringLiteral("Retorno - DeletarInterruption")).size(), 1u);
}

// A refused or failed close leaves the store open and the caption as it was, and says why;
// a period that overlaps a closing in force on iFood gets its own message.
TEST_F(Fechamento, FechamentoRecusadoDeixaALojaComoEstava)
{
    const struct
    {
        int status;
        const char* mensagem;
    } casos[] = {
        {409, "Já existe um fechamento da loja no iFood que coincide com este período! A loja não "
              "foi fechada de novo."},
        {400, "Falha ao interromper a Loja!"},
        {500, "Falha ao interromper a Loja!"},
        {503, "Falha ao interromper a Loja!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.status);
        // The wildcard matches the interruptions path of any merchant.
        s.sim.forcarResposta("POST", "/merchant/v1.0/merchants/*/interruptions", c.status,
                             R"({"message":"recusado"})");
        Dialogos dialogos(&Fechamento::responder);
        power(dialogos);
        EXPECT_EQ(dialogos.contar(QString::fromUtf8(c.mensagem)), 1);
        // Every refusal leaves the caption, the stored id and the switch as they were.
        EXPECT_EQ(j.actPower->text(), QStringLiteral("Fechar Loja"));
        EXPECT_TRUE(idRegistrado().isEmpty());
        EXPECT_EQ(j.swVendeOffLine->StateCaptionOn(), QStringLiteral("Loja On"));
    }
    // A real overlap: closed, then closed again over the same hour.
    {
        Dialogos dialogos(&Fechamento::responder);
        // A real close, with no forced answer.
        power(dialogos);
    }
    // The caption is set back by hand so the next press tries to close again instead of reopening.
    j.actPower->setText(QStringLiteral("Fechar Loja"));
    Dialogos dialogos(&Fechamento::responder);
    power(dialogos);
    EXPECT_EQ(dialogos.contar(QString::fromUtf8(casos[0].mensagem)), 1);
    // The simulator refused the overlapping period, so only the first interruption exists and the
    // caption again shows that the store is closed.
    EXPECT_EQ(s.sim.interrupcoes(merchant.toStdString()).size(), 1u);
    // What iFood has in force shows again.
    EXPECT_EQ(j.actPower->text(), QStringLiteral("Abrir Loja"));
}

// Without an answer the store stays as it was and the operator is told in plain words; the
// log keeps the transport's own text.
TEST_F(Fechamento, SemConexaoAoFecharAvisaOOperador)
{
    // With the server stopped, requests fail in transport, and the log carries the "REST request
    // failed: " text.
    s.sim.parar();
    Dialogos dialogos(&Fechamento::responder);
    power(dialogos);
    EXPECT_EQ(dialogos.contar(QStringLiteral("Sem conexão com o iFood: a loja não foi fechada. "
                                             "Verifique a internet e tente de novo.")),
              1);
    EXPECT_TRUE(textoLog().contains(
        QStringLiteral("Falha ao Fechar a Loja... detalhes do erro: REST request failed: ")));
    EXPECT_EQ(j.actPower->text(), QStringLiteral("Fechar Loja"));
    EXPECT_TRUE(idRegistrado().isEmpty());
}

TEST_F(Fechamento, SemConexaoAoReabrirAvisaOOperador)
{
    {
        Dialogos dialogos(&Fechamento::responder);
        power(dialogos);
    }
    // Stored id of the successful close; a failed reopening must leave it unchanged.
    const QString id = idRegistrado();
    ASSERT_FALSE(id.isEmpty());
    s.sim.parar();
    Dialogos dialogos;
    power(dialogos);
    ASSERT_EQ(dialogos.vistos.size(), 1);
    EXPECT_EQ(dialogos.vistos[0].texto,
              QStringLiteral("Sem conexão com o iFood: a loja não foi reaberta. Verifique a "
                             "internet e tente de novo."));
    EXPECT_TRUE(textoLog().contains(
        QStringLiteral("Falha ao Abrir a Loja... detalhes do erro: REST request failed: ")));
    // The record and the "Abrir Loja" caption stay, so the operator can try again.
    EXPECT_EQ(idRegistrado(), id);
    EXPECT_EQ(j.actPower->text(), QStringLiteral("Abrir Loja"));
}

TEST_F(Fechamento, ReaberturaRecusadaMantemALojaFechada)
{
    {
        Dialogos dialogos(&Fechamento::responder);
        power(dialogos);
    }
    const QString id = idRegistrado();
    ASSERT_FALSE(id.isEmpty());
    // The DELETE of any interruption of any merchant answers 500.
    s.sim.forcarResposta("DELETE", "/merchant/v1.0/merchants/*/interruptions/*", 500, "{}");
    Dialogos dialogos;
    power(dialogos);
    EXPECT_EQ(dialogos.contar(QStringLiteral("Falha ao deletar Interrupção da Loja!")), 1);
    EXPECT_EQ(j.actPower->text(), QStringLiteral("Abrir Loja"));
    EXPECT_EQ(idRegistrado(), id);
}

TEST_F(Fechamento, CancelarNoDialogoNaoEnviaNada)
{
    Dialogos dialogos([](QWidget* d) {
        if (auto* f = qobject_cast<T_frmFecharLoja*>(d))
            clicar(f->_btnCancelar);
        else
            Dialogos::fecharConfirmando(d);
    });
    // Clears earlier requests so the count below covers only this press.
    s.sim.limparRequisicoes();
    power(dialogos);
    EXPECT_EQ(
        contar("POST", "/merchant/v1.0/merchants/" + merchant.toStdString() + "/interruptions"),
        0u);
    EXPECT_EQ(j.actPower->text(), QStringLiteral("Fechar Loja"));
}

// A closing made from the portal or another device shows here at the next activation, with
// its end, and can be reopened from here; one removed elsewhere clears the record.
TEST_F(Fechamento, FechamentoFeitoForaApareceAqui)
{
    const QDateTime agoraUtc = QDateTime::currentDateTimeUtc();
    // Escolha returns fields separated by '|'; field 1 is the start and field 2 the end of a
    // three-hour period.
    const QString fim =
        T_frmFecharLoja::Escolha(agoraUtc, 3 * 3600, QStringLiteral("Outro")).split(u'|')[2];
    // Created through the library call, not the window, as the portal or another device would
    // create it.
    const ifood::RespostaLoja r = ifood::criaInterrupcao(
        dm, j.edtToken->text(), merchant, QStringLiteral("Pausa pelo portal"),
        T_frmFecharLoja::Escolha(agoraUtc, 3 * 3600, QStringLiteral("Outro")).split(u'|')[1], fim);
    // 201 means created; the id is read from the body.
    ASSERT_EQ(r.status, 201);
    const QString id = ifood::lerIdInterrupcao(r.corpo);

    // The activation reads the closing in force and updates the caption, the stored id and the end
    // time.
    ASSERT_TRUE(t.abreEFechaDialogo());
    assentar();
    EXPECT_EQ(j.actPower->text(), QStringLiteral("Abrir Loja"));
    EXPECT_EQ(idRegistrado(), id);
    EXPECT_LE(std::abs(agora().secsTo(j.FimFechamento()) - 3 * 3600), 5);
    // Line looked up by object name; it is hidden again once the closing is removed.
    auto* linha = j.findChild<QLabel*>(QStringLiteral("_lblFechamentoLoja"));
    ASSERT_NE(linha, nullptr);
    EXPECT_TRUE(linha->text().startsWith(QStringLiteral("Loja fechada no iFood até ")));

    // Removed on the portal: the next activation shows the store open.
    ASSERT_EQ(ifood::excluiInterrupcao(dm, j.edtToken->text(), merchant, id).status, 204);
    ASSERT_TRUE(t.abreEFechaDialogo());
    assentar();
    EXPECT_EQ(j.actPower->text(), QStringLiteral("Fechar Loja"));
    EXPECT_TRUE(idRegistrado().isEmpty());
    EXPECT_TRUE(linha->isHidden());
}

// Pictures of the configuration page through the connection and of the closed store, for
// people to look at: <build>/screenshots/*.png.
TEST_F(Loja, Capturas)
{
    // A fixed window size, so each capture has the same dimensions.
    j.resize(1924, 964);
    j.MostraPagina(j._tabConfig);
    passo1();
    digitarCodigo();
    salvarCaptura(&j, QStringLiteral("40-configuracao-passo1"));
    {
        Dialogos dialogos;
        clicarEEsperar(j._btnLiberarLoja);
        EXPECT_TRUE(esperarAte([&] { return j.vTThreadIFOOD != nullptr; }));
    }
    // Two more merchants besides the default one, so the grid lists several stores waiting to be
    // registered.
    s.sim.definirMerchant("3f0c9a51-0d2e-4b8a-9c77-51e2a0d4b6c1", "Cantina Bela Serra - Centro");
    s.sim.definirMerchant("a81d7e20-6c3b-4f19-8e4d-0b9f2c6a7d35", "Cantina Bela Serra - Praia");
    clicarEEsperar(j._btnBuscarMerchants);
    j.DBGridStyles4->selectRow(0);
    salvarCaptura(&j, QStringLiteral("41-configuracao-passo2-lojas"));

    // The configuration is saved with the default merchant before the closing is started.
    j._edtMerchanIDLoja->setText(QString::fromLatin1(sim::IFoodSim::kMerchantPadrao));
    j.GravaConfiguracao(false);
    j.MostraPagina(j._tabMain);
    // Captures the closing dialog before answering it with the usual choices.
    Dialogos dialogos([&](QWidget* d) {
        if (qobject_cast<T_frmFecharLoja*>(d))
            salvarCaptura(d, QStringLiteral("42-fechar-loja"));
        Fechamento::responder(d);
    });
    j.actPower->trigger();
    // Waits until the caption and the end time both show the closed store.
    EXPECT_TRUE(esperarAte([&] {
        return j.actPower->text() == QStringLiteral("Abrir Loja") && j.FimFechamento().isValid();
    }));
    salvarCaptura(&j, QStringLiteral("43-loja-fechada"));
}
