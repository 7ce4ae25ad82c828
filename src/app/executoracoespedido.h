#pragma once

#include "app/executorsegundoplano.h"
#include "data/sessao.h"
#include "ifood/acoespedido.h"

#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace talvoro {

// Runs the iFood request of one order action at a time on a thread of its own, so the window
// keeps turning however long iFood takes; the answer is handed back to this object's thread.
// The request's log rows go through an attachment the thread opens and closes itself.
class TExecutorAcoesPedido : public TExecutorSegundoPlano
{
    Q_OBJECT

public:
    struct Requisicao
    {
        OrigemBanco banco; // the database that receives the log rows
        QString token;
        QString orderId;
        ifood::AcaoPedido acao = ifood::AcaoPedido::Confirmar;
        std::optional<ifood::Json> corpo;
        // Another call of the order service in place of the action (a negotiation's answer):
        // given the log rows' session, returns the status code.
        std::function<int(IRegistroLogs&, const std::atomic<bool>*)> chamada;
    };
    struct Resposta
    {
        int status = 0;
        std::exception_ptr erro; // no reply (FalhaRest), or the database could not be opened
    };
    using Desfecho = std::function<void(const Resposta&)>;

    // ocupados: disabled, with the cursor busy, while a request is out.
    explicit TExecutorAcoesPedido(std::vector<QWidget*> ocupados, QObject* parent = nullptr);

    // Sends the request; when the answer arrives the widgets are enabled again, `desfecho` runs
    // here (guarded: what it raises is shown as the window's handlers show it) and Concluida
    // follows. Returns false, doing nothing, while another action is under way.
    bool Inicia(Requisicao requisicao, Desfecho desfecho);

private:
    static Resposta Executa(const Requisicao& requisicao, const std::atomic<bool>* interromper);
};

} // namespace talvoro
