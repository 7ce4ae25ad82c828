/*
 * Fixtures for order tests: CenarioPedidos owns a data module, a window and a TThreadNFe_NFCe
 * worker built on them, and offers helpers that run parameterised SQL on the data module's
 * Firebird connection to insert and read back orders and polling events. CenarioIFood adds a
 * running simulator, points the TALVORO_IFOOD_API variable at it for its lifetime and restores it
 * afterwards; colocarPedido puts an order into the simulator and records a matching PLC polling
 * event.
 */
#include "cenario_pedidos.h"

#include "base/datahora.h"

namespace talvoro::teste {

CenarioPedidos::CenarioPedidos()
    : worker(std::make_unique<TThreadNFe_NFCe>(dm, janela, QString(), QString(), QString(),
                                               QStringLiteral("merchant-1"), true))
{
    janela.dm = &dm; // the list is reloaded in the data module, as the window does
}

// Resetting in the body destroys the worker before the data module and window it was given.
CenarioPedidos::~CenarioPedidos()
{
    worker.reset();
}

// Binds each named parameter in turn, then opens the statement and returns its result.
fb::Resultado CenarioPedidos::consultar(const std::string& sql, Parametros params)
{
    fb::Instrucao i(dm.FDConnection1(), sql);
    for (const auto& [nome, valor] : params)
        i.param(nome, valor);
    return i.abrir();
}

void CenarioPedidos::executar(const std::string& sql, Parametros params)
{
    consultar(sql, params);
}

// An invalid datapedido falls back to the current time, used for both order and delivery time; the
// new cdpedido comes back through the returning clause.
int CenarioPedidos::inserirPedido(const QString& reference, const QString& status,
                                  const QDateTime& datapedido, const QString& shortReference)
{
    const QDateTime quando = datapedido.isValid() ? datapedido : agora();
    return int(consultar("insert into ifood_pedidos (cdintegracao, cdpagamento, datapedido, "
                         "deliverydatetime, isagendado, seqdelivery, statuspedido, reference, "
                         "shortreference) values (0, 0, :quando, :quando, 'N', 1, :status, "
                         ":reference, :shortreference) returning cdpedido",
                         {{"quando", quando},
                          {"status", status},
                          {"reference", reference},
                          {"shortreference", shortReference}})
                   .primeira()[u"cdpedido"]
                   .toInt());
}

QString CenarioPedidos::statusDe(int cdpedido)
{
    return pedido(cdpedido)[u"statuspedido"].toString();
}

fb::Linha CenarioPedidos::pedido(int cdpedido)
{
    return consultar("select * from ifood_pedidos where cdpedido = :c", {{"c", cdpedido}})
        .primeira();
}

// Stores the event through the data module's own PollingInsere, then looks it up by id to return
// the codigo assigned to it.
int CenarioPedidos::inserirEvento(const QString& id, const QString& code, const QString& orderId,
                                  const QDateTime& dtHrSis)
{
    const QDateTime quando =
        dtHrSis.isValid() ? dtHrSis : dataHora(QDate(2024, 5, 10), QTime(13, 0));
    dm.PollingInsere(id, code, orderId, QStringLiteral("2024-05-10T13:00:00Z"), quando);
    return int(consultar("select codigo from ifood_polling where id = :id", {{"id", id}})
                   .primeira()[u"codigo"]
                   .toInt());
}

fb::Linha CenarioPedidos::evento(int codigo)
{
    return consultar("select * from ifood_polling where codigo = :c", {{"c", codigo}}).primeira();
}

fb::Resultado CenarioPedidos::logs()
{
    return consultar("select * from logs order by cdlog");
}

// The previous value is saved before the simulator's URL replaces it.
CenarioIFood::CenarioIFood()
    : m_apiAnterior(qgetenv("TALVORO_IFOOD_API"))
{
    sim.iniciar();
    qputenv("TALVORO_IFOOD_API", QByteArray::fromStdString(sim.urlBase()));
    worker->FToken = QStringLiteral("token-de-teste");
}

// An empty saved value means the variable is removed, so one that was set but empty is not
// restored as empty.
CenarioIFood::~CenarioIFood()
{
    if (m_apiAnterior.isEmpty())
        qunsetenv("TALVORO_IFOOD_API");
    else
        qputenv("TALVORO_IFOOD_API", m_apiAnterior);
}

QString CenarioIFood::colocarPedido(const QString& arquivo)
{
    return colocarPedidoTexto(lerDados(QStringLiteral("pedidos/") + arquivo).toStdString());
}

QString CenarioIFood::colocarPedidoTexto(const std::string& json)
{
    const QString id = QString::fromStdString(sim.adicionarPedidoTexto(json));
    // Each order gets a polling event with id "plc-" plus the order id.
    inserirEvento(QStringLiteral("plc-") + id, QStringLiteral("PLC"), id);
    return id;
}

int CenarioIFood::cdDe(const QString& orderId)
{
    const fb::Resultado r =
        consultar("select cdpedido from ifood_pedidos where reference = :r", {{"r", orderId}});
    // Returns 0 when no order has that reference.
    return r.vazio() ? 0 : int(r.primeira()[u"cdpedido"].toInt());
}

} // namespace talvoro::teste
