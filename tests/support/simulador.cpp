/*
 * Test helpers around the iFood simulator. HostIFoodTeste points TALVORO_IFOOD_API at a URL for
 * its lifetime and restores the previous state afterwards. esperarAte keeps Qt's event loop
 * turning while polling a condition. SimuladorIFood starts a simulator and aims the variable at
 * it, and linhasLogs reads the logs table back for assertions.
 */
#include "simulador.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace talvoro::teste {

// Both the old value and whether it was set are saved, since an empty value and an unset variable
// are different states to restore.
HostIFoodTeste::HostIFoodTeste(const QString& url)
    : m_anterior(qgetenv("TALVORO_IFOOD_API"))
    , m_tinha(qEnvironmentVariableIsSet("TALVORO_IFOOD_API"))
{
    qputenv("TALVORO_IFOOD_API", url.toUtf8());
}

HostIFoodTeste::~HostIFoodTeste()
{
    if (m_tinha)
        qputenv("TALVORO_IFOOD_API", m_anterior);
    else
        qunsetenv("TALVORO_IFOOD_API");
}

QString urlPortaFechada()
{
    // A URL to a loopback port nothing listens on, for tests of refused connections.
    return QStringLiteral("http://127.0.0.1:%1").arg(portaFechada());
}

bool esperarAte(const std::function<bool()>& condicao, std::chrono::milliseconds limite)
{
    const QDeadlineTimer prazo(limite);
    // condicao is checked once more after the deadline, so a change in the last moment still
    // counts as success.
    while (!condicao()) {
        if (prazo.hasExpired())
            return condicao();
        // Each turn processes events and flushes deferred deletions, so queued signals and
        // deleteLater objects make progress while the test waits; the 5 ms sleep keeps the loop
        // from spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(5);
    }
    return true;
}

SimuladorIFood::SimuladorIFood()
{
    sim.iniciar();
    // The host is set only after iniciar, since urlBase carries the port the server actually
    // bound.
    m_host.emplace(QString::fromStdString(sim.urlBase()));
}

std::vector<LinhaLog> linhasLogs(TDM& dm)
{
    const fb::Resultado r =
        fb::Instrucao(dm.FDConnection1(), "select cdpedido, acao, enviado, nomeservico, statuslog, "
                                          "tipochamada, recebido from logs order by cdlog")
            .abrir();
    std::vector<LinhaLog> out;
    for (const fb::Linha& l : r.linhas) {
        LinhaLog x;
        x.cdpedido = int(l[u"cdpedido"].toInt());
        x.acao = l[u"acao"].toString();
        // NULL columns become the text <null>, so tests can tell them apart from empty strings.
        x.enviado = l[u"enviado"].isNull() ? QStringLiteral("<null>") : l[u"enviado"].toString();
        x.nomeservico = l[u"nomeservico"].toString();
        x.statuslog = l[u"statuslog"].toString();
        x.tipochamada = int(l[u"tipochamada"].toInt());
        x.recebido = l[u"recebido"].isNull() ? QStringLiteral("<null>") : l[u"recebido"].toString();
        out.push_back(x);
    }
    return out;
}

} // namespace talvoro::teste
