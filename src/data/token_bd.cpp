/*
 * Reads and writes the single token row through catalogue statements. GetTokenBD answers with one
 * text of six fields joined by "|": authorization code, verifier, expiry, refresh token, token,
 * and a last field that is "1" when a row was read and "0" when none was.
 */
#include "dm.h"

#include "base/datahora.h"

#include <QStringList>

namespace talvoro {

namespace {

const QString kFormatoExpiracao = QStringLiteral("dd/mm/yyyy hh:nn:ss");

// With no row, only the expiry field is filled, with the current time, and the flag is "0", e.g.
// "||<now>|||0".
QString registroSemLinha()
{
    return QStringList{QString(), QString(), formatDataHora(kFormatoExpiracao, agora()),
                       QString(), QString(), QStringLiteral("0")}
        .join(u'|');
}

} // namespace

QString SessaoBanco::GetTokenBD(bool Reboot)
{
    // Reboot deletes the stored configuration first, so the caller always gets the no-row record.
    if (Reboot) {
        Query("_qryDeleteConfig").executar();
        return registroSemLinha();
    }
    const fb::Resultado r = Query("_qryGetTokenBD").abrir();
    if (r.vazio())
        return registroSemLinha();
    const fb::Linha& l = r.primeira();
    // A row without an expiry gives an empty field: no validity can be vouched for.
    const fb::Valor& expiracao = l[u"dataexpiracao"];
    return QStringList{
        l[u"authorizationcode"].toString(),
        l[u"authorizationcodeverifier"].toString(),
        expiracao.isNull() ? QString() : formatDataHora(kFormatoExpiracao, expiracao.toDateTime()),
        l[u"refreshtoken"].toString(),
        l[u"token"].toString(),
        QStringLiteral("1")}
        .join(u'|');
}

void SessaoBanco::InsertTokenBD(int pOperacao, const QDateTime& pDataExpiracao,
                                const QString& pAutorizationCode,
                                const QString& pAutorizationCodeVerifier,
                                const QString& pRefreshToken, const QString& pToken)
{
    // Operation codes other than 0 (insert) and 1 (update) do nothing.
    if (pOperacao != 0 && pOperacao != 1)
        return;
    // Both statements take the same parameters, and cdconfig is fixed at 1.
    auto& q = pOperacao == 0 ? Query("_qryInsertConfig") : Query("_qryUpdateConfig");
    q.param("authorizationcode", pAutorizationCode)
        .param("authorizationcodeverifier", pAutorizationCodeVerifier)
        .param("cdconfig", 1)
        .param("dataexpiracao", pDataExpiracao)
        .param("refreshtoken", pRefreshToken)
        .param("token", pToken);
    q.executar();
}

void SessaoBanco::ExpiraTokenBD()
{
    Query("_qryExpiraToken").executar();
}

} // namespace talvoro
