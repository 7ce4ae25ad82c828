/*
 * Runs queued jobs in order on one worker thread started by the constructor. Each outcome, or the
 * exception the job threw, goes back through a queued call on this object's thread, where
 * FPendentes drops and Concluida fires. The destructor sets FParar, clears the queue and joins.
 */
#include "tarefasegundoplano.h"

#include "avisos.h"

#include <exception>
#include <utility>

namespace talvoro::ui {

TTarefaSegundoPlano::TTarefaSegundoPlano(QObject* parent)
    : QObject(parent)
    , FThread([this] { Laco(); })
{}

TTarefaSegundoPlano::~TTarefaSegundoPlano()
{
    {
        std::lock_guard trava(FMutex);
        FParar = true;
        FFila.clear();
    }
    FSinal.notify_all();
    FThread.join();
}

void TTarefaSegundoPlano::Executa(Tarefa tarefa)
{
    ++FPendentes;
    {
        std::lock_guard trava(FMutex);
        FFila.push_back(std::move(tarefa));
    }
    FSinal.notify_one();
}

void TTarefaSegundoPlano::Laco()
{
    for (;;) {
        Tarefa tarefa;
        {
            std::unique_lock trava(FMutex);
            FSinal.wait(trava, [this] { return FParar || !FFila.empty(); });
            // A stop request wins over any job still waiting in the queue.
            if (FParar)
                return;
            tarefa = std::move(FFila.front());
            FFila.pop_front();
        }
        Desfecho desfecho;
        std::exception_ptr erro;
        // A throw is carried to this object's thread and rethrown there inside protegido.
        try {
            desfecho = tarefa();
        } catch (...) {
            erro = std::current_exception();
        }
        QMetaObject::invokeMethod(
            this,
            [this, desfecho = std::move(desfecho), erro] {
                --FPendentes;
                protegido([&] {
                    if (erro)
                        std::rethrow_exception(erro);
                    if (desfecho)
                        desfecho();
                });
                Q_EMIT Concluida();
            },
            Qt::QueuedConnection);
    }
}

} // namespace talvoro::ui
