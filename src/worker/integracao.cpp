/*
 * Runs the import worker on a QThread of its own and manages its start, its stop and the data
 * folder's lock. The constructor builds the worker, hands it the shared interrupt flag, moves it
 * to the thread, and wires the thread's start to Inicia and its end to the worker's deletion and
 * to Termina. The thread starts only after any earlier integration has emitted Terminado. Comeca
 * takes the folder's lock before starting, and Termina releases it and emits Terminado at most
 * once. Requests from the window reach the worker as queued calls on its thread and are dropped
 * once stopping.
 */
#include "integracao.h"

#include "data/dm.h"
#include "worker/worker.h"

namespace talvoro {

TIntegracao::TIntegracao(const SessaoBanco& origem, IJanelaIntegracao& janela, QObject& contexto,
                         Credenciais credenciais, TIntegracao* anterior, QObject* parent)
    : QObject(parent)
    , FCredenciais(std::move(credenciais))
    , FPasta(origem.PastaPrograma())
    , FJanela(janela, contexto)
{
    auto* worker = new TThreadNFe_NFCe(origem, FJanela, FCredenciais.authorizationCode,
                                       FCredenciais.authorizationCodeVerifier,
                                       FCredenciais.refreshToken, FCredenciais.merchantId, true);
    // The worker polls this flag to cut a transfer short; the destructor waits for the thread, so
    // the flag outlives every read.
    worker->FInterromper = &FInterromper;
    worker->moveToThread(&FThread);
    FWorker = worker;
    FThread.setObjectName(QStringLiteral("Thread.IFood"));
    connect(&FThread, &QThread::started, worker, &TThreadNFe_NFCe::Inicia);
    connect(&FThread, &QThread::finished, worker, &QObject::deleteLater);
    connect(&FThread, &QThread::finished, this, &TIntegracao::Termina);
    connect(worker, &TThreadNFe_NFCe::CicloTerminado, this, &TIntegracao::CicloTerminado);
    connect(worker, &TThreadNFe_NFCe::VerificacaoTerminada, this,
            &TIntegracao::VerificacaoTerminada);
    // A connection rather than a wait, so the window's thread never blocks while the earlier
    // thread ends.
    if (anterior && !anterior->Terminou())
        connect(anterior, &TIntegracao::Terminado, this, &TIntegracao::Comeca);
    else
        Comeca();
}

TIntegracao::~TIntegracao()
{
    Parar();
    // Waiting keeps FInterromper and FJanela alive for as long as the worker can still use them.
    if (FIniciada)
        FThread.wait();
    else
        delete FWorker.data(); // never moved on: nothing else holds it
}

void TIntegracao::Comeca()
{
    if (FIniciada)
        return;
    // Stopped before it ever started, for example while waiting on an earlier integration: Termina
    // still runs so that anyone waiting on Terminado goes on.
    if (Parando()) {
        Termina();
        return;
    }
    if (!FTrava.tomar(FPasta + QString::fromLatin1(kArquivoTravaImportacao))) {
        const QString aviso = QStringLiteral(
            "Outro Talvoro já está importando os pedidos do iFood desta pasta de dados. "
            "A integração não foi iniciada nesta janela.");
        // Termina runs here too, so the next integration in line gets its turn and can ask for the
        // lock itself.
        FRecusada = true;
        FJanela.MostraFalhaIntegracao(aviso);
        gravarLogArquivo(FPasta, aviso);
        Termina();
        return;
    }
    FIniciada = true;
    FThread.start(QThread::LowPriority);
}

void TIntegracao::Termina()
{
    if (FTerminou)
        return;
    FTerminou = true;
    FTrava.liberar(); // before the next integration, waiting on Terminado, asks for it
    Q_EMIT Terminado();
}

void TIntegracao::Parar()
{
    FInterromper = true;
    FThread.quit();
}

void TIntegracao::SolicitaCiclo()
{
    // Queued to the worker's thread: the job begins once the worker's event loop is free, never
    // inside a running job.
    if (!Parando())
        QMetaObject::invokeMethod(FWorker, &TThreadNFe_NFCe::ExecutaCiclo, Qt::QueuedConnection);
}

void TIntegracao::SolicitaVerificacao()
{
    if (!Parando())
        QMetaObject::invokeMethod(FWorker, &TThreadNFe_NFCe::ExecutaVerificacao,
                                  Qt::QueuedConnection);
}

void TIntegracao::DefineIntervalos(uint32_t ciclo, uint32_t verificacao)
{
    if (Parando())
        return;
    QMetaObject::invokeMethod(
        FWorker,
        [w = FWorker.data(), ciclo, verificacao] {
            // Runs on the worker's thread, so the setters never run alongside the worker's own
            // code.
            w->setIntervaloVerificacao(ciclo);
            w->setIntervaloVerificacao_Half(verificacao);
        },
        Qt::QueuedConnection);
}

} // namespace talvoro
