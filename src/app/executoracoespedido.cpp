/*
 * Runs one order-action request on a worker thread through the base executor and hands the
 * Resposta to the caller's outcome on the object's thread. The thread opens its own session for
 * log rows.
 */
#include "app/executoracoespedido.h"

#include "data/sessao.h"

#include <memory>
#include <utility>

namespace talvoro {

// Habilita: widgets come back enabled regardless of their state before the request.
TExecutorAcoesPedido::TExecutorAcoesPedido(std::vector<QWidget*> ocupados, QObject* parent)
    : TExecutorSegundoPlano(std::move(ocupados), Liberacao::Habilita, parent)
{}

bool TExecutorAcoesPedido::Inicia(Requisicao requisicao, Desfecho desfecho)
{
    // Shared between the two lambdas: the thread fills it, and the outcome reads it only after the
    // base has joined the thread.
    auto resposta = std::make_shared<Resposta>();
    return IniciaTrabalho(
        [requisicao = std::move(requisicao), resposta](const std::atomic<bool>* interromper) {
            *resposta = Executa(requisicao, interromper);
        },
        [desfecho = std::move(desfecho), resposta] { desfecho(*resposta); });
}

// On the request's thread: the session is opened and closed here, never shared.
TExecutorAcoesPedido::Resposta TExecutorAcoesPedido::Executa(const Requisicao& requisicao,
                                                             const std::atomic<bool>* interromper)
{
    Resposta resposta;
    try {
        SessaoBanco logs(requisicao.banco);
        // A supplied chamada replaces the standard action call.
        resposta.status =
            requisicao.chamada
                ? requisicao.chamada(logs, interromper)
                : ifood::enviaAcaoPedido(logs, requisicao.token, requisicao.orderId,
                                         requisicao.acao, requisicao.corpo, interromper);
    } catch (...) {
        // Anything raised, including a failure to open the session, is kept for the outcome
        // instead of escaping the thread.
        resposta.erro = std::current_exception();
    }
    return resposta;
}

} // namespace talvoro
