/*
 * Runs the lease of a store's order import against ifood_importador through named statements on
 * the session. renovar calls tomar, which tries the conditional renewal first and tries to create
 * the row only when no row changed. When neither step takes the lease, lerDetentor records who
 * holds it. liberar clears the row only while this object believes it holds it.
 */
#include "arrendamento.h"

#include "sessao.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSysInfo>

#include <exception>

namespace talvoro {

ArrendamentoImportacao::ArrendamentoImportacao(SessaoBanco& sessao, QString merchantId, QString id,
                                               std::chrono::milliseconds validade)
    : m_sessao(sessao)
    , m_merchantId(std::move(merchantId))
    , m_id(std::move(id))
    , m_validade(validade)
    , m_estacao(nomeEstacao())
{}

QString ArrendamentoImportacao::nomeEstacao()
{
    const QString nome = QSysInfo::machineHostName();
    // An empty host name becomes "sem nome"; other names are cut to 60 characters.
    return nome.isEmpty() ? QStringLiteral("sem nome") : nome.left(60);
}

QString ArrendamentoImportacao::idDesteProcesso()
{
    // The random part tells apart two runs that got the same process id on the same computer.
    static const QString id =
        QStringLiteral("%1/%2/%3")
            .arg(nomeEstacao())
            .arg(QCoreApplication::applicationPid())
            .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    return id;
}

bool ArrendamentoImportacao::tomar()
{
    auto& renova = m_sessao.Query("_qryRenovaImportador");
    renova.param("merchantid", m_merchantId)
        .param("detentor", m_id)
        .param("estacao", m_estacao)
        .param("validade", int64_t(m_validade.count()))
        .executar();
    if (renova.linhasAfetadas() > 0)
        return true;
    // Reached when the row is missing or held by another live counter; in the latter case the
    // insert adds nothing.
    auto& cria = m_sessao.Query("_qryCriaImportador");
    cria.param("merchantid", m_merchantId)
        .param("detentor", m_id)
        .param("estacao", m_estacao)
        .executar();
    return cria.linhasAfetadas() > 0;
}

void ArrendamentoImportacao::lerDetentor()
{
    m_outro.reset();
    const fb::Resultado r =
        m_sessao.Query("_qryImportadorAtual").param("merchantid", m_merchantId).abrir();
    // A released row has a null holder and is reported as nobody.
    if (r.vazio() || r.primeira()[u"detentor"].isNull())
        return;
    m_outro = Detentor{r.primeira()[u"detentor"].toString(), r.primeira()[u"estacao"].toString()};
}

bool ArrendamentoImportacao::renovar()
{
    m_falha.clear();
    m_outro.reset();
    try {
        m_detido = tomar();
        if (!m_detido)
            lerDetentor();
    } catch (const std::exception& e) {
        // Another counter's update of the row in between, or no database: not ours this time.
        m_detido = false;
        m_falha = QString::fromUtf8(e.what());
    }
    return m_detido;
}

void ArrendamentoImportacao::liberar()
{
    if (!m_detido)
        return;
    // Cleared before the call, so a failed release still counts as given up here.
    m_detido = false;
    try {
        m_sessao.Query("_qryLiberaImportador")
            .param("merchantid", m_merchantId)
            .param("detentor", m_id)
            .executar();
    } catch (const std::exception&) {
        // Left to go stale.
    }
}

} // namespace talvoro
