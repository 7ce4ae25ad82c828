// Start-up with a program folder or a database that is not as it should be: each case's
// message names the path and says what to do; the database is never touched.

#include "apoio.h"

#include "app/inicio.h"
#include "data/dm.h"
#include "support/pastatemporaria.h"
#include "support/simulador.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace talvoro;
using namespace talvoro::teste;

namespace {

QByteArray ler(const QString& arquivo)
{
    // A missing file reads as empty, which lets the loop below compare before and after contents
    // even when no database exists.
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void gravar(const QString& arquivo, const QByteArray& conteudo)
{
    QFile f(arquivo);
    // On failure this returns only from the helper; the case then goes on with its folder as it
    // is.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

// A real database's first page followed by garbage: it looks like one and does not open.
QByteArray cabecalhoDeBancoComLixo()
{
    // A second temporary folder, so the real database is created away from the folder of the case
    // under test.
    PastaTemporaria outra;
    {
        // The inner scope destroys the data module before the file is read.
        TDM dm(false);
        dm.DataModuleCreate();
    }
    // The first 64 bytes of a real database followed by 8192 'x' bytes make a file that passes the
    // header check but fails to open.
    return ler(outra.banco()).left(64) + QByteArray(8192, 'x');
}

} // namespace

TEST(Inicio, FalhasDeInicioEmPortuguesComOCaminhoEOQueFazer)
{
    // Built once before the loop, since it needs its own temporary folder.
    const QByteArray quaseBanco = cabecalhoDeBancoComLixo();
    const struct
    {
        const char* caso;
        std::function<void(const PastaTemporaria&)> prepara;
        bool abre;
        const char* inicio; // of the message; none: no message
        bool naPasta;       // the message names the folder, else the database file
    } casos[] = {
        {"pasta sem escrita",
         [](const PastaTemporaria& p) {
             // A plain file named "arquivo" sits where the home path needs a folder, so the
             // program folder below it cannot be created.
             gravar(p.caminho(QStringLiteral("arquivo")), "x");
             qputenv("TALVORO_HOME", p.caminho(QStringLiteral("arquivo/talvoro")).toLocal8Bit());
         },
         false, "Não é possível gravar na pasta do Talvoro:\n", true},
        {"banco que não é banco",
         [](const PastaTemporaria& p) { gravar(p.banco(), "isto não é um banco de dados"); }, false,
         "O arquivo do banco de dados não é um banco de dados Firebird válido:\n", false},
        {"banco vazio", [](const PastaTemporaria& p) { gravar(p.banco(), {}); }, false,
         "O arquivo do banco de dados não é um banco de dados Firebird válido:\n", false},
        {"banco danificado", [&](const PastaTemporaria& p) { gravar(p.banco(), quaseBanco); },
         false, "Não foi possível abrir o banco de dados:\n", false},
        {"banco ausente onde havia um",
         [](const PastaTemporaria& p) {
             // An ini file with no database means the folder was in use before. The start-up still
             // opens and creates a database, but says the old one was not found.
             gravar(p.caminho(QStringLiteral("IFOODConfig.ini")), "[CONFIG_IFOOD]\r\n");
         },
         true, "O banco de dados não foi encontrado:\n", false},
        {"primeiro início", [](const PastaTemporaria&) {}, true, nullptr, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        PastaTemporaria pasta;
        // Runs before the data module is built, so TDM picks up the prepared folder and
        // environment.
        c.prepara(pasta);
        TDM dm(false);
        // Captured before opening, so the check further down can prove that the file was left
        // unchanged.
        const QByteArray antes = ler(dm.ArquivoBanco());
        const bool existia = QFile::exists(dm.ArquivoBanco());
        Dialogos dialogos;
        EXPECT_EQ(abreDadosNoInicio(dm), c.abre);
        if (!c.inicio) {
            EXPECT_TRUE(dialogos.vistos.isEmpty());
            EXPECT_TRUE(QFile::exists(dm.ArquivoBanco()));
            continue;
        }
        ASSERT_EQ(dialogos.vistos.size(), 1);
        const QString texto = dialogos.vistos[0].texto;
        EXPECT_TRUE(texto.startsWith(QString::fromUtf8(c.inicio))) << texto.toStdString();
        // The folder is compared after cleanPath, while the database file path is compared as TDM
        // returns it.
        const QString caminho = c.naPasta ? QDir::cleanPath(dm.PastaPrograma()) : dm.ArquivoBanco();
        EXPECT_TRUE(texto.contains(caminho + u'\n')) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("abra o Talvoro de novo")) ||
                    texto.contains(QStringLiteral("abra o programa de novo")));
        EXPECT_FALSE(texto.contains(QStringLiteral(".criando")));
        if (existia) {
            EXPECT_EQ(ler(dm.ArquivoBanco()), antes); // left as it was
        }
        if (c.abre) {
            EXPECT_TRUE(QFile::exists(dm.ArquivoBanco()));
            // When opening succeeds, the start-up log records which database file was used.
            EXPECT_TRUE(QString::fromUtf8(ler(pasta.caminho(QStringLiteral("LogBrimeta.txt"))))
                            .contains(dm.ArquivoBanco()));
        }
    }
}

// A database on a server that does not answer: told with its address and what to check, never
// replaced by a new local file, and the password appears nowhere.
TEST(Inicio, BancoNoServidorQueNaoRespondeNaoViraArquivoLocal)
{
    PastaTemporaria pasta;
    gravar(pasta.caminho(QStringLiteral("IFOODConfig.ini")), "[CONFIG_IFOOD]\r\n");
    // A closed local port from the simulator, in the host/port:path form used for server
    // databases.
    const QString endereco =
        QStringLiteral("127.0.0.1/%1:/srv/caixa/BancoDados.fdb").arg(sim::portaFechada());
    fb::definirLoginServidor(QStringLiteral("SYSDBA"), QStringLiteral("senha-secreta-123"));
    TDM dm(false, endereco);
    Dialogos dialogos;
    EXPECT_FALSE(abreDadosNoInicio(dm));
    // Cleared before any ASSERT below can end the test early, so later tests never inherit this
    // login.
    fb::definirLoginServidor({}, {});

    ASSERT_EQ(dialogos.vistos.size(), 1);
    const QString texto = dialogos.vistos[0].texto;
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Não foi possível abrir o banco de dados no "
                                                "servidor:\n") +
                                 endereco + u'\n'))
        << texto.toStdString();
    // The message points at the password setting by its name only, never by its value.
    EXPECT_TRUE(texto.contains(QStringLiteral("BANCODADOS_SENHA")));
    EXPECT_TRUE(texto.contains(QStringLiteral("abra o Talvoro de novo")));
    // A failed server connection must not leave a local database in the program folder.
    EXPECT_FALSE(QFile::exists(pasta.banco()));
    const QString log = QString::fromUtf8(ler(pasta.caminho(QStringLiteral("LogBrimeta.txt"))));
    EXPECT_TRUE(log.contains(endereco));
    EXPECT_FALSE(log.contains(QStringLiteral("senha-secreta-123")));
    EXPECT_FALSE(texto.contains(QStringLiteral("senha-secreta-123")));
}
