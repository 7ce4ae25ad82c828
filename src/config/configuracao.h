#pragma once

#include <QString>

namespace talvoro {

// IFOODConfig.ini, section CONFIG_IFOOD. Yes/no keys hold "True" or "False" and read as yes
// only when exactly "True".
struct ConfiguracaoIFood
{
    QString clientId;                     // CLIENT_ID
    QString clientSecret;                 // CLIENT_SECRET
    QString clientUsername;               // CLIENT_USERNAME
    QString clientPassword;               // CLIENT_PASSWORD
    QString merchantIdLoja;               // MERCHANIDLOJA
    bool aceitaPedidoAuto = false;        // ACEITAPEDIDOAUTO
    bool utilizaIFood = false;            // UTILIZAIFOOD
    bool imprimeViaEntregadorAut = false; // IMPRIMEVIAENTREGADORAUT
    bool adcComoProd = false;             // ADCCOMOPROD
    // IMPRESSORA: the printer the courier's slip also goes to; empty for the file alone.
    QString impressora;
    // DIASRETENCAO, after the keys above: log rows and order files older than this many days
    // are removed (the orders themselves never are). Missing or not a positive number: 90.
    int diasRetencao = 90;
    // BANCODADOS: a database on a Firebird server, "host:path" or "host/port:path"; empty for
    // BancoDados.fdb in the program's folder. BANCODADOS_SENHA: the password of its user.
    // Neither is written by the configuration page.
    QString bancoDados;
    QString senhaBancoDados;
};

// The database the program opens, as the data module takes it: the TALVORO_DATABASE
// variable, else BANCODADOS; empty for the program folder's file.
QString bancoDadosEmUso(const ConfiguracaoIFood& config);
// The server's login: ISC_USER (else SYSDBA) and ISC_PASSWORD, else BANCODADOS_SENHA.
struct LoginBancoDados
{
    QString usuario;
    QString senha;
};
LoginBancoDados loginBancoDados(const ConfiguracaoIFood& config);

namespace chaves {
inline const QString secao = QStringLiteral("CONFIG_IFOOD");
inline const QString clientId = QStringLiteral("CLIENT_ID");
inline const QString clientSecret = QStringLiteral("CLIENT_SECRET");
inline const QString clientUsername = QStringLiteral("CLIENT_USERNAME");
inline const QString clientPassword = QStringLiteral("CLIENT_PASSWORD");
inline const QString merchantIdLoja = QStringLiteral("MERCHANIDLOJA");
inline const QString aceitaPedidoAuto = QStringLiteral("ACEITAPEDIDOAUTO");
inline const QString utilizaIFood = QStringLiteral("UTILIZAIFOOD");
inline const QString adcComoProd = QStringLiteral("ADCCOMOPROD");
inline const QString imprimeViaEntregadorAut = QStringLiteral("IMPRIMEVIAENTREGADORAUT");
inline const QString impressora = QStringLiteral("IMPRESSORA");
inline const QString diasRetencao = QStringLiteral("DIASRETENCAO");
inline const QString bancoDados = QStringLiteral("BANCODADOS");
inline const QString senhaBancoDados = QStringLiteral("BANCODADOS_SENHA");
} // namespace chaves

// The file in the program's folder.
QString caminhoConfiguracao();

// Opens, reads and closes the file; never fails (missing file or key: empty / no).
ConfiguracaoIFood lerConfiguracao(const QString& arquivo = caminhoConfiguracao());

// Writes the nine keys in this order: CLIENT_ID, CLIENT_SECRET, CLIENT_USERNAME,
// CLIENT_PASSWORD, MERCHANIDLOJA, ACEITAPEDIDOAUTO, UTILIZAIFOOD, ADCCOMOPROD,
// IMPRIMEVIAENTREGADORAUT, then IMPRESSORA. Raises std::runtime_error when the file cannot be
// written.
void gravarConfiguracao(const ConfiguracaoIFood& config,
                        const QString& arquivo = caminhoConfiguracao());

// Writes one key (the auto-accept switch writes only ACEITAPEDIDOAUTO).
void gravarChaveConfiguracao(const QString& chave, const QString& valor,
                             const QString& arquivo = caminhoConfiguracao());

inline QString textoSimNao(bool sim)
{
    return sim ? QStringLiteral("True") : QStringLiteral("False");
}
inline bool lerSimNao(const QString& texto)
{
    return texto == u"True";
}

} // namespace talvoro
