#pragma once

#include "app/executorsegundoplano.h"
#include "data/sessao.h"

#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <vector>

class QWidget;

namespace talvoro {


// Runs one of the store's iFood calls (authorization, merchants, interruptions) at a time on
// a thread of its own, so the window keeps turning however long iFood takes; the outcome is
// handed back to this object's thread. The call's log rows go through an attachment the
// thread opens and closes itself.
class TExecutorLoja : public TExecutorSegundoPlano
{
    Q_OBJECT

public:
    // On the call's thread: the request, its log rows and whatever the outcome needs kept.
    using Tarefa = std::function<void(SessaoBanco& logs, const std::atomic<bool>* interromper)>;
    // Here, once the task has ended: erro is what it raised (none on success).
    using Desfecho = std::function<void(std::exception_ptr erro)>;

    // ocupados: disabled, with the cursor busy, while a call is out, then given back the state
    // they had (none: a quiet call).
    TExecutorLoja(OrigemBanco banco, std::vector<QWidget*> ocupados, QObject* parent = nullptr);

    // Returns false, doing nothing, while another call is under way. What `desfecho` raises
    // is shown in the standard error dialog.
    bool Inicia(Tarefa tarefa, Desfecho desfecho);

private:
    OrigemBanco FBanco;
};

} // namespace talvoro
