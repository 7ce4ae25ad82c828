#pragma once

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace talvoro::ui {

// Runs slow jobs (files, the printer, long queries) one after another on a thread of its own,
// so the window keeps turning. A job returns what is to follow on the window's thread; that
// runs guarded, as the window's handlers run.
class TTarefaSegundoPlano : public QObject
{
    Q_OBJECT

public:
    using Desfecho = std::function<void()>;
    using Tarefa = std::function<Desfecho()>;

    explicit TTarefaSegundoPlano(QObject* parent = nullptr);
    // Waits for the job under way; the queued ones and the outcomes not yet run are dropped.
    ~TTarefaSegundoPlano() override;
    TTarefaSegundoPlano(const TTarefaSegundoPlano&) = delete;
    TTarefaSegundoPlano& operator=(const TTarefaSegundoPlano&) = delete;

    void Executa(Tarefa tarefa);
    // Jobs queued or running, or outcomes not yet run.
    int Pendentes() const { return FPendentes; }

Q_SIGNALS:
    // A job's outcome has run.
    void Concluida();

private:
    void Laco();

    std::mutex FMutex;
    std::condition_variable FSinal;
    std::deque<Tarefa> FFila;
    bool FParar = false;
    int FPendentes = 0;
    std::thread FThread;
};

} // namespace talvoro::ui
