#pragma once

#include "base/travaexclusiva.h"
#include "worker/janela.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>

namespace talvoro {

class SessaoBanco;
class TThreadNFe_NFCe;

// In the data folder: held by whichever program imports from it.
inline constexpr const char* kArquivoTravaImportacao = "talvoro-importacao.lock";

// The integration worker on a thread of its own, with its own event loop, timers and database
// attachment. The window creates one when the integration is switched on; everything the
// worker shows reaches the window as queued calls on the window's thread, so the window never
// waits for iFood or for the worker's statements.
//
// Serialisation: the worker runs one job at a time on its thread (a cycle or a pending check,
// never two cycles at once); what it writes is committed per unit of work (an order with the
// mark on its event, a status change with the mark on its event, an acknowledged request's
// marks), so the window's attachment only ever sees whole units. Where the operator's actions
// touch the same order rows, the database's row locks and the status guards of the action
// statements decide.
class TIntegracao : public QObject
{
    Q_OBJECT

public:
    struct Credenciais
    {
        QString authorizationCode;
        QString authorizationCodeVerifier;
        QString refreshToken;
        QString merchantId;
    };

    // janela receives the worker's calls on contexto's thread (the window itself). When an
    // earlier integration is still ending, this one's thread starts only once it has ended,
    // so that two workers never import at once.
    TIntegracao(const SessaoBanco& origem, IJanelaIntegracao& janela, QObject& contexto,
                Credenciais credenciais, TIntegracao* anterior = nullptr,
                QObject* parent = nullptr);
    // Stops and waits for the thread: a transfer in progress is interrupted, so this takes
    // about a second at most.
    ~TIntegracao() override;

    // Asks the worker to stop and returns at once: the transfer in progress is interrupted,
    // what the running job had half done is rolled back, no further job starts. Terminado
    // follows once the thread has ended.
    void Parar();
    bool Parando() const { return FInterromper.load(); }
    // The thread has ended (or, stopped before it started, will never run).
    bool Terminou() const { return FTerminou; }
    // Another integration (in this program or another one) imports from the same data folder:
    // this one never started.
    bool Recusada() const { return FRecusada; }

    const Credenciais& credenciais() const { return FCredenciais; }

    // Queued to the worker's thread: a cycle or a pending check now (unless a job runs), and
    // new intervals.
    void SolicitaCiclo();
    void SolicitaVerificacao();
    void DefineIntervalos(uint32_t ciclo, uint32_t verificacao);

Q_SIGNALS:
    void CicloTerminado();
    void VerificacaoTerminada();
    void Terminado();

private:
    void Comeca();
    void Termina();

    Credenciais FCredenciais;
    bool FIniciada = false;
    bool FTerminou = false;
    bool FRecusada = false;
    QString FPasta;
    // One importer per data folder: held from the start of the thread until it has ended.
    TravaExclusiva FTrava;
    std::atomic<bool> FInterromper{false};
    JanelaEnfileirada FJanela;
    QThread FThread;
    QPointer<TThreadNFe_NFCe> FWorker; // lives on FThread; deleted there when it ends
};

} // namespace talvoro
