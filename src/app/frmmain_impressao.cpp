// The courier's slip ("Imprimir", and automatically for new orders), the printer choice of the
// configuration page, the order detail view and the general log viewer.
#include "app/frmmain.h"

#include "base/datahora.h"
#include "base/pastas.h"
#include "config/configuracao.h"
#include "data/logsgeral.h"
#include "data/viaentregador.h"
#include "ui/avisos.h"
#include "ui/impressora.h"
#include "ui/mensagens.h"
#include "ui/paginadetalhe.h"
#include "ui/paginaloggeral.h"
#include "ui/tarefasegundoplano.h"
#include "worker/arquivopedido.h"
#include "worker/detalhepedido.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace talvoro {

namespace {

// Both strings start log lines and are followed by the failure's own text.
const QString kFalhaViaAutomatica =
    QStringLiteral("Falha ao produzir a via do entregador automaticamente... detalhes do erro: ");
const QString kFalhaImpressora =
    QStringLiteral("Falha ao imprimir a via do entregador... detalhes do erro: ");

// On the job's thread: the slip and the export, then the printer when one is chosen. Returns
// why the printer failed, empty when it did not.
QString imprimeFora(SessaoBanco& sessao, int cdPedido, const QDateTime& momento,
                    const QString& impressora)
{
    // The slip and its export go to pastaImpressao(), stamped with the moment taken on the
    // window's thread.
    const ResultadoImpressao r = imprimeViaEntregador(sessao, cdPedido, pastaImpressao(), momento);
    // An unrecorded slip, or no configured printer, ends with an empty string, so neither case is
    // reported as a printer failure.
    if (!r.viaGravada || impressora.isEmpty())
        return {};
    try {
        ui::imprimeNaImpressora(r.via, impressora);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// On the window's thread: a printer failure is logged and shown.
ui::TTarefaSegundoPlano::Desfecho informaFalhaImpressora(T_frmMain& janela, const QString& falha)
{
    // An empty Desfecho means nothing runs on the window's thread for this job.
    if (falha.isEmpty())
        return {};
    // The window is captured by reference, so this step relies on the window still existing when
    // it runs.
    return [&janela, falha] {
        janela.DM().GravaLog(kFalhaImpressora + falha);
        ui::ExibeMensagemSimples(QStringLiteral("Falha ao imprimir a via do entregador: ") + falha);
    };
}

} // namespace

// The job runner is created once as a direct child named "tarefasImpressao" and is found by that
// name afterwards. After each finished job, the reprint button is enabled only when nothing is
// pending. For example, with a manual and an automatic job queued, the first to finish leaves one
// pending and the button stays disabled.
ui::TTarefaSegundoPlano& T_frmMain::TarefasImpressao()
{
    auto* tarefas = findChild<ui::TTarefaSegundoPlano*>(QStringLiteral("tarefasImpressao"),
                                                        Qt::FindDirectChildrenOnly);
    if (!tarefas) {
        tarefas = new ui::TTarefaSegundoPlano(this);
        tarefas->setObjectName(QStringLiteral("tarefasImpressao"));
        connect(tarefas, &ui::TTarefaSegundoPlano::Concluida, this, [this, tarefas] {
            if (auto* botao = findChild<QAbstractButton*>(QStringLiteral("_btnReenviar")))
                botao->setEnabled(tarefas->Pendentes() == 0);
        });
    }
    return *tarefas;
}

void T_frmMain::_btnReenviarClick()
{
    const int cdPedido = PedidoSelecionado().CdPedido;
    // Zero or a negative code means no order is selected.
    if (cdPedido < 1) {
        T_frmFormMensagensPadrao::Mensagem(
            QStringLiteral("Nenhum pedido selecionado, faça a correção"), u'I', {mbOk});
        return;
    }
    ImprimeViaEntregador(cdPedido);
}

void T_frmMain::ImprimeViaEntregador(int cdPedido)
{
    // The button stays disabled until the Concluida handler in TarefasImpressao finds no pending
    // job.
    if (auto* botao = findChild<QAbstractButton*>(QStringLiteral("_btnReenviar")))
        botao->setEnabled(false);
    const OrigemBanco banco = FDM.Origem();
    // The printer is read from the saved file, not from the combo, so an unsaved choice on the
    // page does not apply.
    const QString impressora = lerConfiguracao().impressora;
    const QDateTime momento = agora();
    // The job copies the database origin, order, moment and printer, and opens its own session on
    // its thread.
    TarefasImpressao().Executa([this, banco, cdPedido, momento, impressora] {
        SessaoBanco sessao(banco);
        return informaFalhaImpressora(*this, imprimeFora(sessao, cdPedido, momento, impressora));
    });
}

// Each order is claimed before its slip is made, so that no order is printed twice, even
// when the program stops in between.
// Nobody asked for these slips: what fails goes to the text log, not to a dialog, and one order
// failing does not keep the next from printing.
void T_frmMain::ImprimeViasAutomaticas()
{
    const ConfiguracaoIFood config = lerConfiguracao();
    const OrigemBanco banco = FDM.Origem();
    const QDateTime momento = agora();
    TarefasImpressao().Executa([this, banco, momento, ligada = config.imprimeViaEntregadorAut,
                                impressora = config.impressora] {
        QStringList falhas;
        QString falhaImpressora;
        try {
            SessaoBanco sessao(banco);
            // Only orders from the start of the current day onwards are considered.
            const QDateTime inicioDoDia = dataHora(momento.date(), {0, 0});
            // With automatic slips switched off, only _qryDispensaViasAutomaticas runs, and the
            // job ends with nothing to show.
            if (!ligada) {
                sessao.Query("_qryDispensaViasAutomaticas")
                    .param("pdatainicial", inicioDoDia)
                    .executar();
                return ui::TTarefaSegundoPlano::Desfecho();
            }
            const fb::Resultado pendentes = sessao.Query("_qryViasAutomaticasPendentes")
                                                .param("pdatainicial", inicioDoDia)
                                                .abrir();
            for (const fb::Linha& pedido : pendentes.linhas) {
                try {
                    const int cdPedido = int(pedido.at(0).toInt());
                    fb::Instrucao& marca = sessao.Query("_qryMarcaViaAutomatica");
                    marca.param("viaautomatica", QStringLiteral("S"))
                        .param("cdpedido", cdPedido)
                        .executar();
                    // The slip is made only when the claim changed exactly one row. When it
                    // changed none, the order was already claimed and is skipped.
                    if (marca.linhasAfetadas() == 1) {
                        const QString falha = imprimeFora(sessao, cdPedido, momento, impressora);
                        // Only the last printer failure is kept, so a run shows at most one dialog
                        // however many orders failed at the printer.
                        if (!falha.isEmpty())
                            falhaImpressora = falha;
                    }
                } catch (const std::exception& e) {
                    // A failing order adds its message and the loop moves on to the next one.
                    falhas << QString::fromUtf8(e.what());
                }
            }
        } catch (const std::exception& e) {
            // A failure opening the session or listing the orders is collected the same way.
            falhas << QString::fromUtf8(e.what());
        }
        // The closure is only built here on the job's thread. It runs inside the Desfecho, after
        // the log lines are written.
        const auto informa = informaFalhaImpressora(*this, falhaImpressora);
        return ui::TTarefaSegundoPlano::Desfecho([this, falhas, informa] {
            for (const QString& falha : falhas)
                FDM.GravaLog(kFalhaViaAutomatica + falha);
            if (informa)
                informa();
        });
    });
}

// The detail view, the order's logs and the general log viewer all share this one runner.
ui::TTarefaSegundoPlano& T_frmMain::TarefasConsulta()
{
    auto* tarefas = findChild<ui::TTarefaSegundoPlano*>(QStringLiteral("tarefasConsulta"),
                                                        Qt::FindDirectChildrenOnly);
    if (!tarefas) {
        tarefas = new ui::TTarefaSegundoPlano(this);
        tarefas->setObjectName(QStringLiteral("tarefasConsulta"));
    }
    return *tarefas;
}

// ---- Detail view --------------------------------------------------------------------------

void T_frmMain::_btnDetalharClick()
{
    const TPedidoSelecionado pedido = PedidoSelecionado();
    const QString arquivo =
        FDM.PastaArqLog() + nomeArquivoPedido(pedido.GetShortReference, pedido.GetCorrelationId);
    // A missing file stops everything before the page or the sequence number changes.
    if (!QFileInfo(arquivo).isFile()) {
        ui::ExibeMensagemSimples(QStringLiteral("Arquivo não encontrado!"));
        return;
    }
    // The order is kept for MostraLogsDoPedido, and the new sequence number makes results from an
    // earlier detail request get dropped.
    FPedidoDetalhado = pedido;
    FPaginaDetalhe->Prepara();
    MostraPagina(_tabDetalhar);
    const int seq = ++FSeqDetalhe;
    const OrigemBanco banco = FDM.Origem();
    TarefasConsulta().Executa(
        [this, seq, banco, arquivo, pedido]() -> ui::TTarefaSegundoPlano::Desfecho {
            QFile f(arquivo);
            if (!f.open(QIODevice::ReadOnly))
                throw std::runtime_error("Cannot open file \"" + arquivo.toStdString() + "\". " +
                                         f.errorString().toStdString());
            auto detalhe = std::make_shared<DetalhePedido>(leDetalhePedido(f.readAll()));
            auto eventos = std::make_shared<fb::Resultado>();
            // Events are queried only when the detail's JSON was read.
            if (detalhe->json) {
                SessaoBanco sessao(banco);
                *eventos = sessao.Query("_qryPolling_Correlation")
                               .param("orderId", pedido.GetCorrelationId)
                               .abrir();
            }
            return [this, seq, detalhe, eventos] {
                // A result arriving after another detail was opened is ignored.
                if (seq != FSeqDetalhe)
                    return;
                FPaginaDetalhe->Mostra(*detalhe);
                FPaginaDetalhe->MostraEventos(*eventos);
                // The error is thrown only after the page is filled, so what could be read stays
                // on screen.
                if (!detalhe->erro.isEmpty())
                    throw std::runtime_error(detalhe->erro.toStdString());
            };
        });
}

// The Logs page of the detail view: the order's logged calls, newest first.
void T_frmMain::MostraLogsDoPedido()
{
    // The number is not incremented: the logs belong to the detail currently open and are dropped
    // if a newer one opens meanwhile.
    const int seq = FSeqDetalhe;
    const OrigemBanco banco = FDM.Origem();
    const int cdPedido = FPedidoDetalhado.CdPedido;
    TarefasConsulta().Executa([this, seq, banco, cdPedido]() -> ui::TTarefaSegundoPlano::Desfecho {
        SessaoBanco sessao(banco);
        auto logs = std::make_shared<fb::Resultado>(
            sessao.Query("_qryListaLogs").param("cdpedido", cdPedido).abrir());
        return [this, seq, logs] {
            if (seq == FSeqDetalhe)
                FPaginaDetalhe->MostraLogs(*logs);
        };
    });
}

// ---- General log viewer -------------------------------------------------------------------

void T_frmMain::actLogGeralExecute()
{
    // The filter is read on the window's thread before the job starts. The search button is
    // re-enabled only by the answer whose number is still current.
    const FiltroLogs filtro = FPaginaLogGeral->Filtro();
    const int seq = ++FSeqLogs;
    const OrigemBanco banco = FDM.Origem();
    FPaginaLogGeral->_btnPesquisarLogGeral->setEnabled(false);
    MostraPagina(_tabLogGeral);
    TarefasConsulta().Executa([this, seq, banco, filtro]() -> ui::TTarefaSegundoPlano::Desfecho {
        SessaoBanco sessao(banco);
        auto linhas = std::make_shared<std::vector<LinhaLogGeral>>(listaLogsGeral(sessao, filtro));
        return [this, seq, linhas] {
            if (seq != FSeqLogs)
                return;
            FPaginaLogGeral->_btnPesquisarLogGeral->setEnabled(true);
            FPaginaLogGeral->MostraLista(std::move(*linhas));
        };
    });
}

void T_frmMain::_btnVoltarClick()
{
    MostraPagina(_tabMain);
}

void T_frmMain::MontaPaginasConsulta()
{
    // guardado wraps a member handler in ui::protegido, like the buttons wired elsewhere.
    auto guardado = [this](void (T_frmMain::*handler)()) {
        return [this, handler] { ui::protegido([this, handler] { (this->*handler)(); }); };
    };
    // Each button is connected only when it exists on the window.
    if (auto* botao = findChild<QAbstractButton*>(QStringLiteral("_btnReenviar")))
        connect(botao, &QAbstractButton::clicked, this, guardado(&T_frmMain::_btnReenviarClick));
    if (auto* botao = findChild<QAbstractButton*>(QStringLiteral("_btnDetalhar")))
        connect(botao, &QAbstractButton::clicked, this, guardado(&T_frmMain::_btnDetalharClick));

    FPaginaDetalhe = new ui::TPaginaDetalhe(_tabDetalhar);
    auto* colunaDetalhe = new QVBoxLayout(_tabDetalhar);
    colunaDetalhe->setContentsMargins(0, 0, 0, 0);
    colunaDetalhe->addWidget(FPaginaDetalhe);
    connect(FPaginaDetalhe, &ui::TPaginaDetalhe::Voltar, this,
            guardado(&T_frmMain::_btnVoltarClick));
    connect(FPaginaDetalhe, &ui::TPaginaDetalhe::LogsAbertos, this,
            guardado(&T_frmMain::MostraLogsDoPedido));

    FPaginaLogGeral = new ui::TPaginaLogGeral(_tabLogGeral);
    auto* colunaLogs = new QVBoxLayout(_tabLogGeral);
    colunaLogs->setContentsMargins(0, 0, 0, 0);
    colunaLogs->addWidget(FPaginaLogGeral);
    // The general log's dates start at today.
    FPaginaLogGeral->DefineDatas(agora().date());
    connect(FPaginaLogGeral, &ui::TPaginaLogGeral::Pesquisar, this,
            guardado(&T_frmMain::actLogGeralExecute));
    connect(FPaginaLogGeral, &ui::TPaginaLogGeral::Voltar, this,
            guardado(&T_frmMain::_btnVoltarClick));
    // A chosen row's texts are read on the window's thread, not through a background job.
    connect(FPaginaLogGeral, &ui::TPaginaLogGeral::LinhaEscolhida, this, [this](qint64 cdlog) {
        ui::protegido([&] { FPaginaLogGeral->MostraTextos(textosDoLog(FDM, cdlog)); });
    });
    actLogGeral->setEnabled(true);
    connect(actLogGeral, &QAction::triggered, this, guardado(&T_frmMain::actLogGeralExecute));

    _checkImprimeViaEntregador->setToolTip(
        QStringLiteral("A via de cada pedido novo é impressa uma vez, assim que ele é gravado."));

    auto* rotulo = new QLabel(QStringLiteral("Impressora"), _tabConfig);
    rotulo->setObjectName(QStringLiteral("lbl_combImpressora"));
    rotulo->setGeometry(436, 362, 300, 16);
    // Until this runs, CarregaConfiguracao and GravaConfiguracao leave the printer alone.
    _combImpressora = new QComboBox(_tabConfig);
    _combImpressora->setObjectName(QStringLiteral("_combImpressora"));
    _combImpressora->setAccessibleName(QStringLiteral("Impressora"));
    _combImpressora->setGeometry(436, 380, 300, 25);
    rotulo->setBuddy(_combImpressora);
    // The list is filled with no choice; CarregaConfiguracao later selects the saved printer.
    ui::preencheImpressoras(_combImpressora, QString());
}

} // namespace talvoro
