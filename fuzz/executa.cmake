# cmake -DALVO=<fuzz_leitor> -DPASTA=<work folder> -DFONTE=<source tree> -DSEGUNDOS=<n> -P executa.cmake
# Replays every input of fuzz/regressao, then fuzzes for SEGUNDOS seconds from a fresh copy of
# the test orders, the simulator's examples and the regression inputs.
file(GLOB regressao ${FONTE}/fuzz/regressao/*)
execute_process(COMMAND ${ALVO} ${regressao} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "Uma entrada de fuzz/regressao voltou a falhar")
endif()

file(REMOVE_RECURSE ${PASTA}/corpus)
file(GLOB sementes ${FONTE}/tests/dados/pedidos/*.json ${FONTE}/tools/ifood-sim/exemplos/*.json
                   ${FONTE}/fuzz/sementes/*)
file(COPY ${sementes} ${regressao} DESTINATION ${PASTA}/corpus)
execute_process(COMMAND ${ALVO} -max_total_time=${SEGUNDOS} -timeout=10 -rss_limit_mb=2048
                        -print_final_stats=1 -dict=${FONTE}/fuzz/leitor.dict
                        -artifact_prefix=${PASTA}/ ${PASTA}/corpus
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "O fuzzer achou uma falha; a entrada está em ${PASTA}")
endif()
