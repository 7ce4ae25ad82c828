// Where the data lives: TALVORO_HOME, else a writable folder of a copy run where it was built
// or unpacked, else the user's data folder. An installed copy never writes into its bin folder.
#include "base/pastas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

using namespace talvoro;

namespace {

// Each case gets its own temporary tree, which is removed when the Arvore goes out of scope. Paths
// are given relative to its root.
struct Arvore
{
    QTemporaryDir raiz;
    QString caminho(const QString& nome) const { return raiz.filePath(nome); }
    void pasta(const QString& nome) const { ASSERT_TRUE(QDir().mkpath(caminho(nome))); }
    void arquivo(const QString& nome) const
    {
        // Creates the parent folders first, then an empty file.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(caminho(nome)).path()));
        QFile f(caminho(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
};

// An installed copy: <prefix>/bin with its Firebird root under <prefix>/lib.
void instalada(const Arvore& a)
{
    // Builds usr/bin and places firebird.conf in the Firebird root that raizFirebirdInstalada
    // derives from it. That root is checked to lie under usr/.
    a.pasta(QStringLiteral("usr/bin"));
    const QString raiz = raizFirebirdInstalada(a.caminho(QStringLiteral("usr/bin")));
    ASSERT_TRUE(raiz.startsWith(a.caminho(QStringLiteral("usr/"))));
    ASSERT_TRUE(QDir().mkpath(raiz));
    QFile conf(raiz + QStringLiteral("/firebird.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
}

} // namespace

// Each case prepares a tree and picks a folder from TALVORO_HOME, the executable's folder and the
// user folder. The result is expected with a trailing slash and must exist as a directory.
TEST(PastaDados, VariavelDepoisPastaDoExecutavelGravavelDepoisPastaDoUsuario)
{
    const QString usuario = QStringLiteral("home/.local/share/Talvoro");
    const struct
    {
        const char* caso;
        std::function<void(const Arvore&)> prepara;
        QString home;       // relative to the tree; empty: not set
        QString executavel; // relative to the tree
        QString esperada;   // relative to the tree
        bool soSemRoot = false;
    } casos[] = {
        {"TALVORO_HOME vale mesmo com a pasta do executável gravável",
         [](const Arvore& a) {
             a.pasta(QStringLiteral("build"));
             a.pasta(QStringLiteral("dados"));
         },
         QStringLiteral("dados"), QStringLiteral("build"), QStringLiteral("dados")},
        {"TALVORO_HOME vale mesmo numa cópia instalada",
         [](const Arvore& a) {
             instalada(a);
             a.pasta(QStringLiteral("loja"));
         },
         QStringLiteral("loja"), QStringLiteral("usr/bin"), QStringLiteral("loja")},
        {"pasta do executável gravável",
         [](const Arvore& a) { a.pasta(QStringLiteral("build")); },
         {},
         QStringLiteral("build"),
         QStringLiteral("build")},
        {"pasta do executável que não pode existir",
         [](const Arvore& a) { a.arquivo(QStringLiteral("arquivo")); },
         {},
         QStringLiteral("arquivo/bin"),
         usuario},
        {"cópia instalada, ainda que gravável", instalada, {}, QStringLiteral("usr/bin"), usuario},
        {"pasta do executável sem permissão de escrita",
         [](const Arvore& a) {
             a.pasta(QStringLiteral("opt/talvoro"));
             QFile::setPermissions(a.caminho(QStringLiteral("opt/talvoro")),
                                   QFile::ReadOwner | QFile::ExeOwner);
         },
         {},
         QStringLiteral("opt/talvoro"),
         usuario,
         true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Root ignores the missing write permission, so this case could not reach the user folder.
        if (c.soSemRoot && ::geteuid() == 0)
            continue; // root writes anywhere
        Arvore a;
        c.prepara(a);
        // An empty home stands for TALVORO_HOME being unset.
        const QString home = c.home.isEmpty() ? QString() : a.caminho(c.home);
        const QString escolhida =
            escolhePastaDados(home, a.caminho(c.executavel), a.caminho(usuario));
        EXPECT_EQ(escolhida, a.caminho(c.esperada) + u'/');
        EXPECT_TRUE(QFileInfo(escolhida).isDir());
        // The user folder is created only when it is the one chosen.
        EXPECT_EQ(QFileInfo::exists(a.caminho(usuario)), c.esperada == usuario);
    }
}
