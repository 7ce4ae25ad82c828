/*
 * Decides which folder the program keeps its data in, always with a trailing slash. TALVORO_HOME
 * wins if it is set. Next comes the executable's folder, if it is a writable directory and not an
 * installed copy. Otherwise the user's data folder is used, created if needed. The iFood host and
 * the print folder come from environment variables, with defaults.
 */
#include "pastas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace talvoro {

namespace {

QString comBarraFinal(const QString& pasta)
{
    // Resolves a relative path against the current directory and cleans it: "/opt/a/../b" becomes
    // "/opt/b/".
    QString limpa = QDir::cleanPath(QDir(pasta).absolutePath());
    if (!limpa.endsWith(u'/'))
        limpa += u'/';
    return limpa;
}

bool copiaInstalada(const QString& pastaExecutavel)
{
    // An installed copy is recognised by firebird.conf under its Firebird root.
    return QFileInfo::exists(raizFirebirdInstalada(pastaExecutavel) +
                             QStringLiteral("/firebird.conf"));
}

// ~/.local/share/Talvoro: the application's name is set as the program starts.
QString pastaDadosUsuario()
{
    // Before the application name is set, AppDataLocation would not include it, so "/Talvoro" is
    // added by hand instead.
    if (QCoreApplication::instance() && !QCoreApplication::applicationName().isEmpty())
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Talvoro");
}

} // namespace

QString escolhePastaDados(const QString& home, const QString& pastaExecutavel,
                          const QString& pastaUsuario)
{
    if (!home.isEmpty())
        return comBarraFinal(home);
    const QFileInfo executavel(pastaExecutavel);
    if (executavel.isDir() && executavel.isWritable() && !copiaInstalada(pastaExecutavel))
        return comBarraFinal(pastaExecutavel);
    QDir().mkpath(pastaUsuario);
    return comBarraFinal(pastaUsuario);
}

QString pastaExecutavel()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object, the path comes from resolving /proc/self/exe.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath())
        .absolutePath();
}

QString raizFirebirdInstalada(const QString& pastaExecutavel)
{
    return QDir::cleanPath(pastaExecutavel + QStringLiteral("/" TALVORO_RAIZ_INSTALADA));
}

QString pastaPrograma()
{
    return escolhePastaDados(qEnvironmentVariable("TALVORO_HOME"), pastaExecutavel(),
                             pastaDadosUsuario());
}

QString hostIFood()
{
    QString host = qEnvironmentVariable("TALVORO_IFOOD_API");
    if (host.isEmpty())
        host = QStringLiteral("https://merchant-api.ifood.com.br");
    // Trailing slashes are removed so that API paths can be appended straight after the host.
    while (host.endsWith(u'/'))
        host.chop(1);
    return host;
}

QString pastaImpressao()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:/temp/");
#else
    QString pasta = qEnvironmentVariable("TALVORO_IMPRESSAO");
    if (pasta.isEmpty())
        pasta = pastaPrograma() + QStringLiteral("impressao");
    // The folder is made absolute and created. The returned path ends in a slash.
    pasta = QDir::cleanPath(QDir(pasta).absolutePath());
    QDir().mkpath(pasta);
    return pasta + u'/';
#endif
}

} // namespace talvoro
