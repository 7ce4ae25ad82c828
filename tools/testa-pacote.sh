#!/usr/bin/env bash
# Builds the Debian package of the program alone (Release, no tests, no benchmarks), installs
# it with apt-get (which brings its dependencies) and starts the installed program in
# demonstration mode offscreen, once as root and once as an unprivileged user, each with a
# fresh home: each run must connect the demonstration store and take an order into the user's
# data folder, leave nothing next to the executable and close cleanly on SIGTERM.
# The package is removed at the end. Run as root from anywhere:
#
#     tools/testa-pacote.sh [BUILD_FOLDER]      (default: build-pacote)
set -euo pipefail
cd "$(dirname "$0")/.."
pasta_build=${1:-build-pacote}
espera_max=90 # seconds for one run to connect the store and take an order

programa= # the running talvoro, killed when a check fails

falha() {
    echo "testa-pacote: FALHOU: $*" >&2
    [[ -z $programa ]] || kill -KILL "$programa" 2>/dev/null || true
    exit 1
}

((EUID == 0)) || falha "instala pacotes e troca de usuário: rode como root"
./tools/dependencias.sh --pacote
inicio=$SECONDS
cmake -S . -B "$pasta_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTALVORO_SANITIZE=OFF -DTALVORO_BUILD_TESTS=OFF -DTALVORO_BUILD_BENCH=OFF
cmake --build "$pasta_build"
rm -f "$pasta_build"/talvoro_*.deb
(cd "$pasta_build" && cpack -G DEB)
pacote=$(realpath "$pasta_build"/talvoro_*.deb)
echo "testa-pacote: pacote $pacote pronto em $((SECONDS - inicio)) s"
dpkg-deb --info "$pacote"
dpkg-deb --contents "$pacote"

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q --reinstall "$pacote"
trap 'apt-get remove -y -q talvoro >/dev/null' EXIT
executavel=$(command -v talvoro) || falha "talvoro não está no PATH depois da instalação"
[[ $executavel == /usr/bin/talvoro ]] || falha "talvoro instalado em $executavel"
# A root's run writes nothing here; anything found must be a leftover of someone else.
[[ ! -e /usr/bin/demo && ! -e /usr/bin/BancoDados.fdb ]] || falha "já há dados em /usr/bin"

como() { # user, command...
    local usuario=$1
    shift
    setpriv --reuid="$usuario" --regid="$(id -g "$usuario")" --clear-groups "$@"
}

# Orders stored in the database of a data folder, read by another process through the
# installed Firebird root, as the program's user.
pedidos_gravados() { # user, data folder
    local n
    n=$(printf 'set list on;\nselect count(*) as pedidos from ifood_pedidos;\n' |
        como "$1" env FIREBIRD=/usr/lib/talvoro/firebird FIREBIRD_LOCK="$2/firebird-lock" \
            isql-fb -q -user SYSDBA "$2/BancoDados.fdb" 2>/dev/null |
        awk '$1 == "PEDIDOS" { print $2 }') || true
    echo "${n:-0}"
}

# One run of `talvoro --demo` as the given user, with a home of its own.
demonstracao() {
    local usuario=$1 home dados saida pid rc t0
    home=$(mktemp -d /tmp/talvoro-pacote-XXXXXX)
    chown "$usuario:" "$home"
    dados=$home/.local/share/Talvoro/demo
    saida=$home/saida.txt
    t0=$SECONDS
    # Not through `como`: $! must be the program itself.
    setpriv --reuid="$usuario" --regid="$(id -g "$usuario")" --clear-groups \
        env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$home" LANG=C.UTF-8 \
        QT_QPA_PLATFORM=offscreen talvoro --demo >"$saida" 2>&1 &
    pid=$!
    programa=$pid
    until [[ -f $dados/LogBrimeta.txt ]] &&
        grep -q "loja conectada" "$dados/LogBrimeta.txt" &&
        (($(pedidos_gravados "$usuario" "$dados") > 0)); do
        [[ ! -e /usr/bin/demo ]] || falha "dados gravados em /usr/bin"
        if ! kill -0 "$pid" 2>/dev/null; then
            cat "$saida" >&2
            falha "talvoro --demo ($usuario) terminou antes de receber um pedido"
        fi
        if ((SECONDS - t0 > espera_max)); then
            cat "$saida" "$dados/LogBrimeta.txt" >&2 || true
            falha "talvoro --demo ($usuario) não recebeu um pedido em $espera_max s"
        fi
        sleep 0.5
    done
    echo "testa-pacote: $usuario: loja conectada e pedido recebido em $((SECONDS - t0)) s"
    # The engine's character sets come from the installed root, not from the build folder.
    grep -q " /usr/lib/talvoro/firebird/intl/libfbintl.so$" "/proc/$pid/maps" ||
        falha "o motor do Firebird não usa a raiz instalada em /usr/lib/talvoro/firebird"
    kill -TERM "$pid"
    rc=0
    wait "$pid" || rc=$?
    programa=
    ((rc == 0)) || { cat "$saida" >&2; falha "talvoro ($usuario) saiu com $rc ao receber SIGTERM"; }
    [[ -s $dados/BancoDados.fdb ]] || falha "BancoDados.fdb ausente em $dados"
    echo "testa-pacote: $usuario: $(pedidos_gravados "$usuario" "$dados") pedido(s) no banco"
    [[ $(stat -c %U "$dados/BancoDados.fdb") == "$usuario" ]] || falha "BancoDados.fdb de outro usuário"
    [[ ! -e /usr/bin/demo && ! -e /usr/bin/BancoDados.fdb ]] || falha "dados gravados em /usr/bin"
    compgen -G "$dados/ArqLog/*.txt" >/dev/null || falha "nenhum arquivo de pedido em $dados/ArqLog"
    rm -rf "$home"
}

demonstracao root
demonstracao nobody
echo "testa-pacote: ok em $((SECONDS - inicio)) s"
