/*
 * Tests the board's order actions (Aceitar, the hand-over button, Recusar) against the fake iFood
 * server. Each test checks the request sent, the log rows and text-log lines left, the dialogs
 * shown, the order row afterwards and whether the board reloaded. The AcoesPedido fixture removes
 * the window's worker, so only the operator's requests reach the server. acionar selects a card,
 * writes a marker order without listing it and clicks, so naLista(marker) proves the click
 * reloaded the list. Later groups cover guards, scheduled deliveries, refusal reasons, requests
 * still pending while the window keeps running, closing the window mid-request, and a full run
 * with the worker.
 */
#include "apoio_quadro.h"

#include "app/executoracoespedido.h"
#include "base/datahora.h"
#include "data/sessao.h"
#include "support/simulador.h"
#include "ui/mensagens.h"
#include "ui/motivocancelamento.h"
#include "ui/pedidoselecionado.h"
#include "ui/quadropedidos.h"
#include "ui/toggleswitch.h"
#include "worker/integracao.h"
#include "worker/worker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <utility>

using namespace talvoro;
using namespace talvoro::teste;

namespace {

// This is the Accept text that the pickup call (RetirarPedido) writes in its request log row. The
// request itself still carries application/json, as AsTresChamadasPorStatusDaResposta checks in
// both places.
const QString kAcceptPadrao =
    QStringLiteral("application/json, text/plain; q=0.9, text/html;q=0.8,");

// Clicks an action button and, when the click sent a request, waits for its outcome.
void clicarAcao(T_frmMain& j, QPushButton* botao)
{
    // The spy is made before the click, so a Concluida emitted during the click is not missed.
    QSignalSpy concluida(&j.ExecutorAcoes(), &TExecutorAcoesPedido::Concluida);
    clicar(botao);
    // EmCurso is false when the click sent nothing (a guard, a Não answer, an order not sent to
    // iFood). Waiting in that case would only run out the 20 s timeout.
    if (j.ExecutorAcoes().EmCurso()) {
        EXPECT_TRUE(concluida.wait(20'000));
    }
}

// The window against the fake iFood server, without a worker of its own: only the operator's
// requests reach the server. The activation keeps the switch on, so no worker comes back.
struct AcoesPedido : ::testing::Test
{
    // The server is declared before the window, so it starts first and is destroyed after the
    // window, and a pending request always has a server behind it.
    SimuladorIFood s;
    JanelaDeTeste t;
    // Members are initialised in declaration order, so t already holds the window when j and pag
    // are bound to it.
    T_frmMain& j = *t.janela;
    TDM& dm = t.ambiente.dm;
    ui::TPaginaPedidos& pag = pagina(j);

    AcoesPedido()
    {
        // std::exchange nulls the window's pointer while the old worker is deleted, so the window
        // never holds a dangling worker.
        delete std::exchange(j.vTThreadIFOOD, nullptr);
        // The window sends this token as "Bearer token-da-janela", which the tests check on each
        // request.
        j.edtToken->setText(QStringLiteral("token-da-janela"));
        // The picker asks iFood for the order's reasons first; here iFood has none, so the
        // stored ones are listed (the reasons from iFood are tested with the picker).
        s.sim.forcarResposta("GET", "/order/v1.0/orders/*/cancellationReasons", 204, {},
                             sim::IFoodSim::kSempre);
    }

    // Writes the order, known to the fake server unless told otherwise.
    int inserir(const PedidoTeste& p, bool noIFood = true)
    {
        // The server knows the order only by its id. An order left out gets a 404 from the server
        // for every action.
        if (noIFood)
            s.sim.adicionarPedido({{"id", p.reference.toStdString()}});
        return inserePedido(dm, p);
    }

    // Selects the order's card and clicks the button. A marker order is written just before
    // the click, without listing it: the board shows it afterwards only if the click reloaded
    // the list.
    QString acionar(int cd, QPushButton* botao)
    {
        // The list is reloaded first, so an order inserted since the last reload has a card. A
        // negative row from linhaDoPedido means the order is not listed.
        j.RecarregaListaPedidos();
        const int linha = linhaDoPedido(j, cd);
        EXPECT_GE(linha, 0);
        clicarCartao(j, linha);
        EXPECT_EQ(j.PedidoSelecionado().CdPedido, cd);
        EXPECT_TRUE(botao->isVisible());
        PedidoTeste marcador;
        marcador.status = QStringLiteral("PDF");
        // The counter is bumped before use, so the first marker of a fixture is "marcador-1" and
        // every marker reference is unique.
        marcador.reference = QStringLiteral("marcador-%1").arg(++m_marcadores);
        inserePedido(dm, marcador);
        clicarAcao(j, botao);
        return marcador.reference;
    }

    // The board's list holds this reference.
    bool naLista(const QString& reference) const
    {
        for (const PedidoListado& p : dm.ListaPedido())
            if (p.reference == reference)
                return true;
        return false;
    }

    fb::Linha linha(int cd)
    {
        // The current row of the order, read straight from the database and not from the board.
        return fb::Instrucao(dm.FDConnection1(), "select * from ifood_pedidos where cdpedido = :c")
            .param("c", cd)
            .abrir()
            .primeira();
    }

    // The rows of the order actions (the picker's request for reasons left out).
    std::vector<LinhaLog> logsDesde(size_t inicio)
    {
        std::vector<LinhaLog> todas = linhasLogs(dm);
        // inicio is clamped to the row count, so a start past the end gives an empty vector
        // instead of an iterator beyond end(). For example, inicio 5 with 3 rows starts at end().
        std::vector<LinhaLog> r(todas.begin() + std::ptrdiff_t(std::min(inicio, todas.size())),
                                todas.end());
        // These rows are dropped because the fixture makes the picker ask iFood for reasons before
        // each refusal.
        std::erase_if(
            r, [](const LinhaLog& l) { return l.nomeservico == u"IFOOD - MotivosCancelamento"; });
        return r;
    }

    std::vector<sim::RequisicaoGravada> requisicoes() const
    {
        std::vector<sim::RequisicaoGravada> r = s.sim.requisicoes();
        // The reasons requests are filtered for the same reason, leaving only the action requests.
        std::erase_if(r, [](const sim::RequisicaoGravada& q) {
            return q.caminho.ends_with("/cancellationReasons");
        });
        return r;
    }

    QString envio(const QString& recurso,
                  const QString& accept = QStringLiteral("application/json"),
                  const QString& corpo = {}) const
    {
        // Rebuilds the "enviado" text of a request row: fields separated by \r, and a Body field
        // only when corpo is non-empty. For example, envio("/orders/x/confirm") gives "BaseURL:
        // <url>/order/v1.0\rContentType: application/json\rAccept: application/json\rMethod:
        // POST\rResource: /orders/x/confirm".
        QString texto = QStringLiteral("BaseURL: ") + QString::fromStdString(s.sim.urlBase()) +
                        QStringLiteral("/order/v1.0\rContentType: application/json\rAccept: ") +
                        accept + QStringLiteral("\rMethod: POST\r");
        if (!corpo.isEmpty())
            texto += QStringLiteral("Body: ") + corpo + u'\r';
        return texto + QStringLiteral("Resource: ") + recurso;
    }

private:
    int m_marcadores = 0;
};

QDateTime localParaUtc(const QDateTime& local)
{
    // The date and time are read as local time, converted to UTC, and the zone is dropped. A
    // scheduled window written as local 19:30 is stored as its UTC equivalent, the form the order
    // row keeps.
    return semFuso(QDateTime(local.date(), local.time(), Qt::LocalTime).toUTC());
}

// One row per button and delivery type: sufixo ends the request path, operacao names the log rows,
// statusFinal and flag are what a 202 leaves in the order row, falha is the error dialog text,
// prefixoLog starts the text-log line, and semConexao is shown when no reply came.
struct Chamada
{
    const char* nome;
    bool aceitar; // "Aceitar"; otherwise the hand-over button
    int tipoentrega;
    const char* sufixo;
    const char* operacao;
    const char* retorno; // action of the reply row
    const char* statusFinal;
    const char* flag; // column set by the success step
    const char* falha;
    const char* prefixoLog;
    const char* semConexao; // the message when no reply came
};

// Delivery type 1 on the hand-over button dispatches the order. Types 2 and 3 both call
// readyToPickup and end in PDR, with the same log names and messages.
const Chamada kChamadas[] = {
    {"confirmar", true, 1, "/confirm", "ConfirmaPedido", "Resposta - ConfirmaPedido", "PEA",
     "statusaceite", "Falha ao confirmar o pedido!",
     "Falha ao Confirma pedido no IFOOD... detalhes do erro: ",
     "Sem conexão com o iFood: o pedido não foi confirmado. Verifique a internet e tente de "
     "novo."},
    {"despachar", false, 1, "/dispatch", "EntregaPedido", "Retorno - EntregaPedido", "PDE",
     "statusentrega", "Falha ao confirmar entrega do pedido!",
     "Falha ao Entregar pedido... detalhes do erro: ",
     "Sem conexão com o iFood: a saída para entrega não foi informada. Verifique a internet e "
     "tente de novo."},
    {"retirada", false, 2, "/readyToPickup", "RetirarPedido", "Retorno - RetirarPedido", "PDR",
     "statusentrega", "Falha ao confirmar retirada do pedido!",
     "Falha ao Entregar pedido... detalhes do erro: ",
     "Sem conexão com o iFood: o pedido não foi marcado como pronto. Verifique a internet e "
     "tente de novo."},
    {"na mesa", false, 3, "/readyToPickup", "RetirarPedido", "Retorno - RetirarPedido", "PDR",
     "statusentrega", "Falha ao confirmar retirada do pedido!",
     "Falha ao Entregar pedido... detalhes do erro: ",
     "Sem conexão com o iFood: o pedido não foi marcado como pronto. Verifique a internet e "
     "tente de novo."},
};

// Answers the picker with `acao`, once its list is shown, and every other dialog with its OK
// button.
Dialogos::Responder noPicker(std::function<void(T_frmMotivoCancelamento*)> acao)
{
    // The picker fetches its reasons before listing them. The wait lets that finish, so the action
    // sees the final list. QTRY_VERIFY returns from the lambda on timeout, and the action is then
    // skipped.
    return [acao](QWidget* d) {
        if (auto* picker = qobject_cast<T_frmMotivoCancelamento*>(d)) {
            QTRY_VERIFY_WITH_TIMEOUT(!picker->Carregando(), 20'000);
            acao(picker);
        } else
            Dialogos::fecharConfirmando(d);
    };
}

} // namespace

// 202: the status and its flag change, two log rows, no dialog, the card follows.
// 404: the call's error dialog and an "N" reply row; the order unchanged.
// 401: only the request row. No connection: a text-log line and the no-connection message.
// The board is reloaded in every case.
TEST_F(AcoesPedido, AsTresChamadasPorStatusDaResposta)
{
    enum Caso
    {
        Aceito,
        NaoEncontrado,
        NaoAutorizado,
        SemRede
    };
    int n = 0;
    // SemRede comes last because parar() stops the server for the rest of the test. Any case after
    // it would also run without a connection.
    for (const Caso caso : {Aceito, NaoEncontrado, NaoAutorizado, SemRede}) {
        if (caso == SemRede)
            s.sim.parar();
        for (const Chamada& c : kChamadas) {
            SCOPED_TRACE(std::string(c.nome) + " caso " + std::to_string(int(caso)));
            PedidoTeste p;
            // n keeps counting across all cases, so each of the 16 orders is unique: the first is
            // pedido-1 with short reference 2001, the last pedido-16 with 2016.
            p.shortReference = QString::number(2000 + ++n);
            p.reference = QStringLiteral("pedido-%1").arg(n);
            p.tipoentrega = c.tipoentrega;
            // Aceitar acts on a not-yet-accepted order (PNA). The hand-over acts on an accepted
            // one (PEA).
            p.status = c.aceitar ? QStringLiteral("PNA") : QStringLiteral("PEA");
            // In the NaoEncontrado case the order is left off the server, which then answers 404.
            const int cd = inserir(p, caso != NaoEncontrado);
            const QString recurso =
                QStringLiteral("/orders/") + p.reference + QLatin1String(c.sufixo);
            if (caso == NaoAutorizado)
                s.sim.forcarResposta("POST", "/order/v1.0" + recurso.toStdString(), 401);
            const size_t logsAntes = linhasLogs(dm).size();
            const qsizetype textoAntes = t.ambiente.linhasLogTexto().size();
            // Clearing the recorded requests leaves in reqs only the request from this click.
            s.sim.limparRequisicoes();

            Dialogos dialogos;
            const QString marcador =
                acionar(cd, c.aceitar ? pag._bntAceitarPedido : pag._bntSairEntrega);

            const std::vector<LinhaLog> rows = logsDesde(logsAntes);
            const fb::Linha depois = linha(cd);
            const bool retirada = std::string_view(c.operacao) == "RetirarPedido";
            // A stopped server records nothing, so the request checks apply only while it is
            // running.
            if (caso != SemRede) {
                const auto reqs = requisicoes();
                ASSERT_EQ(reqs.size(), 1u);
                EXPECT_EQ(reqs[0].metodo, "POST");
                EXPECT_EQ(reqs[0].caminho, "/order/v1.0" + recurso.toStdString());
                EXPECT_EQ(reqs[0].cabecalho("Authorization"), "Bearer token-da-janela");
                EXPECT_EQ(reqs[0].cabecalho("Accept"), "application/json");
                if (retirada) {
                    EXPECT_EQ(reqs[0].cabecalho("Content-Type"), "application/json");
                }
            }
            // In every case the request row is written first: status S, call type 2, no order
            // number and "<null>" as received. The marker being listed shows the board reloaded
            // even on failure.
            ASSERT_GE(rows.size(), 1u);
            EXPECT_EQ(rows[0].acao, QStringLiteral("Envio - ") + QLatin1String(c.operacao));
            EXPECT_EQ(rows[0].nomeservico, QStringLiteral("IFOOD - ") + QLatin1String(c.operacao));
            EXPECT_EQ(rows[0].statuslog, u"S");
            EXPECT_EQ(rows[0].tipochamada, 2);
            EXPECT_EQ(rows[0].cdpedido, 0);
            EXPECT_EQ(
                rows[0].enviado,
                envio(recurso, retirada ? kAcceptPadrao : QStringLiteral("application/json")));
            EXPECT_EQ(rows[0].recebido, u"<null>");
            EXPECT_TRUE(naLista(marcador));

            switch (caso) {
            case Aceito:
                ASSERT_EQ(rows.size(), 2u);
                EXPECT_EQ(rows[1].acao, QLatin1String(c.retorno));
                EXPECT_EQ(rows[1].statuslog, u"S");
                EXPECT_EQ(rows[1].enviado, u"<null>");
                EXPECT_EQ(rows[1].recebido, u"StatusCode: 202\rAccepted\r\r");
                EXPECT_TRUE(dialogos.vistos.isEmpty());
                EXPECT_EQ(depois[u"statuspedido"].toString(), QLatin1String(c.statusFinal));
                EXPECT_EQ(depois[QString::fromLatin1(c.flag)].toString(), u"S");
                // Only Aceitar fills dataaceite. The hand-over calls leave it null.
                EXPECT_EQ(depois[u"dataaceite"].isNull(), !c.aceitar);
                // The same card stays selected and shows the new status.
                EXPECT_EQ(j.PedidoSelecionado().CdPedido, cd);
                EXPECT_EQ(codigoStatus(j.PedidoSelecionado().statuspedido),
                          QLatin1String(c.statusFinal));
                break;
            case NaoEncontrado:
                ASSERT_EQ(rows.size(), 2u);
                EXPECT_EQ(rows[1].statuslog, u"N");
                EXPECT_TRUE(rows[1].recebido.startsWith(u"StatusCode: 404\rNot Found\r\r{"))
                    << rows[1].recebido.toStdString();
                // A 404 opens the call's error dialog. A 401 below writes the same kind of "N" row
                // but shows nothing.
                ASSERT_EQ(dialogos.vistos.size(), 1);
                EXPECT_EQ(dialogos.vistos[0].texto, QLatin1String(c.falha));
                EXPECT_EQ(dialogos.vistos[0].titulo, u"Mensagem do Sistema");
                EXPECT_EQ(depois[u"statuspedido"].toString(), p.status);
                break;
            case NaoAutorizado:
                // Refused too, and its trace kept.
                ASSERT_EQ(rows.size(), 2u);
                EXPECT_EQ(rows[1].statuslog, u"N");
                EXPECT_TRUE(rows[1].recebido.startsWith(u"StatusCode: 401\rUnauthorized\r\r"))
                    << rows[1].recebido.toStdString();
                EXPECT_TRUE(dialogos.vistos.isEmpty());
                EXPECT_EQ(depois[u"statuspedido"].toString(), p.status);
                EXPECT_EQ(depois[QString::fromLatin1(c.flag)].toString(), u"N");
                break;
            case SemRede:
                // With no reply, only the request row exists. The failure is reported by the
                // message and by one text-log line.
                EXPECT_EQ(rows.size(), 1u);
                ASSERT_EQ(dialogos.vistos.size(), 1);
                EXPECT_EQ(dialogos.vistos[0].texto, QString::fromUtf8(c.semConexao));
                EXPECT_EQ(depois[u"statuspedido"].toString(), p.status);
                EXPECT_EQ(depois[QString::fromLatin1(c.flag)].toString(), u"N");
                break;
            }
            // Only the no-connection case writes to the text log. Every HTTP answer, including 404
            // and 401, leaves it untouched.
            const QStringList texto = t.ambiente.linhasLogTexto().mid(textoAntes);
            if (caso == SemRede) {
                ASSERT_EQ(texto.size(), 1);
                EXPECT_TRUE(texto[0].startsWith(QLatin1String(c.prefixoLog) +
                                                QStringLiteral("REST request failed: ")))
                    << texto[0].toStdString();
            } else {
                EXPECT_TRUE(texto.isEmpty()) << texto.join(u'\n').toStdString();
            }
        }
    }
}

TEST_F(AcoesPedido, GuardasNaoFazemRequisicaoNemLog)
{
    struct Caso
    {
        const char* status;
        const char* flag; // set to "S"
        QPushButton* botao;
        const char* mensagem;
    };
    // Each case sets the named flag to "S" and the others to "N", so the click is refused on that
    // flag alone. PCC and PDE both stop Recusar.
    const Caso casos[] = {
        {"PNA", "aceite", pag._bntAceitarPedido, "Pedido já aceito!"},
        {"PEA", "entrega", pag._bntSairEntrega, "Pedido já marcado para Entrega / Retirada!"},
        {"PCC", "cancelar", pag._bntRecusarPedido, "Pedido já recusado ou em rota de entrega!"},
        {"PDE", "entrega", pag._bntRecusarPedido, "Pedido já recusado ou em rota de entrega!"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        PedidoTeste p;
        p.shortReference = QString::number(3000 + ++n);
        p.reference = QStringLiteral("guarda-%1").arg(n);
        p.status = QLatin1String(c.status);
        const QString flag = QLatin1String(c.flag);
        p.statusaceite = flag == u"aceite" ? QStringLiteral("S") : QStringLiteral("N");
        p.statusentrega = flag == u"entrega" ? QStringLiteral("S") : QStringLiteral("N");
        p.statuscancelar = flag == u"cancelar" ? QStringLiteral("S") : QStringLiteral("N");
        const int cd = inserir(p);
        const size_t logsAntes = linhasLogs(dm).size();
        s.sim.limparRequisicoes();

        Dialogos dialogos;
        acionar(cd, c.botao);

        // One plain box: no picker, no request, no row.
        ASSERT_EQ(dialogos.vistos.size(), 1);
        EXPECT_EQ(dialogos.vistos[0].texto, QString::fromUtf8(c.mensagem));
        // The guard message is a plain QMessageBox and not the program's message form. That is why
        // the default responder closes it through its Ok button.
        EXPECT_EQ(dialogos.vistos[0].classe, u"QMessageBox");
        EXPECT_TRUE(requisicoes().empty());
        EXPECT_EQ(linhasLogs(dm).size(), logsAntes);
    }
}

// An order that did not come from iFood, or of an unknown delivery type, is not sent to
// iFood by Aceitar or the hand-over, but the board is reloaded; Recusar sends it anyway.
TEST_F(AcoesPedido, PedidoDeOutraOrigemOuTipoDesconhecido)
{
    const struct
    {
        int cdintegracao;
        int tipoentrega;
        bool aceitar;
    } casos[] = {{1, 1, true}, {1, 1, false}, {1, 2, false}, {0, 0, false}};
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(n);
        PedidoTeste p;
        p.shortReference = QString::number(4000 + ++n);
        p.reference = QStringLiteral("outra-%1").arg(n);
        p.cdintegracao = c.cdintegracao;
        p.tipoentrega = c.tipoentrega;
        p.status = c.aceitar ? QStringLiteral("PNA") : QStringLiteral("PEA");
        const int cd = inserir(p);
        const size_t logsAntes = linhasLogs(dm).size();
        s.sim.limparRequisicoes();

        Dialogos dialogos;
        const QString marcador =
            acionar(cd, c.aceitar ? pag._bntAceitarPedido : pag._bntSairEntrega);

        EXPECT_TRUE(dialogos.vistos.isEmpty());
        EXPECT_TRUE(requisicoes().empty());
        EXPECT_EQ(linhasLogs(dm).size(), logsAntes);
        // No request and no row, but the marker shows the board was reloaded all the same.
        EXPECT_TRUE(naLista(marcador));
        EXPECT_EQ(linha(cd)[u"statuspedido"].toString(), p.status);
    }

    PedidoTeste p;
    p.shortReference = QStringLiteral("4999");
    p.reference = QStringLiteral("outra-recusa");
    p.cdintegracao = 1;
    const int cd = inserir(p);
    // Only this refusal's request is kept, so the path check below sees just this refusal.
    s.sim.limparRequisicoes();
    Dialogos dialogos(
        noPicker([](T_frmMotivoCancelamento* picker) { clicar(picker->_btnConfirmar); }));
    acionar(cd, pag._bntRecusarPedido);
    const auto reqs = requisicoes();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].caminho, "/order/v1.0/orders/outra-recusa/requestCancellation");
}

TEST_F(AcoesPedido, EntregaAgendadaPerguntaAntes)
{
    // Tomorrow at 19:30, so the delivery window has not started and the question must appear.
    const QDateTime amanha = dataHora(agora().date().addDays(1), QTime(19, 30));
    PedidoTeste p;
    p.reference = QStringLiteral("agendado-amanha");
    p.status = QStringLiteral("PEA");
    p.agendado = true;
    p.inicioUtc = localParaUtc(amanha);
    p.fimUtc = localParaUtc(amanha.addSecs(3600));
    const int cd = inserir(p);

    // "&Não": no request, no row, but the board is reloaded.
    {
        const size_t logsAntes = linhasLogs(dm).size();
        // ASSERT_NE inside the lambda returns from it, so Não is clicked only on the program's
        // message form.
        Dialogos dialogos([](QWidget* d) {
            auto* m = qobject_cast<T_frmFormMensagensPadrao*>(d);
            ASSERT_NE(m, nullptr);
            clicar(m->_btnNao);
        });
        const QString marcador = acionar(cd, pag._bntSairEntrega);
        ASSERT_EQ(dialogos.vistos.size(), 1);
        // The question shows the date as dd/MM/yyyy followed by the time 19:30, taken from the
        // local time of the window start.
        EXPECT_EQ(dialogos.vistos[0].texto,
                  QStringLiteral("A data de agendamento da entrega esta prevista para: ") +
                      amanha.toString(QStringLiteral("dd/MM/yyyy")) +
                      QStringLiteral(" 19:30 Deseja confirmar a entrega?"));
        EXPECT_EQ(dialogos.vistos[0].titulo, u"Pergunta do Sistema");
        EXPECT_TRUE(requisicoes().empty());
        EXPECT_EQ(linhasLogs(dm).size(), logsAntes);
        EXPECT_TRUE(naLista(marcador));
        EXPECT_EQ(linha(cd)[u"statuspedido"].toString(), u"PEA");
    }
    // "&Sim": dispatched.
    {
        // The default responder clicks Sim, the first visible of its buttons, so the order is
        // dispatched and becomes PDE.
        Dialogos dialogos;
        acionar(cd, pag._bntSairEntrega);
        EXPECT_EQ(dialogos.vistos.size(), 1);
        EXPECT_EQ(linha(cd)[u"statuspedido"].toString(), u"PDE");
    }
    // A window that has already started: no question.
    PedidoTeste passado;
    passado.shortReference = QStringLiteral("1002");
    passado.reference = QStringLiteral("agendado-antes");
    passado.status = QStringLiteral("PEA");
    passado.tipoentrega = 2;
    passado.agendado = true;
    // The window began 60 s ago, so no question is asked. Delivery type 2 makes the button call
    // readyToPickup, which ends in PDR.
    passado.inicioUtc = localParaUtc(agora().addSecs(-60));
    passado.fimUtc = localParaUtc(agora().addSecs(3600));
    const int cdPassado = inserir(passado);
    Dialogos dialogos;
    acionar(cdPassado, pag._bntSairEntrega);
    EXPECT_TRUE(dialogos.vistos.isEmpty());
    EXPECT_EQ(linha(cdPassado)[u"statuspedido"].toString(), u"PDR");
}

// The request goes to the order the operator chose, though the board changed under the
// question: here a reload (as a worker cycle does) no longer lists it and selects another.
TEST_F(AcoesPedido, RecargaDuranteAPerguntaNaoMudaOPedido)
{
    const QDateTime amanha = dataHora(agora().date().addDays(1), QTime(20, 0));
    PedidoTeste escolhido;
    escolhido.shortReference = QStringLiteral("5001");
    escolhido.reference = QStringLiteral("escolhido");
    escolhido.status = QStringLiteral("PEA");
    escolhido.agendado = true;
    escolhido.inicioUtc = localParaUtc(amanha);
    escolhido.fimUtc = localParaUtc(amanha.addSecs(3600));
    const int cdEscolhido = inserir(escolhido);
    PedidoTeste outro;
    outro.shortReference = QStringLiteral("5002");
    outro.reference = QStringLiteral("outro");
    outro.status = QStringLiteral("PEA");
    const int cdOutro = inserir(outro);

    Dialogos dialogos([&](QWidget* d) {
        // Runs while the question is open: moving the chosen order's date back a day takes it off
        // the reloaded list, and another card gets selected before Sim is clicked.
        fb::Instrucao(dm.FDConnection1(),
                      "update ifood_pedidos set datapedido = :ontem where cdpedido = :c")
            .param("ontem", agora().addDays(-1))
            .param("c", cdEscolhido)
            .executar();
        j.RecarregaListaPedidos();
        EXPECT_NE(j.PedidoSelecionado().CdPedido, cdEscolhido);
        Dialogos::fecharConfirmando(d);
    });
    acionar(cdEscolhido, pag._bntSairEntrega);

    ASSERT_EQ(dialogos.vistos.size(), 1);
    const auto reqs = requisicoes();
    ASSERT_EQ(reqs.size(), 1u);
    // The request still names the order chosen before the question, not the one selected after the
    // reload.
    EXPECT_EQ(reqs[0].caminho, "/order/v1.0/orders/escolhido/dispatch");
    EXPECT_EQ(linha(cdEscolhido)[u"statuspedido"].toString(), u"PDE");
    EXPECT_EQ(linha(cdOutro)[u"statuspedido"].toString(), u"PEA");
}

// An order id is one segment of the address: characters that would change the path or
// start a query travel encoded.
TEST_F(AcoesPedido, IdDoPedidoFicaNumSoSegmento)
{
    PedidoTeste p;
    // The reference holds a slash, dots, a question mark and an equals sign. In the path these
    // become %2F, %3F and %3D, the dots stay as they are, and nothing spills into the query.
    p.reference = QStringLiteral("a/../b?x=1");
    // The order is left off the server, so only the request's path is checked here, not the
    // outcome.
    const int cd = inserir(p, false);
    Dialogos dialogos;
    acionar(cd, pag._bntAceitarPedido);
    const auto reqs = requisicoes();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].caminho, "/order/v1.0/orders/a%2F..%2Fb%3Fx%3D1/confirm");
    EXPECT_TRUE(reqs[0].query.empty());
}

// A database error after iFood accepted the request is caught like a network error: a
// text-log line, no dialog; the order keeps its status.
TEST_F(AcoesPedido, ErroDoBancoDepoisDoAceite)
{
    PedidoTeste p;
    p.reference = QStringLiteral("banco-falha");
    const int cd = inserir(p);
    // The exception and trigger make every update of ifood_pedidos fail. The confirm reaches the
    // server and is accepted, and only the status update that follows it fails.
    dm.FDConnection1().executarDireto("create exception e_teste 'sem atualizar'");
    dm.FDConnection1().executarDireto("create trigger tg_teste for ifood_pedidos before update "
                                      "as begin exception e_teste; end");
    Dialogos dialogos;
    const qsizetype textoAntes = t.ambiente.linhasLogTexto().size();
    acionar(cd, pag._bntAceitarPedido);
    EXPECT_TRUE(dialogos.vistos.isEmpty());
    const QStringList texto = t.ambiente.linhasLogTexto().mid(textoAntes);
    ASSERT_EQ(texto.size(), 1);
    EXPECT_TRUE(texto[0].startsWith(u"Falha ao Confirma pedido no IFOOD... detalhes do erro: "));
    EXPECT_TRUE(texto[0].contains(u"sem atualizar")) << texto[0].toStdString();
    // The failed update leaves the order at PNA even though iFood accepted it.
    EXPECT_EQ(linha(cd)[u"statuspedido"].toString(), u"PNA");
}

// ---- Refusal ------------------------------------------------------------------------------

TEST_F(AcoesPedido, RecusarEnviaOMotivoEscolhido)
{
    PedidoTeste p;
    p.reference = QStringLiteral("recusa-1");
    const int cd = inserir(p);
    const size_t logsAntes = linhasLogs(dm).size();

    // Down twice then Enter: the third reason for not yet accepted orders.
    Dialogos dialogos(noPicker([](T_frmMotivoCancelamento* picker) {
        QTest::keyClick(picker->DBGridStyles1, Qt::Key_Down);
        QTest::keyClick(picker->DBGridStyles1, Qt::Key_Down);
        QTest::keyClick(picker->DBGridStyles1, Qt::Key_Return);
    }));
    const QString marcador = acionar(cd, pag._bntRecusarPedido);

    // The body must match exactly. The same text appears as the Body field of the request log row.
    const QString corpo =
        QStringLiteral(R"({"cancellationCode":"507","reason":"CLIENTE GOLPISTA / TROTE"})");
    const auto reqs = requisicoes();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].caminho, "/order/v1.0/orders/recusa-1/requestCancellation");
    EXPECT_EQ(QString::fromStdString(reqs[0].corpo), corpo);
    EXPECT_EQ(reqs[0].cabecalho("Content-Type"), "application/json");
    EXPECT_EQ(reqs[0].cabecalho("Authorization"), "Bearer token-da-janela");
    const std::vector<LinhaLog> rows = logsDesde(logsAntes);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].acao, u"Envio - RecusarPedido");
    EXPECT_EQ(rows[0].nomeservico, u"IFOOD - RecusarPedido");
    EXPECT_EQ(rows[0].enviado, envio(QStringLiteral("/orders/recusa-1/requestCancellation"),
                                     QStringLiteral("application/json"), corpo));
    EXPECT_EQ(rows[1].acao, u"Resposta - RecusarPedido");
    EXPECT_EQ(rows[1].statuslog, u"S");
    EXPECT_EQ(rows[1].recebido, u"StatusCode: 202\rAccepted\r\r");
    // Only the picker was shown; the order waits for iFood's cancellation event.
    ASSERT_EQ(dialogos.vistos.size(), 1);
    // A 202 does not change the order's status; it stays PNA.
    EXPECT_EQ(linha(cd)[u"statuspedido"].toString(), u"PNA");
    EXPECT_TRUE(naLista(marcador));
}

TEST_F(AcoesPedido, RecusarComOsMotivosDoIFoodEnviaOCodigoEscolhido)
{
    // Removing the fixture's forced 204 lets the picker receive the reasons defined below.
    s.sim.limparForcamentos();
    PedidoTeste p;
    p.reference = QStringLiteral("recusa-ifood");
    const int cd = inserir(p);
    s.sim.definirMotivosCancelamento(
        "recusa-ifood",
        nlohmann::ordered_json::parse(R"([{"cancelCodeId":"503","description":"ITEM INDISPONÍVEL"},
            {"cancelCodeId":"504","description":"RESTAURANTE SEM MOTOBOY"}])"));
    bool doIFood = false;
    Dialogos dialogos(noPicker([&doIFood](T_frmMotivoCancelamento* picker) {
        // Records whether the picker listed iFood's reasons rather than the stored ones.
        doIFood = picker->MotivosDoIFood();
        QTest::keyClick(picker->DBGridStyles1, Qt::Key_Down);
        // One Down moves to the second of iFood's reasons, so its code and description are sent.
        QTest::keyClick(picker->DBGridStyles1, Qt::Key_Return);
    }));
    acionar(cd, pag._bntRecusarPedido);
    EXPECT_TRUE(doIFood);
    // The unfiltered list is read here, so the reasons request shows up before the cancellation.
    const auto todas = s.sim.requisicoes();
    ASSERT_EQ(todas.size(), 2u);
    EXPECT_EQ(todas[0].caminho, "/order/v1.0/orders/recusa-ifood/cancellationReasons");
    EXPECT_EQ(todas[1].caminho, "/order/v1.0/orders/recusa-ifood/requestCancellation");
    EXPECT_EQ(todas[1].corpo, R"({"cancellationCode":"504","reason":"RESTAURANTE SEM MOTOBOY"})");
}

TEST_F(AcoesPedido, RecusarCanceladoOuComFalha)
{
    PedidoTeste p;
    p.reference = QStringLiteral("recusa-2");
    p.status = QStringLiteral("PEA");
    const int cd = inserir(p);

    // "Cancelar" in the picker.
    {
        Dialogos dialogos(
            noPicker([](T_frmMotivoCancelamento* picker) { clicar(picker->_btnCancelar); }));
        acionar(cd, pag._bntRecusarPedido);
        // The first recorded dialog is the picker. The second is the notice that the refusal was
        // dropped.
        ASSERT_EQ(dialogos.vistos.size(), 2);
        EXPECT_EQ(dialogos.vistos[1].texto, u"Cancelamento não processado!");
        EXPECT_TRUE(requisicoes().empty());
    }
    // 400: the error dialog and an "N" row; the first reason for accepted orders was sent.
    s.sim.forcarResposta("POST", "/order/v1.0/orders/recusa-2/requestCancellation", 400,
                         R"({"message":"invalid"})");
    const size_t logsAntes = linhasLogs(dm).size();
    {
        Dialogos dialogos(
            noPicker([](T_frmMotivoCancelamento* picker) { clicar(picker->_btnConfirmar); }));
        acionar(cd, pag._bntRecusarPedido);
        ASSERT_EQ(dialogos.vistos.size(), 2);
        EXPECT_EQ(dialogos.vistos[1].texto, u"Falha ao cancelar o pedido!");
    }
    const std::vector<LinhaLog> rows = logsDesde(logsAntes);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].statuslog, u"N");
    EXPECT_EQ(rows[1].recebido, u"StatusCode: 400\rBad Request\r\r{\"message\":\"invalid\"}");
    // The Cancelar round sent no request, and the reasons requests are filtered out, so only the
    // 400 attempt is counted.
    ASSERT_EQ(requisicoes().size(), 1u);
    EXPECT_EQ(requisicoes()[0].corpo, R"({"cancellationCode":"511","reason":"AREA DE RISCO"})");
}

TEST_F(AcoesPedido, RecusarSemMotivosParaOFlagEnviaVazio)
{
    // With no stored reasons for accepted orders, the picker lists nothing for this PEA order.
    // Confirming then sends an empty code and reason.
    fb::Instrucao(dm.FDConnection1(), "delete from ifood_motivocanc where pedidoaceito = 'S'")
        .executar();
    PedidoTeste p;
    p.reference = QStringLiteral("recusa-3");
    p.status = QStringLiteral("PEA");
    const int cd = inserir(p);
    Dialogos dialogos(noPicker([](T_frmMotivoCancelamento* picker) {
        EXPECT_EQ(picker->DBGridStyles1->rowCount(), 0);
        clicar(picker->_btnConfirmar);
    }));
    acionar(cd, pag._bntRecusarPedido);
    const auto reqs = requisicoes();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].corpo, R"({"cancellationCode":"","reason":""})");
    // iFood refuses an empty code.
    ASSERT_EQ(dialogos.vistos.size(), 2);
    EXPECT_EQ(dialogos.vistos[1].texto, u"Falha ao cancelar o pedido!");
}

// ---- Off the window's thread --------------------------------------------------------------

namespace {

// The three action buttons whose enabled state follows a request in progress.
QList<QPushButton*> faixaDeAcoes(ui::TPaginaPedidos& pag)
{
    return {pag._bntAceitarPedido, pag._bntSairEntrega, pag._bntRecusarPedido};
}

// Selects the order's card and clicks the button, without waiting for the answer.
void iniciarAcao(T_frmMain& j, int cd, QPushButton* botao)
{
    j.RecarregaListaPedidos();
    clicarCartao(j, linhaDoPedido(j, cd));
    // ASSERT_EQ returns from this void helper, and the click is skipped when the wrong card is
    // selected.
    ASSERT_EQ(j.PedidoSelecionado().CdPedido, cd);
    clicar(botao);
}

} // namespace

// While iFood holds the confirm request the window keeps turning, shows the action under way
// and refuses a second one; the request row is already written; the answer finishes it.
TEST_F(AcoesPedido, JanelaSegueRespondendoEnquantoOIFoodDemora)
{
    PedidoTeste p;
    p.reference = QStringLiteral("demorado");
    const int cd = inserir(p);
    const size_t logsAntes = linhasLogs(dm).size();
    s.sim.limparRequisicoes();
    // The server holds every confirm request until liberarPendurados, so the action stays in
    // progress.
    s.sim.pendurar("POST", "/order/v1.0/orders/*/confirm");
    QSignalSpy concluida(&j.ExecutorAcoes(), &TExecutorAcoesPedido::Concluida);
    iniciarAcao(j, cd, pag._bntAceitarPedido);

    int batidas = 0;
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&] { ++batidas; });
    relogio.start(20);
    // Five ticks of a 20 ms timer prove the window's event loop keeps running while the request is
    // held.
    ASSERT_TRUE(esperarAte([&] { return batidas >= 5 && !requisicoes().empty(); }));

    EXPECT_TRUE(j.ExecutorAcoes().EmCurso());
    for (QPushButton* botao : faixaDeAcoes(pag))
        EXPECT_FALSE(botao->isEnabled()) << botao->objectName().toStdString();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    // Only the request row exists while the answer is pending; the status changes when the answer
    // arrives.
    EXPECT_EQ(linha(cd)[u"statuspedido"].toString(), u"PNA");
    const std::vector<LinhaLog> enviados = logsDesde(logsAntes);
    ASSERT_EQ(enviados.size(), 1u);
    EXPECT_EQ(enviados[0].acao, u"Envio - ConfirmaPedido");
    {
        // Neither the disabled button nor its handler opens the picker.
        Dialogos dialogos(
            noPicker([](T_frmMotivoCancelamento* picker) { clicar(picker->_btnConfirmar); }));
        clicar(pag._bntRecusarPedido);
        // The handler is called directly as well as clicked, because a click on a disabled button
        // never reaches the handler.
        j._bntRecusarPedidoClick();
        EXPECT_TRUE(dialogos.vistos.isEmpty());
    }
    EXPECT_EQ(concluida.count(), 0);

    s.sim.liberarPendurados();
    ASSERT_TRUE(concluida.wait(20'000));
    // After the release the 202 is handled: the order moves from PNA to PEA, the reply row is
    // added, and the buttons and cursor are restored.
    EXPECT_EQ(linha(cd)[u"statuspedido"].toString(), u"PEA");
    EXPECT_FALSE(j.ExecutorAcoes().EmCurso());
    for (QPushButton* botao : faixaDeAcoes(pag))
        EXPECT_TRUE(botao->isEnabled()) << botao->objectName().toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(logsDesde(logsAntes).size(), 2u);
    EXPECT_EQ(requisicoes().size(), 1u);
}

// The worker's status synchronisation moves the order on (through its own attachment and
// statements) while iFood holds the operator's request; the 202 that follows leaves the
// worker's state as it is.
TEST_F(AcoesPedido, AceiteDepoisDoWorkerNaoSobrescreveOEstado)
{
    // Yesterday at noon, a value that the answer's handling must not overwrite.
    const QDateTime aceiteAutomatico = dataHora(agora().date().addDays(-1), QTime(12, 0));
    const struct
    {
        const char* nome;
        bool aceitar;
        int tipoentrega;
        const char* statusInicial;
        const char* sufixo;
        const char* worker; // "PCC", "PDF" or "auto" (the automatic confirmation)
        const char* statusFinal;
    } casos[] = {
        {"aceitar/cancelado", true, 1, "PNA", "/confirm", "PCC", "PCC"},
        {"aceitar/concluido", true, 1, "PNA", "/confirm", "PDF", "PDF"},
        {"aceitar/aceite automatico", true, 1, "PNA", "/confirm", "auto", "PEA"},
        {"despachar/cancelado", false, 1, "PEA", "/dispatch", "PCC", "PCC"},
        {"despachar/concluido", false, 1, "PEA", "/dispatch", "PDF", "PDF"},
        {"retirada/cancelado", false, 2, "PEA", "/readyToPickup", "PCC", "PCC"},
        {"retirada/concluido", false, 2, "PEA", "/readyToPickup", "PDF", "PDF"},
    };
    // A second database session on the program folder plays the worker, writing through its own
    // attachment while the window's request is held.
    SessaoBanco worker(dm.PastaPrograma());
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        PedidoTeste p;
        p.shortReference = QString::number(6000 + ++n);
        p.reference = QStringLiteral("intercalado-%1").arg(n);
        p.tipoentrega = c.tipoentrega;
        p.status = QLatin1String(c.statusInicial);
        const int cd = inserir(p);
        s.sim.limparRequisicoes();
        // Only this order's path is held, so requests for the earlier orders are not affected.
        s.sim.pendurar("POST", "/order/v1.0/orders/" + p.reference.toStdString() + c.sufixo);
        QSignalSpy concluida(&j.ExecutorAcoes(), &TExecutorAcoesPedido::Concluida);
        iniciarAcao(j, cd, c.aceitar ? pag._bntAceitarPedido : pag._bntSairEntrega);
        // The worker's update runs only after the request has reached the server, so it lands
        // between sending and answering.
        ASSERT_TRUE(esperarAte([&] { return !requisicoes().empty(); }));

        const QString pelaSincronizacao = QLatin1String(c.worker);
        if (pelaSincronizacao == u"auto") {
            // The automatic-accept case runs the worker's statement and then sets dataaceite. The
            // handling of the answer must keep both.
            worker.Query("_qryUpdateStatusPedidoAceiteAut").param("cdpedido", cd).executar();
            fb::Instrucao(worker.FDConnection1(),
                          "update ifood_pedidos set dataaceite = :d where cdpedido = :c")
                .param("d", aceiteAutomatico)
                .param("c", cd)
                .executar();
        } else {
            worker
                .Query(pelaSincronizacao == u"PCC"
                           ? data::NomeInstrucao("_qryUpdateStatusPedidoCancelar")
                           : data::NomeInstrucao("_qryUpdateStatusPedidoConfirmado"))
                .param("statuspedido", pelaSincronizacao)
                .param("cdpedido", cd)
                .executar();
        }
        // Counted after the worker's writes, so the only new row expected is the reply to the held
        // request.
        const size_t logsAntes = linhasLogs(dm).size();
        s.sim.liberarPendurados();
        ASSERT_TRUE(concluida.wait(20'000));

        const std::vector<LinhaLog> respostas = logsDesde(logsAntes);
        ASSERT_EQ(respostas.size(), 1u);
        EXPECT_EQ(respostas[0].recebido, u"StatusCode: 202\rAccepted\r\r");
        const fb::Linha depois = linha(cd);
        EXPECT_EQ(depois[u"statuspedido"].toString(), QLatin1String(c.statusFinal));
        // The 202 keeps the worker's state. In the automatic case, statusaceite is S and
        // dataaceite is still yesterday noon. For the hand-over, statusentrega stays N.
        if (pelaSincronizacao == u"auto") {
            EXPECT_EQ(depois[u"statusaceite"].toString(), u"S");
            EXPECT_EQ(depois[u"dataaceite"].toDateTime(), aceiteAutomatico);
        } else if (!c.aceitar) {
            EXPECT_EQ(depois[u"statusentrega"].toString(), u"N");
        }
    }
}

// Closing the window while iFood holds the request interrupts it: the window goes at once,
// the answer is never handled and the cursor is given back.
TEST_F(AcoesPedido, FecharAJanelaComRequisicaoPresa)
{
    PedidoTeste p;
    p.reference = QStringLiteral("fechando");
    const int cd = inserir(p);
    s.sim.limparRequisicoes();
    s.sim.pendurar("POST", "/order/v1.0/orders/*/confirm");
    iniciarAcao(j, cd, pag._bntAceitarPedido);
    ASSERT_TRUE(esperarAte([&] { return !requisicoes().empty(); }));
    const size_t logsAntes = linhasLogs(dm).size();

    QElapsedTimer relogio;
    relogio.start();
    // The window is destroyed while its request is still held. It must go within 2 s rather than
    // wait for the answer.
    t.janela.reset();
    EXPECT_LT(relogio.elapsed(), 2000);

    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    s.sim.liberarPendurados();
    // The released answer gets one turn of the event loop to show it is no longer handled.
    QCoreApplication::processEvents();
    EXPECT_EQ(linha(cd)[u"statuspedido"].toString(), u"PNA");
    // No reply row: the transfer was abandoned before the answer.
    EXPECT_EQ(linhasLogs(dm).size(), logsAntes);
}

// ---- End to end -----------------------------------------------------------------------------

// Orders come in from the fake server through the worker; from the board the operator
// accepts and dispatches one and refuses the other, whose cancellation comes back with the
// next cycle.
TEST(AcoesPedidoIntegracao, DoServidorFalsoAoQuadroEDeVolta)
{
    SimuladorIFood s;
    JanelaDeTeste t;
    T_frmMain& j = *t.janela;
    TDM& dm = t.ambiente.dm;
    // Sets a valid token, credentials and the server's merchant, loaded by an activation, before
    // any worker is started.
    ASSERT_TRUE(t.lojaAutorizadaNoSimulador(s.sim));
    // adicionarPedidoTexto returns the id of the order it added, which the order row stores as
    // reference.
    const QString entrega = QString::fromStdString(s.sim.adicionarPedidoTexto(
        lerDados(QStringLiteral("pedidos/delivery_cartao.json")).toStdString()));
    const QString retirada = QString::fromStdString(s.sim.adicionarPedidoTexto(
        lerDados(QStringLiteral("pedidos/retirada.json")).toStdString()));

    // A new worker with the merchant id imports both orders in its first cycle.
    clicar(j.swVendeOffLine);
    // Two clicks leave the switch as it was and create a new worker, which takes the merchant just
    // configured.
    clicar(j.swVendeOffLine);
    ASSERT_NE(j.vTThreadIFOOD, nullptr);
    ASSERT_TRUE(esperarAte([&] { return dm.ListaPedido().size() == 2; }));
    // The window's token field shows the fifth '|'-separated field of the stored token.
    EXPECT_EQ(j.edtToken->text(), dm.GetTokenBD(false).split(u'|').at(4));

    ui::TPaginaPedidos& p = pagina(j);
    auto cdDe = [&](const QString& reference) {
        return int(fb::Instrucao(dm.FDConnection1(),
                                 "select cdpedido from ifood_pedidos where reference = :r")
                       .param("r", reference)
                       .abrir()
                       .primeira()[u"cdpedido"]
                       .toInt());
    };
    auto selecionar = [&](int cd) {
        clicarCartao(j, linhaDoPedido(j, cd));
        return j.PedidoSelecionado().CdPedido == cd;
    };
    // Reads the status label of the card as the board's model shows it, not the database value.
    auto statusNoCartao = [&](int cd) {
        return p.DBCtrlGrid1->Modelo()->Cartao(linhaDoPedido(j, cd))._lblStatusPedido;
    };
    const int cdEntrega = cdDe(entrega);
    const int cdRetirada = cdDe(retirada);

    ASSERT_TRUE(selecionar(cdEntrega));
    clicarAcao(j, p._bntAceitarPedido);
    EXPECT_EQ(statusNoCartao(cdEntrega), u"EM PREPARO");
    ASSERT_TRUE(p._bntSairEntrega->isVisible());
    EXPECT_EQ(p._bntSairEntrega->text(), u"Sair p/ Entrega");
    clicarAcao(j, p._bntSairEntrega);
    EXPECT_EQ(statusNoCartao(cdEntrega), u"SAIU P/ ENTREGA");

    ASSERT_TRUE(selecionar(cdRetirada));
    {
        Dialogos dialogos([](QWidget* d) {
            auto* picker = qobject_cast<T_frmMotivoCancelamento*>(d);
            ASSERT_NE(picker, nullptr);
            QTRY_VERIFY_WITH_TIMEOUT(!picker->Carregando(), 20'000);
            clicar(picker->_btnConfirmar);
        });
        clicarAcao(j, p._bntRecusarPedido);
        EXPECT_EQ(dialogos.vistos.size(), 1);
    }
    // The refusal alone leaves the card PENDENTE; the cancellation arrives only with a worker
    // cycle.
    EXPECT_EQ(statusNoCartao(cdRetirada), u"PENDENTE");
    {
        QSignalSpy ciclo(j.vTThreadIFOOD, &TIntegracao::CicloTerminado);
        // The cycle is requested at once instead of waiting for the interval. It imports the
        // cancellation event that the server raised for the refused order.
        j.vTThreadIFOOD->SolicitaCiclo();
        ASSERT_TRUE(ciclo.wait(20000));
    }
    EXPECT_EQ(statusNoCartao(cdRetirada), u"CANCELADO");

    std::vector<std::string> acoes;
    for (const auto& r : s.sim.requisicoes())
        if (r.metodo == "POST" && r.caminho.rfind("/order/v1.0/orders/", 0) == 0)
            acoes.push_back(r.caminho.substr(r.caminho.rfind('/') + 1));
    EXPECT_EQ(acoes, std::vector<std::string>({"confirm", "dispatch", "requestCancellation"}));
}
