/*
 * Wraps the Firebird engine's object interface so that the rest of the program works with
 * connections, named-parameter statements, transactions and typed values. The engine starts once
 * per process through master(), which sets its root and lock folder before the master interface is
 * obtained. A Conexao attaches lazily and tracks every Instrucao made on it, so closing or
 * destroying it discards their prepared handles. Each execution runs in the connection's open
 * Transacao when there is one, else in a transaction of its own that commits at the end. A
 * statement's text has its :names rewritten to "?", and the values are laid into an input message
 * typed after the values, so the engine converts them; output rows are decoded column by column
 * into Valor.
 */
#include "firebird.h"

#include "base/datahora.h"
#include "base/pastas.h"
#include "base/win1252.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace Firebird;

namespace talvoro::fb {

namespace {

// All statements are prepared and executed in dialect 3, matching the dialect written into a
// database made by criarBanco.
constexpr unsigned kDialeto = SQL_DIALECT_V6;
// Character-set ids as reported by column metadata: decodificarTexto picks UTF-8 or Latin-1 for
// the last two and treats every other id as Windows-1252.
constexpr short kCharsetWin1252 = 53;
constexpr short kCharsetUtf8 = 4;
constexpr short kCharsetOctets = 1;
// Blobs are written and read in pieces of at most this many bytes.
constexpr unsigned kSegmentoBlob = 32768;

// g_inicio makes the start-up run once; g_master and g_raiz are set inside it and read afterwards.
std::once_flag g_inicio;
IMaster* g_master = nullptr;
QString g_raiz;

// The login for server databases, set by the program before the first attachment.
struct LoginServidor
{
    // Guards usuario and senha, which definirLoginServidor writes and colocarAcesso reads.
    std::mutex m;
    QString usuario;
    QString senha;
};
LoginServidor& loginServidor()
{
    // A function-local static, so the login exists before any global that might use it.
    static LoginServidor login;
    return login;
}
// A server that does not answer is given up after this long.
constexpr int kEsperaServidorSegundos = 10;

// Owners of the engine's interfaces. The reference-counted ones are released; the builders
// are disposed of.
template <class I>
struct Liberar
{
    // The engine's reference-counted interfaces are given back with release(), never deleted.
    void operator()(I* i) const noexcept { i->release(); }
};
template <class I>
using Dono = std::unique_ptr<I, Liberar<I>>;

struct Descartar
{
    // XPB builders are not reference counted and end with dispose().
    void operator()(IDisposable* i) const noexcept { i->dispose(); }
};
using XpbDono = std::unique_ptr<IXpbBuilder, Descartar>;

// The engine's commit, rollback, close, cancel, free and detach release the interface when they
// succeed. An owner ends its interface that way; release() drops it when the ending fails.
// Never raises: these run in destructors and while an exception unwinds.
template <class I, void (*encerrar)(I*, CheckStatusWrapper*)>
struct Encerrar
{
    // The status comes from g_master directly: by the time an owner of an engine interface exists,
    // the engine has been started.
    void operator()(I* i) const noexcept
    {
        CheckStatusWrapper st(g_master->getStatus());
        encerrar(i, &st);
        // A failed ending leaves the interface alive, so the reference is dropped by hand; errors
        // are swallowed because this runs in destructors.
        if (st.getState() & IStatus::STATE_ERRORS)
            i->release();
        st.dispose();
    }
};

// Plain functions so their addresses can be template arguments of Encerrar; the owner's ending for
// each interface kind, with a transaction ending by rollback.
void desanexar(IAttachment* att, CheckStatusWrapper* st)
{
    att->detach(st);
}
void desfazer(ITransaction* tra, CheckStatusWrapper* st)
{
    tra->rollback(st);
}
void liberarInstrucao(IStatement* stmt, CheckStatusWrapper* st)
{
    stmt->free(st);
}
void fecharCursor(IResultSet* cursor, CheckStatusWrapper* st)
{
    cursor->close(st);
}
void cancelarBlob(IBlob* blob, CheckStatusWrapper* st)
{
    blob->cancel(st);
}

using AnexoDono = std::unique_ptr<IAttachment, Encerrar<IAttachment, desanexar>>;
using TransacaoDona = std::unique_ptr<ITransaction, Encerrar<ITransaction, desfazer>>;
using InstrucaoDona = std::unique_ptr<IStatement, Encerrar<IStatement, liberarInstrucao>>;
using CursorDono = std::unique_ptr<IResultSet, Encerrar<IResultSet, fecharCursor>>;
using BlobDono = std::unique_ptr<IBlob, Encerrar<IBlob, cancelarBlob>>;

// After an ending called on the success path (whose errors propagate): the engine has
// released the interface, so the owner lets go of it.
template <class D>
void encerrado(D& dono)
{
    // The pointer is dropped without calling the deleter, which would try to end the interface a
    // second time.
    static_cast<void>(dono.release());
}

// Next to the executable (a build folder), else an installed copy's, else the build's.
QString localizarRaiz()
{
    // The first candidate holding firebird.conf wins; the build-time folder is the fallback even
    // when it holds none.
    const QString executavel = pastaExecutavel();
    for (const QString& raiz :
         {executavel + QStringLiteral("/firebird"), raizFirebirdInstalada(executavel)}) {
        if (QFileInfo::exists(raiz + QStringLiteral("/firebird.conf")))
            return raiz;
    }
    return QStringLiteral(TALVORO_FIREBIRD_DIR);
}

void encerrarMotor()
{
    if (!g_master)
        return;
    // Stops the engine's threads before static destruction begins.
    CheckStatusWrapper st(g_master->getStatus());
    // Shutdown is requested from the dispatcher, which covers every provider and attachment of the
    // process.
    Dono<IProvider> despachante(g_master->getDispatcher());
    despachante->shutdown(&st, 0, fb_shutrsn_app_stopped);
    st.dispose();
}
} // namespace

// Does nothing to a folder owned by another user; creates it when missing and, for our own folder,
// fixes its group and mode.
void prepararPastaLock(const QString& pasta)
{
    const QByteArray caminho = QFile::encodeName(QDir(pasta).absolutePath());
    // criada is true only when the folder was missing and mkpath succeeded; an existing folder
    // skips the mkpath call.
    const bool criada = !QFileInfo::exists(pasta) && QDir().mkpath(pasta);
    struct stat info
    {};
    // caminho is absolute, so stat checks the same folder that was just created, whatever the
    // working folder.
    if (::stat(caminho.constData(), &info) != 0 || info.st_uid != ::geteuid())
        return; // someone else's folder: theirs to set up
    // The engine creates its lock files 0660 with the folder's group. Taking the group of
    // the folder it lives in and handing it down (setgid) lets every user who may use that
    // folder use the lock files too, instead of the first user's private group locking the
    // others out.
    if (criada) {
        // Only a folder made just now takes the parent's group; an existing folder keeps whatever
        // group it has.
        struct stat pai
        {};
        const QByteArray acima = QFile::encodeName(QFileInfo(QDir(pasta).absolutePath()).path());
        // A group we are not in cannot be taken; the folder then works for its owner's group.
        if (::stat(acima.constData(), &pai) == 0 && pai.st_gid != info.st_gid &&
            ::chown(caminho.constData(), uid_t(-1), pai.st_gid) != 0)
            qInfo("lock folder keeps its owner's group");
    }
    // Nobody outside the group may delete or replace the lock files the engine relies on.
    ::chmod(caminho.constData(), S_ISGID | S_IRWXU | S_IRWXG);
}

namespace {

// The whole start-up runs once per process: later calls, even with another pastaLock, change
// nothing.
void iniciar(const QString& pastaLock)
{
    std::call_once(g_inicio, [&] {
        g_raiz = localizarRaiz();
        // Both variables are set before fb_get_master_interface, so the engine sees the root and
        // lock folder from its first call.
        qputenv("FIREBIRD", QFile::encodeName(g_raiz));
        // A FIREBIRD_LOCK already in the environment is honoured as given: it is only created,
        // never re-grouped or re-moded.
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
            prepararPastaLock(pastaLock);
            qputenv("FIREBIRD_LOCK", QFile::encodeName(pastaLock));
        } else {
            QDir().mkpath(qEnvironmentVariable("FIREBIRD_LOCK"));
        }
        g_master = fb_get_master_interface();
        // Registered after the engine starts, so encerrarMotor runs at exit while the engine is
        // still there.
        std::atexit(encerrarMotor);
    });
}

IMaster* master()
{
    // When inicializarMotor was never called, the lock folder is firebird-lock under TALVORO_HOME
    // or, without it, under the temporary folder.
    if (!g_master) {
        const QString home = qEnvironmentVariable("TALVORO_HOME");
        const QString base = home.isEmpty() ? QDir::tempPath() : home;
        iniciar(QDir(base).absoluteFilePath(QStringLiteral("firebird-lock")));
    }
    return g_master;
}

// Status wrapper that is disposed with its scope.
struct Status
{
    // Wraps a fresh status so that every engine call made through &st raises FbException on error.
    Status()
        : w(master()->getStatus())
    {}
    ~Status() { w.dispose(); }
    // Taking the address yields the wrapper the engine calls expect, so calls read as
    // stmt->execute(&st, ...).
    ThrowStatusWrapper* operator&() { return &w; }
    ThrowStatusWrapper w;
};

std::string textoDoStatus(IStatus* status)
{
    // Messages longer than the buffer are cut by formatStatus.
    char buf[2048];
    master()->getUtilInterface()->formatStatus(buf, sizeof buf, status);
    // The engine writes one fact per line ("-Table unknown"); keep them on one line.
    std::string out;
    std::string linha;
    // Strips the leading dashes and blanks of one line and appends the rest, blank-separated;
    // empty lines add nothing.
    auto fechar = [&] {
        size_t i = 0;
        while (i < linha.size() && (linha[i] == '-' || linha[i] == ' '))
            ++i;
        if (i < linha.size()) {
            if (!out.empty())
                out += ' ';
            out += linha.substr(i);
        }
        linha.clear();
    };
    for (const char* p = buf; *p; ++p) {
        // Example: "Dynamic SQL Error\n-Table unknown\n-T" becomes "Dynamic SQL Error Table
        // unknown T".
        if (*p == '\n' || *p == '\r')
            fechar();
        else
            linha += *p;
    }
    fechar();
    // The engine's text arrives in Windows-1252, the connection's character set, and is turned
    // into UTF-8 for Erro.
    return deWin1252(QByteArrayView(out.data(), qsizetype(out.size()))).toStdString();
}

// Turns the engine's exception into the program's Erro with the message, the engine error code and
// the five-character SQLSTATE.
[[noreturn]] void lancar(const FbException& e)
{
    IStatus* status = e.getStatus();
    long codigo = 0;
    const intptr_t* erros = status->getErrors();
    // In a status vector the first code follows an isc_arg_gds tag; a vector starting with
    // anything else leaves codigo at 0.
    if (erros && erros[0] == isc_arg_gds)
        codigo = long(erros[1]);
    // Six bytes: five for the SQLSTATE and its terminating zero, which stays empty when there are
    // no errors.
    char sqlState[6] = {};
    if (erros)
        fb_sqlstate(sqlState, erros);
    throw Erro(textoDoStatus(status), codigo, sqlState);
}

// Runs f and converts any engine exception it throws into Erro; the return type is f's, void
// included.
template <class F>
auto chamar(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const FbException& e) {
        lancar(e);
    }
}

enum class Anexo
{
    Abrir,
    Criar,
};

// The attachment's own provider list: a local file only ever through the embedded engine (a
// file that cannot be opened never sends us over TCP), a server address only through the
// remote provider, with the server's login.
void colocarAcesso(IXpbBuilder* dpb, ThrowStatusWrapper* st, bool servidor)
{
    // A local file attaches as SYSDBA with no password, through the embedded provider only.
    if (!servidor) {
        dpb->insertString(st, isc_dpb_user_name, "SYSDBA");
        dpb->insertString(st, isc_dpb_config, "Providers=Engine12");
        return;
    }
    LoginServidor& login = loginServidor();
    const std::lock_guard trava(login.m);
    // With no login set, the server is asked for SYSDBA; a password is sent only when one was
    // given.
    const QByteArray usuario =
        login.usuario.isEmpty() ? QByteArray("SYSDBA") : login.usuario.toUtf8();
    dpb->insertString(st, isc_dpb_user_name, usuario.constData());
    if (!login.senha.isEmpty())
        dpb->insertString(st, isc_dpb_password, login.senha.toUtf8().constData());
    dpb->insertString(st, isc_dpb_config, "Providers=Remote");
    dpb->insertInt(st, isc_dpb_connect_timeout, kEsperaServidorSegundos);
}

// forcedWrites, when given, is written into the database's header by this attachment.
std::vector<unsigned char> montarDpb(Anexo anexo, bool servidor,
                                     std::optional<bool> forcedWrites = {})
{
    // The DPB is copied out of the builder, which is disposed when this function returns.
    Status st;
    const XpbDono dpb(
        master()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0));
    colocarAcesso(dpb.get(), &st, servidor);
    // Every attachment talks Windows-1252, so texts are converted with paraWin1252 and deWin1252
    // on our side.
    dpb->insertString(&st, isc_dpb_lc_ctype, "WIN1252");
    // Page size, default character set and dialect are only given when a database is created.
    if (anexo == Anexo::Criar) {
        dpb->insertInt(&st, isc_dpb_page_size, 8192);
        dpb->insertString(&st, isc_dpb_set_db_charset, "WIN1252");
        dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    }
    // Without a value the attachment leaves the database's forced-writes setting as it is.
    if (forcedWrites)
        dpb->insertInt(&st, isc_dpb_force_write, *forcedWrites ? 1 : 0);
    const unsigned char* buf = dpb->getBuffer(&st);
    std::vector<unsigned char> out(buf, buf + dpb->getBufferLength(&st));
    return out;
}

std::vector<unsigned char> montarTpb(int lockTimeout)
{
    Status st;
    const XpbDono tpb(
        master()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0));
    // Read-write, read committed with record versions: a reader sees the last committed version
    // instead of waiting for writers.
    tpb->insertTag(&st, isc_tpb_write);
    tpb->insertTag(&st, isc_tpb_read_committed);
    tpb->insertTag(&st, isc_tpb_rec_version);
    // A conflicting lock is waited for up to lockTimeout seconds before the statement fails.
    tpb->insertTag(&st, isc_tpb_wait);
    tpb->insertInt(&st, isc_tpb_lock_timeout, lockTimeout);
    const unsigned char* buf = tpb->getBuffer(&st);
    std::vector<unsigned char> out(buf, buf + tpb->getBufferLength(&st));
    return out;
}

QByteArray caminhoNativo(const QString& arquivo)
{
    // A server path goes untouched apart from trimming; only a local one is made absolute with
    // native separators.
    if (bancoNoServidor(arquivo))
        return QFile::encodeName(arquivo.trimmed()); // the server reads the path as it is
    return QFile::encodeName(QDir::toNativeSeparators(QFileInfo(arquivo).absoluteFilePath()));
}

// The returned owner rolls the transaction back unless confirmarTransacao commits it first.
TransacaoDona iniciarTransacao(IAttachment* att, const std::vector<unsigned char>& tpb)
{
    Status st;
    return TransacaoDona(
        chamar([&] { return att->startTransaction(&st, unsigned(tpb.size()), tpb.data()); }));
}

// Raises what the commit raised; the owner then rolls back what the failed commit left.
void confirmarTransacao(TransacaoDona& tra)
{
    // On failure the exception leaves tra still owning the transaction, so its destructor rolls
    // back.
    Status st;
    chamar([&] { tra->commit(&st); });
    encerrado(tra);
}

// The transaction one execution runs in: the caller's Transacao when one is in progress on the
// connection, else one of its own that concluir() commits (rolled back if it never gets there).
class TransacaoDaExecucao
{
public:
    // m_propria is declared before m_tra, so it is built first and m_tra may point into it;
    // swapping the two members would leave m_tra null.
    TransacaoDaExecucao(IAttachment* att, const std::vector<unsigned char>& tpb,
                        ITransaction* emCurso)
        : m_propria(emCurso ? TransacaoDona() : iniciarTransacao(att, tpb))
        , m_tra(emCurso ? emCurso : m_propria.get())
    {}
    ITransaction* get() const { return m_tra; }
    // Commits only a transaction of its own; a caller's Transacao is left for the caller to
    // confirm or roll back.
    void concluir()
    {
        // When concluir is never reached because an exception left early, m_propria's destructor
        // rolls the work back.
        if (m_propria)
            confirmarTransacao(m_propria);
    }

private:
    TransacaoDona m_propria;
    ITransaction* m_tra;
};

} // namespace

void inicializarMotor(const QString& pastaLock)
{
    // Call before the first connection to choose the lock folder; after the engine has started it
    // has no effect.
    iniciar(pastaLock);
}

QString raizFirebird()
{
    // Forces the start-up so that g_raiz has been filled.
    master();
    return g_raiz;
}

namespace {

// Attaches (or creates) and detaches at once: the DPB does the work.
void anexarEDesanexar(const QString& arquivo, Anexo anexo, const std::vector<unsigned char>& dpb)
{
    // The provider owner is released on every path, the attachment detached inside chamar so
    // failures become Erro.
    const QByteArray caminho = caminhoNativo(arquivo);
    const Dono<IProvider> prov(master()->getDispatcher());
    Status st;
    chamar([&] {
        AnexoDono att(
            anexo == Anexo::Criar
                ? prov->createDatabase(&st, caminho.constData(), unsigned(dpb.size()), dpb.data())
                : prov->attachDatabase(&st, caminho.constData(), unsigned(dpb.size()), dpb.data()));
        // Detached explicitly so that a detach error reaches the caller; the owner only ends it
        // when something earlier failed.
        att->detach(&st);
        encerrado(att);
    });
}

} // namespace

void criarBanco(const QString& arquivo, bool forcedWrites)
{
    // The new database gets page size 8192, the WIN1252 default character set, dialect 3 and the
    // forced-writes setting given.
    anexarEDesanexar(arquivo, Anexo::Criar,
                     montarDpb(Anexo::Criar, bancoNoServidor(arquivo), forcedWrites));
}

void definirForcedWrites(const QString& arquivo, bool ligado)
{
    // Attaching with the flag in the DPB writes it into the database header; nothing else is done.
    anexarEDesanexar(arquivo, Anexo::Abrir,
                     montarDpb(Anexo::Abrir, bancoNoServidor(arquivo), ligado));
}

std::optional<EnderecoServidor> lerEnderecoServidor(const QString& banco)
{
    // host (two characters or more, or [IPv6]), an optional /port or /service, ":", the path
    static const QRegularExpression forma(
        QStringLiteral(R"(^([A-Za-z0-9._-]{2,}|\[[0-9A-Fa-f:.]+\])(?:/([A-Za-z0-9_-]+))?:(.+)$)"));
    const QRegularExpressionMatch m = forma.match(banco.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return EnderecoServidor{m.captured(1), m.captured(2), m.captured(3)};
}

// Applies to attachments made afterwards; an open connection keeps the login it was made with.
void definirLoginServidor(const QString& usuario, const QString& senha)
{
    LoginServidor& login = loginServidor();
    const std::lock_guard trava(login.m);
    login.usuario = usuario;
    login.senha = senha;
}

struct Conexao::Impl
{
    // Members are destroyed in reverse order, so any transaction ends before the attachment and
    // the attachment before the provider.
    Dono<IProvider> provider;
    AnexoDono att;
    std::vector<unsigned char> tpb;
    // The statements made on this connection, registered by their constructors and removed by
    // their destructors.
    std::vector<Instrucao*> instrucoes;
    // The caller's transaction in progress, and the object that stands for it.
    TransacaoDona emCurso;
    // Non-null exactly while a Transacao object is open on this connection; emCurso then holds its
    // engine transaction.
    Transacao* escopo = nullptr;

    void encerrarEscopo()
    {
        // Rolls back the engine transaction if it is still held, then unlinks the Transacao object
        // so that its later destructor or confirmar does nothing.
        emCurso.reset();
        if (escopo)
            escopo->m_conexao = nullptr;
        escopo = nullptr;
    }
};

// Nothing is attached yet: the first execution or abrir attaches.
Conexao::Conexao(QString arquivo, int lockTimeoutSegundos)
    : m_arquivo(std::move(arquivo))
    , m_lockTimeout(lockTimeoutSegundos)
    , d(std::make_unique<Impl>())
{}

Conexao::~Conexao()
{
    // Statements that outlive the connection are detached from it, so their destructors skip the
    // list and a later preparar raises.
    for (Instrucao* i : d->instrucoes) {
        i->descartar();
        i->m_conexao = nullptr;
    }
    fechar();
}

bool Conexao::aberta() const
{
    // True from a successful abrir until fechar.
    return d->att != nullptr;
}

void Conexao::abrir()
{
    // Attaching twice is a no-op, so every execution can call abrir freely.
    if (d->att)
        return;
    const auto dpb = montarDpb(Anexo::Abrir, bancoNoServidor(m_arquivo));
    const QByteArray caminho = caminhoNativo(m_arquivo);
    if (!d->provider)
        d->provider.reset(master()->getDispatcher());
    Status st;
    d->att.reset(chamar([&] {
        return d->provider->attachDatabase(&st, caminho.constData(), unsigned(dpb.size()),
                                           dpb.data());
    }));
    // The TPB is built once per attachment with the lock timeout given to the constructor.
    d->tpb = montarTpb(m_lockTimeout);
}

void Conexao::fechar()
{
    // Prepared handles belong to the attachment, so they go first; the statement objects stay
    // registered and prepare again on their next use.
    for (Instrucao* i : d->instrucoes)
        i->descartar();
    d->encerrarEscopo();
    d->att.reset();
    d->provider.reset();
}

// The text goes to the engine as it is, without the :name rewriting, so it may hold PSQL but no
// parameters.
void Conexao::executarDireto(const std::string& sql)
{
    abrir();
    // Uses the connection's open Transacao when there is one; then the work stays uncommitted
    // until that transaction is confirmed.
    TransacaoDaExecucao tra(d->att.get(), d->tpb, d->emCurso.get());
    Status st;
    chamar([&] {
        d->att->execute(&st, tra.get(), unsigned(sql.size()), sql.c_str(), kDialeto, nullptr,
                        nullptr, nullptr, nullptr);
    });
    tra.concluir();
}

bool Conexao::emTransacao() const
{
    // Tells whether a Transacao object is open on this connection.
    return d->escopo != nullptr;
}

Transacao::Transacao(Conexao& conexao)
    : m_conexao(&conexao)
{
    auto& d = *conexao.d;
    // One Transacao per connection at a time; nested scopes are refused rather than shared.
    if (d.escopo)
        throw Erro("a transaction is already in progress on this connection");
    conexao.abrir();
    // Started after abrir, which also builds the TPB used here.
    d.emCurso = iniciarTransacao(d.att.get(), d.tpb);
    d.escopo = this;
}

Transacao::~Transacao()
{
    // A transaction that was never confirmed is rolled back when the object goes out of scope.
    if (m_conexao)
        m_conexao->d->encerrarEscopo();
}

void Transacao::confirmar()
{
    // Confirming twice, or after the connection was closed, raises.
    if (!m_conexao)
        throw Erro("the transaction has already ended");
    // When the commit raises, the scope stays linked and the destructor rolls back.
    confirmarTransacao(m_conexao->d->emCurso);
    m_conexao->d->encerrarEscopo();
}

// Returns the text for the engine and the uppercase parameter names in order of appearance; a name
// used twice appears twice.
std::pair<std::string, std::vector<std::string>> reescreverParametros(const std::string& sql)
{
    // PSQL bodies use ":variable" for their own variables.
    std::string inicio;
    // Collects the leading letters and blanks, upper-cased, stopping at the first other character
    // or after 65 of them, to recognise the statement's first words.
    for (char c : sql) {
        if (std::isalpha(static_cast<unsigned char>(c)) || c == ' ' || c == '\t' || c == '\r' ||
            c == '\n')
            inicio += char(std::toupper(static_cast<unsigned char>(c)));
        else
            break;
        if (inicio.size() > 64)
            break;
    }
    std::string palavras;
    // Runs of blanks collapse into one, so "create   or alter" compares as "CREATE OR ALTER".
    for (char c : inicio) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!palavras.empty() && palavras.back() != ' ')
                palavras += ' ';
        } else {
            palavras += c;
        }
    }
    while (!palavras.empty() && palavras.front() == ' ')
        palavras.erase(0, 1);
    // PSQL definitions and blocks are returned unchanged with no parameters, so their own
    // ":variable" references reach the engine intact.
    for (const char* psql :
         {"EXECUTE BLOCK", "CREATE ", "ALTER ", "RECREATE ", "CREATE OR ALTER"}) {
        if (palavras.rfind(psql, 0) == 0)
            return {sql, {}};
    }

    std::string out;
    std::vector<std::string> nomes;
    out.reserve(sql.size());
    for (size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        // Quoted strings, line comments and block comments are copied as they are, so a ":x"
        // inside them is not taken as a parameter; an unclosed one runs to the end of the text.
        if (c == '\'' || c == '"') {
            const size_t fim = sql.find(c, i + 1);
            const size_t ate = fim == std::string::npos ? sql.size() : fim + 1;
            out.append(sql, i, ate - i);
            i = ate;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const size_t fim = sql.find('\n', i);
            const size_t ate = fim == std::string::npos ? sql.size() : fim;
            out.append(sql, i, ate - i);
            i = ate;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const size_t fim = sql.find("*/", i + 2);
            const size_t ate = fim == std::string::npos ? sql.size() : fim + 2;
            out.append(sql, i, ate - i);
            i = ate;
        } else if (c == ':' && i + 1 < sql.size() &&
                   (std::isalpha(static_cast<unsigned char>(sql[i + 1])) || sql[i + 1] == '_')) {
            size_t j = i + 1;
            // A name may continue with letters, digits, "_" and "$"; the first character must be a
            // letter or "_".
            while (j < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[j])) ||
                                      sql[j] == '_' || sql[j] == '$'))
                ++j;
            std::string nome = sql.substr(i + 1, j - i - 1);
            std::transform(nome.begin(), nome.end(), nome.begin(),
                           [](unsigned char ch) { return char(std::toupper(ch)); });
            nomes.push_back(std::move(nome));
            out += '?';
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return {out, nomes};
}

struct Instrucao::Preparada
{
    InstrucaoDona stmt;
};

Instrucao::Instrucao(Conexao& conexao, std::string sql)
    : m_conexao(&conexao)
    , m_sql(std::move(sql))
{
    // Rewritten once here; the engine text is prepared lazily on the first execution.
    auto [motor, nomes] = reescreverParametros(m_sql);
    m_sqlMotor = std::move(motor);
    m_nomes = std::move(nomes);
    // Registration lets the connection discard this statement's handle when it closes.
    conexao.d->instrucoes.push_back(this);
}

Instrucao::~Instrucao()
{
    // m_conexao is null when the connection was destroyed first, and its list no longer exists.
    if (m_conexao) {
        auto& lista = m_conexao->d->instrucoes;
        lista.erase(std::remove(lista.begin(), lista.end(), this), lista.end());
    }
    descartar();
}

void Instrucao::descartar()
{
    m_preparada.reset();
}

// Names are matched case-insensitively against the statement's; an unknown name raises, and
// setting a name again replaces its value.
Instrucao& Instrucao::param(std::string_view nome, Valor valor)
{
    std::string chave(nome);
    std::transform(chave.begin(), chave.end(), chave.begin(),
                   [](unsigned char ch) { return char(std::toupper(ch)); });
    if (std::find(m_nomes.begin(), m_nomes.end(), chave) == m_nomes.end())
        throw Erro("Parameter '" + std::string(nome) + "' not found");
    m_valores[chave] = std::move(valor);
    return *this;
}

void Instrucao::limparParametros()
{
    // Values cleared here bind as null on the next execution.
    m_valores.clear();
}

namespace {

// VARCHAR layout: a 16-bit length followed by the bytes; tipar keeps texts within 32765 bytes so
// the length fits.
void escreverTexto(unsigned char* destino, const QByteArray& bytes)
{
    const auto tamanho = static_cast<uint16_t>(bytes.size());
    std::memcpy(destino, &tamanho, sizeof tamanho);
    std::memcpy(destino + sizeof tamanho, bytes.constData(), size_t(bytes.size()));
}

// The engine counts time of day in ten-thousandths of a second, hence milliseconds times ten.
ISC_TIMESTAMP codificarDataHora(const QDateTime& dt)
{
    IUtil* util = master()->getUtilInterface();
    const QDate d = dt.date();
    const QTime t = dt.time();
    ISC_TIMESTAMP ts;
    ts.timestamp_date =
        util->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
    ts.timestamp_time = util->encodeTime(unsigned(t.hour()), unsigned(t.minute()),
                                         unsigned(t.second()), unsigned(t.msec() * 10));
    return ts;
}

// Fractions are divided back down to milliseconds, so sub-millisecond parts are dropped.
QDateTime decodificar(ISC_DATE data, ISC_TIME hora)
{
    IUtil* util = master()->getUtilInterface();
    unsigned y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0, frac = 0;
    util->decodeDate(data, &y, &m, &d);
    util->decodeTime(hora, &h, &mi, &s, &frac);
    return dataHora(QDate(int(y), int(m), int(d)), QTime(int(h), int(mi), int(s), int(frac / 10)));
}

// Any character set other than UTF-8 and OCTETS is decoded as Windows-1252.
QString decodificarTexto(const char* p, size_t n, unsigned charset)
{
    if (charset == unsigned(kCharsetUtf8))
        return QString::fromUtf8(p, qsizetype(n));
    if (charset == unsigned(kCharsetOctets))
        return QString::fromLatin1(p, qsizetype(n));
    return deWin1252(QByteArrayView(p, qsizetype(n)));
}

// Example: 12345 at scale -2 gives shift 2 and raw 1234500, 123.45; 1234567 at scale -6 gives
// shift -2, quotient 12345, remainder 67, rounded to 12346, 1.2346.
Money reescalar(int64_t valor, int escala)
{
    // Money holds 10^-4 units; numeric columns arrive as integers with a negative scale.
    int shift = escala + 4;
    if (shift >= 0) {
        int64_t v = valor;
        for (int i = 0; i < shift; ++i)
            v *= 10;
        return Money::fromRaw(v);
    }
    // 128-bit arithmetic so that the divisor, up to 10^14 for the engine's scales, and the
    // dividend cannot overflow.
    __int128 v = valor;
    __int128 div = 1;
    for (int i = 0; i < -shift; ++i)
        div *= 10;
    __int128 q = v / div;
    const __int128 r = v % div;
    // Halves round away from zero: -1234567 at scale -6 gives -12346.
    if ((r < 0 ? -r : r) * 2 >= div)
        q += v < 0 ? -1 : 1;
    return Money::fromRaw(static_cast<int64_t>(q));
}

// An integer column; NUMERIC and DECIMAL columns arrive as integers with a negative scale.
template <class T>
Valor inteiro(const unsigned char* campo, int escala)
{
    // memcpy avoids an unaligned or aliasing read from the message buffer.
    T x;
    std::memcpy(&x, campo, sizeof x);
    return escala < 0 ? Valor(reescalar(x, escala)) : Valor(int64_t(x));
}

template <class T>
T lido(const unsigned char* campo)
{
    T x;
    std::memcpy(&x, campo, sizeof x);
    return x;
}

template <class T>
void gravado(unsigned char* campo, const T& x)
{
    std::memcpy(campo, &x, sizeof x);
}

// CHAR columns arrive padded with blanks up to their length; the padding is trimmed before
// decoding.
QString textoFixo(const unsigned char* campo, size_t tamanho, unsigned charset)
{
    const char* p = reinterpret_cast<const char*>(campo);
    while (tamanho > 0 && p[tamanho - 1] == ' ')
        --tamanho;
    return decodificarTexto(p, tamanho, charset);
}

QString textoVariavel(const unsigned char* campo, unsigned charset)
{
    // A VARCHAR field starts with its 16-bit length, followed by that many bytes.
    const auto tamanho = lido<uint16_t>(campo);
    return decodificarTexto(reinterpret_cast<const char*>(campo + sizeof tamanho), tamanho,
                            charset);
}

// What one execution works with.
struct Contexto
{
    IAttachment* att;
    ITransaction* tra;
};

// The blob is created in the execution's transaction, so it is only kept when that transaction
// commits.
ISC_QUAD gravarBlob(const Contexto& ctx, const QByteArray& bytes)
{
    Status st;
    ISC_QUAD id;
    BlobDono blob(ctx.att->createBlob(&st, ctx.tra, &id, 0, nullptr));
    // Example: 70000 bytes go as segments of 32768, 32768 and 4464; an empty text makes an empty
    // blob.
    for (qsizetype pos = 0; pos < bytes.size(); pos += kSegmentoBlob) {
        const auto pedaco = std::min<qsizetype>(kSegmentoBlob, bytes.size() - pos);
        blob->putSegment(&st, unsigned(pedaco), bytes.constData() + pos);
    }
    blob->close(&st);
    // close succeeded and released the blob; the owner lets go of it.
    encerrado(blob);
    return id;
}

QByteArray lerBlob(const Contexto& ctx, ISC_QUAD id)
{
    Status st;
    BlobDono blob(ctx.att->openBlob(&st, ctx.tra, &id, 0, nullptr));
    QByteArray bytes;
    std::vector<char> pedaco(kSegmentoBlob);
    // Segments are appended until the engine reports no more data.
    for (;;) {
        unsigned lidos = 0;
        if (blob->getSegment(&st, unsigned(pedaco.size()), pedaco.data(), &lidos) ==
            IStatus::RESULT_NO_DATA)
            break;
        bytes.append(pedaco.data(), lidos);
    }
    blob->close(&st);
    encerrado(blob);
    return bytes;
}

// A buffer for one message, aligned for any of its fields.
class Mensagem
{
public:
    // Rounded up to whole int64 elements plus one: a 20-byte message gets 4 elements, 32 bytes,
    // aligned to 8.
    explicit Mensagem(unsigned tamanho)
        : m_buffer((tamanho + 7) / 8 + 1)
    {}
    unsigned char* dados() { return reinterpret_cast<unsigned char*>(m_buffer.data()); }
    const unsigned char* dados() const
    {
        return reinterpret_cast<const unsigned char*>(m_buffer.data());
    }

private:
    std::vector<int64_t> m_buffer;
};

// The input message, typed after the values we hold, so the engine does the conversions (an
// integer into NUMERIC, a text into INTEGER) and reports what it cannot convert.
class Entrada
{
public:
    // valores must hold one pointer per "?" of the prepared statement, in order; the pointed-to
    // values must outlive the object.
    Entrada(IStatement* stmt, std::vector<const Valor*> valores);
    void preencher(const Contexto& ctx);
    IMessageMetadata* meta() const { return m_meta.get(); }
    unsigned char* dados() { return m_mensagem->dados(); }

private:
    void tipar(IMetadataBuilder* construtor, unsigned i, unsigned tipoDeclarado);
    void escrever(const Contexto& ctx, unsigned i);

    std::vector<const Valor*> m_valores;
    std::vector<QByteArray> m_textos; // in Windows-1252, converted once
    Dono<IMessageMetadata> m_meta;
    std::optional<Mensagem> m_mensagem;
};

// Raises when the prepared statement's parameter count differs from the values given.
Entrada::Entrada(IStatement* stmt, std::vector<const Valor*> valores)
    : m_valores(std::move(valores))
    , m_textos(m_valores.size())
{
    Status st;
    const Dono<IMessageMetadata> declarada(stmt->getInputMetadata(&st));
    const unsigned n = declarada->getCount(&st);
    if (n != m_valores.size())
        throw Erro("parameter count mismatch");
    const Dono<IMetadataBuilder> construtor(declarada->getBuilder(&st));
    // The low bit of a type marks it nullable and is masked off before comparing with SQL_BLOB.
    for (unsigned i = 0; i < n; ++i)
        tipar(construtor.get(), i, declarada->getType(&st, i) & ~1u);
    // The message is laid out after the rebuilt metadata, with the types chosen by tipar.
    m_meta.reset(construtor->getMetadata(&st));
    m_mensagem.emplace(m_meta->getMessageLength(&st));
}

void Entrada::tipar(IMetadataBuilder* construtor, unsigned i, unsigned tipoDeclarado)
{
    Status st;
    const Valor& v = *m_valores[i];
    // t + 1 sets the nullable bit, so every parameter may be given null.
    auto tipo = [&](unsigned t, unsigned tamanho, int escala = 0) {
        construtor->setType(&st, i, t + 1);
        construtor->setSubType(&st, i, 0);
        construtor->setLength(&st, i, tamanho);
        construtor->setScale(&st, i, escala);
    };
    if (v.isText()) {
        // The Windows-1252 bytes are kept for escrever, so the text is converted once per
        // execution.
        m_textos[i] = paraWin1252(std::get<QString>(v.variante()));
        // A text aimed at a blob parameter travels as a blob id; escrever writes the blob and
        // stores its id.
        if (tipoDeclarado == SQL_BLOB) {
            construtor->setType(&st, i, SQL_BLOB + 1);
            construtor->setLength(&st, i, sizeof(ISC_QUAD));
            return;
        }
        if (m_textos[i].size() > 32765)
            throw Erro("string right truncation (text longer than 32765 bytes)");
        // The declared length is that of this value, never below one byte.
        tipo(SQL_VARYING, unsigned(std::max<qsizetype>(1, m_textos[i].size())));
        construtor->setCharSet(&st, i, kCharsetWin1252);
    } else if (v.isInt() || v.isMoney()) {
        // Money travels as a 64-bit integer at scale -4, its raw value; the engine rescales to the
        // column.
        tipo(SQL_INT64, sizeof(int64_t), v.isMoney() ? -4 : 0);
    } else if (v.isDouble()) {
        tipo(SQL_DOUBLE, sizeof(double));
    } else if (v.isDateTime()) {
        tipo(SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP));
    }
}

void Entrada::preencher(const Contexto& ctx)
{
    for (unsigned i = 0; i < m_valores.size(); ++i)
        escrever(ctx, i);
}

void Entrada::escrever(const Contexto& ctx, unsigned i)
{
    Status st;
    unsigned char* base = dados();
    auto* indicador = reinterpret_cast<int16_t*>(base + m_meta->getNullOffset(&st, i));
    unsigned char* campo = base + m_meta->getOffset(&st, i);
    const Valor& v = *m_valores[i];
    *indicador = v.isNull() ? -1 : 0;
    // Reads the type from the rebuilt metadata, which tipar set to SQL_BLOB only for texts aimed
    // at blob parameters.
    if (v.isText() && (m_meta->getType(&st, i) & ~1u) == SQL_BLOB)
        gravado(campo, gravarBlob(ctx, m_textos[i]));
    else if (v.isText())
        escreverTexto(campo, m_textos[i]);
    else if (v.isInt())
        gravado(campo, std::get<int64_t>(v.variante()));
    else if (v.isMoney())
        gravado(campo, std::get<Money>(v.variante()).raw());
    else if (v.isDouble())
        gravado(campo, std::get<double>(v.variante()));
    else if (v.isDateTime())
        gravado(campo, codificarDataHora(std::get<QDateTime>(v.variante())));
}

// The output message and the reading of its rows.
class Saida
{
public:
    explicit Saida(IStatement* stmt);
    unsigned colunas() const { return unsigned(m_colunas.size()); }
    IMessageMetadata* meta() const { return m_meta.get(); }
    unsigned char* dados() { return m_mensagem->dados(); }
    std::shared_ptr<const std::vector<QString>> nomes() const { return m_nomes; }
    Linha lerLinha(const Contexto& ctx) const;

private:
    struct Coluna
    {
        unsigned deslocamento;
        unsigned deslocamentoNulo;
        unsigned tipo;
        unsigned tamanho;
        unsigned charset;
        int escala;
    };
    Valor lerColuna(const Contexto& ctx, const Coluna& c) const;

    Dono<IMessageMetadata> m_meta;
    std::vector<Coluna> m_colunas;
    std::shared_ptr<std::vector<QString>> m_nomes;
    std::optional<Mensagem> m_mensagem;
};

// Column names are the aliases, shared by every row read from this statement.
Saida::Saida(IStatement* stmt)
    : m_nomes(std::make_shared<std::vector<QString>>())
{
    Status st;
    m_meta.reset(stmt->getOutputMetadata(&st));
    const unsigned n = m_meta->getCount(&st);
    for (unsigned c = 0; c < n; ++c) {
        m_nomes->push_back(QString::fromUtf8(m_meta->getAlias(&st, c)));
        // Offsets and types are read once here; each row is then decoded from the same buffer.
        m_colunas.push_back({m_meta->getOffset(&st, c), m_meta->getNullOffset(&st, c),
                             m_meta->getType(&st, c) & ~1u, m_meta->getLength(&st, c),
                             m_meta->getCharSet(&st, c), m_meta->getScale(&st, c)});
    }
    m_mensagem.emplace(m_meta->getMessageLength(&st));
}

Linha Saida::lerLinha(const Contexto& ctx) const
{
    std::vector<Valor> valores;
    valores.reserve(m_colunas.size());
    for (const Coluna& c : m_colunas)
        valores.push_back(lerColuna(ctx, c));
    return Linha(m_nomes, std::move(valores));
}

Valor Saida::lerColuna(const Contexto& ctx, const Coluna& c) const
{
    const unsigned char* base = m_mensagem->dados();
    // A nonzero null indicator makes the value null whatever the field holds.
    if (lido<int16_t>(base + c.deslocamentoNulo))
        return {};
    const unsigned char* campo = base + c.deslocamento;
    switch (c.tipo) {
    case SQL_VARYING:
        return textoVariavel(campo, c.charset);
    case SQL_TEXT:
        return textoFixo(campo, c.tamanho, c.charset);
    case SQL_SHORT:
        return inteiro<int16_t>(campo, c.escala);
    case SQL_LONG:
        return inteiro<int32_t>(campo, c.escala);
    case SQL_INT64:
        return inteiro<int64_t>(campo, c.escala);
    case SQL_FLOAT:
        return double(lido<float>(campo));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return lido<double>(campo);
    case SQL_TIMESTAMP: {
        const auto ts = lido<ISC_TIMESTAMP>(campo);
        return decodificar(ts.timestamp_date, ts.timestamp_time);
    }
    case SQL_TYPE_DATE:
        // A date alone gets midnight.
        return decodificar(lido<ISC_DATE>(campo), 0);
    case SQL_TYPE_TIME:
        // A time alone is given the date 1899-12-30.
        return decodificar(master()->getUtilInterface()->encodeDate(1899, 12, 30),
                           lido<ISC_TIME>(campo));
    case SQL_BOOLEAN:
        // Booleans come back as the integers 0 and 1.
        return int64_t(*campo ? 1 : 0);
    case SQL_BLOB: {
        // Blobs are read in the execution's transaction and decoded as text in the column's
        // character set.
        const QByteArray bytes = lerBlob(ctx, lido<ISC_QUAD>(campo));
        return decodificarTexto(bytes.constData(), size_t(bytes.size()), c.charset);
    }
    default:
        throw Erro("unsupported column type " + std::to_string(c.tipo));
    }
}

// Selects are read through a cursor; every other statement type runs once through execute.
bool eSelect(IStatement* stmt)
{
    Status st;
    const unsigned tipo = stmt->getType(&st);
    return tipo == isc_info_sql_stmt_select || tipo == isc_info_sql_stmt_select_for_upd;
}

// A select: every row through a cursor.
void lerCursor(IStatement* stmt, const Contexto& ctx, Entrada& entrada, Saida& saida,
               Resultado& resultado)
{
    Status st;
    CursorDono cursor(
        stmt->openCursor(&st, ctx.tra, entrada.meta(), entrada.dados(), saida.meta(), 0));
    // Each fetch overwrites the output buffer, so every row is decoded before the next fetch.
    while (cursor->fetchNext(&st, saida.dados()) == IStatus::RESULT_OK)
        resultado.linhas.push_back(saida.lerLinha(ctx));
    cursor->close(&st);
    encerrado(cursor);
}

// Anything else runs once; EXECUTE PROCEDURE and RETURNING give their single row. Returns the
// rows changed.
uint64_t executarUmaVez(IStatement* stmt, const Contexto& ctx, Entrada& entrada, Saida& saida,
                        Resultado& resultado)
{
    Status st;
    const bool temSaida = saida.colunas() > 0;
    // Output metadata is passed only when the statement returns columns.
    stmt->execute(&st, ctx.tra, entrada.meta(), entrada.dados(), temSaida ? saida.meta() : nullptr,
                  temSaida ? saida.dados() : nullptr);
    const uint64_t afetadas = stmt->getAffectedRecords(&st);
    if (temSaida)
        resultado.linhas.push_back(saida.lerLinha(ctx));
    return afetadas;
}

// The value bound to each placeholder, in the statement's order; a name never set is null.
std::vector<const Valor*> valoresNaOrdem(const std::vector<std::string>& nomes,
                                         const std::map<std::string, Valor>& valores)
{
    static const Valor nulo;
    std::vector<const Valor*> out;
    out.reserve(nomes.size());
    // A name used twice in the text points both placeholders at the same value.
    for (const std::string& nome : nomes) {
        const auto it = valores.find(nome);
        out.push_back(it == valores.end() ? &nulo : &it->second);
    }
    return out;
}

// One execution of a prepared statement with these values; afetadas gets the rows changed.
Resultado executarPreparada(IStatement* stmt, const Contexto& ctx,
                            std::vector<const Valor*> valores, uint64_t& afetadas)
{
    // The input is filled before the statement runs, writing any blob parameters in this
    // transaction.
    Entrada entrada(stmt, std::move(valores));
    entrada.preencher(ctx);
    Saida saida(stmt);
    Resultado resultado;
    resultado.colunas = saida.nomes();
    if (eSelect(stmt)) {
        lerCursor(stmt, ctx, entrada, saida, resultado);
        // Selects report zero rows changed.
        afetadas = 0;
    } else {
        afetadas = executarUmaVez(stmt, ctx, entrada, saida, resultado);
    }
    return resultado;
}

} // namespace

void Instrucao::preparar()
{
    // A statement whose connection was destroyed cannot run again.
    if (!m_conexao)
        throw Erro("the statement's connection no longer exists");
    // The attachment is opened even when the handle is kept, since fechar may have closed it.
    m_conexao->abrir();
    if (m_preparada)
        return;
    auto& d = *m_conexao->d;
    TransacaoDaExecucao tra(d.att.get(), d.tpb, d.emCurso.get());
    Status st;
    // Prepared in the caller's transaction when one is open, else in one of its own that commits
    // right after.
    m_preparada = std::make_unique<Preparada>(Preparada{InstrucaoDona(chamar([&] {
        return d.att->prepare(&st, tra.get(), unsigned(m_sqlMotor.size()), m_sqlMotor.c_str(),
                              kDialeto, IStatement::PREPARE_PREFETCH_METADATA);
    }))});
    tra.concluir();
}

namespace {

ObservadorExecucao& observadorExecucoes()
{
    // An empty observer means nobody is told of executions.
    static ObservadorExecucao observador;
    return observador;
}

} // namespace

// True for the engine codes of I/O, format, corruption, shutdown, lost-connection, network,
// read-only, system-request and login failures; other errors return false.
bool bancoIndisponivel(const Erro& erro)
{
    static constexpr long kCodigos[] = {
        isc_io_error,
        isc_bad_db_format,
        isc_wrong_ods,
        isc_db_corrupt,
        isc_badpage,
        isc_bad_checksum,
        isc_bug_check,
        isc_unavailable,
        isc_shutdown,
        isc_att_shutdown,
        isc_conn_lost,
        isc_lost_db_connection,
        isc_network_error,
        isc_net_read_err,
        isc_net_write_err,
        isc_bad_db_handle,
        isc_read_only_database,
        isc_sys_request,
        isc_login,
    };
    // An Erro with code 0 matches none of these.
    return std::find(std::begin(kCodigos), std::end(kCodigos), erro.codigo()) != std::end(kCodigos);
}

// Replaces any earlier observer; passing an empty one stops the notifications.
void observarExecucoes(ObservadorExecucao observador)
{
    observadorExecucoes() = std::move(observador);
}

// Prepares on first use, binds the current values (null for names never set) and commits unless a
// Transacao is open on the connection.
Resultado Instrucao::executar()
{
    preparar();
    auto& d = *m_conexao->d;
    TransacaoDaExecucao tra(d.att.get(), d.tpb, d.emCurso.get());
    // m_afetadas receives the rows changed, zero for a select.
    Resultado resultado = chamar([&] {
        return executarPreparada(m_preparada->stmt.get(), {d.att.get(), tra.get()},
                                 valoresNaOrdem(m_nomes, m_valores), m_afetadas);
    });
    tra.concluir();
    // The observer hears only of executions that completed, with the text as written, named
    // parameters included.
    if (const ObservadorExecucao& observador = observadorExecucoes())
        observador(*m_conexao, m_sql);
    return resultado;
}

} // namespace talvoro::fb
