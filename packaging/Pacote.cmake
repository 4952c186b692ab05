# The Debian package of the program: quibral_<version>_amd64.deb, built by tools/pacote.sh
# (cpack in a configured build folder). Everything goes under /opt/quibral, the program's own
# folder, where it reads its settings; /usr/bin/quibral leads there.
set(QB_PASTA_PACOTE opt/quibral)
set(QB_GERADOS_PACOTE ${CMAKE_BINARY_DIR}/pacote)
file(MAKE_DIRECTORY ${QB_GERADOS_PACOTE})

install(TARGETS quibral RUNTIME DESTINATION ${QB_PASTA_PACOTE} COMPONENT quibral)
# The settings are configuration files of the package (an upgrade never overwrites them), owner-
# only from the start: they will hold the database password. postinst hands them to the account.
install(FILES
    ${CMAKE_CURRENT_LIST_DIR}/Conexao.ini
    ${CMAKE_CURRENT_LIST_DIR}/Firebird_DBExpress_conn.txt
    ${CMAKE_CURRENT_LIST_DIR}/MySQL_DBExpress_conn.txt
  DESTINATION ${QB_PASTA_PACOTE} PERMISSIONS OWNER_READ OWNER_WRITE COMPONENT quibral)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/quibral.service DESTINATION lib/systemd/system COMPONENT quibral)
# The lock directory of the exchange folders, made at every boot (and by postinst at install).
install(FILES ${CMAKE_CURRENT_LIST_DIR}/quibral-tmpfiles.conf DESTINATION usr/lib/tmpfiles.d RENAME quibral.conf
  COMPONENT quibral)

file(CREATE_LINK /${QB_PASTA_PACOTE}/quibral ${QB_GERADOS_PACOTE}/quibral SYMBOLIC)
install(FILES ${QB_GERADOS_PACOTE}/quibral DESTINATION usr/bin COMPONENT quibral)

# Documentation as Debian wants it: compressed changelog and manual page, the copyright file.
string(TIMESTAMP QB_DATA_PACOTE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${QB_GERADOS_PACOTE}/changelog @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/quibral.1.in ${QB_GERADOS_PACOTE}/quibral.1 @ONLY)
foreach(arquivo changelog quibral.1)
  execute_process(COMMAND gzip -9nf ${arquivo} WORKING_DIRECTORY ${QB_GERADOS_PACOTE} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES ${QB_GERADOS_PACOTE}/changelog.gz ${CMAKE_CURRENT_LIST_DIR}/copyright
  DESTINATION usr/share/doc/quibral COMPONENT quibral)
install(FILES ${QB_GERADOS_PACOTE}/quibral.1.gz DESTINATION usr/share/man/man1 COMPONENT quibral)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides DESTINATION usr/share/lintian/overrides
  RENAME quibral COMPONENT quibral)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quibral)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_PACKAGE_CONTACT "Equipe Quibral <suporte@quibrals.example>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "store integrator: imports the interchange files into the store database
Runs unattended on a store's back-office machine: every five seconds it
reconnects to the store database (MySQL/MariaDB or Firebird), imports the
interchange files of the store's exchange folder (customers, products,
transfers, sales orders, cancellations), deletes what imported and records
what failed in LOG_IMPORTACAO.
.
Runs as the systemd service quibral.service (headless) or in a desktop
session with its tray icon. The command quibral --check tells whether the
settings in /opt/quibral would import.")
# Run-time needs only: the libraries the program links (found by dpkg-shlibdeps), the two Qt SQL
# drivers it loads, the embedded Firebird engine, the platform plugins of the desktop session,
# and adduser for the service account.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6sql6-mysql, libqt6sql6-ibase, firebird3.0-server-core, qt6-qpa-plugins, adduser")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${CMAKE_CURRENT_LIST_DIR}/debian/conffiles
  ${CMAKE_CURRENT_LIST_DIR}/debian/postinst
  ${CMAKE_CURRENT_LIST_DIR}/debian/prerm
  ${CMAKE_CURRENT_LIST_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The executable is stripped as its debug information goes to quibral-dbgsym_<version>_amd64.ddeb
# (under /usr/lib/debug/.build-id, found by gdb through the build id and a debug link).
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
# Only the program's own files, never the tests' or the tools'.
set(CPACK_COMPONENTS_ALL quibral)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};quibral;/")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
include(CPack)
