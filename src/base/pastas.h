#pragma once

#include <QString>

namespace talvoro {

// The program's folder, always ending in "/": escolhePastaDados over TALVORO_HOME, the
// executable's folder and the user's data folder (QStandardPaths::AppDataLocation). The
// database, IFOODConfig.ini, LogBrimeta.txt, ArqLog and SQL.txt live here.
QString pastaPrograma();

// Which folder holds the data, ending in "/": `home` when not empty; else the executable's
// folder when it can be written and does not belong to an installed copy (a system bin folder
// such as /usr/bin is no place for a database, even for root); else `pastaUsuario`, created
// when missing.
QString escolhePastaDados(const QString& home, const QString& pastaExecutavel,
                          const QString& pastaUsuario);

// The folder of the running executable, without a trailing "/".
QString pastaExecutavel();

// Where an installed copy keeps its private Firebird root, from the folder of its executable:
// <prefix>/bin -> <prefix>/lib/talvoro/firebird.
QString raizFirebirdInstalada(const QString& pastaExecutavel);

// Base URL of the iFood merchant API host, without a trailing "/": TALVORO_IFOOD_API when
// set, else the real host.
QString hostIFood();

// Where the courier's slip, its template and the order exports live, ending in "/": on
// Windows "C:/temp/"; elsewhere TALVORO_IMPRESSAO when set, else "impressao/" in the
// program's folder, created when missing.
QString pastaImpressao();

} // namespace talvoro
