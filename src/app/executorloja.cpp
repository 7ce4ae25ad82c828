/*
 * Runs one store call on a worker thread and gives its outcome the exception the task raised, or a
 * null pointer on success.
 */
#include "app/executorloja.h"

#include "data/sessao.h"

#include <memory>
#include <utility>

namespace talvoro {

// EstadoAnterior: widgets disabled before the call stay disabled.
TExecutorLoja::TExecutorLoja(OrigemBanco banco, std::vector<QWidget*> ocupados, QObject* parent)
    : TExecutorSegundoPlano(std::move(ocupados), Liberacao::EstadoAnterior, parent)
    , FBanco(std::move(banco))
{}

bool TExecutorLoja::Inicia(Tarefa tarefa, Desfecho desfecho)
{
    // Stays null unless the task throws; the outcome reads it after the thread is joined.
    auto erro = std::make_shared<std::exception_ptr>();
    return IniciaTrabalho(
        [banco = FBanco, tarefa = std::move(tarefa), erro](const std::atomic<bool>* interromper) {
            try {
                SessaoBanco logs(banco);
                tarefa(logs, interromper);
            } catch (...) {
                *erro = std::current_exception();
            }
        },
        [desfecho = std::move(desfecho), erro] { desfecho(*erro); });
}

} // namespace talvoro
