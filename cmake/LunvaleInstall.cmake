# Installing. The application folder stays the unit: the programs find their libraries, pictures
# and skins beside themselves, and keep favourites and the current skin there. An install puts it
# under lib/lunvale and adds what the desktop needs to show and start the programs: desktop entries
# that start each program in that folder, icons, and AppStream metadata.
#
#   cmake --install build/release --prefix ~/.local
#   cpack --config build/release/CPackConfig.cmake     # the portable archive
#
# Components: "application" (lib/lunvale), "desktop" (share/), and "portable", the archive's
# application folder with its launchers, which a plain install leaves out.

set(lunvale_app_ids example.lunvale.Quorincom example.lunvale.Vovu)
# The day PROJECT_VERSION was released, for the AppStream metadata; moves with the version.
set(LUNVALE_RELEASE_DATE 2026-12-13)

set(lunvale_desktop ${PROJECT_SOURCE_DIR}/resources/desktop)
set(lunvale_steps ${CMAKE_CURRENT_LIST_DIR}/LunvaleInstallSteps.cmake)

# The files of the application folder but the current skin, into <destination>.
function(lunvale_install_app_folder destination component)
    install(TARGETS Quorincom Vovu InternetOptions RUNTIME DESTINATION ${destination}
        COMPONENT ${component} ${ARGN})
    install(TARGETS zavskin LIBRARY DESTINATION ${destination} NAMELINK_SKIP COMPONENT ${component} ${ARGN})
    # The layers the programs share with the engines, and each engine, loaded when chosen.
    install(TARGETS lv_common lv_platform lv_web lv_engine_webkit lv_engine_chromium
        LIBRARY DESTINATION ${destination} COMPONENT ${component} ${ARGN})
    # The browser binds its own copy of the skin library: a copy of the installed one, stripped or not.
    install(CODE "file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${destination}\" TYPE FILE
        RENAME Vovu.dll FILES \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:zavskin>\")"
        COMPONENT ${component} ${ARGN})
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/app/ DESTINATION ${destination}
        COMPONENT ${component} ${ARGN})
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/skins/ DESTINATION ${destination}/Vovu
        COMPONENT ${component} ${ARGN} FILES_MATCHING PATTERN "*.zav")
    install(DIRECTORY DESTINATION "${destination}/收藏" COMPONENT ${component} ${ARGN})
endfunction()

lunvale_install_app_folder(lib/lunvale application)
install(CODE "include(\"${lunvale_steps}\")
lunvale_install_default_skin(\"${PROJECT_SOURCE_DIR}/resources/skins/清新蓝.zav\")"
    COMPONENT application)

# Desktop entries, written at install time: they name the application folder by its full path.
install(CODE "include(\"${lunvale_steps}\")
lunvale_install_desktop_entry(\"${lunvale_desktop}/example.lunvale.Quorincom.desktop.in\" example.lunvale.Quorincom Quorincom)
lunvale_install_desktop_entry(\"${lunvale_desktop}/example.lunvale.Vovu.desktop.in\" example.lunvale.Vovu Vovu.exe)"
    COMPONENT desktop)
install(DIRECTORY ${lunvale_desktop}/icons/ DESTINATION share/icons COMPONENT desktop)
foreach(id IN LISTS lunvale_app_ids)
    configure_file(${lunvale_desktop}/${id}.metainfo.xml.in ${CMAKE_BINARY_DIR}/desktop/${id}.metainfo.xml @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/desktop/${id}.metainfo.xml DESTINATION share/metainfo COMPONENT desktop)
endforeach()

# The portable archive: the application folder at the top, with the default skin, and a launcher
# for each program that starts it in that folder wherever it was unpacked.
lunvale_install_app_folder(. portable EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/resources/skins/清新蓝.zav DESTINATION . RENAME Vovu.zav
    COMPONENT portable EXCLUDE_FROM_ALL)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/resources/portable/Quorincom.sh ${PROJECT_SOURCE_DIR}/resources/portable/Vovu.sh
    DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)

string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" lunvale_platform)
set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME lunvale)
set(CPACK_PACKAGE_VENDOR "Velto工作室")
set(CPACK_PACKAGE_FILE_NAME lunvale-${PROJECT_VERSION}-${lunvale_platform})
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};portable;/")
set(CPACK_STRIP_FILES ON)
include(CPack)
