/*
 * Runs the iFood integration worker on its object's thread. Two single-shot timers start the cycle
 * and the pending-orders check, one job at a time, and each job re-arms its own timer from the end
 * of its run. A cycle probes connectivity with a time-bounded name lookup and TCP connect, reads
 * the configuration and takes or renews the store's import turn. It then runs a fixed table of
 * steps, each guarded so that its failure is logged and noted in FApuracao, and ends with the
 * daily cleanup. Liberar defers deletion while a job runs, because a job may let events through.
 */
#include "worker.h"

#include "base/datahora.h"
#include "base/pastas.h"
#include "config/configuracao.h"
#include "data/catalogo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace talvoro {

namespace {

// The forced early cycle comes this soon after the worker is created.
constexpr std::chrono::milliseconds kPrimeiroCiclo{1000};
// Connectivity probe: at most this long in all, looking at the stop flag this often.
constexpr int kTempoSondaMs = 3000;
// Every wait is cut into slices of this size, so a stop is seen within about 100 ms.
constexpr std::chrono::milliseconds kFatia{100};

// Waits for the socket to connect, in short slices so that a stop is seen at once.
bool aguardarConexao(int s, std::chrono::steady_clock::time_point limite,
                     const std::function<bool()>& desistir)
{
    // A non-blocking connect reports completion as writability; the outcome itself is read from
    // SO_ERROR.
    pollfd p{s, POLLOUT, 0};
    while (!desistir()) {
        const auto falta = std::chrono::duration_cast<std::chrono::milliseconds>(
            limite - std::chrono::steady_clock::now());
        if (falta.count() <= 0)
            return false;
        // Waits for the smaller of the time left and one slice. EINTR simply loops; any other poll
        // error gives up.
        const int r = poll(&p, 1, int(std::min(falta, kFatia).count()));
        if (r < 0 && errno != EINTR)
            return false;
        if (r == 1) {
            int erro = 0;
            socklen_t tamanho = sizeof erro;
            // Writability alone does not mean success, because a refused connection also becomes
            // writable with SO_ERROR set.
            return getsockopt(s, SOL_SOCKET, SO_ERROR, &erro, &tamanho) == 0 && erro == 0;
        }
    }
    return false;
}

// Values from 1000 up are taken as milliseconds cut to whole seconds, and smaller ones as seconds:
// 1500 gives 1000 ms, 30 gives 30000 ms, and 0 gives 0 ms, an immediate run.
uint32_t normalizarIntervalo(uint32_t valor)
{
    if (valor >= 1000)
        valor /= 1000;
    return valor * 1000;
}

std::chrono::milliseconds restante(const QElapsedTimer& desde, uint32_t intervalo)
{
    // The time left of the interval since the timer was last started, never negative. Interval 30
    // with 12 s elapsed gives 18000 ms; with 40 s elapsed it gives 0.
    const qint64 falta = qint64(normalizarIntervalo(intervalo)) - desde.elapsed();
    return std::chrono::milliseconds(std::max<qint64>(0, falta));
}

// The addresses of a host name, looked up within a deadline.
struct Resolucao
{
    // Shared by the waiting caller and the lookup thread; the helper writes concluida and
    // enderecos only while holding m.
    std::mutex m;
    std::condition_variable pronta;
    bool concluida = false;
    addrinfo* enderecos = nullptr;
    // Runs when the last owner lets go, which may be the detached helper after the caller stopped
    // waiting.
    ~Resolucao()
    {
        if (enderecos)
            freeaddrinfo(enderecos);
    }
};

addrinfo* consultarEnderecos(const QByteArray& host, const QByteArray& servico, int flags)
{
    addrinfo dicas{};
    dicas.ai_family = AF_UNSPEC;
    dicas.ai_socktype = SOCK_STREAM;
    dicas.ai_flags = flags;
    addrinfo* enderecos = nullptr;
    // Any failure of the lookup comes back as null.
    if (getaddrinfo(host.constData(), servico.constData(), &dicas, &enderecos) != 0)
        return nullptr;
    return enderecos;
}

// getaddrinfo has no time-out of its own (an unreachable name server costs 10 s or more), so
// a name is looked up on a helper thread that is abandoned when the deadline passes.
std::shared_ptr<const Resolucao> resolver(const QByteArray& host, const QByteArray& servico,
                                          std::chrono::steady_clock::time_point limite,
                                          const std::function<bool()>& desistir)
{
    auto r = std::make_shared<Resolucao>();
    // A numeric address resolves without a name server, so no helper thread is started for it.
    r->enderecos = consultarEnderecos(host, servico, AI_NUMERICHOST);
    if (r->enderecos)
        return r;
    // The helper holds its own reference and its own copies of host and servico, so a lookup
    // abandoned at the deadline still writes into a live object.
    std::thread([r, host, servico] {
        addrinfo* enderecos = consultarEnderecos(host, servico, 0);
        const std::lock_guard trava(r->m);
        r->enderecos = enderecos;
        r->concluida = true;
        r->pronta.notify_all();
    }).detach();
    std::unique_lock trava(r->m);
    // Wakes at least once per slice to check the stop flag and the deadline, even without a
    // notification.
    while (!r->concluida && !desistir() && std::chrono::steady_clock::now() < limite)
        r->pronta.wait_until(trava, std::min(limite, std::chrono::steady_clock::now() + kFatia));
    // A time-out, a stop and a failed lookup all give null, and the caller treats each of them as
    // no connectivity.
    if (!r->concluida || !r->enderecos)
        return nullptr;
    return r;
}

} // namespace

TThreadNFe_NFCe::TThreadNFe_NFCe(const SessaoBanco& origem, IJanelaIntegracao& janela,
                                 QString aAuthorizationCode, QString aAuthorizationCodeVerifier,
                                 QString aRefreshToken, QString aMerchantID, bool CreateSuspended,
                                 QObject* parent)
    : QObject(parent)
    , FMerchantID(std::move(aMerchantID))
    , FAuthorizationCode(std::move(aAuthorizationCode))
    , FRefreshToken(std::move(aRefreshToken))
    , FAuthorizationCodeVerifier(std::move(aAuthorizationCodeVerifier))
    , FDM(origem.Origem())
    , FJanela(janela)
{
    // Single-shot, so a long job never has a second run queued behind it; each job re-arms its
    // timer when it finishes.
    FTimerCiclo.setSingleShot(true);
    FTimerPendentes.setSingleShot(true);
    FTimerCiclo.setTimerType(Qt::CoarseTimer);
    FTimerPendentes.setTimerType(Qt::CoarseTimer);
    connect(&FTimerCiclo, &QTimer::timeout, this, &TThreadNFe_NFCe::ExecutaCiclo);
    connect(&FTimerPendentes, &QTimer::timeout, this, &TThreadNFe_NFCe::ExecutaVerificacao);
    if (!CreateSuspended)
        Inicia();
}

TThreadNFe_NFCe::~TThreadNFe_NFCe()
{
    FTimerCiclo.stop();
    FTimerPendentes.stop();
    // Another counter takes over at once instead of waiting for the turn to go stale.
    if (FArrendamento)
        FArrendamento->liberar();
}

void TThreadNFe_NFCe::Inicia()
{
    // Both clocks start here, so an interval changed before the first run is measured from this
    // moment.
    FLastUpdate.start();
    FLastUpdate_Half.start();
    // The first cycle is forced about 1 s in, whatever FTimeCheck says; the pending check waits
    // its full interval.
    FTimerCiclo.start(kPrimeiroCiclo);
    FTimerPendentes.start(std::chrono::milliseconds(normalizarIntervalo(FTimeCheck_Half)));
}

void TThreadNFe_NFCe::Liberar(TThreadNFe_NFCe* worker)
{
    if (!worker)
        return;
    // Deleting now would free the object under the running job. The flag instead makes both job
    // methods return at once, and the running job calls deleteLater when it ends.
    if (worker->FEmExecucao) {
        worker->FLiberarAoTerminar = true;
        worker->FTimerCiclo.stop();
        worker->FTimerPendentes.stop();
        return;
    }
    delete worker;
}

// A new interval counts from the end of the last run, as if it had always been in force.
void TThreadNFe_NFCe::setIntervaloVerificacao(uint32_t valor)
{
    FTimeCheck = valor;
    if (!FTimerCiclo.isActive())
        return;
    // Re-arms with what is left of the new interval since the last cycle ended: changing 30 to 60
    // with 20 s elapsed waits 40 s more.
    auto espera = restante(FLastUpdate, FTimeCheck);
    // Before the first cycle has run, the forced early start is kept when it comes sooner.
    if (FPrimeiroCicloPendente)
        espera = std::min(espera, FTimerCiclo.remainingTimeAsDuration());
    FTimerCiclo.start(espera);
}

void TThreadNFe_NFCe::setIntervaloVerificacao_Half(uint32_t valor)
{
    FTimeCheck_Half = valor;
    // A fired single-shot timer is inactive while its job runs, so only a waiting timer is
    // re-armed here; a running check re-arms itself with the new value.
    if (FTimerPendentes.isActive())
        FTimerPendentes.start(restante(FLastUpdate_Half, FTimeCheck_Half));
}

void TThreadNFe_NFCe::ExecutaCiclo()
{
    if (FLiberarAoTerminar)
        return;
    // Reached when the running job processes events. Rather than nesting, the cycle is retried 200
    // ms later.
    if (FEmExecucao) {
        // The other job let events through; try again once it has returned.
        FTimerCiclo.start(std::chrono::milliseconds(200));
        return;
    }
    FEmExecucao = true;
    FPrimeiroCicloPendente = false;
    const QString inicio = formatDataHora(QStringLiteral("dd/mm/yyyy hh:nn:ss"), agora());
    // Findings start empty, so the state shown describes this cycle alone.
    FApuracao = {};
    CicloIFood();
    // A cycle cut short by the stop says nothing about iFood or the database.
    if (!Interrompido())
        MostraDesfechoCiclo(inicio);
    FEmExecucao = false;
    FLastUpdate.start();
    // Liberar was called during the cycle. The timer is not re-armed, and deletion goes through
    // the event loop because this member call is still on the stack.
    if (FLiberarAoTerminar) {
        deleteLater();
        return;
    }
    // The next cycle is measured from the end of this one.
    FTimerCiclo.start(std::chrono::milliseconds(normalizarIntervalo(FTimeCheck)));
    Q_EMIT CicloTerminado();
}

void TThreadNFe_NFCe::ExecutaVerificacao()
{
    if (FLiberarAoTerminar)
        return;
    if (FEmExecucao) {
        FTimerPendentes.start(std::chrono::milliseconds(200));
        return;
    }
    FEmExecucao = true;
    VerificaPendentes();
    FEmExecucao = false;
    FLastUpdate_Half.start();
    if (FLiberarAoTerminar) {
        deleteLater();
        return;
    }
    FTimerPendentes.start(std::chrono::milliseconds(normalizarIntervalo(FTimeCheck_Half)));
    Q_EMIT VerificacaoTerminada();
}

// Checked in priority order: a database failure outweighs a refused token, which outweighs a
// missing reply, which outweighs a reply. A cycle that got one reply and lost another connection
// is therefore shown as iFood unreachable.
std::optional<EstadoIntegracao> TThreadNFe_NFCe::ApuracaoCiclo::estado() const
{
    if (bancoIndisponivel)
        return EstadoIntegracao::BancoIndisponivel;
    if (tokenRecusado)
        return EstadoIntegracao::TokenRecusado;
    if (semResposta)
        return EstadoIntegracao::IFoodInacessivel;
    if (respondeu)
        return EstadoIntegracao::IFoodAlcancado;
    return std::nullopt;
}

// Errors of other kinds, such as unreadable JSON, change no finding.
void TThreadNFe_NFCe::NotaFalha(const std::exception& erro)
{
    if (ifood::semConexao(erro))
        FApuracao.semResposta = true;
    else if (const auto* banco = dynamic_cast<const fb::Erro*>(&erro);
             banco && fb::bancoIndisponivel(*banco))
        FApuracao.bancoIndisponivel = true;
}

void TThreadNFe_NFCe::MostraDesfechoCiclo(const QString& inicio)
{
    const std::optional<EstadoIntegracao> estado = FApuracao.estado();
    if (!estado)
        return;
    if (*estado == EstadoIntegracao::IFoodAlcancado)
        FJanela.MostraUltimaAtualizacao(inicio);
    FJanela.MostraEstadoIntegracao(*estado);
    // A lost or broken attachment is not used again: the next cycle attaches anew.
    if (*estado == EstadoIntegracao::BancoIndisponivel && !FDM.FDConnection1().emTransacao())
        FDM.FDConnection1().fechar();
}

void TThreadNFe_NFCe::CicloIFood()
{
    // Without connectivity, neither the configuration nor any step runs, and the cycle is shown as
    // iFood unreachable.
    if (!VerificaInternet()) {
        FApuracao.semResposta = true;
        return;
    }
    LerConfiguracao();

    struct Passo
    {
        const char16_t* prefixo;
        void (*executar)(TThreadNFe_NFCe&);
        bool chamaIFood;           // waits while iFood asked for a pause
        bool usaToken;             // sends the access token: waits while none is in force
        bool soImportador = false; // runs on the counter holding the store's import only
    };
    // Runs in this order, with the token step first so that later steps see a token in force. Only
    // the status check and the token step run on every counter.
    static const Passo passos[] = {
        {u"Falha ao pegar Token... ", [](TThreadNFe_NFCe& w) { w.PassoToken(); }, true, false},
        {u"Falha ao fazer Polling... ", [](TThreadNFe_NFCe& w) { w.Polling(); }, true, true, true},
        {u"Falha ao pegar  StatusMerchants... ", [](TThreadNFe_NFCe& w) { w.StatusMerchants(); },
         true, true},
        {u"Falha ao fazer GetOrder... ", [](TThreadNFe_NFCe& w) { w.GetOrder(); }, true, true,
         true},
        {u"Falha ao fazer GetPedidos_Aceitos_Cancelados_Confirmados... ",
         [](TThreadNFe_NFCe& w) { w.GetPedidos_Aceitos_Cancelados_Confirmados(); }, false, false,
         true},
        {u"Falha ao fazer Acknowledgment... ", [](TThreadNFe_NFCe& w) { w.Acknowledgment(); }, true,
         true, true},
    };
    // Called before the loop so that the holder and the operator's notice are current even when
    // every step is skipped. Each importer-only step calls it again and renews the turn.
    ImportaNesteBalcao();
    for (const Passo& passo : passos) {
        // A stop ends the cycle here, skipping the remaining steps, the board reload and the daily
        // cleanup.
        if (Interrompido())
            return;
        // A pause or a missing token skips the step without a log entry; the next cycle tries it
        // again.
        if ((passo.chamaIFood && EmPausa()) || (passo.usaToken && FToken.isEmpty()))
            continue;
        if (passo.soImportador && !ImportaNesteBalcao())
            continue;
        try {
            passo.executar(*this);
        } catch (const std::exception& e) {
            NotaFalha(e);
            GravaLogArquivo(QString::fromUtf16(passo.prefixo) + QString::fromUtf8(e.what()));
        }
    }
    // What the importing counter wrote reaches this board too.
    if (!FOutroImportador.isEmpty())
        FJanela.StatusSincronizados();
    try {
        LimpezaDiaria();
    } catch (const std::exception& e) {
        NotaFalha(e);
        GravaLogArquivo(QStringLiteral("Falha na limpeza diária... ") +
                        QString::fromUtf8(e.what()));
    }
}

bool TThreadNFe_NFCe::ImportaNesteBalcao()
{
    // Made on the first call and kept for the worker's life; the destructor releases the turn it
    // holds.
    if (!FArrendamento)
        FArrendamento = std::make_unique<ArrendamentoImportacao>(FDM, FMerchantID, FIdImportador,
                                                                 FValidadeImportacao);
    const bool detido = FArrendamento->renovar();
    const QString falha = FArrendamento->falha();
    // While the turn cannot be checked, this counter does not import; the log line repeats only
    // when the cause changes.
    if (!falha.isEmpty()) {
        // Once per cause, not at every step of every cycle while the database is away.
        if (falha != FFalhaArrendamento)
            GravaLogArquivo(QStringLiteral("Falha ao verificar o balcão que importa... ") + falha);
        FFalhaArrendamento = falha;
        return false;
    }
    FFalhaArrendamento.clear();
    const auto& outro = FArrendamento->outroDetentor();
    // Empty while this counter holds the turn; otherwise the holder's station, or "desconhecido"
    // when none is known. It is compared with the last value shown, so the notice and its log line
    // appear only on a change.
    const QString estacao =
        detido ? QString() : (outro ? outro->estacao : QStringLiteral("desconhecido"));
    if (estacao == FOutroImportador)
        return detido;
    FOutroImportador = estacao;
    if (detido) {
        FJanela.MostraOutroImportador(QString(), QString());
        GravaLogArquivo(QStringLiteral("Este balcão passou a importar os pedidos do iFood"));
    } else {
        const QString aviso =
            QStringLiteral("Outro balcão (%1) está importando os pedidos do iFood desta loja. "
                           "Este balcão mostra os pedidos e pode agir sobre eles; se o outro "
                           "parar, assume a importação sozinho.")
                .arg(estacao);
        FJanela.MostraOutroImportador(estacao, aviso);
        GravaLogArquivo(aviso);
    }
    return detido;
}

void TThreadNFe_NFCe::PassoToken()
{
    try {
        // Only the import holder renews an expired token; other counters wait until the holder
        // stores a fresh one.
        GetToken(ImportadorDaLoja());
    } catch (const std::exception& e) {
        // The stored token is past its time or refused: sending it would only be refused.
        FToken.clear();
        FJanela.MostraFalhaIntegracao(QStringLiteral("Falha ao renovar o token do iFood: ") +
                                      QString::fromUtf8(e.what()).left(200));
        FFalhaIntegracaoMostrada = true;
        throw;
    }
    // The failure notice is cleared by the first successful token step after one was shown.
    if (FFalhaIntegracaoMostrada) {
        FJanela.MostraFalhaIntegracao(QString());
        FFalhaIntegracaoMostrada = false;
    }
}

bool TThreadNFe_NFCe::TrataRecusa(int status, const QString& retryAfter)
{
    // Only a positive status counts as a reply from iFood.
    if (status > 0)
        FApuracao.respondeu = true;
    if (status == 401) {
        FApuracao.tokenRecusado = true;
        // The stored row is marked expired, so every counter asks for a new token instead of
        // reusing the refused one.
        FDM.ExpiraTokenBD();
        if (!FToken.isEmpty())
            GravaLogArquivo(QStringLiteral("Token recusado pelo iFood (401): um novo será pedido"));
        FToken.clear();
        return true;
    }
    if (status != 429) {
        // Only a status below 400 ends a run of 429s; other errors leave the count as it is.
        if (status > 0 && status < 400)
            FLimitesSeguidos = 0;
        return false;
    }
    // Retry-After when iFood gives it, otherwise 30 s doubling up to 10 min.
    constexpr int kPausaMaxima = 600;
    ++FLimitesSeguidos;
    const std::optional<int> pedido = ifood::segundosRetryAfter(retryAfter);
    // Retry-After is clamped to 1..3600 s. Without it, the 1st 429 in a row waits 30 s, the 2nd
    // 60, the 3rd 120, the 4th 240, the 5th 480, and from the 6th on 600, because 960 is capped.
    // Capping the shift at 5 keeps it small.
    const int segundos = pedido ? std::clamp(*pedido, 1, 3600)
                                : std::min(kPausaMaxima, 30 << std::min(FLimitesSeguidos - 1, 5));
    // Uses FRelogio, the same clock EmPausa compares against, so tests control the pause.
    FPausaAte = FRelogio().addSecs(segundos);
    GravaLogArquivo(QStringLiteral("O iFood pediu para aguardar (429): chamadas suspensas por %1 s")
                        .arg(segundos));
    return true;
}

bool TThreadNFe_NFCe::VerificaInternet()
{
    try {
        const QUrl url(hostIFood());
        const QByteArray host = url.host().toUtf8();
        if (host.isEmpty())
            return false;
        // Only host and port are probed. Without an explicit port, http uses 80 and every other
        // scheme 443.
        const int porta = url.port(url.scheme() == u"http" ? 80 : 443);
        const auto limite =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kTempoSondaMs);
        const std::function<bool()> desistir = [this] { return Interrompido(); };
        const std::shared_ptr<const Resolucao> resolucao =
            resolver(host, QByteArray::number(porta), limite, desistir);
        if (!resolucao)
            return false;
        bool conectou = false;
        // Tries each address in turn until one connects or the deadline passes. Each socket only
        // shows that a connection is possible and is closed right after.
        for (const addrinfo* a = resolucao->enderecos; a && !conectou; a = a->ai_next) {
            const auto restante = std::chrono::duration_cast<std::chrono::milliseconds>(
                limite - std::chrono::steady_clock::now());
            if (restante.count() <= 0)
                break;
            const int s =
                socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
            if (s < 0)
                continue;
            // A non-blocking connect that completes at once counts directly. Any other error moves
            // on to the next address.
            if (::connect(s, a->ai_addr, a->ai_addrlen) == 0)
                conectou = true;
            else if (errno == EINPROGRESS)
                conectou = aguardarConexao(s, limite, desistir);
            close(s);
        }
        return conectou;
    } catch (...) {
        return false;
    }
}

void TThreadNFe_NFCe::LerConfiguracao()
{
    // Read again every cycle, so a changed configuration takes effect at the next cycle.
    const ConfiguracaoIFood c = lerConfiguracao();
    ClientID = c.clientId;
    ClientSecret = c.clientSecret;
    Username = c.clientUsername;
    Password = c.clientPassword;
    FAceitaPedidoAuto = c.aceitaPedidoAuto;
    FAdcComoProd = c.adcComoProd;
    FImprimeViaEntregadorAut = c.imprimeViaEntregadorAut;
    FDiasRetencao = c.diasRetencao;
}

void TThreadNFe_NFCe::LimpezaDiaria()
{
    const QDateTime agoraRelogio = FRelogio();
    if (FUltimaLimpeza == agoraRelogio.date())
        return;
    // The date is recorded before the work, so a failure below is not retried until the next date
    // by FRelogio.
    FUltimaLimpeza = agoraRelogio.date();
    // With FDiasRetencao 90, the limit is this moment 90 days ago; a file last modified before it
    // is removed.
    const QDateTime limite = agoraRelogio.addDays(-FDiasRetencao);
    FDM.Query("_qryApagaLogsAntigos").param("limite", limite).executar();
    int arquivos = 0;
    for (const QFileInfo& f : QDir(FDM.PastaArqLog()).entryInfoList(QDir::Files | QDir::Hidden)) {
        // A file that cannot be removed is skipped and not counted.
        if (f.lastModified() < limite && QFile::remove(f.absoluteFilePath()))
            ++arquivos;
    }
    if (arquivos > 0)
        GravaLogArquivo(QStringLiteral("Limpeza diária: %1 arquivos de pedido com mais de %2 "
                                       "dias removidos")
                            .arg(arquivos)
                            .arg(FDiasRetencao));
}

void TThreadNFe_NFCe::GravaLogArquivo(const QString& texto) const
{
    gravarLogArquivo(FDM.PastaPrograma(), texto);
}

} // namespace talvoro
