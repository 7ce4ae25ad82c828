/*
 * Maps the CONFIG_IFOOD section of IFOODConfig.ini to ConfiguracaoIFood and back through
 * ArquivoIni. Environment variables can override the database and its login.
 */
#include "configuracao.h"

#include "arquivoini.h"
#include "base/pastas.h"

namespace talvoro {

QString caminhoConfiguracao()
{
    return pastaPrograma() + QStringLiteral("IFOODConfig.ini");
}

ConfiguracaoIFood lerConfiguracao(const QString& arquivo)
{
    const ArquivoIni ini(arquivo);
    // Each key read opens and scans the file again, so the thirteen keys below mean thirteen
    // reads.
    auto ler = [&](const QString& chave) { return ini.ler(chaves::secao, chave); };
    ConfiguracaoIFood c;
    c.clientId = ler(chaves::clientId);
    c.clientSecret = ler(chaves::clientSecret);
    c.clientUsername = ler(chaves::clientUsername);
    c.clientPassword = ler(chaves::clientPassword);
    c.merchantIdLoja = ler(chaves::merchantIdLoja);
    c.aceitaPedidoAuto = lerSimNao(ler(chaves::aceitaPedidoAuto));
    c.utilizaIFood = lerSimNao(ler(chaves::utilizaIFood));
    c.adcComoProd = lerSimNao(ler(chaves::adcComoProd));
    c.imprimeViaEntregadorAut = lerSimNao(ler(chaves::imprimeViaEntregadorAut));
    c.impressora = ler(chaves::impressora);
    bool ok = false;
    // " 30 " gives 30, while "0", "-5" or "abc" keep the default of 90.
    const int dias = ler(chaves::diasRetencao).trimmed().toInt(&ok);
    if (ok && dias > 0)
        c.diasRetencao = dias;
    // The address is trimmed, but the password is kept exactly as written.
    c.bancoDados = ler(chaves::bancoDados).trimmed();
    c.senhaBancoDados = ler(chaves::senhaBancoDados);
    return c;
}

QString bancoDadosEmUso(const ConfiguracaoIFood& config)
{
    // A variable holding only blanks counts as unset.
    const QString variavel = qEnvironmentVariable("TALVORO_DATABASE").trimmed();
    return variavel.isEmpty() ? config.bancoDados : variavel;
}

LoginBancoDados loginBancoDados(const ConfiguracaoIFood& config)
{
    const QString usuario = qEnvironmentVariable("ISC_USER").trimmed();
    const QString senha = qEnvironmentVariable("ISC_PASSWORD");
    // Each half falls back on its own: with only ISC_USER set, the password still comes from the
    // file.
    return {usuario.isEmpty() ? QStringLiteral("SYSDBA") : usuario,
            senha.isEmpty() ? config.senhaBancoDados : senha};
}

void gravarConfiguracao(const ConfiguracaoIFood& c, const QString& arquivo)
{
    // All the keys go in one rewrite. Keys not listed here, such as DIASRETENCAO and BANCODADOS,
    // keep their lines untouched.
    ArquivoIni(arquivo).gravar(
        chaves::secao, {{chaves::clientId, c.clientId},
                        {chaves::clientSecret, c.clientSecret},
                        {chaves::clientUsername, c.clientUsername},
                        {chaves::clientPassword, c.clientPassword},
                        {chaves::merchantIdLoja, c.merchantIdLoja},
                        {chaves::aceitaPedidoAuto, textoSimNao(c.aceitaPedidoAuto)},
                        {chaves::utilizaIFood, textoSimNao(c.utilizaIFood)},
                        {chaves::adcComoProd, textoSimNao(c.adcComoProd)},
                        {chaves::imprimeViaEntregadorAut, textoSimNao(c.imprimeViaEntregadorAut)},
                        {chaves::impressora, c.impressora}});
}

void gravarChaveConfiguracao(const QString& chave, const QString& valor, const QString& arquivo)
{
    // The whole file is rewritten, and the other keys are kept.
    ArquivoIni(arquivo).gravar(chaves::secao, chave, valor);
}

} // namespace talvoro
