#include "app/demonstracao.h"
#include "app/frmmain.h"
#include "app/inicio.h"
#include "base/pastas.h"
#include "config/configuracao.h"
#include "data/dm.h"
#include "data/fb/firebird.h"
#include "ui/avisos.h"
#include "ui/fontes.h"

#include <QDir>
#include <QLocale>
#include <QSocketNotifier>

#include <memory>

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// SIGINT and SIGTERM end the program the ordinary way: window, worker, data module. They
// are blocked in every thread (threads inherit the mask, so this runs before any exists) and
// read from a descriptor instead: a handler would interrupt the database engine's own
// threads, which then spin at the next detach, and the database client's handler would shut
// every connection down and leave the program running on dead connections.
sigset_t bloqueiaSinaisDeTermino()
{
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGINT);
    sigaddset(&sinais, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
    return sinais;
}

void terminaNosSinais(const sigset_t& sinais, QObject* dono)
{
    const int descritor = signalfd(-1, &sinais, SFD_NONBLOCK | SFD_CLOEXEC);
    if (descritor < 0)
        return;
    auto* aviso = new QSocketNotifier(descritor, QSocketNotifier::Read, dono);
    QObject::connect(aviso, &QSocketNotifier::activated, dono, [descritor] {
        signalfd_siginfo info;
        while (::read(descritor, &info, sizeof info) == sizeof info) {
        }
        QCoreApplication::quit();
    });
}

} // namespace

int main(int argc, char* argv[])
{
    const sigset_t sinais = bloqueiaSinaisDeTermino();
    talvoro::ui::TAplicacao app(argc, argv);
    // Also names the user's data folder (~/.local/share/Talvoro) and ties the window to the
    // installed desktop entry.
    QApplication::setApplicationName(QStringLiteral("Talvoro"));
    QGuiApplication::setDesktopFileName(QStringLiteral("talvoro"));
    terminaNosSinais(sinais, &app);
    // Brazilian formats whatever the machine says.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    talvoro::ui::carregarFontes();
    // Demonstration mode: data of its own, never a real store's database.
    const bool demonstracao = QCoreApplication::arguments().contains(QStringLiteral("--demo"));
    if (demonstracao) {
        const QString pasta = talvoro::pastaDemonstracao(talvoro::pastaPrograma());
        QDir().mkpath(pasta);
        qputenv("TALVORO_HOME", QDir::toNativeSeparators(pasta).toLocal8Bit());
    }
    talvoro::fb::inicializarMotor(talvoro::pastaPrograma() + QStringLiteral("firebird-lock"));

    // The database on a server when one is configured; BancoDados.fdb in the folder otherwise.
    const talvoro::ConfiguracaoIFood config = talvoro::lerConfiguracao();
    const talvoro::LoginBancoDados login = talvoro::loginBancoDados(config);
    talvoro::fb::definirLoginServidor(login.usuario, login.senha);
    talvoro::TDM dm(true, demonstracao ? QString() : talvoro::bancoDadosEmUso(config));
    talvoro::abreDadosNoInicio(dm);

    std::unique_ptr<talvoro::TDemonstracao> demo;
    if (demonstracao)
        talvoro::ui::protegido([&demo] { demo = std::make_unique<talvoro::TDemonstracao>(); });
    auto janela = std::make_unique<talvoro::T_frmMain>(dm);
    if (demo) {
        QObject::connect(
            janela.get(), &talvoro::T_frmMain::Ativada, demo.get(),
            [&demo, &janela] { demo->Inicia(*janela); }, Qt::SingleShotConnection);
        QObject::connect(demo.get(), &talvoro::TDemonstracao::Falhou, janela.get(),
                         [](const QString& motivo) { talvoro::ui::ExibeErroPadrao(motivo); });
    }
    janela->showMaximized();
    const int resultado = QApplication::exec();
    // The window (and with it the worker) goes before the data module, and before the
    // demonstration's server it talks to.
    janela.reset();
    demo.reset();
    return resultado;
}
