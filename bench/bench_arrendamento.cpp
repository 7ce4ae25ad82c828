// Cost of the import turn: the time one counter takes to renew the store's turn it holds, and
// another to be refused it, each a conditional update committed at once, as every cycle and
// every order's import pay it. On a new database in a temporary folder (embedded engine), or on
// the database given, for instance one on a Firebird server (login from ISC_USER/ISC_PASSWORD).
//   bench_arrendamento [renovacoes=500] [banco]
#include "data/arrendamento.h"
#include "data/dm.h"
#include "data/fb/firebird.h"
#include "data/sessao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace talvoro;

namespace {

struct Figuras
{
    double media, p95, maximo; // ms
};

template <class F>
Figuras medir(int vezes, F&& f)
{
    std::vector<double> ms;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    double soma = 0;
    for (double v : ms)
        soma += v;
    return {soma / double(ms.size()), ms[size_t(double(ms.size() - 1) * 0.95)], ms.back()};
}

void imprimir(const char* nome, const Figuras& f)
{
    std::printf("%-22s media %7.3f ms  p95 %7.3f ms  max %7.3f ms\n", nome, f.media, f.p95,
                f.maximo);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int vezes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const QString banco = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QTemporaryDir pasta;
    qputenv("TALVORO_HOME", QFile::encodeName(pasta.path()));
    fb::inicializarMotor(pasta.filePath(QStringLiteral("firebird-lock")));
    fb::definirLoginServidor(qEnvironmentVariable("ISC_USER"),
                             qEnvironmentVariable("ISC_PASSWORD"));
    TDM dm(false, banco);
    dm.DataModuleCreate();
    SessaoBanco outra(dm.Origem());

    const QString loja = QStringLiteral("bench-arrendamento");
    ArrendamentoImportacao detentor(dm, loja, QStringLiteral("bench/1/a"),
                                    std::chrono::seconds(90));
    ArrendamentoImportacao recusado(outra, loja, QStringLiteral("bench/2/b"),
                                    std::chrono::seconds(90));
    if (!detentor.renovar() || recusado.renovar()) {
        std::fprintf(stderr, "a vez da loja já tinha outro detentor\n");
        return 1;
    }
    std::printf("%s, %d renovacoes\n", banco.isEmpty() ? "embutido" : qPrintable(dm.ArquivoBanco()),
                vezes);
    imprimir("renovar (detentor)", medir(vezes, [&] { detentor.renovar(); }));
    imprimir("renovar (recusado)", medir(vezes, [&] { recusado.renovar(); }));
    detentor.liberar();
    return 0;
}
