#pragma once

#include "valor.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvoro::fb {

// Process-wide set-up of the embedded engine; runs once, before the first engine call.
// FIREBIRD points the client at our private root (embedded engine only, Classic mode so other
// processes may open the same file); FIREBIRD_LOCK at a lock folder of our own, so another
// user of the machine is not locked out of a /tmp/firebird created by someone else.
// An already set FIREBIRD_LOCK is kept (processes sharing a database must share it).
void inicializarMotor(const QString& pastaLock);

// Creates the lock folder, if missing, so that every user who may use the folder around it
// may use it too (its group, handed down to the engine's lock files; open to all).
void prepararPastaLock(const QString& pasta);

// The private root in use (the folder with firebird.conf).
QString raizFirebird();

// A database on a Firebird server, written as Firebird writes it: "host:path" or
// "host/port:path". A one-letter host is a Windows drive letter, not a server.
struct EnderecoServidor
{
    QString host;
    QString porta; // empty: the server's default port
    QString caminho;
};
std::optional<EnderecoServidor> lerEnderecoServidor(const QString& banco);
inline bool bancoNoServidor(const QString& banco)
{
    return lerEnderecoServidor(banco).has_value();
}

// The login for databases on a server (an embedded attachment checks none): the user
// (SYSDBA when empty) and its password. Never logged or shown. Set before the first attachment
// to a server.
void definirLoginServidor(const QString& usuario, const QString& senha);

// Creates a new, empty database file with our page size and character set; fails when the
// file exists. Forced writes stay on in the product; tests may turn them off.
void criarBanco(const QString& arquivo, bool forcedWrites = true);

// Turns forced (synchronous) writes of an existing, unused database file on or off.
void definirForcedWrites(const QString& arquivo, bool ligado);

// The error says the database itself cannot be used (the file missing, unreadable, damaged or
// read-only, the disk failing, the attachment lost), as opposed to one about a statement, its
// data, a lock conflict or a procedure's own exception.
bool bancoIndisponivel(const Erro& erro);

class Instrucao;
class Transacao;

// One attachment to a database file through the embedded engine, or to a database on a server
// (an address lerEnderecoServidor accepts) through the remote provider. Opened on demand, used from
// one thread. Outside a Transacao every execution runs in its own read-committed transaction
// that is committed at once, so each write is durable before the next one and reads see every
// commit of other attachments.
class Conexao
{
public:
    explicit Conexao(QString arquivo, int lockTimeoutSegundos = 10);
    ~Conexao();
    Conexao(const Conexao&) = delete;
    Conexao& operator=(const Conexao&) = delete;

    const QString& arquivo() const { return m_arquivo; }
    void abrir(); // no effect when open
    // Rolls back a Transacao still in progress, which then ends with nothing written.
    void fechar();
    bool aberta() const;
    // True while a Transacao is in progress on this connection.
    bool emTransacao() const;

    // A statement without parameters run as it is (DDL, PSQL bodies, the upgrade script).
    void executarDireto(const std::string& sql);

private:
    friend class Instrucao;
    friend class Transacao;
    struct Impl;
    QString m_arquivo;
    int m_lockTimeout;
    std::unique_ptr<Impl> d;
};

// One unit of work as one transaction (read-committed, record versions, waiting up to the
// connection's lock time-out). While it is alive, every statement executed on its connection
// (Instrucao::executar, Conexao::executarDireto) runs inside it; confirmar() commits once, and
// an object destroyed without a commit rolls back, also when an exception leaves its scope.
// Whoever holds the connection uses it, on the connection's own thread, as a local object:
//     fb::Transacao t(conexao);
//     ... statements on conexao ...
//     t.confirmar();
// A connection runs one at a time: a second one raises Erro while the first is in progress.
class Transacao
{
public:
    explicit Transacao(Conexao& conexao);
    ~Transacao(); // rolls back when not confirmed; never raises
    Transacao(const Transacao&) = delete;
    Transacao& operator=(const Transacao&) = delete;

    // Commits; raises Erro when the commit fails (the destructor then rolls back) or when the
    // transaction has already ended. Statements run after it commit on their own again.
    void confirmar();

private:
    friend class Conexao;
    Conexao* m_conexao;
};

// A parameterised statement bound to one connection, prepared once on first use and reused
// until the connection closes. Parameters are written ":name" (a name may repeat); values
// set with param() stay until changed, like the fields of a data-aware query.
class Instrucao
{
public:
    Instrucao(Conexao& conexao, std::string sql);
    ~Instrucao();
    Instrucao(const Instrucao&) = delete;
    Instrucao& operator=(const Instrucao&) = delete;

    const std::string& sql() const { return m_sql; }
    const std::vector<std::string>& nomesParametros() const { return m_nomes; }

    // Raises Erro when the statement has no parameter of that name (letter case ignored).
    Instrucao& param(std::string_view nome, Valor valor);
    void limparParametros();

    // Runs the statement and, outside a Transacao, commits. A select returns all its rows;
    // EXECUTE PROCEDURE and INSERT ... RETURNING return their single output row; other
    // statements return none.
    Resultado executar();
    Resultado abrir() { return executar(); }
    // Rows changed by the last execution.
    uint64_t linhasAfetadas() const { return m_afetadas; }

    // Makes sure the text compiles against the schema (prepares it now).
    void preparar();

private:
    friend class Conexao;
    struct Preparada;
    void descartar();

    Conexao* m_conexao;
    std::string m_sql;
    std::string m_sqlMotor; // with "?" in place of the names
    std::vector<std::string> m_nomes;
    std::map<std::string, Valor> m_valores; // keyed by upper-case name
    std::unique_ptr<Preparada> m_preparada;
    uint64_t m_afetadas = 0;
};

// Test hook: called on the executing thread right after each Instrucao::executar on any
// connection (inside a Transacao the statement has run; outside one it has been committed),
// so a test can stop the process between two statements. Set it before statements run; an
// empty function removes it. The program never sets it.
using ObservadorExecucao = std::function<void(const Conexao& conexao, const std::string& sql)>;
void observarExecucoes(ObservadorExecucao observador);

// ":name" placeholders to "?", skipping quoted text and comments. Statements that carry PSQL
// (EXECUTE BLOCK, CREATE/ALTER PROCEDURE or TRIGGER ...) are left alone and take no
// parameters. Exposed for tests.
std::pair<std::string, std::vector<std::string>> reescreverParametros(const std::string& sql);

} // namespace talvoro::fb
