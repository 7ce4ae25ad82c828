#pragma once

#include "data/dm.h"
#include "ifood/disputas.h"
#include "ifood/loja.h"
#include "ui/paginaprincipal.h"
#include "ui/pedidoselecionado.h"
#include "worker/janela.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QTableView;
class QUrl;

namespace talvoro {

class TIntegracao;

namespace ui {
class TBotaoCategoria;
class TPaginaDetalhe;
class TPaginaLogGeral;
class TTarefaSegundoPlano;
class TPaginaPedidos;
class TImagemClicavel;
class TLabelClicavel;
class TSplitView;
class TToggleSwitch;
class TModeloLojas;
} // namespace ui

class TExecutorAcoesPedido;
class TExecutorLoja;

// The program's only top-level window: toolbar, side menu, the pages and the status bar. It
// owns the integration worker while the integration is on and shows what the worker
// reports.
class T_frmMain : public QWidget, public IJanelaIntegracao
{
    Q_OBJECT

public:
    explicit T_frmMain(TDM& dm, QWidget* parent = nullptr);
    ~T_frmMain() override; // FormDestroy

    // The running worker on its thread; none while the integration is off.
    TIntegracao* vTThreadIFOOD = nullptr;
    // The last worker switched off, until its thread has ended: a new one starts only after
    // it, so that two never import at once.
    QPointer<TIntegracao> FIntegracaoParando;
    // Expiry of the first authorization step.
    QDateTime DataExpiraFirsToken;

    // Handlers. Errors escape them: the connections run them guarded.
    void FormActivate();
    void swVendeOffLineClick();
    // The worker is created on a thread of its own, and stopped without waiting for it.
    void IniciaIntegracao();
    void ParaIntegracao();
    void swAceiteAutClick();
    void CarregaConfiguracao();
    void GravaConfiguracao(bool exibeAviso);
    void _btnGravarConfigClick();
    void _lblStatusLojaClick();
    void imgMenuClick();
    void actHomeExecute();
    void actLayoutExecute();
    void chkUseAnimationClick();
    void trkAnimationDelayChange();
    void trkAnimationStepChange();
    void grpCloseStyleClick();
    void SVOpening();
    void SVOpened();
    void SVClosed();

    // Shows one of the pages.
    void MostraPagina(QWidget* pagina);
    // Lists the day's orders with the search values (activation steps 5 and 6).
    void ListaPedidosDoDia();
    // The order search (Enter on the window).
    void PesquisaPedidos();

    // The order part of the main page hooks in here (see IPaginaPrincipal); its widgets go
    // into _panPedidos.
    void DefinePaginaPrincipal(IPaginaPrincipal* pagina) { FPaginaPrincipal = pagina; }
    IPaginaPrincipal* PaginaPrincipal() const { return FPaginaPrincipal; }

    // The pending-orders alert window plugs in here; until it does, nothing is shown.
    void DefineAlertaPendentes(std::function<void(int, const QString&)> alerta)
    {
        FAlertaPendentes = std::move(alerta);
    }

    // What the last successful store status check said; none before the first one.
    const std::optional<StatusLojaResumo>& StatusLoja() const { return FStatusLoja; }
    // The stores list of the configuration page, as step 1 of the activation last read it.
    const fb::Resultado& DadosLoja() const { return FDadosLoja; }
    // The order-number generator's value as step 9 of the activation last read it.
    const QString& ProximoNrPedido() const { return FProximoNrPedido; }
    TDM& DM() { return FDM; }

    // ---- Order actions (app/frmmain_acoes.cpp) ----
    // The handlers of "Aceitar", the hand-over button and "Recusar". Each copies the selected
    // order at the click and acts on that copy to the end: a worker cycle or the activation
    // sequence may reload the board while the question or the picker is open. A click while
    // an action's request is out does nothing.
    void _bntAceitarPedidoClick();
    void _bntSairEntregaClick();
    void _bntRecusarPedidoClick();
    void AceitarPedidoSelecionado(const TPedidoSelecionado& pedido);
    void SairEntregaPedidoSelecionado(const TPedidoSelecionado& pedido);
    void RecusarPedidoSelecionado(const TPedidoSelecionado& pedido);
    // One iFood request each, for the iFood order id, sent off the window's thread (see
    // ExecutorAcoes); the outcome (status update, failure message or text-log line) and the
    // board's reload follow when the answer arrives.
    void ConfirmaPedido(const QString& orderId);
    void EntregaPedido(const QString& orderId);
    void RetirarPedido(const QString& orderId);
    void RecusarPedido(const QString& orderId, const QString& code, const QString& reason);
    // The outcome of an accepted hand-over: the order's new status, then the board's reload.
    std::function<void()> MarcaEntrega(const QString& orderId, StatusPedido status);
    // "Negociação": the selected order's negotiation in its dialog, and the answer chosen
    // there sent off the window's thread; an answer iFood took is recorded on the dispute.
    void _bntNegociacaoClick();
    void ResponderNegociacao(const QString& disputeId, ifood::RespostaDisputa resposta,
                             const ifood::Json& corpo, const QString& descricao);
    // Connects the action strip's buttons (found by name; each once) and plugs in the
    // pending-orders alert.
    void ConectaAcoesPedido();
    // Runs the actions' requests one at a time, the strip disabled meanwhile; a child of the
    // window, made at the first use. Its Concluida follows each answer's outcome.
    TExecutorAcoesPedido& ExecutorAcoes();

    // ---- The store on iFood (app/frmmain_loja.cpp) ----
    // Authorization: step 1 asks for a user code and opens the verification address; step 2
    // exchanges the authorization code for the first tokens. Their calls, like those of the
    // merchant list and of closing and reopening, go off the window's thread (ExecutorLoja);
    // what follows the answer runs here.
    void _btnAutorizarLojaClick();
    void AutorizarLoja();
    void _btnLiberarLojaClick();
    // The merchants of the token into the store list.
    void _btnBuscarMerchantsClick();
    void ListarMerchants();
    void DBGridStyles4CellClick(const QModelIndex& indice);
    void _btnAtualizarClick();
    void _btnAtualizarNrPedidoClick();
    // Closing and reopening the store.
    void actPowerExecute();
    void CriarInterruption(const QString& merchantId, const QString& reabertura,
                           const QString& inicio, const QString& fim, const QString& descricao);
    void DeletarInterruption(const QString& merchantId);
    // Reads the interruptions iFood has in force for the store and shows the store closed
    // (with its end) or open accordingly; done at activation and after each close or reopen.
    void LeInterrupcoesEmVigor();
    // The store list read again into the grid.
    void ReabreDadosLoja();
    // How the verification address is opened (the desktop's web browser unless replaced).
    void DefineAbreNavegador(std::function<void(const QUrl&)> abre)
    {
        FAbreNavegador = std::move(abre);
    }
    TExecutorLoja& ExecutorLoja();
    TExecutorLoja& ExecutorLeitura();
    // The store picked in the grid.
    int GetCdLoja_Merchan = 0;
    QString Get_Merchan_ID;
    // The end (local) of the closing in force on iFood, as last read; invalid when open.
    QDateTime FimFechamento() const { return FFimFechamento; }

    // ---- Courier's slip, detail view and log viewer (app/frmmain_impressao.cpp) ----
    // "Imprimir": the slip of the selected order to its file and, when one is chosen, to the
    // printer, then the order's export; off the window's thread, the button disabled meanwhile.
    void _btnReenviarClick();
    void ImprimeViaEntregador(int cdPedido);
    // With "Imprime via do entregador Automaticamente?" ticked: the slip of every order stored
    // since, once per order (the order keeps the mark); unticked, new orders are marked as
    // not to be printed.
    void ImprimeViasAutomaticas();
    ui::TTarefaSegundoPlano& TarefasImpressao();
    void _btnDetalharClick();
    void actLogGeralExecute();
    void _btnVoltarClick();
    void MostraLogsDoPedido();
    void MontaPaginasConsulta();
    ui::TPaginaDetalhe* FPaginaDetalhe = nullptr;
    ui::TPaginaLogGeral* FPaginaLogGeral = nullptr;
    ui::TTarefaSegundoPlano& TarefasConsulta();
    // Answers of an earlier opening or listing that arrive late are dropped.
    int FSeqDetalhe = 0;
    int FSeqLogs = 0;
    TPedidoSelecionado FPedidoDetalhado;
    // The printer choice of the configuration page (IMPRESSORA).
    QComboBox* _combImpressora = nullptr;
    // ---- end of slip, detail and log viewer ----

    // IJanelaIntegracao
    void MostraUltimaAtualizacao(const QString& texto) override;
    void MostraDiagnostico(const QString& texto) override;
    void MostraPedido(const QString& texto) override;
    void MostraToken(const QString& token) override;
    void MostraFalhaIntegracao(const QString& texto) override;
    void MostraEstadoIntegracao(EstadoIntegracao estado) override;
    void MostraOutroImportador(const QString& estacao, const QString& aviso) override;
    void MostraStatusLoja(const QString& legenda, const StatusLojaResumo& resumo,
                          bool aberta) override;
    void ExibeAlerta(int quantidade, const QString& titulo) override;
    void PedidosImportados() override;
    void StatusSincronizados() override;

    static QString TextoVersao();

    // ---- Order board ----
    // The order of the selected card on the board.
    const TPedidoSelecionado& PedidoSelecionado() const;
    // Lists the orders again with the search bar's values, as the search does, leaving the
    // "Pendentes:" counter as it is.
    void RecarregaListaPedidos();
    // The order part of the main page (search bar, board, order data, action strip, summary).
    ui::TPaginaPedidos& PaginaPedidos() const { return *FPaginaPedidos; }
    // ---- end of order board ----

    // Toolbar.
    QFrame* pnlToolbar;
    QFrame* RelativePanel6;
    QFrame* RelativePanel7;
    ui::TImagemClicavel* imgMenu;
    QLabel* _imgStatusLoja;
    ui::TLabelClicavel* _lblStatusLoja;
    // What keeps the integration from working and what to do; hidden while all is well.
    QLabel* _lblEstadoIntegracao;

    // Side menu.
    ui::TSplitView* SV;
    QLabel* Image1;
    QFrame* Panel5;
    QWidget* catMenuItems;
    QAction* actHome;
    QAction* actLayout;
    QAction* actPower;
    QAction* actLogGeral;

    // Pages.
    QTabWidget* PageControl1;
    QWidget* _tabMain;
    QWidget* _tabConfig;
    QWidget* _tabDetalhar;
    QWidget* _tabLogGeral;
    QWidget* _tabRepositorio;

    // Main page.
    QFrame* _panControles;
    ui::TToggleSwitch* swVendeOffLine;
    ui::TToggleSwitch* swAceiteAut;
    QWidget* _panPedidos;

    // Configuration page.
    QGroupBox* GroupBox9;
    QGroupBox* GroupBox15;
    QGroupBox* GroupBox16;
    QLineEdit* edtClientID;
    QLineEdit* edtClientSecret;
    QLineEdit* edtUsername;
    QLineEdit* edtPassword;
    QLabel* _lblToken;
    QLabel* _lblBancoDados; // the database in use: this folder's file or one on a server
    QLineEdit* edtToken;
    QLineEdit* accessToken;
    QLineEdit* refreshToken;
    QLineEdit* authorizationCode;
    QLineEdit* authorizationCodeVerifier;
    QLineEdit* _edtMerchanIDLoja;
    QPushButton* _btnAutorizarLoja;
    QLineEdit* userCode;
    QLineEdit* verificationUrlComplete;
    QLabel* _lblLinkAutorizacao;
    QPushButton* _btnLiberarLoja;
    QLabel* _imgConfigOK;
    QGroupBox* GroupBox13;
    QTableView* DBGridStyles4;
    ui::TModeloLojas* _dsLoja;
    QLineEdit* _edtCodigoLojaVexo;
    QPushButton* _btnAtualizar;
    QPushButton* _btnBuscarMerchants;
    QCheckBox* _checkLojaPrincipal;
    QLineEdit* _edtNrPedidoNorvexa;
    QPushButton* _btnAtualizarNrPedido;
    QCheckBox* _checkAceitaPedido;
    QCheckBox* _checkAdcComoProd;
    QCheckBox* _checkImprimeViaEntregador;
    QCheckBox* _checkUtilizaIFood;
    QPushButton* _btnGravarConfig;
    QGroupBox* grpMenu;
    QCheckBox* chkUseAnimation;
    QSlider* trkAnimationDelay;
    QLabel* lblAnimationDelay;
    QSlider* trkAnimationStep;
    QLabel* lblAnimationStep;
    QGroupBox* grpCloseStyle;
    QRadioButton* rbCollapse;
    QRadioButton* rbCompact;
    QCheckBox* chkCloseOnMenuClick;
    QListWidget* lstLog;

    // Picture holders and the worker's diagnostic boxes (never shown).
    QLabel* _imgLojaON;
    QLabel* _imgLojaOFF;
    QLabel* _imgLojaSemInformacao; // iFood's word on the store is not to be had
    QLabel* _imgiFood;
    QLabel* _imgOutraOrigem; // orders of origin 1 (not from iFood)
    QLabel* _imgDelivery;
    QLabel* _imgRetirada;
    QLabel* _imgNaMesa;
    QLabel* _imgAgendado;
    QLabel* _imgRecusado;
    QLabel* _imgVazio;
    QLabel* _imgTablet;
    QLabel* _imgAtendente;
    QLabel* _imgWWW;
    QPlainTextEdit* Memo1;
    QPlainTextEdit* Memo2;

    // Status bar.
    QFrame* Panel1;
    QLabel* _lblAtendente;
    QLabel* _lblNomeLoja;
    QLabel* _lblVersaoSistema;
    QLabel* _lblUltAtualizacao;
    QLabel* _lblImportador; // shown while another counter imports the store's orders

    static inline const QColor kVerde{0x00, 0x80, 0x00};
    static inline const QColor kVermelho{0xFF, 0x00, 0x00};
    static inline const QColor kLaranja{0xFF, 0x80, 0x00};
    static inline const QString kSemAtualizacao = QStringLiteral("00/00/0000 00:00:00");
    static inline const QString kIntegracaoDesligada = QStringLiteral("00/00/2000 00:00:00");

Q_SIGNALS:
    // The activation sequence has run (also when it failed).
    void Ativada();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void MontaToolbar();
    void MontaMenuLateral();
    void MontaPaginaPrincipal();
    void MontaPaginaConfig();
    void MontaMenuConfig();
    void MontaRepositorio();
    void MontaPaginaPedidos();
    void MontaRodape();
    void ConectaMenu();
    void MontaPaginaLoja();
    void MostraLojaFechada(bool fechada);
    QString IdFechamentoRegistrado();
    // The store's caption and picture, and the top bar's state line, as the last cycle found.
    void MostraSituacaoLoja();
    void AplicaInterrupcoes(const std::vector<ifood::InterrupcaoLoja>& lista);
    void ReiniciaIntegracao();

    // The activation sequence once the window is active again after one of the program's
    // windows closed (or at the first display).
    void SolicitaAtivacao();
    void VerificaAtivacao();
    void ExecutaAtivacao();

    TDM& FDM;
    IPaginaPrincipal* FPaginaPrincipal = nullptr;
    ui::TPaginaPedidos* FPaginaPedidos = nullptr;
    std::function<void(int, const QString&)> FAlertaPendentes;
    std::optional<StatusLojaResumo> FStatusLoja;
    EstadoIntegracao FEstadoIntegracao = EstadoIntegracao::IFoodAlcancado;
    QString FLegendaLoja = QStringLiteral("Status Loja: Fechada"); // iFood's last word
    bool FLojaAberta = false;
    fb::Resultado FDadosLoja;
    QString FProximoNrPedido;
    bool FAtivacaoPendente = false;
    bool FEmAtivacao = false;
    bool FJaExibida = false;
    std::function<void(const QUrl&)> FAbreNavegador;
    QDateTime FFimFechamento;
    QString FIdInterrupcao; // the interruption iFood last reported in force
    bool FLeituraPendente = false;
};

} // namespace talvoro
