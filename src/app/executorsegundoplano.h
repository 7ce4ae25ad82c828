#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

class QWidget;

namespace talvoro {

// Runs one piece of work at a time on a thread of its own, so the window keeps turning however
// long iFood takes, then its outcome on this object's thread. While the work is out, the given
// widgets are disabled and the cursor is busy (no widgets: a quiet call, no cursor).
class TExecutorSegundoPlano : public QObject
{
    Q_OBJECT

public:
    // How the widgets come back once the work has ended.
    enum class Liberacao
    {
        Habilita,       // enabled
        EstadoAnterior, // as they were before it: a widget disabled for its own reasons stays so
    };
    // On the work's thread; interromper is set when the work is to end early. It keeps what it
    // raises for its outcome: nothing may escape it.
    using Trabalho = std::function<void(const std::atomic<bool>* interromper)>;

    TExecutorSegundoPlano(std::vector<QWidget*> ocupados, Liberacao liberacao,
                          QObject* parent = nullptr);
    // Interrupts the work under way and waits for its thread (about a second at most); the
    // outcome the thread may still post is dropped with this object's pending events.
    ~TExecutorSegundoPlano() override;
    TExecutorSegundoPlano(const TExecutorSegundoPlano&) = delete;
    TExecutorSegundoPlano& operator=(const TExecutorSegundoPlano&) = delete;

    // From the start of the work to the end of its outcome.
    bool EmCurso() const { return FEmCurso; }

Q_SIGNALS:
    // The outcome of a piece of work has run.
    void Concluida();

protected:
    // Starts `trabalho`; when it has ended the widgets are given back, `desfecho` runs here
    // (guarded: what it raises is shown as the window's handlers show it) and Concluida
    // follows. Returns false, doing nothing, while other work is under way.
    bool IniciaTrabalho(Trabalho trabalho, std::function<void()> desfecho);

private:
    void Responde();
    void MarcaOcupado(bool ocupado);

    std::vector<std::pair<QPointer<QWidget>, bool>> FOcupados; // with the state to give back
    Liberacao FLiberacao;
    std::atomic<bool> FInterromper{false};
    std::thread FThread;
    std::function<void()> FDesfecho;
    bool FEmCurso = false;
    bool FCursorOcupado = false;
};

} // namespace talvoro
