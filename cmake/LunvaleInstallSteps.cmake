# Install steps that need the install prefix, which is known only when `cmake --install` runs:
# included by the install code of LunvaleInstall.cmake, never at configure time.

# The application folder the desktop entries point at, as an absolute path.
function(lunvale_installed_app_folder out)
    set(prefix "${CMAKE_INSTALL_PREFIX}")
    if(NOT IS_ABSOLUTE "${prefix}")
        get_filename_component(prefix "${prefix}" ABSOLUTE)
    endif()
    if(prefix MATCHES "[\n\r\t]")
        message(FATAL_ERROR "The install prefix holds a line break or a tab; a desktop entry cannot start a program there: ${prefix}")
    endif()
    string(REGEX REPLACE "/+$" "" prefix "${prefix}")
    set(${out} "${prefix}/lib/lunvale" PARENT_SCOPE)
endfunction()

# A desktop entry value is a string whose backslashes are escaped; Exec's arguments are quoted
# within that, so a path with spaces or quotes still reaches the program as one argument.
function(lunvale_desktop_string out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(lunvale_desktop_exec_argument out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "`" "\\`" value "${value}")
    string(REPLACE "$" "\\$" value "${value}")
    # A lone percent sign would be read as a field code.
    string(REPLACE "%" "%%" value "${value}")
    lunvale_desktop_string(value "\"${value}\"")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Writes share/applications/<id>.desktop from its template, starting <program> in the application
# folder: the programs read the current skin from the folder they are started in.
function(lunvale_install_desktop_entry template id program)
    lunvale_installed_app_folder(folder)
    lunvale_desktop_exec_argument(LUNVALE_EXEC "${folder}/${program}")
    lunvale_desktop_string(LUNVALE_PATH "${folder}")
    set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/${id}.desktop")
    message(STATUS "Installing: ${entry}")
    configure_file("${template}" "${entry}" @ONLY)
    # Listed like every other installed file, for install_manifest.txt and packagers.
    set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} "${entry}" PARENT_SCOPE)
endfunction()

# The current skin is the user's choice, saved in the application folder: an install puts the
# default there only when there is none.
function(lunvale_install_default_skin skin)
    set(current "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/lunvale/Vovu.zav")
    if(EXISTS "${current}")
        message(STATUS "Keeping the current skin: ${current}")
        return()
    endif()
    file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/lunvale" TYPE FILE RENAME Vovu.zav FILES "${skin}")
    set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} PARENT_SCOPE)
endfunction()
