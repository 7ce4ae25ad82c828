# Installing like a desktop program, and the Debian package made from that installation.
#
#   <prefix>/bin/talvoro
#   <prefix>/lib/talvoro/firebird/   the private Firebird root (found from the executable)
#   <prefix>/share/applications/talvoro.desktop
#   <prefix>/share/icons/hicolor/scalable/apps/talvoro.svg
#
# An installed copy keeps no data next to its executable: see escolhePastaDados.
set(TALVORO_RAIZ_INSTALADA lib/talvoro/firebird)
target_compile_definitions(talvoro_base PRIVATE
    TALVORO_RAIZ_INSTALADA="../${TALVORO_RAIZ_INSTALADA}")

install(TARGETS talvoro RUNTIME DESTINATION bin)

# The same root as the build's, the plugins link still pointing at the system's Firebird
# plugins (the engine itself comes from the firebird3.0-server-core package).
install(FILES
    ${TALVORO_FIREBIRD_DIR}/firebird.conf
    ${TALVORO_FIREBIRD_DIR}/plugins.conf
    ${TALVORO_FIREBIRD_DIR}/firebird.msg
    ${TALVORO_FIREBIRD_DIR}/plugins
    DESTINATION ${TALVORO_RAIZ_INSTALADA})
install(FILES
    ${TALVORO_FIREBIRD_DIR}/intl/libfbintl.so
    ${TALVORO_FIREBIRD_DIR}/intl/fbintl.conf
    DESTINATION ${TALVORO_RAIZ_INSTALADA}/intl)

install(FILES instalacao/talvoro.desktop DESTINATION share/applications)
install(FILES instalacao/talvoro.svg DESTINATION share/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talvoro)
set(CPACK_PACKAGE_VENDOR Talvoro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Equipe Talvoro <talvoro@example.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "integração dos pedidos do iFood com o banco de dados do caixa
Talvoro recebe os pedidos do iFood, permite aceitá-los, recusá-los e despachá-los num
quadro de pedidos e os grava no banco Firebird do sistema do caixa (BancoDados.fdb).
Takes iFood orders into a restaurant's point-of-sale Firebird database.")
# Libraries from what the binaries link; the engine and the fonts are loaded at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "firebird3.0-server-core, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine")
include(CPack)
