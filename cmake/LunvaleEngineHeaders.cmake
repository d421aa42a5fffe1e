# Fails when a file outside an engine's own folder uses that engine's headers, so that the windows
# stay the same whichever engine is under them. Run at configure time and as a test:
#   cmake -DSOURCE_DIR=<checkout> -P cmake/LunvaleEngineHeaders.cmake
# The tests and the benchmark's bare engine programs are about the engines, and may use them.
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(offenders)
foreach(source IN LISTS sources)
    if(source MATCHES "^(build|tests|bench/floor)/" OR source MATCHES "^platform/web/qtwebengine/")
        continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](QWebEngine|QtWebEngine)")
    if(includes)
        list(APPEND offenders ${source})
    endif()
endforeach()
if(offenders)
    list(JOIN offenders "\n  " listed)
    message(FATAL_ERROR "Qt WebEngine headers outside platform/web/qtwebengine/:\n  ${listed}")
endif()
