#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace talvoro {

class SessaoBanco;

// One row of the general log listing, without its long texts.
struct LinhaLogGeral
{
    qint64 cdlog = 0;
    QString acao;
    QDateTime datahora;
    QString nomeServico;
    QString statusLog;
    std::optional<int> tipoChamada;
};

// The filter of the log viewer: whole days from `inicio` to the end of `fim`; a call type of 0
// lists every type.
struct FiltroLogs
{
    QDate inicio;
    QDate fim;
    int tipoChamada = 0;

    // The operation the search procedure takes: "T" for every type, "S" for one.
    QString operacao() const
    {
        return tipoChamada == 0 ? QStringLiteral("T") : QStringLiteral("S");
    }
    QDateTime primeiroInstante() const;
    // The first instant after the last day: the range takes every row before it.
    QDateTime fimExclusivo() const;
};

// Newest first, on the date index; the texts sent and received are not read.
std::vector<LinhaLogGeral> listaLogsGeral(SessaoBanco& sessao, const FiltroLogs& filtro);

struct TextosLog
{
    QString enviado;
    QString recebido;
};
// The two texts of one row; empty when the row is gone.
TextosLog textosDoLog(SessaoBanco& sessao, qint64 cdlog);

} // namespace talvoro
