/*
 * Runs a private Firebird server for the tests as a child process. doProcesso creates it once per
 * process. iniciar checks the temporary folder and the installed binaries, picks a port and
 * password, and builds a root: plugins linked, messages and character sets copied, and a
 * firebird.conf bound to loopback. It then creates the security database with isql-fb, launches
 * the server and polls until the port accepts or the child exits. criarBanco makes schema-filled
 * databases through that server as SYSDBA, and the destructor kills the child.
 */
#include "servidorfirebird.h"

#include "data/esquema.h"
#include "data/fb/firebird.h"
#include "support/processos.h"
#include "support/simulador.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <memory>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace talvoro::teste {

namespace {

bool aceitaConexao(int porta)
{
    // A plain TCP connect to the loopback port; success means something listens there, which
    // serves as the server's ready signal.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(porta));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

QString encontrarServidor()
{
    // Only these two fixed install paths are tried; the first executable one wins, and an empty
    // string means neither is.
    for (const char* c : {"/usr/sbin/firebird", "/opt/firebird/bin/firebird"}) {
        if (QFileInfo(QString::fromLatin1(c)).isExecutable())
            return QString::fromLatin1(c);
    }
    return {};
}

// A Firebird program run with FIREBIRD and FIREBIRD_LOCK pointing at the server's root.
pid_t lancar(const QStringList& comando, const QString& raiz, const QString& saida)
{
    // Both variables replace any inherited values, so the child reads the root's firebird.conf and
    // keeps its lock files inside the temporary folder instead of the machine's own.
    return iniciarProcesso(
        comando,
        {{"FIREBIRD", QFile::encodeName(raiz).toStdString()},
         {"FIREBIRD_LOCK", QFile::encodeName(raiz + QStringLiteral("/lock")).toStdString()}},
        saida);
}

QString lerArquivo(const QString& caminho)
{
    QFile f(caminho);
    // A missing or unreadable file gives an empty string, so error messages then just end without
    // the log text.
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).trimmed() : QString();
}

} // namespace

ServidorFirebird* ServidorFirebird::doProcesso(QString& motivo)
{
    // Function-local statics: the first call tries once, and every later call returns the same
    // result, also after a failure, so a server that cannot start is not retried for each test.
    static std::unique_ptr<ServidorFirebird> servidor;
    static QString falha;
    static bool tentado = false;
    if (!tentado) {
        tentado = true;
        std::unique_ptr<ServidorFirebird> novo(new ServidorFirebird);
        falha = novo->iniciar();
        // Only a server that started is kept; a failed one is destroyed here, and its destructor
        // kills any child it had spawned.
        if (falha.isEmpty())
            servidor = std::move(novo);
    }
    motivo = falha;
    return servidor.get();
}

ServidorFirebird::~ServidorFirebird()
{
    parar();
}

void ServidorFirebird::parar()
{
    // m_pid is -1 both before launch and once the child has been reaped, so a second call does
    // nothing.
    if (m_pid <= 0)
        return;
    // Its data are thrown away with it; asked to stop politely it may wait for attachments
    // this process has not closed yet.
    matarProcesso(m_pid);
    m_pid = -1;
}

QString ServidorFirebird::prepararRaiz()
{
    // Plugins, messages and character sets as the program's own root has them.
    const QDir origem(fb::raizFirebird());
    m_raiz = m_dir.filePath(QStringLiteral("raiz"));
    m_dados = m_dir.filePath(QStringLiteral("dados"));
    QDir().mkpath(m_raiz + QStringLiteral("/intl"));
    QDir().mkpath(m_raiz + QStringLiteral("/lock"));
    QDir().mkpath(m_dados);
    const QString plugins =
        QFileInfo(origem.filePath(QStringLiteral("plugins"))).canonicalFilePath();
    // canonicalFilePath is empty when the folder does not exist. The plugins folder is linked
    // rather than copied.
    if (plugins.isEmpty() || !QFile::link(plugins, m_raiz + QStringLiteral("/plugins")))
        return QStringLiteral("plugins do Firebird não encontrados em ") + origem.path();
    for (const char* arquivo :
         {"firebird.msg", "plugins.conf", "intl/libfbintl.so", "intl/fbintl.conf"}) {
        const QString nome = QString::fromLatin1(arquivo);
        // QFile::copy fails when the target already exists as well as when the source is missing.
        if (!QFile::copy(origem.filePath(nome), m_raiz + u'/' + nome))
            return QStringLiteral("não foi possível copiar ") + origem.filePath(nome);
    }
    QFile conf(m_raiz + QStringLiteral("/firebird.conf"));
    if (!conf.open(QIODevice::WriteOnly))
        return QStringLiteral("não foi possível gravar ") + conf.fileName();
    // The two paths go in through one arg call, so a '%' inside m_raiz is not taken for a
    // placeholder of m_dados. DatabaseAccess Restrict confines databases to the data folder, which
    // is why endereco builds every path under m_dados.
    conf.write(QStringLiteral("RemoteServicePort = %1\n"
                              "RemoteBindAddress = 127.0.0.1\n"
                              "SecurityDatabase = %2/security3.fdb\n"
                              "ServerMode = Super\n"
                              "AuthServer = Srp\n"
                              "UserManager = Srp\n"
                              "DatabaseAccess = Restrict %3\n")
                   .arg(m_porta)
                   .arg(m_raiz, m_dados)
                   .toLocal8Bit());
    return {};
}

QString ServidorFirebird::iniciar()
{
    if (!m_dir.isValid())
        return QStringLiteral("sem pasta temporária");
    const QString binario = encontrarServidor();
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (binario.isEmpty() || isql.isEmpty())
        return QStringLiteral("servidor Firebird 3 (firebird3.0-server) ou isql-fb não instalado");
    m_porta = portaFechada(); // free for the moment; the server takes it
    // A 64-bit random number written in base 36, so the password holds only digits and lower-case
    // letters and can sit inside quotes in the SQL script.
    m_senha = QString::number(QRandomGenerator::system()->generate64(), 36);
    if (const QString erro = prepararRaiz(); !erro.isEmpty())
        return erro;

    // The server's own login: SYSDBA with our password, in a security database of its own.
    const QString script = m_dir.filePath(QStringLiteral("seguranca.sql"));
    QFile s(script);
    if (!s.open(QIODevice::WriteOnly))
        return QStringLiteral("não foi possível gravar ") + script;
    s.write(QStringLiteral("create database '%1/security3.fdb' user SYSDBA;\n"
                           "create user SYSDBA password '%2' using plugin Srp;\ncommit;\n")
                .arg(m_raiz, m_senha)
                .toLocal8Bit());
    s.close();
    const QString log = m_dir.filePath(QStringLiteral("servidor.log"));
    // isql-fb runs under the same root, so the security database it creates is the one
    // firebird.conf names; its output goes to the same log as the server's, which the error
    // messages quote.
    const pid_t preparo =
        lancar({isql, QStringLiteral("-q"), QStringLiteral("-i"), script}, m_raiz, log);
    // A failed spawn gives -1, which is not a normal exit and so fails the check below.
    const int status = preparo > 0 ? esperarFim(preparo) : -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("isql-fb não preparou o banco de segurança: ") + lerArquivo(log);

    m_pid = lancar({binario}, m_raiz, log);
    if (m_pid <= 0)
        return QStringLiteral("não foi possível iniciar ") + binario;
    const bool pronto = esperarAte(
        [&] {
            int st = 0;
            // A child that exits before opening the port is reaped here and ends the wait with
            // m_pid -1, so the check below fails at once instead of waiting out the 15 seconds.
            if (waitpid(m_pid, &st, WNOHANG) == m_pid) {
                m_pid = -1;
                return true;
            }
            return aceitaConexao(m_porta);
        },
        std::chrono::seconds(15));
    // Both a timeout and an early exit land here; parar only has a child to kill in the first
    // case, since m_pid is already -1 in the second.
    if (!pronto || m_pid <= 0) {
        parar();
        return QStringLiteral("o servidor Firebird não respondeu na porta %1: %2")
            .arg(m_porta)
            .arg(lerArquivo(log));
    }
    return {};
}

QString ServidorFirebird::endereco(const QString& nome) const
{
    return QStringLiteral("127.0.0.1/%1:%2/%3").arg(m_porta).arg(m_dados, nome);
}

QString ServidorFirebird::criarBanco(const QString& nome) const
{
    const QString banco = endereco(nome);
    // Sets the login the fb layer uses for server connections first, so both the creation and the
    // schema connection authenticate as SYSDBA with the password made up in iniciar.
    fb::definirLoginServidor(QStringLiteral("SYSDBA"), m_senha);
    fb::criarBanco(banco, false);
    fb::Conexao conexao(banco);
    // Each schema statement runs directly on the new database, in the order ddlEsquema returns
    // them.
    for (const std::string& ddl : data::ddlEsquema())
        conexao.executarDireto(ddl);
    return banco;
}

} // namespace talvoro::teste
