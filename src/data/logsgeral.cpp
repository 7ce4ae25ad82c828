/*
 * Runs the log viewer's two queries. listaLogsGeral turns the filter into the summary procedure's
 * parameters and reads its rows by position; textosDoLog fetches the long sent and received texts
 * of one row when they are asked for.
 */
#include "logsgeral.h"

#include "base/datahora.h"
#include "data/sessao.h"

namespace talvoro {

QDateTime FiltroLogs::primeiroInstante() const
{
    return dataHora(inicio, QTime(0, 0));
}

QDateTime FiltroLogs::fimExclusivo() const
{
    // Midnight of the day after fim: for fim on day N the bound is day N+1 at 00:00, so every
    // instant of day N falls before it.
    return dataHora(fim.addDays(1), QTime(0, 0));
}

std::vector<LinhaLogGeral> listaLogsGeral(SessaoBanco& sessao, const FiltroLogs& filtro)
{
    const fb::Resultado r = sessao.Query("_qryListaLogsGeralResumo")
                                .param("poperacao", filtro.operacao())
                                .param("pdatainicial", filtro.primeiroInstante())
                                .param("pdatafinal", filtro.fimExclusivo())
                                .param("ptipochamada", filtro.tipoChamada)
                                .abrir();
    std::vector<LinhaLogGeral> linhas;
    linhas.reserve(r.tamanho());
    // Columns are read by position, so the procedure's output must keep this order: cdlog, acao,
    // datahora, nomeServico, statusLog, tipoChamada.
    for (const fb::Linha& l : r.linhas) {
        LinhaLogGeral linha;
        linha.cdlog = l.at(0).toInt();
        linha.acao = l.at(1).toString();
        linha.datahora = l.at(2).toDateTime();
        linha.nomeServico = l.at(3).toString();
        linha.statusLog = l.at(4).toString();
        // A NULL call type leaves the optional empty instead of becoming 0.
        if (!l.at(5).isNull())
            linha.tipoChamada = int(l.at(5).toInt());
        linhas.push_back(std::move(linha));
    }
    return linhas;
}

TextosLog textosDoLog(SessaoBanco& sessao, qint64 cdlog)
{
    const fb::Resultado r = sessao.Query("_qryLogTextos").param("cdlog", int64_t(cdlog)).abrir();
    if (r.vazio())
        return {};
    return {r.primeira()[u"enviado"].toString(), r.primeira()[u"recebido"].toString()};
}

} // namespace talvoro
