# Every library of ours gets an include root of its own that holds its headers and nothing else:
# forwarding headers under the build folder, one per header the library lists. A target then reaches
# only the headers of the libraries it links, so a layer that reaches past its own dependencies
# fails to build.
#
#   lv_include_root(lv_platform platform)   # platform/filesystem.h, ... for lv_platform and its users
function(lv_include_root target prefix)
    set(root ${CMAKE_BINARY_DIR}/include/${target})
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
        if(source MATCHES "\\.h$")
            get_filename_component(header ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
            file(RELATIVE_PATH name ${CMAKE_CURRENT_SOURCE_DIR} ${header})
            # Written only when it changes, so a new configure rebuilds nothing.
            file(CONFIGURE OUTPUT ${root}/${prefix}/${name} CONTENT "#include \"${header}\"\n" @ONLY)
        endif()
    endforeach()
    target_include_directories(${target} PUBLIC ${root})
endfunction()

# A program or shared library of the application folder. It finds our shared libraries beside itself
# wherever the folder is copied or installed: the build's file is already the one installed.
function(lv_in_app_folder target)
    set_target_properties(${target} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${APP_DIR}
        LIBRARY_OUTPUT_DIRECTORY ${APP_DIR}
        INSTALL_RPATH "$ORIGIN"
        BUILD_WITH_INSTALL_RPATH ON)
endfunction()

# A library of ours: its sources, the libraries it uses, and its include root. Static, unless it is
# one of the layers a web engine's library shares with the programs: those are shared libraries in
# the application folder, named OUTPUT_NAME, so that the programs and the engine loaded later use one
# copy of their code and state.
#
#   lv_add_library(lv_platform PREFIX platform SOURCES a.cpp a.h LINK lv_common Qt6::Widgets)
#   lv_add_library(lv_web SHARED lunvale-web PREFIX platform/web SOURCES ... LINK ...)
function(lv_add_library target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX;SHARED" "SOURCES;LINK")
    if(arg_SHARED)
        add_library(${target} SHARED)
        set_target_properties(${target} PROPERTIES OUTPUT_NAME ${arg_SHARED})
        lv_in_app_folder(${target})
    else()
        add_library(${target} STATIC)
    endif()
    target_sources(${target} PRIVATE ${arg_SOURCES})
    target_link_libraries(${target} PUBLIC ${arg_LINK})
    lv_include_root(${target} ${arg_PREFIX})
endfunction()
