/*
 * Keeps the worker's iFood access token in force. A stored row whose expiry still lies ahead is
 * used as it is. Otherwise, only when renewal is asked for, the refresh token is exchanged at the
 * OAuth endpoint, and the new tokens are stored with an expiry one minute early. A refused renewal
 * and a rate limit are noted in the cycle's findings before an error status raises.
 */
#include "worker/worker.h"

#include "base/datahora.h"
#include "ifood/loja.h"

#include <QStringList>

#include <stdexcept>

namespace talvoro {

bool TThreadNFe_NFCe::GetToken(bool renovar)
{
    // Fields by position: 0 authorization code, 1 its verifier, 2 expiry, 3 refresh token, 4
    // access token, 5 the operation number written back with the renewal. A row with fewer than
    // six fields raises.
    const QStringList campos = FDM.GetTokenBD(false).split(u'|');
    if (campos.size() < 6)
        throw std::runtime_error("Registro do token incompleto");
    // A row without an expiry counts as expired.
    std::optional<QDateTime> expiracao;
    if (!campos[2].isEmpty()) {
        expiracao = lerDataHora(campos[2]);
        if (!expiracao)
            throw std::runtime_error("Data de expiração do token inválida: " +
                                     campos[2].toStdString());
    }
    bool ok = false;
    const int operacao = campos[5].toInt(&ok);
    if (!ok)
        throw std::runtime_error("Operação do token inválida: " + campos[5].toStdString());

    // An expiry equal to now already counts as expired.
    if (expiracao && agora() < *expiracao) {
        FAuthorizationCode = campos[0];
        FAuthorizationCodeVerifier = campos[1];
        FRefreshToken = campos[3];
        FToken = campos[4];
        FJanela.MostraToken(FToken);
        return true;
    }
    if (!renovar) {
        // The importing counter renews it; two renewals at once would race for the row.
        FToken.clear();
        return false;
    }

    ifood::ChamadaRest rest(FRest, FInterromper);
    rest->FRestClient.BaseURL = ifood::raizAutenticacao() + QStringLiteral("/oauth/token");
    rest->FRestClient.ContentType = ifood::kFormulario;
    rest->FRestRequest.Accept = ifood::kJson;
    rest->FRestRequest.Method = ifood::Metodo::POST;
    rest->FRestRequest.AddFormField(QStringLiteral("grantType"), QStringLiteral("refresh_token"));
    rest->FRestRequest.AddFormField(QStringLiteral("clientId"), ClientID);
    rest->FRestRequest.AddFormField(QStringLiteral("clientSecret"), ClientSecret);
    // The form takes the row's values rather than the worker's fields, so a renewal works even
    // when no earlier valid read has filled those fields.
    rest->FRestRequest.AddFormField(QStringLiteral("authorizationCode"), campos[0]);
    rest->FRestRequest.AddFormField(QStringLiteral("authorizationCodeVerifier"), campos[1]);
    rest->FRestRequest.AddFormField(QStringLiteral("refreshToken"), campos[3]);
    rest->Execute();

    // The renewal refused: the refresh token or the credentials are no longer good.
    const int status = rest->FRestResponse.StatusCode;
    FApuracao.respondeu = true;
    if (status == 400 || status == 401 || status == 403)
        FApuracao.tokenRecusado = true;
    // Only 429 goes to TrataRecusa here. A 400, 401 or 403 is noted through tokenRecusado above
    // and does not expire the stored row.
    if (rest->FRestResponse.StatusCode == 429)
        TrataRecusa(429, rest->FRestResponse.RetryAfter);
    // Any status from 400 up raises with the body as its message; PassoToken then clears the token
    // and shows the failure.
    if (rest->FRestResponse.StatusCode >= 400)
        throw std::runtime_error(rest->FRestResponse.Content.toStdString());

    const ifood::Json resposta = rest->FRestResponse.JSONValue();
    // The reply as shown to the operator: a token's first characters are enough to tell two
    // apart.
    FJanela.MostraDiagnostico(ifood::mascaraSegredos(QString::fromStdString(
        resposta.dump(4, ' ', false, ifood::Json::error_handler_t::replace))));

    const ifood::TokensLoja tokens = ifood::lerTokens(resposta);
    FToken = tokens.accessToken;
    FAccessToken = tokens.accessToken;
    FRefreshToken = tokens.refreshToken;

    // Stored one minute early: expiresIn 3600 gives an expiry 3540 s from now. An expiresIn under
    // 60 gives a time that has already passed, so the next cycle renews again.
    const QDateTime novaExpiracao = agora().addMSecs((tokens.expiresIn - 60) * 1000);
    FDM.InsertTokenBD(operacao, novaExpiracao, FAuthorizationCode, FAuthorizationCodeVerifier,
                      FRefreshToken, FAccessToken);
    return true;
}

} // namespace talvoro
