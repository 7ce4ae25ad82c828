// Files holding secrets or personal data, and the engine's lock folder, are closed to users
// outside the program folder's group; order file names stay visible whatever the id says.
#include "base/datahora.h"
#include "config/configuracao.h"
#include "data/fb/firebird.h"
#include "support/cenario_pedidos.h"
#include "worker/arquivopedido.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace talvoro;
using namespace talvoro::teste;
using namespace Qt::Literals::StringLiterals;

namespace {

// Returns only the permission bits, including the set-id and sticky bits, with the file-type bits
// masked off. If stat fails, the test fails and the zero-filled struct gives 0, so the caller's
// comparison fails too.
mode_t modo(const QString& caminho)
{
    struct stat info
    {};
    EXPECT_EQ(::stat(QFile::encodeName(caminho).constData(), &info), 0) << caminho.toStdString();
    return info.st_mode & 07777;
}

struct ArquivosPrivados : CenarioIFood
{};

} // namespace

// One pass writes a secret into the config, imports two orders, runs GetOrder and writes a log
// line. It then checks that the owner can read and write each resulting file, the group can only
// read, and others get nothing.
TEST_F(ArquivosPrivados, SegredosEDadosPessoaisSoParaODonoEOGrupo)
{
    ConfiguracaoIFood config;
    config.clientSecret = QStringLiteral("segredo");
    gravarConfiguracao(config);
    const QString orderId = colocarPedido(QStringLiteral("balcao.json"));
    // The id tries to climb two folders and land as a dot file; the check on the program folder
    // below shows that no such file was made there.
    const QString escondido =
        colocarPedidoTexto(R"({"id":"../../.escondido","displayId":"..","orderType":"TAKEOUT"})");
    worker->GetOrder();
    dm.GravaLog(QStringLiteral("linha"));

    EXPECT_EQ(modo(caminhoConfiguracao()), 0640u);
    EXPECT_EQ(modo(dm.PastaPrograma() + QStringLiteral("LogBrimeta.txt")), 0640u);
    EXPECT_EQ(modo(dm.PastaArqLog()), 0750u);
    // QDir::Hidden is included so that a dot file written into ArqLog would be listed and caught
    // by the loop.
    const QStringList arquivos = QDir(dm.PastaArqLog()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_FALSE(arquivos.isEmpty());
    for (const QString& nome : arquivos) {
        EXPECT_FALSE(nome.startsWith(u'.')) << nome.toStdString();
        EXPECT_EQ(modo(dm.PastaArqLog() + nome), 0640u) << nome.toStdString();
    }
    EXPECT_TRUE(QDir(dm.PastaPrograma()).entryList({QStringLiteral(".*escondido*")}).isEmpty());

    // The crafted id and a ".." display id go straight to the name builder. Whatever comes back
    // must neither hide the file nor name a subfolder.
    const QString nome = nomeArquivoPedido(QStringLiteral(".."), escondido);
    EXPECT_FALSE(nome.startsWith(u'.'));
    EXPECT_FALSE(nome.contains(u'/'));
    // With 300 characters in each argument, the name must still come out at 210 characters or
    // fewer.
    EXPECT_LE(nomeArquivoPedido(QString(300, u'9'), QString(300, u'x')).size(), 210);
}

TEST_F(ArquivosPrivados, PastaDeTravasDoMotorFechadaAosOutros)
{
    const QString pasta = dm.PastaPrograma() + QStringLiteral("travas-teste");
    fb::prepararPastaLock(pasta);
    // The set-group-id bit on a folder makes the files created in it take the folder's group. With
    // 0770, others have no access at all.
    EXPECT_EQ(modo(pasta), mode_t(S_ISGID | 0770));
}

// Old log rows and order files go once a day; the orders themselves stay.
TEST_F(ArquivosPrivados, RetencaoUmaVezPorDiaSemTocarNosPedidos)
{
    ConfiguracaoIFood config;
    gravarConfiguracao(config);
    // Read into FDiasRetencao by LerConfiguracao. Rows and files older than these 30 days are
    // removed; the 29-day ones below are kept.
    gravarChaveConfiguracao(chaves::diasRetencao, QStringLiteral("30"));
    worker->LerConfiguracao();
    ASSERT_EQ(worker->FDiasRetencao, 30);

    QDateTime relogio = agora();
    // The lambda captures relogio by reference. Moving relogio later moves the worker's idea of
    // the day without touching the real clock.
    worker->FRelogio = [&relogio] { return relogio; };
    // Inserts a row and then backdates it, matching on acao, so each action name used must be
    // unique.
    const auto log = [this](const char* acao, int diasAtras) {
        dm.InsertLogs(0, 2, QString::fromLatin1(acao), {}, {}, QStringLiteral("S"), {});
        executar("update logs set datahora = :d where acao = :a",
                 {{"d", agora().addDays(-diasAtras)}, {"a", QString::fromLatin1(acao)}});
    };
    const auto arquivo = [this](const char* nome, int diasAtras) {
        QFile f(dm.PastaArqLog() + QString::fromLatin1(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("pedido");
        f.flush(); // or closing would write now and date it now
        ASSERT_TRUE(f.setFileTime(agora().addDays(-diasAtras), QFileDevice::FileModificationTime));
    };
    log("velho", 31);
    log("novo", 29);
    arquivo("velho.txt", 31);
    arquivo("novo.txt", 29);
    // The order is 400 days old, far past retention, and must keep its row and its CON status.
    const int antigo = inserirPedido(QStringLiteral("pedido-antigo"), QStringLiteral("CON"),
                                     agora().addDays(-400));

    worker->LimpezaDiaria();
    const auto acoes = [this] {
        QStringList out;
        for (const fb::Linha& l : logs().linhas)
            out << l[u"acao"].toString();
        return out;
    };
    EXPECT_EQ(acoes(), QStringList{QStringLiteral("novo")});
    EXPECT_EQ(QDir(dm.PastaArqLog()).entryList(QDir::Files), QStringList{u"novo.txt"_qs});
    EXPECT_EQ(statusDe(antigo), QStringLiteral("CON"));

    // Aged meanwhile, but the day's cleaning is done; the next day's takes it.
    executar("update logs set datahora = :d", {{"d", agora().addDays(-40)}});
    // Same day as the run above, so nothing is removed even though the last row is now 40 days
    // old.
    worker->LimpezaDiaria();
    EXPECT_EQ(acoes().size(), 1);
    // One day on, the cleaning runs again and removes the row.
    relogio = relogio.addDays(1);
    worker->LimpezaDiaria();
    EXPECT_TRUE(acoes().isEmpty());
    EXPECT_EQ(statusDe(antigo), QStringLiteral("CON"));
}
