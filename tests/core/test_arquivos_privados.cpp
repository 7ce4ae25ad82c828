// Files holding secrets or personal data, and the engine's lock folder, are closed to users
// outside the program folder's group; order file names stay visible whatever the id says.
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

namespace {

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

TEST_F(ArquivosPrivados, SegredosEDadosPessoaisSoParaODonoEOGrupo)
{
    ConfiguracaoIFood config;
    config.clientSecret = QStringLiteral("segredo");
    gravarConfiguracao(config);
    const QString orderId = colocarPedido(QStringLiteral("balcao.json"));
    const QString escondido =
        colocarPedidoTexto(R"({"id":"../../.escondido","displayId":"..","orderType":"TAKEOUT"})");
    worker->GetOrder();
    dm.GravaLog(QStringLiteral("linha"));

    EXPECT_EQ(modo(caminhoConfiguracao()), 0640u);
    EXPECT_EQ(modo(dm.PastaPrograma() + QStringLiteral("LogBrimeta.txt")), 0640u);
    EXPECT_EQ(modo(dm.PastaArqLog()), 0750u);
    const QStringList arquivos = QDir(dm.PastaArqLog()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_FALSE(arquivos.isEmpty());
    for (const QString& nome : arquivos) {
        EXPECT_FALSE(nome.startsWith(u'.')) << nome.toStdString();
        EXPECT_EQ(modo(dm.PastaArqLog() + nome), 0640u) << nome.toStdString();
    }
    EXPECT_TRUE(QDir(dm.PastaPrograma()).entryList({QStringLiteral(".*escondido*")}).isEmpty());

    const QString nome = nomeArquivoPedido(QStringLiteral(".."), escondido);
    EXPECT_FALSE(nome.startsWith(u'.'));
    EXPECT_FALSE(nome.contains(u'/'));
    EXPECT_LE(nomeArquivoPedido(QString(300, u'9'), QString(300, u'x')).size(), 210);
}

TEST_F(ArquivosPrivados, PastaDeTravasDoMotorFechadaAosOutros)
{
    const QString pasta = dm.PastaPrograma() + QStringLiteral("travas-teste");
    fb::prepararPastaLock(pasta);
    EXPECT_EQ(modo(pasta), mode_t(S_ISGID | 0770));
}
