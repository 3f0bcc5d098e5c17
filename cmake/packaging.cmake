# Installation and the Debian package (cpack -G DEB in the build folder).
# The program and its manual are installed by the main CMakeLists.txt; here
# its desktop entry, icon and AppStream metadata go to the usual places under
# share/, and Qt's Spanish texts to share/velmora/. An installed copy keeps its
# data in the user's data folder (~/.local/share/Velmora/Perros), since it
# cannot write beside itself.
include(GNUInstallDirs)

install(FILES app/velmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES app/velmora.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES app/velmora.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME example.velmora.Velmora.metainfo.xml)

# Qt's own Spanish texts ("Sí", "Cancelar" in stock dialogs), looked for by the
# program in ../share/velmora/translations beside its executable.
find_program(VELMORA_QTPATHS NAMES qtpaths6 qtpaths PATHS /usr/lib/qt6/bin)
set(VELMORA_QT_TRANSLATIONS /usr/share/qt6/translations)
if(VELMORA_QTPATHS)
  execute_process(COMMAND ${VELMORA_QTPATHS} --query QT_INSTALL_TRANSLATIONS
                  OUTPUT_VARIABLE VELMORA_QT_TRANSLATIONS OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(EXISTS ${VELMORA_QT_TRANSLATIONS}/qtbase_es.qm)
  install(FILES ${VELMORA_QT_TRANSLATIONS}/qtbase_es.qm DESTINATION ${CMAKE_INSTALL_DATADIR}/velmora/translations)
else()
  message(WARNING "qtbase_es.qm not found in ${VELMORA_QT_TRANSLATIONS} (Debian: qt6-translations-l10n); "
                  "the package will lack Qt's Spanish texts")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_CONTACT "Velmora <soporte@velmora.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Registro de los perros de un criadero")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Registro de los perros de un criadero\n Perros, pedigríes de cuatro generaciones, crías planificadas y nacidas\n y una libreta de exposiciones, en archivos de texto del usuario.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.velmora.example")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Plugins, fonts and libraries the program loads at run time, which no
# library link shows: the libraries of printing, backups and metafile and
# HEIC pictures are loaded when first used (services/sharedlibrary.h).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-liberation, qt6-qpa-plugins, libqt6svg6, libqt6charts6, qt6-image-formats-plugins, libcups2, libzip4, libwmf-0.2-7, libemf2svg1, libheif1, libde265-0")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
