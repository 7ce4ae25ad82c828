#include "app/executoracoespedido.h"

#include "data/sessao.h"
#include "ui/avisos.h"

#include <QApplication>
#include <QWidget>

#include <utility>

namespace talvoro {

TExecutorAcoesPedido::TExecutorAcoesPedido(std::vector<QWidget*> ocupados, QObject* parent)
    : QObject(parent)
    , FOcupados(ocupados.begin(), ocupados.end())
{}

// The answer the thread may still post is discarded with this object's pending events.
TExecutorAcoesPedido::~TExecutorAcoesPedido()
{
    FInterromper = true;
    if (FThread.joinable())
        FThread.join();
    if (FCursorOcupado)
        QApplication::restoreOverrideCursor();
}

bool TExecutorAcoesPedido::Inicia(Requisicao requisicao, Desfecho desfecho)
{
    if (FEmCurso)
        return false;
    FEmCurso = true;
    FDesfecho = std::move(desfecho);
    MarcaOcupado(true);
    FThread = std::thread([this, requisicao = std::move(requisicao)] {
        Resposta resposta = Executa(requisicao, &FInterromper);
        QMetaObject::invokeMethod(
            this, [this, resposta = std::move(resposta)] { Responde(resposta); },
            Qt::QueuedConnection);
    });
    return true;
}

// On the request's thread: the session is opened and closed here, never shared.
TExecutorAcoesPedido::Resposta TExecutorAcoesPedido::Executa(const Requisicao& requisicao,
                                                             const std::atomic<bool>* interromper)
{
    Resposta resposta;
    try {
        SessaoBanco logs(requisicao.pastaPrograma);
        resposta.status =
            requisicao.chamada
                ? requisicao.chamada(logs, interromper)
                : ifood::enviaAcaoPedido(logs, requisicao.token, requisicao.orderId,
                                         requisicao.acao, requisicao.corpo, interromper);
    } catch (...) {
        resposta.erro = std::current_exception();
    }
    return resposta;
}

void TExecutorAcoesPedido::Responde(const Resposta& resposta)
{
    // The thread's last step was posting this call: the join is immediate.
    FThread.join();
    MarcaOcupado(false);
    const Desfecho desfecho = std::exchange(FDesfecho, {});
    ui::protegido([&] { desfecho(resposta); });
    FEmCurso = false;
    Q_EMIT Concluida();
}

void TExecutorAcoesPedido::MarcaOcupado(bool ocupado)
{
    for (const QPointer<QWidget>& widget : FOcupados) {
        if (widget)
            widget->setEnabled(!ocupado);
    }
    if (ocupado == FCursorOcupado)
        return;
    if (ocupado)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
    FCursorOcupado = ocupado;
}

} // namespace talvoro
