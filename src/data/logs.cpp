/*
 * Writes the text log and the database log. gravarLogArquivo appends one timestamped line to
 * LogBrimeta.txt in the given folder. InsertLogs adds a row through the log statements and falls
 * back to the text file when the database refuses. Two helpers turn stored log codes into the
 * viewer's labels.
 */
#include "dm.h"

#include "base/arquivosprivados.h"
#include "base/datahora.h"

#include <QFile>

namespace talvoro {

void gravarLogArquivo(const QString& pasta, const QString& mensagem)
{
    // Every failure is swallowed, including a file that cannot be opened, so logging never raises
    // into its caller.
    try {
        QFile arquivo(pasta + QStringLiteral("LogBrimeta.txt"));
        // Checked before opening, because opening in Append mode creates the file; only a file
        // created by this call is made private.
        const bool novo = !arquivo.exists();
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        if (novo)
            tornarPrivado(arquivo.handle(), pasta);
        const QString linha = formatDataHora(QStringLiteral("dd/mm/yyyy hh:nn:ss"), agora()) +
                              QStringLiteral(" - ") + mensagem + QStringLiteral("\r\n");
        arquivo.write(linha.toUtf8());
    } catch (...) {
    }
}

void SessaoBanco::GravaLog(const QString& Msg) const
{
    gravarLogArquivo(FPasta, Msg);
}

void SessaoBanco::InsertLogs(int pCdPedido, int pTipoChamada, const QString& pAcao,
                             const QString& pEnviado, const QString& pNomeServico,
                             const QString& pStatusLog, const QString& pRecebido)
{
    try {
        auto& q = InstrucoesDeLog()("_qryInsertLogs");
        q.param("cdpedido", pCdPedido);
        q.param("acao", pAcao);
        // An empty text is stored as NULL, not as an empty string.
        q.param("enviado", pEnviado.isEmpty() ? fb::Valor() : fb::Valor(pEnviado));
        q.param("nomeservico", pNomeServico);
        q.param("statuslog", pStatusLog);
        q.param("tipochamada", pTipoChamada);
        q.param("recebido", pRecebido.isEmpty() ? fb::Valor() : fb::Valor(pRecebido));
        q.executar();
    } catch (const std::exception& e) {
        GravaLog(QStringLiteral("Falha ao inserir Logs no banco... ") +
                 QString::fromUtf8(e.what()));
    }
}

QString TDM::TextoStatusLog(const fb::Valor& statuslog)
{
    // Only a text value of exactly "S" reads as OK; a number or any other text reads as ERRO.
    return statuslog.isText() && statuslog.toString() == u"S" ? QStringLiteral("OK")
                                                              : QStringLiteral("ERRO");
}

QString TDM::TextoTipoChamada(const fb::Valor& tipochamada)
{
    if (tipochamada.isNull())
        return {};
    // NULL and any code outside 0 to 3 give an empty label.
    switch (tipochamada.toInt()) {
    case 0:
        return QStringLiteral("TODAS");
    case 1:
        return QStringLiteral("VEXO");
    case 2:
        return QStringLiteral("IFOOD");
    case 3:
        return QStringLiteral("WHATSAPP");
    default:
        return {};
    }
}

} // namespace talvoro
