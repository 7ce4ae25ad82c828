#pragma once

#include "base/datahora.h"
#include "data/arrendamento.h"
#include "data/dm.h"
#include "data/sessao.h"
#include "ifood/rest.h"
#include "worker/gravadorpedido.h"
#include "worker/janela.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace talvoro {

struct EventoPolling;

// The integration worker. Its timing side only measures time: when the cycle interval has run
// out it runs the cycle, when the shorter interval has run out the pending-orders check, one
// job at a time (single-shot timers), on the thread the object lives on: the integration's own
// thread in the program (TIntegracao), the test's thread in tests that drive it directly.
// Every statement runs on the worker's own database session; the window is reached only
// through IJanelaIntegracao. Between jobs the worker sleeps: no CPU is used while idle.
class TThreadNFe_NFCe : public QObject
{
    Q_OBJECT

public:
    // origem: the session whose program folder the worker opens its own session on.
    TThreadNFe_NFCe(const SessaoBanco& origem, IJanelaIntegracao& janela,
                    QString aAuthorizationCode, QString aAuthorizationCodeVerifier,
                    QString aRefreshToken, QString aMerchantID, bool CreateSuspended = false,
                    QObject* parent = nullptr);
    ~TThreadNFe_NFCe() override;

    // Frees a worker (none does nothing). Called from inside one of the worker's own jobs
    // (possible when a job lets window events through) the stop is deferred: no further job
    // starts and the object goes away once the running job has returned.
    static void Liberar(TThreadNFe_NFCe* worker);
    // True while a cycle or pending check is running.
    bool EmExecucao() const { return FEmExecucao; }
    // Starts the timers of a worker created suspended: the first cycle about 1 s later.
    void Inicia();
    // Runs a cycle or a pending check now; while a job runs, it is tried again shortly.
    void ExecutaCiclo();
    void ExecutaVerificacao();

    // Read on every transfer and between the cycle's steps: once true, transfers in progress
    // stop within about a second and no further step starts. Owned by whoever stops the worker.
    const std::atomic<bool>* FInterromper = nullptr;
    bool Interrompido() const { return FInterromper && FInterromper->load(); }

    // Intervals: a value below 1000 is taken as seconds, one of 1000 or more as milliseconds
    // rounded down to whole seconds.
    uint32_t IntervaloVerificacao() const { return FTimeCheck; }
    void setIntervaloVerificacao(uint32_t valor);
    uint32_t IntervaloVerificacao_Half() const { return FTimeCheck_Half; }
    void setIntervaloVerificacao_Half(uint32_t valor);

    // The cycle: connectivity check, configuration, then the steps, each guarded on its own.
    void CicloIFood();
    // A TCP connection to the configured iFood host, with a short time-out; never raises.
    bool VerificaInternet();
    void LerConfiguracao();
    // Once a day (by FRelogio): log rows and order files older than FDiasRetencao days go.
    void LimpezaDiaria();
    void GravaLogArquivo(const QString& texto) const;

    // Several counters on one database: only the holder of the store's import polls, imports,
    // confirms automatically, applies iFood's order events and acknowledges; the others take
    // the token from the database, check the store's status and reload the board. Takes or
    // renews this counter's turn and tells the operator who holds it otherwise.
    bool ImportaNesteBalcao();
    // As last taken or renewed.
    bool ImportadorDaLoja() const { return FArrendamento && FArrendamento->detido(); }

    // Cycle steps. Without renovar, an expired stored token is not renewed here: calls that
    // need one wait until it is.
    bool GetToken(bool renovar = true);
    // The token step as the cycle runs it: a failed renewal leaves no token in force and is
    // shown to the operator, and calls that need one wait for the next cycle.
    void PassoToken();
    // Whatever a call answered, a refusal of the token (401) makes the stored one count as
    // expired, and a "too many requests" (429) pauses every call until Retry-After (or a
    // growing wait) has passed. True for either.
    bool TrataRecusa(int status, const QString& retryAfter = {});
    // What the running cycle has found out so far; the window is told after the cycle.
    struct ApuracaoCiclo
    {
        bool respondeu = false;         // some call to iFood got a reply
        bool semResposta = false;       // some call got none (connection, name, time-out)
        bool tokenRecusado = false;     // 401, or the renewal refused
        bool bancoIndisponivel = false; // the database could not be used
        // None when the cycle learned nothing (every call waited for a pause).
        std::optional<EstadoIntegracao> estado() const;
    };
    ApuracaoCiclo FApuracao;
    // Notes what an error met in the cycle says about iFood and the database.
    void NotaFalha(const std::exception& erro);
    // Calls to iFood may go out: a token is in force and no pause asked for by iFood is on.
    bool PodeChamarIFood() const { return !FToken.isEmpty() && !EmPausa(); }
    bool EmPausa() const { return FPausaAte && FRelogio() < *FPausaAte; }
    void Polling();
    void StatusMerchants();
    void GetOrder();
    void GetPedidos_Aceitos_Cancelados_Confirmados();
    // The other order events: notices on the cards, the log, a dispatch made elsewhere.
    bool AplicaEventosAviso();
    static QString AvisoDoEvento(const QString& code, const QString& metadados);
    void GravaDisputa(const QString& code, const QString& metadados, int cdPedido,
                      const QString& orderId);
    void Acknowledgment();
    // The pending-orders check.
    void VerificaPendentes();

    // Order import.
    // The status iFood answered; 202 moves the order to PEA.
    int ConfirmaPedidoAuto(int cdPedido, const QString& orderId);
    // Confirms today's orders from iFood still waiting for it, except those tried in this run
    // or refused for good.
    void ConfirmaPendentes();
    static QString NormalizaTexto(const QString& texto);

    // Fields of the worker (read by tests).
    uint32_t FTimeCheck = 30;
    uint32_t FTimeCheck_Half = 15;
    QString FToken;
    QString ClientID, ClientSecret, Username, Password;
    QString FMerchantID;
    QString FAuthorizationCode;
    QString FRefreshToken;
    QString FAuthorizationCodeVerifier;
    QString FAccessToken;
    bool FAceitaPedidoAuto = false;
    bool FImprimeViaEntregadorAut = false;
    bool FAdcComoProd = false;
    int FDiasRetencao = 90;
    // The time the order import's back-off and the pause after a 429 read; tests set their own.
    std::function<QDateTime()> FRelogio = agora;
    // Until when iFood asked not to be called (429); none when no pause is on.
    std::optional<QDateTime> FPausaAte;
    // How long a silent holder keeps the store's import, and this counter's id as its holder
    // (the process's: an integration switched off and on again takes its own turn back).
    std::chrono::milliseconds FValidadeImportacao{std::chrono::seconds(90)};
    QString FIdImportador = ArrendamentoImportacao::idDesteProcesso();

    SessaoBanco& DM() { return FDM; }

Q_SIGNALS:
    // Emitted after each cycle and each pending check (tests and the window may listen).
    void CicloTerminado();
    void VerificacaoTerminada();

private:
    // After a cycle: its state, and the time of its start when it reached iFood.
    void MostraDesfechoCiclo(const QString& inicio);
    // A statement of the catalogue on the worker's own connection, prepared once.
    fb::Instrucao& ConsultaWorker(data::NomeInstrucao nome) { return FDM.Query(nome); }
    void ImportaEventos();
    // The order import, one event at a time: fetch, read, write, mark. True when an order was
    // stored; a failure raises and leaves the event to RegistraFalhaImportacao.
    bool ImportaPedido(const fb::Linha& evento);
    ifood::Json BuscaPedido(const QString& orderId);
    void RegistraFalhaImportacao(const fb::Linha& evento, const QString& erro);
    PedidoGravado GravaPedido(const TIFoodRecord& pedido, const QString& orderId, int codigoEvento);
    void MarcaBuscado(int codigo);
    // Sets statusackenviado of exactly these events.
    void MarcaEventosReconhecidos(const std::vector<QString>& ids);
    QStringList MerchantsDoPolling();
    void PollingDe(const QString& merchants);
    void GuardaEventoOuDescarta(const EventoPolling& e);
    void GuardaEvento(const EventoPolling& e);

    SessaoBanco FDM; // the worker's own attachment, opened on its thread at first use
    IJanelaIntegracao& FJanela;
    std::unique_ptr<ifood::Rest> FRest; // FRestClient, FRestRequest, FRestResponse of a call
    // Children, so that they move with the worker to its thread.
    QTimer FTimerCiclo{this};
    QTimer FTimerPendentes{this};
    QElapsedTimer FLastUpdate;      // since the end of the last cycle
    QElapsedTimer FLastUpdate_Half; // since the end of the last pending check
    bool FPrimeiroCicloPendente = true;
    bool FEmExecucao = false;
    bool FLiberarAoTerminar = false;
    // Received events that can never be stored, acknowledged with the stored ones.
    std::vector<QString> FEventosDescartados;
    std::set<int> FConfirmacaoTentada;  // orders whose confirmation this run has sent
    std::set<int> FConfirmacaoRecusada; // orders whose confirmation iFood refused for good
    int FLimitesSeguidos = 0;           // 429 answers in a row, for the growing pause
    bool FFalhaIntegracaoMostrada = false;
    // Made by the first cycle; from then on every order's import needs it.
    std::unique_ptr<ArrendamentoImportacao> FArrendamento;
    QString FOutroImportador; // the computer shown as importing; empty while this one does
    QString FFalhaArrendamento;
    std::optional<QDate> FUltimaLimpeza;
};

} // namespace talvoro
