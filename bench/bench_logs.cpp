// The general log listing on a log table of a year: 1,000,000 rows, about 2,740 a day, each
// with texts sent and received of a couple of kilobytes. Times one day, one type of one day,
// a month, the whole year (every row), and the texts of one picked row; the old listing
// through sppesquisalogs, which carries the long texts, for comparison on one day.
#include "base/datahora.h"
#include "data/dm.h"
#include "data/fb/firebird.h"
#include "data/logsgeral.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace talvoro;

namespace {

// With the spacing of 31.536 s per row used in preenche, this many rows span exactly 365 days from
// kInicio.
constexpr int kLinhas = 1'000'000;
const QDate kInicio(2025, 1, 1);

// Spreads the rows evenly over 365 days, in one statement run by the engine itself.
void preenche(TDM& dm)
{
    // The whole load runs inside one transaction, and confirmar at the end commits it, so the
    // listings below see all rows at once.
    fb::Transacao t(dm.FDConnection1());
    // Row i is stamped i × 31536 / 1000 seconds after the year's start. For example, i = 1000
    // gives 31536 s (about 8.8 h), and i = 999,999 gives 31,535,968 s, just short of 365 days. The
    // cast to bigint keeps i × 31536 (up to about 3.15e10) from overflowing 32 bits. Both texts
    // are the same 2000-character value built once by rpad. cdpedido cycles through 5000 values,
    // every 17th row has statuslog 'N', and tipochamada runs 0 to 3.
    dm.FDConnection1().executarDireto(
        "execute block as declare i integer = 0; declare texto blob sub_type text; begin "
        "texto = rpad('{\"items\":[', 2000, '{\"x\":1},'); "
        "while (i < " +
        std::to_string(kLinhas) +
        ") do begin insert into logs (cdpedido, acao, enviado, nomeservico, statuslog, "
        "tipochamada, recebido, datahora) values (mod(:i, 5000), 'Retorno - Polling', :texto, "
        "'IFOOD - Polling', iif(mod(:i, 17) = 0, 'N', 'S'), mod(:i, 4), :texto, "
        "dateadd(cast(:i as bigint) * 31536 / 1000 second to timestamp '2025-01-01 00:00:00')); "
        "i = i + 1; end end");
    t.confirmar();
}

// The row count is produced inside the timed span, so fetching and building the result are both
// part of the figure.
double medeMs(const std::function<size_t()>& trabalho, size_t* linhas)
{
    QElapsedTimer t;
    t.start();
    *linhas = trabalho();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Line buffering prints each figure as soon as it is measured, during a run that first spends
    // a long time loading.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir raiz;
    fb::inicializarMotor(raiz.filePath(QStringLiteral("lock")));
    qputenv("TALVORO_HOME", QFile::encodeName(raiz.path()));
    // Forced writes are off here (the other benches pass true to turn them on), so the million-row
    // load is not paced by synchronous writes.
    TDM dm(false);
    dm.DataModuleCreate();

    QElapsedTimer carga;
    carga.start();
    preenche(dm);
    std::printf("%d log rows written in %.1f s\n", kLinhas, double(carga.elapsed()) / 1000);

    // Day 200 lies well inside the filled year.
    const QDate dia = kInicio.addDays(200);
    const struct
    {
        const char* nome;
        FiltroLogs filtro;
    } casos[] = {
        {"one day, every type", {dia, dia, 0}},
        {"one day, type IFOOD", {dia, dia, 2}},
        {"one month, every type", {dia, dia.addDays(30), 0}},
        {"the whole year (1,000,000 rows)", {kInicio, kInicio.addDays(365), 0}},
    };
    for (const auto& c : casos) {
        size_t linhas = 0;
        listaLogsGeral(dm, c.filtro); // warm-up: statement prepared, pages cached
        const double ms = medeMs([&] { return listaLogsGeral(dm, c.filtro).size(); }, &linhas);
        std::printf("listing %-32s: %7zu rows in %8.1f ms\n", c.nome, linhas, ms);
    }

    size_t linhas = 0;
    // The range ends 365 days after kInicio, past the last row's stamp, so it covers every row.
    const FiltroLogs ano{kInicio, kInicio.addDays(365), 0};
    // Only the summary statement and its fetch are timed here, with no conversion into
    // LinhaLogGeral. The gap to the whole-year listing above is what the listing adds.
    const double fetch = medeMs(
        [&] {
            return dm.Query("_qryListaLogsGeralResumo")
                .param("poperacao", ano.operacao())
                .param("pdatainicial", ano.primeiroInstante())
                .param("pdatafinal", ano.fimExclusivo())
                .param("ptipochamada", 0)
                .abrir()
                .tamanho();
        },
        &linhas);
    std::printf("of which the statement and its fetch, the whole year: %.1f ms\n", fetch);
    // These are the same columns and the same range with no order by, so the difference shows what
    // sorting the year costs.
    const double semOrdem = medeMs(
        [&] {
            return fb::Instrucao(
                       dm.FDConnection1(),
                       "select l.cdlog, l.acao, l.datahora, l.nomeservico, l.statuslog, "
                       "l.tipochamada from logs l where l.datahora >= :a and l.datahora < :b")
                .param("a", ano.primeiroInstante())
                .param("b", ano.fimExclusivo())
                .abrir()
                .tamanho();
        },
        &linhas);
    std::printf("the same without the ordering: %.1f ms\n", semOrdem);

    const std::vector<LinhaLogGeral> doDia = listaLogsGeral(dm, {dia, dia, 0});
    // The middle row of the day is used. at() throws if the day came back empty. The count
    // returned is the length in characters of the sent text.
    const double textos = medeMs(
        [&] { return size_t(textosDoLog(dm, doDia.at(doDia.size() / 2).cdlog).enviado.size()); },
        &linhas);
    std::printf("texts of the picked row (%zu characters sent): %.2f ms\n", linhas, textos);

    // The old statement takes the day as two instants, 00:00 and 23:59, and returns the long texts
    // along with each row.
    const double antiga = medeMs(
        [&] {
            return dm.Query("_qryListaLogsGeral")
                .param("poperacao", QStringLiteral("T"))
                .param("pdatainicial", dataHora(dia, QTime(0, 0)))
                .param("pdatafinal", dataHora(dia, QTime(23, 59)))
                .param("ptipochamada", 0)
                .abrir()
                .tamanho();
        },
        &linhas);
    std::printf("for comparison, sppesquisalogs with the texts, one day: %zu rows in %.1f ms\n",
                linhas, antiga);
    return 0;
}
