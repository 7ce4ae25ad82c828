/*
 * Runs the Firebird access layer against a real database file that each test creates in its own
 * temporary folder. The tests cover named-parameter rewriting, value round trips through Instrucao
 * and Resultado, error reporting, Transacao, reconnection, two attachments, another process, and
 * the lock-folder permissions. The Firebird fixture creates the file and table t in SetUp.
 * Transacoes adds a second attachment that shows only what was committed. A statement is built on
 * a Conexao, bound by name through chained param calls, then run with executar (which returns rows
 * for procedures and returning clauses) or with abrir for selects.
 */
#include "base/datahora.h"
#include "data/fb/firebird.h"
#include "support/pastatemporaria.h"
#include "support/simulador.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <functional>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace talvoro;
using namespace talvoro::fb;

namespace {

// Every test gets a fresh folder and database, so no test sees rows left by another.
class Firebird : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // con was constructed before this file existed, so the first executarDireto is what
        // attaches to it.
        criarBanco(pasta.banco(), false);
        // Each column type here is one the round-trip tests check: integer key, a varchar bounded
        // at 20, exact numeric(18,4), timestamp and text blob.
        con.executarDireto("create table t (id integer not null primary key, nome varchar(20), "
                           "valor numeric(18,4), quando timestamp, texto blob sub_type text)");
    }
    teste::PastaTemporaria pasta;
    // Declared after pasta so that pasta.banco() already names the folder when con is initialized.
    Conexao con{pasta.banco()};
};

} // namespace

// Colons inside single-quoted literals, double-quoted identifiers, block comments and line
// comments are left alone. The names come back upper-cased in order of appearance with repeats
// kept, so :a used twice yields two entries.
TEST(ParametrosNomeados, SkipQuotedTextAndCommentsAndRepeatNames)
{
    const auto [sql, nomes] = reescreverParametros(
        "select ':x' from t /* :y */ where a = :a and b = :B -- :z\n or c = :a and d = \":w\"");
    EXPECT_EQ(sql,
              "select ':x' from t /* :y */ where a = ? and b = ? -- :z\n or c = ? and d = \":w\"");
    EXPECT_EQ(nomes, (std::vector<std::string>{"A", "B", "A"}));

    // A procedure body is passed through unchanged: ":x" survives and no names are reported.
    const auto [psql, semNomes] =
        reescreverParametros("create procedure p as declare x integer; begin x = :x; end");
    EXPECT_TRUE(semNomes.empty());
    EXPECT_NE(psql.find(":x"), std::string::npos);
}

TEST_F(Firebird, MoneyNullsTimestampsAndLongTextRoundTripExactly)
{
    // Fills all 18 digits of numeric(18,4), 14 before the point and 4 after, and the plain-string
    // check below proves none are lost.
    const Money grande = Money::parse(std::string_view("12345678901234.5678")).value();
    // A leap day with milliseconds, to check that both the date and the sub-second part come back
    // equal.
    const QDateTime quando = dataHora(QDate(2024, 2, 29), QTime(23, 59, 59, 123));
    QString longo;
    // 20000 repetitions of a 5-character word give 100000 characters with accents, far past the
    // varchar columns, so the blob path carries it.
    for (int i = 0; i < 20000; ++i)
        longo += QStringLiteral("ação ");
    Instrucao ins(con, "insert into t (id, nome, valor, quando, texto) values (:id, :nome, :valor, "
                       ":quando, :texto)");
    ins.param("id", 1).param("nome", QStringLiteral("Conceição")).param("valor", grande);
    ins.param("quando", quando).param("texto", longo);
    ins.executar();
    // The same prepared statement is reused with new values; nullptr binds SQL NULL to every
    // nullable column.
    ins.param("id", 2).param("nome", nullptr).param("valor", nullptr).param("quando", nullptr);
    ins.param("texto", nullptr);
    ins.executar();

    Instrucao sel(con, "select id, nome, valor, quando, texto from t order by id");
    const Resultado r = sel.abrir();
    ASSERT_EQ(r.tamanho(), 2u);
    // Column lookup ignores case: "NOME" and "valor" both find their columns.
    EXPECT_EQ(r.linhas[0][u"NOME"].toString(), QStringLiteral("Conceição"));
    EXPECT_EQ(r.linhas[0][u"valor"].toMoney(), grande);
    EXPECT_EQ(r.linhas[0][u"valor"].toMoney().toPlainString(),
              QStringLiteral("12345678901234.5678"));
    EXPECT_EQ(r.linhas[0][u"quando"].toDateTime(), quando);
    EXPECT_EQ(r.linhas[0][u"texto"].toString(), longo);
    for (const char* c : {"nome", "valor", "quando", "texto"})
        EXPECT_TRUE(r.linhas[1][QString::fromLatin1(c)].isNull()) << c;
}

TEST_F(Firebird, CharactersOutsideWin1252AreReplacedNotRejected)
{
    Instrucao ins(con, "insert into t (id, nome, texto) values (1, :nome, :texto)");
    // Characters the connection's character set cannot hold are replaced, not rejected. Each of
    // the emoji and the CJK character becomes one '?', while "ã" survives.
    ins.param("nome", QStringLiteral("Pão 🍕 中")).param("texto", QStringLiteral("😀 ok"));
    ins.executar();
    const Resultado r = Instrucao(con, "select nome, texto from t").abrir();
    EXPECT_EQ(r.primeira()[u"nome"].toString(), QStringLiteral("Pão ? ?"));
    EXPECT_EQ(r.primeira()[u"texto"].toString(), QStringLiteral("? ok"));
}

TEST_F(Firebird, EngineErrorsCarryTheirMessage)
{
    try {
        Instrucao(con, "select * from tabela_que_nao_existe").abrir();
        FAIL() << "expected an error";
    } catch (const Erro& e) {
        // The engine's message names the unknown table in upper case, and the error also exposes
        // the SQLSTATE.
        EXPECT_NE(std::string(e.what()).find("TABELA_QUE_NAO_EXISTE"), std::string::npos)
            << e.what();
        EXPECT_EQ(e.sqlState(), "42S02");
    }
    Instrucao ins(con, "insert into t (id, nome) values (:id, :nome)");
    ins.param("id", 1).param("nome", QStringLiteral("a")).executar();
    // The same id 1 again, so executing the identical binding a second time fails.
    EXPECT_THROW(ins.executar(), Erro); // primary key violation
    // 21 characters into varchar(20).
    ins.param("id", 2).param("nome", QString(21, u'x'));
    EXPECT_THROW(ins.executar(), Erro); // longer than the column
    // An unknown parameter name raises at bind time, before anything runs.
    EXPECT_THROW(ins.param("inexistente", 1), Erro);
    // A non-numeric text bound to an integer parameter is accepted at bind and fails when
    // executed.
    ins.param("id", QStringLiteral("não é número"));
    EXPECT_THROW(ins.executar(), Erro);
}

TEST_F(Firebird, FailedCommitIsAnErrorAndLeavesNothingWritten)
{
    con.executarDireto("create exception falha_commit 'commit recusado'");
    // A database trigger on transaction commit lets the test make the commit itself fail whenever
    // a 'recusar' row is present.
    con.executarDireto("create trigger recusa_commit on transaction commit as begin "
                       "if (exists(select 1 from t where nome = 'recusar')) then "
                       "exception falha_commit; end");
    Instrucao ins(con, "insert into t (id, nome) values (:id, :nome)");
    ins.param("id", 1).param("nome", QStringLiteral("recusar"));
    // Outside a Transacao, executar commits on its own, so the commit error surfaces here and the
    // insert is undone.
    try {
        ins.executar();
        FAIL() << "a failed commit must raise";
    } catch (const Erro& e) {
        EXPECT_NE(std::string(e.what()).find("commit recusado"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(Instrucao(con, "select id from t").abrir().vazio());
    // The statement stays usable after the failed commit.
    ins.param("id", 2).param("nome", QStringLiteral("aceitar")).executar();
    EXPECT_EQ(Instrucao(con, "select id from t").abrir().tamanho(), 1u);
}

TEST_F(Firebird, ProceduresAndReturningAreSingletons)
{
    con.executarDireto("create generator g");
    con.executarDireto("create procedure dobro (x integer) returns (y integer) as "
                       "begin y = :x * 2; end");
    Instrucao proc(con, "execute procedure dobro (:x)");
    // executar on a procedure returns its output parameters as a single row.
    EXPECT_EQ(proc.param("x", 21).executar().primeira()[u"y"].toInt(), 42);

    // The generator is new, so next value gives 1 on the first run and 2 on the second, which the
    // two checks below read back.
    Instrucao ins(con, "insert into t (id, nome) values (next value for g, :nome) returning id");
    EXPECT_EQ(ins.param("nome", QStringLiteral("a")).executar().primeira()[u"id"].toInt(), 1);
    EXPECT_EQ(ins.executar().primeira()[u"ID"].toInt(), 2);
    // count(*) is read by position because the column has no name given in the query.
    EXPECT_EQ(Instrucao(con, "select count(*) from t").abrir().primeira().at(0).toInt(), 2);
}

TEST_F(Firebird, TwoAttachmentsSeeEachOthersCommits)
{
    Conexao outra(pasta.banco());
    Instrucao lerAqui(con, "select nome from t where id = 1");
    Instrucao lerLa(outra, "select nome from t where id = 1");
    // Each executar on either attachment commits, so each side sees the other's change on its next
    // read without reconnecting.
    EXPECT_TRUE(lerAqui.abrir().vazio());
    Instrucao(outra, "insert into t (id, nome) values (1, 'la')").executar();
    EXPECT_EQ(lerAqui.abrir().primeira()[u"nome"].toString(), QStringLiteral("la"));
    Instrucao(con, "update t set nome = 'aqui' where id = 1").executar();
    EXPECT_EQ(lerLa.abrir().primeira()[u"nome"].toString(), QStringLiteral("aqui"));
}

TEST_F(Firebird, StatementsSurviveReconnection)
{
    Instrucao ins(con, "insert into t (id) values (:id)");
    ins.param("id", 1).executar();
    // fechar releases the attachment while ins keeps its statement text and bindings.
    con.fechar();
    EXPECT_FALSE(con.aberta());
    ins.param("id", 2).executar(); // opens on demand and prepares again
    EXPECT_TRUE(con.aberta());
    EXPECT_EQ(Instrucao(con, "select count(*) from t").abrir().primeira().at(0).toInt(), 2);
}

// A second attachment, as the other thread of the program has, to see what was committed.
class Transacoes : public Firebird
{
protected:
    // Counts through outra, so rows written in an open transaction on con do not show.
    int64_t vistasDeFora() { return contar(outra); }
    static int64_t contar(Conexao& c)
    {
        return Instrucao(c, "select count(*) from t").abrir().primeira().at(0).toInt();
    }
    // Uses con, so the insert joins whatever Transacao is open on con, or commits at once if none
    // is.
    void inserir(int id, const QString& nome = QStringLiteral("x"))
    {
        Instrucao(con, "insert into t (id, nome) values (:id, :nome)")
            .param("id", id)
            .param("nome", nome)
            .executar();
    }
    Conexao outra{pasta.banco()};
};

TEST_F(Transacoes, WritesAreSeenByOthersOnlyAfterConfirmar)
{
    Transacao t(con);
    inserir(1);
    // executarDireto also runs inside the open transaction.
    con.executarDireto("insert into t (id, nome) values (2, 'direto')");
    EXPECT_EQ(contar(con), 2); // the same transaction sees its own writes
    EXPECT_EQ(vistasDeFora(), 0);
    t.confirmar();
    EXPECT_EQ(vistasDeFora(), 2);

    // Confirmed, the object no longer holds the connection: statements commit on their own.
    inserir(3);
    EXPECT_EQ(vistasDeFora(), 3);
    // Once confirmed, the Transacao cannot be confirmed again.
    EXPECT_THROW(t.confirmar(), Erro);
}

// Destroying a Transacao without confirmar rolls it back, whether its scope ends normally, by a
// thrown exception, or by an engine error.
TEST_F(Transacoes, EndedWithoutConfirmarLeavesNothing)
{
    {
        Transacao t(con);
        inserir(1);
    }
    EXPECT_EQ(vistasDeFora(), 0);

    EXPECT_THROW(
        {
            Transacao t(con);
            inserir(1);
            throw std::runtime_error("interrompido");
        },
        std::runtime_error);
    EXPECT_EQ(vistasDeFora(), 0);

    // An engine error in the middle: the write before it goes too.
    EXPECT_THROW(
        {
            Transacao t(con);
            inserir(1);
            inserir(1);
            t.confirmar();
        },
        Erro);
    EXPECT_EQ(vistasDeFora(), 0);
    // con itself sees nothing either, which shows a rollback rather than an uncommitted write.
    EXPECT_EQ(contar(con), 0);

    inserir(4); // outside any transaction again: committed at once
    EXPECT_EQ(vistasDeFora(), 1);
}

TEST_F(Transacoes, OneAtATimePerConnection)
{
    Transacao t(con);
    try {
        // Only one Transacao may be open per Conexao; the constructor of a second one raises.
        Transacao segunda(con);
        FAIL() << "a second transaction on the same connection must raise";
    } catch (const Erro& e) {
        EXPECT_NE(std::string(e.what()).find("already in progress"), std::string::npos) << e.what();
    }
    // deOutra is never confirmed and holds no writes; it is rolled back when the test ends.
    Transacao deOutra(outra); // another connection has its own
    inserir(1);
    t.confirmar();
    // After confirmar, the connection accepts a new transaction.
    Transacao seguinte(con);
    inserir(2);
    seguinte.confirmar();
    EXPECT_EQ(vistasDeFora(), 2);
}

TEST_F(Transacoes, FailedConfirmarRaisesAndRollsBack)
{
    con.executarDireto("create exception falha_commit 'commit recusado'");
    con.executarDireto("create trigger recusa_commit on transaction commit as begin "
                       "if (exists(select 1 from t where nome = 'recusar')) then "
                       "exception falha_commit; end");
    {
        Transacao t(con);
        inserir(1, QStringLiteral("aceitar"));
        inserir(2, QStringLiteral("recusar"));
        try {
            // Both rows were written in the same transaction, so the failed commit takes the
            // accepted row along with the refused one.
            t.confirmar();
            FAIL() << "a failed commit must raise";
        } catch (const Erro& e) {
            EXPECT_NE(std::string(e.what()).find("commit recusado"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(vistasDeFora(), 0);
    EXPECT_EQ(contar(con), 0);
}

TEST_F(Transacoes, ClosingTheConnectionRollsBackTheTransactionInProgress)
{
    Transacao t(con);
    inserir(1);
    // Closing the attachment discards the open transaction, so the later confirmar has nothing to
    // commit and raises.
    con.fechar();
    EXPECT_THROW(t.confirmar(), Erro);
    EXPECT_EQ(vistasDeFora(), 0);
    Transacao nova(con); // reopens on demand
    inserir(2);
    nova.confirmar();
    EXPECT_EQ(vistasDeFora(), 1);
}

// An isql-fb process opens the same file while con still holds it. It must see our committed row
// 7, and we must then read its committed row 8.
TEST_F(Firebird, AnotherProcessOpensTheDatabaseWhileWeHoldIt)
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    ASSERT_FALSE(isql.isEmpty()) << "isql-fb (firebird3.0-utils) is required";
    Instrucao(con, "insert into t (id, nome) values (7, 'nosso')").executar();
    ASSERT_TRUE(con.aberta());

    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    // Both processes point at the same Firebird root and the same lock folder from the
    // environment, which is what lets them share the file.
    env.insert(QStringLiteral("FIREBIRD"), raizFirebird());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), qEnvironmentVariable("FIREBIRD_LOCK"));
    p.setProcessEnvironment(env);
    p.start(isql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                   pasta.banco()});
    ASSERT_TRUE(p.waitForStarted());
    p.write("insert into t (id, nome) values (8, 'deles'); commit;\n"
            "select nome from t where id = 7;\nquit;\n");
    // Closing stdin makes isql reach end of input after quit.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString saida =
        QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    EXPECT_TRUE(saida.contains(QStringLiteral("nosso"))) << saida.toStdString();
    EXPECT_EQ(
        Instrucao(con, "select nome from t where id = 8").abrir().primeira()[u"nome"].toString(),
        QStringLiteral("deles"));
}

// A local path that does not exist must fail with an error naming the file.
TEST_F(Firebird, MissingFileIsAnErrorAndNeverAServerCall)
{
    Conexao ausente(pasta.caminho(QStringLiteral("nao-existe.fdb")));
    try {
        ausente.abrir();
        FAIL();
    } catch (const Erro& e) {
        EXPECT_NE(std::string(e.what()).find("nao-existe.fdb"), std::string::npos) << e.what();
    }
    // Only a server address goes to a server: a port where nothing listens is an error of its
    // own, never the local file's.
    Conexao remota(QStringLiteral("127.0.0.1/%1:").arg(sim::portaFechada()) + pasta.banco());
    try {
        remota.abrir();
        FAIL();
    } catch (const Erro& e) {
        EXPECT_NE(std::string(e.what()).find("127.0.0.1"), std::string::npos) << e.what();
    }
}

// Only errors that make the database unusable count as "unavailable": a repeated key, a busy
// row or a procedure's own exception must not be shown as a broken database.
TEST_F(Firebird, ErrorsThatMakeTheDatabaseUnusableAreToldApart)
{
    Instrucao(con, "insert into t (id, nome) values (1, 'a')").executar();
    con.executarDireto("create exception recusa 'recusado pelo caixa'");
    con.executarDireto("create trigger recusa_nome for t before insert as begin "
                       "if (new.nome = 'recusar') then exception recusa; end");
    QFile lixo(pasta.caminho(QStringLiteral("lixo.fdb")));
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    // 64 KiB of one repeated byte: the file exists but is not a database.
    lixo.write(QByteArray(64 * 1024, '\x5A'));
    lixo.close();

    // Each case pairs an action that must throw with the answer bancoIndisponivel should give for
    // its error; only the two file cases expect true.
    const struct
    {
        const char* nome;
        std::function<void()> falha;
        bool indisponivel;
    } casos[] = {
        {"arquivo ausente",
         [&] { Conexao(pasta.caminho(QStringLiteral("nao-existe.fdb"))).abrir(); }, true},
        {"arquivo que não é um banco", [&] { Conexao(lixo.fileName()).abrir(); }, true},
        {"tabela desconhecida", [&] { Instrucao(con, "select * from nao_existe").abrir(); }, false},
        {"chave repetida", [&] { Instrucao(con, "insert into t (id) values (1)").executar(); },
         false},
        {"exceção de um gatilho",
         [&] { Instrucao(con, "insert into t (id, nome) values (2, 'recusar')").executar(); },
         false},
        {"linha presa por outra conexão",
         [&] {
             // con updates row 1 inside its own transaction. outra then updates the same row in
             // another transaction and hits the held row. Both transactions end unconfirmed when
             // the lambda returns.
             Conexao outra(pasta.banco(), 1);
             Transacao nossa(con);
             Instrucao(con, "update t set nome = 'b' where id = 1").executar();
             Transacao deles(outra);
             Instrucao(outra, "update t set nome = 'c' where id = 1").executar();
         },
         false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            c.falha();
            ADD_FAILURE() << "expected an error";
        } catch (const Erro& e) {
            // The error code is printed too, so a misclassified case shows which code it carried.
            EXPECT_EQ(bancoIndisponivel(e), c.indisponivel) << e.codigo() << " " << e.what();
        }
    }
}

// prepararPastaLock must create the lock folder with its parent's group, setgid, and mode 0770.
TEST(PastaLock, TakesTheGroupOfItsFolderAndHandsItDown)
{
    teste::PastaTemporaria pasta;
    const QByteArray acima = QFile::encodeName(pasta.caminho(QStringLiteral("programa")));
    ASSERT_TRUE(QDir().mkpath(QString::fromLocal8Bit(acima)));
    // The program folder belongs to a group other than ours (root may give it any).
    const gid_t grupo = 100; // "users" on Debian
    // A uid of -1 leaves the owner unchanged and changes only the group; where that is not
    // permitted the test is skipped.
    if (::chown(acima.constData(), uid_t(-1), grupo) != 0)
        GTEST_SKIP() << "cannot give the folder another group here";

    const QString lock = QString::fromLocal8Bit(acima) + QStringLiteral("/firebird-lock");
    prepararPastaLock(lock);
    struct stat info
    {};
    ASSERT_EQ(::stat(QFile::encodeName(lock).constData(), &info), 0);
    EXPECT_EQ(info.st_gid, grupo);
    EXPECT_TRUE(info.st_mode & S_ISGID);
    EXPECT_EQ(info.st_mode & 0777, 0770u); // closed to users outside the group

    // A file made inside by anyone gets that group, so the others in it may open it.
    QFile f(lock + QStringLiteral("/fb_init"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_EQ(::stat(QFile::encodeName(f.fileName()).constData(), &info), 0);
    EXPECT_EQ(info.st_gid, grupo);
}
